// The competition page: a new competition stored behind its prefix and made current, the
// questions and refusals of the save (asked only for changed fields), the report options
// through a show and a read-back, a bad split text refused once, a competition made from a
// template without its competitors, and a competition that cannot be read.
#include "competition/CompetitionPageKit.h"

#include "desk/competition/Logiccompetitionedit.h"
#include "desk/competition/Logiccompetitionselection.h"

#include "desk/ui/PageControl.h"
#include "desk/ui/TabSheet.h"

#include <QApplication>

namespace {

using comppagetest::day;

// The tests type into the page, save, and compare the stored row as one text. Competitors are
// deleted beforehand, so a count of them covers just the rows a test adds itself.
class CompetitionEditTest : public comppagetest::CompetitionPageTest {
protected:
    void SetUp() override
    {
        CompetitionPageTest::SetUp();
        db().exec("DELETE FROM tbllbcompetitors");
    }
    // The node is selected first because the click handler receives only the menu. The page is
    // then whatever state the form holds; null is reported without stopping the test, so callers
    // assert it.
    LogicCompetitionEdit* openPage(int menuId)
    {
        form->algMenu->setSelectedNode(form->algMenu->findNode(menuId));
        form->OnMenuMouseClick(form->algMenu);
        auto* page = dynamic_cast<LogicCompetitionEdit*>(form->currentState.get());
        EXPECT_NE(page, nullptr) << menuId;
        return page;
    }
    std::string stored(const std::string& handle, const char* columns)
    {
        // CONCAT_WS skips NULL values, so a NULL column disappears from the text together with its
        // comma instead of leaving an empty place.
        return db().scalar(std::string("SELECT CONCAT_WS(',', ") + columns +
                           ") FROM tbllbcompetitions WHERE cmpID = " + handle);
    }
};

// The page starts without a current competition, and the handle the form holds after the save is
// used to find the stored row.
TEST_F(CompetitionEditTest, ANewCompetitionIsStoredBehindItsPrefixAndBecomesCurrent)
{
    // Cleared so that the flag found set after the save can only have been set since.
    form->competitionSelected = false;
    LogicCompetitionEdit* page = openPage(4103);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(form->algStaticText->text(), "#9102");
    EXPECT_EQ(control<QLabel>("compLabelName")->text(), "#201002");
    EXPECT_FALSE(form->algButtonAdd->isVisible());
    EXPECT_TRUE(form->algButtonSave->isVisible());
    // Read from the page, not assumed, because the expected code below is built from it.
    const QString prefix = shown("compEditCodePre");
    EXPECT_LE(prefix.size(), 2);
    type("compEditCode", "cup1");
    type("compEditName", "Winter cup");
    type("compDateStart", "2026-11-20");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    // Once this flag has dropped, the second save further down updates the row instead of making
    // another.
    EXPECT_FALSE(page->isNewRecord);
    ASSERT_TRUE(form->competitionSelected);
    const std::string made = form->currentCompetitionHandle;
    EXPECT_EQ(std::string(page->competitionHandle), made);
    // A short prefix is filled up with X to two characters and the typed code is stored in
    // capitals: prefix H and cup1 give HXCUP1.
    const std::string code = prefix.leftJustified(2, 'X').toStdString() + "CUP1";
    EXPECT_EQ(stored(made, "cmpCompetitionCode, cmpCompetitionName, cmpStartDate"),
              code + ",Winter cup," + std::to_string(day(2026, 11, 20)));
    EXPECT_EQ(std::string(form->currentCompetitionDescription), code + " (Winter cup)");

    // Later saves change the same competition.
    type("compEditName", "Winter cup 2");
    save();
    EXPECT_EQ(stored(made, "cmpCompetitionName"), "Winter cup 2");
    // The form's description has to follow a rename as well, without the page being opened again.
    EXPECT_EQ(std::string(form->currentCompetitionDescription), code + " (Winter cup 2)");
    EXPECT_EQ(errors(), "");
}

// A start date outside the season is stored first and must pass while untouched; then one field at
// a time is changed to draw its own message box.
TEST_F(CompetitionEditTest, TheSaveAsksAndRefusesOnlyForChangedFields)
{
    // The current competition is HEX, so this one shares its prefix HE and makes the typed code Y
    // a duplicate.
    newCompetition("HEY", "Other cup");
    // A start outside the season, stored before: no question while the date stays.
    db().exec("UPDATE tbllbcompetitions SET cmpStartDate = " + std::to_string(day(2020, 1, 5)) +
              " WHERE cmpID = " + competition);
    LogicCompetitionEdit* page = openPage(2001);
    ASSERT_NE(page, nullptr);
    // The stored code HEX is shown in two parts, the first two characters here and the rest in the
    // code field.
    EXPECT_EQ(shown("compEditCodePre"), "HE");
    EXPECT_EQ(shown("compEditCode"), "X");
    type("compEditName", "Renamed");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(stored(competition, "cmpCompetitionName"), "Renamed");

    struct Case {
        const char* what;
        const char* control;
        const char* text;
        // Zero means that no answer is queued for the message box.
        int answer;
        std::string box;
    } cases[] = {
        {"no code, No", "compEditCode", "", ui::IDNO, box(201010, 201011)},
        {"a code of another competition", "compEditCode", "Y", 0, box(201012, 201013)},
        {"a changed date outside the season", "compDateStart", "2021-02-01", 0, box(201014, 201015)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous case, so that one field differs from the stored record and exactly
        // one box is expected.
        restore();
        type(c.control, c.text);
        if (c.answer)
            services.messageBox.answer(c.answer);
        save();
        EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
        // A refused save must leave both columns as they were, whichever of them was typed into.
        EXPECT_EQ(stored(competition, "cmpCompetitionCode, cmpStartDate"), "HEX," + std::to_string(day(2020, 1, 5)));
    }
    // No code, Yes: stored with the prefix alone.
    restore();
    type("compEditCode", "");
    services.messageBox.answer(ui::IDYES);
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(201010, 201011)});
    EXPECT_EQ(stored(competition, "cmpCompetitionCode"), "HE");
    // After the save the page has to compare equal to the stored record, or it would still count
    // as edited.
    EXPECT_FALSE(page->isDataChanged());
}

// Odd but valid options are stored by SQL, shown, saved and compared, then changed once with a
// usable split code and once with a bad one.
TEST_F(CompetitionEditTest, TheReportOptionsSurviveAShowAndTheirReadBack)
{
    db().exec("UPDATE tbllbcompetitions SET cmpReportOptions = 'SFCA2U3', cmpReportSplitlevel = '1C', "
              "cmpQVPointSplitLevel = '2', cmpReferenceDistance = 700, cmpTemplateSet = 14 WHERE cmpID = " +
              competition);
    LogicCompetitionEdit* page = openPage(2001);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(control<QCheckBox>("optRepFastestCheckBox")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("optRepAddTimesCheckBox")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("optRepDisqCheckBox")->isChecked());
    // The field is disabled, yet its stored 700 has to come through the save below unchanged.
    EXPECT_FALSE(control<QWidget>("optRepRefDistanceEdit")->isEnabled());
    EXPECT_EQ(control<ui::ComboBox>("optRepComboBoxSplit")->itemIndex(), 3);
    EXPECT_EQ(control<ui::ComboBox>("optRepComboBoxSplitQVPoint")->itemIndex(), 4);
    EXPECT_EQ(control<ui::ComboBox>("optRepComboBoxOptions")->itemIndex(), 3);
    EXPECT_EQ(control<ui::ComboBox>("optRepInfoCombo")->itemIndex(), 2);
    // The stored 14 appears as item 0, and the save writes that 0 back.
    EXPECT_EQ(control<ui::ComboBox>("optRepComboBoxTemplateSet")->itemIndex(), 0);
    // Read back unchanged: the template set shown as 0 is the one change.
    EXPECT_TRUE(page->isDataChanged());
    save();
    EXPECT_EQ(stored(competition, "cmpReportOptions, cmpReportSplitlevel, cmpQVPointSplitLevel, cmpReferenceDistance, "
                                  "cmpTemplateSet"),
              "SFCA2U3,1C,2,700,0");
    EXPECT_FALSE(page->isDataChanged());

    // A typed split code: its first two characters count.
    type("optRepComboBoxSplit", "2k and more");
    // The added D lands between F and C in the stored options, not at the end, so the text is put
    // together in a fixed order.
    control<QCheckBox>("optRepDisqCheckBox")->setChecked(true);
    save();
    // The typed 2k is stored as 2C, and the words after it are dropped.
    EXPECT_EQ(stored(competition, "cmpReportOptions, cmpReportSplitlevel"), "SFDCA2U3,2C");

    // A text that is no split code: refused once, nothing stored, the options tab in front.
    type("optRepComboBoxSplit", "4");
    // A second, valid change goes along with the bad split text: the D that stays in the stored
    // options shows that the whole save was refused.
    control<QCheckBox>("optRepDisqCheckBox")->setChecked(false);
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(210192, 210191)});
    EXPECT_EQ(stored(competition, "cmpReportOptions, cmpReportSplitlevel"), "SFDCA2U3,2C");
    EXPECT_EQ(form->algTabCtrlData->activePage()->objectName(), "optRepTabReport");
    EXPECT_STREQ(page->getHelpFile(), "rapportageOpties.html");
}

// The page is built directly on the template's handle, and the saved copy is then compared with
// its source table by table.
TEST_F(CompetitionEditTest, ATemplateGivesACopyWithItsDistancesAndPointsTableButNoCompetitors)
{
    addDistance(1, 500);
    addDistance(2, 1000);
    // The points table belongs to the template, so the copy needs one of its own; sharing it would
    // tie the two competitions together.
    const std::string table = addPointsTable(competition, "Sprint", "5,3,1", 3);
    db().exec("UPDATE tbllbcompetitions SET cmpIsTemplate = 1, cmpQVPointsSchemeID = " + table +
              " WHERE cmpID = " + competition);
    // With two competitors in the template, a count of 0 in the copy shows that they were left
    // out, not that there were none.
    tovotest::TestData(db()).add(
        {tovotest::CompetitorRow(competition).id(801), tovotest::CompetitorRow(competition).id(802)});
    int failed = -1;
    // Flag and handle are both cleared, so the values checked after the save cannot be left over
    // from the template.
    form->competitionSelected = false;
    form->currentCompetitionHandle[0] = 0;
    // Starting failed at -1 makes the 0 below prove that the constructor set it.
    auto* page = new LogicCompetitionEdit(competition.c_str(), failed, 2101);
    EXPECT_EQ(failed, 0);
    int err = 0;
    // The old page is deactivated before reset destroys it. The form then owns the new page, and
    // the raw pointer stays usable while that page remains the current state.
    form->currentState->deactivate();
    form->currentState.reset(page);
    ASSERT_EQ(page->activate(err), 0);
    EXPECT_EQ(shown("compEditName").left(1), "?");
    EXPECT_EQ(shown("compComboBoxPointsTable"), "Sprint");
    type("compEditCode", "NEW");
    type("compEditName", "From the template");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    ASSERT_TRUE(form->competitionSelected);
    const std::string made = form->currentCompetitionHandle;
    EXPECT_NE(made, competition);
    EXPECT_EQ(std::string(page->competitionHandle), made);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tbllbcompdistances WHERE cdsCompetitionID = " + made), "2");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tbllbcompetitors WHERE cptCompetitionID = " + made), "0");
    // The template must keep its own two competitors, so they were neither moved nor deleted.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tbllbcompetitors WHERE cptCompetitionID = " + competition), "2");
    // The copy has to point to a different points table, and that table must name the new
    // competition as its owner.
    const std::string copy = stored(made, "cmpQVPointsSchemeID");
    EXPECT_NE(copy, table);
    EXPECT_EQ(db().scalar("SELECT qvpCompetitionID FROM tbllbcompqvpoints WHERE qvpID = " + copy), made);
    EXPECT_EQ(shown("compComboBoxPointsTable"), "Sprint");
    // The copy is an ordinary competition, although its source carries the template flag 1.
    EXPECT_EQ(stored(made, "cmpIsTemplate, cmpCompetitionName"), "0,From the template");
    EXPECT_FALSE(page->isNewRecord);
    EXPECT_EQ(errors(), "");
}

// The form is given a handle without a matching row, and the menu click has to end on the
// selection page with an error logged.
TEST_F(CompetitionEditTest, ACompetitionThatCannotBeReadFallsBackToTheSelection)
{
    // Written straight into the form, so the page meets the bad handle only when it tries to read
    // the competition.
    std::strcpy(form->currentCompetitionHandle, "987654");
    form->algMenu->setSelectedNode(form->algMenu->findNode(2001));
    form->OnMenuMouseClick(form->algMenu);
    EXPECT_NE(dynamic_cast<LogicCompetitionSelection*>(form->currentState.get()), nullptr) << typeid(*form->currentState).name();
    EXPECT_NE(errors().find("getting data of competition"), std::string::npos);
}

} // namespace
