#pragma once
// The controls through which the pair page shows and edits one pair: its own on the start-list
// tab, or those of the drawing presentation while that dialog is open. The page works on
// whichever view is current and never on a control by name.
class QLabel;

namespace ui {
class Button;
class ComboBox;
class ListBox;
}

struct PairView {
    ui::ComboBox* inner = nullptr;    // lane fields
    ui::ComboBox* outer = nullptr;
    ui::ListBox* pairs = nullptr;     // one line per pair number
    QLabel* number = nullptr;         // the shown pair's number
    ui::Button* add = nullptr;        // where Enter in the outer lane goes on to
    ui::Button* save = nullptr;
};
