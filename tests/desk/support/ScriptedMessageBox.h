#pragma once
// A message box for tests: records every box and answers from a script; with the script
// used up it answers what Enter would press.
#include "desk/ui/MessageBoxService.h"

#include <deque>
#include <vector>

namespace ui {

struct MessageBoxCall {
    QString text;
    QString caption;
    int flags = 0;
    int answer = 0;
};

class ScriptedMessageBox : public MessageBoxService {
public:
    // Queues the answer of the next box. Answering with a button the box lacks throws
    // std::logic_error when that box is shown, so a wrong script fails its test.
    void answer(int id) { script_.push_back(id); }
    int show(const QString& text, const QString& caption, int flags) override;

    const std::vector<MessageBoxCall>& calls() const { return calls_; }
    const MessageBoxCall& last() const { return calls_.back(); }
    void clear() { calls_.clear(); script_.clear(); }

private:
    std::deque<int> script_;
    std::vector<MessageBoxCall> calls_;
};

} // namespace ui
