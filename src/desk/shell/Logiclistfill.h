#pragma once
// The one fill of items from a record control's list, for the page lists and every combo box
// that lists rows: a list still held is handed back to the session first, the control's list
// is fetched, and each row that could be read is handed on with its text and its index, so
// that a row left out does not shift the rows after it. A list that cannot be fetched is
// reported with the caller's context as title (phase 11) and counts 0 rows; a row that cannot
// be read is reported (phase 10) and left out.
#include "desk/shell/Recordlistsource.h"

#include <functional>

class TovoResultSet;
class TovoSessionControl;

namespace ui {
class ComboBox;
}

class LogicListFill {
public:
    // Each row that could be read, as the control gave its text (leading blanks kept).
    using RowSink = std::function<void(const char* text, int row)>;

    static void fillRows(const RecordListSource& control, TovoSessionControl* session, TovoResultSet*& list,
                         int& count, int listMode, int infoWidth, const char* context, const char* selection1,
                         const char* selection2, const RowSink& addRow);

    // The rows into the combo box, emptied first (its edit text too when clearText), one item
    // per row: the text without its leading blanks, the row index as item object.
    static void fillCombo(const RecordListSource& control, TovoSessionControl* session, ui::ComboBox* combo,
                          bool clearText, TovoResultSet*& list, int& count, int listMode, int infoWidth,
                          const char* context, const char* selection1, const char* selection2);
};
