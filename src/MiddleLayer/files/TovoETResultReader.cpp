/*
 * Reads a distance's result file line by line, gathers an inner and an outer lane into a pair, and
 * stores the heats in one transaction. read feeds each parsed line to take, a small state machine
 * that fills the two lanes. When a pair ends, storePair passes its lanes to the link's
 * saveTimeRec, which collects the changes to existing heats in pending_. storeChanges writes those
 * at the end, with their marks and the distance's end time. A failure recorded by fail turns the
 * commit into a rollback and keeps the file in place.
 */
#include "files/TovoETResultReader.h"

#include "competition/TovoCompetitionSnapshot.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTransaction.h"
#include "files/ET_ServerContext.h"
#include "files/TovoETSessionControl.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

} // namespace

// The link, the context and the distance handle are referred to, not copied, so they must outlive
// the reader.
TovoETResultReader::TovoETResultReader(TovoETSessionControl& link, ET_ServerContext* context, char* distanceHandle,
                                       int number)
    : link_(link), owner_(link.owner), context_(context), distanceHandle_(distanceHandle), number_(number),
      data_(std::make_unique<TovoCompetitionSnapshot>(link.owner, context->competition))
{
}

// Defined here because the header only declares TovoCompetitionSnapshot, and the unique_ptr needs
// the full type to delete it.
TovoETResultReader::~TovoETResultReader() = default;

bool TovoETResultReader::read(bool move, int& err)
{
    err = 0;
    // True means failure here, as it does for begin, commit, rename and remove below.
    if (data_->distance(distanceHandle_, distance_, err)) {
        link_.logMessagef(context_, "ERROR: Cannot get distance %s", distanceHandle_);
        return true;
    }
    // The file touches only the heats on its length: its skaters' heats and the rivals of their
    // marks.
    data_->focusOnLength(distance_.cdsDistance);
    std::string name = resultFileName(distance_.cdsDistance, number_);
    std::string path = context_->clientPath(name.c_str());
    file_.reset(context_->files.openForReading(path, err));
    if (!file_) {
        link_.logMessagef(context_, "ERROR: Cannot open %s", context_->path(name.c_str()).c_str());
        return true;
    }
    TovoTransaction unit(link_.session);
    int e = 0;
    if (unit.begin(e)) {
        link_.logMessagef(context_, "Error occured while saving result data");
        err = e;
        return true;
    }
    bool readFailed = false;
    std::string line;
    context_->holdLog(true);
    // The state is tested first, so no further line is read once the reading is cancelled.
    while (state_ != State::Cancelled && readResultLine(file_.get(), line, &readFailed)) {
        context_->writeLog(line.c_str());
        ETResultRec r;
        parseResultLine(&r, line.c_str());
        take(r);
    }
    if (readFailed) {
        link_.logMessagef(context_, "ERROR: Cannot read %s", context_->path(name.c_str()).c_str());
        fail(TOVO_ERR_ET_FILE);
    }
    // No line follows the last pair to close it, so it is stored here.
    if (state_ != State::Cancelled) storePair();
    context_->holdLog(false);
    // Closed before the move below, since Windows normally refuses to rename an open file.
    file_.reset();
    if (!failed_) storeChanges();
    // storeChanges may have failed as well, so the flag is tested again after it. A failed commit
    // also counts, which is why err is set only afterwards.
    if (failed_) unit.rollback();
    else if (unit.commit(e)) fail(e);
    err = err_;
    // Moved only after the commit, so the file stays for another read until its times are stored.
    // If the rename fails the file is deleted instead; if that fails too, it is only logged and
    // the read still counts as successful.
    if (move && !failed_) {
        std::string last = context_->path("last_input.txt");
        // An old copy that cannot go is replaced by the rename below.
        static_cast<void>(context_->files.remove(last, e));
        if (context_->files.rename(path, last, e) && context_->files.remove(path, e))
            link_.logMessagef(context_, "ERROR: Cannot remove %s", path.c_str());
    }
    return failed_;
}

void TovoETResultReader::take(const ETResultRec& r)
{
    // The state is set back before the switch, so the same line closes the old pair and is then
    // taken as the start of the next. After the lines result, result, lap, a new result line
    // stores the pair and becomes the inner lane of another.
    if ((state_ == State::PairRead && r.kind != ETLINE_LAP) ||
        (state_ == State::InnerLaneRead && r.kind == ETLINE_OTHER))
        state_ = State::BetweenPairs;
    switch (state_) {
    case State::BetweenPairs:
        // Must come before takeResult, because it clears the star and winner flags that takeResult
        // sets. With empty lanes it stores nothing.
        storePair();
        if (r.kind == ETLINE_RESULT) {
            takeResult(0, r);
            state_ = State::InnerLaneRead;
        } else if (r.kind == ETLINE_HEADER && !idAccepted(r)) {
            // Cancelling is not a failure: pairs closed before this header are still committed,
            // and the file is moved as after a full read.
            state_ = State::Cancelled;
        }
        break;
    case State::InnerLaneRead:
        if (r.kind == ETLINE_RESULT) {
            takeResult(1, r);
            state_ = State::PairRead;
        } else if (r.kind == ETLINE_LAP) {
            // Laps straight after the inner lane mean that the pair has no outer result line; a
            // later result line begins a new pair.
            takeLaps(r);
            state_ = State::PairRead;
        }
        break;
    case State::PairRead: takeLaps(r); break;
    case State::Cancelled: break;
    }
}

void TovoETResultReader::fail(int code)
{
    failed_ = true;
    if (err_ == 0) err_ = code ? code : TOVO_ERR_ET_FILE;
}

void TovoETResultReader::storePair()
{
    for (Lane& lane : lanes_) {
        // A lane stays unfilled when its start number is 0, unknown or contradicted by the
        // reference number.
        if (!lane.filled() || lane.heat.crtTimeProfile == 0) continue;
        int e = 0;
        // Laps that do not fit the code are logged by the encoder; the time is stored all the same.
        static_cast<void>(owner_->heats->encodeLapTimes(&lane.heat, lane.passings.data(), int(lane.passings.size()), e));
        // A failure does not end the loop: the other lane and the following lines are still worked
        // through and logged, and read rolls everything back. The marks are tested after this call
        // because it sets them.
        if (link_.saveTimeRec(context_, *data_, &lane.heat, star_, pending_, e)) {
            link_.logMessagef(context_, "Error occured while saving result data");
            fail(e);
        } else if (lane.heat.crtRecords[0]) {
            marked_ = true;
        }
    }
    lanes_[0] = Lane{};
    lanes_[1] = Lane{};
    star_ = innerWinner_ = lapsCut_ = false;
}

void TovoETResultReader::storeChanges()
{
    // A record mark among the file's heats sets the marks of the whole distance again (a time
    // may take a record from a heat that held it): the file's heats are stored with their new
    // marks, the other heats whose marks change with those alone.
    std::vector<std::pair<std::string, RitDataRec>> marks, others;
    int e = 0;
    // Marks that cannot be worked out whole are no failure of the file: the times are stored,
    // with the marks worked out before the heat that failed.
    if (marked_) static_cast<void>(owner_->heats->marksOfDistance(*data_, distanceHandle_, marks, e));
    for (const auto& [handle, rec] : marks) {
        // pending_ holds only heats that existed before. A heat created by saveTimeRec is already
        // in the database, so its new marks go with the others.
        auto stored = pending_.find(handle);
        if (stored == pending_.end()) {
            others.push_back({handle, rec});
            continue;
        }
        stored->second.crtPersonalBest = rec.crtPersonalBest;
        copyField(stored->second.crtRecords, rec.crtRecords);
    }
    std::vector<std::pair<std::string, RitDataRec>> heats(pending_.begin(), pending_.end());
    pending_.clear();
    if (owner_->heats->modifyRecords(heats, e)) {
        link_.logMessagef(context_, "Error occured while saving result data");
        fail(e);
        return;
    }
    // Marks that cannot be stored stay as they were; the times are stored.
    if (others.empty() || !owner_->heats->storeMarks(others, e))
        for (const auto& [handle, rec] : marks) data_->storeHeat(handle, rec);
    // The end time only moves forward: a clock of 875 replaces a stored 870, not a stored 880.
    // Failing to store it is logged but does not undo the times.
    if (endTime_ > distance_.cdsEndTime) {
        if (owner_->distance->modifyEndTime(distanceHandle_, endTime_, e))
            link_.logMessagef(context_, "ERROR: Cannot store the end time of distance %i", number_);
        else distance_.cdsEndTime = endTime_;
    }
}

void TovoETResultReader::display(const ETResultRec& r)
{
    char text[TOVO_ET_TEXT_SIZE];
    TovoETSessionControl::formatResultLine(&r, text, owner_);
    link_.queueMessage(text);
}

void TovoETResultReader::takeResult(int laneIndex, const ETResultRec& r)
{
    if (laneIndex == 0) {
        star_ = r.star;
        innerWinner_ = isPairWinner(r);
        pairNr_ = r.pairNr;
        // An unreadable clock is -1 and loses against the starting value 0.
        endTime_ = std::max(endTime_, r.clockMinutes);
    }
    // 1 marks the winner, 2 the other skater, 0 a pair without the code. If both lanes carry the
    // code, the inner one counts.
    int winner = laneIndex == 0 ? (innerWinner_ ? 1 : 0) : innerWinner_ ? 2 : isPairWinner(r) ? 1 : 0;
    // The inner heat was filled before the outer line showed who won; it is still in memory, so it
    // can be corrected.
    if (laneIndex == 1 && winner == 1) lanes_[0].heat.crtPairWinner = 2;
    // Start number 0 is a lane without a skater. The return comes after the lines above so that
    // its star, clock and winner code still count for the pair.
    if (r.startNumber == 0) return;
    display(r);
    char competitor[TOVO_HANDLE_SIZE] = {};
    char natRefNr[8] = {};
    std::string found, foundNatRefNr;
    int e = 0;
    bool missing = data_->competitorByStartNumber(r.startNumber, found, foundNatRefNr, e);
    copyField(competitor, found.c_str());
    copyField(natRefNr, foundNatRefNr.c_str());
    if (missing) {
        // An unknown or ambiguous number costs only this skater's time; the lane stays empty and
        // the rest of the file is stored.
        if (e == TOVO_ERR_START_NUMBER_NOT_FOUND || e == TOVO_ERR_START_NUMBER_NOT_UNIQUE) {
            link_.logMessagef(context_, "ERROR: non existing startnumber: %i, skipping.", r.startNumber);
        } else {
            // The competitors could not be read: the file is read again at the next poll.
            link_.logMessagef(context_, "ERROR: Cannot read the competitor with startnumber %i", r.startNumber);
            fail(e);
        }
        return;
    }
    // The start number alone could lead to a different skater, so the reference number has to
    // agree too, apart from blanks around it.
    if (trimmed(natRefNr) != trimmed(r.natRefNr)) {
        link_.logMessagef(context_, "ERROR: national reference number mismatch for startnumber %i, skipping",
                          r.startNumber);
        link_.logMessagef(context_, "(expected '%s', found '%s')", natRefNr, r.natRefNr);
        return;
    }
    RitDataRec& heat = lanes_[laneIndex].heat;
    heat = RitDataRec{};
    heat.rowIndex = -1;
    std::snprintf(heat.crtDistanceID, sizeof heat.crtDistanceID, "%s", distanceHandle_);
    std::snprintf(heat.crtCompetitorID, sizeof heat.crtCompetitorID, "%s", competitor);
    // Track and pair number from the file serve a new heat; saveTimeRec puts the stored ones back
    // when the heat exists.
    heat.crtTrack = static_cast<signed char>(laneIndex);
    heat.crtPairNr = r.pairNr;
    applyResultStatus(r, &heat, owner_->heats->ManualMode());
    heat.crtPairWinner = static_cast<signed char>(winner);
}

void TovoETResultReader::takeLaps(const ETResultRec& r)
{
    display(r);
    // Each lap line adds one entry to both lanes, 0 for a missing time, so that later passings
    // keep their place in the list.
    const int passing[2] = {r.innerPassing, r.outerPassing};
    for (int i = 0; i < 2; ++i) {
        if (lanes_[i].passings.size() < size_t(TOVO_ET_MAX_LAPS)) {
            lanes_[i].passings.push_back(passing[i]);
        } else if (!lapsCut_) {
            link_.logMessagef(context_, "WARNING: more than %i lap times in pair %i, the rest is not read",
                              TOVO_ET_MAX_LAPS, pairNr_);
            lapsCut_ = true;
        }
    }
}

bool TovoETResultReader::idAccepted(const ETResultRec& r)
{
    std::string_view id = r.competitionId;
    // The length test comes first because size() - 7 would wrap around for a shorter id.
    if (id.size() >= 7 && id.substr(id.size() - 7) == "UNKNOWN") {
        link_.logMessagef(context_, "Unknown TOVOIDCODE (%s), ignoring", r.competitionId);
        return true;
    }
    if (id == context_->competitionId) return true;
    link_.logMessagef(context_, "Incorrect TOVOIDCODE (found %s, expected %s)", r.competitionId,
                      context_->competitionId);
    // The mismatch is logged in either case; without the id check the reading goes on.
    if (!context_->checkId) return true;
    link_.logMessagef(context_, "Reading of datafile cancelled");
    return false;
}
