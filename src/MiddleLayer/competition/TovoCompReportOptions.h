#pragma once
// The report options of a competition and their letter code. A competition keeps them in
// three text columns: cmpReportOptions (one letter per option, "A" with a digit for the
// information kind, "U" with a decimal number for the options-list entry), cmpReportSplitlevel
// and cmpQVPointSplitLevel (a digit for the split level, "C" behind it when the groups are
// split by class as well). The record crosses the library boundary: its layout is fixed.
#include <cstddef>

// Buffer sizes of the three texts, the terminating zero included.
constexpr int TOVO_REPORT_OPTIONS_SIZE = 23;
constexpr int TOVO_SPLIT_LEVEL_SIZE = 3;

// The split levels the desktop can show (its lists have 2 entries per level).
constexpr int TOVO_MAX_SPLIT_LEVEL = 3;

struct TovoCompReportOptions {
    int optionsHead;              // set by no operation; 0 after decoding
    bool optionS;                 // S
    bool showFastest;             // F
    bool showDisqualified;        // D
    bool addTimes;                // C
    bool detectClassification;    // N
    bool limited;                 // not stored: set by the report page for one run
    int reportOptionIndex;        // U and a decimal number
    int splitLevel;               // first character of cmpReportSplitlevel, 0 to 3
    bool splitLevelC;             // its second character: split by class as well
    bool groupSplit;              // T
    bool incompleteQuartetAtEnd;  // I
    signed char infoKind;         // A and one digit
    int noSplit;                  // not stored: set by the report engine during a run
    int pointsSplitLevel;         // first character of cmpQVPointSplitLevel, 0 to 3
    bool pointsSplitLevelC;       // its second character

    // Every field 0, then the options of the three texts (null reads as empty). Letters are
    // taken in any order; lower case and other characters are passed over; a split level
    // beyond 3 counts as 3.
    void decode(const char* options, const char* splitText, const char* pointsSplitText);
    // The three texts (sizes as above), letters in the order S F D C A T N I U. A split
    // level outside 0 to 3 is written as the nearest of them.
    void encode(char* options, char* splitText, char* pointsSplitText) const;
};
