#include "files/TovoReportProcessControl.h"

#include "competition/TovoCompetitionSnapshot.h"
#include "competition/TovoOutcomeResultSet.h"
#include "competition/TovoOutcomeSessionControl.h"
#include "competition/TovoPairSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoCompetitorListSet.h"
#include "db/TovoHelpers.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "files/TovoGlobRepProcessControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "platform/InstallRoot.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

const char TovoReportProcessControl::escapeCode[] = "#%[";
const char* const TovoReportProcessControl::varCode[] = {"%",    "Comp", "Dist", "Cptr", "Pair", "Clsf",
                                                         "Plcd", "Time", "Lap",  "Grp",  "DrwGrp", ""};
const char* const TovoReportProcessControl::loopClasses[] = {"Dist", "Cptr", "Pair", "Clsf",   "Plcd",
                                                             "Time", "Lap",  "Grp",  "DrwGrp", ""};
const char* const TovoReportProcessControl::sortOptCptr[] = {"global",   "NatRef",  "Time",     "TimeR", "EurTime",
                                                             "EurTimeR", "NatTime", "NatTimeR", ""};
const char* const TovoReportProcessControl::sortOptRitten[] = {"2Pair", "1Rit", "1Time", "2Sprint", ""};
const char* const TovoReportProcessControl::sortOptClsf[] = {"Clsf",  "Limited", "Dist",    "Club",
                                                             "IceRink", "Point", "Country", ""};
const char* const TovoReportProcessControl::optionWords[] = {"Final", "SimpleInfo", "PerGroup", "Disqualified", ""};
const char* const TovoReportProcessControl::macroNames[] = {"laps",       "clubTitles", "clubPoints", "clubTotals",
                                                            "rinkTitles", "rinkPoints", "rinkTotals", ""};

namespace {

const char* const* const SORT_WORDS[] = {nullptr, TovoReportProcessControl::sortOptCptr,
                                         TovoReportProcessControl::sortOptRitten,
                                         TovoReportProcessControl::sortOptClsf,
                                         nullptr, nullptr, nullptr, nullptr, nullptr};

enum Option { OPTION_FINAL = 0, OPTION_SIMPLE_INFO = 1, OPTION_PER_GROUP = 2, OPTION_DISQUALIFIED = 3 };
constexpr int MACRO_LAPS = 0;

// Competitor list modes: with a heat on a chosen distance (by start number or by reference
// number); every competitor of the chosen distances, tagged with its draw position.
constexpr int CPTR_LIST = 4;
constexpr int CPTR_LIST_BY_NATREF = 5;
constexpr int CPTR_LIST_DRAW = 6;
// Pair list modes by sort word ("1Time" lists the heats whose time does not count as well when
// disqualified skaters are shown).
constexpr int PAIR_MODES[] = {2, 3, 4, 8};
constexpr int PAIR_MODE_ALL_TIMES = 5;
constexpr int DISTANCE_LIST_CHOSEN = 1;

// The three runs of a template named "lynx": the files of a photo-finish system.
const char* const LYNX_EXTENSIONS[] = {"ppl", "evt", "sch"};

constexpr int DEFAULT_STANDARD_DISTANCE = 500;

int failure(int err) { return err != 0 ? err : SQL_ERR_FAILED; }

} // namespace

// The draw order exists once per run: a DrwGrp loop inside another is a template error.
const TovoTemplateLanguage TovoReportProcessControl::language{
    varCode, TovoCompRepFields::fieldTables, loopClasses, SORT_WORDS, optionWords, macroNames,
    false, TOVO_ERR_LOOP_START, 1u << COMPIT_DRWGRP};

TovoReportProcessControl::TovoReportProcessControl(TovoSessionControl* owner)
    : owner(owner), scanner_(language, *this), text_(owner), fields_(owner, text_), results_(owner, text_),
      current_(new TovoCompRepCurrent{})
{
}

TovoReportProcessControl::~TovoReportProcessControl()
{
    // Every loop hands its list back when it ends; a run cut short by an exception may leave
    // some, which go with the engine (the controls that made them may be gone already).
    for (Level& l : levels_) delete l.set;
    delete current_->classification;
}

void TovoReportProcessControl::showMessage(const char* text, const char* caption)
{
    const TovoReportMessage* fallback = owner && owner->globalReport ? &owner->globalReport->viewer().messageFunc()
                                                                     : nullptr;
    viewer_.showMessage(text, caption, fallback);
}

// ---------------------------------------------------------------------------------------
// Runs

bool TovoReportProcessControl::report(char* competition, char (*distances)[80], int distanceCount, char* competitor,
                                      char* templatePath, char* viewerPath, char* outputPath,
                                      TovoCompReportOptionsPlus* options, int& error)
{
    std::string handle = TovoCompRepText::named(competition);
    if (handle.empty()) return true;
    error_ = &error;
    *error_ = 0;

    distanceCount = distances ? std::max(distanceCount, 0) : 0;
    distances_.assign(size_t(distanceCount) * TOVO_HANDLE_SIZE + 1, 0);
    for (int i = 0; i < distanceCount; ++i)
        copyField(&distances_[size_t(i) * TOVO_HANDLE_SIZE], handleText(distances[i]).c_str(), TOVO_HANDLE_SIZE);
    copyField(initialDistance_, distanceCount == 1 ? &distances_[0] : "");
    copyField(initialCompetitor_, handleText(competitor).c_str());

    // The club filter: the club with the number the user entered.
    char club[TOVO_HANDLE_SIZE] = {};
    if (options && options->clubNumber > 0) {
        int err = 0;
        if (owner->club->getHandleFromNr(club, options->clubNumber, err)) club[0] = 0;
    }

    std::string tpl = platform::mapWindowsPath(argText(templatePath));
    std::string out = platform::mapWindowsPath(argText(outputPath));
    std::string name = platform::baseName(tpl);
    name = name.substr(0, name.rfind('.'));
    std::vector<std::pair<std::string, std::string>> runs;
    if (strcasecmp(name.c_str(), "lynx") == 0) {
        // The templates beside the one named, in any letter case; the outputs as the
        // photo-finish system reads them.
        for (const char* extension : LYNX_EXTENSIONS)
            runs.emplace_back(platform::resolveNoCase(platform::dirName(tpl), name + "." + extension),
                              platform::dirName(out) + "/lynx." + extension);
    } else {
        runs.emplace_back(tpl, out);
    }

    for (const auto& [runTemplate, runOutput] : runs) {
        // Each run starts from the caller's options; its Clsf loops change the run's copy.
        TovoCompRepCurrent& c = *current_;
        c = TovoCompRepCurrent{};
        copyField(c.competitionHandle, handle.c_str());
        copyField(c.clubHandle, club);
        c.distances = reinterpret_cast<char (*)[TOVO_HANDLE_SIZE]>(distances_.data());
        c.distanceCount = distanceCount;
        if (options) c.options = *options;
        if (c.options.options.noSplit) c.options.options.splitLevel = 0;
        if (run(runTemplate, runOutput, viewerPath)) return true;
    }
    return false;
}

bool TovoReportProcessControl::run(const std::string& templatePath, const std::string& outputPath,
                                   const char* viewerPath)
{
    TovoCompRepCurrent& c = *current_;
    scanner_.startRun(*error_);
    finalFlag = false;
    c.configuration = configuration;
    c.fullInformation = true;
    c.drawPosition = -1;
    drawOrder_ = nullptr;
    drawIndex_ = 0;
    // The competition's records are read by sets once the run asks for them, and kept for it.
    TovoCompetitionSnapshot data(owner, c.competitionHandle);
    data_ = &data;
    text_.setRun(&data);
    if (initReport(templatePath, outputPath)) {
        releaseRun();
        return true;
    }
    bool failed = scanner_.createReport();
    // An output that could not be written whole is 2002, with or without template errors.
    bool unwritten = scanner_.finishReport();
    releaseRun();
    if (failed) {
        showMessage("Report generation not succesful, check output and logfiles", "Report generation failed");
        return true;
    }
    if (unwritten) return true;
    viewer_.start(viewerPath, outputPath);
    return false;
}

bool TovoReportProcessControl::initReport(const std::string& templatePath, const std::string& outputPath)
{
    TovoCompRepCurrent& c = *current_;
    resetDistData();
    resetCptrData();
    int err = 0;
    if (owner->competition->getRecordFromHandle(c.competitionHandle, &c.competition, 0, err)) {
        *error_ = failure(err);
        return true;
    }
    if (c.options.standardDistance >= 1) c.competition.cmpReferenceDistance = c.options.standardDistance;
    if (c.competition.cmpReferenceDistance < 1) c.competition.cmpReferenceDistance = DEFAULT_STANDARD_DISTANCE;
    return scanner_.readTemplate(templatePath.c_str()) || scanner_.createOutput(outputPath.c_str());
}

// What a run took that is still held: the classification and the lists of loops cut short.
void TovoReportProcessControl::releaseRun()
{
    text_.setRun(nullptr);
    data_ = nullptr;
    for (Level& l : levels_) {
        if (l.set) owner->destroyResultSet(l.set);
        l = Level();
    }
    drawOrder_ = nullptr;
    TovoCompRepCurrent& c = *current_;
    if (c.classification) owner->destroyResultSet(c.classification);
    c.classification = nullptr;
    c.groupText = nullptr;
}

void TovoReportProcessControl::resetDistData()
{
    TovoCompRepCurrent& c = *current_;
    copyField(c.distanceHandle, initialDistance_);
    c.distance = DistanceDataRec{};
    std::string handle = TovoCompRepText::named(initialDistance_);
    int err = 0;
    if (!handle.empty() && data_->distance(handle.c_str(), c.distance, err)) c.distance = DistanceDataRec{};
}

void TovoReportProcessControl::resetCptrData()
{
    TovoCompRepCurrent& c = *current_;
    copyField(c.competitorHandle, initialCompetitor_);
    c.competitor = CompetitorDataRec{};
    c.person = PersonDataRec{};
    c.drawPosition = -1;
    std::string handle = TovoCompRepText::named(initialCompetitor_);
    int err = 0;
    if (handle.empty() || data_->competitor(handle.c_str(), c.competitor, err)) {
        c.competitor = CompetitorDataRec{};
        return;
    }
    std::string person = TovoCompRepText::named(c.competitor.cptPersonID);
    if (!person.empty() && data_->person(person.c_str(), c.person, err)) c.person = PersonDataRec{};
}

// ---------------------------------------------------------------------------------------
// The scanner's engine: fields, options, macros

int TovoReportProcessControl::processField(int classIndex, int field, std::string& text)
{
    switch (classIndex) {
    case COMPCLASS_COMP:
    case COMPCLASS_DIST:
    case COMPCLASS_CPTR:
    case COMPCLASS_GRP: return fields_.fieldValue(classIndex, field, *current_, text);
    default: return results_.fieldValue(classIndex, field, *current_, text);
    }
}

// "PerGroup" classifies each group of the competition on its own, whatever lengths its
// members skated (the report options T and N); "Disqualified" keeps the disqualified skaters in
// the classification (D). They hold for the rest of the run, so a template that stands on them
// (the starter classification) says so itself, before its first Clsf loop.
void TovoReportProcessControl::processOption(int option)
{
    TovoCompReportOptions& o = current_->options.options;
    if (option == OPTION_FINAL) finalFlag = true;
    if (option == OPTION_SIMPLE_INFO) current_->fullInformation = false;
    if (option == OPTION_PER_GROUP) o.groupSplit = o.detectClassification = true;
    if (option == OPTION_DISQUALIFIED) o.showDisqualified = true;
}

// Only "laps" is used; the other macros are accepted and have no effect.
void TovoReportProcessControl::processMacro(int macro, int digit, std::string_view first, std::string_view second)
{
    if (macro != MACRO_LAPS) return;
    current_->lapsDigit = digit;
    current_->lapsFirst = first;
    current_->lapsSecond = second;
}

// ---------------------------------------------------------------------------------------
// The scanner's engine: loop lists

int TovoReportProcessControl::getRecTypeList(int level, int kind, int sort, int& count)
{
    TovoCompRepCurrent& c = *current_;
    Level& l = levels_[level];
    l = Level();
    l.sort = sort;
    count = 0;
    int err = 0;
    // A refused list is no list: its code is the answer, with no rows.
    auto refused = [&] {
        count = 0;
        return err;
    };
    switch (kind) {
    case COMPIT_DIST:
        if (owner->distance->getList(&l.set, count, c.competitionHandle, DISTANCE_LIST_CHOSEN, err, distances_.data(),
                                     c.distanceCount))
            return refused();
        break;
    case COMPIT_CPTR:
        if (drawOrder_) return drawGroupCptrList(l, sort, count);
        if (owner->competitor->getList(&l.set, count, sort == CPTRSORT_NATREF ? CPTR_LIST_BY_NATREF : CPTR_LIST, err,
                                       c.competitionHandle, c.distances, c.distanceCount, c.clubHandle))
            return refused();
        break;
    case COMPIT_PAIR: {
        int mode = PAIR_MODES[sort];
        if (sort == PAIRSORT_1TIME && c.options.options.showDisqualified) mode = PAIR_MODE_ALL_TIMES;
        if (owner->pair->getList(&l.set, count, c.distanceHandle, mode, err, nullptr, 0, c.clubHandle)) return refused();
        break;
    }
    case COMPIT_CLSF: return classificationList(sort, count);
    case COMPIT_PLCD: count = c.classification ? c.classification->startGroup() : 0; break;
    case COMPIT_TIME: count = c.classification ? c.classification->startDistances() : 0; break;
    case COMPIT_LAP: {
        const RitDataRec* heat = lapHeat();
        int times[TOVO_MAX_PASSINGS], metres[TOVO_MAX_PASSINGS];
        count = heat ? text_.passings(*heat, times, metres) : 0;
        break;
    }
    case COMPIT_GRP: {
        char none[1] = "";
        if (owner->group->getList(&l.set, count, 0, err, c.competitionHandle, none)) return refused();
        break;
    }
    case COMPIT_DRWGRP:
        if (owner->competitor->getList(&l.set, count, CPTR_LIST_DRAW, err, c.competitionHandle, c.distances,
                                       c.distanceCount, c.clubHandle))
            return refused();
        if (l.set && l.set->getKind() == TovoCompetitorListSet::KIND) {
            drawOrder_ = static_cast<TovoCompetitorListSet*>(l.set);
            drawOrder_->sortByDrawGroup(count);
            drawIndex_ = 0;
        }
        break;
    default: return TOVO_ERR_LIST_KIND;
    }
    if (err != 0) {
        count = 0;
        return err;
    }
    l.count = count;
    return 0;
}

int TovoReportProcessControl::classificationList(int sort, int& count)
{
    TovoCompRepCurrent& c = *current_;
    TovoCompReportOptions& o = c.options.options;
    c.options.perDistance = sort != CLSFSORT_DIST;
    o.noSplit = sort == CLSFSORT_CLUB || sort == CLSFSORT_ICERINK || sort == CLSFSORT_POINT ||
                sort == CLSFSORT_COUNTRY;
    if (o.noSplit) {
        o.splitLevel = 0;
        o.splitLevelC = false;
    }
    // The first Clsf loop of the run computes the classification; later ones walk it again.
    if (!c.classification) {
        unsigned char value = sort == CLSFSORT_CLSF || sort == CLSFSORT_LIMITED ? (o.limited ? 1 : 0)
                              : sort == CLSFSORT_POINT                          ? 0
                                                                                : static_cast<unsigned char>(sort);
        TovoResultSet* set = nullptr;
        int groups = 0, err = 0;
        if (owner->outcome->compute(&set, groups, c.competitionHandle, 0, err, &c.options, value, c.distances,
                                    c.distanceCount, c.clubHandle))
            return failure(err);
        c.classification = static_cast<TovoOutcomeResultSet*>(set);
    }
    count = c.classification ? c.classification->groupCount() : 0;
    return 0;
}

// A Cptr loop inside a DrwGrp loop walks the entries of the current draw group; the time
// sorts order the whole draw order by draw group, ranking and the skaters' season times.
int TovoReportProcessControl::drawGroupCptrList(Level& l, int sort, int& count)
{
    l.inDrawOrder = true;
    count = drawOrder_->getDrawGroupSize(drawIndex_);
    l.count = count;
    if (sort < CPTRSORT_TIME) return 0;

    TovoCompRepCurrent& c = *current_;
    int length = 0;
    if (c.distanceCount >= 1) {
        DistanceDataRec first{};
        int err = 0;
        if (!data_->distance(c.distances[0], first, err)) length = first.cdsDistance;
    }
    const bool european = sort == CPTRSORT_EURTIME || sort == CPTRSORT_EURTIMER;
    const bool national = sort == CPTRSORT_NATTIME || sort == CPTRSORT_NATTIMER;
    const char* country = national ? owner->getDB()->ownCountryID : "";
    const char* continent = european ? "1" : "";
    for (TovoDrawOrderEntry& e : drawOrder_->drawOrder) {
        if (e.seasonTimeSlot >= 0) continue;
        int time = 0, err = 0;
        if (length <= 0 || !e.personHandle[0] ||
            data_->personalBest(time, length, e.personHandle, country, continent, european || national, err))
            time = 0;
        e.seasonTimeSlot = time;
    }
    const bool fastestFirst = sort == CPTRSORT_TIMER || sort == CPTRSORT_EURTIME || sort == CPTRSORT_NATTIME;
    std::stable_sort(drawOrder_->drawOrder.begin(), drawOrder_->drawOrder.end(),
                     [fastestFirst](const TovoDrawOrderEntry& a, const TovoDrawOrderEntry& b) {
                         if (a.drawGroup != b.drawGroup) return a.drawGroup < b.drawGroup;
                         if (a.drawRanking != b.drawRanking) return a.drawRanking < b.drawRanking;
                         return fastestFirst ? a.seasonTimeSlot < b.seasonTimeSlot
                                             : a.seasonTimeSlot > b.seasonTimeSlot;
                     });
    return 0;
}

// The heat whose passings a Lap loop walks: the inner one when it has a counting time, else
// the outer one.
const RitDataRec* TovoReportProcessControl::lapHeat() const
{
    const TovoCompRepCurrent& c = *current_;
    auto timed = [](const RitDataRec& h) { return h.crtTimeProfile != 0 && h.crtTimeValid == 0; };
    if (c.innerPresent && timed(c.innerHeat)) return &c.innerHeat;
    if (c.outerPresent && timed(c.outerHeat)) return &c.outerHeat;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// The scanner's engine: elements

int TovoReportProcessControl::getItRecTypeRecord(int level, int kind, int index)
{
    TovoCompRepCurrent& c = *current_;
    Level& l = levels_[level];
    int err = 0;
    switch (kind) {
    case COMPIT_DIST:
        if (owner->distance->getHandle(l.set, c.distanceHandle, index, err) ||
            data_->distance(c.distanceHandle, c.distance, err))
            return failure(err);
        return 0;
    case COMPIT_CPTR: {
        TovoResultSet* set = l.set;
        int row = index;
        c.drawPosition = -1;
        if (l.inDrawOrder) {
            if (drawIndex_ >= int(drawOrder_->drawOrder.size())) return TOVO_ERR_LEVEL_IDLE;
            row = drawOrder_->drawOrder[size_t(drawIndex_++)].row;
            set = drawOrder_;
        }
        if (owner->competitor->getHandle(set, c.competitorHandle, row, err) ||
            data_->competitorAndPerson(c.competitorHandle, &c.person, &c.competitor, err))
            return failure(err);
        if (l.inDrawOrder && drawOrder_->baseSet && drawOrder_->baseSet->rowTags)
            c.drawPosition = drawOrder_->baseSet->rowTags[row];
        return 0;
    }
    case COMPIT_PAIR: return pairElement(l, index);
    case COMPIT_CLSF: {
        char* text = nullptr;
        if (!c.classification || c.classification->selectGroup(&text, index) ||
            c.classification->getGroupMember(&c.competitor, &c.person, &c.memberPoints, &c.memberPlace, 0))
            return SQL_ERR_FAILED;
        c.groupText = text;
        // Per distance: the distance of the member's first race (its record, not its handle).
        const TovoOutcomeRecord* member = c.classification->currentMember();
        if (l.sort == CLSFSORT_DIST && member && !member->races.empty()) {
            std::string distance = TovoCompRepText::named(member->races.front().heat.crtDistanceID);
            if (distance.empty() || data_->distance(distance.c_str(), c.distance, err)) c.distance = DistanceDataRec{};
        }
        return 0;
    }
    case COMPIT_PLCD:
        if (!c.classification ||
            c.classification->getGroupMember(&c.competitor, &c.person, &c.memberPoints, &c.memberPlace, index))
            return SQL_ERR_FAILED;
        return 0;
    case COMPIT_TIME: {
        TovoCompRepResult& r = c.result;
        c.resultHeat = RitDataRec{};
        // The answer says whether the member has that race; without one its fields are 0. Only
        // a foreign set fails, in err.
        static_cast<void>(owner->outcome->getDistanceResult(c.classification, &c.resultHeat, r.time, r.points, r.sum, r.behind, r.rank,
                                          r.difference, r.standing, r.metres, index, 0, err));
        return err;
    }
    case COMPIT_LAP: c.lapIndex = index; return 0;
    case COMPIT_GRP: {
        if (owner->group->getRecord(l.set, &c.group, index, 0, err)) return failure(err);
        DistanceDataRecShort distances[TOVO_MAX_COMPETITION_DISTANCES] = {};
        int n = 0, e = 0;
        c.groupDistances[0] = 0;
        // A description that cannot be made whole describes what could be read.
        static_cast<void>(owner->group->getGroupDistanceRecords(distances, n, l.set, index, e, TOVO_MAX_COMPETITION_DISTANCES));
        e = 0;
        // A text that cannot be read stays empty.
        static_cast<void>(owner->group->getDistSelDescr(c.groupDistances, distances, std::clamp(n, 0, TOVO_MAX_COMPETITION_DISTANCES),
                                      e));
        return 0;
    }
    case COMPIT_DRWGRP: return 0;
    default: return TOVO_ERR_LIST_KIND;
    }
}

int TovoReportProcessControl::pairElement(const Level& l, int index)
{
    TovoCompRepCurrent& c = *current_;
    c.pairPosition = index;
    c.pairPlace = index + 1;
    c.pairCount = l.count;
    int err = 0;
    // Lists in row order hold one heat per entry: it stands on both lanes.
    if (l.sort == PAIRSORT_1RIT || l.sort == PAIRSORT_1TIME) {
        if (owner->pair->getFirstRecordOfPair(l.set, &c.innerHeat, index, 0, err)) return failure(err);
        c.outerHeat = c.innerHeat;
    } else if (owner->pair->getRecords(l.set, &c.innerHeat, &c.outerHeat, index, err,
                                       [&](char* handle, RitDataRec& rec, int& e) { return data_->heat(handle, rec, e); })) {
        return failure(err);
    }
    if ((err = readSide(c.innerHeat, c.inner, c.innerPerson, c.innerPresent))) return err;
    return readSide(c.outerHeat, c.outer, c.outerPerson, c.outerPresent);
}

int TovoReportProcessControl::readSide(const RitDataRec& heat, CompetitorDataRec& competitor, PersonDataRec& person,
                                       bool& present)
{
    competitor = CompetitorDataRec{};
    person = PersonDataRec{};
    std::string handle = TovoCompRepText::named(heat.crtCompetitorID);
    present = !handle.empty();
    int err = 0;
    if (present && data_->competitorAndPerson(handle.c_str(), &person, &competitor, err)) {
        present = false;
        return failure(err);
    }
    return 0;
}

// A Cptr loop inside another that walks the draw order would walk past its draw group.
bool TovoReportProcessControl::listInUse(int kind)
{
    if (kind != COMPIT_CPTR || !drawOrder_) return false;
    for (const Level& l : levels_)
        if (l.inDrawOrder) return true;
    return false;
}

void TovoReportProcessControl::cleanupTypeSpecific(int level, int kind)
{
    TovoCompRepCurrent& c = *current_;
    Level& l = levels_[level];
    switch (kind) {
    case COMPIT_DIST: resetDistData(); break;
    case COMPIT_CPTR: resetCptrData(); break;
    case COMPIT_PAIR: c.innerPresent = c.outerPresent = false; break;
    case COMPIT_DRWGRP: drawOrder_ = nullptr; break;   // its list is the level's
    default: break;
    }
    if (l.set) owner->destroyResultSet(l.set);
    l = Level();
}
