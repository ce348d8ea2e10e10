#include "competition/Logicoptionsshared.h"

#include "shell/Controlsaccessor.h"
#include "shell/Logicdefaultinteraction.h"
#include "shell/Logicerrorreport.h"
#include "shell/Numedit.h"

#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/SheetLayout.h"

#include <QLabel>

#include <utility>

namespace {

using ui::SheetLayout;

constexpr int SPLIT_ITEMS = 210130;    // eight: level x 2 + by class
constexpr int SPLIT_COUNT = 8;
constexpr int OPTION_ITEMS = 210160;   // twelve
constexpr int OPTION_COUNT = 12;
constexpr int INFO_ITEMS = 300001;     // three
constexpr int INFO_COUNT = 3;
constexpr int CHECK_LEFT = 440;

// The check boxes of the tab and their captions.
constexpr std::pair<const char*, int> CHECK_BOXES[] = {
    {"optRepFastestCheckBox", 210104},  {"optRepDisqCheckBox", 210105},
    {"optRepAddTimesCheckBox", 210106}, {"optRepDetectClsfCheckBox", 210107},
    {"optRepGrpSplitCheckBox", 210111}, {"optRepIncompleteQuartetAtEndCheckBox", 210112},
};

// The captions of the tab's labels.
constexpr std::pair<const char*, int> LABELS[] = {
    {"optRepLabelSplit", 210101},   {"optRepLabelOptions", 210102},       {"optRepLabelRefDist", 210103},
    {"optRepInfoLabel", 300000},    {"optRepLabelSplitQVPoint", 210113},
};

TControlAccessor& form()
{
    return *ControlAccessor;
}

template <class T>
T* on(const char* name)
{
    return form().control<T>(name);
}

ui::ComboBox* splitCombo() { return on<ui::ComboBox>("optRepComboBoxSplit"); }
ui::ComboBox* pointsSplitCombo() { return on<ui::ComboBox>("optRepComboBoxSplitQVPoint"); }
ui::ComboBox* optionsCombo() { return on<ui::ComboBox>("optRepComboBoxOptions"); }
ui::ComboBox* infoCombo() { return on<ui::ComboBox>("optRepInfoCombo"); }
TNumEdit* referenceEdit() { return on<TNumEdit>("optRepRefDistanceEdit"); }
ui::CheckBox* box(const char* name) { return on<ui::CheckBox>(name); }

int splitItem(int level, bool byClass)
{
    return level * 2 + (byClass ? 1 : 0);
}

// The split of a combo box: its chosen item while the box shows that item's text (whatever
// the language's wording), else the typed text's split code; true when that is none.
bool readSplit(int& level, bool& byClass, ui::ComboBox* combo)
{
    const int item = combo->itemIndex();
    if (item >= 0 && item < SPLIT_COUNT && combo->text() == combo->itemText(item)) {
        level = item / 2;
        byClass = item % 2 == 1;
        return false;
    }
    return LogicOptionsShared::parseSplitCode(level, byClass, combo->text().left(2));
}

} // namespace

ui::TabSheet* LogicOptionsShared::optionsSheet()
{
    SheetLayout layout(&form(), "optRepTabReport");
    if (layout.isNew())
        buildOptionsSheet(layout);
    return layout.sheet();
}

void LogicOptionsShared::buildOptionsSheet(SheetLayout& layout)
{
    // The split texts may be typed: an edit with a list.
    for (const auto& [row, label, name] : {std::tuple{0, "optRepLabelSplit", "optRepComboBoxSplit"},
                                           std::tuple{1, "optRepLabelSplitQVPoint", "optRepComboBoxSplitQVPoint"}})
        layout.row<ui::ComboBox>(row, label, name, 220)->setComboStyle(ui::ComboStyle::DropDown);
    layout.row<ui::ComboBox>(2, "optRepLabelOptions", "optRepComboBoxOptions", 220);
    layout.row<ui::ComboBox>(3, "optRepInfoLabel", "optRepInfoCombo", 220);
    auto* reference = layout.row<TNumEdit>(4, "optRepLabelRefDist", "optRepRefDistanceEdit", 70);
    reference->setMaxLength(6);
    reference->SetMinValue(50);
    reference->SetMaxValue(1000);
    reference->SetValue(500);
    layout.row<ui::ComboBox>(5, "optRepLabelTemplateSet", "optRepComboBoxTemplateSet", 100);
    int row = 0;
    for (const auto& [name, text] : CHECK_BOXES) {
        auto* check = new ui::CheckBox(layout.sheet(), name);
        check->setGeometry(CHECK_LEFT, SheetLayout::TOP + row++ * SheetLayout::ROW_PITCH, 300, SheetLayout::INPUT_HEIGHT);
    }
    box("optRepAddTimesCheckBox")->OnClick = [](QObject* s) { ControlAccessor->optRepAddTimesCheckBoxClick(s); };
}

void LogicOptionsShared::showOptions(LogicDefaultInteraction& page, const TovoCompReportOptions& options,
                                     int referenceDistance)
{
    page.fillComboFromLingo(splitCombo(), SPLIT_ITEMS, SPLIT_COUNT, splitItem(options.splitLevel, options.splitLevelC));
    page.fillComboFromLingo(pointsSplitCombo(), SPLIT_ITEMS, SPLIT_COUNT,
                            splitItem(options.pointsSplitLevel, options.pointsSplitLevelC));
    page.fillComboFromLingo(optionsCombo(), OPTION_ITEMS, OPTION_COUNT, options.reportOptionIndex);
    box("optRepFastestCheckBox")->setChecked(options.showFastest);
    box("optRepDisqCheckBox")->setChecked(options.showDisqualified);
    box("optRepAddTimesCheckBox")->setChecked(options.addTimes);
    box("optRepDetectClsfCheckBox")->setChecked(options.detectClassification);
    box("optRepGrpSplitCheckBox")->setChecked(options.groupSplit);
    box("optRepIncompleteQuartetAtEndCheckBox")->setChecked(options.incompleteQuartetAtEnd);
    infoCombo()->setItemIndex(options.infoKind);
    referenceEdit()->SetValue(referenceDistance);
    // Also when the tick stayed as it was: another page may have left the edit otherwise.
    form().optRepAddTimesCheckBoxClick(box("optRepAddTimesCheckBox"));
}

int LogicOptionsShared::showOptionsChecked(LogicDefaultInteraction& page, const TovoCompReportOptions& options,
                                           int referenceDistance, int& err)
{
    showOptions(page, options, referenceDistance);
    err = 0;
    return 0;
}

bool LogicOptionsShared::parseSplitCode(int& level, bool& byClass, const QString& text)
{
    if (text.isEmpty() || text[0] < '0' || text[0] > QChar('0' + TOVO_MAX_SPLIT_LEVEL))
        return true;
    level = text[0].unicode() - '0';
    byClass = text.size() > 1 && QString("cCkK").contains(text[1]);
    return false;
}

bool LogicOptionsShared::readOptions(TovoCompReportOptions& options, int& referenceDistance)
{
    // Read into a copy: a bad split text leaves the options as they were, not half read.
    TovoCompReportOptions read = options;
    if (readSplit(read.splitLevel, read.splitLevelC, splitCombo()) ||
        readSplit(read.pointsSplitLevel, read.pointsSplitLevelC, pointsSplitCombo()))
        return true;
    read.reportOptionIndex = std::max(optionsCombo()->itemIndex(), 0);
    read.showFastest = box("optRepFastestCheckBox")->isChecked();
    read.showDisqualified = box("optRepDisqCheckBox")->isChecked();
    read.addTimes = box("optRepAddTimesCheckBox")->isChecked();
    read.detectClassification = box("optRepDetectClsfCheckBox")->isChecked();
    read.groupSplit = box("optRepGrpSplitCheckBox")->isChecked();
    read.incompleteQuartetAtEnd = box("optRepIncompleteQuartetAtEndCheckBox")->isChecked();
    read.infoKind = static_cast<signed char>(std::max(infoCombo()->itemIndex(), 0));
    options = read;
    TNumEdit* edit = referenceEdit();
    if (edit->text() != QString::number(referenceDistance))
        referenceDistance = edit->GetValue();
    return false;
}

void LogicOptionsShared::reportBadSplitCode()
{
    form().errorReport->reportUserError(210191, 210192, 210191);
}

void LogicOptionsShared::applyOptionsLanguage(LogicDefaultInteraction& page)
{
    TControlAccessor& f = form();
    optionsSheet()->setCaption(f.text(210100));
    for (const auto& [name, text] : LABELS)
        on<QLabel>(name)->setText(f.text(text));
    for (const auto& [name, text] : CHECK_BOXES)
        box(name)->setText(f.text(text));
    page.fillComboFromLingo(infoCombo(), INFO_ITEMS, INFO_COUNT, -1);
    // Items shown already follow the language, each keeping its selection.
    if (splitCombo()->count() > 0) {
        page.fillComboFromLingo(splitCombo(), SPLIT_ITEMS, SPLIT_COUNT, -1);
        page.fillComboFromLingo(pointsSplitCombo(), SPLIT_ITEMS, SPLIT_COUNT, -1);
        page.fillComboFromLingo(optionsCombo(), OPTION_ITEMS, OPTION_COUNT, -1);
    }
}

void LogicOptionsShared::hideOptions()
{
    for (ui::ComboBox* combo : {splitCombo(), pointsSplitCombo(), optionsCombo()})
        combo->clear();
    optionsSheet()->setPageControl(nullptr);
}
