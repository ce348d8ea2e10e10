/*
 * Gives page controllers their default operations and the helpers they share for panels, lists,
 * combo boxes, searching, saving and help. openPage shows the panels, lets showPage fill the page
 * and then sets the focus; closePage hides the panels and ends in hidePage. Texts pass between
 * record bytes and controls through shownText and typedBytes, and comparisons ignore case through
 * upperCaseTable, which initUpperCaseTable must have filled before. Helpers that use form need
 * ControlAccessor to be set, while charset, currentController and databaseLost also work without
 * it.
 */
#include "desk/shell/Logicdefaultinteraction.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Logiclingo.h"
#include "desk/shell/Logiclistfill.h"

#include "db/TovoSessionControl.h"
#include "platform/InstallRoot.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/Button.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/Services.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/Win32.h"

#include <QFrame>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

// All zero until initUpperCaseTable has run; before that, different letters would compare as
// equal. The index must be an unsigned char, since a plain char above 127 can be negative.
char upperCaseTable[256];

namespace {

constexpr size_t HELP_ARGUMENT_MAX = 255;

// Holds a list box's window redraw off while it is filled.
class RedrawOff {
public:
    // The earlier state is remembered rather than assumed to be on, so a widget whose updates were
    // already off stays off afterwards.
    explicit RedrawOff(QWidget* w) : w_(w), was_(w->updatesEnabled()) { w_->setUpdatesEnabled(false); }
    ~RedrawOff()
    {
        w_->setUpdatesEnabled(was_);
        w_->update();
    }

private:
    QWidget* w_;
    bool was_;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Shared helpers

TControlAccessor& LogicDefaultInteraction::form()
{
    // Dereferenced without a test: callers must run while the main form exists.
    return *ControlAccessor;
}

LogicDefaultInteraction* LogicDefaultInteraction::currentController()
{
    return ControlAccessor ? ControlAccessor->currentState.get() : nullptr;
}

ui::Form* LogicDefaultInteraction::mainForm()
{
    return ControlAccessor;
}

int LogicDefaultInteraction::charset()
{
    return ControlAccessor ? ControlAccessor->textCharset() : ui::ANSI_CHARSET;
}

QString LogicDefaultInteraction::shownText(const char* bytes)
{
    return ui::AnsiText::toQt(bytes, charset());
}

QString LogicDefaultInteraction::shownText(const char* bytes, size_t size)
{
    return ui::AnsiText::toQt(fieldBytes(bytes, size), charset());
}

QString LogicDefaultInteraction::shownText(const std::string& bytes)
{
    return ui::AnsiText::toQt(bytes, charset());
}

std::string LogicDefaultInteraction::typedBytes(const QString& text)
{
    return ui::AnsiText::fromQt(text, charset());
}

std::string LogicDefaultInteraction::fieldBytes(const char* field, size_t size)
{
    // A field filled to its last byte has no terminating zero, so the length is bounded by size:
    // four bytes "ABCD" with size 4 give all four, "AB" followed by a zero gives two.
    return std::string(field, strnlen(field, size));
}

void LogicDefaultInteraction::report(const char* title, const char* text, int err)
{
    form().errorReport->report(title, text, 0, err);
}

void LogicDefaultInteraction::focusActiveSheet()
{
    if (ui::TabSheet* active = form().algTabCtrlData->activePage())
        active->setFocus();
}

bool LogicDefaultInteraction::databaseLost()
{
    // Without a main form or a session the answer is false: a connection counts as lost only when
    // the session says so.
    TovoSessionControl* session = ControlAccessor ? ControlAccessor->session : nullptr;
    return session && session->connectionLost();
}

// ---------------------------------------------------------------------------------------
// Defaults of the virtual operations

LogicDefaultInteraction::~LogicDefaultInteraction() = default;

bool LogicDefaultInteraction::isDataChanged() { return false; }

bool LogicDefaultInteraction::checkUnsavedChanges(int& err)
{
    // The default lets the switch or close go ahead. A page with a record to protect overrides
    // this, for instance with askToSaveChanges or saveChangesUnasked.
    err = 0;
    return false;
}

void LogicDefaultInteraction::deactivate() {}
void LogicDefaultInteraction::suspend() {}
void LogicDefaultInteraction::resume() {}
void LogicDefaultInteraction::takeNestlingResult(int, const char*) {}
void LogicDefaultInteraction::onF11Key() {}
void LogicDefaultInteraction::focusFirstField() {}
void LogicDefaultInteraction::selectListItem(int) {}
void LogicDefaultInteraction::restoreRecord() {}
void LogicDefaultInteraction::saveRecord() {}
void LogicDefaultInteraction::insertRecord() {}
void LogicDefaultInteraction::addRecord() {}
void LogicDefaultInteraction::deleteShownRecord() {}

const char* LogicDefaultInteraction::getDefaultHelpFile() { return "missingHelpFile.html"; }

void LogicDefaultInteraction::onPagePopup(const QPoint&, bool& handled) { handled = false; }
void LogicDefaultInteraction::onPageMenuItem1(QObject*) {}
void LogicDefaultInteraction::onPageMenuItem2(QObject*) {}
void LogicDefaultInteraction::onEditCompleted(QObject*) {}
void LogicDefaultInteraction::onTabSheetChange(ui::TabSheet*) {}
void LogicDefaultInteraction::onCustomListChoice(ui::ListBox*, int) {}
void LogicDefaultInteraction::onCustomButton(QObject*, bool&) {}
void LogicDefaultInteraction::onCustomKeyDown(QObject*, int&, Qt::KeyboardModifiers) {}
void LogicDefaultInteraction::onCustomKeyPress(QObject*, char&) {}
void LogicDefaultInteraction::onCustomMenuClick(QObject*) {}
void LogicDefaultInteraction::onCustomSelectCell(QObject*, int, int, bool&) {}
void LogicDefaultInteraction::onCustomContextPopup(QObject*, const QPoint&, bool&) {}
void LogicDefaultInteraction::onCustomSetEditText(QObject*, int, int, const QString&) {}

bool LogicDefaultInteraction::showPage(int& err)
{
    // Returning true means failure here, so openPage on a page without its own showPage hides the
    // panels again and returns 1 with this code.
    err = ERR_NOT_PROVIDED;
    return true;
}

void LogicDefaultInteraction::closePage()
{
    form().algPanelDetail->hide();
    form().algPanelButtons->hide();
    // hidePage is virtual, so the page's own detaching runs here, after the panels are out of
    // sight.
    hidePage();
}

void LogicDefaultInteraction::hideBigList()
{
    form().algListBoxBig->hide();
    form().algPanelButtons->hide();
    form().algListBoxBig->clear();
}

void LogicDefaultInteraction::applyLanguage() {}
void LogicDefaultInteraction::hidePage() {}

LogicDefaultInteraction* LogicDefaultInteraction::createListState(int, int& err)
{
    // The null result goes together with err; a caller has to test the pointer before it makes the
    // result the current page.
    err = ERR_NOT_PROVIDED;
    return nullptr;
}

LogicDefaultInteraction* LogicDefaultInteraction::createCloseState(int& err, bool)
{
    err = ERR_NOT_PROVIDED;
    return nullptr;
}

LogicDefaultInteraction* LogicDefaultInteraction::createButtonState(QObject*, int& err)
{
    err = ERR_NOT_PROVIDED;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Search and help

void LogicDefaultInteraction::searchList(ui::ListBox* list, char key)
{
    if (!list)
        return;
    const int selected = list->itemIndex();
    // The search leaves out the selected item, so that repeating it moves on. With nothing
    // selected the index is -1 and a forward search starts at item 0.
    int start = selected + 1;
    int direction = 1;
    if (key == 'P') {
        // From item 0 this gives -1, for which findInList finds nothing, and the user hears the
        // beep: the search does not wrap round.
        start = selected - 1;
        direction = -1;
    }
    std::string text = searchText;
    // Next and previous reuse the stored text without a question, but ask for one when nothing has
    // been searched yet. Any other key asks, with the stored text offered as the start value.
    if (text.empty() || (key != 'N' && key != 'P')) {
        QString value = shownText(searchText);
        if (!ui::Services::inputBox().inputQuery(form().text(8264), form().text(8263), value))
            return;
        std::string typed = typedBytes(value);
        // The cut leaves room for the terminating zero: at most 49 bytes in a buffer of 50. It
        // comes before the comparison, so a long text entered twice still counts as the same text.
        if (typed.size() > sizeof searchText - 1)
            typed.resize(sizeof searchText - 1);
        // With Ctrl+F a changed text is looked for from the top of the list, while the same text
        // confirmed again goes on after the selected item.
        if (typed != searchText) {
            start = 0;
            std::memcpy(searchText, typed.c_str(), typed.size() + 1);
        }
        text = typed;
    }
    const int hit = findInList(list, shownText(text), start, direction);
    if (hit < 0) {
        ui::messageBeep(ui::BEEP_ASTERISK);
    } else if (list == form().algListBoxSmal) {
        // In the small list a hit goes through the page's selectListItem, so the page decides what
        // choosing the item means; the base version does nothing. In other lists only the
        // selection moves.
        selectListItem(hit);
    } else {
        list->setItemIndex(hit);
    }
}

int LogicDefaultInteraction::findInList(ui::ListBox* list, const QString& text, int start, int direction)
{
    if (!list)
        return -1;
    // Both sides are compared as bytes in the form's character set, because upperCaseTable works
    // on single bytes. It folds only a to z, so an accented letter matches only in the same case.
    // An empty needle is held by every item.
    std::string needle = typedBytes(text);
    for (char& c : needle)
        c = upperCaseTable[static_cast<unsigned char>(c)];
    auto holds = [&](int index) {
        std::string item = typedBytes(list->itemText(index));
        for (char& c : item)
            c = upperCaseTable[static_cast<unsigned char>(c)];
        return item.find(needle) != std::string::npos;
    };
    const int count = list->count();
    if (direction < 0) {
        // A start past the end is drawn back to the last item: start 9 in a list of 4 begins at 3.
        // A negative start skips the loop.
        for (int i = start >= count ? count - 1 : start; i >= 0; --i)
            if (holds(i))
                return i;
        return -1;
    }
    for (int i = start < 0 ? 0 : start; i < count; ++i)
        if (holds(i))
            return i;
    return -1;
}

void LogicDefaultInteraction::showHelp()
{
    // The installation's script shows the page; it is started, not waited for. What stops
    // it from working at all is reported here, since the script could tell no one: a page
    // that is not there, or a viewer that does not start.
    std::string argument = platform::rootPath("help") + "/" + getHelpFile();
    // The cut comes before the test below, so the path that is checked is the same one that is
    // handed to the viewer.
    if (argument.size() > HELP_ARGUMENT_MAX)
        argument.resize(HELP_ARGUMENT_MAX);
    struct stat page;
    // errno is kept when stat fails. Something that exists but is no regular file, such as a
    // directory, is reported as ENOENT.
    const int missing = ::stat(argument.c_str(), &page) != 0 ? errno : S_ISREG(page.st_mode) ? 0 : ENOENT;
    if (missing) {
        form().errorReport->report("Help", ("opening the help page " + argument).c_str(), 0, missing);
        return;
    }
    const std::string viewer = platform::binDirectory() + "/html";
    const platform::ProcessResult started = ui::Services::processes().start({viewer, argument}, false);
    // A start that failed without an error code is reported as ENOENT, so the report does not
    // carry a zero.
    if (!started.started)
        form().errorReport->report("Help", ("starting the help viewer " + viewer).c_str(), 0,
                                   started.error ? started.error : ENOENT);
}

// ---------------------------------------------------------------------------------------
// Page helpers

bool LogicDefaultInteraction::askToSaveChanges(int& err)
{
    err = 0;
    // What the change test would read of a lost database is no change of the user's.
    if (databaseLost() || !isDataChanged())
        return false;
    switch (messageBox(8101, 8102, ui::MB_YESNOCANCEL)) {
    case ui::IDYES:
        saveRecord();
        // saveRecord returns nothing, so a record that still differs from its stored copy is the
        // sign that the save did not succeed.
        return isDataChanged();
    case ui::IDNO:
        return false;
    // Cancel and any answer other than Yes or No keep the user on the page, so changes are dropped
    // only on an explicit No.
    default:
        return true;
    }
}

bool LogicDefaultInteraction::saveChangesUnasked(int& err)
{
    err = 0;
    if (databaseLost() || !isDataChanged())
        return false;
    saveRecord();
    // As in askToSaveChanges, the change test after the save stands in for a result.
    return isDataChanged();
}

int LogicDefaultInteraction::openPage(int& err)
{
    form().algPanelDetail->show();
    form().algPanelButtons->show();
    // The tab control takes the focus first; focusFirstField may move it on once the page is
    // filled. A page that does not override that leaves the focus here.
    form().algTabCtrlData->setFocus();
    if (showPage(err)) {
        form().algPanelDetail->hide();
        form().algPanelButtons->hide();
        return 1;
    }
    focusFirstField();
    return 0;
}

int LogicDefaultInteraction::showBigList(int&, bool withButtons)
{
    // The list is placed for the layout with or without buttons before it is shown, so it does not
    // appear in its old place first.
    form().placeBigList(withButtons);
    if (withButtons)
        form().algPanelButtons->show();
    form().algListBoxBig->show();
    form().algListBoxBig->setFocus();
    return 0;
}

void LogicDefaultInteraction::showEditButtons()
{
    for (ui::Button* b : {form().algButtonSave, form().algButtonClose, form().algButtonRestore,
                          form().algButtonAbortChanges, form().algButtonAdd, form().algButtonDelete})
        b->show();
}

void LogicDefaultInteraction::hideEditButtons()
{
    for (ui::Button* b : {form().algButtonSave, form().algButtonClose, form().algButtonRestore,
                          form().algButtonAbortChanges, form().algButtonAdd, form().algButtonDelete})
        b->hide();
}

void LogicDefaultInteraction::applyButtonTexts()
{
    TControlAccessor& f = form();
    f.algButtonSave->setText(f.text(901001));
    f.algButtonClose->setText(f.text(902001));
    f.algButtonRestore->setText(f.text(901002));
    f.algButtonAbortChanges->setText(f.text(904001));
    f.algButtonAdd->setText(f.text(905001));
    f.algButtonDelete->setText(f.text(908001));
}

void LogicDefaultInteraction::fillComboFromLingo(ui::ComboBox* combo, int firstId, int count, int selectIndex)
{
    // Read before clear, which drops the selection.
    const int before = combo->itemIndex();
    combo->beginUpdate();
    combo->clear();
    // With firstId 500 and count 3 the items show texts 500, 501 and 502 and carry 0, 1 and 2. The
    // ids must therefore be consecutive.
    for (int i = 0; i < count; ++i)
        combo->addItem(form().text(firstId + i), i);
    // A negative selectIndex means keep the earlier index, so it cannot be used to ask for no
    // selection.
    combo->setItemIndex(selectIndex < 0 ? before : selectIndex);
    combo->endUpdate();
}

void LogicDefaultInteraction::fillGenderCombo(ui::ComboBox* combo)
{
    const int before = combo->itemIndex();
    combo->clear();
    // The first item has the higher text id, so the ascending ids of fillComboFromLingo would not
    // give this order. Both the position and the attached number are 0 and 1, and the selection
    // survives a language change by its position.
    combo->addItem(form().text(200206), 0);
    combo->addItem(form().text(200205), 1);
    combo->setItemIndex(before);
}

void LogicDefaultInteraction::fillComboFromList(const RecordListSource& control, ui::ComboBox* combo,
                                                TovoResultSet*& list, int& count, int listMode, int infoWidth,
                                                const char* context, const char* selection1,
                                                const char* selection2)
{
    LogicListFill::fillCombo(control, form().session, combo, false, list, count, listMode, infoWidth, context,
                             selection1, selection2);
}

void LogicDefaultInteraction::fillComboFromList(const RecordListSource& control, ui::ComboBox* combo,
                                                OwnedListSet& list, int& count, int listMode, int infoWidth,
                                                const char* context, const char* selection1,
                                                const char* selection2)
{
    fillComboFromList(control, combo, inOut(list), count, listMode, infoWidth, context, selection1, selection2);
}

void LogicDefaultInteraction::fillMatchingLines(const RecordListSource& control, ui::ComboBox* combo,
                                                TovoResultSet* list, int count, const std::string& mask,
                                                bool unchosen)
{
    std::string upperMask = mask;
    // Only the length decides, not whether the two characters are letters: "AB" must stand at the
    // start of a line, while "A" or "ABC" may stand anywhere in it.
    const bool letters = upperMask.size() == 2;
    for (char& c : upperMask)
        c = upperCaseTable[static_cast<unsigned char>(c)];
    // Saved because emptying and refilling the combo box can change the edit text while the user
    // is still typing.
    const QString typed = combo->currentText();
    combo->beginUpdate();
    combo->clear();
    QStringList texts;
    std::vector<qintptr> rows;
    for (int row = 0; row < count; ++row) {
        char line[256] = {};
        int err = 0;
        // getListInfo returns true on failure. Such a row is skipped, but the loop goes on and the
        // later rows keep their numbers.
        if (control.getListInfo(list, line, row, 0, err)) {
            form().errorReport->report("Person selection combobox", "filling the Person combobox", 0, err);
            continue;
        }
        std::string upper = line;
        for (char& c : upper)
            c = upperCaseTable[static_cast<unsigned char>(c)];
        // A line shorter than two characters cannot equal a two-character mask, and compare from
        // position 0 is valid even for an empty line.
        const bool matches = upperMask.empty() || (letters ? upper.compare(0, 2, upperMask) == 0
                                                           : upper.find(upperMask) != std::string::npos);
        if (matches) {
            texts << shownText(line);
            // The row number is kept, not the position among the matches: if rows 1 and 3 match,
            // items 0 and 1 carry 1 and 3, and look-ups in list stay right.
            rows.push_back(row);
        }
    }
    combo->addItems(texts, rows);
    if (unchosen)
        combo->setItemIndex(-1);
    // Comes after the items and the selection are set, so that the typed text has the last word in
    // the edit field.
    combo->setEditText(typed);
    combo->endUpdate();
}

void LogicDefaultInteraction::fillComboTexts(const RecordListSource& control, ui::ComboBox* combo, int listMode,
                                             int infoWidth, const char* context, const char* selection1,
                                             const char* selection2)
{
    // The list ends with this function, so the row numbers left on the items have no held list to
    // look them up in. This suits combo boxes of which only the texts are used.
    OwnedListSet list;
    int count = 0;
    fillComboFromList(control, combo, list, count, listMode, infoWidth, context, selection1, selection2);
}

void LogicDefaultInteraction::fillNavigationList(const RecordListSource& control, ui::ListBox* listBox,
                                                 int selectIndex, TovoResultSet*& list, int& count, int listMode,
                                                 int infoWidth, const char* context, const char* selection1,
                                                 const char* selection2)
{
    {
        // The inner block ends this object before the repaint below; a widget whose updates are
        // off would ignore that call.
        RedrawOff redraw(listBox);
        listBox->beginUpdate();
        listBox->clear();
        LogicListFill::fillRows(control, form().session, list, count, listMode, infoWidth, context, selection1,
                                selection2, [listBox, selectIndex](const char* text, int row) {
                                    const int item = listBox->addItem(shownText(text), row);
                                    // selectIndex is a row of the list, so it is compared with
                                    // row, while the selection uses the position addItem returned.
                                    // The two can differ once a row has been left out.
                                    if (row == selectIndex)
                                        listBox->setItemIndex(item);
                                });
        listBox->endUpdate();
    }
    listBox->repaint();
}

void LogicDefaultInteraction::fillNavigationList(const RecordListSource& control, ui::ListBox* listBox,
                                                 int selectIndex, OwnedListSet& list, int& count, int listMode,
                                                 int infoWidth, const char* context, const char* selection1,
                                                 const char* selection2)
{
    fillNavigationList(control, listBox, selectIndex, inOut(list), count, listMode, infoWidth, context, selection1,
                       selection2);
}

int LogicDefaultInteraction::messageBox(int textId, int captionId, int flags)
{
    return ui::messageBox(form().text(textId), form().text(captionId), flags);
}

void LogicDefaultInteraction::initUpperCaseTable()
{
    // Only the 26 plain letters change: 'b' is 98, and 98 - 97 + 65 gives 66, 'B'. Other values,
    // including those above 127, map to themselves whatever the locale.
    for (int i = 0; i < 256; ++i)
        upperCaseTable[i] = static_cast<char>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
}

bool LogicDefaultInteraction::startsWithNoCase(const char* text, const char* prefix)
{
    // A null prefix counts as empty and matches even a null text. A null text counts as empty too
    // and matches only an empty prefix.
    if (!prefix)
        return true;
    if (!text)
        return *prefix == 0;
    for (; *prefix; ++prefix, ++text) {
        // The text ended before the prefix did: "Mei" does not begin with "MEIER", while "Meier"
        // does.
        if (!*text)
            return false;
        if (upperCaseTable[static_cast<unsigned char>(*text)] != upperCaseTable[static_cast<unsigned char>(*prefix)])
            return false;
    }
    return true;
}
