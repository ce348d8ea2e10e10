#pragma once
// The pair page's two tab sheets, their controls made and placed: the start list of the shown
// distance (pairTabList: the pair list, the two lane fields with the pair's number between
// them, Swap, and the distance's first pair number) and the extra tab (pairTabExtra: the
// commands on the whole distance, the presentation's button and speed, and the distance's
// quartet options). The page binds and fills them.
class QLabel;
class TNumEdit;

namespace ui {
class Button;
class CheckBox;
class ComboBox;
class ListBox;
class SheetLayout;
class TabSheet;
}

struct PairListSheet {
    QLabel* modeIndicator;
    TNumEdit* firstPair;
    ui::ListBox* pairs;
    ui::ComboBox* inner;
    ui::ComboBox* outer;
    QLabel* number;
    ui::Button* swap;
};

struct PairExtraSheet {
    ui::TabSheet* sheet;
    ui::Button* copy;
    ui::Button* paste;
    TNumEdit* numberFrom;
    TNumEdit* numberTo;
    ui::Button* continueNumbering;
    ui::Button* showDialog;
    ui::ComboBox* speed;
    ui::Button* swapAll;
    ui::Button* compact;
    ui::Button* importFile;
    ui::Button* exportFile;
    ui::CheckBox* quartet;
    ui::ComboBox* startQuartet;
};

PairListSheet buildPairListSheet(ui::SheetLayout& layout);
PairExtraSheet buildPairExtraSheet(ui::SheetLayout& layout);
