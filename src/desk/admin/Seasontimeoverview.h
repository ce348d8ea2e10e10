#pragma once
// The season-time overview that the season-times page and the person page share: the tab
// sheet SeasonTimeTabOverview with a person's season-time index as a tree (per distance the
// personal best, the three national times, the foreign and the home-track time, then the
// personal bests of all distances), and the person's season-time report, written to the
// installation's reports folder and shown through its viewer script.
namespace ui {
class Button;
class SheetLayout;
class TabSheet;
class TreeView;
}

// The overview sheet's controls.
struct SeasonOverview {
    ui::TabSheet* sheet;
    ui::TreeView* tree;
    ui::Button* report;
};

// The overview sheet's name on the main form, and the layout of a new one (a page takes the
// sheet among its own with these).
constexpr const char* SEASON_OVERVIEW_SHEET = "SeasonTimeTabOverview";
SeasonOverview buildSeasonOverview(ui::SheetLayout& layout);
// The sheet's texts in the current language, and the index texts handed to the library.
void applySeasonOverviewLanguage();
// The tree anew for the person (empty for an empty handle or a person without an index).
void fillSeasonOverview(const char* personHandle);
// The person's report into reports/times.txt, then the viewer script started on it.
void showSeasonTimeReport(const char* personHandle);
// The overview sheet is attached to a page control.
bool isSeasonOverviewShown();
