#include "competition/TovoDrawingFile.h"

#include "competition/TovoChildRecords.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "competition/TovoRitSessionControl.h"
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
#include "masterdata/TovoPersonSessionControl.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Field limits of a text line, the byte that ends the field included: pair, lane and start
// number 80, reference number 10.
constexpr int NUMBER_FIELD = 80;
constexpr int NATREFNO_FIELD = 10;

// The distance's heats with start number and reference number of their skaters, in pair and
// lane order; a heat whose skater has no reference number is not in a drawing file.
struct DrawnHeat {
    int pairNo;
    bool outer;
    int startNr;
    std::string natRefNo;
};

[[nodiscard]] bool drawnHeats(TovoClientSession* session, char* distance, std::vector<DrawnHeat>& heats, int& err)
{
    static const int COLUMNS[] = {fc::crtPairNr, fc::crtTrack, fc::cptStartNumber, fc::prsNatRefNr, -1};
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::crtDistanceID, SQL_EQ, handleText(distance).c_str(), err);
    std::string order = fieldListText({fc::crtPairNr, fc::crtTrack});
    std::unique_ptr<TovoRitListSet> list(selectRitListSetJoined(session, err, COLUMNS, where, order.c_str(), 2));
    if (err != 0) return true;
    for (int row = 0; row < list->getRowCount(); ++row) {
        std::string natRefNo = list->getFieldText(row, fc::prsNatRefNr);
        if (natRefNo.empty()) continue;
        heats.push_back({list->getIntField(row, fc::crtPairNr), list->getIntField(row, fc::crtTrack) == TRACK_OUTER,
                         list->getIntField(row, fc::cptStartNumber), natRefNo});
    }
    return false;
}

// The reference number in its standard form, as the person control keeps it.
std::string standardNatRefNo(TovoPersonSessionControl* persons, const std::string& text)
{
    char number[NATREFNO_FIELD] = {};
    copyField(number, text.c_str());
    if (persons) persons->formatNatRefNo(number, nullptr);
    return number;
}

// Only line ends remain from p on: the file is through.
bool onlyLineEnds(const char* p, const char* end)
{
    for (; p < end; ++p)
        if (*p != '\r' && *p != '\n') return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Export

bool TovoDrawingFile::exportText(char* fileName, char* distance, int& err)
{
    std::vector<DrawnHeat> list;
    if (drawnHeats(heats_.session, distance, list, err)) return true;
    TovoExportFile file(argText(fileName));
    bool written = file.isOpen();
    for (size_t i = 0; written && i < list.size(); ++i)
        written = file.write(numberText(list[i].pairNo) + "\t" + (list[i].outer ? "O" : "I") + "\t" +
                             numberText(list[i].startNr) + "\t" + list[i].natRefNo + "\r\n");
    if (!written || !file.commit()) {
        err = TOVO_ERR_FILE;
        return true;
    }
    return false;
}

bool TovoDrawingFile::exportXml(char* fileName, char* distance, int& err)
{
    std::vector<DrawnHeat> list;
    if (drawnHeats(heats_.session, distance, list, err)) return true;
    TovoXmlFile xml;
    pugi::xml_node pairs = xml.add(xml.add({}, "competition"), "pairs");
    xml.addText(xml.add(pairs, "pairdistance"), "pairdistanceid", handleText(distance));
    for (const DrawnHeat& heat : list) {
        pugi::xml_node element = xml.add(pairs, "element");
        xml.addText(element, "pairno", numberText(heat.pairNo));
        xml.addText(element, "trackno", heat.outer ? "O" : "I");
        xml.addText(element, "startno", numberText(heat.startNr));
        xml.addText(element, "natrefno", heat.natRefNo);
    }
    return xml.save(argText(fileName).c_str(), err);
}

// ---------------------------------------------------------------------------------------
// Import

void TovoDrawingFile::place(char* competition, char* distance, int pairNo, bool outer, int startNr,
                            const std::string& natRefNo, int& err)
{
    TovoSessionControl* owner = heats_.owner;
    if (!owner || !owner->competitor || !owner->person || !owner->group) return;
    TovoCompetitorSessionControl& competitors = *owner->competitor;
    char handle[TOVO_HANDLE_SIZE] = {};
    char heldBy[8] = {};
    std::string number = natRefNo;
    if (!competitors.getHandleFromStartNo(handle, heldBy, competition, startNr, err)) {
        // The start number counts only when it is this skater's.
        if (number != heldBy) return;
    } else {
        // Several competitors under the number, or no answer: nothing to go by.
        if (err != TOVO_ERR_START_NUMBER_NOT_FOUND) return;
        // A skater who rides under another number is left where the competition has them.
        if (!competitors.getHandleFromNatRefNo(handle, competition, number.data(), err) ||
            err != TOVO_ERR_COMPETITOR_NOT_FOUND)
            return;
        // Without a reference number there is no person to enter.
        if (number.empty()) return;
        CompetitorDataRec rec{};
        rec.cptStartNumber = startNr;
        // A deactivated person (1007, whose handle comes all the same) is no person to enter.
        if (owner->person->getHandleFromNatRefNo(rec.cptPersonID, number.data(), err) ||
            owner->person->getPersonCompetitorData(rec, rec.cptPersonID, err) ||
            owner->group->getGroupBestCatMask(rec.cptGroupID, competition, rec.cptCategoryID, rec.cptClass, err) ||
            competitors.createNewRecord(handle, &rec, competition, 0, err))
            return;
    }
    // A place the heats refuse is passed over like a skater they cannot take: the file's
    // other lines still go in, and the refusal stays in err.
    static_cast<void>(heats_.placeCompetitor(competition, distance, handle, pairNo, outer ? TRACK_OUTER : TRACK_INNER, err));
}

bool TovoDrawingFile::importText(char* fileName, char* competition, char* distance, int& err)
{
    err = 0;
    char* raw = nullptr;
    int size = 0;
    if (readWholeFile(argText(fileName).c_str(), &raw, &size, err)) {
        logPrintf("Import of drawing data failed, file not found: %s", escapeLogText(argText(fileName).c_str()).c_str());
        return true;
    }
    std::unique_ptr<char[]> data(raw);
    TovoPersonSessionControl* persons = heats_.owner ? heats_.owner->person : nullptr;
    bool broken = false;
    // One unit, committed also when a line breaks the file off: what came before stays placed.
    if (recordRunInTransaction(heats_.session, err, [&](int&) {
            char* cursor = data.get();
            char* end = cursor + size;
            while (!onlyLineEnds(cursor, end)) {
                char fields[4][NUMBER_FIELD] = {};
                bool ended = false;
                for (int i = 0; i < 4 && !broken; ++i) {
                    // Fields 1 to 3 end with a TAB, field 4 with the end of its line or file.
                    broken = readTabField(&ended, &cursor, end, fields[i], i < 3 ? NUMBER_FIELD : NATREFNO_FIELD) ||
                             ended != (i == 3);
                }
                // A pair or start number beyond int breaks the line off too: cut to the nearest
                // end of int it would name another pair or skater.
                int pairNo = 0, startNr = 0;
                if (!broken) broken = !leadingIntFits(fields[0], pairNo) || !leadingIntFits(fields[2], startNr);
                if (broken) {
                    err = TovoXmlFile::ERR_FORMAT;
                    logPrintf("Import of drawing data stopped, a line is not as the format says.");
                    return false;
                }
                place(competition, distance, pairNo, fields[1][0] == 'o' || fields[1][0] == 'O', startNr,
                      standardNatRefNo(persons, fields[3]), err);
            }
            return false;
        }))
        return true;
    return broken;
}

bool TovoDrawingFile::importXml(char* fileName, char* competition, char* distance, int& err)
{
    err = 0;
    TovoXmlFile xml;
    if (xml.load(argText(fileName).c_str(), err)) return true;
    TovoPersonSessionControl* persons = heats_.owner ? heats_.owner->person : nullptr;
    bool broken = false;
    if (recordRunInTransaction(heats_.session, err, [&](int&) {
            // A number that is not whole, or a reference number beyond the 9 characters
            // of the text form, breaks the file off.
            auto stop = [&] {
                broken = true;
                err = TovoXmlFile::ERR_FORMAT;
                logPrintf("Import of drawing data stopped, an element is not as the format says.");
                return false;
            };
            for (pugi::xml_node element : TovoXmlFile::elements(xml.root().child("pairs"))) {
                if (std::strcmp(element.name(), "element") != 0) continue;
                int pairNo = 0, startNr = 0;
                std::string text = TovoXmlFile::text(element, "pairno");
                if (text.empty()) continue;
                if (!TovoXmlFile::wholeNumber(text, pairNo)) return stop();
                std::string track = TovoXmlFile::text(element, "trackno");
                if (track.empty()) continue;
                text = TovoXmlFile::text(element, "startno");
                if (text.empty()) continue;
                if (!TovoXmlFile::wholeNumber(text, startNr)) return stop();
                std::string natRefNo = TovoXmlFile::text(element, "natrefno");
                if (natRefNo.size() > size_t(NATREFNO_FIELD - 1)) return stop();
                if (natRefNo.empty() && startNr == 0) continue;
                if (!natRefNo.empty()) natRefNo = standardNatRefNo(persons, natRefNo);
                place(competition, distance, pairNo, track == "o" || track == "O", startNr, natRefNo, err);
            }
            return false;
        }))
        return true;
    return broken;
}
