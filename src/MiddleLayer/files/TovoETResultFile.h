#pragma once
// The result file of one distance as the timing client writes it (L<metres>M.D<nr>): text lines
// of fixed columns, one of four kinds. The client writes on its own machine's terms, so a line
// may end in CR LF, may be shorter than its last column, and may hold any byte: every field is
// read only within the line's length, and a column past the end reads as a blank.
//
// Columns, counted from 0:
//   lap line      14 "(", 18 ")", 39-43 " --- "; 23-31 inner and 45-53 outer passing time
//   header line   0-4 "_____", 10-16 "Afstand", 27 "#"; 28-43 the competition id
//   result line   14 and 18 blank, 15-17 a right-aligned number; 0-3 pair number, 5-6, 8-9 clock
//                 hours and minutes, 13 "*", 15-17 start number, 19-43 name, 57-63 national
//                 reference number, 65-72 final time, 75-76 status code
#include <cstdio>
#include <string>

struct RitDataRec;

// The longest part of a line that is read; the rest of a longer line is dropped.
constexpr int TOVO_ET_LINE_MAX = 254;
// The competition id: 16 characters and the terminating zero.
constexpr int TOVO_ET_ID_SIZE = 17;

enum ET_LINE_KIND { ETLINE_OTHER = 0, ETLINE_LAP = 1, ETLINE_HEADER = 2, ETLINE_RESULT = 3 };

// One line split into its fields; the fields of other kinds stay 0 or empty.
struct ETResultRec {
    ET_LINE_KIND kind;
    int innerPassing;                      // lap line: ms, 0 for none or an unreadable time
    int outerPassing;
    char competitionId[TOVO_ET_ID_SIZE];   // header line: as written, trailing blanks cut
    int pairNr;                            // result line
    int clockMinutes;                      // hours * 60 + minutes; -1 when not a clock time
    bool star;                             // "*": the pair's times replace faster ones
    int startNumber;
    char name[26];                         // trailing blanks cut
    char natRefNr[8];                      // blanks around it cut
    int finalTime;                         // ms, 0 for none or an unreadable time
    char statusCode[3];                    // two letters, or empty
};

// Classifies and splits one line (without its line end; a trailing CR or LF is not read).
void parseResultLine(ETResultRec* rec, const char* line);

// The status fields of a heat as the result line gives them: the final time, time profile,
// validity, information and timing mode (manualMode for "MT", else 0). A heat without a time
// that counts has profile 0; a heat whose time does not count has no final time.
void applyResultStatus(const ETResultRec& rec, RitDataRec* heat, int manualMode);

// The line carries the pair-winner code.
bool isPairWinner(const ETResultRec& rec);

// The name of the result file of a distance of that length and number ("L00500M.D01").
std::string resultFileName(int metres, int number);

// The next line of a file, without its line end (LF or CR LF); at most TOVO_ET_LINE_MAX bytes of
// it, the rest dropped. False at the end of the file. readFailed tells a read error from the end.
bool readResultLine(FILE* file, std::string& line, bool* readFailed = nullptr);
