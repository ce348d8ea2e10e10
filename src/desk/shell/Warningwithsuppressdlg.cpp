/*
 * Builds a modal warning of fixed size and runs it. The constructor fills the label with a
 * stand-by text that the caller replaces before ShowModal; OK ends the dialog through OkBtnClick.
 * Nothing is stored here, so the caller reads SuppressCheckBox afterwards and acts on it.
 */
#include "desk/shell/Warningwithsuppressdlg.h"

#include "desk/ui/Win32.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TWarningWithSuppressDialog::TWarningWithSuppressDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("WarningWithSuppressDialog");
    setWindowTitle("Warning");
    setModal(true);

    WarningMessageLabel = new QLabel("Warning Message", this);
    WarningMessageLabel->setObjectName("WarningMessageLabel");
    WarningMessageLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    WarningMessageLabel->setWordWrap(true);
    WarningMessageLabel->setMinimumSize(320, 60);

    SuppressCheckBox = new ui::CheckBox(this, "SuppressCheckBox", "Suppress this warning next time");

    OkBtn = new ui::Button(this, "OkBtn", "OK");
    OkBtn->setDefault(true);
    OkBtn->OnClick = [this](QObject*) { OkBtnClick(); };

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WarningMessageLabel, 1);
    layout->addWidget(SuppressCheckBox);
    layout->addLayout(buttons);
    // Worked out from the text present now; a message set later wraps within this size.
    setFixedSize(sizeHint().expandedTo(QSize(360, 160)));
    OkBtn->setFocus();
}

void TWarningWithSuppressDialog::OkBtnClick()
{
    done(ui::mrOk);
}

int TWarningWithSuppressDialog::ShowModal()
{
    const int result = exec();
    // Escape or the window's close button ends a QDialog with 0, which becomes mrCancel here.
    return result == ui::mrOk ? ui::mrOk : ui::mrCancel;
}
