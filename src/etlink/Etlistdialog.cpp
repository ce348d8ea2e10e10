/*
 * Builds a modal list dialog and fills its list from a record control, as the base for dialogs
 * that offer a choice of records. fill fetches a result set, turns its readable rows into items
 * and keeps the set in listSet; selectedRow maps the selected item back to its row in that set.
 * The session must outlive the dialog, because the destructor hands the set back to it.
 */
#include "Etlistdialog.h"

#include "desk/shell/Logiclingo.h"

#include "db/TovoSessionControl.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/Button.h"
#include "desk/ui/ListBox.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <string>

namespace {
constexpr int LINE_SIZE = 1024;
}

TETListDialog::TETListDialog(QWidget* owner, const char* name, const char* listName, TovoSessionControl* session,
                             LogicLingo* lingo)
    : QDialog(owner), session(session), lingo(lingo)
{
    setObjectName(name);
    setModal(true);
    list = new ui::ListBox(this, listName);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ButtonSelect = new ui::Button(this, "ButtonSelect", "Select");
    ButtonSelect->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonSelect);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    resize(560, 320);
}

TETListDialog::~TETListDialog()
{
    if (listSet && session)
        session->destroyResultSet(listSet);
}

int TETListDialog::ShowModal()
{
    return exec();
}

void TETListDialog::fill(const RecordListSource& control, int listMode, const char* selection)
{
    list->clear();
    if (listSet && session)
        session->destroyResultSet(listSet);
    // Cleared before the fetch, so that a failed getList does not leave the destroyed set here for
    // the destructor to destroy a second time.
    listSet = nullptr;
    const int charset = lingo ? lingo->charset() : ui::ANSI_CHARSET;
    // The controls take writable selection texts.
    std::string sel1 = selection ? selection : "";
    std::string sel2;
    int err = 0;
    listCount = 0;
    // A true answer means failure; the count is then set back to 0 so that it matches the empty
    // list.
    if (control.getList(&listSet, listCount, listMode, err, sel1.data(), sel2.data())) {
        listCount = 0;
        return;
    }
    for (int row = 0; row < listCount; ++row) {
        char line[LINE_SIZE] = {};
        if (control.getListInfo(listSet, line, row, 0, err))
            continue;
        line[LINE_SIZE - 1] = 0;
        // The item carries its row because left-out rows shift the items: if row 1 of rows 0 to 2
        // cannot be read, item 1 carries row 2, and selectedRow returns 2.
        list->addItem(ui::AnsiText::toQt(line, charset), row);
    }
}

void TETListDialog::applyTexts(int captionId, int buttonId)
{
    if (!lingo)
        return;
    setWindowTitle(lingo->text(captionId));
    ButtonSelect->setText(lingo->text(buttonId));
}

int TETListDialog::selectedRow() const
{
    const int index = list->itemIndex();
    return index < 0 ? -1 : int(list->itemObject(index));
}
