#pragma once
// What the two choice dialogs of the timing-link program share: a list of one record control's
// rows in a fixed-pitch font, each item carrying its row, and a select button under it. The
// dialog holds the control's list until it is deleted, when it hands it back to the session.
#include "desk/shell/Recordlistsource.h"

#include <QDialog>

class LogicLingo;
class TovoResultSet;
class TovoSessionControl;

namespace ui {
class Button;
class ListBox;
}

class TETListDialog : public QDialog {
    Q_OBJECT
public:
    // name: the form's name; listName: the list's. The language texts give the captions and the
    // character set of the lines.
    TETListDialog(QWidget* owner, const char* name, const char* listName, TovoSessionControl* session,
                  LogicLingo* lingo);
    ~TETListDialog() override;

    // Shows the dialog modally: its result, ui::mrOk when a row was chosen.
    int ShowModal();

    ui::ListBox* list;
    ui::Button* ButtonSelect;

protected:
    // The control's rows of the list mode into the list, one line each (info width 0). A list
    // that cannot be fetched leaves it empty, a row that cannot be read is left out; neither
    // is reported.
    void fill(const RecordListSource& control, int listMode, const char* selection);
    // The caption and the button's text.
    void applyTexts(int captionId, int buttonId);
    // The list row of the selected item, -1 when none is selected.
    int selectedRow() const;

    TovoSessionControl* session;
    LogicLingo* lingo;
    TovoResultSet* listSet = nullptr;
    int listCount = 0;
};
