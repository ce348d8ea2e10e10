/*
 * Runs the node page, where a rink is given a season, a node number and a range of numbers. The
 * number can come from the registration combo, from typing or from a proposal, and
 * shownRegistration decides which one counts. It does so by comparing the input with textShown_,
 * the text the page itself last put there, so programmatic changes must go through showNumber.
 * Rows of the other nodes are read to find a free number and to detect taken numbers and
 * overlapping ranges. Before storing, acceptStore settles the number and registers it for the
 * rink.
 */
#include "desk/admin/Logicnodeedit.h"

#include "desk/admin/Logicsyncimport.h"

#include "db/TovoRegisteredNodeSessionControl.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoUserSessionControl.h"
#include "masterdata/TovoAllRecordTimesSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "desk/ui/Button.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/Win32.h"

#include <QLabel>

#include <algorithm>
#include <tuple>

namespace {

const LogicPageBase::PageForm NODE_PAGE = {
    .sheetName = "nodeTab",
    .firstInput = "nodeIcerinkCombo",
    .listContext = "Node selection listbox",
    .listInfoKind = 0,
    .helpFile = "NodeEdit.html",
    .titleStored = 202901,
    .titleNew = 202901,
    .sheetCaption = 202900,
    .titleBox = 202914,
    .saveTitle = "node data",
    .saveNewText = "saving new node data",
    .saveText = "saving node data",
    .switchTitle = "switching node",
    .switchRefusedText = "switching between nodes",
    .switchReadText = "getting other node",
};

// Texts of the checks that keep a node's rink and range sound.
constexpr int TEXT_NO_RINK = 202916;
constexpr int TEXT_RANGE_REVERSED = 202917;
constexpr int TEXT_RANGE_OVERLAPS = 202918;
constexpr int TEXT_NUMBER_TAKEN = 202919;
constexpr int CAPTION_NODE = 8106;
// The node number is the 16 bits of a record ID that name the node.
constexpr int HIGHEST_NODE_NUMBER = 65535;

// A text that shows a value beside the label of row, shifted right by offset.
QLabel* placeValueText(ui::SheetLayout& layout, int row, const char* name, int width, int offset = 0)
{
    // The sheet is the parent, so Qt deletes the text together with it.
    auto* text = new QLabel(layout.sheet());
    text->setObjectName(name);
    text->setGeometry(ui::SheetLayout::INPUT_LEFT + offset, ui::SheetLayout::TOP + row * ui::SheetLayout::ROW_PITCH,
                      width, ui::SheetLayout::INPUT_HEIGHT);
    return text;
}

LogicNodeEdit::Sheet buildSheet(ui::SheetLayout& layout)
{
    LogicNodeEdit::Sheet s{};
    // One handler serves both combos and both buttons; onCustomButton tells them apart by the
    // sender.
    auto clicked = [](QObject* sender) { ControlAccessor->OnCustomButton(sender); };
    s.nodeIcerinkCombo = layout.row<ui::ComboBox>(0, "nodeIcerinkLabel", "nodeIcerinkCombo", 330, 202902);
    s.nodeIcerinkCombo->setComboStyle(ui::ComboStyle::DropDown);
    s.nodeIcerinkCombo->OnSelect = clicked;
    s.nodeRegistrationCombo =
        layout.row<ui::ComboBox>(1, "nodeRegistrationLabel", "nodeRegistrationCombo", 330, 202915);
    s.nodeRegistrationCombo->OnSelect = clicked;
    s.nodeNoEdit = layout.row<TNumEdit>(2, "nodeNoLabel", "nodeNoEdit", 60, 202910);
    s.nodeNoEdit->setMaxLength(5);
    s.nodeNoEdit->SetMaxValue(HIGHEST_NODE_NUMBER);
    // The number input is 60 wide, so an offset of 70 puts the season 10 to the right of it.
    s.SeasonStaticText = placeValueText(layout, 2, "SeasonStaticText", 60, 70);
    layout.label(3, "nodeGenerationLabel", 202903);
    s.nodeGenerationText = placeValueText(layout, 3, "nodeGenerationText", 120);
    s.nodeButtonReset = layout.text(layout.input<ui::Button>(3, "nodeButtonReset", 120), 202904);
    // Moved past the generation text, which is 120 wide, with a gap of 10.
    s.nodeButtonReset->move(s.nodeButtonReset->x() + 130, s.nodeButtonReset->y());
    s.nodeButtonReset->OnClick = clicked;
    layout.label(4, "nodeLastImportLabel", 202905);
    s.nodeLastImportText = placeValueText(layout, 4, "nodeLastImportText", 120);
    s.nodeZZminEdit = layout.row<TNumEdit>(5, "nodeZZminLabel", "nodeZZminEdit", 80, 202906);
    s.nodeZZmaxEdit = layout.row<TNumEdit>(6, "nodeZZmaxLabel", "nodeZZmaxEdit", 80, 202907);
    // The upper limit may be 0 while the lower starts at 1, so an empty range such as 1 to 0 can
    // be displayed. The range checks refuse it only for a new node or after a change.
    for (const auto& [edit, lowest] : {std::pair{s.nodeZZminEdit, 1}, {s.nodeZZmaxEdit, 0}}) {
        edit->setMaxLength(7);
        edit->SetMinValue(lowest);
        edit->SetMaxValue(99999);
    }
    s.nodeButtonImportChanges = layout.text(layout.input<ui::Button>(8, "nodeButtonImportChanges", 200), 202909);
    s.nodeButtonImportChanges->move(ui::SheetLayout::LABEL_LEFT, s.nodeButtonImportChanges->y());
    s.nodeButtonImportChanges->OnClick = clicked;
    return s;
}

} // namespace

LogicNodeEdit::LogicNodeEdit()
    : LogicEditPage(NODE_PAGE, ControlAccessor->session->nodes), nodeControl(ControlAccessor->session->nodes),
      controls(useSheet(buildSheet))
{
    // Reads the member at each use, because the rink helper is created after this constructor and
    // deleted again by releaseCombos.
    auto rinks = [this]() -> LogicDefaultComboBox* { return icerinkCombo; };
    bindHandle(&NodeDataRec::nodIcerinkID, rinks);
    // The rink of a stored node is its key: chosen only for a new node.
    bindShownState(controls.nodeIcerinkCombo, Shows::Enabled, [this] { return isNewRecord; });
    // The registered installation of the rink that serves as its node: chosen, or its number
    // typed; a new node is offered the next free number once its rink is chosen (a look at a
    // new node changes nothing), and gets it when the user typed none.
    bindPart(
        [this] {
            if (registeredNodeCombo)
                registeredNodeCombo->selectNode(record.nodSeason, record.nodNr);
            if (isNewRecord && record.nodNr == 0) {
                // With the input and textShown_ both empty, an untouched input still counts as
                // untouched, and acceptStore can then supply a number.
                controls.nodeNoEdit->clear();
                numberShown_ = {0, 0};
                textShown_.clear();
            } else {
                showNumber(record.nodSeason, record.nodNr);
            }
        },
        [this] { std::tie(record.nodSeason, record.nodNr) = shownRegistration(); },
        fieldsDiffer(&NodeDataRec::nodSeason, &NodeDataRec::nodNr));
    bindShownText(controls.SeasonStaticText, [this] { return QString::number(shownRegistration().first); });
    // The generation changes only by Reset; the last import only by imports.
    bindShownText(controls.nodeGenerationText,
                  [this] { return QString("%1 / %2").arg(record.nodMaxGeneration).arg(highestGeneration); },
                  fieldsDiffer(&NodeDataRec::nodMaxGeneration));
    bindShownText(controls.nodeLastImportText, [this] {
        char date[32] = {};
        // Without an import date the text stays empty.
        if (record.nodLastImport > 0)
            TovoResultSet::dateToStr(date, record.nodLastImport);
        return QString::fromLatin1(date);
    });
    bindNumber(&NodeDataRec::nodZZmin, controls.nodeZZminEdit);
    bindNumber(&NodeDataRec::nodZZmax, controls.nodeZZmaxEdit);

    checkKnown(rinks, 8145);
    // A missing rink comes in two forms, an empty handle and the handle "0"; both are refused.
    checks.push_back({[this] { return record.nodIcerinkID[0] == 0 || handlesEqual(record.nodIcerinkID, "0"); },
                      TEXT_NO_RINK});
    // A stored node whose range was left alone passes both range checks, so its other fields can
    // be saved even if the range is reversed or overlaps another.
    checks.push_back({[this] { return rangeChanged() && record.nodZZmin > record.nodZZmax; }, TEXT_RANGE_REVERSED});
    checks.push_back({[this] { return rangeChanged() && rangeOverlaps(); }, TEXT_RANGE_OVERLAPS, 8106});
    checkUnique(&NodeDataRec::nodIcerinkID, [this](int& err) { return nodeControl->icerinkExists(record.nodIcerinkID, err); },
                8105, 8106);

    store.initNew = [this] { nodeControl->initNewDataRec(&record); };
    storeByRow(nodeControl);
    createWithHandle(nodeControl);
    keysByHandle(nodeControl);
}

LogicNodeEdit::~LogicNodeEdit()
{
    releaseCombos();
}

int LogicNodeEdit::activate(int& err)
{
    // Read before the base page activates, because the generation text shows this value behind the
    // node's own.
    highestGeneration = readHighestGeneration();
    const int result = LogicEditPage::activate(err);
    // The import here is the network's import: it needs that menu entry's right.
    if (controls.nodeButtonImportChanges)
        controls.nodeButtonImportChanges->setEnabled(ControlAccessor->isMenuIdAllowed(4504));
    return result;
}

void LogicNodeEdit::onCustomButton(QObject* sender, bool& switchState)
{
    // Set for whichever control was the sender, before any branch runs.
    switchState = false;
    if (sender == controls.nodeButtonReset) {
        // The generation is only displayed and has no input, so the 0 goes straight into the
        // record, which is then saved at once.
        record.nodMaxGeneration = 0;
        saveRecord();
    } else if (sender == controls.nodeButtonImportChanges) {
        // The right is asked for again here, in addition to the disabled button.
        if (ControlAccessor->isMenuIdAllowed(4504))
            logicSyncImport()(*this);
    } else if (sender == controls.nodeIcerinkCombo && icerinkCombo) {
        // A new node offers the registrations of the rink just chosen.
        char rink[TOVO_HANDLE_SIZE] = {};
        icerinkCombo->getSelectedHandle(rink, sizeof rink);
        fillRegistrations(rink);
        // A proposal replaces only text the page put there itself. If 12 was shown and still
        // stands, the next free number takes its place; if the user typed 15, it stays.
        if (isNewRecord && controls.nodeNoEdit->text() == textShown_)
            showNumber(season(), nextFreeNumber());
        showRegistration();
    } else if (sender == controls.nodeRegistrationCombo && registeredNodeCombo) {
        // The number of the registration chosen.
        int chosenSeason = 0, nodeNr = 0;
        registeredNodeCombo->getSelectedNode(chosenSeason, nodeNr);
        // A number of 0 means the combo gave no node, and the input keeps what it has.
        if (nodeNr > 0)
            showNumber(chosenSeason, nodeNr);
        showRegistration();
    }
}

void LogicNodeEdit::makeCombos()
{
    icerinkCombo = new LogicIcerinkComboBox(controls.nodeIcerinkCombo, ControlAccessor->session);
    registeredNodeCombo = new LogicRegisteredNodeComboBox(controls.nodeRegistrationCombo);
}

void LogicNodeEdit::showingFields()
{
    // The combo has to list the registrations of this record's rink before selectNode can find the
    // record's node among them.
    fillRegistrations(record.nodIcerinkID);
}

void LogicNodeEdit::releaseCombos()
{
    delete icerinkCombo;
    // Set to null because the handlers and shownRegistration test these pointers before use.
    icerinkCombo = nullptr;
    delete registeredNodeCombo;
    registeredNodeCombo = nullptr;
}

// Takes the highest generation of persons, season times, users and record times, and at least 0.
// Results of -1, 4, 7 and 2 give 7; four negative ones give 0. Error codes are not passed on.
int LogicNodeEdit::readHighestGeneration()
{
    TovoSessionControl* session = ControlAccessor->session;
    int err = 0;
    const int generations[] = {session->person->getMaxGeneration(err), session->seasonTimes->getMaxGeneration(err),
                               session->users->getMaxGeneration(err), session->recordTimes->getMaxGeneration(err)};
    return std::max(0, *std::max_element(std::begin(generations), std::end(generations)));
}

void LogicNodeEdit::fillRegistrations(const char* rink)
{
    if (!registeredNodeCombo)
        return;
    // Drops the choice before the list changes. An index left from the former rink would make
    // shownRegistration report a registration of the wrong list.
    controls.nodeRegistrationCombo->setItemIndex(-1);
    registeredNodeCombo->fill(rink);
}

// Sets the input, the pair it stands for and the text to compare with, which must stay in step.
// The text is read back from the input, so the comparison uses the form the input gives the
// number.
void LogicNodeEdit::showNumber(int nodeSeason, int nodeNr)
{
    controls.nodeNoEdit->SetValue(nodeNr);
    numberShown_ = {nodeSeason, nodeNr};
    textShown_ = controls.nodeNoEdit->text();
}

// Answers with the season and number the page currently stands for. Suppose node 5 of season 2020
// is chosen: with the input untouched the answer is that pair. If the user types 7 instead, it is
// 7 with the current season, unless 7 is the stored node's own number, which keeps its stored
// season.
std::pair<int, int> LogicNodeEdit::shownRegistration()
{
    int chosenSeason = 0, chosenNr = 0;
    if (registeredNodeCombo && controls.nodeRegistrationCombo->itemIndex() >= 0)
        registeredNodeCombo->getSelectedNode(chosenSeason, chosenNr);
    // Until the user types a number, the registration chosen holds, else the one shown.
    if (controls.nodeNoEdit->text() == textShown_)
        return chosenNr > 0 ? std::pair{chosenSeason, chosenNr} : numberShown_;
    // A blank input counts as 0, meaning no number.
    const int typed = controls.nodeNoEdit->text().trimmed().isEmpty() ? 0 : controls.nodeNoEdit->GetValue();
    if (chosenNr > 0 && chosenNr == typed)
        return {chosenSeason, chosenNr};
    // The stored node's own number left as it is keeps its season (the registration may be
    // gone, or of a season before).
    if (!isNewRecord && typed == storedRecord.nodNr)
        return {storedRecord.nodSeason, typed};
    // Without a number there is no season either, so an emptied input gives 0 and 0.
    return {typed > 0 ? season() : 0, typed};
}

void LogicNodeEdit::showRegistration()
{
    controls.SeasonStaticText->setText(QString::number(shownRegistration().first));
}

int LogicNodeEdit::season() const
{
    // Asked of the database at each call; this page keeps no copy of the season.
    TovoInstanceInfoStruct info;
    int err = 0;
    ControlAccessor->getDatabaseInfo(&info, nullptr, err);
    return info.season;
}

// Goes one above the other nodes' highest number, or higher if the registrations propose more: a
// proposal of 4 beside a node 9 gives 10. Gaps below are not filled. With another node at 65535
// the limit yields 65535 again, which acceptStore then refuses as taken.
int LogicNodeEdit::nextFreeNumber()
{
    TovoRegisteredNodeSessionControl* registrations = ControlAccessor->session->registeredNodes;
    int err = 0;
    int next = registrations ? registrations->getUniqueNodeNo(season(), err) : 1;
    forOtherNodes([&next](const NodeDataRec& other) {
        next = std::max(next, other.nodNr + 1);
        // Goes on to the last row, since the highest number may stand anywhere in the list.
        return true;
    });
    return std::clamp(next, 1, HIGHEST_NODE_NUMBER);
}

// Hands the record of each other node in the list to visit, until visit returns false. Each is
// read into a local record, so the one being edited is not touched.
void LogicNodeEdit::forOtherNodes(const std::function<bool(const NodeDataRec&)>& visit)
{
    for (int row = 0; row < listCount; ++row) {
        const std::string key = store.keyOfRow(row);
        NodeDataRec other{};
        int err = 0;
        // The shown node's own row, stored or of the rink chosen for it.
        const bool own = (!isNewRecord && handlesEqual(key.c_str(), storedRecord.nodIcerinkID)) ||
                         (record.nodIcerinkID[0] && !handlesEqual(record.nodIcerinkID, "0") &&
                          handlesEqual(key.c_str(), record.nodIcerinkID));
        // Reading comes last in the condition, so rows without a key and the node's own row cost
        // no read. A row that cannot be read is passed over and takes no part in the caller's
        // answer.
        if (key.empty() || own || nodeControl->getRecord(listSet.get(), &other, row, 0, err))
            continue;
        if (!visit(other))
            return;
    }
}

bool LogicNodeEdit::numberOfAnotherNode(int nodeNr)
{
    bool taken = false;
    forOtherNodes([&](const NodeDataRec& other) {
        taken = other.nodNr == nodeNr;
        // Stops at the first match; going on would let the next node overwrite taken with false.
        return !taken;
    });
    return taken;
}

// Settles the node number before the record is stored; false stops the store. An untouched new
// node gets a number first, then the other nodes are searched, and only then is the number
// registered.
bool LogicNodeEdit::acceptStore()
{
    // A new node whose number the user left alone gets the next free one.
    if (isNewRecord && record.nodNr == 0 && controls.nodeNoEdit->text() == textShown_) {
        record.nodSeason = season();
        record.nodNr = nextFreeNumber();
    }
    // Two cases need no registration: a node without a number, and a stored node whose season and
    // number are both unchanged. A changed season alone still goes on to the steps below.
    if (record.nodNr <= 0 ||
        (!isNewRecord && record.nodNr == storedRecord.nodNr && record.nodSeason == storedRecord.nodSeason))
        return true;
    auto refuse = [this] {
        messageBox(TEXT_NUMBER_TAKEN, CAPTION_NODE, ui::MB_ICONERROR);
        controls.nodeNoEdit->setFocus();
        return false;
    };
    // Comes before the registration, so a number held by another node is refused without
    // registering anything.
    if (numberOfAnotherNode(record.nodNr))
        return refuse();
    // A number of no registration of the season is registered for the rink.
    bool taken = false;
    int err = 0;
    // Failure and a taken number are separate results: failure is reported with its error code,
    // while taken leads to the same refusal as above.
    if (ControlAccessor->session->registeredNodes->registerForRink(record.nodSeason, record.nodNr, record.nodIcerinkID,
                                                                   nullptr, taken, err)) {
        report(NODE_PAGE.saveTitle, "registering the node", err);
        return false;
    }
    // refuse shows its message, moves the focus to the number and returns false, so the result is
    // true only if the number was not taken.
    return !taken || refuse();
}

bool LogicNodeEdit::rangeChanged() const
{
    // A new node counts as changed, since it has no stored range to compare with.
    return isNewRecord || record.nodZZmin != storedRecord.nodZZmin || record.nodZZmax != storedRecord.nodZZmax;
}

// Two ranges overlap when each begins no later than the other ends, both ends included. 100 to 200
// and 200 to 300 overlap because they share 200; 100 to 199 and 200 to 300 do not.
bool LogicNodeEdit::rangeOverlaps()
{
    bool overlaps = false;
    forOtherNodes([&](const NodeDataRec& other) {
        // A range whose lowest lies above its highest holds no number.
        overlaps = other.nodZZmin <= other.nodZZmax && record.nodZZmin <= other.nodZZmax &&
                   other.nodZZmin <= record.nodZZmax;
        // One overlap is enough, and stopping there keeps a later node from resetting the answer.
        return !overlaps;
    });
    return overlaps;
}
