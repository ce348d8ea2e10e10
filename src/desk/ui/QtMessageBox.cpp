/*
 * Builds a Qt message box from Windows flags, runs it and translates the button pressed back into
 * a Windows code. Each button is entered in a map with its code when it is added, and the default
 * button and the final answer are both looked up there. The rules for Enter and Escape come from
 * the base class, so the button types handled here must stay in step with buttonsOf and
 * escapeAnswer.
 */
#include "desk/ui/QtMessageBox.h"

#include "desk/ui/Win32.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace ui {

int QtMessageBox::show(const QString& text, const QString& caption, int flags)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }

    // Keyed by the button itself, since Qt may arrange the buttons in another order than they were
    // added. The box owns the buttons, so the pointers are good only as long as it lives.
    std::map<QAbstractButton*, int> answers;
    auto add = [&](QMessageBox::StandardButton which, int answer) {
        QPushButton* b = box.addButton(which);
        answers[b] = answer;
        return b;
    };
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        ok = add(QMessageBox::Ok, IDOK);
        cancel = add(QMessageBox::Cancel, IDCANCEL);
        break;
    case MB_YESNOCANCEL:
        yes = add(QMessageBox::Yes, IDYES);
        no = add(QMessageBox::No, IDNO);
        cancel = add(QMessageBox::Cancel, IDCANCEL);
        break;
    case MB_YESNO:
        yes = add(QMessageBox::Yes, IDYES);
        no = add(QMessageBox::No, IDNO);
        break;
    default:
        ok = add(QMessageBox::Ok, IDOK);
        break;
    }
    // The codes within one box differ, so just one button matches; defaultAnswer returns the code
    // of a button that is present.
    for (auto& [button, answer] : answers) {
        if (answer == defaultAnswer(flags))
            box.setDefaultButton(static_cast<QPushButton*>(button));
    }
    const int escape = escapeAnswer(flags);
    if (escape == IDCANCEL)
        box.setEscapeButton(cancel);
    else if (escape == IDOK)
        box.setEscapeButton(ok);
    (void)yes;
    (void)no;

    box.exec();
    auto it = answers.find(box.clickedButton());
    if (it != answers.end())
        return it->second;
    // Reached when clickedButton() is none of the buttons added above. The caller still gets the
    // code of a button of this box: with MB_YESNO and MB_DEFBUTTON2 the escape answer is 0, so the
    // result is IDNO.
    return escape != 0 ? escape : defaultAnswer(flags);
}

} // namespace ui
