#pragma once
// The login of the program's start typed with the real keyboard (support/RealInput): when the
// login dialog shows, each field is clicked and typed into, then OK is clicked. A login that
// cannot be typed fails the test and cancels the dialog (the start then ends with its message).
#include "desk/shell/Passworddlg.h"
#include "support/RealInput.h"

#include "desk/ui/Button.h"
#include "desk/ui/Edit.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace desktest {

inline void typeLoginWhenShown(const QString& name, const QString& password, int msPerKey)
{
    TPasswordDlg::onShown = [=](TPasswordDlg& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog, name, password, msPerKey] {
            auto clickOn = [](QWidget* w) { return RealInput::click(w, w->rect().center()); };
            bool typed = RealInput::activate(&dialog);
            const std::pair<ui::Edit*, QString> fields[] = {{dialog.Name, name}, {dialog.Password, password}};
            for (const auto& [field, text] : fields)
                typed = typed && clickOn(field) && RealInput::type(text, msPerKey) &&
                        RealInput::waitFor([field, text] { return field->text() == text; });
            if (!typed || !clickOn(dialog.OKBtn)) {
                ADD_FAILURE() << "the login could not be typed";
                dialog.reject();
            }
        });
    };
}

} // namespace desktest
