/*
 * Edits the groups of the current competition: number, category mask, class, description and the
 * distances that belong to the group. activate() reads the competition's distances before the base
 * class takes over, because a group's stored distance code is decoded and encoded against that
 * set. The choices of the mask box come from a file and from the entered categories, and
 * completing a mask also proposes a description. completedMask_ and lastAutoDescription carry that
 * step from one event to the next: they tell a finished mask from a new one, and the page's own
 * description from the user's.
 */
#include "desk/competition/Logicgroupedit.h"

#include "desk/shell/Qvcombobox.h"

#include "db/TovoSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "platform/InstallRoot.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/SheetLayout.h"

#include <QFontDatabase>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const LogicPageBase::PageForm GROUP_PAGE = {
    .sheetName = "grpTabGeneral",
    .firstInput = "grpEditCat",
    .listContext = "Groups selection listbox",
    .listInfoKind = 0,
    .helpFile = "GroupEdit.html",
    .titleStored = 9104,
    .titleNew = 9104,
    .sheetCaption = 201200,
    .titleBox = 201206,
    .saveTitle = "Group data",
    .saveNewText = "saving new Group data",
    .saveText = "saving Group data",
    .switchTitle = "switching Group",
    .switchRefusedText = "switching between Groups",
    .switchReadText = "getting other Group",
    .savesUnasked = true,
    .titleNamesCompetition = true,
};

LogicGroupEdit::Sheet buildSheet(ui::SheetLayout& layout)
{
    LogicGroupEdit::Sheet s{};
    s.number = layout.row<TNumEdit>(0, "grpLabelNo", "grpEditNo", 60, 201201);
    s.number->setMaxLength(3);
    s.number->SetMinValue(1);
    s.number->SetMaxValue(999);
    auto* mask = layout.row<TQVComboBox>(1, "grpLabelCat", "grpEditCat", 300, 201205);
    mask->setComboStyle(ui::ComboStyle::DropDown);
    mask->setCharCase(ui::CharCase::UpperCase);
    // The opened list is wider than the field, as its entries carry a description after the mask.
    mask->SetDroppedWidth(460);
    auto completed = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
    // Picking an entry and leaving the field run the same handler, so one choice can arrive twice;
    // completedMask_ turns the second call into a no-op.
    mask->OnExit = completed;
    mask->OnSelect = completed;
    s.mask = mask;
    s.classNr = layout.row<TNumEdit>(2, "grpLabelClass", "grpEditClass", 60, 201203);
    s.classNr->setMaxLength(4);
    s.classNr->SetMinValue(0);
    s.classNr->SetMaxValue(99);
    s.description = layout.row<ui::Edit>(3, "grpLabelDesc", "grpEditDesc", 460, 201202);
    s.description->setMaxLength(70);
    s.distances = layout.row<ui::ListBox>(4, "grpLabelDist", "grpCheckListDist", 560, 201204);
    s.distances->setCheckable(true);
    // Number, length, rink, date and description in columns.
    s.distances->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    s.distances->resize(560, 200);
    return s;
}

} // namespace

LogicGroupEdit::LogicGroupEdit()
    : LogicEditPage(GROUP_PAGE, ControlAccessor->session->group), groupControl(ControlAccessor->session->group),
      distanceControl(ControlAccessor->session->distance), controls(useSheet(buildSheet))
{
    copyField(competitionHandle, ControlAccessor->currentCompetitionHandle);
    bindNumber(&GroupDataRec::grpGroupNr, controls.number);
    bindText(&GroupDataRec::grpSelCategoryMask, controls.mask);
    bindNumber(&GroupDataRec::grpSelClass, controls.classNr);
    bindText(&GroupDataRec::grpDescription, controls.description);
    // The distances are one coded string in the record but a checklist on the page, so two
    // functions take the place of a plain field binding.
    bindPart([this] { showDistanceTicks(); }, [this] { readDistanceTicks(); },
             fieldsDiffer(&GroupDataRec::grpDistanceIDs));

    // The number after the last group's (1 for the first); every other field empty.
    store.initNew = [this] {
        record = GroupDataRec{};
        GroupDataRec last{};
        int err = 0;
        // An empty list or a failed read leaves last at zero, and the increment below then gives
        // 1. If the last row holds number 7, the new group gets 8.
        if (listCount > 0 && !groupControl->getRecord(listSet.get(), &last, listCount - 1, 0, err))
            record.grpGroupNr = last.grpGroupNr;
        ++record.grpGroupNr;
    };
    storeByRow(groupControl);
    createInOwnersList(groupControl, competitionHandle);
    keysByHandle(groupControl);
}

LogicGroupEdit::~LogicGroupEdit()
{
    releaseDistances();
}

// ---------------------------------------------------------------------------------------
// Virtual operations

int LogicGroupEdit::activate(int& err)
{
    releaseDistances();
    int listErr = 0;
    char none[1] = "";
    // A failure is reported but does not stop the page, which opens with an empty checklist. An
    // empty checklist equals its shown state, so readDistanceTicks() then leaves the group's
    // stored code alone.
    if (distanceControl->getList(inOut(distanceSet), distanceCount, 0, listErr, competitionHandle, none)) {
        report("getting distances", "getting competition distances", listErr);
        releaseDistances();
    }
    // At least one element is allocated, as the count may be 0. The trailing parentheses set every
    // tick to false.
    distanceTicks.reset(new bool[size_t(std::max(distanceCount, 1))]());
    return LogicEditPage::activate(err);
}

void LogicGroupEdit::deactivate()
{
    // The base class finishes first, while the distance set and the ticks are still there.
    LogicEditPage::deactivate();
    releaseDistances();
}

void LogicGroupEdit::onEditCompleted(QObject* sender)
{
    if (sender != controls.mask)
        return;
    const QString text = controls.mask->text().left(MASK_ITEM_SIZE);
    // A field left as it was (or left again after a pick) changes nothing.
    if (text == completedMask_)
        return;
    // A picked entry such as "F*  | FEMALE" has its bar at index 4. The part before it loses its
    // trailing blanks and becomes the mask "F*"; the description starts at index 6, past the bar
    // and one blank. Typed text without a bar is the mask as a whole.
    const int bar = text.indexOf('|');
    QString mask = bar >= 0 ? text.left(bar) : text;
    while (mask.endsWith(' '))
        mask.chop(1);
    controls.mask->setText(mask);
    // Read back from the control instead of taken from the variable, because the box is set to
    // upper case and the next comparison is made with the text as the box returns it.
    completedMask_ = controls.mask->text();
    const QString description = controls.description->text();
    // A description is replaced only if it is empty or still the one proposed last.
    if (!description.isEmpty() && description != lastAutoDescription)
        return;   // the user's own description stays
    controls.description->setText(bar >= 0 ? text.mid(bar + 2) : completedMask_);
    // Read back as well: the field takes at most 70 characters, and a longer proposal would
    // otherwise not be recognised as the page's own next time.
    lastAutoDescription = controls.description->text();
}

// ---------------------------------------------------------------------------------------
// The group-mask file

QStringList LogicGroupEdit::readGroupMasks(const std::string& path, int charset)
{
    // A file that cannot be read gives an empty list, without a message.
    QStringList items;
    std::string text;
    if (!platform::readRegularFile(path, text))
        return items;
    // A line holds a mask, a tab and a description. The mask is padded to three characters so that
    // the bars line up: "F*", tab, "Female" becomes "F*  | Female". Without a tab the whole line
    // is the mask and no bar is added.
    auto addEntry = [&items, charset](const std::string& line) {
        const size_t tab = line.find('\t');
        std::string mask = line.substr(0, tab);
        std::string description = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        // Lines are split at the line feed alone, so a carriage return before it is still attached
        // and is cut off here.
        mask = mask.substr(0, mask.find_first_of("\r\n"));
        description = description.substr(0, description.find_first_of("\r\n"));
        if (tab == std::string::npos && mask.find_first_not_of(' ') == std::string::npos)
            return;
        std::string item = mask;
        if (tab != std::string::npos) {
            if (item.size() < 3)
                item.resize(3, ' ');
            item += " | " + description;
        }
        // The limit is applied before the conversion to Qt text, so it counts the bytes of the
        // file.
        item.resize(std::min(item.size(), size_t(MASK_ITEM_SIZE)));
        items.push_back(ui::AnsiText::toQt(item, charset));
    };
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            addEntry(line);
            // Characters beyond the line limit are dropped until the next line feed, so the rest
            // of a long line does not turn up as an entry of its own.
            line.clear();
        } else if (line.size() < size_t(MASK_LINE_SIZE - 1)) {
            line += c;
        }
    }
    // The last line counts even if no line feed ends it.
    if (!line.empty())
        addEntry(line);
    return items;
}

void LogicGroupEdit::loadGroupMasks()
{
    // Emptied first, so that filling the page again does not list the masks twice.
    clearGroupMasks();
    // The categories entered here: a mask of the file that admits none of them is no choice
    // for this installation (its codes are another federation's, or another language's).
    std::vector<std::pair<std::string, ENUM_GENDER>> categories;
    TovoCategorySessionControl* control = ControlAccessor->session->category;
    OwnedListSet list;
    int count = 0, err = 0;
    // Without a category control, or when its list cannot be read, categories stays empty, and the
    // filter below then lets every mask of the file through.
    if (control && !control->getList(inOut(list), count, 0, err, nullptr, nullptr)) {
        for (int row = 0; row < count; ++row) {
            CategoryDataRec rec{};
            // Categories without a code are left out; genderMasks() relies on each code having a
            // first letter.
            if (!control->getRecord(list.get(), &rec, row, 0, err) && rec.lbcCategoryCode[0])
                categories.emplace_back(rec.lbcCategoryCode, rec.lbcGender);
        }
    }
    // Despite its extension the file is read as plain text with tabs.
    const QStringList items = readGroupMasks(platform::rootPath("bin/groupmasks.xls"), charset());
    for (const QString& item : items)
        if (categories.empty() || admitsAny(maskOfItem(item), categories))
            controls.mask->addItem(item);
    // The comparison takes the whole entry, description included, so the same mask under another
    // description still appears beside the one from the file.
    for (const QString& item : genderMasks(categories, form().text(200206), form().text(200205)))
        if (!items.contains(item))
            controls.mask->addItem(item);
}

// Undoes the padding of an entry: "F*  | Female" gives "F*".
std::string LogicGroupEdit::maskOfItem(const QString& item)
{
    const int bar = item.indexOf('|');
    return ui::AnsiText::fromQt((bar >= 0 ? item.left(bar) : item).trimmed());
}

// One admitted category is enough. An empty list gives false, which is why loadGroupMasks() tests
// for that case before calling. The count in matched is required by the call but not used.
bool LogicGroupEdit::admitsAny(const std::string& mask, const std::vector<std::pair<std::string, ENUM_GENDER>>& categories)
{
    for (const auto& category : categories) {
        int matched = 0;
        if (TovoGroupSessionControl::foundCategoryInMask(category.first.c_str(), mask.c_str(), matched))
            return true;
    }
    return false;
}

QStringList LogicGroupEdit::genderMasks(const std::vector<std::pair<std::string, ENUM_GENDER>>& categories,
                                        const QString& female, const QString& male)
{
    // A gender's categories share a first letter that no category of the other has: that
    // letter and "*" admit the gender's categories, and no other.
    QStringList items;
    // With the codes FA and FB for women and MA for men, the result is an entry for "F*" and one
    // for "M*". If the men also had a code FC, neither would appear: F would no longer belong to
    // the women alone, and the men would have two first letters. A gender without categories keeps
    // first at 0 and gets no entry.
    for (const auto& [gender, name] : {std::pair{GENDER_FEMALE, female}, std::pair{GENDER_MALE, male}}) {
        char first = 0;
        bool shared = true;
        for (const auto& [code, g] : categories)
            if (g == gender) {
                if (!first)
                    first = code[0];
                shared = shared && code[0] == first;
            }
        for (const auto& [code, g] : categories)
            shared = shared && (g == gender || code[0] != first);
        // The two blanks pad the mask to three characters, as in the entries of the file, so that
        // loadGroupMasks() can recognise an equal one.
        if (first && shared)
            items << ui::AnsiText::toQt(std::string(1, first) + "*  | ") + name.toUpper();
    }
    return items;
}

void LogicGroupEdit::clearGroupMasks()
{
    controls.mask->clear();
}

// ---------------------------------------------------------------------------------------
// The page's steps

int LogicGroupEdit::rowAfterDelete(int deletedRow)
{
    // The group before the deleted one; after the first, a new group.
    return std::max(deletedRow - 1, -1);
}

void LogicGroupEdit::recordShown()
{
    // A stored description that equals the mask thus counts as proposed by the page and follows a
    // new mask; any other text is kept as the user's.
    lastAutoDescription = controls.mask->text();
    completedMask_ = controls.mask->text();
}

void LogicGroupEdit::fillPageItems()
{
    loadGroupMasks();
}

void LogicGroupEdit::releaseCombos()
{
    clearGroupMasks();
}

// ---------------------------------------------------------------------------------------
// Inside

void LogicGroupEdit::releaseDistances()
{
    // The three are released together, because the loops over distanceTicks run up to
    // distanceCount; a count left standing would lead them into a released array.
    distanceSet.reset();
    distanceCount = 0;
    distanceTicks.reset();
}

void LogicGroupEdit::showDistanceTicks()
{
    // Cleared first, since a group without a distance code skips the decoding and would otherwise
    // show the ticks of the group before it.
    std::fill(distanceTicks.get(), distanceTicks.get() + distanceCount, false);
    int err = 0;
    if (distanceCount > 0 && record.grpDistanceIDs[0] &&
        distanceControl->decodeSelIDs(distanceSet.get(), distanceTicks.get(), record.grpDistanceIDs,
                                      int(sizeof record.grpDistanceIDs), err))
        report("decoding distanceIDs", "decoding selected competition distances", err);
    controls.distances->clear();
    // A row whose text cannot be read stays false here and is also false in readDistanceTicks(),
    // so its absence does not look like a change by the user.
    shownTicks_.assign(size_t(distanceCount), false);
    for (int row = 0; row < distanceCount; ++row) {
        char line[TOVO_DISTANCE_LINE_SIZE] = {};
        if (distanceControl->getListInfo(distanceSet.get(), line, row, 0, err)) {
            report("Group-distances checklist", "filling the Group-distances checklist", err);
            continue;
        }
        line[sizeof line - 1] = 0;
        // The row is kept as the item's object, because skipped rows shift the positions: if row 2
        // fails, item 2 stands for row 3.
        const int item = controls.distances->addItem(shownText(line, sizeof line), row);
        controls.distances->setChecked(item, distanceTicks[size_t(row)]);
        shownTicks_[size_t(row)] = distanceTicks[size_t(row)];
    }
}

void LogicGroupEdit::readDistanceTicks()
{
    std::vector<bool> ticks(size_t(distanceCount), false);
    for (int item = 0; item < controls.distances->count(); ++item) {
        const qintptr row = controls.distances->itemObject(item);
        if (row >= 0 && row < distanceCount)
            ticks[size_t(row)] = controls.distances->checked(item);
    }
    // Ticks left as shown keep the group's code as stored, with its order (which the
    // competitors' draw letters follow) and any distance the list lacks.
    if (ticks == shownTicks_)
        return;
    // Copied one by one, as a vector of bool packs its values and cannot be handed to
    // encodeSelIDs() as a plain array.
    for (int row = 0; row < distanceCount; ++row)
        distanceTicks[size_t(row)] = ticks[size_t(row)];
    int err = 0;
    if (distanceControl->encodeSelIDs(distanceSet.get(), distanceTicks.get(), record.grpDistanceIDs,
                                      int(sizeof record.grpDistanceIDs), err))
        report("encoding distances", "encoding selected competition distances", err);
}
