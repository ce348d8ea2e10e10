#include "shell/Logicdefaultcombobox.h"

#include "shell/Controlsaccessor.h"
#include "shell/Logicerrorreport.h"

#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"
#include "ui/AnsiText.h"
#include "ui/ComboBox.h"

#include <cstring>

namespace {

constexpr int LIST_TEXT_SIZE = 1024;

void report(const char* context, const char* text, int phase, int err)
{
    if (ControlAccessor && ControlAccessor->errorReport) {
        ControlAccessor->errorReport->report(context, text, phase, err);
    } else {
        LogicErrorReport reporter;
        reporter.report(context, text, phase, err);
    }
}

} // namespace

LogicDefaultComboBox::LogicDefaultComboBox(ui::ComboBox* combo, TovoSessionControl* session)
    : combo(combo), session(session)
{
}

LogicDefaultComboBox::~LogicDefaultComboBox()
{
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
    if (list && session)
        session->destroyResultSet(list);
    list = nullptr;
    count = 0;
}

void LogicDefaultComboBox::fill(const RecordListSource& control, int listKind, int infoKind, const char* context,
                                const char* selection1, const char* selection2)
{
    releaseList();
    if (!combo)
        return;
    combo->beginUpdate();
    combo->clear();
    combo->setEditText(QString());
    std::string sel1 = selection1 ? selection1 : "";
    std::string sel2 = selection2 ? selection2 : "";
    int err = 0;
    if (control.getList(&list, count, listKind, err, sel1.data(), sel2.data())) {
        report(context, "accessing the Database", 11, err);
        count = 0;
        combo->endUpdate();
        return;
    }
    for (int row = 0; row < count; ++row) {
        char text[LIST_TEXT_SIZE] = {};
        err = 0;
        if (control.getListInfo(list, text, row, infoKind, err)) {
            report(context, "reading from the Database", 10, err);
            continue;
        }
        text[LIST_TEXT_SIZE - 1] = 0;
        const char* start = text;
        while (*start == ' ')
            ++start;
        combo->addItem(shown(start), row);
    }
    combo->endUpdate();
}

bool LogicDefaultComboBox::hasUnknownText() const
{
    if (!combo)
        return false;
    const QString typed = combo->currentText();
    if (typed.isEmpty())
        return false;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).compare(typed, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

void LogicDefaultComboBox::getSelectedHandle(char* buffer, int size) const
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = 0;
    if (!combo)
        return;
    const int index = combo->itemIndex();
    if (index < 0)
        return;
    const auto* handle = reinterpret_cast<const std::string*>(combo->itemObject(index));
    if (handle)
        copyField(buffer, handle->c_str(), size);
}

void LogicDefaultComboBox::selectHandle(const char* handle)
{
    if (!combo)
        return;
    for (int i = 0; i < combo->count(); ++i) {
        const auto* copy = reinterpret_cast<const std::string*>(combo->itemObject(i));
        if (copy && handle && *copy == handle) {
            combo->setItemIndex(i);
            return;
        }
    }
    combo->setItemIndex(-1);
}

void LogicDefaultComboBox::freeItemHandles()
{
    if (combo && !handleCopies_.empty())
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemObject(i, 0);
    handleCopies_.clear();
}

void LogicDefaultComboBox::addItemWithHandle(const char* text, const char* handle)
{
    handleCopies_.push_back(std::make_unique<std::string>(handle ? handle : ""));
    combo->addItem(shown(text), reinterpret_cast<qintptr>(handleCopies_.back().get()));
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
    if (!combo)
        return -1;
    const int index = combo->itemIndex();
    return index < 0 ? -1 : int(combo->itemObject(index));
}
