#pragma once
// The register of installations (nodes) per season in tblregisterednodes: for each season and
// node number the ice rink the installation belongs to and the name and e-mail address of the
// person who runs it. The control hands out node numbers that are unique within a season: the
// highest number handed out is kept per season as a mark in the configuration
// ("maxNodeID%04i"), and a new number lies above that mark and above every registered number.
//
// Unlike the other record controls the key is not a text handle but the pair (season, node
// number), passed as two ints. The order of the two differs between operations: NodeNoExists
// and backupMaxNodeNo take the node number first; getHandle, getRecordFromHandle,
// getIndexOfHandle and modifyRecord by key take the season first.
//
// A registration is created once; afterwards only its owner name and e-mail address change.
// There is no delete. The table is not synchronised and never travels in data files.
#include "db/TovoSessionGUIInterface.h"

#include <vector>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;

// Error codes of the node and registered-node controls: no row for a key, more than one.
constexpr int TOVO_ERR_NODE_NOT_FOUND = 1054;
constexpr int TOVO_ERR_NODE_NOT_UNIQUE = 1055;

// Room for a display line of getListInfo and getListInfoFromHandle: "%4i: %s <%s>" with the
// longest owner name and e-mail address and any node number fits whole.
constexpr int TOVO_REGISTERED_NODE_LINE_SIZE = 100;

// Crosses the library boundary: fixed layout.
struct RegisteredNodeDataRec {
    int rgnSeason;
    int rgnNodeNr;
    char rgnIcerinkID[80];      // ice-rink handle; empty for none
    char rgnComputerOwner[26];  // who runs the installation
    char rgnOwnerEmail[51];
};

class TovoRegisteredNodeSessionControl : public TovoSessionGUIInterface {
public:
    explicit TovoRegisteredNodeSessionControl(TovoSessionControl* owner = nullptr);
    ~TovoRegisteredNodeSessionControl() override;

    // ---- virtual operations in slot order ----
    // Slot 0: owner, e-mail address and the ice rink's code and name of each registration,
    // ordered by rink code, season and node number. Mode 0: only the registrations of the ice
    // rink sel1 (every season); any other mode: all. True when err is not 0.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int listMode, int& err, char* sel1,
                 char* sel2) override;
    // Slot 1: "%4i: %s <%s>" with node number, owner and e-mail address into line
    // (TOVO_REGISTERED_NODE_LINE_SIZE bytes); the width is not used.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int width, int& err) override;
    // Slot 2: the text-handle form stays the base's: -1 for every input.
    using TovoSessionGUIInterface::getIndexOfHandle;
    // Slot 3: the line of the registration with that node number in the installation's own
    // season. 1054 none, 1055 several.
    [[nodiscard]] virtual bool getListInfoFromHandle(char* line, char* nodeNrText, int width, int& err);
    // Slot 4: the row's key, then the record read anew from the database.
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, RegisteredNodeDataRec* record, int row, int spare,
                           int& err);
    // Slot 5: INSERT of the whole record; a key already registered is refused by the database.
    [[nodiscard]] virtual bool createNewRecord(RegisteredNodeDataRec* record, int spare, int& err);
    // Slot 6: the row's key, then modifyRecord by key.
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, RegisteredNodeDataRec* record, int row,
                              int spare, int& err);
    // Slot 7: every field zero.
    virtual void initNewDataRec(RegisteredNodeDataRec* record);
    // Slot 8: the row's season and node number.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, int* season, int* nodeNr, int row, int& err);
    // Slot 9: the registration (season, node number). 1054 none, 1055 several (record then
    // left as it was).
    [[nodiscard]] virtual bool getRecordFromHandle(RegisteredNodeDataRec* record, int season, int nodeNr,
                                     int& err);
    // Slot 10: a node number free in the season: 1 + the larger of the configuration mark and
    // the highest registered number. Nothing is reserved.
    virtual int getUniqueNodeNo(int season, int& err);
    // Slot 11: raises the season's mark to nodeNr when it is below; the mark never goes down.
    // err is not touched; always false.
    [[nodiscard]] virtual bool backupMaxNodeNo(int nodeNr, int season, int& err);
    // Slot 12: true when the node number is registered in the season (false also when the
    // statement is refused).
    [[nodiscard]] virtual bool NodeNoExists(int nodeNr, int season, int& err);
    // The number registered for the rink in the season. Where the season has no registration
    // of it, one is made (owner and address those of like, when given) and the season's mark
    // raised to it; where another rink holds it, taken is set and nothing is made. True on
    // failure (err).
    [[nodiscard]] bool registerForRink(int season, int nodeNr, const char* rink, const RegisteredNodeDataRec* like,
                                       bool& taken, int& err);
    // Slot 13: the highest registered node number of the season, 0 without registrations, -1
    // when the statement is refused.
    virtual int getHighestNodeNo(int season, int& err);
    // Slot 14: the first row with that key, -1 (err 0) when none; -1 and err 6 for a set of
    // another kind.
    virtual int getIndexOfHandle(TovoResultSet* set, int season, int nodeNr, int& err);

    // ---- not virtual ----
    // Keeps session and configuration and takes the installation's season anew.
    void setSession(TovoClientSession* session, TovoConfig* configuration);
    // Sets owner name and e-mail address of the registration named by season and node number;
    // ice rink, season and node number of a registration never change.
    [[nodiscard]] bool modifyRecord(int season, int nodeNr, RegisteredNodeDataRec* record, int spare, int& err);
    // Deletes a set of this control's kind; any other is left alone (logged while a session
    // is open).
    void destroyRegisteredNodeResultSet(TovoResultSet* set);
    // The high words of the record IDs (db/TovoKernel.h) that the installations of an ice rink
    // make as an ice rink: the node nodeNr in season, and every node registered for the rink,
    // of any season. True on failure (err).
    [[nodiscard]] bool idBasesOfRink(const char* rink, int season, int nodeNr, std::vector<long long>& bases, int& err);

    // ---- fields, in order ----
    TovoSessionControl* owner;
    TovoClientSession* session = nullptr;
    TovoConfig* configuration = nullptr;
    char seasonText[20] = {};   // the installation's season in decimal

private:
    [[nodiscard]] bool foreignSet(TovoResultSet* set, int& err) const;
};
