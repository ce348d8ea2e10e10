/*
 * Binds a combo box to a list fetched from the session and translates between items, rows and
 * record handles. A fill hands the old list back before the new one is fetched. The number
 * attached to an item is either a row, checked against count, or an index into handleCopies_;
 * getSelectedHandle and selectHandle leave that choice to the derived itemHandle. An edit text is
 * matched against the item texts first and then offered to itemNamed.
 */
#include "desk/shell/Logicdefaultcombobox.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logiclistfill.h"

#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/ComboBox.h"

namespace {
// Handles live in buffers of this size.
constexpr int HANDLE_SIZE = 80;
}

LogicDefaultComboBox::LogicDefaultComboBox(ui::ComboBox* combo, TovoSessionControl* session)
    : combo(combo), session(session), list(nullptr, ListSetHandBack{session})
{
}

LogicDefaultComboBox::~LogicDefaultComboBox()
{
    // The handles go before the clear because freeItemHandles still walks the items. combo is a
    // QPointer, null once the widget is destroyed, so its uses are tested.
    freeItemHandles();
    releaseList();
    if (combo)
        combo->clear();
}

QString LogicDefaultComboBox::shown(const char* bytes) const
{
    return ui::AnsiText::toQt(bytes, ControlAccessor ? ControlAccessor->textCharset() : ui::ANSI_CHARSET);
}

void LogicDefaultComboBox::releaseList()
{
    list.reset();
    count = 0;
}

void LogicDefaultComboBox::fill(const RecordListSource& control, int listKind, int infoKind, const char* context,
                                const char* selection1, const char* selection2)
{
    releaseList();
    if (!combo)
        return;
    LogicListFill::fillCombo(control, session, combo, true, inOut(list), count, listKind, infoKind, context,
                             selection1, selection2);
}

bool LogicDefaultComboBox::hasUnknownText() const
{
    return combo && !combo->currentText().isEmpty() && shownItem() < 0;
}

int LogicDefaultComboBox::shownItem() const
{
    const int item = itemShown(combo);
    if (item >= 0 || !combo || combo->currentText().isEmpty())
        return item;
    return itemNamed(combo->currentText());
}

int LogicDefaultComboBox::itemShown(const ui::ComboBox* combo)
{
    if (!combo)
        return -1;
    const QString text = combo->text();
    if (text.isEmpty())
        return -1;
    const int chosen = combo->itemIndex();
    // The selected item is tried first because several items may share a text, and the loop below
    // would answer with the first of them.
    if (chosen >= 0 && combo->itemText(chosen).compare(text, Qt::CaseInsensitive) == 0)
        return chosen;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void LogicDefaultComboBox::getSelectedHandle(char* buffer, int size) const
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = 0;
    const int index = combo ? combo->itemIndex() : -1;
    // A failed itemHandle may already have written to the buffer, so it is emptied again.
    if (index >= 0 && !itemHandle(index, buffer, size))
        buffer[0] = 0;
}

void LogicDefaultComboBox::selectHandle(const char* handle)
{
    if (!combo)
        return;
    if (handle) {
        for (int i = 0; i < combo->count(); ++i) {
            char own[HANDLE_SIZE] = {};
            if (itemHandle(i, own, sizeof own) && std::string(own) == handle) {
                combo->setItemIndex(i);
                return;
            }
        }
    }
    combo->setItemIndex(-1);
}

void LogicDefaultComboBox::freeItemHandles()
{
    // The items get -1 so that no index into the emptied vector stays behind. Without copies the
    // items are left alone, since their numbers may be rows.
    if (combo && !handleCopies_.empty())
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemObject(i, -1);
    handleCopies_.clear();
}

void LogicDefaultComboBox::addItemWithHandle(const char* text, const char* handle)
{
    handleCopies_.emplace_back(handle ? handle : "");
    // The number attached is the index of the copy just added, 0 for the first.
    combo->addItem(shown(text), qintptr(handleCopies_.size() - 1));
}

bool LogicDefaultComboBox::handleCopy(int item, char* buffer, int size) const
{
    if (!combo || item < 0 || item >= combo->count())
        return false;
    const qintptr copy = combo->itemObject(item);
    if (copy < 0 || copy >= qintptr(handleCopies_.size()))
        return false;
    copyField(buffer, handleCopies_[size_t(copy)].c_str(), size);
    return true;
}

int LogicDefaultComboBox::rowOfItem(int item) const
{
    if (!combo || item < 0 || item >= combo->count())
        return -1;
    const qintptr row = combo->itemObject(item);
    // releaseList sets count to 0, so a row still attached to an item then gives -1.
    return row >= 0 && row < count ? int(row) : -1;
}

int LogicDefaultComboBox::itemOfRow(int row) const
{
    if (!combo || row < 0)
        return -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemObject(i) == row)
            return i;
    return -1;
}

int LogicDefaultComboBox::selectedRow() const
{
    return combo ? rowOfItem(combo->itemIndex()) : -1;
}
