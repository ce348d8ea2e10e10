#include "competition/TovoCompetitorFile.h"

#include "competition/TovoChildRecords.h"
#include "competition/TovoCompetitorEntries.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "competition/TovoXmlFile.h"
#include "db/SqlEngine.h"
#include "db/TovoExportFile.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTransaction.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// Messages of an import, per entry exactly one:
//   syntax     a text line gives no entry (empty first field, a field too long, a line too
//              long, a number beyond int), an XML entry whose reference number or draw
//              positions do not fit
//   notfound   no person (or only a deactivated one) holds the reference number
//   double     the person is a competitor of the competition already
//   database   the person's defaults are refused, no start number is left, or the
//              competitor cannot be stored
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

void logTooLong()
{
    logPrintf("Import of competitor data failed, field exceeds maximum length.");
}

void logOutOfRange()
{
    logPrintf("Import of competitor data failed, number out of range.");
}

// The competition's competitors with what the files carry of them, by start number.
[[nodiscard]] std::unique_ptr<TovoResultSet> exportList(TovoClientSession* session, char* competition, int& err)
{
    static const int COLUMNS[] = {fc::cptID,       fc::cptStartNumber, fc::cptClass,     fc::lbcCategoryCode,
                                  fc::clbClubNr,   fc::grpGroupNr,     fc::prsNatRefNr,  fc::cptDrawGroup,
                                  fc::cptDrawRankings, -1};
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cptCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    std::string order = fieldListText({fc::cptStartNumber, fc::cptID});
    return std::unique_ptr<TovoResultSet>(
        selectCompetitorListSetWithPersonCategoryClubGroup(session, err, COLUMNS, where, order.c_str()));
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

bool TovoCompetitorFile::readLine(char** cursor, char* end, ImportCompetitor* entry, int defaultStartNr,
                                  bool* outOfRange)
{
    *entry = ImportCompetitor{};
    entry->startNr = defaultStartNr;
    if (outOfRange) *outOfRange = false;
    bool ended = false;
    for (int i = 0; i < 6 && !ended; ++i) {
        char field[80];
        if (readTabField(&ended, cursor, end, field, TEXT_LIMITS[i])) return true;
        if (i == 0 && !field[0]) return true;
        if (!field[0]) continue;   // an empty field keeps its default
        int* number = nullptr;
        switch (i) {
        case 0: copyField(entry->natRefNr, field); break;
        case 1: number = &entry->groupNr; break;
        case 2: number = &entry->startNr; break;
        case 3: copyField(entry->categoryCode, field); break;
        case 4: number = &entry->clubNr; break;
        default: number = &entry->classNr; break;
        }
        if (number && !leadingIntFits(field, *number)) {
            // Cut to the nearest end of int it would name another start number or class.
            if (outOfRange) *outOfRange = true;
            return true;
        }
    }
    return false;
}

bool TovoCompetitorFile::convert(ImportCompetitor* entry, CompetitorDataRec* rec, char* competition, int& err,
                                 int number, ImportMessages& messages)
{
    TovoCompetitorEntries known(control_);
    if (known.read(competition, {entry}, err)) {
        *rec = CompetitorDataRec{};
        addMessage(messages, "database", number, fieldText(entry->natRefNr));
        return true;
    }
    return convertEntry(known, 0, *entry, rec, err, number, messages);
}

bool TovoCompetitorFile::convertEntry(const TovoCompetitorEntries& known, size_t k, const ImportCompetitor& entry,
                                      CompetitorDataRec* rec, int& err, int number, ImportMessages& messages)
{
    *rec = CompetitorDataRec{};
    std::string natRefNr = fieldText(entry.natRefNr);
    auto refuse = [&](const char* kind, int code) {
        addMessage(messages, kind, number, natRefNr);
        err = code;
        return true;
    };
    int e = 0;
    // A deactivated person (1007, whose handle comes all the same) is no person to enter.
    if (known.person(k, rec->cptPersonID, e)) {
        rec->cptPersonID[0] = 0;
        return refuse("notfound", e);
    }
    if (known.entered(handleText(rec->cptPersonID))) return refuse("double", 0);
    if (known.personData(k, *rec, e)) return refuse("database", e);

    rec->cptStartNumber = entry.startNr;
    if (known.numberUsed(entry.startNr)) {
        // Above the highest start number of all there is none to give.
        if (known.lastNumber() == INT_MAX) {
            logPrintf("Import of competitor data failed, no start number left.");
            return refuse("database", 0);
        }
        rec->cptStartNumber = known.lastNumber() + 1;
    }
    if (entry.categoryCode[0]) known.category(k, rec->cptCategoryID);
    if (entry.classNr > 0) rec->cptClass = entry.classNr;
    if (entry.groupNr <= 0 || known.groupOfNr(entry.groupNr, rec->cptGroupID))
        known.bestGroup(rec->cptCategoryID, rec->cptClass, rec->cptGroupID);
    if (entry.clubNr > 0) known.club(k, rec->cptClubID);
    err = 0;
    return false;
}

bool TovoCompetitorFile::runItems(char* competition, const std::vector<Item>& items, ImportMessages& messages,
                                  int triggerCount, bool together, bool& failed, int& last, int& err)
{
    err = 0;
    std::vector<const ImportCompetitor*> wanted;
    for (const Item& item : items)
        if (item.kind == Item::ENTRY) wanted.push_back(&item.entry);
    TovoCompetitorEntries known(control_);
    int readErr = 0;
    bool unread = known.read(competition, wanted, readErr);
    if (unread && together) {
        err = readErr;
        return true;
    }
    std::vector<CompetitorDataRec> created;
    std::vector<std::pair<int, std::string>> stored;
    size_t k = 0;
    for (const Item& item : items) {
        if (item.kind != Item::ENTRY) {
            if (item.kind == Item::REFUSED) addMessage(messages, "syntax", item.number, "");
            failed = true;
            last = TovoXmlFile::ERR_FORMAT;
            continue;
        }
        std::string natRefNr = fieldText(item.entry.natRefNr);
        CompetitorDataRec rec{};
        int e = 0;
        if (unread) {
            addMessage(messages, "database", item.number, natRefNr);
            continue;
        }
        if (convertEntry(known, k++, item.entry, &rec, e, item.number, messages)) continue;
        rec.cptTriggerCount = triggerCount;
        if (!item.groups.empty())
            // Values outside A to Z leave the codes as they were.
            static_cast<void>(control_.encodeDrawingGroups(&rec, const_cast<int*>(item.groups.data()), const_cast<int*>(item.rankings.data()),
                                         int(item.groups.size())));
        if (!together) {
            // The entry's own unit inside the import's: a create that fails part-way leaves nothing.
            bool refused = recordRunInTransaction(control_.session, e, [&](int& inner) {
                char handle[TOVO_HANDLE_SIZE] = {};
                return control_.createNewRecord(handle, &rec, competition, 0, inner);
            });
            if (refused) {
                addMessage(messages, "database", item.number, natRefNr);
                logPrintf("Import of competitor data failed, unable to create competitor.");
                failed = true;
                last = e;
                continue;
            }
            addMessage(messages, "ok", item.number, natRefNr);
        } else {
            created.push_back(rec);
            stored.emplace_back(item.number, natRefNr);
        }
        known.add(handleText(rec.cptPersonID), rec.cptStartNumber);
    }
    if (!together) return false;
    if (control_.createNewRecords(created, competition, err)) return true;
    for (const auto& [number, natRefNr] : stored) addMessage(messages, "ok", number, natRefNr);
    return false;
}

bool TovoCompetitorFile::importItems(char* competition, const std::vector<Item>& items, ImportMessages& messages,
                                     int triggerCount, int& err)
{
    bool failed = false;
    int last = 0;
    // One unit that is committed also when an entry failed or the file broke off: the entries
    // report through failed and err, the unit fails only when it cannot be opened or committed.
    if (recordRunInTransaction(control_.session, err, [&](int&) {
            // The competitors are created together in a unit of their own. Should the server
            // refuse that, the unit is undone and the entries go again one by one, so that one
            // that cannot be stored leaves nothing of itself and the others are created.
            ImportMessages together;
            bool togetherFailed = false;
            int togetherLast = 0, unitErr = 0;
            if (!recordRunInTransaction(control_.session, unitErr, [&](int& e) {
                    return runItems(competition, items, together, triggerCount, true, togetherFailed, togetherLast, e);
                })) {
                for (auto& [kind, entries] : together) messages[kind].insert(entries.begin(), entries.end());
                failed = togetherFailed;
                last = togetherLast;
                return false;
            }
            int ignored = 0;
            // Entry by entry the outcome is in failed, last and the messages.
            static_cast<void>(runItems(competition, items, messages, triggerCount, false, failed, last, ignored));
            return false;
        }))
        return true;
    err = failed ? last : 0;
    return failed;
}

bool TovoCompetitorFile::importText(char* competition, char* fileName, int& err, ImportMessages& messages,
                                    int triggerCount)
{
    err = 0;
    char* raw = nullptr;
    int size = 0;
    if (readWholeFile(argText(fileName).c_str(), &raw, &size, err)) {
        messages["filenotfound"];
        logPrintf("Import of competitor data failed, file not found.");
        return true;
    }
    std::unique_ptr<char[]> data(raw);
    std::vector<Item> items;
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
        Item item;
        item.number = number;
        char* cursor = line;
        bool outOfRange = false;
        if (length > TEXT_LINE_MAX || readLine(&cursor, lineEnd, &item.entry, 1, &outOfRange)) {
            if (outOfRange) logOutOfRange();
            else logTooLong();
            item.kind = Item::REFUSED;
        }
        items.push_back(std::move(item));
        line = next;
    }
    return importItems(competition, items, messages, triggerCount, err);
}

bool TovoCompetitorFile::importXml(char* competition, char* fileName, int& err, ImportMessages& messages,
                                   int triggerCount)
{
    err = 0;
    TovoXmlFile xml;
    if (xml.load(argText(fileName).c_str(), err)) return true;
    std::vector<Item> items;
    int position = 0;
    for (pugi::xml_node node : TovoXmlFile::elements(xml.root().child("competitors"))) {
        ++position;
        if (std::strcmp(node.name(), "competitor") != 0) continue;
        Item item;
        item.number = position;
        ImportCompetitor& entry = item.entry;
        entry.startNr = position;
        // A number element that is there with a text that is no number breaks the file off:
        // the entries before it are imported.
        bool broken = false;
        auto readNumber = [&](const char* name, int& value) {
            std::string text = TovoXmlFile::text(node, name);
            if (!text.empty() && !TovoXmlFile::wholeNumber(text, value)) broken = true;
            return !broken;
        };
        auto breakOff = [&] {
            item.kind = Item::BROKEN_OFF;
            items.push_back(std::move(item));
        };
        if (!readNumber("startno", entry.startNr)) {
            breakOff();
            break;
        }
        std::string natRefNr = TovoXmlFile::text(node, "natrefno");
        if (natRefNr.empty()) continue;
        auto refuse = [&] {
            logTooLong();
            item.kind = Item::REFUSED;
            items.push_back(std::move(item));
        };
        if (natRefNr.size() > XML_NATREFNO_MAX) {
            refuse();
            continue;
        }
        copyField(entry.natRefNr, natRefNr.c_str());
        copyField(entry.categoryCode, TovoXmlFile::text(node, "category").c_str());
        if (!readNumber("distancesetid", entry.groupNr) || !readNumber("clubno", entry.clubNr) ||
            !readNumber("classno", entry.classNr)) {
            breakOff();
            break;
        }
        // The draw elements in document order are the positions 0, 1, 2 ...; their names and
        // setindex are not read.
        for (pugi::xml_node element : TovoXmlFile::elements(node.child("drawgroup"))) {
            int block = 0, order = 0;
            if (!TovoXmlFile::wholeNumber(TovoXmlFile::text(element, "block"), block) ||
                !TovoXmlFile::wholeNumber(TovoXmlFile::text(element, "order"), order)) {
                broken = true;
                break;
            }
            item.groups.push_back(block);
            item.rankings.push_back(order);
        }
        if (broken) {
            breakOff();
            break;
        }
        // Letters "A" to "Z" at 25 positions at the most: what does not fit is refused, not cut.
        bool fits = item.groups.size() <= size_t(TOVO_MAX_DRAW_POSITIONS);
        for (size_t k = 0; fits && k < item.groups.size(); ++k)
            fits = item.groups[k] >= 0 && item.groups[k] <= 25 && item.rankings[k] >= 0 && item.rankings[k] <= 25;
        if (!fits) {
            refuse();
            continue;
        }
        items.push_back(std::move(item));
    }
    return importItems(competition, items, messages, triggerCount, err);
}
