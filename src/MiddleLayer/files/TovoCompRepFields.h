#pragma once
// The fields of the competition report classes Comp, Dist, Cptr and Grp, made from the current
// records of a run, and the field tables of every class (Pair, Clsf, Plcd, Time and Lap print
// through TovoCompRepResultFields). A value that cannot be found prints nothing.
#include "files/TovoCompRepCurrent.h"
#include "files/TovoCompRepText.h"

#include <string>

class TovoSessionControl;

// The field classes, by their index (the class word's place in varCode less one).
enum TOVO_COMPREP_CLASS : int {
    COMPCLASS_COMP = 0,
    COMPCLASS_DIST = 1,
    COMPCLASS_CPTR = 2,
    COMPCLASS_PAIR = 3,
    COMPCLASS_CLSF = 4,
    COMPCLASS_PLCD = 5,
    COMPCLASS_TIME = 6,
    COMPCLASS_LAP = 7,
    COMPCLASS_GRP = 8,
    COMPCLASS_DRWGRP = 9
};

// The number of entries of the option-field lists (entry 0 is never used).
constexpr int TOVO_OPT_FIELD_ENTRIES = 12;

class TovoCompRepFields {
public:
    static const char* const compFields[];
    static const char* const distFields[];
    static const char* const cptrFields[];
    static const char* const pairFields[];
    static const char* const clsfFields[];
    static const char* const plcdFields[];
    static const char* const timeFields[];
    static const char* const lapFields[];
    static const char* const grpFields[];
    // The tables by class index; DrwGrp has none.
    static const char* const* const fieldTables[];
    // The field that the report option index (1 to 11) selects for Cptr "Opt" and for the
    // Pair fields "CptrOptI" and "CptrOptO".
    static const int cptrOptFieldIx[TOVO_OPT_FIELD_ENTRIES];
    static const int pairIOptFieldIx[TOVO_OPT_FIELD_ENTRIES];
    static const int pairOOptFieldIx[TOVO_OPT_FIELD_ENTRIES];

    TovoCompRepFields(TovoSessionControl* owner, const TovoCompRepText& text) : owner_(owner), text_(text) {}

    // The text of a field of Comp, Dist, Cptr or Grp. 0, or -1 when the field fails without
    // an error code (season times that cannot be read at all).
    int fieldValue(int classIndex, int field, const TovoCompRepCurrent& current, std::string& text) const;

private:
    std::string comp(int field, const TovoCompRepCurrent& c) const;
    std::string dist(int field, const TovoCompRepCurrent& c) const;
    int cptr(int field, const TovoCompRepCurrent& c, std::string& text) const;
    std::string grp(int field, const TovoCompRepCurrent& c) const;
    // The letter of a draw-group or draw-ranking code at the draw position, less "A".
    static std::string drawLetter(const char* code, size_t size, int position);
    std::string transponder(int field, const TovoCompRepCurrent& c) const;

    TovoSessionControl* owner_;
    const TovoCompRepText& text_;
};
