#include "masterdata/TovoSeasonTimesTextFiles.h"

#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoExportFile.h"
#include "db/TovoHelpers.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoSeasonDates.h"
#include "db/TovoSeasonTimesListSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTransaction.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoSeasonTimePersons.h"
#include "platform/InstallRoot.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace {

// The text a printf pattern makes of its arguments, however long.
std::string formatText(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string formatText(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string text(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, again);
    va_end(again);
    return text;
}

// The end of a text file: its text written and the file given its final name. When that fails
// the library log names the file and the reason, and err is 14.
[[nodiscard]] bool writeTextFile(TovoExportFile& out, const std::string& path, const std::string& text, int& err)
{
    if (out.write(text) && out.commit()) return false;
    logPrintf("Cannot write %s (%s)", path.c_str(), out.reason().c_str());
    err = TOVO_ERR_FILE;
    return true;
}

// The file is open for its text; err 14 when it cannot be made.
[[nodiscard]] bool opened(const TovoExportFile& out, int& err)
{
    if (out.isOpen()) return true;
    err = TOVO_ERR_FILE;
    return false;
}

} // namespace

bool TovoSeasonTimesTextFiles::exportSeasonTimes(char* file, int& err, SST_EXPORT_FILTER_TYPES filter,
                                                 char* handle)
{
    err = 0;
    const std::string path = platform::mapWindowsPath(argText(file));
    TovoExportFile out(path);
    if (!opened(out, err)) return true;
    std::string text = "skaterID\tnatrefno\tdist\ttime\ttimetext\tdate\ticerink\tcompID\r\n";

    static const int COLUMNS[] = {fc::sstID, fc::sstDate, fc::sstTimeType, fc::sstFinalTime,
                                  fc::sstDistance, fc::sstCompetitionID, fc::irkIcerinkCode,
                                  fc::prsID, fc::prsNatRefNr, -1};
    static const int ORDER[] = {fc::prsNatRefNr, fc::sstDistance, SQL_FLAG_DESC | fc::sstDate, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::sstDeleted, SQL_EQ, "0", err);
    sqlAddAndCondition(where, fc::prsDeleted, SQL_EQ, "0", err);
    sqlAddAndCondition(where, fc::sstDate, SQL_GE, numberText(TovoSeasonDates::first(times.owner)).c_str(), err);
    std::string filterHandle = handleText(handle);
    if (!filterHandle.empty()) {
        switch (filter) {
        case SST_FILTER_ICERINK:
            sqlAddAndCondition(where, fc::prsIceRinkID, SQL_EQ, filterHandle.c_str(), err);
            break;
        case SST_FILTER_AREA:
            sqlAddAndCondition(where, fc::prsAreaID, SQL_EQ, filterHandle.c_str(), err);
            break;
        case SST_FILTER_AREA_RINKS: {
            // The live rinks of the area, as a sub-select: an area without rinks then simply
            // exports nothing, and many rinks never outgrow the statement.
            char rinks[SQL_SELECT_SIZE] = {};
            sqlAddCondition(rinks, fc::irkAreaID, SQL_EQ, filterHandle.c_str(), err);
            sqlAddAndCondition(rinks, fc::irkDeleted, SQL_EQ, "0", err);
            sqlAndCondition(where, sqlInSelect({fc::prsIceRinkID}, {fc::irkID}, rinks).c_str(), err);
            break;
        }
        default: break;
        }
    }
    char orderBy[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    int selectErr = 0;
    std::unique_ptr<TovoResultSet> set;
    if (err == 0)
        set.reset(selectSeasonTimesListSetWithIcerinkPerson(times.session, selectErr, COLUMNS, where, orderBy));
    for (int row = 0; set && row < set->getRowCount(); ++row) {
        int type = set->getIntField(row, fc::sstTimeType);
        int ms = set->getIntField(row, fc::sstFinalTime);
        char time[TOVO_RACE_TIME_SIZE] = {}, date[TOVO_DATE_TEXT_SIZE] = {}, id[TOVO_HANDLE_SIZE] = {};
        TovoResultSet::time2char(ms, time, type == 2 ? 1 : 0);
        TovoResultSet::dateToStr(date, set->getIntField(row, fc::sstDate));
        std::string competition = set->getFieldText(row, fc::sstCompetitionID);
        text += formatText("P%s\t%s\t%i\t%i\t%s\t%s\t%s\t%s\t\r\n", set->getHandleField(id, row, fc::prsID),
                       set->getFieldText(row, fc::prsNatRefNr).c_str(), set->getIntField(row, fc::sstDistance), ms,
                       time, date, set->getFieldText(row, fc::irkIcerinkCode).c_str(),
                       competition.empty() ? "" : ("C" + competition).c_str());
    }
    if (err == 0) err = selectErr;
    return writeTextFile(out, path, text, err);
}

bool TovoSeasonTimesTextFiles::reportSeasonTimes(char* file, char* person, int& err)
{
    err = 0;
    const std::string path = platform::mapWindowsPath(argText(file));
    TovoExportFile out(path);
    if (!opened(out, err)) return true;
    TovoSeasonTimePersons::ReportFields fields;
    int personErr = 0;
    if (TovoSeasonTimePersons::reportFields(times.session, person, fields, personErr)) return true;

    char category[TOVO_MASTERDATA_LINE_SIZE] = {}, club[TOVO_MASTERDATA_LINE_SIZE] = {};
    char area[TOVO_MASTERDATA_LINE_SIZE] = {}, birth[TOVO_DATE_TEXT_SIZE] = {};
    int lookErr = 0;
    if (times.owner->category) times.owner->category->getInfoFromHandle(category, fields.categoryID.data(), 0);
    if (times.owner->club) times.owner->club->getInfoFromHandle(club, fields.clubID.data(), 0);
    // A text that cannot be read stays empty.
    if (times.owner->area) static_cast<void>(times.owner->area->getAreaCode(fields.areaID.data(), area, lookErr));
    TovoResultSet::dateToStr(birth, fields.dateOfBirth);
    std::string text;
    auto field = [&](int label, const std::string& value) {
        text += formatText("%-15s: %s\r\n", times.texts[label].c_str(), value.c_str());
    };
    field(4, fields.fullName);
    field(5, category);
    field(6, fields.natRefNr);
    field(7, club);
    field(8, area);
    text += formatText("%-15s: %i\r\n", times.texts[9].c_str(), fields.lbClass);
    field(10, fields.selectionCode);
    field(11, birth);
    field(12, fields.telephone);
    auto heading = [&](int label) { text += "\r\n\r\n[" + times.texts[label] + "]\r\n"; };

    // A failing index list ends the report with what it holds so far.
    auto stop = [&] {
        int fileErr = 0;
        if (writeTextFile(out, path, text, fileErr) && err == 0) err = fileErr;
        return true;
    };
    heading(1);
    TovoResultSet* found = nullptr;
    int count = 0;
    bool failed = times.getIndexedList(&found, count, err, person);
    std::unique_ptr<TovoResultSet> rows(found);
    if (failed) return stop();
    char line[TOVO_SEASONTIME_LINE_SIZE];
    for (int row = 0; row < count; ++row) {
        line[0] = 0;
        if (times.getIndexedListInfo(rows.get(), line, row, TIME_PB, 2, err)) return stop();
        text += std::string(line) + "\r\n";
        for (int group = TIME_NATIONAL1; group <= TIME_OWNTRACK; ++group) {
            line[0] = 0;
            if (times.getIndexedListInfo(rows.get(), line, row, TIME_TYPE(group), 0, err)) return stop();
            text += "\t" + std::string(line) + "\r\n";
        }
    }
    if (count > 0) {
        heading(2);
        for (int row = 0; row < count; ++row) {
            line[0] = 0;
            // A line that cannot be read is written as it stands; the report goes on.
            static_cast<void>(times.getIndexedListInfo(rows.get(), line, row, TIME_PB, 1, err));
            text += "\t" + std::string(line) + "\r\n";
        }
    }
    rows.reset();

    TovoResultSet* listed = nullptr;
    char none[1] = "";
    // A refused list leaves the section without lines; the report goes on.
    static_cast<void>(times.getList(&listed, count, 1, err, person, none));
    std::unique_ptr<TovoResultSet> list(listed);
    heading(3);
    for (int row = 0; row < count; ++row) {
        // A line that cannot be read is written as it stands; the report goes on.
        static_cast<void>(times.getListInfo(list.get(), line, row, 0, err));
        text += "\t" + std::string(line) + "\r\n";
    }
    return writeTextFile(out, path, text, err);
}

bool TovoSeasonTimesTextFiles::checkForDoubleSeasonTimes(int& err, bool deleteDoubles)
{
    err = 0;
    // Two live times are doubles when person, date, rink, distance, time and competition are
    // all equal; of each group the first stored.
    const std::string keys =
        cond::list({cond::col(fc::sstPersonID), cond::col(fc::sstDate), cond::col(fc::sstIcerinkID),
                    cond::col(fc::sstDistance), cond::col(fc::sstFinalTime), cond::col(fc::sstCompetitionID)});
    const std::string columns = cond::list(
        {cond::as(cond::col(SQL_FLAG_MIN | fc::sstID), columnName(fc::sstID)), cond::col(fc::sstPersonID),
         cond::col(fc::sstDate), cond::col(fc::sstIcerinkID), cond::col(fc::sstDistance), cond::col(fc::sstFinalTime)});
    const TovoCondition live = cond::eq(cond::col(fc::sstDeleted), cond::text("0"));
    const TovoCondition doubled = cond::gt(cond::col(SQL_COUNT_ALL), cond::num(1));
    std::unique_ptr<TovoResultSet> set(new TovoSeasonTimesListSet(
        sqlSelect(times.session, err, columns.c_str(), tableName(TBL_SEASONTIMES), live.c_str(), keys.c_str(),
                  doubled.c_str(), keys.c_str(), TBL_SEASONTIMES)));
    // A refused check found nothing and must not say so.
    if (err != 0) return true;
    const std::string path = platform::rootPath("logs/DoubleSeasonTimeCheck.log");
    TovoExportFile log(path);
    if (!opened(log, err)) return true;
    int groups = set->getRowCount();
    if (groups == 0) return writeTextFile(log, path, "No double season times detected", err);
    std::string text = formatText("Detected %i persons with double seasontimes\n", groups);
    // The deletes of a check go in one transaction; one that fails does not stop the others.
    TovoTransaction transaction(times.session);
    int transactionErr = 0;
    // Without the transaction every delete stands on its own.
    if (deleteDoubles) static_cast<void>(transaction.begin(transactionErr));
    std::set<std::pair<std::string, int>> rebuilt;
    for (int row = 0; row < groups; ++row) {
        std::string personLine;
        int e = 0;
        // A person or rink that cannot be read gives an empty column.
        static_cast<void>(TovoSeasonTimePersons::listLine(times.session, personLine,
                                                          set->getFieldText(row, fc::sstPersonID).c_str(), e));
        char code[TOVO_ICERINK_CODE_SIZE] = {}, date[TOVO_DATE_TEXT_SIZE] = {}, time[TOVO_RACE_TIME_SIZE] = {};
        std::string rink = set->getFieldText(row, fc::sstIcerinkID);
        // A text that cannot be read stays empty.
        if (times.owner->icerink) static_cast<void>(times.owner->icerink->getCodeFromHandle(code, rink.data(), e));
        TovoResultSet::dateToStr(date, set->getIntField(row, fc::sstDate));
        TovoResultSet::time2char(set->getIntField(row, fc::sstFinalTime), time, 0);
        text += formatText("%-30s  %10s %2s %5im %8s\n", personLine.c_str(), date, code,
                       set->getIntField(row, fc::sstDistance), time);
        // The first stored time of the group goes; a group of three keeps two.
        if (deleteDoubles && !times.deleteRecord(set.get(), row, e, false))
            rebuilt.emplace(set->getFieldText(row, fc::sstPersonID), set->getIntField(row, fc::sstDistance));
    }
    // Each person and distance that lost a time gets its index row anew, once.
    for (const auto& [person, distance] : rebuilt) {
        int e = 0;
        std::string who = person;
        // An index row that cannot be made is made by the next index build.
        static_cast<void>(times.createIndex(e, nullptr, who.data(), distance));
    }
    // The log tells which times went: without it none goes.
    if (writeTextFile(log, path, text, err)) {
        transaction.rollback();
        return true;
    }
    // A refused commit leaves every double where it was.
    if (transaction.isOpen() && transaction.commit(transactionErr)) err = transactionErr;
    return true;
}
