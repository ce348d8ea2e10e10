/*
 * Shows one competitor's result on every distance in a grid and writes the edited cells back to
 * the heats. A grid row, a row of distances_ and an entry of shown_ share one index, so
 * fillQuickTimeDistances has to run before the other two work on rows. fillQuickTimes notes each
 * text it puts in the grid, and applyQuickTimes compares against those notes to find the rows to
 * store. The applying_ flag keeps a refresh of the page from overwriting typed cells between the
 * two.
 */
#include "desk/competition/Competitorquicktimes.h"

#include "desk/competition/Logiccompetitoredit.h"

#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "desk/ui/Button.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/Services.h"
#include "desk/ui/StringGrid.h"
#include "desk/ui/Win32.h"

#include <algorithm>

namespace {

// A text of a row that is no result: it changes nothing on its distance.
constexpr int TEXT_TIME_UNREAD = 201347;

TovoSessionControl& lib()
{
    return *LogicDefaultInteraction::form().session;
}

} // namespace

CompetitorQuickTimes::CompetitorQuickTimes(LogicCompetitorEdit& page, const Sheet& sheet) : page_(page), sheet_(sheet)
{
}

void CompetitorQuickTimes::fillQuickTimeDistances()
{
    distances_.reset();
    distanceCount_ = 0;
    int err = 0;
    char none[1] = "";
    // A refused list is told: the sheet then offers no distance to time.
    if (lib().distance->getList(inOut(distances_), distanceCount_, 0, err, page_.competitionHandle, none)) {
        LogicDefaultInteraction::report("editing competitors", "reading the distances for quick times", err);
        distances_.reset();
    }
    if (!distances_)
        distanceCount_ = 0;
    sheet_.grid->setColWidths(0, 475);
    // The grid keeps one row even without distances; the loops go by distanceCount_, so that row
    // is never read as a distance.
    sheet_.grid->setRowCount(std::max(distanceCount_, 1));
    for (int row = 0; row < distanceCount_; ++row) {
        char line[TOVO_DISTANCE_LINE_SIZE] = {};
        // A text that cannot be read stays empty.
        static_cast<void>(lib().distance->getListInfo(distances_.get(), line, row, 1, err));
        line[sizeof line - 1] = 0;
        sheet_.grid->setCells(0, row, LogicDefaultInteraction::shownText(line));
        sheet_.grid->setCells(1, row, QString());
    }
    // Sized together with the rows, since fillQuickTimes and applyQuickTimes index it by row.
    shown_.assign(size_t(distanceCount_), QString());
}

void CompetitorQuickTimes::fillQuickTimes(const std::string& competitorHandle)
{
    // Returns before shown_ is touched as well, so the typed cells are still compared with the
    // texts they replaced.
    if (applying_)
        return;
    shown_.assign(size_t(distanceCount_), QString());
    for (int row = 0; row < distanceCount_; ++row) {
        QString text;
        char distance[80] = {}, heat[80] = {};
        int err = 0;
        // The heat is looked up only once the distance's handle is known. A competitor without a
        // heat on the distance gets an empty cell, which differs from the "__" of a heat that has
        // no time.
        if (!competitorHandle.empty() && !lib().distance->getHandle(distances_.get(), distance, row, err) &&
            !lib().heats->getHandleFromDistanceCompetitor(heat, distance, const_cast<char*>(competitorHandle.c_str()),
                                                          err)) {
            RitDataRec rec{};
            if (!lib().heats->getRecordFromHandle(&rec, heat, 0, err)) {
                if (rec.crtTimeProfile == 0) {
                    // applyQuickTimes reads a leading underscore as no result, so this text stands
                    // for the same state in both directions.
                    text = "__";
                } else if (rec.crtTimeValid == 0) {
                    char t[TOVO_RACE_TIME_SIZE] = {};
                    TovoResultSet::time2char(rec.crtFinalTime, t, 0);
                    text = QString::fromLatin1(t);
                } else {
                    text = QString::fromLatin1(lib().heats->getRitAttrStr(&rec, false));
                }
            }
        }
        sheet_.grid->setCells(1, row, text);
        shown_[size_t(row)] = text;
    }
}

bool CompetitorQuickTimes::onCustomButton(QObject* sender)
{
    // The box merely switches the button; nothing is stored until the button itself is clicked.
    if (sender == sheet_.enable)
        sheet_.set->setEnabled(sheet_.enable->isChecked());
    else if (sender == sheet_.set)
        applyQuickTimes();
    else
        return false;
    return true;
}

void CompetitorQuickTimes::applyQuickTimes()
{
    // The store of a pending change shows the stored competitor: the grid keeps the typed
    // results meanwhile.
    applying_ = true;
    int err = 0;
    const bool stay = page_.checkUnsavedChanges(err);
    applying_ = false;
    // Heats refer to a stored competitor, so nothing is written when the store was called off, no
    // row is shown or the record is still new.
    if (stay || page_.listIndex < 0 || page_.isNewRecord)
        return;
    std::string competitor = page_.shownHandle();
    if (competitor.empty())
        return;
    bool unread = false;
    int refused = 0;   // the code of a time that could not be stored
    for (int row = 0; row < distanceCount_ && row < int(shown_.size()); ++row) {
        const QString text = sheet_.grid->cells(1, row).trimmed();
        // Rows the user left as shown keep their heat as it is (codes, thousandths).
        if (text == shown_[size_t(row)].trimmed())
            continue;
        signed char profile = 0, valid = 0;
        int time = 0;
        // All three values stay 0: no result. On an existing heat this takes the result away.
        if (text.isEmpty() || text.startsWith('-') || text.startsWith('_')) {
        } else if (text.startsWith('D') || text.startsWith('d')) {
            profile = 1;
            valid = 3;
        } else {
            int ms = 0;
            // Letters are refused before the parser sees the text. The row is skipped and its heat
            // left alone, while the remaining rows are still handled; the user is told once, after
            // the loop.
            const bool letters = std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isLetter(); });
            if (letters || !TovoResultSet::char2time(LogicDefaultInteraction::typedBytes(text).c_str(), &ms)) {
                unread = true;
                continue;
            }
            // A time of zero is treated like no result and leaves the profile at 0.
            if (ms != 0) {
                profile = 1;
                time = ms;
            }
        }
        char distance[80] = {}, heat[80] = {};
        if (lib().distance->getHandle(distances_.get(), distance, row, err))
            continue;
        if (!lib().heats->getHandleFromDistanceCompetitor(heat, distance, competitor.data(), err)) {
            RitDataRec rec{};
            if (lib().heats->getRecordFromHandle(&rec, heat, 0, err))
                continue;
            // A text can differ from the one shown and still mean the same: "-" typed over a heat
            // that already holds three zeros writes nothing.
            if (rec.crtTimeProfile == profile && rec.crtTimeValid == valid && rec.crtFinalTime == time)
                continue;
            rec.crtTimeProfile = profile;
            rec.crtTimeValid = valid;
            rec.crtFinalTime = time;
            if (lib().heats->modifyRecord(heat, &rec, 0, err))
                refused = err;
        } else if (!text.isEmpty()) {
            // A missing heat is made for any readable text that is not empty. So "-" enters the
            // competitor on the distance without a result, while an empty cell creates nothing.
            RitDataRec rec{};
            copyField(rec.crtDistanceID, distance);
            copyField(rec.crtCompetitorID, competitor.c_str());
            rec.crtTimeProfile = profile;
            rec.crtTimeValid = valid;
            rec.crtFinalTime = time;
            rec.crtETMode = TOVO_ET_MODE_OF_DISTANCE;
            // Nobody chooses a track on this sheet, so it is drawn at random: a remainder below 5
            // gives the outer track, the others the inner. It has to be set before the pair number
            // is asked for, which depends on it.
            rec.crtTrack = ui::Services::random().next() % 10 < 5 ? TRACK_OUTER : TRACK_INNER;
            if (lib().heats->getNewPairNo(&rec.crtPairNr, distance, ENUM_TRACK(rec.crtTrack), err))
                continue;
            char created[80] = {};
            // A refusal does not stop the loop; the code of the last one is what gets reported.
            if (lib().heats->createNewRecord(created, &rec, page_.competitionHandle, 0, err))
                refused = err;
        }
    }
    // Reads the stored results back, so the grid and shown_ agree again and a second click writes
    // no row twice. This works because applying_ is already false here; texts that could not be
    // stored are replaced by what the heats hold.
    fillQuickTimes(page_.shownHandle());
    if (refused != 0)
        LogicDefaultInteraction::report("editing competitors", "storing quick times", refused);
    if (unread)
        page_.messageBox(TEXT_TIME_UNREAD, 8002, ui::MB_OK | ui::MB_ICONWARNING);
}
