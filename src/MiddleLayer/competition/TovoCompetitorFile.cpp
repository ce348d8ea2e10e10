#include "competition/TovoCompetitorFile.h"

#include "competition/TovoChildRecords.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "competition/TovoXmlFile.h"
#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTransaction.h"
#include "files/TovoExportFile.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// Messages of an import, per entry exactly one:
//   syntax     a text line gives no entry (empty first field, a field too long, a line too
//              long), an XML entry whose reference number or draw positions do not fit
//   notfound   no person (or only a deactivated one) holds the reference number
//   double     the person is a competitor of the competition already
//   database   the person's defaults are refused, or the competitor cannot be stored
//   ok         the competitor was created
// The import answers true when an entry ended as "syntax", or as "database" because its
// competitor could not be stored, or when the file cannot be read as a whole.

namespace {

// Field limits of a text line, the zero byte included: reference number, group, start number,
// category, club, class.
constexpr int TEXT_LIMITS[6] = {8, 80, 80, 4, 80, 80};
// A text line holds at most this many characters before its line feed.
constexpr size_t TEXT_LINE_MAX = 1023;
// An XML reference number longer than this is refused; a shorter one keeps its first seven.
constexpr size_t XML_NATREFNO_MAX = 9;

constexpr const char* HEADER = "natRefNr\tgrp\tstartNr\tcat\tclub\tclass\r\n";

void addMessage(ImportMessages& messages, const char* kind, int number, const std::string& text)
{
    messages[kind].insert({number, text});
}

void refuseSyntax(ImportMessages& messages, int number)
{
    addMessage(messages, "syntax", number, "");
    logPrintf("Import of competitor data failed, field exceeds maximum length.");
}

// The competition's competitors with what the files carry of them, by start number.
[[nodiscard]] std::unique_ptr<TovoResultSet> exportList(TovoClientSession* session, char* competition, int& err)
{
    static const int COLUMNS[] = {fc::cptID,       fc::cptStartNumber, fc::cptClass,     fc::lbcCategoryCode,
                                  fc::clbClubNr,   fc::grpGroupNr,     fc::prsNatRefNr,  fc::cptDrawGroup,
                                  fc::cptDrawRankings, -1};
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cptCompetitionID, SQL_EQ, handleText(competition).c_str(), &err);
    std::string order = fieldListText({fc::cptStartNumber, fc::cptID});
    return std::unique_ptr<TovoResultSet>(
        selectCompetitorListSetWithPersonCategoryClubGroup(session, &err, COLUMNS, where, order.c_str()));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Export

bool TovoCompetitorFile::exportText(char* competition, char* fileName, int& err)
{
    std::unique_ptr<TovoResultSet> list = exportList(control_.session, competition, err);
    if (err != 0) return true;   // no file rather than an empty one in its place
    TovoExportFile file(argText(fileName));
    bool written = file.isOpen() && file.write(HEADER);
    for (int row = 0; written && row < list->getRowCount(); ++row) {
        std::string natRefNr = list->getFieldText(row, fc::prsNatRefNr);
        if (natRefNr.empty()) continue;
        written = file.write(natRefNr + "\t" + numberText(list->getIntField(row, fc::grpGroupNr)) + "\t" +
                             numberText(list->getIntField(row, fc::cptStartNumber)) + "\t" +
                             list->getFieldText(row, fc::lbcCategoryCode) + "\t" +
                             numberText(list->getIntField(row, fc::clbClubNr)) + "\t" +
                             numberText(list->getIntField(row, fc::cptClass)) + "\r\n");
    }
    if (!written || !file.commit()) {
        err = TOVO_ERR_FILE;
        return true;
    }
    return false;
}

bool TovoCompetitorFile::exportXml(char* competition, char* fileName, int& err)
{
    std::unique_ptr<TovoResultSet> list = exportList(control_.session, competition, err);
    if (err != 0) return true;
    TovoXmlFile xml;
    pugi::xml_node competitors = xml.add(xml.add({}, "competition"), "competitors");
    for (int row = 0; row < list->getRowCount(); ++row) {
        pugi::xml_node competitor = xml.add(competitors, "competitor");
        std::string natRefNr = list->getFieldText(row, fc::prsNatRefNr);
        if (natRefNr.empty()) continue;
        CompetitorDataRec rec{};
        list->getFieldBounded(rec.cptDrawGroup, sizeof rec.cptDrawGroup, row, fc::cptDrawGroup);
        list->getFieldBounded(rec.cptDrawRankings, sizeof rec.cptDrawRankings, row, fc::cptDrawRankings);
        int groups[TOVO_MAX_DRAW_POSITIONS] = {}, rankings[TOVO_MAX_DRAW_POSITIONS] = {}, count = 0;
        // A code that cannot be read gives no groups.
        static_cast<void>(control_.decodeDrawingGroups(&rec, groups, rankings, count));
        xml.addText(competitor, "startno", numberText(list->getIntField(row, fc::cptStartNumber)));
        xml.addText(competitor, "natrefno", natRefNr);
        xml.addText(competitor, "distancesetid", numberText(list->getIntField(row, fc::grpGroupNr)));
        xml.addText(competitor, "category", list->getFieldText(row, fc::lbcCategoryCode));
        xml.addText(competitor, "clubno", numberText(list->getIntField(row, fc::clbClubNr)));
        xml.addText(competitor, "classno", numberText(list->getIntField(row, fc::cptClass)));
        if (count == 0) continue;
        pugi::xml_node drawGroup = xml.add(competitor, "drawgroup");
        for (int k = 0; k < count; ++k) {
            pugi::xml_node element = xml.add(drawGroup, "drawelement");
            xml.addText(element, "setindex", numberText(k + 1));
            xml.addText(element, "block", numberText(groups[k]));
            xml.addText(element, "order", numberText(rankings[k]));
        }
    }
    return xml.save(argText(fileName).c_str(), err);
}

// ---------------------------------------------------------------------------------------
// Import

bool TovoCompetitorFile::readLine(char** cursor, char* end, ImportCompetitor* entry, int defaultStartNr)
{
    *entry = ImportCompetitor{};
    entry->startNr = defaultStartNr;
    bool ended = false;
    for (int i = 0; i < 6 && !ended; ++i) {
        char field[80];
        if (readTabField(&ended, cursor, end, field, TEXT_LIMITS[i])) return true;
        if (i == 0 && !field[0]) return true;
        if (!field[0]) continue;   // an empty field keeps its default
        switch (i) {
        case 0: copyField(entry->natRefNr, field); break;
        case 1: entry->groupNr = leadingInt(field); break;
        case 2: entry->startNr = leadingInt(field); break;
        case 3: copyField(entry->categoryCode, field); break;
        case 4: entry->clubNr = leadingInt(field); break;
        default: entry->classNr = leadingInt(field); break;
        }
    }
    return false;
}

bool TovoCompetitorFile::convert(ImportCompetitor* entry, CompetitorDataRec* rec, char* competition, int& err,
                                 int number, ImportMessages& messages)
{
    *rec = CompetitorDataRec{};
    std::string natRefNr = fieldText(entry->natRefNr);
    auto refuse = [&](const char* kind, int code) {
        addMessage(messages, kind, number, natRefNr);
        err = code;
        return true;
    };
    TovoSessionControl* owner = control_.owner;
    if (!owner || !owner->person || !owner->group || !owner->category || !owner->club)
        return refuse("database", SQL_ERR_FAILED);
    int e = 0;
    // A deactivated person (1007, whose handle comes all the same) is no person to enter.
    if (owner->person->getHandleFromNatRefNo(rec->cptPersonID, natRefNr.data(), e)) {
        rec->cptPersonID[0] = 0;
        bool absent = e == TOVO_ERR_PERSON_NOT_FOUND || e == TOVO_ERR_PERSON_DEACTIVATED;
        return refuse(absent ? "notfound" : "database", e);
    }
    bool entered = control_.personExists(competition, rec->cptPersonID, e);
    if (e != 0) return refuse("database", e);
    if (entered) return refuse("double", 0);
    if (owner->person->getPersonCompetitorData(*rec, rec->cptPersonID, e)) return refuse("database", e);

    rec->cptStartNumber = entry->startNr;
    if (control_.nrExists(competition, entry->startNr, e)) {
        int last = 0;
        // e tells.
        static_cast<void>(control_.getLastNo(&last, competition, e));
        rec->cptStartNumber = last + 1;
    }
    if (entry->categoryCode[0] && owner->category->getHandleFromCode(rec->cptCategoryID, entry->categoryCode, e))
        rec->cptCategoryID[0] = 0;
    if (entry->classNr > 0) rec->cptClass = entry->classNr;
    bool grouped = entry->groupNr > 0 && !owner->group->getHandleFromNr(rec->cptGroupID, entry->groupNr, competition, e);
    if (!grouped && owner->group->getGroupBestCatMask(rec->cptGroupID, competition, rec->cptCategoryID, rec->cptClass, e))
        rec->cptGroupID[0] = 0;
    if (entry->clubNr > 0 && owner->club->getHandleFromNr(rec->cptClubID, entry->clubNr, e)) rec->cptClubID[0] = 0;
    err = 0;
    return false;
}

bool TovoCompetitorFile::importEntry(ImportCompetitor& entry, char* competition, int number, ImportMessages& messages,
                                     int triggerCount, int* groups, int* rankings, int count, int& err)
{
    CompetitorDataRec rec{};
    int e = 0;
    if (convert(&entry, &rec, competition, e, number, messages)) return false;
    rec.cptTriggerCount = triggerCount;
    // Values outside A to Z leave the codes as they were.
    if (count > 0) static_cast<void>(control_.encodeDrawingGroups(&rec, groups, rankings, count));
    std::string natRefNr = fieldText(entry.natRefNr);
    // The entry's own unit inside the import's: a create that fails part-way leaves nothing.
    bool failed = recordRunInTransaction(control_.session, e, [&](int& inner) {
        char handle[TOVO_HANDLE_SIZE] = {};
        return control_.createNewRecord(handle, &rec, competition, 0, inner);
    });
    if (failed) {
        addMessage(messages, "database", number, natRefNr);
        logPrintf("Import of competitor data failed, unable to create competitor.");
        err = e;
        return true;
    }
    addMessage(messages, "ok", number, natRefNr);
    return false;
}

bool TovoCompetitorFile::importText(char* competition, char* fileName, int& err, ImportMessages& messages,
                                    int triggerCount)
{
    err = 0;
    char* raw = nullptr;
    int size = 0;
    if (readWholeFile(argText(fileName).c_str(), &raw, &size, &err)) {
        messages["filenotfound"];
        logPrintf("Import of competitor data failed, file not found.");
        return true;
    }
    std::unique_ptr<char[]> data(raw);
    bool failed = false;
    // One unit that is committed also when an entry failed or the file broke off: the entries
    // report through failed and err, the unit fails only when it cannot be opened or committed.
    if (recordRunInTransaction(control_.session, err, [&](int&) {
            char* end = data.get() + size;
            int number = 0;
            for (char* line = data.get(); line < end;) {
                char* lineFeed = static_cast<char*>(std::memchr(line, '\n', size_t(end - line)));
                char* lineEnd = lineFeed ? lineFeed : end;
                char* next = lineFeed ? lineFeed + 1 : end;
                ++number;
                size_t length = size_t(lineEnd - line);
                if (length == 0 || (length >= 4 && std::memcmp(line, "natR", 4) == 0)) {
                    line = next;
                    continue;
                }
                ImportCompetitor entry;
                char* cursor = line;
                if (length > TEXT_LINE_MAX || readLine(&cursor, lineEnd, &entry, 1)) {
                    refuseSyntax(messages, number);
                    failed = true;
                    err = TovoXmlFile::ERR_FORMAT;
                } else if (importEntry(entry, competition, number, messages, triggerCount, nullptr, nullptr, 0, err)) {
                    failed = true;
                }
                line = next;
            }
            return false;
        }))
        return true;
    if (!failed) err = 0;
    return failed;
}

bool TovoCompetitorFile::importXml(char* competition, char* fileName, int& err, ImportMessages& messages,
                                   int triggerCount)
{
    err = 0;
    TovoXmlFile xml;
    if (xml.load(argText(fileName).c_str(), err)) return true;
    bool failed = false;
    if (recordRunInTransaction(control_.session, err, [&](int&) {
            int position = 0;
            for (pugi::xml_node node : TovoXmlFile::elements(xml.root().child("competitors"))) {
                ++position;
                if (std::strcmp(node.name(), "competitor") != 0) continue;
                ImportCompetitor entry{};
                entry.startNr = position;
                // A number element that is there with a text that is no number breaks the file off.
                auto readNumber = [&](const char* name, int& value) {
                    std::string text = TovoXmlFile::text(node, name);
                    if (text.empty() || TovoXmlFile::wholeNumber(text, value)) return true;
                    err = TovoXmlFile::ERR_FORMAT;
                    failed = true;
                    return false;
                };
                if (!readNumber("startno", entry.startNr)) return false;
                std::string natRefNr = TovoXmlFile::text(node, "natrefno");
                if (natRefNr.empty()) continue;
                if (natRefNr.size() > XML_NATREFNO_MAX) {
                    refuseSyntax(messages, position);
                    err = TovoXmlFile::ERR_FORMAT;
                    failed = true;
                    continue;
                }
                copyField(entry.natRefNr, natRefNr.c_str());
                copyField(entry.categoryCode, TovoXmlFile::text(node, "category").c_str());
                if (!readNumber("distancesetid", entry.groupNr) || !readNumber("clubno", entry.clubNr) ||
                    !readNumber("classno", entry.classNr))
                    return false;
                // The draw elements in document order are the positions 0, 1, 2 ...; their
                // names and setindex are not read.
                std::vector<int> groups, rankings;
                for (pugi::xml_node element : TovoXmlFile::elements(node.child("drawgroup"))) {
                    int block = 0, order = 0;
                    if (!TovoXmlFile::wholeNumber(TovoXmlFile::text(element, "block"), block) ||
                        !TovoXmlFile::wholeNumber(TovoXmlFile::text(element, "order"), order)) {
                        err = TovoXmlFile::ERR_FORMAT;
                        failed = true;
                        return false;
                    }
                    groups.push_back(block);
                    rankings.push_back(order);
                }
                // Letters "A" to "Z" at 25 positions at the most: what does not fit is refused,
                // not cut.
                bool fits = groups.size() <= size_t(TOVO_MAX_DRAW_POSITIONS);
                for (size_t k = 0; fits && k < groups.size(); ++k)
                    fits = groups[k] >= 0 && groups[k] <= 25 && rankings[k] >= 0 && rankings[k] <= 25;
                if (!fits) {
                    refuseSyntax(messages, position);
                    err = TovoXmlFile::ERR_FORMAT;
                    failed = true;
                    continue;
                }
                if (importEntry(entry, competition, position, messages, triggerCount, groups.data(), rankings.data(),
                                int(groups.size()), err))
                    failed = true;
            }
            return false;
        }))
        return true;
    if (!failed) err = 0;
    return failed;
}
