/*
 * Runs a global report and answers the template scanner while it works through the template.
 * report clears the state of the run before, copies the selection and settles the output name;
 * initReport then loads the fixed records and the template and has the output created. For a loop,
 * the engine methods open a list at a nesting level, make one element current, give group keys and
 * drop the list at the end. They share current_, from which processField writes the fields, so an
 * element must be made current before its fields are asked for.
 */
#include "files/TovoGlobRepProcessControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include <cstdio>
#include <cstring>

const char TovoGlobRepProcessControl::escapeCode[] = "#%[";
// A class word's place here less one is its TOVO_GLOBREP_CLASS value and the place of its names in
// fieldTables, so a new class has to go into all three at the same position.
const char* const TovoGlobRepProcessControl::varCode[] = {"%",   "Rink", "Comp", "Pers",   "Area",
                                                          "Club", "Cat", "Sel",  "Record", ""};
// SORT_WORDS runs parallel to this table: Pers at 1 and Record at 6 are the entries that have sort
// words.
const char* const TovoGlobRepProcessControl::loopClasses[] = {"Comp", "Pers", "Area",   "Club",
                                                              "Cat",  "Sel",  "Record", ""};
const char* const TovoGlobRepProcessControl::sortOptRecTime[] = {"Track", "World", "National", ""};

namespace {

// Sort words by list kind.
const char* const* const SORT_WORDS[] = {nullptr, TovoGlobRepPersonList::sortOptPers, nullptr, nullptr,
                                         nullptr, nullptr, TovoGlobRepProcessControl::sortOptRecTime};

// Record-time list modes.
constexpr int RECORDS_TRACK = 2;
constexpr int RECORDS_WORLD = 3;
constexpr int RECORDS_NATIONAL = 4;

// An empty handle and "0" both mean that the selection does not restrict the report in this
// respect.
bool given(const char* handle)
{
    std::string h = handleText(handle);
    return !h.empty() && h != "0";
}

} // namespace

// The person list exists once per engine: a person loop inside another is a template error.
const TovoTemplateLanguage TovoGlobRepProcessControl::language{
    varCode, TovoGlobRepFields::fieldTables, loopClasses, SORT_WORDS, nullptr, nullptr,
    true, TOVO_ERR_LOOP_TERMINATION, 1u << GLOBIT_PERS};

// selections_ gets report as a callback with batch true, so the reports it makes are named with
// the batch folder and selection number and start no viewer. The message function is fetched from
// viewer_ at each message, which lets one set after construction take effect.
TovoGlobRepProcessControl::TovoGlobRepProcessControl(TovoSessionControl* owner)
    : owner(owner), scanner_(language, *this), master_(owner), fields_(owner, &master_), persons_(owner),
      selections_(
          [this](char* templatePath, char* viewerPath, char* outputName, GlobRepInput* selection, int& err) {
              return report(templatePath, viewerPath, outputName, selection, err, true);
          },
          [this](const char* text, const char* caption, TOVO_MESSAGE_ICON icon) {
              if (viewer_.messageFunc()) viewer_.messageFunc()(text, caption, icon);
          })
{
    selections_.setOutputFault([this] { return scanner_.outputFault(); });
}

TovoGlobRepProcessControl::~TovoGlobRepProcessControl()
{
    // Every loop hands its list back when it ends; a run cut short by an exception may leave
    // one, which goes with the engine (the controls that made it may be gone already).
    for (Level& l : levels_) delete l.set;
}

void TovoGlobRepProcessControl::setMessageFunc(TovoReportMessage message) { viewer_.setMessageFunc(std::move(message)); }

void TovoGlobRepProcessControl::setViewerLauncher(TovoViewerLauncher launcher) { viewer_.setLauncher(std::move(launcher)); }

// ---------------------------------------------------------------------------------------
// Runs

bool TovoGlobRepProcessControl::report(char* templatePath, char* viewerPath, char* outputName,
                                       GlobRepInput* selection, int& err)
{
    return report(templatePath, viewerPath, outputName, selection, err, false);
}

bool TovoGlobRepProcessControl::report(char* templatePath, char* viewerPath, char* outputName,
                                       GlobRepInput* selection, int& err, bool batch)
{
    scanner_.startRun(err);
    releaseLevels();
    current_ = TovoGlobRepCurrent{};
    // The run changes only its own copy of the selection. The text pointers in it, such as
    // groupingText, still point at the caller's texts, which must last as long as the run. Without
    // a selection the copy stays zeroed: no fixed records, no distances and no limits.
    if (selection) current_.selection = *selection;
    const GlobRepInput& s = current_.selection;
    char name[TOVO_REPORT_NAME_SIZE] = {};
    // A single report passes no folder and 0 as its number, whatever the selection holds in those
    // fields.
    if (TovoGlobRepSelections::setupReportName(name, sizeof name, outputName, batch ? s.batchFolder : nullptr,
                                               batch ? s.currentSelection : 0)) {
        logPrintf("Report output name refused: %s", outputName ? outputName : "");
        scanner_.refuseOutput(outputName, "a name outside the reports folder or too long");
        return true;
    }
    if (initReport(templatePath, name)) return true;
    // finishReport follows before either result is looked at, so the output of a failed report is
    // finished too.
    bool failed = scanner_.createReport();
    // An output that could not be written whole is 2002, with or without template errors.
    bool unwritten = scanner_.finishReport();
    if (failed) {
        viewer_.showMessage("Report generation not succesful, check output and logfiles", "Report generation failed");
        return true;
    }
    if (unwritten) return true;
    if (!batch) viewer_.start(viewerPath, name);
    return false;
}

bool TovoGlobRepProcessControl::initReport(char* templatePath, const char* outputName)
{
    GlobRepInput& s = current_.selection;
    // The fixed flags decide who owns a current record: a fixed one is loaded here, is not
    // replaced by the elements of a loop and is not emptied by clearUnfixed.
    rinkFixed_ = given(s.rink);
    copyField(rinkHandle_, rinkFixed_ ? handleText(s.rink).c_str() : "");
    competitionFixed_ = given(s.competition);
    // This handle also narrows the person list to the competitors of the competition. A Comp loop
    // overwrites it with its current element, so a Pers loop inside it lists the competitors of
    // that one.
    copyField(competitionHandle_, competitionFixed_ ? handleText(s.competition).c_str() : "");
    clubFixed_ = given(s.club);
    areaFixed_ = given(s.area);
    // Emptied before the loads below, so that a new run reads records changed since the last one.
    master_.clear();
    // A fixed record that cannot be read is not reported: its fields print "-".
    if (rinkFixed_) loadRink(rinkHandle_);
    if (areaFixed_) loadArea(s.area);
    if (clubFixed_) loadClub(s.club);
    if (competitionFixed_) {
        int err = 0;
        if (owner->competition->getRecordFromHandle(competitionHandle_, &current_.competition, 0, err))
            current_.competition = CompetitionDataRec{};
    }
    if (scanner_.readTemplate(templatePath)) return true;
    persons_.clear();
    current_.distanceCount = 0;
    // Distances of 500, 0, 1000, 0 count as 1: the first value below 1 ends the row, because the
    // person list uses the first distanceCount entries without gaps. The bound is tested first so
    // that no fifth entry is read.
    while (current_.distanceCount < TOVO_GLOBREP_DISTANCES && s.distances[current_.distanceCount] >= 1)
        ++current_.distanceCount;
    return scanner_.createOutput(outputName);
}

// Gives back the lists that a run cut short by an exception left at its levels; it has to come
// before a new run opens lists, since getRecTypeList overwrites a level without looking at its
// set.
void TovoGlobRepProcessControl::releaseLevels()
{
    for (int level = 0; level < TOVO_TEMPLATE_LEVELS; ++level) {
        if (levels_[level].set) owner->destroyResultSet(levels_[level].set);
        levels_[level] = Level();
    }
}

// ---------------------------------------------------------------------------------------
// Stored selections and batches

bool TovoGlobRepProcessControl::saveSelection(char* templatePath, char* viewerPath, char* outputName,
                                              int& selectionNumber, char* selectionName, GlobRepInput* selection,
                                              int& err)
{
    return selections_.saveSelection(templatePath, viewerPath, outputName, selectionNumber, selectionName, selection,
                                     err);
}

bool TovoGlobRepProcessControl::readSelection(char* templatePath, char* viewerPath, char* outputName,
                                              int selectionNumber, char* selectionName, GlobRepInput* selection)
{
    return selections_.readSelection(templatePath, viewerPath, outputName, selectionNumber, selectionName,
                                     selection);
}

bool TovoGlobRepProcessControl::reportSelection(char* templatePath, char* viewerPath, char* outputName,
                                                int& selectionNumber, int lastNumber, char* selectionName,
                                                GlobRepInput* selection, int& err)
{
    return selections_.reportSelection(templatePath, viewerPath, outputName, selectionNumber, lastNumber,
                                       selectionName, selection, err);
}

bool TovoGlobRepProcessControl::reportBatch(char* templatePath, char* viewerPath, char* outputName,
                                            int batchNumber, int& selectionNumber, char* selectionName,
                                            GlobRepInput* selection)
{
    return selections_.reportBatch(templatePath, viewerPath, outputName, batchNumber, selectionNumber,
                                   selectionName, selection);
}

// ---------------------------------------------------------------------------------------
// Current records

// Each of the run's records is read once (TovoGlobRepMasterData).
void TovoGlobRepProcessControl::loadRink(const char* handle) { current_.rink = master_.rink(handle); }

// The record is copied out of the cache, so clearUnfixed can empty the current one and the next
// person of the same area still finds it in the cache.
void TovoGlobRepProcessControl::loadArea(const char* handle) { current_.area = master_.area(handle); }

void TovoGlobRepProcessControl::loadClub(const char* handle) { current_.club = master_.club(handle); }

void TovoGlobRepProcessControl::loadCategory(const char* handle) { current_.category = master_.category(handle); }

// After a person loop: the records that the selection does not fix go.
void TovoGlobRepProcessControl::clearUnfixed()
{
    // A fixed record was loaded once in initReport; emptied here, it would be missing from the
    // rest of the report.
    if (!rinkFixed_) current_.rink = IcerinkDataRec{};
    if (!areaFixed_) current_.area = AreaDataRec{};
    if (!clubFixed_) current_.club = ClubDataRec{};
}

// ---------------------------------------------------------------------------------------
// The scanner's engine

int TovoGlobRepProcessControl::processField(int classIndex, int field, std::string& text)
{
    return fields_.fieldValue(classIndex, field, current_, text);
}

int TovoGlobRepProcessControl::getRecTypeList(int level, int kind, int sort, int& count)
{
    Level& l = levels_[level];
    // The old set pointer is dropped without being given back, so cleanupTypeSpecific must have
    // ended the level's previous loop.
    l = Level();
    count = 0;
    int err = 0;
    char none[1] = "";
    // A refused list is no list: its code is the answer, with no rows.
    auto refused = [&] {
        count = 0;
        return err;
    };
    switch (kind) {
    case GLOBIT_COMP:
        if (owner->competition->getList(&l.set, count, 0, err, none, none)) return refused();
        break;
    case GLOBIT_PERS:
        // The persons are held in persons_ and not in the level, so l.set stays null and cleanup
        // has no result set to destroy for this kind.
        err = persons_.build(current_.selection, competitionHandle_, current_.distanceCount, sort);
        count = int(persons_.list.size());
        break;
    case GLOBIT_RECORD: {
        int mode = RECORDS_TRACK;
        if (sort == RECSORT_WORLD || sort == RECSORT_NATIONAL) {
            mode = sort == RECSORT_WORLD ? RECORDS_WORLD : RECORDS_NATIONAL;
            // The selection's rink no longer holds for the rest of the run.
            rinkHandle_[0] = 0;
            // With the flag off, getItRecTypeRecord loads the rink of each record instead of
            // keeping the selection's.
            rinkFixed_ = false;
        }
        if (owner->recordTimes->getList(&l.set, count, mode, err, rinkHandle_, none)) return refused();
        break;
    }
    default:
        return TOVO_ERR_LIST_KIND;
    }
    // A failed person list arrives here and not in refused; level and caller both get 0 rows, so
    // the two agree.
    l.count = err == 0 ? count : 0;
    if (err != 0) count = 0;
    return err;
}

int TovoGlobRepProcessControl::readRecordTime(Level& l, int row, RecordTimeDataRec& rec)
{
    int err = 0;
    rec = RecordTimeDataRec{};
    // A failure that leaves err at 0 still gets a code, since 0 tells the callers that rec is
    // filled.
    if (owner->recordTimes->getRecord(l.set, &rec, row, 0, err)) return err != 0 ? err : SQL_ERR_FAILED;
    return 0;
}

int TovoGlobRepProcessControl::getItRecTypeRecord(int level, int kind, int index)
{
    Level& l = levels_[level];
    int err = 0;
    switch (kind) {
    // The handle is stored before the record is read, because the read needs it and a person loop
    // inside this one takes it as its competition.
    case GLOBIT_COMP:
        // The list holds a few columns of each competition; the record is read whole.
        if (owner->competition->getHandle(l.set, competitionHandle_, index, err) ||
            owner->competition->getRecordFromHandle(competitionHandle_, &current_.competition, 0, err))
            return err != 0 ? err : SQL_ERR_FAILED;
        l.index = index;
        return 0;
    case GLOBIT_PERS: {
        // An index outside the list is answered with a code before anything current is changed, so
        // the fields keep the last person.
        if (index < 0 || index >= int(persons_.list.size())) return TOVO_ERR_LEVEL_IDLE;
        current_.person = persons_.list[index];
        current_.havePerson = true;
        l.index = index;
        const PersonDataRec& p = current_.person.person;
        // Rink, area and club follow the person unless the selection fixes them; the category has
        // no fixed form and changes with each person.
        if (!rinkFixed_) loadRink(p.prsIceRinkID);
        if (!areaFixed_) loadArea(p.prsAreaID);
        if (!clubFixed_) loadClub(p.prsClubID);
        loadCategory(p.prsLBCategoryID);
        return 0;
    }
    // Walked in order, a row is read once: of 3 rows, index 1 takes row 1 from next and reads only
    // row 2, and index 2 reads nothing. An index out of order is read afresh.
    case GLOBIT_RECORD: {
        // Each element is the record read ahead with the one before; the one after it is
        // read ahead now, so that grouping can tell where a group ends.
        if (index == l.nextIndex) l.current = l.next;
        else if ((err = readRecordTime(l, index, l.current))) return err;
        l.index = index;
        // A failed read ahead is not reported now: nextIndex stays -1, so the row is read again
        // when its turn comes and the error is returned then.
        l.nextIndex = -1;
        if (index + 1 < l.count && readRecordTime(l, index + 1, l.next) == 0) l.nextIndex = index + 1;
        current_.record = l.current;
        current_.haveRecord = true;
        if (!rinkFixed_) loadRink(l.current.recIcerinkID);
        return 0;
    }
    default:
        return TOVO_ERR_LIST_KIND;
    }
}

void TovoGlobRepProcessControl::cleanupTypeSpecific(int level, int kind)
{
    Level& l = levels_[level];
    // The set is given back before the level is reset, as the reset would lose the only pointer to
    // it.
    if (l.set) owner->destroyResultSet(l.set);
    l = Level();
    if (kind == GLOBIT_PERS) {
        // The list can go as a whole because only one person loop runs at a time; current_.person
        // is a copy and does not depend on it.
        persons_.clear();
        clearUnfixed();
    }
}

bool TovoGlobRepProcessControl::groupKey(int level, int kind, int index, std::string& key)
{
    const Level& l = levels_[level];
    if (kind == GLOBIT_PERS) {
        // An index past the end gives an empty key, which differs from the key of a last group
        // unless grouping is off and the keys are all empty.
        key = index >= 0 && index < int(persons_.list.size()) ? fieldText(persons_.list[index].groupKey) : "";
        return true;
    }
    if (kind != GLOBIT_RECORD) return false;
    // Only the current record and the one read ahead can be answered, the two needed to see a
    // group end. Record type 2 with gender 1 gives "21"; any other index, such as the one after
    // the last row, gives an empty key.
    const RecordTimeDataRec* r = index == l.index ? &l.current : index == l.nextIndex ? &l.next : nullptr;
    char text[8] = {};
    if (r) std::snprintf(text, sizeof text, "%1i%1i", int(r->recRecordType), int(r->recGender));
    key = text;
    return true;
}
