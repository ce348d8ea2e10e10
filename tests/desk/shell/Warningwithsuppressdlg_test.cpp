// The warning that the user can silence.
#include "desk/shell/Warningwithsuppressdlg.h"
#include "support/DeskTestEnv.h"
#include "desk/ui/Win32.h"

#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

TEST(WarningDialog, TextsAndTheSuppressBox)
{
    TWarningWithSuppressDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Warning");
    EXPECT_EQ(dialog.WarningMessageLabel->text(), "Warning Message");
    EXPECT_EQ(dialog.WarningMessageLabel->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(dialog.SuppressCheckBox->text(), "Suppress this warning next time");
    EXPECT_FALSE(dialog.SuppressCheckBox->isChecked());
    EXPECT_EQ(dialog.OkBtn->text(), "OK");
    EXPECT_TRUE(dialog.OkBtn->isDefault());
}

TEST(WarningDialog, TickedBoxIsReadAfterOk)
{
    TWarningWithSuppressDialog dialog;
    dialog.WarningMessageLabel->setText("The selection is large.");
    // ShowModal does not return until the dialog closes, so the clicks are queued beforehand; the
    // zero timer fires once the modal event loop is running.
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(dialog.SuppressCheckBox, Qt::LeftButton);
        QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
    // The box is read after the modal loop has ended: closing hides the dialog, but the object and
    // its controls live until the test's scope ends.
    EXPECT_TRUE(dialog.SuppressCheckBox->isChecked());
}

TEST(WarningDialog, EnterPressesOkAndEscapeCancels)
{
    TWarningWithSuppressDialog dialog;
    // The key goes to the dialog itself, not to the button, so mrOk here depends on OkBtn being
    // the default button.
    QTimer::singleShot(0, [&] { QTest::keyClick(&dialog, Qt::Key_Return); });
    EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
    EXPECT_FALSE(dialog.SuppressCheckBox->isChecked());
    // The same object is shown a second time, so mrCancel also proves that the mrOk of the first
    // run does not linger.
    QTimer::singleShot(0, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.ShowModal(), ui::mrCancel);
}

} // namespace
