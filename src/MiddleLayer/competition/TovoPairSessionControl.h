#pragma once
// The pairs of a distance: the two heats with one pair number, the inner one on lane 0 and the
// outer one on lane 1. There is no pair table; the control shows the heats (through the heat
// control) as pairs, stores lane assignments and renumbers pairs. It has no table manager.
#include "db/TovoListSets.h"
#include "db/TovoSessionGUIInterface.h"

#include <functional>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;
struct RitDataRec;

// The pair index is not an entry of the list.
constexpr int TOVO_ERR_NO_SUCH_PAIR = 12;

// Room for a pair's display line (getListInfo).
constexpr int TOVO_PAIR_LINE_SIZE = 512;

class TovoPairSessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TOVO_KIND_PAIR_LIST;

    explicit TovoPairSessionControl(TovoSessionControl* owner) : owner(owner) {}

    // ---- virtual operations in slot order ----
    // The full getList with the handle and mode, no distances, no club. Always false.
    [[nodiscard]] bool getList(TovoResultSet** list, int& count, int listMode, int& err, char* handle, char* ignored) override;
    // Pair label, then "+" or blank, name of the inner lane, "__", and the same of the outer
    // lane (TOVO_PAIR_LINE_SIZE bytes); line form 11 and up adds the extra item of kind
    // lineForm - 10 to each. 6 for a set of another kind.
    [[nodiscard]] bool getListInfo(TovoResultSet* list, char* line, int pair, int lineForm, int& err) override;
    // Both heats of the pair entry, inner lane first; an empty lane a placeholder with the
    // pair number, the lane and rowIndex -1.
    [[nodiscard]] virtual bool getRecords(TovoResultSet* list, RitDataRec* inner, RitDataRec* outer, int pair, int ignored,
                            int& err);
    // The competitor's name line with its reference number.
    [[nodiscard]] virtual bool getName(char* line, char* competitor, int& err);
    // The highest crtPairNr of the list's rows; lowest - 1 without rows. err is not written.
    virtual int getLastPairNo(TovoResultSet* list, int& err);
    virtual int getNextPairNo(TovoResultSet* list, int& err);
    // Stores the competitors of one pair's two lanes and reopens the distance's list into
    // *list; index = the pair's entry in it. A lane whose timed heat would lose its competitor
    // is refused (true, err unchanged, the other lane still stored).
    [[nodiscard]] virtual bool saveRecords(TovoResultSet** list, int& count, int& index, RitDataRec* inner, RitDataRec* outer,
                             char* competition, char* distance, int ignored, bool& changed, int& err);
    // Every heat from the pair number on moves one up; the list is not reopened.
    [[nodiscard]] virtual bool insertEmptyPair(TovoResultSet* list, int pairNumber, int& err);
    // Both heats of the entry deleted and the later pairs moved one down, as one unit; a timed
    // heat stays and nothing is moved then. 12 for an entry outside the list.
    [[nodiscard]] virtual bool deletePair(TovoResultSet** list, int& count, int pair, int& err);
    // Every heat of the list moved so that the lowest pair number becomes firstPairNumber.
    [[nodiscard]] virtual bool modifyFirstPairNo(TovoResultSet* list, int firstPairNumber, int& err);
    // The distances numbered from to to (both included) continue the pair numbers of the
    // first of them, each from where the one before ended, as one unit.
    [[nodiscard]] virtual bool continuePairNumbering(char* competition, int fromDistanceNumber, int toDistanceNumber, int& err);

    // ---- not virtual ----
    // The pair list of the mode (see the unit's source). Always false; a refused query leaves 5
    // and an empty list.
    [[nodiscard]] bool getList(TovoResultSet** list, int& count, char* handle, int listMode, int& err,
                 char distances[][80], int distanceCount, char* club);
    // getRecords with each lane's stored heat read by read (by its handle), for the work that
    // holds the heats already.
    [[nodiscard]] bool getRecords(TovoResultSet* list, RitDataRec* inner, RitDataRec* outer, int pair, int& err,
                    const std::function<bool(char* handle, RitDataRec& rec, int& err)>& read);
    // The heats of every competitor of the competition (every column) with their distance
    // numbers, in no particular order, in row order: one list for the lists of mode 1 of all
    // of them. Always false; a refused query leaves 5 and an empty list.
    [[nodiscard]] bool getCompetitionList(TovoResultSet** list, int& count, char* competition, int& err);
    // The heat row of heatHandle given to rec's competitor and rewritten from rec (its ID kept).
    [[nodiscard]] bool reCreateRecord(RitDataRec* rec, char* heatHandle, int ignored, int& err);
    // The heat in the first place of the entry from the list's own columns; an empty place a
    // cleared record with rowIndex -1.
    [[nodiscard]] bool getFirstRecordOfPair(TovoResultSet* list, RitDataRec* rec, int pair, int ignored, int& err);
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyPairResultSet(TovoResultSet* set);

    // ---- the first pair number of a distance, as one unit ----
    // The distance's first pair number stored and every heat of its pair list moved by the
    // difference to the list's first number, both or neither. True on failure.
    [[nodiscard]] bool changeFirstPairNo(TovoResultSet* list, char* distance, int firstPairNumber, int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
    TovoSessionControl* owner;                  // reaches the heats, competitor and distance controls
};
