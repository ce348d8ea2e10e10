#pragma once
// The draw settings of a competition and their letter code in cmpDrawSettings: one letter per
// flag that is set, in the order R P S Q O C G N 2 A B D. The record crosses the library
// boundary: its layout is fixed.

// Buffer size of cmpDrawSettings, the terminating zero included.
constexpr int TOVO_DRAW_SETTINGS_SIZE = 24;

struct TovoDrawSettings {
    bool random;               // R
    bool combinePairs;         // P
    bool swapInnerOuter;       // S
    bool quickestFirst;        // Q
    bool ownTrackTimeFirst;    // O
    bool spreadClubs;          // C
    bool useGroups;            // G
    bool continueNumbering;    // N
    bool emptySecond;          // 2
    bool quickestGroupFirst;   // A
    bool separatePairs;        // B
    bool noDefaultGroup;       // D

    // Every flag false, then the flag of each letter of the code (null reads as empty); any
    // other character is passed over.
    void decode(const char* code);
    // The letters of the set flags into code (TOVO_DRAW_SETTINGS_SIZE bytes); empty when none.
    void encode(char* code) const;
};
