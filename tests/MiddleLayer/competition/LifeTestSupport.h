#pragma once
// What the tests of a competition's life share: a competition of one database filled in a few
// lines (distances, groups, persons, competitors, heats with times, points tables, written
// straight into the tables under fixed IDs), the text of a data file that a control writes
// into a container, and the trip of such a text into a database's temporary twin, every TABLE
// section into its table, as the import loads it.
#include "CompetitionTestSupport.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace lifetest {

using Rows = std::vector<std::string>;

// The text a write puts into a fresh container (read back uncompressed); failed and err are
// the write's result.
inline std::string dataText(const std::function<bool(void* file, int& err)>& write, bool* failed = nullptr,
                            int* err = nullptr)
{
    tovotest::TempDir dir;
    std::string path = dir.file("data.tovo");
    tovogz::gzFile file = tovogz::gzopen(path.c_str(), "wb");
    int e = -1;
    bool f = write(file, e);
    tovogz::gzclose(file);
    if (failed) *failed = f;
    if (err) *err = e;
    file = tovogz::gzopen(path.c_str(), "rb");
    std::string text;
    char chunk[4096];
    for (int n; (n = tovogz::gzread(file, chunk, sizeof chunk)) > 0;) text.append(chunk, size_t(n));
    tovogz::gzclose(file);
    return text;
}

// The tag lines of a data text (ESC and the words up to the line end), in order.
inline Rows tagLines(const std::string& text)
{
    Rows tags;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text[at] == '\x1b') tags.push_back(text.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return tags;
}

// The competition tables of the twin emptied, then every TABLE section of the text loaded
// into its table there.
inline void loadIntoTemp(comptest::CompetitionDatabase& base, const std::string& text)
{
    for (const char* table : {"tbllbcompetitions", "tbllbcompdistances", "tbllbcompgroups", "tbllbcompetitors",
                              "tbllbcompritten", "tbllbcompqvpoints", "tbllbcompetitions_log", "tblpersons"})
        base.db.exec("DELETE FROM " + base.db.name() + "_tmp." + table);
    tovotest::TempDir dir;
    size_t at = 0;
    int n = 0;
    while ((at = text.find("\x1bTABLE\t", at)) != std::string::npos) {
        size_t tagEnd = text.find('\n', at);
        size_t namesEnd = text.find('\n', tagEnd + 1);
        size_t next = text.find('\x1b', namesEnd + 1);
        if (next == std::string::npos) next = text.size();
        int tableId = std::atoi(text.c_str() + at + 7);
        std::string names = text.substr(tagEnd + 1, namesEnd - tagEnd - 1);
        for (char& c : names)
            if (c == '\t') c = ',';
        std::string rows = dir.file("rows" + std::to_string(++n) + ".txt");
        tovotest::writeFile(rows, text.substr(namesEnd + 1, next - namesEnd - 1));
        int err = 0;
        char errorText[SQL_ERROR_TEXT_SIZE] = {};
        EXPECT_FALSE(sqlLoadDataInfile(base.temp.get(), rows.c_str(), tableId, names.c_str(), err, errorText))
            << tableName(tableId) << ": " << errorText;
        at = next;
    }
}

// A competition of the database filled straight into its tables; IDs from first on.
class CompetitionFill {
public:
    CompetitionFill(comptest::CompetitionDatabase& base, std::string competition, long long first)
        : db(base.db), competition(std::move(competition)), next(first)
    {
    }

    std::string id() { return std::to_string(++next); }

    std::string distance(int number, int length, const std::string& pointsTable = "0", int date = 0)
    {
        return data.add(tovotest::DistanceRow(competition)
                            .id(id())
                            .number(number)
                            .metres(length)
                            .rink(comptest::RINK_HEE)
                            .date(date)
                            .pointsTable(pointsTable)
                            .firstPair(1));
    }

    // A group of the number over the distances (their ID-list code written by the distance
    // control's manager).
    std::string group(TovoSessionControl& control, int number, const std::vector<std::string>& distances)
    {
        long long ids[16];
        int count = 0;
        for (const std::string& d : distances) ids[count++] = std::atoll(d.c_str());
        char code[256] = {};
        int err = 0;
        EXPECT_FALSE(control.distance->tableManager->encodeSelIDs(ids, count, code, sizeof code, err));
        return data.add(tovotest::GroupRow(competition)
                            .id(id())
                            .number(number)
                            .description("Group " + std::to_string(number))
                            .distances(std::string(code)));
    }

    std::string person(const std::string& natRefNr, int gender = 1, int born = comptest::day(1990, 1, 1),
                       const std::string& nationality = "37")
    {
        std::string p = id();
        return data.add(tovotest::PersonRow(p)
                            .number(natRefNr)
                            .names("First", "Last" + p)
                            .gender(gender)
                            .born(born)
                            .nationality(nationality)
                            .seasonCode(comptest::SEASON - 1900));
    }

    std::string competitor(int startNumber, const std::string& person, const std::string& group = "0")
    {
        return data.add(
            tovotest::CompetitorRow(competition).id(id()).person(person).startNumber(startNumber).group(group));
    }

    std::string heat(const std::string& distance, const std::string& competitor, int pair, int track,
                     int finalTime = 0, int profile = -1, int etMode = 0, const std::string& laps = "")
    {
        if (profile < 0) profile = finalTime > 0 ? 1 : 0;
        return data.add(tovotest::HeatRow(competition)
                            .id(id())
                            .distance(distance)
                            .competitor(competitor)
                            .pair(pair)
                            .track(track)
                            .finalTime(finalTime)
                            .timeProfile(profile)
                            .etMode(etMode)
                            .laps(laps));
    }

    std::string pointsTable(const std::string& points, int size, const std::string& name)
    {
        return data.add(
            tovotest::PointsTableRow(competition).id(id()).points(points).size(size).description(name));
    }

    // The count of a competition's rows in the table by its competition column.
    int count(const std::string& table, const std::string& column, const std::string& of = "")
    {
        return std::atoi(db.scalar("SELECT COUNT(*) FROM " + table + " WHERE " + column + " = " +
                                   (of.empty() ? competition : of)).c_str());
    }

    tovotest::TestDatabase& db;
    tovotest::TestData data{db};
    std::string competition;
    long long next;
};

// The text a report file received.
class ReportFile {
public:
    ReportFile() : file(std::tmpfile()) {}
    ~ReportFile() { std::fclose(file); }
    std::string text()
    {
        std::fflush(file);
        std::rewind(file);
        std::string all;
        char chunk[512];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) all.append(chunk, n);
        return all;
    }
    FILE* file;
};

} // namespace lifetest
