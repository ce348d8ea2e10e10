/*
 * Assigns transponder sets to the slots of the shown competitor's record and keeps track of which
 * sets other competitors hold. The page owns the shared state: load fills transponderSets with
 * pairs of handle and name, and countUse fills transponderUse with the number of other holders per
 * handle. giveFreeSets and fillCombo rely on both, so these must have run first. The combo boxes
 * show names while the record stores handles, and show and read translate between them slot by
 * slot.
 */
#include "desk/competition/Competitortransponders.h"

#include "desk/competition/Logiccompetitoredit.h"
#include "desk/shell/Logicerrorreport.h"

#include "db/TovoSessionControl.h"
#include "masterdata/TovoTransponderSessionControl.h"
#include "desk/ui/ComboBox.h"

#include <algorithm>
#include <iterator>

namespace {

TovoSessionControl& lib()
{
    return *LogicDefaultInteraction::form().session;
}

} // namespace

CompetitorTransponderSets::CompetitorTransponderSets(LogicCompetitorEdit& page,
                                                     ui::ComboBox* const (&sets)[TOVO_MAX_COMPETITOR_SETS])
    : page_(page)
{
    std::copy(std::begin(sets), std::end(sets), std::begin(sets_));
}

void CompetitorTransponderSets::load()
{
    // Emptied before the query, so a refused list leaves no names from an earlier read.
    page_.transponderSets.clear();
    OwnedListSet set;
    int count = 0, err = 0;
    char none1[1] = "", none2[1] = "";
    // A refused list is told; the shown sets then have no names to be read back by.
    listed_ = !lib().transponders->getList(inOut(set), count, 2, err, none1, none2);
    if (!listed_) {
        LogicDefaultInteraction::report("editing competitors", "reading transponder sets", err);
        return;
    }
    for (int row = 0; set && row < count; ++row) {
        TransponderDataRec rec{};
        char handle[80] = {};
        // A row that cannot be read or whose trnStatus is 0 is left out, so it is neither offered
        // in the combo boxes nor given to a competitor.
        if (lib().transponders->getRecord(set.get(), &rec, row, 0, err) ||
            lib().transponders->getHandle(set.get(), handle, row, err) || !rec.trnStatus)
            continue;
        page_.transponderSets.emplace_back(LogicDefaultInteraction::fieldBytes(handle, sizeof handle),
                                           LogicDefaultInteraction::fieldBytes(rec.trnSetName, sizeof rec.trnSetName));
    }
}

// Counts holders over the whole competition, then takes off the sets of the shown record, so what
// remains is use by others. A set held by the shown competitor alone goes from 1 to 0 and is free
// to keep; one shared with another goes from 2 to 1 and counts as used. page_.record must
// therefore already be the shown competitor's.
void CompetitorTransponderSets::countUse()
{
    auto& use = page_.transponderUse;
    use.clear();
    OwnedListSet set;
    int count = 0, err = 0;
    char none[1] = "";
    // One list of every competitor's sets; the rows are read from it without further queries.
    if (lib().competitor->getList(inOut(set), count, 7, err, page_.competitionHandle, none)) {
        LogicDefaultInteraction::form().errorReport->report("Transponder sets", "accessing the Database", 0, err);
        return;
    }
    for (int row = 0; set && row < count; ++row)
        for (int i = 0; i < TOVO_MAX_COMPETITOR_SETS; ++i) {
            char handle[80] = {};
            if (!lib().competitor->getTransponderHandleFromSet(set.get(), row, i, err, handle) && handle[0])
                ++use[LogicDefaultInteraction::fieldBytes(handle, sizeof handle)];
        }
    for (const auto& h : page_.record.transponderIDs)
        if (h[0]) {
            auto it = use.find(LogicDefaultInteraction::fieldBytes(h, sizeof h));
            // The record may hold a set that the list did not count for it, so the number is kept
            // from falling below zero.
            if (it != use.end() && it->second > 0)
                --it->second;
        }
}

// Gives sets only when some other competitor holds one; in a competition without transponders in
// use the record stays as it is. Free sets go into the slots from the first on, in list order:
// with lastSetCount 2 and sets A, B, C, of which A is in use, slot 0 gets B and slot 1 gets C.
void CompetitorTransponderSets::giveFreeSets()
{
    const auto& use = page_.transponderUse;
    const bool anyInUse = std::any_of(use.begin(), use.end(), [](const auto& u) { return u.second > 0; });
    if (!anyInUse)
        return;
    CompetitorDataRec& record = page_.record;
    record.cptTriggerCount = page_.lastTriggerCount;
    int given = 0;
    for (const auto& [handle, name] : page_.transponderSets) {
        if (given >= page_.lastSetCount || given >= TOVO_MAX_COMPETITOR_SETS)
            break;
        auto it = use.find(handle);
        if (it != use.end() && it->second > 0)
            continue;
        copyField(record.transponderIDs[given++], handle.c_str());
    }
}

// Each box gets at most the one item of its slot, enough to display it; fillCombo supplies the
// full choice.
void CompetitorTransponderSets::show()
{
    const CompetitorDataRec& record = page_.record;
    for (int i = 0; i < TOVO_MAX_COMPETITOR_SETS; ++i) {
        ui::ComboBox* combo = sets_[i];
        combo->clear();
        const std::string handle =
            LogicDefaultInteraction::fieldBytes(record.transponderIDs[i], sizeof record.transponderIDs[i]);
        if (handle.empty())
            continue;
        // Stands in the box when no listed set has the handle, so the slot does not look empty.
        QString name = QString("?%1?").arg(QString::fromStdString(handle));
        for (const auto& [h, n] : page_.transponderSets)
            if (h == handle)
                name = LogicDefaultInteraction::shownText(n);
        combo->addItem(name);
        combo->setItemIndex(0);
    }
}

void CompetitorTransponderSets::read()
{
    // Without names nothing can be translated back, and clearing the slots below would lose the
    // handles the record holds.
    if (!listed_)
        return;
    CompetitorDataRec& record = page_.record;
    for (int i = 0; i < TOVO_MAX_COMPETITOR_SETS; ++i) {
        // Cleared first, so that an empty box, or a text that names no set, leaves the slot empty.
        record.transponderIDs[i][0] = 0;
        const std::string text = LogicDefaultInteraction::typedBytes(sets_[i]->currentText());
        if (text.empty())
            continue;
        for (const auto& [h, n] : page_.transponderSets)
            if (n == text) {
                copyField(record.transponderIDs[i], h.c_str());
                break;
            }
    }
}

void CompetitorTransponderSets::fillCombo(ui::ComboBox* combo)
{
    // Taken before clear, which removes the current text; it is needed to select the same set
    // again in the new list.
    const QString noted = combo->currentText();
    std::vector<QString> others;
    // Names chosen in the other boxes may not be stored yet and so are missing from
    // transponderUse; they are gathered here to keep one set from being offered as free twice.
    for (ui::ComboBox* c : sets_)
        if (c != combo && !c->currentText().isEmpty())
            others.push_back(c->currentText());
    combo->beginUpdate();
    combo->clear();
    combo->addItem(QString());
    int select = 0;
    std::vector<QString> held;
    for (const auto& [handle, name] : page_.transponderSets) {
        const QString shown = LogicDefaultInteraction::shownText(name);
        auto it = page_.transponderUse.find(handle);
        const bool usedElsewhere = (it != page_.transponderUse.end() && it->second > 0) ||
                                   std::find(others.begin(), others.end(), shown) != others.end();
        if (usedElsewhere) {
            // Used sets are put behind the free ones but can still be chosen. With A, B and C, of
            // which B is used, the items are a blank, A, C, "---" and B.
            held.push_back(shown);
            continue;
        }
        const int item = combo->addItem(shown);
        if (shown == noted)
            select = item;
    }
    if (!held.empty()) {
        combo->addItem("---");
        for (const QString& shown : held) {
            const int item = combo->addItem(shown);
            if (shown == noted)
                select = item;
        }
    }
    // Index 0 is the blank item, selected when the noted text is not among the sets.
    combo->setItemIndex(select);
    combo->endUpdate();
}

// Keeps the trigger count within the number of sets held: 3 triggers with 2 sets become 2. Without
// sets the count stays as it is, apart from a negative one, which becomes 1 first.
void CompetitorTransponderSets::holdTriggerCount()
{
    CompetitorDataRec& record = page_.record;
    if (record.cptTriggerCount < 0)
        record.cptTriggerCount = 1;
    const int sets = heldSets(record);
    if (sets > 0 && sets < record.cptTriggerCount)
        record.cptTriggerCount = sets;
}

// Counts slots whose handle is not empty, wherever they stand, so gaps between filled slots do not
// matter.
int CompetitorTransponderSets::heldSets(const CompetitorDataRec& record)
{
    return int(std::count_if(std::begin(record.transponderIDs), std::end(record.transponderIDs),
                             [](const char* h) { return h[0] != 0; }));
}
