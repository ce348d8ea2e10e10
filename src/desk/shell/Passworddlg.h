#pragma once
// The login dialog: a name and a password of at most 15 characters each. Only its OK button
// confirms the login; Cancel, the close box and Escape leave the login flag clear.
#include <QDialog>

#include <functional>

namespace ui {
class Button;
class Edit;
}
class QLabel;

// The login buffers, filled by the dialog's OK button (at most 15 bytes each, zero-ended).
extern char loginUserName[16];
extern char loginPassword[16];
extern bool loginConfirmed;

class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget* owner = nullptr);

    // Sets the login flag and copies both texts into the login buffers, cut to 15 bytes.
    void OKBtnClick(QObject* sender);

    QLabel* nameLabel = nullptr;
    ui::Edit* Name = nullptr;
    QLabel* passwordLabel = nullptr;
    ui::Edit* Password = nullptr;
    ui::Button* OKBtn = nullptr;
    ui::Button* CancelBtn = nullptr;

    // Runs once the dialog shows (a scripted login of a test run fills and confirms it).
    static std::function<void(TPasswordDlg& dialog)> onShown;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool shownOnce_ = false;
};
