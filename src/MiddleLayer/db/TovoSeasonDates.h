#pragma once
// The installation's season as day numbers (year * 372 + (month - 1) * 31 + day - 1): from
// 1 July of the season year to 30 June of the next. Every control that limits its rows to the
// season reads it here, below the controls, from the installation record.
class TovoSessionControl;

class TovoSeasonDates {
public:
    // 1 July of the year of season: season * 372 + 186. The season before begins at
    // firstOf(season - 1); the season's last day number is firstOf(season + 1) - 1.
    static int firstOf(int season);
    // firstOf the installation's season; season 0 without an installation record.
    static int first(TovoSessionControl* owner);
    // 30 June of the following year: first + 370.
    static int last(TovoSessionControl* owner);
    // day lies in the season: first <= day <= first + 371.
    static bool holds(TovoSessionControl* owner, int day);
};
