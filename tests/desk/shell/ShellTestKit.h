#pragma once
// What the tests of the main form and its controllers share: language files written into
// the test's installation root, a journal, and a page controller that writes every call it
// gets into the journal and answers as the test tells it.
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicdefaultinteraction.h"
#include "desk/shell/Logiclingo.h"

#include "support/TestEnv.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace shelltest {

// Writes <root>/lingo/<name>.xls: the entries in order, CR LF line ends.
inline void writeLanguage(const std::string& root, const std::string& name,
                          std::initializer_list<std::pair<int, const char*>> entries)
{
    std::string text = "Language file " + name + "\r\n";
    for (const auto& [id, t] : entries)
        text += std::to_string(id) + "\t" + t + "\r\n";
    tovotest::writeFile(root + "/lingo/" + name + ".xls", text);
}

// The texts the shell shows, in one language, and any further entries; the menu texts
// carry the prefix. The entries are written in ascending order.
inline void writeShellLanguage(const std::string& root, const std::string& name, const std::string& prefix,
                               std::initializer_list<std::pair<int, const char*>> extra = {})
{
    std::map<int, std::string> entries;
    entries[8001] = prefix + "Please wait";
    entries[8003] = prefix + "Close the program?";
    entries[8004] = prefix + "Closing";
    entries[8101] = prefix + "Save the changes?";
    entries[8102] = prefix + "Changes";
    entries[8263] = prefix + "Search for";
    entries[8264] = prefix + "Search";
    for (int id = 8501; id <= 8505; ++id)
        entries[id] = prefix + "Info line " + std::to_string(id - 8500);
    entries[8506] = prefix + "never";
    const std::pair<int, const char*> menu[] = {
        {1000, "Persons"}, {1001, "Add new ZZ"}, {1002, "Modify"}, {1007, "Find Person"},
        {2000, "Events"}, {2001, "Modify event"}, {2199, "Select event"},
        {3000, "Base data"}, {3001, "Ice rinks"}, {3002, "Areas"}, {3003, "Skate clubs"},
        {4000, "Administration"}, {4001, "Import ZELK"}, {4302, "Edit userclasses"},
        {4500, "TOVO network"}, {4501, "Edit nodes"}, {4502, "Send changes"}, {4503, "Export ALL"}, {4504, "Import"},
        {99000, "Language"}, {99999, "Exit"}};
    for (const auto& [id, s] : menu)
        entries[id + 100000] = prefix + s;
    entries[200000] = prefix + "Competition";
    entries[200001] = prefix + "starts";
    entries[200002] = prefix + "at";
    entries[200003] = prefix + "distances";
    entries[200004] = prefix + "groups";
    entries[200005] = prefix + "competitors";
    entries[201016] = prefix + "Code";
    for (const auto& [id, s] : extra)
        entries[id] = s;
    std::string text = "Language file " + name + "\r\n";
    for (const auto& [id, s] : entries)
        text += std::to_string(id) + "\t" + s + "\r\n";
    tovotest::writeFile(root + "/lingo/" + name + ".xls", text);
}

struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& line) { lines.push_back(line); }
    void clear() { lines.clear(); }
    bool has(const std::string& line) const
    {
        for (const auto& l : lines)
            if (l == line)
                return true;
        return false;
    }
};

// A page controller that records every call as "<name>.<operation>" and answers as told.
class RecordingController : public LogicDefaultInteraction {
public:
    RecordingController(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    ~RecordingController() override { log("deleted"); }

    // What activate answers and leaves in err.
    int activateResult = 0;
    int activateErr = 0;
    // What checkUnsavedChanges answers (true: stay) and leaves in err.
    bool stay = false;
    int unsavedErr = 0;
    // Successors; unset: the base's answer (the factory for the menu).
    std::function<LogicDefaultInteraction*(int id, int& err)> menuSuccessor;
    std::function<LogicDefaultInteraction*(int index, int& err)> listSuccessor;
    std::function<LogicDefaultInteraction*(bool abort, int& err)> closeSuccessor;
    std::function<LogicDefaultInteraction*(int& err)> buttonSuccessor;
    // Save and Delete ask for a switch; a custom button sets its switch flag.
    bool switchAfterSave = false;
    bool switchOnCustomButton = false;

    int activate(int& err) override
    {
        log("activate");
        err = activateErr;
        return activateResult;
    }
    bool checkUnsavedChanges(int& err) override
    {
        log("checkUnsavedChanges");
        err = unsavedErr;
        return stay;
    }
    void deactivate() override { log("deactivate"); }
    void suspend() override { log("suspend"); }
    void resume() override { log("resume"); }
    void takeNestlingResult(int kind, const char* data) override
    {
        log("takeNestlingResult(" + std::to_string(kind) + "," + data + ")");
    }
    void onF11Key() override { log("onF11Key"); }
    void focusFirstField() override { log("focusFirstField"); }
    void selectListItem(int index) override { log("selectListItem(" + std::to_string(index) + ")"); }
    void restoreRecord() override { log("restoreRecord"); }
    void saveRecord() override
    {
        log("saveRecord");
        if (switchAfterSave)
            ControlAccessor->requestStateSwitch();
    }
    void insertRecord() override { log("insertRecord"); }
    void addRecord() override { log("addRecord"); }
    void deleteShownRecord() override { log("deleteShownRecord"); }
    void applyLanguage() override { log("applyLanguage"); }
    void onCustomButton(QObject*, bool& switchState) override
    {
        log("onCustomButton");
        switchState = switchOnCustomButton;
    }
    const char* getHelpFile() override { return "Page.html"; }

    LogicDefaultInteraction* createMenuState(int id, int& err) override
    {
        log("createMenuState(" + std::to_string(id) + ")");
        if (menuSuccessor) {
            err = 0;
            return menuSuccessor(id, err);
        }
        return LogicDefaultInteraction::createMenuState(id, err);
    }
    LogicDefaultInteraction* createListState(int index, int& err) override
    {
        log("createListState(" + std::to_string(index) + ")");
        if (listSuccessor) {
            err = 0;
            return listSuccessor(index, err);
        }
        return LogicDefaultInteraction::createListState(index, err);
    }
    LogicDefaultInteraction* createCloseState(int& err, bool abort) override
    {
        log(std::string("createCloseState(") + (abort ? "abort" : "close") + ")");
        if (closeSuccessor) {
            err = 0;
            return closeSuccessor(abort, err);
        }
        return LogicDefaultInteraction::createCloseState(err, abort);
    }
    LogicDefaultInteraction* createButtonState(QObject* sender, int& err) override
    {
        log("createButtonState");
        if (buttonSuccessor) {
            err = 0;
            return buttonSuccessor(err);
        }
        return LogicDefaultInteraction::createButtonState(sender, err);
    }

    const std::string& name() const { return name_; }

private:
    void log(const std::string& what) { journal_.add(name_ + "." + what); }
    Journal& journal_;
    std::string name_;
};

} // namespace shelltest
