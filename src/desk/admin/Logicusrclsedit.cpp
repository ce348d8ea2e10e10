/*
 * Edits user classes: a number, a name and several sets of rights shown as check lists. Users
 * refer to their class by its number, which is also the key of its row, so the code guards that
 * number: a class that users hold can be neither deleted nor renumbered. Both guards go through
 * classHeld, which reads the users and reports separately whether the answer is known. New classes
 * get a suggested number from freeClassNumber, and records are sealed right before they go to the
 * library.
 */
#include "desk/admin/Logicusrclsedit.h"

#include "db/TovoSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"
#include "db/TovoUserSessionControl.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/Win32.h"

#include <QLabel>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

const LogicPageBase::PageForm USRCLS_PAGE = {
    .sheetName = "usrClsTabGeneral",
    .firstInput = "usrClsEditNo",
    .listContext = "User Class selection listbox",
    .listInfoKind = 0,
    .helpFile = "UsrClsEdit.html",
    .titleStored = 203200,
    .titleNew = 203201,
    .sheetCaption = 203202,
    .titleBox = 0,
    .saveTitle = "User class data",
    .saveNewText = "saving new user class data",
    .saveText = "saving user class data",
    .switchTitle = "switching user classes",
    .switchRefusedText = "switching between user classes",
    .switchReadText = "getting other user class",
};

// Users still hold the class that is to be deleted, or renumbered.
constexpr int TEXT_CLASS_HELD = 203212;
constexpr int TEXT_CLASS_HELD_NUMBER = 203213;

// The named functions, in the order of their rights; fixed texts, not translated.
const char* const RIGHT_NAMES[LogicUsrClsEdit::SHOWN_RIGHTS] = {
    "Setup competition templates", "Create empty competition", "Imports (ZELK, etc.)", "Export Person Info",
    "Users and nodes", "Import class information", "Configuration", "Icerinks", "Regions", "Skate clubs",
    "Countries", "Teams", "Age categories", "Valid distances", "Selection codes", "Synchr. Icerinks",
    "Export all data", "Import data", "New person + trashcan", "Edit person", "+Edit person, all fields",
    "Edit national Reference no.", "Create ZZ-numbers", "Edit ZZ-numbers", "Track records", "+Edit track records",
    "Record times", "+Edit record times", "Report, rankings", "+Report, rankings of region",
    "+Report, rankings national", "+Batch editing", "Season times", "+Edit season times", "New competition",
    "Export competition", "Import competition (no times)", "+Import competition (incl. times)", "Edit point tables",
    "Finalize competition data (preparation)", "Delete competition", "Editing a competition overall",
    "Export/import recordtimes", "Import temp times", "Delete old times and persons", "Recreate indexes",
    "Re-open closed competition", "Import competition with new ID", "Export double persons", "Export season times",
    "Export registered competitions", "Export Seasontimes own region", "Show all data for 'find person'",
    "Transponders", "Manual Mode Setting"};

// Per set of rights: its tab sheet, its check list, the label above it and their texts.
struct RightsSheet {
    const char* sheet;
    const char* list;
    const char* label;
    int caption;
    int labelText;
};
// The position in this table is the number of the set in the record's rights and in checkLists, so
// entries can't be reordered alone. Entry 0 lies on the general sheet, which gets its caption from
// the page form; the later ones become sheets of their own.
const RightsSheet RIGHTS_SHEETS[TOVO_RIGHTS_KINDS] = {
    {"usrClsTabGeneral", "usrClsCheckListPermissions", "usrClsLabelPermCentralPlus", 203202, 203208},
    {"usrClsTabPerm2", "usrClsCheckListPerm2", "usrClsLabelPermPlusNode", 203203, 203209},
    {"usrClsTabPerm3", "usrClsCheckListPerm3", "usrClsLabelPermCentralNode", 203204, 203210},
    {"usrClsTabPerm4", "usrClsCheckListPerm4", "usrClsLabelPermNode", 203205, 203211},
};

// The label and the check list of a set, from row on, the list height pixels high.
ui::ListBox* placeRights(ui::SheetLayout& layout, int row, const RightsSheet& set, int height)
{
    // The label takes the given row and the list starts one row lower: with row 2 on the general
    // sheet, the list begins at row 3.
    QLabel* label = layout.label(row, set.label, set.labelText);
    label->setGeometry(ui::SheetLayout::LABEL_LEFT, ui::SheetLayout::TOP + row * ui::SheetLayout::ROW_PITCH, 480,
                       ui::SheetLayout::INPUT_HEIGHT);
    auto* list = new ui::ListBox(layout.sheet(), set.list);
    // Makes each line tickable; the ticks are what the constructor binds to the rights.
    list->setCheckable(true);
    list->setGeometry(ui::SheetLayout::LABEL_LEFT, ui::SheetLayout::TOP + (row + 1) * ui::SheetLayout::ROW_PITCH, 480,
                      height);
    return list;
}

struct GeneralSheet {
    ui::Edit* number;
    ui::Edit* name;
    ui::ListBox* rights;
};

GeneralSheet buildGeneralSheet(ui::SheetLayout& layout)
{
    GeneralSheet s{};
    s.number = layout.row<ui::Edit>(0, "usrClsLabelNo", "usrClsEditNo", 50, 203206);
    // Three characters keep a typed number at 999 or below.
    s.number->setMaxLength(3);
    s.name = layout.row<ui::Edit>(1, "usrClsLabelName", "usrClsEditName", 330, 203207);
    s.name->setMaxLength(50);
    s.rights = placeRights(layout, 2, RIGHTS_SHEETS[0], 250);
    return s;
}

// A sheet of a further set of rights: its check list.
struct RightsListSheet {
    ui::ListBox* rights;
};

} // namespace

LogicUsrClsEdit::LogicUsrClsEdit()
    : LogicEditPage(USRCLS_PAGE, ControlAccessor->session->userClasses),
      classControl(ControlAccessor->session->userClasses)
{
    const GeneralSheet& general = useSheet(buildGeneralSheet);
    checkLists[0] = general.rights;
    // Starts at 1 because set 0 is already on the general sheet. Without number and name above it,
    // each list here can be higher, 310 pixels instead of 250. checkLists must be complete before
    // the ticks are bound below.
    for (int set = 1; set < TOVO_RIGHTS_KINDS; ++set)
        checkLists[set] = useExtraSheet(RIGHTS_SHEETS[set].sheet,
                                        [set](ui::SheetLayout& layout) {
                                            return RightsListSheet{placeRights(layout, 0, RIGHTS_SHEETS[set], 310)};
                                        },
                                        RIGHTS_SHEETS[set].caption)
                              .rights;

    bindNumberText(&UsrClsDataRec::classNr, general.number);
    bindText(&UsrClsDataRec::description, general.name);
    // The shown rights only; the others stay as read.
    for (int set = 0; set < TOVO_RIGHTS_KINDS; ++set)
        bindTicks(&UsrClsDataRec::rights, set, checkLists[set], SHOWN_RIGHTS);

    checkFilled(general.number, 8295, 8296);
    checkUnique(&UsrClsDataRec::classNr, [this](int& err) { return classControl->noExists(record.classNr, err); },
                8297, 8298);

    // The suggested number is put in after the library has set up the record, so that it isn't
    // overwritten.
    store.initNew = [this] {
        classControl->initNewDataRec(&record, TOVO_RECORD_TAG_USERCLASS);
        record.classNr = freeClassNumber();
    };
    store.readRow = [this](int row, int& err) {
        return classControl->getRecord(listSet.get(), &record, TOVO_RECORD_TAG_USERCLASS, row, 0, err);
    };
    // Sealed first, so that the checksum belongs to the record exactly as it is handed over.
    // Returns true on failure; the new handle goes out through key.
    store.create = [this](std::string& key, int& err) {
        seal();
        char handle[TOVO_HANDLE_SIZE] = {};
        const bool failed = classControl->createNewRecord(handle, &record, 0, err);
        handle[sizeof handle - 1] = 0;
        key = handle;
        return failed;
    };
    // The row counts within listSet, so it must come from the set as it is now filled.
    store.modify = [this](int row, int& err) {
        seal();
        return classControl->modifyRecord(listSet.get(), &record, TOVO_RECORD_TAG_USERCLASS, row, 0, err);
    };
    store.remove = [this](int row, int& err) {
        int count = 0;
        return classControl->deleteRecord(inOut(listSet), row, count, 0, err);
    };
    keysByHandle(classControl);
}

void LogicUsrClsEdit::fillPageItems()
{
    // Each list gets the same names, since the sets differ in their ticks and not in their lines.
    // Clearing first keeps a second call from doubling the lines. A name's position is the number
    // of its right, so moving a name would tie it to another right.
    for (ui::ListBox* list : checkLists) {
        list->clear();
        for (const char* name : RIGHT_NAMES)
            list->addItem(QString::fromLatin1(name));
    }
    // The tabs attached before their texts were set: the first one shows.
    if (sheet)
        form().algTabCtrlData->setActivePage(sheet);
}

void LogicUsrClsEdit::releaseCombos()
{
    for (ui::ListBox* list : checkLists)
        list->clear();
}

// Allows the deletion only when it is certain that no user holds the class: a failed look-up
// refuses it too, with a message of its own.
bool LogicUsrClsEdit::deleteAllowed()
{
    bool held = false;
    // The stored number counts, not the one typed. With 12 stored and 15 typed but not saved, the
    // users of class 12 are looked for.
    if (!classHeld(storedRecord.classNr, held)) {
        messageBox(8293, 8294, ui::MB_OK);
        return false;
    }
    if (held)
        messageBox(TEXT_CLASS_HELD, 8296, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return !held;
}

// Reads the users only when a stored class gets another number; a new class or a mere change of
// name or rights passes at once.
bool LogicUsrClsEdit::acceptStore()
{
    // A user keeps the number of his class: a new number would leave him without a class,
    // and his next login would fail.
    if (isNewRecord || record.classNr == storedRecord.classNr)
        return true;
    bool held = true;
    // A failed look-up refuses the new number just as a held class does. Changing 12 to 15 passes
    // only if the users could be read and none has class 12.
    if (!classHeld(storedRecord.classNr, held) || held) {
        messageBox(TEXT_CLASS_HELD_NUMBER, 8296, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// After a change from 12 to 15 the key "12" is gone, so the row is looked up as "15". The key
// passed in is not used.
int LogicUsrClsEdit::rowAfterStore(const std::string&, bool)
{
    // The class is found by its number, which a change may have given it.
    return rowOfKey(std::to_string(record.classNr));
}

// Suggests the number above the highest one, and looks for a gap only when the highest is already
// the maximum. Classes 1, 2 and 7 give 8, although 3 is free; with the maximum taken as well they
// give 3. An empty list gives 1.
int LogicUsrClsEdit::freeClassNumber() const
{
    // The classes are listed by number, each row's handle being its number.
    std::vector<bool> taken(MAX_CLASS_NUMBER + 2, false);
    int highest = 0;
    for (int row = 0; row < listCount; ++row) {
        // atoi gives 0 for a key that is no number. That marks only place 0, which the search for
        // a gap, starting at 1, never looks at.
        const int number = std::atoi(store.keyOfRow(row).c_str());
        // Keeps the index inside the vector; a number out of range neither marks a place nor
        // raises the highest.
        if (number >= 0 && number <= MAX_CLASS_NUMBER) {
            taken[size_t(number)] = true;
            highest = std::max(highest, number);
        }
    }
    if (highest < MAX_CLASS_NUMBER)
        return highest + 1;
    int number = 1;
    // The limit is tested before the vector is read, and the search ends one past the maximum when
    // there is no gap.
    while (number <= MAX_CLASS_NUMBER && taken[size_t(number)])
        ++number;
    // Every number taken: the library's default.
    return number <= MAX_CLASS_NUMBER ? number : 0;
}

// Must be the last step before a store: a field changed afterwards would no longer agree with the
// checksum.
void LogicUsrClsEdit::seal()
{
    record.checksum = TovoUsrClsSessionControl::calcGUIChecksum(&record);
}

// Returns whether the answer is known; held means something only when this is true. With no users
// the result is known and held is false.
bool LogicUsrClsEdit::classHeld(int classNr, bool& held)
{
    TovoUserSessionControl* users = ControlAccessor->session->users;
    OwnedListSet list;
    int count = 0, err = 0;
    char none[1] = "";
    // The library returns true on failure, hence the negation.
    bool known = !users->getList(inOut(list), count, 0, err, none, none);
    held = false;
    // Stops at the first user of the class, as one is enough, or at the first failed read.
    for (int row = 0; known && !held && row < count; ++row) {
        UserDataRec user{};
        known = !users->getRecord(list.get(), &user, TOVO_RECORD_TAG_USER, row, 0, err);
        // A failed read never counts as a holder; the caller sees it from the result instead.
        held = known && user.userClass == classNr;
    }
    return known;
}
