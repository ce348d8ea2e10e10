#pragma once
// The administration functions page (menu 4001): the administrator's one-shot jobs under one
// tree — text exports of persons, season times, record times and the competition log, the
// records file, the imports of the member administration's person file, of class
// information, of the records file and of temporary season times, a competition under a new
// identity, and the maintenance of persons, categories and season times. The user marks an
// entry and runs it with the Save button, which this page calls Run. Each job is one library
// call framed by a file dialog and a message box; the tree is the page's whole state.
#include "desk/shell/Logicdefaultinteraction.h"

#include "db/TovoInstanceInfo.h"

#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QGroupBox;
class QLabel;
class QTreeWidgetItem;
struct ImportPersonsHandle;

namespace ui {
class TabSheet;
class TreeView;
using TreeNode = QTreeWidgetItem;
}

class LogicAdminFunc : public LogicDefaultInteraction {
public:
    // Action ids are 8400 + the number a tree node carries; numbers divisible by 10 are
    // the group headings.
    static constexpr int ACTION_BASE = 8400;
    // What the wipe-alls ask the user to type, exactly.
    static constexpr const char* CONFIRMATION_PHRASE = "L MP ILNH";

    LogicAdminFunc();

    int activate(int& err) override;
    void deactivate() override;
    // Runs the job of the entry selected in the tree.
    void saveRecord() override;
    const char* getHelpFile() override;
    // A click on an entry of the tree, or Enter on it, marks it.
    void onCustomMenuClick(QObject* sender) override;
    bool showPage(int& err) override;
    void applyLanguage() override;
    void hidePage() override;
    LogicDefaultInteraction* createCloseState(int& err, bool abort) override;

    // The node texts from the language, the mark on marked (null: none) and the entries that
    // the database role and the user's rights leave out removed for good.
    void buildTree(ui::TreeNode* marked);
    static bool isEntry(int actionNumber) { return actionNumber > 0 && actionNumber % 10 != 0; }

    // The page's sheet: the tree of jobs, and the counts of a person import beside it.
    struct Sheet {
        ui::TabSheet* sheet;
        ui::TreeView* tree;
        QGroupBox* importBox;
        QLabel* added;
        QLabel* edited;
        QLabel* updated;
        QLabel* invalid;
    };
    const Sheet controls;

private:
    enum class Frame { Export, Import, Maintenance };
    // The library call of a file job: true on failure.
    using FileCall = std::function<bool(char* file, int& err)>;

    void runJob(int actionId, const TovoInstanceInfoStruct& info);
    // The dialog (save for an export), the busy pointer, the call and the frame's outcome box;
    // shown (when given) replaces the success box. False when the user gave up.
    bool runFileJob(Frame frame, const char* preset, int titleId, const char* purposeKey, bool recordsFile,
                    const FileCall& call, const std::function<void(const std::string& file)>& shown = {});
    void showOutcome(Frame frame, bool failed, int failureIcon);
    // The maintenance frame's success box with what the job did, a line per count after the
    // frame's text.
    void showCounts(const std::vector<std::pair<QString, int>>& counts, const QString& closing = QString());
    void exportAreaSeasonTimes(const TovoInstanceInfoStruct& info);
    // What a person import did, for its answer.
    struct PersonImport {
        int lines = 0, headers = 0, added = 0, edited = 0, updated = 0, refused = 0, left = 0;
        bool kept = true;   // false: the library could not keep the import's changes
    };
    // The person import line by line, its counts shown on the way; true when it could not
    // start (the file or its log cannot be opened).
    bool importPersons(char* file, PersonImport& done);
    void showImportCounts(const ImportPersonsHandle* handle);
    // The import's answer: its counts, and failed when it stored no person where it could.
    void showImportAnswer(const PersonImport& done);
    void deleteOldPersons(const TovoInstanceInfoStruct& info);
    void archiveOldSeasonTimes(const TovoInstanceInfoStruct& info);
    void wipeAll(int actionId);
    void importAsNewCompetition();
    void checkDoubleSeasonTimes();
    // The installation's viewer script with the file, not waited for.
    void showFile(const std::string& file);
};
