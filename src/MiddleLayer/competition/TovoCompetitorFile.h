#pragma once
// The competitor files of a competition: a tab-separated text file and an XML file, each
// naming a competitor by the national reference number of its person, with start number,
// group number, category code, club number and class (the XML form also the draw groups and
// rankings per distance of the group). Export writes a competition's competitors; import
// creates a competitor for every entry it can take and leaves one message per entry.
//
// An import runs as one unit on the server: every competitor it created is committed at its
// end, an entry that fails leaves nothing of itself behind.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TovoCompetitorEntries;
class TovoCompetitorSessionControl;
struct CompetitorDataRec;

// One entry of a competitor file.
struct ImportCompetitor {
    char natRefNr[8];      // at most 7 characters
    int groupNr;           // the group's number in the competition, 0 for none
    int startNr;           // the wanted start number
    char categoryCode[4];  // at most 3 characters, empty for none
    int clubNr;            // 0 for none
    int classNr;           // 0 for none
};

// What an import has to say, per kind ("filenotfound", "syntax", "notfound", "double",
// "database", "ok"): the entry number (line or element position, from 1) and a text, ordered by
// number, then text. The import only adds; the map is the caller's.
using ImportMessages = std::map<std::string, std::set<std::pair<int, std::string>>>;

class TovoCompetitorFile {
public:
    explicit TovoCompetitorFile(TovoCompetitorSessionControl& control) : control_(control) {}

    // The text file of the competition's competitors (those with a reference number).
    [[nodiscard]] bool exportText(char* competition, char* fileName, int& err);
    // The XML file; a competitor without a reference number is an empty element.
    [[nodiscard]] bool exportXml(char* competition, char* fileName, int& err);
    [[nodiscard]] bool importText(char* competition, char* fileName, int& err, ImportMessages& messages, int triggerCount);
    [[nodiscard]] bool importXml(char* competition, char* fileName, int& err, ImportMessages& messages, int triggerCount);

    // One line of the text file from cursor to end into entry; true when it gives none (an
    // empty first field, a field too long, or a number beyond int, which outOfRange tells).
    static bool readLine(char** cursor, char* end, ImportCompetitor* entry, int defaultStartNr,
                         bool* outOfRange = nullptr);
    // The entry as a competitor record of the competition; true (and its message added) when
    // it is refused.
    [[nodiscard]] bool convert(ImportCompetitor* entry, CompetitorDataRec* rec, char* competition, int& err, int number,
                 ImportMessages& messages);

private:
    // One place of a file in its order: an entry to import, a place refused as "syntax", or the
    // place where the file broke off.
    struct Item {
        enum Kind { ENTRY, REFUSED, BROKEN_OFF } kind = ENTRY;
        int number = 0;
        ImportCompetitor entry{};
        std::vector<int> groups, rankings;   // draw positions, none for a text line
    };

    // The items in one unit: their messages added, true when one ended as "syntax", as the
    // break, or as "database" because its competitor could not be stored (err its code).
    [[nodiscard]] bool importItems(char* competition, const std::vector<Item>& items, ImportMessages& messages,
                     int triggerCount, int& err);
    // Converts every item over one read of what they need; together, the competitors are then
    // created in multi-row statements (true, with err, when the server refuses them), else each
    // in a unit of its own. failed and last tell how the items ended, as importItems answers.
    [[nodiscard]] bool runItems(char* competition, const std::vector<Item>& items, ImportMessages& messages, int triggerCount,
                  bool together, bool& failed, int& last, int& err);
    // convert over what known read of the entries, entry being their entry k.
    [[nodiscard]] bool convertEntry(const TovoCompetitorEntries& known, size_t k, const ImportCompetitor& entry,
                      CompetitorDataRec* rec, int& err, int number, ImportMessages& messages);

    TovoCompetitorSessionControl& control_;
};
