#pragma once
// The node table tblnodes: per ice rink the node (installation) that serves it, with its node
// number and season, the highest data-file generation taken over from it, the range of
// provisional (ZZ) reference numbers it may hand out and the day of the last import from it.
// The central database keeps the table and sends it with its global data; an ice-rink
// database takes it over whole and derives from its own rink's row the ZZ range it may use
// and whether it is the rink's official node (its database role).
//
// A node's handle is its ice rink's handle (nodIcerinkID), not a record ID of its own.
//
// Configuration keys written here: "minAllowedZZ" and "maxAllowedZZ" (the range the node may
// use), "minZZ" and "maxZZ" (the range chosen for this installation: the node's whole range
// unless set by hand, and then kept inside the allowed one), "NodesResetGeneration" (the
// highest generation of this database when the nodes' generations were last reset) and
// "spentZZ" (TOVO_SPENT_ZZ_KEY): the provisional numbers of this node that the central office
// holds (as TovoNumberRanges writes them), which a new person here never gets, also when this
// installation no longer holds their persons (a rink installed anew).
#include "db/TovoInstanceInfo.h"
#include "db/TovoRegisteredNodeSessionControl.h"
#include "db/TovoSessionGUIInterface.h"

#include <memory>
#include <string>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;
class TovoTableManager;

// Room for a display line of getListInfo and getListInfoFromHandle: "%2s %-65s %i" with any
// rink code, name and node number fits whole.
constexpr int TOVO_NODE_LINE_SIZE = 100;

// The highest ZZ number of a new node record.
constexpr int TOVO_NODE_DEFAULT_ZZMAX = 91999;
// The provisional range of a new central installation: above every number of a new node
// record. The central installation's own node record (key 0: it serves no ice rink) holds its
// range, so that the ranges given to the rinks' nodes keep clear of it.
constexpr int TOVO_CENTRAL_ZZMIN = TOVO_NODE_DEFAULT_ZZMAX + 1;
constexpr int TOVO_CENTRAL_ZZMAX = 99999;
constexpr const char* TOVO_CENTRAL_NODE_KEY = "0";
constexpr const char* TOVO_NODES_RESET_GENERATION_KEY = "NodesResetGeneration";
// The configuration key of the node's provisional numbers held at the central office.
constexpr const char* TOVO_SPENT_ZZ_KEY = "spentZZ";

// Crosses the library boundary: fixed layout, the columns of tblnodes in order.
struct NodeDataRec {
    char nodIcerinkID[80];   // the ice rink's handle: the node's key
    int nodSeason;
    int nodNr;
    int nodMaxGeneration;    // highest generation taken over from this node (0 after a reset)
    int nodZZmin;
    int nodZZmax;
    int nodLastImport;       // day number of the last import from this node
};

class TovoNodeSessionControl : public TovoSessionGUIInterface {
public:
    explicit TovoNodeSessionControl(TovoSessionControl* owner = nullptr);
    ~TovoNodeSessionControl() override;

    // ---- virtual operations in slot order ----
    // Slot 0: every node with its ice rink's code and name, ordered by rink code, whatever
    // the mode and selections. True when err is not 0.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int listMode, int& err, char* sel1,
                 char* sel2) override;
    // Slot 1: "%2s %-65s %i" with rink code, rink name and node number into line
    // (TOVO_NODE_LINE_SIZE bytes); the width is not used.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int width, int& err) override;
    // Slot 2: the row of the rink handle, -1 when none.
    int getIndexOfHandle(TovoResultSet* set, char* handle, int& err) override;
    // Slot 3: the line of the rink's node (the line first, the handle second, as every
    // operation that returns a text for a handle). 1054 no node, 1055 several.
    [[nodiscard]] virtual bool getListInfoFromHandle(char* line, char* handle, int width, int& err);
    // Slot 4: the row's handle, then the node read anew from the database.
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, NodeDataRec* record, int row, int spare, int& err);
    // Slot 5: stores the record under its own rink handle; handle gets that handle.
    [[nodiscard]] virtual bool createNewRecord(char* handle, NodeDataRec* record, int spare, int& err);
    // Slot 6: the row's handle, then modifyRecord by handle.
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, NodeDataRec* record, int row, int spare,
                              int& err);
    // Slot 7: deletes the row's node.
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* set, int row, int& err);
    // Slot 8: all zero, nodZZmax 91999.
    virtual void initNewDataRec(NodeDataRec* record);
    // Slot 9: the row's nodIcerinkID text.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    // Slot 10: whether the rink has a node row (false also when that cannot be read; err 5).
    [[nodiscard]] virtual bool icerinkExists(char* handle, int& err);
    // Slot 11: the rink's node takes season and node number of the registration; a rink
    // without node row gets one (all other fields 0).
    [[nodiscard]] virtual bool setRegistration(char* handle, RegisteredNodeDataRec* registration, int& err);
    // Slot 12: the rink's node. 1054 none, 1055 several.
    [[nodiscard]] virtual bool getRecordFromHandle(NodeDataRec* record, char* handle, int spare, int& err);
    // Slot 13: the rink's node and the registration its season and node number name (the
    // registered-node control's getRecordFromHandle; the result is that call's).
    [[nodiscard]] virtual bool getRecordFromHandle(NodeDataRec* record, RegisteredNodeDataRec* registration,
                                     char* handle, int spare, int& err);

    // ---- not virtual ----
    // UPDATE of every column but the key of the rink's node.
    [[nodiscard]] bool modifyRecord(char* handle, NodeDataRec* record, int spare, int& err);
    // INSERT of all seven columns with nodIcerinkID = handle (imports store nodes so).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, NodeDataRec* record, int spare, int& err);
    // Deletes a set of this control's kind; any other is left alone (logged while a session
    // is open).
    void destroyNodeResultSet(TovoResultSet* set);
    // nodMaxGeneration back to 0 on the rink's node, or on every node when handle is null or
    // empty, so that the next data file to that node is whole; this database's highest
    // generation is kept as the mark of the reset.
    [[nodiscard]] bool resetNodesMaxGeneration(int& err, char* handle);
    // The generation to keep for the node when a data file from it tells its highest one
    // (MAXGEN). A node reset to 0 stays there while it tells a generation it may have held
    // before the reset (one not above the mark): it has not taken a whole file since, and the
    // next one to it must still be whole.
    int generationFromFile(const NodeDataRec& node, int reported);
    // Every node with all seven columns as one table section of a data file.
    [[nodiscard]] bool writeToFile(void* container, int& err);
    // Takes the node table over from the temporary import database and derives the own
    // node's ZZ range and the database role from the own rink's row. Nothing on the central
    // database (true). True when the own rink has no node row after the take-over. Without an
    // own rink every ZZ number is allowed; the table is left as it was, but on an ice-rink
    // database whose own rink has not arrived yet, which takes it over (for takeOwnRow).
    [[nodiscard]] bool duplicateFromTemp(int& err);
    // The own rink's row as an import takes it (the installation record info): the database
    // role and the installation's ZZ range follow it. The installation step calls it when it
    // gives an ice rink its home rink. True (1054) when the own rink has no node row.
    [[nodiscard]] bool takeOwnRow(const TovoInstanceInfoStruct& info, int& err);

    // What the last take-over of the own rink's row found: the database role before and after
    // (the same when it kept its role; -1 for both when there was no row), the node number the
    // row names and the installation's own.
    struct RoleChange {
        int from = -1, to = -1;
        int rowNode = 0, ownNode = 0;
        bool happened() const { return from != to; }
    };
    RoleChange roleChange;
    // What the change means, its reason and the way back, for the rink of that code: fixed
    // English text for the import's messages and the installation step.
    static std::string roleChangeText(const RoleChange& change, const char* rinkCode);

    // ---- fields, in order ----
    TovoSessionControl* owner;
    TovoClientSession* session = nullptr;
    TovoConfig* configuration = nullptr;
    std::unique_ptr<TovoTableManager> tableManager; // key nodIcerinkID, kind of TovoNodeListSet; owned
};
