/*
 * Fills and reads one set of report option controls that belongs to the form and is shared by the
 * pages, so the controls may look different from how this object last left them. showOptions has
 * to run before readOptions: it fills the lists that hideOptions empties, and it leaves the
 * reference distance in agreement with the "add times" box. A split travels as the place of its
 * item, which splitItem works out and readSplit takes apart again, or else as a typed code.
 * applyOptionsLanguage rewrites captions and refills lists without choosing new items.
 */
#include "desk/competition/Logicoptionsshared.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicdefaultinteraction.h"
#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Numedit.h"

#include "desk/ui/CheckBox.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/SheetLayout.h"

#include <QLabel>

#include <tuple>
#include <utility>

namespace {

using ui::SheetLayout;

// The order of the eight split texts is part of the data: item 5 is read back as level 2 by class
// (5 / 2 = 2, remainder 1). A text put in between would change the meaning of those after it.
constexpr int SPLIT_ITEMS = 210130;    // eight: level x 2 + by class
constexpr int SPLIT_COUNT = 8;
constexpr int OPTION_ITEMS = 210160;   // twelve
constexpr int OPTION_COUNT = 12;
constexpr int INFO_ITEMS = 300001;     // three
constexpr int INFO_COUNT = 3;
constexpr int CHECK_LEFT = 440;

// Level 2 gives item 4, and level 2 by class gives item 5.
int splitItem(int level, bool byClass)
{
    return level * 2 + (byClass ? 1 : 0);
}

// The split of a combo box: its chosen item while the box shows that item's text (whatever
// the language's wording), else the typed text's split code; true when that is none.
bool readSplit(int& level, bool& byClass, ui::ComboBox* combo)
{
    // The index alone does not prove a choice, because the box can be typed into. It counts only
    // while the text is still that item's own.
    const int item = combo->itemIndex();
    if (item >= 0 && item < SPLIT_COUNT && combo->text() == combo->itemText(item)) {
        level = item / 2;
        byClass = item % 2 == 1;
        return false;
    }
    // Two characters are enough for a code, so "2k and more" is read as "2k": level 2 by class.
    return LogicOptionsShared::parseSplitCode(level, byClass, combo->text().left(2));
}

} // namespace

// The layout is a temporary that ends with this initialiser, while optionControls stays a
// reference. The Sheet it refers to therefore lives outside both the layout and this object.
LogicOptionsShared::LogicOptionsShared()
    : optionControls(SheetLayout(&LogicDefaultInteraction::form(), "optRepTabReport").controls(buildOptionsSheet))
{
}

LogicOptionsShared::Sheet LogicOptionsShared::buildOptionsSheet(SheetLayout& layout)
{
    Sheet s{};
    s.sheet = layout.sheet();
    // The split texts may be typed: an edit with a list.
    for (auto [combo, label, row, labelName, name] :
         {std::tuple{&s.split, &s.splitLabel, 0, "optRepLabelSplit", "optRepComboBoxSplit"},
          std::tuple{&s.pointsSplit, &s.pointsSplitLabel, 1, "optRepLabelSplitQVPoint", "optRepComboBoxSplitQVPoint"}}) {
        *label = layout.label(row, labelName);
        *combo = layout.input<ui::ComboBox>(row, name, 220);
        (*combo)->setComboStyle(ui::ComboStyle::DropDown);
    }
    s.optionsLabel = layout.label(2, "optRepLabelOptions");
    s.options = layout.input<ui::ComboBox>(2, "optRepComboBoxOptions", 220);
    s.infoLabel = layout.label(3, "optRepInfoLabel");
    s.info = layout.input<ui::ComboBox>(3, "optRepInfoCombo", 220);
    s.referenceLabel = layout.label(4, "optRepLabelRefDist");
    s.reference = layout.input<TNumEdit>(4, "optRepRefDistanceEdit", 70);
    s.reference->setMaxLength(6);
    // The limits are set before the first value, 500, which lies between them.
    s.reference->SetMinValue(50);
    s.reference->SetMaxValue(1000);
    s.reference->SetValue(500);
    s.templateSet = layout.row<ui::ComboBox>(5, "optRepLabelTemplateSet", "optRepComboBoxTemplateSet", 100, 201018);
    // Counts the check boxes downwards: the first stands at TOP, the third at TOP + 2 * ROW_PITCH.
    // Their order in the list below is their order on the tab.
    int row = 0;
    for (auto [box, name] : {std::pair{&s.fastest, "optRepFastestCheckBox"}, {&s.disqualified, "optRepDisqCheckBox"},
                             {&s.addTimes, "optRepAddTimesCheckBox"}, {&s.detectClassification, "optRepDetectClsfCheckBox"},
                             {&s.groupSplit, "optRepGrpSplitCheckBox"},
                             {&s.incompleteQuartetAtEnd, "optRepIncompleteQuartetAtEndCheckBox"}}) {
        *box = new ui::CheckBox(layout.sheet(), name);
        (*box)->setGeometry(CHECK_LEFT, SheetLayout::TOP + row++ * SheetLayout::ROW_PITCH, 300, SheetLayout::INPUT_HEIGHT);
    }
    // The handler keeps copies of the three pointers. A reference to s would be left hanging, as s
    // is local to this function.
    s.addTimes->OnClick = [box = s.addTimes, edit = s.reference, label = s.referenceLabel](QObject*) {
        addTimesClicked(box, edit, label);
    };
    return s;
}

// The split and option lists are filled anew on every showing. The information list is not: its
// items come from applyOptionsLanguage, which must have run before infoKind can select one.
void LogicOptionsShared::showOptions(LogicDefaultInteraction& page, const TovoCompReportOptions& options,
                                     int referenceDistance)
{
    const Sheet& c = optionControls;
    page.fillComboFromLingo(c.split, SPLIT_ITEMS, SPLIT_COUNT, splitItem(options.splitLevel, options.splitLevelC));
    page.fillComboFromLingo(c.pointsSplit, SPLIT_ITEMS, SPLIT_COUNT,
                            splitItem(options.pointsSplitLevel, options.pointsSplitLevelC));
    page.fillComboFromLingo(c.options, OPTION_ITEMS, OPTION_COUNT, options.reportOptionIndex);
    c.fastest->setChecked(options.showFastest);
    c.disqualified->setChecked(options.showDisqualified);
    c.addTimes->setChecked(options.addTimes);
    c.detectClassification->setChecked(options.detectClassification);
    c.groupSplit->setChecked(options.groupSplit);
    c.incompleteQuartetAtEnd->setChecked(options.incompleteQuartetAtEnd);
    c.info->setItemIndex(options.infoKind);
    c.reference->SetValue(referenceDistance);
    // Also when the tick stayed as it was: another page may have left the edit otherwise.
    addTimesClicked(c.addTimes, c.reference, c.referenceLabel);
}

// Being static, it can serve the click handler, which has no object of this class at hand. Without
// a box nothing happens, and a missing edit or label is passed over.
void LogicOptionsShared::addTimesClicked(QCheckBox* box, QWidget* referenceEdit, QWidget* referenceLabel)
{
    if (!box)
        return;
    const bool enable = !box->isChecked();
    if (referenceEdit)
        referenceEdit->setEnabled(enable);
    if (referenceLabel)
        referenceLabel->setEnabled(enable);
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
    // The upper bound is a single character, so this test holds only while the highest level has
    // one digit.
    if (text.isEmpty() || text[0] < '0' || text[0] > QChar('0' + TOVO_MAX_SPLIT_LEVEL))
        return true;
    level = text[0].unicode() - '0';
    // "1K" gives level 1 by class and "1" gives level 1 alone. Any other second character is
    // ignored, not refused: "1x" is level 1 as well.
    byClass = text.size() > 1 && QString("cCkK").contains(text[1]);
    return false;
}

bool LogicOptionsShared::readOptions(TovoCompReportOptions& options, int& referenceDistance)
{
    const Sheet& c = optionControls;
    // Read into a copy: a bad split text leaves the options as they were, not half read.
    TovoCompReportOptions read = options;
    if (readSplit(read.splitLevel, read.splitLevelC, c.split) ||
        readSplit(read.pointsSplitLevel, read.pointsSplitLevelC, c.pointsSplit))
        return true;
    // With no item chosen the negative index becomes 0, the first option. The information kind
    // below is treated likewise.
    read.reportOptionIndex = std::max(c.options->itemIndex(), 0);
    read.showFastest = c.fastest->isChecked();
    read.showDisqualified = c.disqualified->isChecked();
    read.addTimes = c.addTimes->isChecked();
    read.detectClassification = c.detectClassification->isChecked();
    read.groupSplit = c.groupSplit->isChecked();
    read.incompleteQuartetAtEnd = c.incompleteQuartetAtEnd->isChecked();
    read.infoKind = static_cast<signed char>(std::max(c.info->itemIndex(), 0));
    options = read;
    TNumEdit* edit = c.reference;
    // The texts are compared, not the numbers: a 500 retyped as "0500" counts as edited and goes
    // through GetValue, while an untouched field keeps the caller's number whatever the edit's
    // range.
    if (edit->text() != QString::number(referenceDistance))
        referenceDistance = edit->GetValue();
    return false;
}

void LogicOptionsShared::reportBadSplitCode()
{
    LogicDefaultInteraction::form().errorReport->reportUserError(210191, 210192, 210191);
}

void LogicOptionsShared::applyOptionsLanguage(LogicDefaultInteraction& page)
{
    const Sheet& c = optionControls;
    TControlAccessor& f = LogicDefaultInteraction::form();
    c.sheet->setCaption(f.text(210100));
    for (const auto& [label, text] : {std::pair{c.splitLabel, 210101}, {c.optionsLabel, 210102},
                                      {c.referenceLabel, 210103}, {c.infoLabel, 300000},
                                      {c.pointsSplitLabel, 210113}})
        label->setText(f.text(text));
    for (const auto& [box, text] : {std::pair{c.fastest, 210104}, {c.disqualified, 210105}, {c.addTimes, 210106},
                                    {c.detectClassification, 210107}, {c.groupSplit, 210111},
                                    {c.incompleteQuartetAtEnd, 210112}})
        box->setText(f.text(text));
    page.fillComboFromLingo(c.info, INFO_ITEMS, INFO_COUNT, -1);
    // Items shown already follow the language, each keeping its selection.
    if (c.split->count() > 0) {
        // The split box speaks for all three lists, since showOptions fills them together and
        // hideOptions empties them together.
        page.fillComboFromLingo(c.split, SPLIT_ITEMS, SPLIT_COUNT, -1);
        page.fillComboFromLingo(c.pointsSplit, SPLIT_ITEMS, SPLIT_COUNT, -1);
        page.fillComboFromLingo(c.options, OPTION_ITEMS, OPTION_COUNT, -1);
    }
}

void LogicOptionsShared::hideOptions()
{
    const Sheet& c = optionControls;
    // The empty lists also tell applyOptionsLanguage to leave them alone until the next
    // showOptions.
    for (ui::ComboBox* combo : {c.split, c.pointsSplit, c.options})
        combo->clear();
    c.sheet->setPageControl(nullptr);
}
