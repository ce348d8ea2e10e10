#pragma once
// The choice of the competition that the timing link serves, when the program was started
// without one: every competition that is not a template, one line each; Select takes the
// chosen row's handle and closes the dialog with OK. It stays above the other windows.
#include "Etlistdialog.h"

#include "db/TovoTableManager.h"

class TFormSelectCompetition : public TETListDialog {
    Q_OBJECT
public:
    TFormSelectCompetition(QWidget* owner, TovoSessionControl* session, LogicLingo* lingo);

    // With a row selected: its handle into chosenHandle and the dialog closed with OK;
    // without one (or when the row's handle cannot be read) nothing happens.
    void OnSelectButton();
    void applyLanguage();

    ui::ListBox* ListBoxCompetitions;
    char chosenHandle[TOVO_HANDLE_SIZE] = {};
};
