#pragma once
// The competition page: the general data of one competition (code behind the installation's
// two-character prefix, name, start, ice rink, report header and footer, type, report template
// set, points table) and its report options on the shared options tab. Three modes: a new
// competition (4103), the current competition (2001), and a new competition made from a
// template (2101), which is stored as a copy of the template with its distances, groups and
// points tables but without its competitors. The first save of a new competition makes it the
// main form's current competition.
//
// The same unit holds the import of competition files (menu 2502), which has no page.
#include "desk/shell/Logiceditpage.h"
#include "desk/competition/Logicoptionsshared.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "desk/shell/Logicicerinkcombobox.h"

class QLabel;
class QTimeEdit;
class TQVComboBox;

class LogicCompetitionEdit : public LogicEditPage<CompetitionDataRec>, public LogicOptionsShared {
public:
    struct Sheet {
        ui::Edit* codePrefix;
        ui::Edit* code;
        ui::Edit* name;
        ui::DatePicker* date;
        QTimeEdit* time;
        ui::ComboBox* icerink;
        ui::Edit* header;
        ui::Edit* footer;
        ui::ComboBox* type;
        TQVComboBox* pointsTable;
        QLabel* revision;
        QLabel* finished;
    };

    // A new competition (mode 4103).
    explicit LogicCompetitionEdit(int mode);
    // The competition of handle (mode 2001), or, in mode 2101, a new one from the template of
    // handle; failed is set when the competition cannot be read (reported then). An empty
    // handle or "0" is a new competition.
    LogicCompetitionEdit(const char* handle, int& failed, int mode);
    ~LogicCompetitionEdit() override;

    void saveRecord() override;
    void focusFirstField() override;
    const char* getHelpFile() override;

    // The import of competition files chosen in the file dialog; forcing: a competition with
    // times may be overwritten after a second question.
    static void importCompetitions(bool forcing);

    TovoCompetitionSessionControl* competitionControl;
    char competitionHandle[80] = {};   // the template's in mode 2101 until the first save
    TovoCompReportOptions reportOptions{};
    int mode;
    int readFailed = 0;   // the failure flag of the first constructor

protected:
    void makeCombos() override;
    void releaseCombos() override;
    void fillLanguageItems() override;
    bool acceptStore() override;
    void recordStored(bool created, const std::string& key) override;
    bool recordChanged() override;

private:
    using OptionsCodec = SettingsCodec<TovoCompReportOptions, TovoCompetitionSessionControl>;
    OptionsCodec optionsCodec() const;
    void bindFields();
    void addChecks();
    void wireStore();
    // The competition's description anew into the main form.
    void refreshDescription();
    // The checks of the code and the start date, asked only where they changed.
    bool validate();
    // Mode 2101: the template's copy stored, its competitors removed; true on failure.
    bool duplicateTemplate(std::string& key, int& err);
    void fillPointsCombo();

    LogicIcerinkComboBox* icerinkCombo = nullptr;
    Sheet controls;
    bool badSplitCode = false;   // the last read-back met a split text that is no split code
};
