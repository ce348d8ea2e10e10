#include "competition/Logicgroupedit.h"

#include "shell/Logicerrorreport.h"
#include "shell/Qvcombobox.h"

#include "db/TovoSessionControl.h"
#include "platform/InstallRoot.h"
#include "ui/ListBox.h"
#include "ui/SheetLayout.h"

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

void buildSheet(ui::SheetLayout& layout)
{
    auto* number = layout.row<TNumEdit>(0, "grpLabelNo", "grpEditNo", 60);
    number->setMaxLength(3);
    number->SetMinValue(1);
    number->SetMaxValue(999);
    auto* mask = layout.row<TQVComboBox>(1, "grpLabelCat", "grpEditCat", 300);
    mask->setComboStyle(ui::ComboStyle::DropDown);
    mask->setCharCase(ui::CharCase::UpperCase);
    mask->SetDroppedWidth(460);
    auto completed = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
    mask->OnExit = completed;
    mask->OnSelect = completed;
    auto* classNr = layout.row<TNumEdit>(2, "grpLabelClass", "grpEditClass", 60);
    classNr->setMaxLength(4);
    classNr->SetMinValue(0);
    classNr->SetMaxValue(99);
    layout.row<ui::Edit>(3, "grpLabelDesc", "grpEditDesc", 460)->setMaxLength(70);
    auto* distances = layout.row<ui::ListBox>(4, "grpLabelDist", "grpCheckListDist", 560);
    distances->setCheckable(true);
    // Number, length, rink, date and description in columns.
    distances->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    distances->resize(560, 200);
}

void reportFailure(const char* title, const char* text, int err)
{
    ControlAccessor->errorReport->report(title, text, 0, err);
}

} // namespace

LogicGroupEdit::LogicGroupEdit()
    : LogicEditPage(GROUP_PAGE, ControlAccessor->session->group), groupControl(ControlAccessor->session->group),
      distanceControl(ControlAccessor->session->distance)
{
    copyField(competitionHandle, ControlAccessor->currentCompetitionHandle);
    useSheet(buildSheet);
    maskCombo = control<ui::ComboBox>("grpEditCat");
    descEdit = control<ui::Edit>("grpEditDesc");
    distanceList = control<ui::ListBox>("grpCheckListDist");
    addText(control<QWidget>("grpLabelNo"), 201201);
    addText(control<QWidget>("grpLabelDesc"), 201202);
    addText(control<QWidget>("grpLabelClass"), 201203);
    addText(control<QWidget>("grpLabelDist"), 201204);
    addText(control<QWidget>("grpLabelCat"), 201205);

    bindNumber(&GroupDataRec::grpGroupNr, control<TNumEdit>("grpEditNo"));
    bindText(&GroupDataRec::grpSelCategoryMask, maskCombo);
    bindNumber(&GroupDataRec::grpSelClass, control<TNumEdit>("grpEditClass"));
    bindText(&GroupDataRec::grpDescription, descEdit);
    fields.push_back({[this] { showDistanceTicks(); }, [this] { readDistanceTicks(); },
                      [this] { return std::strcmp(record.grpDistanceIDs, storedRecord.grpDistanceIDs) != 0; }});

    // The number after the last group's (1 for the first); every other field empty.
    store.initNew = [this] {
        record = GroupDataRec{};
        GroupDataRec last{};
        int err = 0;
        if (listCount > 0 && !groupControl->getRecord(listSet, &last, listCount - 1, 0, err))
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
    distanceControl->getList(&distanceSet, distanceCount, 0, listErr, competitionHandle, none);
    if (listErr != 0) {
        reportFailure("getting distances", "getting competition distances", listErr);
        releaseDistances();
    }
    distanceTicks.reset(new bool[size_t(std::max(distanceCount, 1))]());
    return LogicEditPage::activate(err);
}

void LogicGroupEdit::deactivate()
{
    LogicEditPage::deactivate();
    releaseDistances();
}

void LogicGroupEdit::onEditCompleted(QObject* sender)
{
    if (sender != maskCombo)
        return;
    const QString text = maskCombo->text().left(MASK_ITEM_SIZE);
    // A field left as it was (or left again after a pick) changes nothing.
    if (text == completedMask_)
        return;
    const int bar = text.indexOf('|');
    QString mask = bar >= 0 ? text.left(bar) : text;
    while (mask.endsWith(' '))
        mask.chop(1);
    maskCombo->setText(mask);
    completedMask_ = maskCombo->text();
    const QString description = descEdit->text();
    if (!description.isEmpty() && description != lastAutoDescription)
        return;   // the user's own description stays
    descEdit->setText(bar >= 0 ? text.mid(bar + 2) : completedMask_);
    lastAutoDescription = descEdit->text();
}

// ---------------------------------------------------------------------------------------
// The group-mask file

QStringList LogicGroupEdit::readGroupMasks(const std::string& path, int charset)
{
    QStringList items;
    std::string text;
    if (!platform::readRegularFile(path, text))
        return items;
    auto addEntry = [&items, charset](const std::string& line) {
        const size_t tab = line.find('\t');
        std::string mask = line.substr(0, tab);
        std::string description = tab == std::string::npos ? std::string() : line.substr(tab + 1);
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
        item.resize(std::min(item.size(), size_t(MASK_ITEM_SIZE)));
        items.push_back(ui::AnsiText::toQt(item, charset));
    };
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            addEntry(line);
            line.clear();
        } else if (line.size() < size_t(MASK_LINE_SIZE - 1)) {
            line += c;
        }
    }
    if (!line.empty())
        addEntry(line);
    return items;
}

void LogicGroupEdit::loadGroupMasks()
{
    clearGroupMasks();
    for (const QString& item : readGroupMasks(platform::rootPath("bin/groupmasks.xls"), ControlAccessor->textCharset()))
        maskCombo->addItem(item);
}

void LogicGroupEdit::clearGroupMasks()
{
    maskCombo->clear();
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
    lastAutoDescription = maskCombo->text();
    completedMask_ = maskCombo->text();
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
    if (distanceSet && ControlAccessor && ControlAccessor->session)
        ControlAccessor->session->destroyResultSet(distanceSet);
    distanceSet = nullptr;
    distanceCount = 0;
    distanceTicks.reset();
}

void LogicGroupEdit::showDistanceTicks()
{
    std::fill(distanceTicks.get(), distanceTicks.get() + distanceCount, false);
    int err = 0;
    if (distanceCount > 0 && record.grpDistanceIDs[0] &&
        distanceControl->decodeSelIDs(distanceSet, distanceTicks.get(), record.grpDistanceIDs,
                                      int(sizeof record.grpDistanceIDs), err))
        reportFailure("decoding distanceIDs", "decoding selected competition distances", err);
    distanceList->clear();
    shownTicks_.assign(size_t(distanceCount), false);
    for (int row = 0; row < distanceCount; ++row) {
        char line[TOVO_DISTANCE_LINE_SIZE] = {};
        if (distanceControl->getListInfo(distanceSet, line, row, 0, err)) {
            reportFailure("Group-distances checklist", "filling the Group-distances checklist", err);
            continue;
        }
        line[sizeof line - 1] = 0;
        const int item = distanceList->addItem(ui::AnsiText::toQt(line, ControlAccessor->textCharset()), row);
        distanceList->setChecked(item, distanceTicks[size_t(row)]);
        shownTicks_[size_t(row)] = distanceTicks[size_t(row)];
    }
}

void LogicGroupEdit::readDistanceTicks()
{
    std::vector<bool> ticks(size_t(distanceCount), false);
    for (int item = 0; item < distanceList->count(); ++item) {
        const qintptr row = distanceList->itemObject(item);
        if (row >= 0 && row < distanceCount)
            ticks[size_t(row)] = distanceList->checked(item);
    }
    // Ticks left as shown keep the group's code as stored, with its order (which the
    // competitors' draw letters follow) and any distance the list lacks.
    if (ticks == shownTicks_)
        return;
    for (int row = 0; row < distanceCount; ++row)
        distanceTicks[size_t(row)] = ticks[size_t(row)];
    int err = 0;
    if (distanceControl->encodeSelIDs(distanceSet, distanceTicks.get(), record.grpDistanceIDs,
                                      int(sizeof record.grpDistanceIDs), err))
        reportFailure("encoding distances", "encoding selected competition distances", err);
}
