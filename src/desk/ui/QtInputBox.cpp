/*
 * Asks for one line of text, offering value for editing; Cancel leaves value as it was, while an
 * empty text confirmed with OK counts as an answer.
 */
#include "desk/ui/QtInputBox.h"

#include <QApplication>
#include <QInputDialog>

namespace ui {

bool QtInputBox::inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    QString typed = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                          QLineEdit::Normal, value, &ok);
    if (ok)
        value = typed;
    return ok;
}

} // namespace ui
