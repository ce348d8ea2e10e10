/*
 * Runs a page that edits one record at a time: it fills the list, loads a row, moves values
 * between the record and the bound controls, and checks and stores changes. Values reach the
 * controls through the show functions in fields_ and come back through the read functions, after
 * which the differs functions and recordChanged decide whether there is something to save. A row
 * index holds only for the list as last filled, so shownKey_ identifies the shown record across
 * fills. Sheets must be attached before the page is shown, because showPage takes the first one
 * untested.
 */
#include "desk/shell/Logicpagebase.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicdefaultcombobox.h"
#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Logiclingo.h"
#include "desk/shell/Logicnullstate.h"

#include "db/SqlEngine.h"
#include "db/TovoSessionControl.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/Button.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/Win32.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstring>

namespace {

// A whole number of 0 or more, as typed.
bool isWholeNumber(const QString& text)
{
    // all_of is true for an empty range, so an empty text has to be refused first.
    if (text.isEmpty())
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

} // namespace

LogicPageBase::LogicPageBase(const PageForm& page, RecordListSource control)
    : page_(page), control_(std::move(control))
{
}

LogicPageBase::~LogicPageBase() = default;

// ---------------------------------------------------------------------------------------
// The description

void LogicPageBase::attachSheet(const ui::SheetLayout& layout, int captionId, bool inFront, bool main)
{
    if (main)
        sheet = layout.sheet();
    // The first sheet is the one that showPage brings to the front: after A and B, attaching C
    // with inFront gives C, A, B.
    sheets_.emplace(inFront ? sheets_.begin() : sheets_.end(), layout.sheet(), captionId);
    texts_.insert(texts_.end(), layout.texts().begin(), layout.texts().end());
}

// Sets the mode in which activate and relist leave the list alone. Nothing here reads the record,
// so the caller must have it loaded already. An empty key means that it is not stored yet, and
// saving then creates it.
void LogicPageBase::useOneRecord(const std::string& key)
{
    oneRecord_ = true;
    isNewRecord = key.empty();
    shownKey_ = key;
    acceptShown();
}

ui::ListBox* LogicPageBase::recordList() const
{
    return recordList_ ? recordList_ : form().algListBoxSmal;
}

void LogicPageBase::addText(QWidget* control, int textId)
{
    texts_.emplace_back(control, textId);
}

// Each of the three functions may be empty; showFields, readFields and shownDiffers test for that
// before they call.
void LogicPageBase::bindPart(std::function<void()> show, std::function<void()> read, std::function<bool()> differs)
{
    fields_.push_back({std::move(show), std::move(read), std::move(differs)});
}

void LogicPageBase::bindShown(std::function<void()> show, std::function<bool()> differs)
{
    bindPart(std::move(show), {}, std::move(differs));
}

void LogicPageBase::bindShownText(QLabel* label, std::function<QString()> text, std::function<bool()> differs)
{
    bindShown([label, text = std::move(text)] { label->setText(text()); }, std::move(differs));
}

void LogicPageBase::bindChoice(bool& choice, QAbstractButton* box, std::function<bool()> offered)
{
    // No differs function is given, so a changed choice is noticed only through recordChanged. The
    // choice is held by reference and must live as long as the binding.
    bindPart(
        [&choice, box, offered] {
            // A choice that is not offered is shown unchecked, so the next readFields stores false
            // in it.
            const bool on = offered();
            box->setChecked(on && choice);
            box->setEnabled(on);
        },
        [&choice, box] { choice = box->isChecked(); });
}

void LogicPageBase::bindShownState(QWidget* control, Shows state, std::function<bool()> holds)
{
    // A state other than Enabled or Visible sets the check mark; a control that is no button is
    // then left as it is.
    bindShown([control, state, holds = std::move(holds)] {
        const bool on = holds();
        if (state == Shows::Enabled)
            control->setEnabled(on);
        else if (state == Shows::Visible)
            control->setVisible(on);
        else if (auto* box = qobject_cast<QAbstractButton*>(control))
            box->setChecked(on);
    });
}

void LogicPageBase::checkFilled(QLineEdit* edit, int number, int caption)
{
    checks.push_back({[edit] { return edit->text().isEmpty(); }, number, caption});
}

void LogicPageBase::checkWholeNumber(QLineEdit* edit, int number)
{
    // An empty edit passes; a number that must be given needs checkFilled as well.
    checks.push_back({[edit] { return !edit->text().isEmpty() && !isWholeNumber(edit->text()); }, number});
}

void LogicPageBase::checkChosen(ui::ComboBox* combo, int number, int caption)
{
    checks.push_back({[combo] { return combo->itemIndex() < 0; }, number, caption});
}

void LogicPageBase::checkConfirmed(std::function<bool()> doubtful, int text, int caption)
{
    // The check fails when the user does not confirm. Its number is 0, which makes validateFields
    // stop without a message, because the question has already been put. While the page is being
    // left, a refusal also puts the stored record back into the fields.
    checks.push_back({[this, doubtful = std::move(doubtful), text, caption] {
                          if (!doubtful() || messageBox(text, caption, ui::MB_YESNO | ui::MB_DEFBUTTON2) == ui::IDYES)
                              return false;
                          if (leaving_)
                              restoreRecord();
                          return true;
                      },
                      0});
}

void LogicPageBase::checkKnown(std::function<LogicDefaultComboBox*()> combo, int number)
{
    // The combo box is asked for at each check rather than kept, because showPage makes the combo
    // boxes and hidePage releases them. A null one passes.
    checks.push_back({[combo] {
                          LogicDefaultComboBox* box = combo();
                          return box && box->hasUnknownText();
                      },
                      number});
}

int LogicPageBase::listInfoKind() const
{
    return page_.listInfoKind;
}

int LogicPageBase::listMode() const
{
    return 0;
}

std::string LogicPageBase::listSelection() const
{
    return std::string();
}

int LogicPageBase::rowToOpen()
{
    return 0;
}

// Called after the list has been filled again, so listCount is already the smaller one. Deleting
// row 2 of 5 gives row 2, the record that moved up; deleting row 4 gives min(4, 3) = 3; deleting
// the only row gives -1, which openRow answers with a new record.
int LogicPageBase::rowAfterDelete(int deletedRow)
{
    return std::min(deletedRow, listCount - 1);
}

// ---------------------------------------------------------------------------------------
// Virtual operations

bool LogicPageBase::isDataChanged()
{
    changedElsewhere_ = false;
    if (readOnly)
        return false;
    // Tested before the fields are compared: a record changed elsewhere is listed and read again,
    // which replaces what the user typed. The result is then false, so callers go on as with
    // nothing to save, and changedElsewhere_ keeps the difference.
    if (!isNewRecord && storedElsewhere()) {
        changedElsewhere_ = true;
        messageBox(page_.changedElsewhereText, page_.changedElsewhereCaption, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        relist(shownKey_, false);
        return false;
    }
    return shownDiffers();
}

bool LogicPageBase::shownDiffers()
{
    // The controls hold the record's values only once showPage has run through; reading them
    // earlier, or after hidePage, would overwrite the record with whatever they contain.
    if (shown_)
        readFields();
    return std::any_of(fields_.begin(), fields_.end(), [](const Field& f) { return f.differs && f.differs(); }) ||
           recordChanged();
}

// Brings the open page up to date with the database. The record itself is read again only when it
// changed elsewhere and the user has typed nothing that would be lost; otherwise just the list is
// renewed and the fields stay. It does nothing while leaving_ is set, so the list is not replaced
// in the middle of a save question.
void LogicPageBase::followStored()
{
    if (oneRecord_ || !shown_ || leaving_)
        return;
    // Showing the record can move the focus, so it is noted here and given back at the end. The
    // QPointer turns null if the widget is deleted in between.
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (!isNewRecord && storedElsewhere() && (readOnly || !shownDiffers())) {
        relist(shownKey_, false);
    } else {
        const int row = rowOfShown();
        fillList(row);
        selectRow(row);
    }
    if (focused && focused->isVisible() && focused->isEnabled())
        focused->setFocus();
}

void LogicPageBase::restsOnFailedRead(const char* title, const char* text, int err)
{
    // The texts are kept as pointers, not copied, so they must outlive the page, as literals do.
    failedReadTitle_ = title;
    failedReadText_ = text;
    failedReadErr_ = err;
}

// The noted failure is not cleared here, so a further activate is refused in the same way.
bool LogicPageBase::refusesOpening(int& err)
{
    if (!failedReadTitle_)
        return false;
    report(failedReadTitle_, failedReadText_, failedReadErr_);
    err = failedReadErr_;
    return true;
}

int LogicPageBase::activate(int& err)
{
    err = 0;
    if (refusesOpening(err))
        return 1;
    if (!oneRecord_) {
        fillList(0);
        // A new record is set up before any row is read, so the page has something to show when
        // the list is empty, rowToOpen gives -1 or the read fails.
        initNewRecord();
        const int row = listCount > 0 ? rowToOpen() : -1;
        if (row >= 0 && row < listCount && loadRow(row, err) == Step::Failed) {
            if (readFailureEndsActivation)
                return 1;
            // The page still opens, with the new record in place of the unreadable one; err is
            // cleared because the failure has been reported.
            report(page_.switchTitle, page_.switchReadText, err);
            err = 0;
            listIndex = -1;
        }
        selectRow(listIndex);
    }
    return openOne(err) == Step::Done ? 0 : 1;
}

LogicPageBase::Step LogicPageBase::openOne(int& err)
{
    if (openPage(err) != 0)
        return Step::Failed;
    if (page_.titleBox != 0)
        form().algTitleBox->show();
    form().algStaticText->show();
    return Step::Done;
}

// True means that the page must stay as it is. With err still 0 that is the user's decision,
// otherwise a failure for the caller to report.
bool LogicPageBase::checkUnsavedChanges(int& err)
{
    // The old value is put back instead of false, so that a nested call does not end the leaving
    // state of the outer one, which checkConfirmed and followStored rely on.
    const bool outer = leaving_;
    leaving_ = true;
    const bool stays = page_.savesUnasked ? saveChangesUnasked(err) : askToSaveChanges(err);
    leaving_ = outer;
    return stays;
}

void LogicPageBase::deactivate()
{
    closePage();
    recordList()->hide();
    form().algTitleBox->hide();
    listSet.reset();
    // With a count of 0, rowOfItem gives -1 for each item, so none can lead into the set just
    // handed back.
    listCount = 0;
    recordList()->clear();
}

void LogicPageBase::focusFirstField()
{
    ui::ListBox* list = recordList();
    if (list->isVisibleTo(&form()))
        list->setFocus();
}

void LogicPageBase::selectListItem(int index)
{
    chooseItem(index);
}

void LogicPageBase::chooseItem(int index)
{
    if (oneRecord_)
        return;
    int row = rowOfItem(index);
    // A click on the record already shown must not raise the save question.
    if (row < 0 || row == listIndex)
        return;
    // A save that the question leads to lists anew: the chosen record is then found again
    // by its key.
    const std::string wanted = store.keyOfRow(row);
    const int fills = listFills_;
    int err = 0;
    if (checkUnsavedChanges(err)) {
        if (err != 0)
            report(page_.switchTitle, page_.switchRefusedText, err);
        // The list box has already moved its selection to the clicked item; this moves it back to
        // the record that is still shown.
        selectRow(listIndex);
        return;
    }
    // Only a new fill can have moved the rows. If the save put a new record ahead of wanted row 5,
    // that record is now found at row 6. If it is gone, or is the one now shown, only the
    // selection is set.
    if (fills != listFills_) {
        row = rowOfKey(wanted);
        if (row < 0 || row == listIndex) {
            selectRow(listIndex);
            return;
        }
    }
    if (loadRow(row, err) == Step::Failed)
        report(page_.switchTitle, page_.switchReadText, err);
    showRecord();
    selectRow(listIndex);
}

void LogicPageBase::restoreRecord()
{
    showStored();
    showRecord();
}

void LogicPageBase::saveRecord()
{
    afterSave(saveShown() == Step::Done);
}

void LogicPageBase::afterSave(bool saved)
{
    // A failed check has put the focus on its field: it stays there.
    if (saved)
        focusActiveSheet();
}

LogicPageBase::Step LogicPageBase::saveShown()
{
    // Without the database the save fails first of all: its report names the lost connection,
    // before any check or question could come from fields that the lost database left empty.
    if (databaseLost()) {
        report(page_.saveTitle, isNewRecord ? page_.saveNewText : page_.saveText, SQL_ERR_FAILED);
        return Step::Failed;
    }
    // Also ends here when the record was changed elsewhere: it has been read again by then, and
    // nothing is left to store.
    if (!isDataChanged())
        return Step::Done;
    // The order matters: duplicates are looked up only for fields that passed their checks, and
    // acceptStore has the last word before anything is written.
    if (validateFields() == Step::Failed || duplicateFound() || !acceptStore())
        return Step::Failed;
    return storeShown();
}

void LogicPageBase::addRecord()
{
    if (oneRecord_)
        return;
    int err = 0;
    if (checkUnsavedChanges(err))
        return;
    // Taken after the save question, which may have changed the key, and before initNewRecord
    // clears it.
    const std::string before = shownKey_;
    recordList()->setItemIndex(-1);
    listIndex = -1;
    isNewRecord = true;
    initNewRecord();
    keyBeforeAdd_ = before;
    showRecord();
    // The sheet that holds the first input comes to the front.
    QWidget* first = firstInput();
    // The main sheet is the fallback when there is no first input or none of the sheets holds it.
    ui::TabSheet* front = sheet;
    for (const auto& [s, caption] : sheets_)
        if (first && s->isAncestorOf(first))
            front = s;
    form().algTabCtrlData->setActivePage(front);
    if (first)
        first->setFocus();
}

void LogicPageBase::deleteShownRecord()
{
    if (oneRecord_ || isNewRecord || !store.remove || !deleteAllowed())
        return;
    // Noted before the removal, since the row decides which neighbour is opened afterwards.
    const int shown = rowOfShown();
    const std::vector<int> rows = rowsToDelete();
    bool failed = rows.empty();
    int err = 0;
    for (int row : rows) {
        // The first failure ends the loop, and rows removed before it stay removed. A row of -1, a
        // record not in the list, counts as a failure with err still 0.
        if (row < 0 || store.remove(row, err)) {
            failed = true;
            break;
        }
    }
    if (failed && page_.deleteText) {
        report(page_.deleteTitle, page_.deleteText, err);
        // Some rows may be gone already, so the list is made anew after a failure as well.
        showAfterRemoval(shown);
        return;
    }
    if (failed) {
        messageBox(page_.deleteFailedText, page_.deleteFailedCaption, ui::MB_OK | page_.deleteFailedIcon);
        return;
    }
    showAfterRemoval(shown);
}

std::vector<int> LogicPageBase::rowsToDelete()
{
    return {rowOfShown()};
}

void LogicPageBase::showAfterRemoval(int row)
{
    fillList(-1);
    openRow(rowAfterDelete(row));
}

void LogicPageBase::openRow(int row)
{
    // With 3 rows, row 5 becomes 2; with an empty list it becomes -1 and a new record is shown.
    if (row >= listCount)
        row = listCount - 1;
    listIndex = -1;
    int err = 0;
    if (row >= 0 && loadRow(row, err) == Step::Done) {
        showRecord();
        selectRow(listIndex);
        return;
    }
    if (row >= 0)
        report(page_.switchTitle, page_.switchReadText, err);
    isNewRecord = true;
    initNewRecord();
    showRecord();
    selectRow(-1);
}

QWidget* LogicPageBase::firstInput() const
{
    return form().control<QWidget>(page_.firstInput);
}

const char* LogicPageBase::getHelpFile()
{
    return page_.helpFile;
}

// False means that the page is open. Combo boxes are made before the texts and the record are
// shown, because these steps may fill them, and shown_ is set last, so that no field is read back
// before it has been filled.
bool LogicPageBase::showPage(int& err)
{
    err = 0;
    for (const auto& [s, caption] : sheets_)
        s->setPageControl(form().algTabCtrlData);
    ui::TabSheet* front = sheets_.front().first;
    form().algTabCtrlData->setActivePage(front);
    makeCombos();
    applyLanguage();
    showPageButtons();
    fillPageItems();
    showRecord();
    if (!oneRecord_)
        recordList()->show();
    front->setFocus();
    shown_ = true;
    return false;
}

void LogicPageBase::showPageButtons()
{
    if (!readOnly) {
        showEditButtons();
        // One record: nothing to add or to delete.
        if (oneRecord_) {
            form().algButtonAdd->hide();
            form().algButtonDelete->hide();
        }
        return;
    }
    // Close and Abort are shown again after the edit buttons are hidden, so that a read-only page
    // can still be left.
    hideEditButtons();
    form().algButtonClose->show();
    form().algButtonAbortChanges->show();
}

void LogicPageBase::applyLanguage()
{
    TControlAccessor& f = form();
    for (const auto& [s, caption] : sheets_)
        if (caption != 0)
            s->setCaption(f.text(caption));
    if (page_.titleBox != 0)
        f.algTitleBox->setText(f.text(page_.titleBox));
    // A group box's caption is its title.
    for (const auto& [control, id] : texts_) {
        // Other controls are set through Qt's "text" property, which serves labels and buttons
        // alike without knowing their class. A control without that property would show no change.
        if (auto* group = qobject_cast<QGroupBox*>(control))
            group->setTitle(f.text(id));
        else
            control->setProperty("text", f.text(id));
    }
    fillLanguageItems();
    showTitle();
    applyButtonTexts();
}

void LogicPageBase::hidePage()
{
    // Cleared first, so that shownDiffers no longer reads fields whose combo boxes are about to be
    // released.
    shown_ = false;
    releaseCombos();
    for (const auto& [s, caption] : sheets_)
        s->setPageControl(nullptr);
    hideEditButtons();
}

void LogicPageBase::suspend()
{
    closePage();
}

void LogicPageBase::resume()
{
    // The list may have changed while the page was suspended. The record in the fields is kept
    // even when its row is no longer found.
    refillKeepingShown();
    int err = 0;
    if (openOne(err) == Step::Done)
        resumed();
}

LogicDefaultInteraction* LogicPageBase::createCloseState(int& err, bool)
{
    err = 0;
    // The caller takes over the new object.
    return new LogicNullState();
}

// ---------------------------------------------------------------------------------------
// The page's operations

void LogicPageBase::fillList(int row)
{
    // chooseItem compares this count to learn whether its row index still holds.
    ++listFills_;
    // Held in a local so that the pointer passed below stays valid during the call.
    const std::string selection = listSelection();
    fillNavigationList(control_, recordList(), row, listSet, listCount, listMode(), listInfoKind(),
                       page_.listContext, selection.c_str(), "");
    listFilled();
}

void LogicPageBase::selectRow(int row)
{
    listIndex = row;
    recordList()->setItemIndex(itemOfRow(row));
}

// Item and row differ once an unreadable row was left out: with rows 0 and 2 listed, row 2 is item
// 1. A row of -1 never enters the loop.
int LogicPageBase::itemOfRow(int row) const
{
    ui::ListBox* list = recordList();
    for (int i = 0; row >= 0 && i < list->count(); ++i)
        if (list->itemObject(i) == row)
            return i;
    return -1;
}

// isNewRecord is left to the caller. The empty key makes rowOfKey answer -1 until the record is
// stored.
void LogicPageBase::initNewRecord()
{
    store.initNew();
    acceptShown();
    shownKey_.clear();
}

LogicPageBase::Step LogicPageBase::validateFields()
{
    for (const Check& c : checks) {
        if (!c.fails())
            continue;
        // The check has already spoken to the user itself.
        if (c.number == 0)
            return Step::Failed;
        // The first argument of messageBox is the text, the second the caption. A check with its
        // own caption uses its number as text; otherwise the page decides whether the number is
        // the text under caption 8002 or the caption over text 8002.
        if (c.caption != 0)
            messageBox(c.number, c.caption, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        else if (page_.checkMessage == CheckMessage::TextUnderInputError)
            messageBox(c.number, 8002, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        else
            messageBox(8002, c.number, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        if (c.focus)
            c.focus->setFocus();
        return Step::Failed;
    }
    return Step::Done;
}

void LogicPageBase::readFields()
{
    for (const Field& f : fields_)
        if (f.read)
            f.read();
}

void LogicPageBase::showTitle()
{
    TControlAccessor& f = form();
    if (page_.titleNamesCompetition)
        f.algStaticText->setText(f.text(page_.titleStored) + ": " +
                                 shownText(f.currentCompetitionDescription, sizeof f.currentCompetitionDescription));
    else
        f.algStaticText->setText(f.text(isNewRecord ? page_.titleNew : page_.titleStored));
}

void LogicPageBase::showFields()
{
    // Runs ahead of the show functions, so a page can prepare what they display.
    showingFields();
    for (const Field& f : fields_)
        if (f.show)
            f.show();
}

void LogicPageBase::showRecord()
{
    showTitle();
    showFields();
    // A record that is not stored yet cannot be deleted.
    form().algButtonDelete->setEnabled(!isNewRecord);
    recordShown();
    focusShownRecord();
}

int LogicPageBase::rowAfterStore(const std::string& key, bool)
{
    return rowOfKey(key);
}

int LogicPageBase::rowOfKey(const std::string& key) const
{
    if (key.empty())
        return -1;
    // Searched from the end, so the last of several rows with the same key is taken.
    for (int row = listCount - 1; row >= 0; --row)
        if (store.keyOfRow(row) == key)
            return row;
    return -1;
}

LogicPageBase::Step LogicPageBase::refillKeepingShown()
{
    listIndex = -1;
    fillList(-1);
    const int row = isNewRecord ? -1 : rowOfKey(shownKey_);
    selectRow(row);
    // Failed tells that a stored record is no longer listed; shownKey_ still names it.
    return isNewRecord || row >= 0 ? Step::Done : Step::Failed;
}

int LogicPageBase::shownItem(const ui::ComboBox* combo)
{
    return LogicDefaultComboBox::itemShown(combo);
}

int LogicPageBase::languageIndex()
{
    return ControlAccessor && ControlAccessor->lingo ? ControlAccessor->lingo->getLanguage() : 0;
}

// ---------------------------------------------------------------------------------------
// Inside

LogicPageBase::Step LogicPageBase::loadRow(int row, int& err)
{
    keepShown();
    err = 0;
    if (store.readRow(row, err)) {
        restoreKept();
        return Step::Failed;
    }
    acceptShown();
    listIndex = row;
    isNewRecord = false;
    shownKey_ = store.keyOfRow(row);
    return Step::Done;
}

bool LogicPageBase::duplicateFound()
{
    for (const DuplicateCheck& d : duplicates) {
        // A value left as it was is not looked up, since the match could be the record itself.
        if (!d.changed())
            continue;
        int err = 0;
        if (d.exists(err)) {
            messageBox(d.text, d.caption, ui::MB_OK | ui::MB_ICONEXCLAMATION);
            return true;
        }
    }
    return false;
}

void LogicPageBase::reportSave(const char* text, int err)
{
    // A page can give its own message for a certain code; the general report serves the rest.
    for (const FailureAnswer& a : failureAnswers)
        if (a.code == err) {
            messageBox(a.text, a.caption, ui::MB_OK | ui::MB_ICONEXCLAMATION);
            return;
        }
    report(page_.saveTitle, text, err);
}

// Writes the record in one of three ways: create for a new one, modifyByKey where the page has it,
// or modify with the row in the current list. It works on a copy of the key, so a failure leaves
// shownKey_ as it was.
LogicPageBase::Step LogicPageBase::storeShown()
{
    int err = 0;
    const bool created = isNewRecord;
    std::string key = shownKey_;
    if (created) {
        const TovoResultSet* const before = listSet.get();
        key.clear();
        if (store.create(key, err)) {
            reportSave(page_.saveNewText, err);
            // A create may hand the list back before it fails: the list is made anew then.
            if (listSet.get() != before)
                fillList(listIndex);
            return Step::Failed;
        }
        isNewRecord = false;
    } else if (store.modifyByKey) {
        if (store.modifyByKey(key, err)) {
            reportSave(page_.saveText, err);
            return Step::Failed;
        }
    } else {
        const int row = rowOfShown();
        // No call has set a code in this case, so the report gets one of its own.
        if (row < 0)
            err = ERR_RECORD_NOT_LISTED;
        if (row < 0 || store.modify(row, err)) {
            reportSave(page_.saveText, err);
            return Step::Failed;
        }
    }
    acceptShown();
    // Set before the list is made anew: if the stored record is not found there, the page still
    // knows which one it shows.
    shownKey_ = key;
    relist(key, created);
    recordStored(created, key);
    return Step::Done;
}

void LogicPageBase::relist(const std::string& key, bool created)
{
    if (oneRecord_) {
        showRecord();
        return;
    }
    listIndex = -1;
    fillList(-1);
    // A row of -1, for instance when the selection leaves the record out, keeps the record in the
    // fields with no item selected.
    const int row = rowAfterStore(key, created);
    int err = 0;
    if (row >= 0 && loadRow(row, err) == Step::Failed)
        report(page_.switchTitle, page_.switchReadText, err);
    showRecord();
    selectRow(listIndex);
}

int LogicPageBase::rowOfShown() const
{
    // After a fill that found no row, listIndex is -1 and the key is searched instead; a new
    // record has an empty key and gives -1.
    return listIndex >= 0 ? listIndex : rowOfKey(shownKey_);
}

int LogicPageBase::rowOfItem(int item) const
{
    ui::ListBox* list = recordList();
    if (item < 0 || item >= list->count())
        return -1;
    const qintptr row = list->itemObject(item);
    // The item object is checked against the current count, because it indexes listSet and not the
    // list box.
    return row >= 0 && row < listCount ? int(row) : -1;
}

