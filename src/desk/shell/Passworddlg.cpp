/*
 * Builds a fixed-size modal login form and hands its result over through globals rather than
 * members, so the caller can read it after the dialog is gone. The OK handler fills them;
 * showEvent() can start a hook that drives the same controls.
 */
#include "desk/shell/Passworddlg.h"

#include "desk/ui/AnsiText.h"
#include "desk/ui/Button.h"
#include "desk/ui/Edit.h"
#include "desk/ui/Win32.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <cstring>

// Room for 15 bytes and the closing zero.
char loginUserName[16] = {};
char loginPassword[16] = {};
bool loginConfirmed = false;

std::function<void(TPasswordDlg& dialog)> TPasswordDlg::onShown;

TPasswordDlg::TPasswordDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName("PasswordDlg");
    setWindowTitle("Please logon to TOVO");
    setModal(true);
    setFixedSize(260, 160);

    nameLabel = new QLabel("Enter name:", this);
    nameLabel->setGeometry(16, 12, 220, 18);
    Name = new ui::Edit(this, "Name");
    Name->setGeometry(16, 32, 228, 24);
    Name->setMaxLength(15);

    passwordLabel = new QLabel("Enter password:", this);
    passwordLabel->setGeometry(16, 62, 220, 18);
    Password = new ui::Edit(this, "Password");
    Password->setGeometry(16, 82, 228, 24);
    Password->setPasswordChar(true);   // no length limit in the control; OK cuts it

    OKBtn = new ui::Button(this, "OKBtn", "OK");
    OKBtn->setGeometry(48, 120, 90, 28);
    OKBtn->setDefault(true);
    OKBtn->setModalResult(ui::mrOk);
    OKBtn->OnClick = [this](QObject* sender) { OKBtnClick(sender); };

    CancelBtn = new ui::Button(this, "CancelBtn", "Cancel");
    CancelBtn->setGeometry(146, 120, 90, 28);
    CancelBtn->setModalResult(ui::mrCancel);

    // Centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The free area's centre less half the dialog: 1920 x 1080 at the origin has its centre at
        // (959, 539), giving (829, 459).
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TPasswordDlg::OKBtnClick(QObject*)
{
    loginConfirmed = true;
    ui::AnsiText::toField(loginUserName, Name->text());
    ui::AnsiText::toField(loginPassword, Password->text());
}

void TPasswordDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The flag is set only when a hook exists, and then keeps later shows from running it again.
    if (!shownOnce_ && onShown) {
        shownOnce_ = true;
        // After the dialog has painted, so that what it does sees the dialog as the user does.
        QTimer::singleShot(0, this, [this] {
            // Tested again, since the static hook may have been cleared before the timer fired.
            if (onShown)
                onShown(*this);
        });
    }
}
