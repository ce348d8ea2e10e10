/*
 * Builds the controls of the pair page's two tab sheets, the pair list with its lane editors and
 * the extra tab, and returns pointers to them in a struct. Small helpers create a control at fixed
 * coordinates under its object name; captions mostly come from layout.text by text id, which hands
 * the control back so that calls can be nested. Events go with their sender to the shared handlers
 * of ControlAccessor, which is looked up when the event fires and so must be set by then.
 */
#include "desk/competition/Pairsheets.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Numedit.h"
#include "desk/shell/Qvcombobox.h"

#include "desk/ui/Button.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/TabSheet.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>

#include <tuple>

namespace {

QFont fixedFont()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

QLabel* labelAt(QWidget* owner, const char* name, int left, int top, int width)
{
    auto* label = new QLabel(owner);
    label->setObjectName(name);
    label->setGeometry(left, top, width, 20);
    return label;
}

ui::Button* buttonAt(QWidget* owner, const char* name, int left, int top, int width)
{
    auto* button = new ui::Button(owner, name);
    button->setGeometry(left, top, width, 25);
    // The buttons built here share this handler, which is given nothing but the sender to tell
    // them apart.
    button->OnClick = [](QObject* s) { ControlAccessor->OnCustomButton(s); };
    return button;
}

TNumEdit* numberAt(QWidget* owner, const char* name, int left, int top, int maxLength, int min, int max, int value)
{
    auto* edit = new TNumEdit(owner, name);
    edit->setGeometry(left, top, 60, ui::SheetLayout::INPUT_HEIGHT);
    edit->setMaxLength(maxLength);
    // The limits go in before the start value, so that SetValue already meets the final range.
    edit->SetMinValue(min);
    edit->SetMaxValue(max);
    edit->SetValue(value);
    return edit;
}

QGroupBox* groupAt(QWidget* owner, const char* name, int left, int top, int width, int height)
{
    auto* box = new QGroupBox(owner);
    box->setObjectName(name);
    box->setGeometry(left, top, width, height);
    return box;
}

} // namespace

PairListSheet buildPairListSheet(ui::SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    // The empty braces null the pointers, so a member not filled below reads as null rather than
    // garbage.
    PairListSheet s{};
    layout.text(labelAt(sheet, "pairLabelPairs", 16, 10, 200), 201406);
    s.modeIndicator = labelAt(sheet, "pairLabelModeIndicator", 230, 10, 200);
    s.modeIndicator->setFont(fixedFont());
    layout.text(labelAt(sheet, "pairLabelPairOffs", 470, 10, 150), 201110);
    s.firstPair = numberAt(sheet, "pairEditPairOffset", 630, 8, 6, 1, 9000, 1);
    s.firstPair->OnExit = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };

    // Title and list share the fixed-width font, the left edge 16 and the width 720, so that the
    // title's columns can stand above those of the rows.
    layout.text(labelAt(sheet, "pairTitlePairsBox", 16, 36, 720), 201402)->setFont(fixedFont());
    s.pairs = new ui::ListBox(sheet, "pairListBoxPairs");
    s.pairs->setFont(fixedFont());
    s.pairs->setGeometry(16, 58, 720, 180);
    // A new selection, a double-click, Enter, and a release on the selected line choose a pair.
    s.pairs->OnClick = [](QObject* sender) { ControlAccessor->OnCustomDoubleClick(sender); };
    // The index of the choice is dropped, so the handler has to get the selection from the list
    // itself.
    s.pairs->OnChoice = [](QObject* sender, int) { ControlAccessor->OnCustomDoubleClick(sender); };
    // Needed beside OnClick because a release on the line already selected brings no new
    // selection; the coordinates go along so that the handler can find the line under the mouse.
    s.pairs->OnMouseUp = [](QObject* sender, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        ControlAccessor->OnCustomMouseUp(sender, b, m, x, y);
    };

    layout.text(labelAt(sheet, "pairLabelInEdit", 16, 246, 200), 201403);
    layout.text(labelAt(sheet, "pairLabelOutEdit", 436, 246, 200), 201404);
    // Both lanes get the same setup through a pointer to their field. The inner one spans 16 to
    // 316 and the outer starts at 436, which leaves the 120 between them for the number label and
    // the swap button.
    for (auto [field, name, left] : {std::tuple{&s.inner, "pairComboBoxInner", 16},
                                     std::tuple{&s.outer, "pairComboBoxOuter", 436}}) {
        auto* lane = new TQVComboBox(sheet, name);
        lane->setComboStyle(ui::ComboStyle::DropDown);
        lane->setGeometry(left, 268, 300, ui::SheetLayout::INPUT_HEIGHT);
        lane->SetDroppedWidth(360);
        lane->OnExit = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
        lane->OnKeyPress = [](QObject* sender, char& key) { ControlAccessor->OnCustomKeyPress(sender, key); };
        *field = lane;
    }
    s.number = labelAt(sheet, "pairLabelNo", 316, 270, 120);
    s.number->setAlignment(Qt::AlignCenter);
    s.swap = layout.text(buttonAt(sheet, "pairButtonSwap", 316, 298, 120), 201405);
    return s;
}

PairExtraSheet buildPairExtraSheet(ui::SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    PairExtraSheet s{};
    s.sheet = sheet;
    // Controls inside a group box are placed relative to it: the copy button at 16, 26 lies at 32,
    // 36 on the sheet.
    auto* clipboard = layout.text(groupAt(sheet, "pairExtraGroupBoxClipboard", 16, 10, 220, 100), 201411);
    s.copy = layout.text(buttonAt(clipboard, "pairExtraButtonCopy", 16, 26, 180), 201412);
    s.paste = layout.text(buttonAt(clipboard, "pairExtraButtonPaste", 16, 60, 180), 201413);

    auto* numbering = layout.text(groupAt(sheet, "pairExtraGroupBoxRitNumbering", 16, 120, 220, 130), 201414);
    layout.text(labelAt(numbering, "pairExtraLabelFrom", 16, 28, 110), 201415);
    // The starting range 1 to 999 is the widest the two fields allow;
    // PairDistanceCommands::continueNumbering passes both values on.
    s.numberFrom = numberAt(numbering, "pairEditEditFrom", 136, 26, 4, 1, 999, 1);
    layout.text(labelAt(numbering, "pairExtraLabelTo", 16, 60, 110), 201416);
    s.numberTo = numberAt(numbering, "pairExtraEditTo", 136, 58, 5, 1, 999, 999);
    s.continueNumbering = layout.text(buttonAt(numbering, "pairExtraButtonContinueNumbering", 16, 92, 180), 201417);

    auto* other = layout.text(groupAt(sheet, "pairExtraGroupBoxOther", 256, 10, 240, 240), 201418);
    s.showDialog = layout.text(buttonAt(other, "pairExtraButtonShowDialog", 16, 26, 200), 201423);
    labelAt(other, "pairExtraEffectSpeed", 16, 62, 80)->setText("Speed:");
    // Gets no entries here, so they must be added before there is anything to select.
    s.speed = new ui::ComboBox(other, "pairExtraEffectSpeedComboBox");
    s.speed->setGeometry(100, 60, 60, ui::SheetLayout::INPUT_HEIGHT);
    s.speed->OnSelect = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
    s.swapAll = layout.text(buttonAt(other, "pairExtraButtonSwapAll", 16, 96, 200), 201419);
    s.compact = layout.text(buttonAt(other, "pairExtraButtonCompact", 16, 130, 200), 201420);
    s.importFile = layout.text(buttonAt(other, "pairExtraButtonImport", 16, 164, 200), 201421);
    s.exportFile = layout.text(buttonAt(other, "pairExtraButtonExport", 16, 198, 200), 201424);

    s.quartet = layout.text(new ui::CheckBox(sheet, "pairCheckBoxQuartet"), 201409);
    s.quartet->setGeometry(516, 20, 240, 22);
    s.quartet->OnClick = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
    layout.text(labelAt(sheet, "pairLabelStartQuartetAt", 516, 52, 240), 201426);
    s.startQuartet = new ui::ComboBox(sheet, "pairComboStartQuartet");
    s.startQuartet->setGeometry(516, 74, 160, ui::SheetLayout::INPUT_HEIGHT);
    s.startQuartet->OnSelect = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
    // A choice is reported at once and the field again when it is left, so the handler must bear
    // being called twice for one change.
    s.startQuartet->OnExit = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
    return s;
}
