#pragma once
// The single-line edit of the pages.
#include "desk/ui/ControlEvents.h"

#include <QLineEdit>

namespace ui {

enum class CharCase { Normal, UpperCase, LowerCase };

class Edit : public ControlEvents<QLineEdit> {
    Q_OBJECT
public:
    explicit Edit(QWidget* parent = nullptr, const QString& name = QString());

    // What the user may type; 0 means no limit. Text the program sets is shown whole.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int length);
    CharCase charCase() const { return charCase_; }
    void setCharCase(CharCase c);
    void setPasswordChar(bool masked) { setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal); }
    // The program's text, shown as it stands (what the user types or pastes is cleaned).
    void setText(const QString& text);
    // The first position of the selection, or the caret's when nothing is selected.
    int selStart() const;

    NotifyEvent OnChange;   // the text changed, by the user or by the program
    NotifyEvent OnClick;
    NotifyEvent OnDblClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void applyLengthLimit(qsizetype shownLength);

    int maxLength_ = 0;
    CharCase charCase_ = CharCase::Normal;
    bool settingText_ = false;
};

} // namespace ui
