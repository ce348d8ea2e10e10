#pragma once
// The fields of the competition report classes Pair, Clsf, Plcd, Time and Lap: the two skaters
// of a pair with their heats, armbands and lap times; the groups and placed members of the
// classification with their distance results; the distance results of one member; the
// passings of one heat. A side of a pair that is not present prints nothing, and without a
// classification the Clsf, Plcd and Time fields print nothing.
#include "files/TovoCompRepCurrent.h"
#include "files/TovoCompRepText.h"

#include <string>

class TovoSessionControl;

class TovoCompRepResultFields {
public:
    TovoCompRepResultFields(TovoSessionControl* owner, const TovoCompRepText& text) : owner_(owner), text_(text) {}

    // The text of a field of Pair, Clsf, Plcd, Time or Lap; always 0.
    int fieldValue(int classIndex, int field, const TovoCompRepCurrent& current, std::string& text) const;

    // Whether the pair at position (from 0) of count pairs takes the normal armbands on a
    // distance with this pair colour scheme; incompleteAtEnd: the lone pair of an odd count
    // comes last.
    static bool normalArmbands(int scheme, int position, int count, bool incompleteAtEnd);
    // A behind value in the next distance (scaled, then rounded up to the hundredth): the
    // milliseconds to print, 0 for none.
    static long long behindInNextDistance(long long behind, const TovoCompReportOptionsPlus& options);

private:
    std::string pair(int field, const TovoCompRepCurrent& c) const;
    std::string side(int field, bool inner, const TovoCompRepCurrent& c) const;
    std::string clsf(int field, const TovoCompRepCurrent& c) const;
    std::string plcd(int field, const TovoCompRepCurrent& c) const;
    std::string result(int n, int k, const TovoCompRepCurrent& c) const;
    std::string time(int field, const TovoCompRepCurrent& c) const;
    std::string lap(int field, const TovoCompRepCurrent& c) const;

    std::string armlet(bool inner, const TovoCompRepCurrent& c) const;
    std::string heatPoints(const RitDataRec& heat, const TovoCompRepCurrent& c) const;
    // The time text of the competitor's heat n (from 1) in the order of distance number.
    std::string nthHeatTime(const char* competitor, int n, bool fullInformation) const;

    TovoSessionControl* owner_;
    const TovoCompRepText& text_;
};
