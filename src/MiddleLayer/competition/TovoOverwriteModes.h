#pragma once
// How far an imported competition may replace the live one with the same ID: the import of
// data files asks for it, the competition control's take-over of the copy applies it.

// What an imported competition does to a live one with the same ID.
enum COMPETITION_OVERWRITE_MODES : unsigned char {
    OVERWRITE_NONE = 0,       // the live competition stays
    OVERWRITE_EXISTING = 1,   // it may be replaced when no times were entered on it
    OVERWRITE_ALWAYS = 2      // it may be replaced also when times were entered
};
