#pragma once
// The drawing files of a distance: its pairs as a tab-separated text file (pair number, lane
// "I" or "O", start number, national reference number per heat, CR LF) or as an XML file.
// A file names each skater by start number and reference number, so that it reads into a
// competition whose records have other IDs: each skater is placed on the pair and lane of the
// chosen distance, and a known person who is not yet a competitor becomes one.
//
// An import runs as one unit on the server and is committed at its end; what it placed before
// a line or element that breaks the file off stays placed, and the import answers true.
#include <string>

class TovoRitSessionControl;

class TovoDrawingFile {
public:
    explicit TovoDrawingFile(TovoRitSessionControl& heats) : heats_(heats) {}

    // The distance's pairs; true with err 14 when the file cannot be written (no file then),
    // 5 when the heats cannot be read.
    [[nodiscard]] bool exportText(char* fileName, char* distance, int& err);
    [[nodiscard]] bool exportXml(char* fileName, char* distance, int& err);
    // Places the file's skaters. True with err 14 when the file cannot be read, 16 when a line
    // or element breaks the format (what came before stays placed).
    [[nodiscard]] bool importText(char* fileName, char* competition, char* distance, int& err);
    [[nodiscard]] bool importXml(char* fileName, char* competition, char* distance, int& err);

private:
    // The competitor of the competition that the file's start number and reference number
    // name, created from the person when the competition has neither, placed on the pair and
    // lane. A skater the competition knows otherwise (the number at another skater, the skater
    // under another number), an unknown or deactivated person or one without a group is
    // passed over.
    void place(char* competition, char* distance, int pairNo, bool outer, int startNr, const std::string& natRefNo,
               int& err);

    TovoRitSessionControl& heats_;
};
