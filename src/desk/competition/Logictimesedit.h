#pragma once
// The time panel: the controls of one lane on a times page bound to one heat. It shows the
// skater, the final time, the status code, the timing mode, the record marks and the lap
// grid, reads them back into a heat, checks the typed times and handles the editing of the
// lap grid. The times pages own one panel per lane they show and forward the grid's events
// to the panel of that grid.
//
// A status code is a row of one of two tables shared by every panel: the timed table while
// the final time holds a time, the untimed one otherwise. Each row stands for the three
// status bytes of a heat.
//
// A time is typed as seconds, seconds.fraction or minutes:seconds.fraction (':' and '.' both
// separate, blanks are ignored, minutes and seconds at most 60); anything else, a sign
// included, is refused with a message. Passing times must rise from lap to lap, and the lap
// times must fit into the heat's lap-time code: a save is refused otherwise.
#include "competition/TovoRitSessionControl.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QObject;
class QPoint;
class QWidget;
class TControlAccessor;

namespace ui {
class ComboBox;
class Edit;
class Label;
class SheetLayout;
class StringGrid;
}

// The typed time is not a time.
constexpr int TEXT_TIME_NOT_VALID = 202306;
// A passing time is not later than the one before it.
constexpr int TEXT_PASSINGS_NOT_RISING = 202312;
// The lap times need more room than the heat's lap-time code has.
constexpr int TEXT_LAPS_DO_NOT_FIT = 202313;
// The distance has more lap positions than the grid holds: its lap times stay as stored.
constexpr int TEXT_TOO_MANY_LAPS = 202314;

class LogicTimesEdit {
public:
    // The names of one lane's controls (their objectNames).
    struct LaneNames {
        const char* nameLabel;
        const char* finalTimeLabel;
        const char* statusLabel;
        const char* lapsLabel;
        const char* nameDisplay;
        const char* finalTimeEdit;
        const char* statusCombo;
        const char* timingMode;
        const char* recordsCaption;
        const char* recordsField;
        const char* lapGrid;
    };
    // One lane's controls.
    struct Lane {
        ui::Label* nameLabel;
        QLabel* finalTimeLabel;
        QLabel* statusLabel;
        QLabel* lapsLabel;
        QLabel* nameDisplay;
        ui::Edit* finalTimeEdit;
        ui::ComboBox* statusCombo;
        ui::ComboBox* timingMode;
        ui::Edit* recordsField;
        ui::StringGrid* lapGrid;
    };
    // One lane's controls laid out in box (a group box of the layout's tab sheet), their
    // events bound to the main form's handlers; the records caption's text is the sheet's.
    static Lane buildLane(ui::SheetLayout& layout, QWidget* box, const LaneNames& names);
    // The panel on the lane's controls.
    static std::unique_ptr<LogicTimesEdit> forLane(const Lane& lane, std::uint8_t manualTimeMode);

    // The lap positions the grid holds at the most.
    static constexpr int MAX_LAPS = 300;
    // The status tables.
    static constexpr int TABLE_NONE = -1;
    static constexpr int TABLE_TIMED = 0;
    static constexpr int TABLE_UNTIMED = 1;

    LogicTimesEdit(const Lane& lane, std::uint8_t manualTimeMode);

    // Captions of the labels, the lap popup's items and the timing modes.
    void applyLanguage();
    void showRecord(RitDataRec* rec);
    // The controls into rec, then its record marks recomputed for heatHandle. Returns false.
    bool readRecord(RitDataRec* rec, char* heatHandle);
    // The final time and every lap cell are acceptable; else the first fault is shown.
    bool validate();
    // The final time is empty or acceptable; else its message is shown.
    bool validateFinalTime();
    // The final time in milliseconds; 0 when it is empty or not acceptable.
    int readFinalTime();
    // The final time was left: the finish passing follows it, and so does the status table.
    void chooseStatusTable();
    void fillStatusCombo(int table, int row);
    void findStatusRow(std::uint8_t profile, std::uint8_t valid, std::uint8_t info);
    // The chosen row's bytes into the three; true (bytes left alone) when no row is chosen.
    bool statusRowToFlags(signed char* profile, signed char* valid, signed char* info);
    bool isRecordChanged(RitDataRec* pristine, RitDataRec* current);
    // The final time or a lap cell holds a text that is no time: the record reads it as no
    // time, so the owning page counts it as a change, which its save then refuses.
    bool hasUnreadableText() const;
    // Everything but the timing mode.
    void setEnabled(bool enabled);

    // ---- the lap grid's events ----
    void onLapSelectCell(QObject* sender, int col, int row, bool& canSelect);
    void onLapContextPopup(QObject* sender, const QPoint& mousePos, bool& handled);
    void onLapMenuItem(QObject* sender, bool& switchState);
    void onLapSetEditText(QObject* sender, int col, int row, const QString& text);

    // The lap times (column 2) from the passing times.
    void showLapDifferences();
    // The lap positions shown (grid rows 1 to lapCount()).
    int lapCount() const;

    ui::Edit* finalTimeEdit() const { return finalTimeEdit_; }
    ui::ComboBox* statusCombo() const { return statusCombo_; }
    ui::StringGrid* lapGrid() const { return lapGrid_; }
    int currentTable() const { return currentTable_; }

    // A typed time as milliseconds: false when the text is no acceptable time (an empty text
    // included).
    static bool parseTime(const QString& text, int* ms);
    // A time as shown: hundredths (mode 0) or tenths (mode 1); 0 is the empty text.
    static QString timeText(int ms, int mode);

private:
    struct StatusRow {
        char name[4];
        std::uint8_t profile;
        std::uint8_t valid;
        std::uint8_t info;
        int customCode;   // -1: the built-in name always
    };
    static StatusRow timed_[4];
    static StatusRow untimed_[6];
    static int tableSize(int table);
    static StatusRow* tableRows(int table);
    void refreshCustomNames();
    // The installation's name of a status code, without the blanks that fill its cell.
    std::string customName(int code) const;

    // A time shown in a control: the text shows it cut to hundredths, so while the text is
    // still the one shown, the time is the one shown, thousandths and all.
    struct ShownTime {
        int ms = 0;
        QString text;
    };
    static int timeOf(const QString& text, const ShownTime& shown);

    // The row the status combo shows, -1 when its text is no row's.
    int shownStatusRow() const;
    // The passing time of a data row; 0 for an empty or unacceptable cell.
    int passingAt(int row) const;
    void setPassing(int row, const ShownTime& time);
    // Every passing cell still holds the text the heat was shown with.
    bool lapsAsShown() const;
    void switchTableFor(int finalTime);
    void showTimingModes();
    void showHeaders();
    void alert(int textId);

    TControlAccessor& form_;
    TovoRitSessionControl& heats_;
    QLabel* nameLabel_;
    QLabel* finalTimeLabel_;
    QLabel* statusLabel_;
    QLabel* lapsLabel_;
    QLabel* nameDisplay_;
    ui::Edit* finalTimeEdit_;
    ui::ComboBox* statusCombo_;
    ui::ComboBox* timingModeCombo_;
    ui::Edit* recordsField_;
    ui::StringGrid* lapGrid_;
    int selectedStatusRow_ = 0;
    int currentTable_ = TABLE_NONE;
    char competitionHandle_[80] = {};
    int contextRow_ = -1;
    std::uint8_t manualTimeMode_;
    // The grid shows every lap position of the shown heat (else its code stays as stored).
    bool lapsShown_ = true;
    ShownTime finalShown_;
    std::vector<ShownTime> passingsShown_;   // of grid rows 1 to n, as last put there
    std::vector<QString> lapTextsOfRecord_;  // of grid rows 1 to n, as the heat was shown
};
