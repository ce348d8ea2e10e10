#pragma once
// An input dialog for tests: records each question and answers from a script (a text for
// OK, cancel()); with the script used up it cancels.
#include "desk/ui/InputBoxService.h"

#include <deque>
#include <vector>

namespace ui {

struct InputBoxCall {
    QString caption;
    QString prompt;
    QString preset;
};

class ScriptedInputBox : public InputBoxService {
public:
    void type(const QString& text) { script_.push_back({true, text}); }
    void cancel() { script_.push_back({false, QString()}); }
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override;
    const std::vector<InputBoxCall>& calls() const { return calls_; }

private:
    struct Answer {
        bool confirmed;
        QString text;
    };
    std::deque<Answer> script_;
    std::vector<InputBoxCall> calls_;
};

} // namespace ui
