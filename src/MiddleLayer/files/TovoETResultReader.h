#pragma once
// The reading of one result file of the timing client into the heats of its distance. The
// lines come one by one (take), each in the state the reader stands in: between pairs, after
// the inner lane's result line, after the outer lane's result line or the pair's lap lines,
// or cancelled by another competition's id. A pair is stored when the next one begins and at
// the end of the file, and every time of the file is stored as one unit on the link's session:
// when one cannot be stored none is, and the file is read again at the next poll.
//
// The reader looks at the competition through one snapshot for the file (its competitors,
// heats, the index of its skaters, the records): the heats of the file are worked out in
// memory, the changed ones stored together at the end with the distance's end time.
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "files/TovoETResultFile.h"
#include "files/TovoOwnedFile.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TovoCompetitionSnapshot;
class TovoETSessionControl;
class TovoSessionControl;
class ET_ServerContext;

class TovoETResultReader {
public:
    // Where the reader stands between two lines.
    enum class State {
        BetweenPairs,    // no pair begun (or the last one ended)
        InnerLaneRead,   // the inner lane's result line read
        PairRead,        // the outer lane's result line, or lap lines, read
        Cancelled        // another competition's id with the id check on: nothing more is read
    };

    // The result file of the distance (its handle and number in the competition of the link).
    TovoETResultReader(TovoETSessionControl& link, ET_ServerContext* context, char* distanceHandle, int number);
    ~TovoETResultReader();
    TovoETResultReader(const TovoETResultReader&) = delete;
    TovoETResultReader& operator=(const TovoETResultReader&) = delete;

    // Reads the whole file into the heats (TovoETSessionControl::parseETResultsFile): the
    // distance read, the file opened, its lines taken, the last pair stored, the unit
    // committed. With move the file becomes last_input.txt after a successful read. True
    // when the distance or the file cannot be read or a time could not be stored; err says
    // why (14 the file).
    [[nodiscard]] bool read(bool move, int& err);

    // One line of the file, in the state the reader stands in. A pair ends at a line that
    // cannot belong to it; that line is then taken as the start of what follows, so that a
    // pair written right after the lap lines of the one before is not lost.
    void take(const ETResultRec& line);
    State state() const { return state_; }

private:
    // One lane of the pair being read: the heat as the result line gives it and the passing
    // times of the lap lines.
    struct Lane {
        RitDataRec heat{};
        std::vector<int> passings;
        bool filled() const { return heat.crtCompetitorID[0] != 0; }
    };

    // The lanes of the pair that hold a skater and a time into the heats; then an empty pair,
    // also after one whose skaters could not be identified, so that no passing time of one
    // pair reaches the next.
    void storePair();
    // The result line of a lane (0 inner, 1 outer): the pair's marks from the inner lane, the
    // distance's end time moved on by a later clock, the skater found by start number.
    void takeResult(int lane, const ETResultRec& line);
    // The passing times of a lap line, at most TOVO_ET_MAX_LAPS a lane.
    void takeLaps(const ETResultRec& line);
    // The competition id of a header line is this link's (or unknown), else reported; false
    // when the id check stops the reading.
    bool idAccepted(const ETResultRec& line);
    // The heats in pending (with the marks of the distance set again when one carries a record
    // mark) and the distance's end time stored; a failure is reported.
    void storeChanges();
    // The line's display text into the link's queue.
    void display(const ETResultRec& line);
    // The read failed: the first code stays (14 when none is given).
    void fail(int code);

    TovoETSessionControl& link_;
    TovoSessionControl* owner_;
    ET_ServerContext* context_;
    char* distanceHandle_;
    int number_;
    DistanceDataRec distance_{};
    std::unique_ptr<TovoCompetitionSnapshot> data_;
    std::map<std::string, RitDataRec> pending_;   // the changed heats that are there, by handle
    int endTime_ = 0;                             // the distance's end time as the file moves it
    TovoOwnedFile file_;
    State state_ = State::BetweenPairs;
    Lane lanes_[2];
    bool star_ = false;          // the pair's times replace faster ones
    bool innerWinner_ = false;   // the inner lane holds the pair-winner code
    bool lapsCut_ = false;       // the pair's lap lines went beyond the limit (reported once)
    int pairNr_ = 0;
    bool failed_ = false;
    bool marked_ = false;        // a stored heat carries a record mark
    int err_ = 0;
};
