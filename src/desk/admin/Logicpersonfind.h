#pragma once
// The person search (menu 1007): persons found by national reference number or by a part of
// the name, the contact details of the one chosen, and "Add to logfile", which appends them
// as one comma-separated line to the file the installation keeps under "perslog".
#include "desk/shell/Logicdefaultinteraction.h"
#include "desk/shell/Ownedlistset.h"

#include "masterdata/TovoPersonSessionControl.h"

#include <string>

class QGroupBox;
class QObject;
class QPlainTextEdit;

namespace ui {
class Button;
class Edit;
class TabSheet;
}

class LogicPersonFind : public LogicDefaultInteraction {
public:
    // The search sheet: the search text and its button, the chosen person's details, and the
    // log file's buttons.
    struct Sheet {
        ui::TabSheet* sheet;
        ui::Edit* mask;
        ui::Button* search;
        QGroupBox* detailGroup;
        QPlainTextEdit* detail;
        ui::Button* log;
        ui::Button* setLog;
    };

    LogicPersonFind();
    ~LogicPersonFind() override;

    int activate(int& err) override;
    void deactivate() override;
    void focusFirstField() override;
    void selectListItem(int index) override;
    const char* getHelpFile() override;
    void onCustomButton(QObject* sender, bool& switchState) override;
    void onCustomKeyPress(QObject* sender, char& key) override;
    bool showPage(int& err) override;
    void applyLanguage() override;
    void hidePage() override;
    LogicDefaultInteraction* createCloseState(int& err, bool abort) override;

    // The persons of the search text into the list, the first one shown.
    void search(const QString& text);
    void showDetail();
    // The log line of the shown person (without its CR LF): a field that holds a comma, a
    // quote, CR or LF is quoted, its quotes doubled.
    std::string logLine() const;

    TovoPersonSessionControl* personControl;
    OwnedListSet listSet;
    int listIndex = -1;
    int listCount = 0;
    PersonDataRec person{};
    int clubNumber = 0;
    std::string logFilePath;
    const Sheet controls;

private:
    void addToLog();
    void chooseLogFile();
};
