/*
 * Turns the text typed or the line picked in the person field into the record's person handle, and
 * fills the record from that person's data. The list read by loadList feeds the combo box through
 * findByMask, and lookUp goes back to the same list for the handle of a picked line, so the list
 * has to stay loaded while its items are shown. What the library said about the person is left on
 * the page as personAccepted, personSuspended and hintCode; showHint uses up the hint, and valid
 * judges a changed person by the two flags. The library calls here return true for a failure, with
 * the reason in err.
 */
#include "desk/competition/Competitorperson.h"

#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Qvcombobox.h"
#include "desk/shell/Utilities.h"

#include "db/TovoSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/Win32.h"

#include <QLabel>

#include <algorithm>
#include <iterator>

namespace {

constexpr int PERSON_LINE_SIZE = 256;

TovoSessionControl& lib()
{
    return *LogicDefaultInteraction::form().session;
}

void reportFailure(const char* title, const char* text, int phase, int err)
{
    LogicDefaultInteraction::form().errorReport->report(title, text, phase, err);
}

QString shownText(const std::string& bytes)
{
    return LogicDefaultInteraction::shownText(bytes);
}

std::string fieldBytes(const char* field, size_t size)
{
    return LogicDefaultInteraction::fieldBytes(field, size);
}

} // namespace

// Keeps pointers to the page's controls without owning them. The array reference makes the
// compiler refuse a caller with another number of member boxes.
CompetitorPersonField::CompetitorPersonField(LogicCompetitorEdit& page, TQVComboBox* person, QLabel* hint,
                                             ui::CheckBox* const (&members)[TEAM_MEMBERS])
    : page_(page), person_(person), hint_(hint)
{
    std::copy(std::begin(members), std::end(members), std::begin(members_));
}

void CompetitorPersonField::loadList()
{
    releaseList();
    char none1[1] = "", none2[1] = "";
    int err = 0;
    if (lib().person->getList(inOut(list_), listCount_, 1, err, none1, none2))
        reportFailure("Person selection", "accessing the Database", 0, err);
    if (!list_)
        listCount_ = 0;
    // Forgets the mask of the earlier list; otherwise fillCombo would return early for an
    // unchanged mask and leave items whose row numbers belong to the list just released.
    lastMask_ = "void";
}

void CompetitorPersonField::releaseList()
{
    list_.reset();
    listCount_ = 0;
}

void CompetitorPersonField::findByMask()
{
    // Fifteen characters and the terminator fill number below exactly.
    std::string mask = typedText().substr(0, 15);
    if (lib().person->isNatRefNo(mask.data())) {
        char number[16] = {};
        copyField(number, mask.c_str());
        // A number is cut to seven characters before it is formatted, the same length lookUp takes
        // from the field.
        number[7] = 0;
        lib().person->formatNatRefNo(number, page_.natRefNoPrefix.data());
        // The field is rewritten only when it does not already begin with the formatted number, so
        // a full person line behind the number is left standing.
        if (!LogicDefaultInteraction::typedBytes(person_->currentText()).starts_with(number))
            person_->setEditText(shownText(number));
        // After a number the first two characters alone are the mask, so typing further digits
        // leaves the mask as it is and fillCombo has nothing to do.
        mask = std::string(number).substr(0, 2);
    }
    mask_ = mask;
    fillCombo();
}

void CompetitorPersonField::fillCombo()
{
    if (mask_ == lastMask_)
        return;
    lastMask_ = mask_;
    LogicDefaultInteraction::fillMatchingLines(lib().person, person_, list_.get(), listCount_,
                                               mask_, true);
}

void CompetitorPersonField::lookUp()
{
    TovoPersonSessionControl* persons = lib().person;
    CompetitorDataRec& record = page_.record;
    const QString shown = person_->currentText();
    const int item = person_->itemIndex();
    // The item index alone is no proof of a choice, as the text may have been edited since; the
    // line counts as picked only while the field still shows exactly the item's text.
    const bool chosen = item >= 0 && person_->itemText(item) == shown;
    std::string line;
    int err = 0;
    char handle[80] = {};
    bool found = false;
    // Typed text is read as a number from its first seven characters. When no person has it, the
    // record loses its person, and the number becomes the remembered text, so that a person found
    // later counts as a new line.
    if (!chosen) {
        char number[16] = {};
        copyField(number, typedText().substr(0, 7).c_str());
        persons->formatNatRefNo(number, page_.natRefNoPrefix.data());
        if (persons->getHandleFromNatRefNo(handle, number, err)) {
            LogicDefaultInteraction::form().flashWarning();
            page_.hintCode = shown.isEmpty() ? LogicCompetitorEdit::HINT_EMPTY : LogicCompetitorEdit::HINT_NO_PERSON;
            record.cptPersonID[0] = 0;
            line = number;
        } else {
            found = true;
        }
    } else {
        // The combo box holds just the lines matching the mask, so the item's position is not its
        // row; the row in list_ is stored as the item's object.
        found = !persons->getHandle(list_.get(), handle, int(person_->itemObject(item)), err);
    }
    if (found) {
        copyField(record.cptPersonID, handle);
        char text[PERSON_LINE_SIZE] = {};
        if (!persons->getListInfoFromHandle(record.cptPersonID, text, 0, err)) {
            line = fieldBytes(text, sizeof text);
            person_->setEditText(shownText(line));
            // The person's data is fetched only when the line differs from the one shown last.
            // Without this test, leaving the field untouched would write the person's data over
            // fields the user has since edited in the record.
            if (line != lastText_ && record.cptPersonID[0]) {
                if (persons->getPersonCompetitorData(record, record.cptPersonID, err)) {
                    page_.personAccepted = false;
                    LogicDefaultInteraction::form().flashWarning();
                    // Code 1008 gives the not-renewed hint and 1009 the suspended one, which also
                    // selects the message in valid; another code is reported as a database
                    // failure.
                    if (err == 1008) {
                        page_.hintCode = LogicCompetitorEdit::HINT_NOT_RENEWED;
                    } else if (err == 1009) {
                        page_.hintCode = LogicCompetitorEdit::HINT_SUSPENDED;
                        page_.personSuspended = true;
                    } else {
                        reportFailure("editing competitors", "getting person data", 1, err);
                    }
                } else {
                    page_.personAccepted = true;
                    page_.personSuspended = false;
                }
                // The record may now have another category and class, so the group list is filled
                // before the fields are shown.
                page_.fillGroupList();
                page_.showFields();
                // Checked last, so that being a competitor already replaces a hint set above. The
                // stored person itself is left out by changed.
                if (changed() && lib().competitor->personExists(page_.competitionHandle, record.cptPersonID, err))
                    page_.hintCode = LogicCompetitorEdit::HINT_ALREADY_COMPETITOR;
            }
        }
    }
    lastText_ = line;
    showHint();
}

void CompetitorPersonField::take(const char* handle)
{
    CompetitorDataRec& record = page_.record;
    copyField(record.cptPersonID, handle);
    // The person's club, category, country and class, as a person chosen in the combo gives.
    int err = 0;
    // Both flags come from this one call: err has to be compared with 1009 before the next call
    // uses the variable again.
    page_.personAccepted = !lib().person->getPersonCompetitorData(record, record.cptPersonID, err);
    page_.personSuspended = err == 1009;
    // Stays empty when the line cannot be read, so the next lookUp fetches the person afresh;
    // otherwise a lookUp of the same line fetches nothing.
    lastText_.clear();
    char line[PERSON_LINE_SIZE] = {};
    if (!lib().person->getListInfoFromHandle(record.cptPersonID, line, 0, err))
        lastText_ = fieldBytes(line, sizeof line);
}

void CompetitorPersonField::show()
{
    CompetitorDataRec& record = page_.record;
    int err = 0;
    std::string line;
    if (!record.cptPersonID[0]) {
        line = page_.natRefNoPrefix;
        showTeamMembers("");
    } else {
        char text[PERSON_LINE_SIZE] = {};
        if (!lib().person->getListInfoFromHandle(record.cptPersonID, text, 0, err))
            line = fieldBytes(text, sizeof text);
        char members[500] = {};
        // A failed read empties the buffer, which showTeamMembers turns into disabled boxes
        // instead of names from a half-filled text.
        if (lib().person->getTeamMembersFromHandle(members, record.cptPersonID, 0, err))
            members[0] = 0;
        showTeamMembers(fieldBytes(members, sizeof members));
    }
    // The selection is dropped before the text is set, so that an item picked for an earlier
    // competitor is not taken for the choice in lookUp.
    person_->setItemIndex(-1);
    person_->setEditText(shownText(line));
    // The whole line: a later completion with the same person reads nothing again.
    lastText_ = LogicDefaultInteraction::typedBytes(person_->currentText());
}

void CompetitorPersonField::showHint()
{
    // A code outside this range blanks the label. The code is reset afterwards, so each hint is
    // shown for one call and the next call without a new code clears it.
    const int code = page_.hintCode;
    hint_->setText(code >= LogicCompetitorEdit::HINT_NUMBER_TAKEN && code <= LogicCompetitorEdit::HINT_SUSPENDED
                       ? LogicDefaultInteraction::form().text(201380 + code)
                       : QString());
    hint_->repaint();
    page_.hintCode = LogicCompetitorEdit::HINT_NONE;
}

// Drops the prefix only when two letters and a digit follow it. With the prefix "HA", "HAAB123"
// becomes "AB123", while "HA123" stays whole because a digit stands where the first letter is
// needed. The length checks in both lambdas let a shorter text fail the test without reading past
// its end.
std::string CompetitorPersonField::typedText() const
{
    std::string typed = LogicDefaultInteraction::typedBytes(person_->currentText());
    const std::string& prefix = page_.natRefNoPrefix;
    const size_t n = prefix.size();
    const auto letter = [&typed](size_t i) {
        return i < typed.size() && ((typed[i] >= 'A' && typed[i] <= 'Z') || (typed[i] >= 'a' && typed[i] <= 'z'));
    };
    const auto digit = [&typed](size_t i) { return i < typed.size() && typed[i] >= '0' && typed[i] <= '9'; };
    // The field shows the prefix after Add; a whole number typed behind it is the number.
    if (n > 0 && typed.starts_with(prefix) && letter(n) && letter(n + 1) && digit(n + 2))
        typed.erase(0, n);
    return typed;
}

bool CompetitorPersonField::changed() const
{
    const CompetitorDataRec& record = page_.record;
    const CompetitorDataRec& stored = page_.storedRecord;
    return fieldBytes(record.cptPersonID, sizeof record.cptPersonID) !=
           fieldBytes(stored.cptPersonID, sizeof stored.cptPersonID);
}

// An unchanged person passes without a question, even if its data would be refused today. For a
// changed one, being a competitor already outranks the refusal, and a suspension has its own text.
bool CompetitorPersonField::valid()
{
    if (!changed())
        return true;
    int err = 0;
    int text = 0;
    if (lib().competitor->personExists(page_.competitionHandle, page_.record.cptPersonID, err))
        text = 201384;
    else if (!page_.personAccepted)
        text = page_.personSuspended ? 201386 : 201385;
    if (text == 0)
        return true;
    page_.messageBox(text, text, ui::MB_OK | ui::MB_ICONWARNING);
    page_.focusOn(person_);
    return false;
}

// A handle counts when a semicolon ends it, and an empty entry keeps its place: "a;;c;" names
// members 1 and 3 and leaves 2 blank. The loop runs over every box, so names of the previous
// person are cleared too.
void CompetitorPersonField::showTeamMembers(const std::string& text)
{
    std::string rest = text;
    for (int i = 1; i <= TEAM_MEMBERS; ++i) {
        std::string handle;
        const size_t semi = rest.find(';');
        if (semi != std::string::npos) {
            handle = rest.substr(0, semi);
            rest = rest.substr(semi + 1);
        }
        QString name;
        if (!handle.empty()) {
            PersonDataRec person{};
            int err = 0;
            if (!lib().person->getRecordFromHandle(&person, handle.data(), 0, err))
                name = shownText(fieldBytes(person.prsFirstName, sizeof person.prsFirstName) + " " +
                                 fieldBytes(person.prsPreFix, sizeof person.prsPreFix) + " " +
                                 fieldBytes(person.prsLastName, sizeof person.prsLastName));
        }
        setMemberCheckBox(i, name);
    }
}

// Members count from 1, the boxes and cptTeamSelection from 0. Signals are blocked so that filling
// the box is not taken for a click of the user; a box without a name is unchecked and disabled.
void CompetitorPersonField::setMemberCheckBox(int member, const QString& name)
{
    ui::CheckBox* box = members_[member - 1];
    const QSignalBlocker quiet(box);
    if (name.isEmpty()) {
        box->setText("-");
        box->setChecked(false);
        box->setEnabled(false);
        return;
    }
    box->setText(name);
    box->setChecked(page_.record.cptTeamSelection[member - 1] == '1');
    box->setEnabled(true);
}
