#pragma once
// A warning that the user can silence: the message, a box "Suppress this warning next
// time" and OK. The caller sets the message (and, if it likes, the caption and the box's
// text), shows the form modally and reads the box afterwards.
#include "desk/ui/Button.h"
#include "desk/ui/CheckBox.h"

#include <QDialog>
#include <QLabel>

class TWarningWithSuppressDialog : public QDialog {
    Q_OBJECT
public:
    explicit TWarningWithSuppressDialog(QWidget* parent = nullptr);

    // Shows the form modally; mrOk (1) after OK, mrCancel (2) when it was closed otherwise.
    int ShowModal();
    void OkBtnClick();

    QLabel* WarningMessageLabel;
    ui::CheckBox* SuppressCheckBox;
    ui::Button* OkBtn;
};
