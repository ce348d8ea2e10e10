#include "admin/Logicnodeedit.h"

#include "admin/Logicsyncimport.h"

#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoUserSessionControl.h"
#include "masterdata/TovoAllRecordTimesSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "ui/Button.h"
#include "ui/SheetLayout.h"
#include "ui/Win32.h"

#include <QLabel>

#include <algorithm>

namespace {

const LogicRecordEdit::PageForm NODE_PAGE = {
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

// A text that shows a value beside the label of row, shifted right by offset.
void placeValueText(ui::SheetLayout& layout, int row, const char* name, int width, int offset = 0)
{
    auto* text = new QLabel(layout.sheet());
    text->setObjectName(name);
    text->setGeometry(ui::SheetLayout::INPUT_LEFT + offset, ui::SheetLayout::TOP + row * ui::SheetLayout::ROW_PITCH,
                      width, ui::SheetLayout::INPUT_HEIGHT);
}

void buildSheet(ui::SheetLayout& layout)
{
    auto clicked = [](QObject* sender) { ControlAccessor->OnCustomButton(sender); };
    auto* rink = layout.row<ui::ComboBox>(0, "nodeIcerinkLabel", "nodeIcerinkCombo", 330);
    rink->setComboStyle(ui::ComboStyle::DropDown);
    rink->OnSelect = clicked;
    auto* registration = layout.row<ui::ComboBox>(1, "nodeRegistrationLabel", "nodeRegistrationCombo", 330);
    registration->OnSelect = clicked;
    layout.label(2, "nodeNoLabel");
    placeValueText(layout, 2, "nodeNoStaticText", 60);
    placeValueText(layout, 2, "SeasonStaticText", 60, 70);
    layout.label(3, "nodeGenerationLabel");
    placeValueText(layout, 3, "nodeGenerationText", 120);
    auto* reset = layout.input<ui::Button>(3, "nodeButtonReset", 120);
    reset->move(reset->x() + 130, reset->y());
    reset->OnClick = clicked;
    layout.label(4, "nodeLastImportLabel");
    placeValueText(layout, 4, "nodeLastImportText", 120);
    for (const auto& [row, name, lowest] : {std::tuple{5, "nodeZZmin", 1}, {6, "nodeZZmax", 0}}) {
        auto* edit = layout.row<TNumEdit>(row, QString(name) + "Label", QString(name) + "Edit", 80);
        edit->setMaxLength(7);
        edit->SetMinValue(lowest);
        edit->SetMaxValue(99999);
    }
    auto* import = layout.input<ui::Button>(8, "nodeButtonImportChanges", 200);
    import->move(ui::SheetLayout::LABEL_LEFT, import->y());
    import->OnClick = clicked;
}

} // namespace

LogicNodeEdit::LogicNodeEdit()
    : LogicRecordPage(NODE_PAGE, ControlAccessor->session->nodes), nodeControl(ControlAccessor->session->nodes)
{
    useSheet(buildSheet);
    nodeIcerinkCombo = control<ui::ComboBox>("nodeIcerinkCombo");
    nodeRegistrationCombo = control<ui::ComboBox>("nodeRegistrationCombo");
    nodeZZminEdit = control<TNumEdit>("nodeZZminEdit");
    nodeZZmaxEdit = control<TNumEdit>("nodeZZmaxEdit");
    nodeGenerationText = control<QLabel>("nodeGenerationText");
    nodeLastImportText = control<QLabel>("nodeLastImportText");
    SeasonStaticText = control<QLabel>("SeasonStaticText");
    nodeNoStaticText = control<QLabel>("nodeNoStaticText");
    nodeButtonReset = control<ui::Button>("nodeButtonReset");
    nodeButtonImportChanges = control<ui::Button>("nodeButtonImportChanges");
    const std::pair<QWidget*, int> texts[] = {
        {control<QWidget>("nodeIcerinkLabel"), 202902},    {control<QWidget>("nodeGenerationLabel"), 202903},
        {nodeButtonReset, 202904},                         {control<QWidget>("nodeLastImportLabel"), 202905},
        {control<QWidget>("nodeZZminLabel"), 202906},      {control<QWidget>("nodeZZmaxLabel"), 202907},
        {nodeButtonImportChanges, 202909},                 {control<QWidget>("nodeNoLabel"), 202910},
        {control<QWidget>("nodeRegistrationLabel"), 202915}};
    for (const auto& [widget, id] : texts)
        addText(widget, id);

    auto rinks = [this]() -> LogicDefaultComboBox* { return icerinkCombo; };
    bindHandle(&NodeDataRec::nodIcerinkID, rinks);
    // The rink of a stored node is its key: chosen only for a new node.
    Field& rink = fields.back();
    rink.show = [this, show = rink.show] {
        show();
        nodeIcerinkCombo->setEnabled(isNewRecord);
    };
    // The registered installation of the rink that serves as its node.
    fields.push_back({[this] {
                          fillRegistrations(record.nodIcerinkID);
                          if (registeredNodeCombo)
                              registeredNodeCombo->selectNode(record.nodSeason, record.nodNr);
                          showRegistration();
                      },
                      [this] {
                          // None chosen (the registration may be gone): the node keeps its own.
                          if (registeredNodeCombo && nodeRegistrationCombo->itemIndex() >= 0)
                              registeredNodeCombo->getSelectedNode(record.nodSeason, record.nodNr);
                      },
                      [this] {
                          return record.nodSeason != storedRecord.nodSeason || record.nodNr != storedRecord.nodNr;
                      }});
    // The generation changes only by Reset; the last import only by imports.
    fields.push_back({[this] {
                          nodeGenerationText->setText(
                              QString("%1 / %2").arg(record.nodMaxGeneration).arg(highestGeneration));
                          char date[32] = {};
                          if (record.nodLastImport > 0)
                              TovoResultSet::dateToStr(date, record.nodLastImport);
                          nodeLastImportText->setText(QString::fromLatin1(date));
                      },
                      [] {},
                      [this] { return record.nodMaxGeneration != storedRecord.nodMaxGeneration; }});
    bindNumber(&NodeDataRec::nodZZmin, nodeZZminEdit);
    bindNumber(&NodeDataRec::nodZZmax, nodeZZmaxEdit);

    checkKnown(rinks, 8145);
    checks.push_back({[this] { return record.nodIcerinkID[0] == 0 || handlesEqual(record.nodIcerinkID, "0"); },
                      TEXT_NO_RINK});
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
    highestGeneration = readHighestGeneration();
    const int result = LogicRecordPage::activate(err);
    // The import here is the network's import: it needs that menu entry's right.
    if (nodeButtonImportChanges)
        nodeButtonImportChanges->setEnabled(ControlAccessor->isMenuIdAllowed(4504));
    return result;
}

void LogicNodeEdit::onCustomButton(QObject* sender, bool& switchState)
{
    switchState = false;
    if (sender == nodeButtonReset) {
        record.nodMaxGeneration = 0;
        saveRecord();
    } else if (sender == nodeButtonImportChanges) {
        if (ControlAccessor->isMenuIdAllowed(4504))
            logicSyncImport()(*this);
    } else if (sender == nodeIcerinkCombo && icerinkCombo) {
        // A new node offers the registrations of the rink just chosen.
        char rink[TOVO_HANDLE_SIZE] = {};
        icerinkCombo->getSelectedHandle(rink, sizeof rink);
        fillRegistrations(rink);
        record.nodSeason = record.nodNr = 0;
        showRegistration();
    } else if (sender == nodeRegistrationCombo) {
        showRegistration();
    }
}

void LogicNodeEdit::makeCombos()
{
    icerinkCombo = new LogicIcerinkComboBox(nodeIcerinkCombo, ControlAccessor->session);
    registeredNodeCombo = new LogicRegisteredNodeComboBox(nodeRegistrationCombo);
}

void LogicNodeEdit::releaseCombos()
{
    delete icerinkCombo;
    icerinkCombo = nullptr;
    delete registeredNodeCombo;
    registeredNodeCombo = nullptr;
}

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
    nodeRegistrationCombo->setItemIndex(-1);
    registeredNodeCombo->fill(rink);
}

void LogicNodeEdit::showRegistration()
{
    int season = 0, nodeNr = 0;
    if (registeredNodeCombo)
        registeredNodeCombo->getSelectedNode(season, nodeNr);
    if (nodeRegistrationCombo->itemIndex() < 0) {
        season = record.nodSeason;
        nodeNr = record.nodNr;
    }
    SeasonStaticText->setText(QString::number(season));
    nodeNoStaticText->setText(QString::number(nodeNr));
}

bool LogicNodeEdit::rangeChanged() const
{
    return isNewRecord || record.nodZZmin != storedRecord.nodZZmin || record.nodZZmax != storedRecord.nodZZmax;
}

bool LogicNodeEdit::rangeOverlaps()
{
    for (int row = 0; row < listCount; ++row) {
        std::string key;
        NodeDataRec other{};
        int err = 0;
        if (!store.keyOfRow(row, key) || handlesEqual(key.c_str(), record.nodIcerinkID) ||
            nodeControl->getRecord(listSet, &other, row, 0, err))
            continue;
        // A range whose lowest lies above its highest holds no number.
        if (other.nodZZmin <= other.nodZZmax && record.nodZZmin <= other.nodZZmax && other.nodZZmin <= record.nodZZmax)
            return true;
    }
    return false;
}
