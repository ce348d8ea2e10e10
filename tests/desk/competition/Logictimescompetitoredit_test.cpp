// The times of one competitor and the time panel they stand on: typed final and lap times as
// stored, the status codes with the installation's names, the timing modes, the lap grid's
// popup and its link to the final time, the checks of passings and of the lap code's room, a
// heat changed elsewhere, the list following what the timing link stores, a write the server
// refuses, delete, moving times to a second
// competitor with its log, and assigning a heat to another distance.
#include "competition/TimesPageKit.h"

#include "desk/competition/Logictimescompetitoredit.h"
#include "desk/ui/Button.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/Label.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr const char* FINAL = "timesCptrFinalTimeEdit";
constexpr const char* STATUS = "timesCptrCodeComboBox";
constexpr const char* MODE = "timesCptrETMode";
constexpr const char* LAPS = "timesCptrLapsGrid";

class TimesCompetitorTest : public timestest::TimesPageTest {
protected:
    void SetUp() override
    {
        TimesPageTest::SetUp();
        d1000 = distanceOn(1, 1000, comppagetest::RINK_HEE);
        jansen = skater(101, "Jansen");
        smit = skater(102, "Smit");
    }
    LogicTimesCompetitorEdit* openFor(const std::string& competitor, const std::string& second = "")
    {
        return show(new LogicTimesCompetitorEdit(competitor.c_str(), second.c_str()));
    }
    ui::ComboBox* status() { return control<ui::ComboBox>(STATUS); }
    QString statusShown() { return status()->currentText(); }
    // Right-click on a lap row, then the popup's item.
    void lapPopup(int row, QAction* item)
    {
        ui::StringGrid* g = grid(LAPS);
        bool handled = false;
        form->OnCustomContextPopup(g, g->visualRect(g->model()->index(row, 1)).center(), handled);
        EXPECT_TRUE(handled);
        form->LapTimesPopupMenu->hide();
        item->trigger();
    }

    std::string d1000;
    std::string jansen;
    std::string smit;
};

TEST_F(TimesCompetitorTest, TypedTimesAreStoredAsTheyAreMeantOrRefused)
{
    const std::string refused = box(TEXT_TIME_NOT_VALID, 8002);
    struct Case {
        const char* typed;
        int ms;   // -1: refused
    };
    const Case cases[] = {
        {"40.12", 40120}, {"1:20.5", 80500}, {"1:2:3:4", -1}, {"abc", -1}, {"61.00", -1},
        {"1.2345", 1234}, {"-1.00", -1},    {"", 0},
    };
    const std::string h = heat(d1000, jansen, 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // As a final time, left for the status.
        db().exec("UPDATE tbllbcompritten SET crtFinalTime = 0, crtTimeProfile = 0, crtLaps = '' WHERE crtID = " + h);
        openFor(jansen);
        boxes();
        typeFinal(FINAL, c.typed);
        save();
        if (c.ms < 0) {
            EXPECT_EQ(boxes(), (std::vector<std::string>{refused, refused}));
            EXPECT_EQ(column("crtFinalTime", h), "0");
            EXPECT_EQ(shown(FINAL), c.typed);   // kept for mending
        } else {
            EXPECT_EQ(boxes(), std::vector<std::string>{});
            EXPECT_EQ(column("crtFinalTime", h), std::to_string(c.ms));
            EXPECT_EQ(column("crtTimeProfile", h), c.ms > 0 ? "1" : "0");
            // The finish passing follows the final time.
            EXPECT_EQ(column("crtLaps", h), c.ms > 0 ? lapCode({0, 0, c.ms}) : "");
        }
        // As the passing at 200 m.
        db().exec("UPDATE tbllbcompritten SET crtFinalTime = 0, crtTimeProfile = 0, crtLaps = '' WHERE crtID = " + h);
        openFor(jansen);
        boxes();
        typeLap(LAPS, 1, c.typed);
        save();
        if (c.ms < 0) {
            EXPECT_EQ(boxes(), std::vector<std::string>{refused});
            EXPECT_EQ(grid(LAPS)->row(), 1);
            EXPECT_EQ(column("crtLaps", h), "");
        } else {
            EXPECT_EQ(boxes(), std::vector<std::string>{});
            EXPECT_EQ(column("crtLaps", h), c.ms > 0 ? lapCode({c.ms}) : "");
        }
    }
    EXPECT_EQ(errors(), "");
}

TEST_F(TimesCompetitorTest, StatusCodesShowTheInstallationsNamesAndGoBackAsTheirBytes)
{
    char names[10][4] = {"FA", "NE", "DI", "NO", "OV", "PR", "EL", "HA", "RE", "WI"};
    int err = 0;
    EXPECT_FALSE(session->heats->saveInfoCodes(names, err));
    struct Case {
        int final, profile, valid, info;
        const char* shownFinal;
        const char* status;
    };
    const Case cases[] = {
        {40000, 1, 0, 0, "40.00", "OK"},
        {40000, 1, 0, 1, "40.00", "FA"},
        {40000, 2, 0, 0, "40.00", "OV"},
        {40000, 1, 0, 2, "40.00", "RE"},
        {40000, 0, 0, 0, "40.00", "OK"},   // a time without its profile
        {0, 0, 0, 0, "", "__"},
        {0, 1, 0, 0, "", "??"},            // skated, no time
        {0, 1, 4, 0, "", "NO"},
        {0, 1, 5, 0, "", "WI"},
        {0, 1, 2, 0, "", "NE"},
        {40000, 1, 3, 0, "", "DI"},        // disqualified with a time: shown without it
    };
    const std::string h = heat(d1000, jansen, 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        db().exec("UPDATE tbllbcompritten SET crtFinalTime = " + std::to_string(c.final) + ", crtTimeProfile = " +
                  std::to_string(c.profile) + ", crtTimeValid = " + std::to_string(c.valid) + ", crtTimeInfo = " +
                  std::to_string(c.info) + " WHERE crtID = " + h);
        openFor(jansen);
        EXPECT_EQ(shown(FINAL), c.shownFinal);
        EXPECT_EQ(statusShown(), c.status);
    }
    EXPECT_EQ(status()->itemTexts(), (QStringList{"__", "??", "DI", "NO", "WI", "NE"}));
    EXPECT_EQ(control<ui::ComboBox>(MODE)->itemTexts(), (QStringList{"EL", "HA"}));

    // A status chosen goes back as its bytes; a text of no status leaves them as they are.
    const struct {
        const char* chosen;
        const char* bytes;
    } chosen[] = {{"DI", "1/3/0"}, {"XYZ", "1/3/0"}, {"??", "1/1/0"}, {"__", "0/0/0"}};
    for (const auto& c : chosen) {
        SCOPED_TRACE(c.chosen);
        type(STATUS, c.chosen);
        save();
        EXPECT_EQ(db().scalar("SELECT CONCAT(crtTimeProfile, '/', crtTimeValid, '/', crtTimeInfo) FROM "
                              "tbllbcompritten WHERE crtID = " + h),
                  c.bytes);
    }
    // The disqualification's time went with it: shown untimed, read back as none.
    EXPECT_EQ(column("crtFinalTime", h), "0");

    char defaults[10][4] = {"FL", "NF", "DQ", "NS", "OC", "PB", "ET", "MT", "RS", "WD"};
    EXPECT_FALSE(session->heats->saveInfoCodes(defaults, err));
}

TEST_F(TimesCompetitorTest, TimingModesElectronicManualAndMixed)
{
    const std::string h = heat(d1000, jansen, 1, 0, "crtFinalTime = 80000, crtTimeProfile = 1, crtETMode = 0");
    openFor(jansen);
    ui::ComboBox* mode = control<ui::ComboBox>(MODE);
    EXPECT_EQ(mode->currentText(), "ET");
    mode->setItemIndex(1);
    save();
    EXPECT_EQ(column("crtETMode", h), std::to_string(int(session->heats->ManualMode())));
    EXPECT_EQ(mode->currentText(), "MT");
    mode->setItemIndex(0);
    save();
    EXPECT_EQ(column("crtETMode", h), "0");

    // Mixed timing shows as electronic and stays mixed while it does.
    db().exec("UPDATE tbllbcompritten SET crtETMode = 1 WHERE crtID = " + h);
    openFor(jansen);
    EXPECT_EQ(mode->itemIndex(), 0);
    typeFinal(FINAL, "1:19.99");
    save();
    EXPECT_EQ(column("crtETMode", h), "1");
    EXPECT_EQ(column("crtFinalTime", h), "79990");
    EXPECT_EQ(errors(), "");
}

TEST_F(TimesCompetitorTest, TheLapGridFollowsItsPopupAndTheFinalTime)
{
    const std::string h =
        heat(d1000, jansen, 1, 0,
             "crtFinalTime = 80000, crtTimeProfile = 1, crtLaps = " + quoted(lapCode({20000, 50000, 80000})));
    openFor(jansen);
    ui::StringGrid* g = grid(LAPS);
    EXPECT_TRUE(g->isEnabled());
    EXPECT_EQ(g->cells(0, 0), "#202304");
    EXPECT_EQ(column(g, 0), (QStringList{"200", "600", "1000"}));
    EXPECT_EQ(column(g, 1), (QStringList{"20.00", "50.00", "1:20.00"}));
    EXPECT_EQ(column(g, 2), (QStringList{"(20.0)", "(30.0)", "(30.0)"}));

    lapPopup(2, form->InsertLapTime);
    EXPECT_EQ(column(g, 1), (QStringList{"20.00", "", "50.00"}));
    EXPECT_EQ(column(g, 2), (QStringList{"(20.0)", "", "(30.0)"}));   // measured from the last passing
    lapPopup(1, form->DeleteLaptime);
    EXPECT_EQ(column(g, 1), (QStringList{"", "50.00", "1:20.00"}));   // the finish from the final time

    // The finish row sets the final time while the status is a timed one ...
    typeLap(LAPS, 3, "1:21.00");
    EXPECT_EQ(shown(FINAL), "1:21.00");
    save();
    EXPECT_EQ(column("crtFinalTime", h), "81000");
    EXPECT_EQ(column("crtLaps", h), lapCode({0, 50000, 81000}));
    // ... and not when the skater was disqualified.
    typeFinal(FINAL, "");
    type(STATUS, "DQ");
    typeLap(LAPS, 3, "1:22.00");
    EXPECT_EQ(shown(FINAL), "");
    save();
    EXPECT_EQ(column("crtTimeValid", h), "3");
    EXPECT_EQ(column("crtFinalTime", h), "0");
    EXPECT_EQ(errors(), "");
}

TEST_F(TimesCompetitorTest, PassingsMustRiseAndFitTheLapCode)
{
    // A passing before the one ahead of it would lose its lap in the code.
    const std::string h = heat(d1000, jansen, 1, 0);
    openFor(jansen);
    typeLap(LAPS, 1, "30.00");
    typeLap(LAPS, 2, "25.00");
    grid(LAPS)->setCurrentCell(1, 1);
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(TEXT_PASSINGS_NOT_RISING, 8002)});
    EXPECT_EQ(grid(LAPS)->row(), 2);
    EXPECT_EQ(column("crtLaps", h), "");

    // 250 laps, 100 of them over 16.384 seconds, need more room than a heat's code has.
    const std::string d100k = distanceOn(2, 100000, comppagetest::RINK_HEE);
    const std::string marathon = heat(d100k, jansen, 1, 0);
    openFor(jansen);
    chooseRow(1);
    ASSERT_EQ(grid(LAPS)->rowCount(), 251);
    for (int row = 1; row <= 250; ++row)
        grid(LAPS)->setCells(1, row, LogicTimesEdit::timeText(row <= 100 ? row * 16500 : 1650000 + (row - 100) * 1000, 0));
    boxes();
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(TEXT_LAPS_DO_NOT_FIT, 8002)});
    EXPECT_EQ(column("crtLaps", marathon), "");

    // More lap positions than the grid holds: told, and the code stays as stored.
    const std::string d130k = distanceOn(3, 130000, comppagetest::RINK_HEE);
    const std::string code = lapCode({30000, 60000});
    const std::string longer = heat(d130k, jansen, 1, 0, "crtLaps = " + quoted(code));
    openFor(jansen);
    boxes();
    chooseRow(2);
    EXPECT_EQ(boxes(), std::vector<std::string>{box(TEXT_TOO_MANY_LAPS, 8002)});
    EXPECT_FALSE(grid(LAPS)->isEnabled());
    typeFinal(FINAL, "59:59.00");
    save();
    EXPECT_EQ(column("crtFinalTime", longer), "3599000");
    EXPECT_EQ(column("crtLaps", longer), code);
}

TEST_F(TimesCompetitorTest, HeatsSwitchWithASilentSaveAndAResultStoredElsewhereStands)
{
    const std::string d500 = distanceOn(2, 500, comppagetest::RINK_HEE);
    const std::string first = heat(d1000, jansen, 1, 0);
    const std::string second = heat(d500, jansen, 3, 1, "crtFinalTime = 41000, crtTimeProfile = 1");
    LogicTimesCompetitorEdit* page = openFor(jansen);
    EXPECT_EQ(form->algStaticText->text(), "#202501: HEX (Test cup)");
    ASSERT_EQ(lines().size(), 2);
    EXPECT_EQ(lines().at(0).left(11), "# 1:  1000m");
    EXPECT_TRUE(lines().at(1).contains("41.00"));
    EXPECT_TRUE(control<QLabel>("timesCptrNameText")->text().contains("Jansen"));
    EXPECT_FALSE(form->algButtonAdd->isVisible());
    EXPECT_FALSE(control<QWidget>("MoveTimesButton")->isVisible());

    typeFinal(FINAL, "1:30.00");
    chooseRow(1);
    EXPECT_EQ(column("crtFinalTime", first), "90000");
    EXPECT_EQ(page->listIndex, 1);
    EXPECT_EQ(control<QLabel>("timesCptrPairText")->text(), "  3 O");
    EXPECT_EQ(shown(FINAL), "41.00");

    // The timing link stores a result while the page shows the heat.
    typeFinal(FINAL, "42.00");
    db().exec("UPDATE tbllbcompritten SET crtFinalTime = 43000 WHERE crtID = " + second);
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8253, 8252)});
    EXPECT_EQ(column("crtFinalTime", second), "43000");
    EXPECT_EQ(shown(FINAL), "43.00");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(errors(), "");
}

TEST_F(TimesCompetitorTest, TheListFollowsWhatTheTimingLinkStores)
{
    heat(d1000, jansen, 1, 0);
    const std::string second = heat(distanceOn(2, 500, comppagetest::RINK_HEE), jansen, 3, 1);
    const std::string third = heat(distanceOn(3, 1500, comppagetest::RINK_HEE), jansen, 2, 0);
    openFor(jansen);
    db().exec("UPDATE tbllbcompritten SET crtFinalTime = 41000, crtTimeProfile = 1 WHERE crtID = " + second);
    EXPECT_FALSE(lines().at(1).contains("41.00"));
    form->OnFormActivate(form.get());
    EXPECT_TRUE(lines().at(1).contains("41.00"));
    EXPECT_EQ(marked(), 0);

    // Going to another heat brings the others' times too.
    db().exec("UPDATE tbllbcompritten SET crtFinalTime = 90000, crtTimeProfile = 1 WHERE crtID = " + third);
    chooseRow(1);
    EXPECT_TRUE(lines().at(2).contains("1:30.00"));
    EXPECT_EQ(marked(), 1);
    EXPECT_EQ(shown(FINAL), "41.00");
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(TimesCompetitorTest, AWriteTheServerRefusesIsReportedAndTheTimesStayOnThePage)
{
    const std::string h = heat(d1000, jansen, 1, 0);
    openFor(jansen);
    refuseUpdateOf(h);
    typeFinal(FINAL, "1:30.00");
    save();
    // In the program's own words, as every step of the page names it.
    EXPECT_NE(errors().find("title={heat data}, text={saving heat data}"), std::string::npos) << errors();
    const std::vector<std::string> said = boxes();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("Error when saving heat data, errorcode [", 0), 0u) << said[0];
    EXPECT_EQ(said[0].substr(said[0].find('|')), "|Error in heat data");
    EXPECT_EQ(shown(FINAL), "1:30.00");
    EXPECT_EQ(column("crtFinalTime", h), "0");
    // Leaving tries again and stays while the heat cannot be stored.
    leave();
    EXPECT_NE(dynamic_cast<LogicTimesCompetitorEdit*>(form->currentState.get()), nullptr);
}

TEST_F(TimesCompetitorTest, DeleteTakesAHeatWithoutTimesOnly)
{
    const std::string d500 = distanceOn(2, 500, comppagetest::RINK_HEE);
    heat(d1000, jansen, 1, 0, "crtFinalTime = 80000, crtTimeProfile = 1");
    heat(d500, jansen, 1, 0);
    LogicTimesCompetitorEdit* page = openFor(jansen);
    remove();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8251, 8250)});
    chooseRow(1);
    remove();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(lines().size(), 1);
    EXPECT_EQ(page->listIndex, 0);
    EXPECT_EQ(shown(FINAL), "1:20.00");

    // A competitor without heats: a blank heat under the competitor's own name.
    db().exec("DELETE FROM tbllbcompritten");
    page = openFor(jansen, smit);
    EXPECT_TRUE(page->isNewRecord);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(control<QLabel>("timesCptrNameText")->text().contains("Jansen"));
    EXPECT_FALSE(control<QWidget>("MoveTimesButton")->isVisible());
    EXPECT_FALSE(form->algButtonDelete->isEnabled());
    save();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tbllbcompritten"), "0");
    EXPECT_EQ(errors(), "");
}

TEST_F(TimesCompetitorTest, MoveTimesHandsTheHeatToTheSecondCompetitorAndLogsIt)
{
    const std::string d500 = distanceOn(2, 500, comppagetest::RINK_HEE);
    const std::string h = heat(d1000, jansen, 1, 0, "crtFinalTime = 80000, crtTimeProfile = 1");
    heat(d500, jansen, 2, 0);
    LogicTimesCompetitorEdit* page = openFor(jansen, smit);
    EXPECT_EQ(form->otherCompetitorHandle, smit);
    EXPECT_TRUE(control<QLabel>("timesCptr2NameText")->text().contains("Smit"));
    auto* move = control<ui::Button>("MoveTimesButton");
    ASSERT_TRUE(move->isVisible());

    // The typed edit goes along; the second competitor has no heat here yet.
    typeFinal(FINAL, "1:19.00");
    move->click();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(column("crtCompetitorID", h), smit);
    EXPECT_EQ(column("crtFinalTime", h), "79000");
    EXPECT_EQ(lines().size(), 1);
    EXPECT_EQ(page->listIndex, 0);
    const std::string log = tovotest::readFile(root->path() + "/logs/movetimes_logging.txt");
    EXPECT_EQ(log.substr(0, 32), std::string(31, '-') + "\n");
    for (const char* line : {"Match:              HEX (Test cup)\n", "Description:        D1\n",
                             "Date:               15-10-2026\n", "Final Time:         1:19.00\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_NE(log.find("Move Times From:     101  NL10101"), std::string::npos) << log;
    EXPECT_NE(log.find("To:                102  NL10102"), std::string::npos) << log;

    // Onto a heat with times of the second competitor only when the user says so.
    const std::string other = heat(d500, smit, 3, 1, "crtFinalTime = 40000, crtTimeProfile = 1");
    const std::string mine = db().scalar("SELECT crtID FROM tbllbcompritten WHERE crtCompetitorID = " + jansen);
    services.messageBox.answer(ui::IDNO);
    move->click();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(TEXT_MOVE_TARGET_HAS_TIMES, 202311)});
    EXPECT_EQ(column("crtCompetitorID", mine), jansen);
    refuseUpdateOf(mine);
    services.messageBox.answer(ui::IDYES);
    move->click();
    boxes();
    EXPECT_NE(errors().find("moving heat data"), std::string::npos);
    EXPECT_EQ(column("crtCompetitorID", mine), jansen);
    EXPECT_EQ(column("crtCompetitorID", other), smit);
}

TEST_F(TimesCompetitorTest, AHeatIsAssignedToADistanceTheCompetitorDoesNotRideYet)
{
    const std::string d500 = distanceOn(2, 500, comppagetest::RINK_HEE);
    const std::string d1500 = distanceOn(3, 1500, comppagetest::RINK_HEE);
    const std::string h = heat(d1000, jansen, 4, 1, "crtFinalTime = 80000, crtTimeProfile = 1");
    heat(d500, jansen, 1, 0);
    LogicTimesCompetitorEdit* page = openFor(jansen);
    EXPECT_STREQ(page->getHelpFile(), "TimesCompetitorEdit.html");
    form->algTabCtrlData->setActivePage(control<ui::TabSheet>("timesCompetitorExtraTab"));
    EXPECT_STREQ(page->getHelpFile(), "TimesCompetitorExtra.html");
    control<ui::CheckBox>("timesCptrCheckEditDistance")->setChecked(true);
    EXPECT_TRUE(control<QWidget>("timesCptrGroupEditDistance")->isVisible());
    auto* distances = control<ui::ComboBox>("timesCptrDistEdit");
    ASSERT_EQ(distances->count(), 3);
    EXPECT_EQ(distances->itemIndex(), 0);
    EXPECT_EQ(control<QLabel>("timesCptrPairText")->text(), "  4 O");
    auto* assign = control<ui::Button>("timesCptrEditDistButton");

    distances->setItemIndex(1);   // the 500 m, ridden already
    assign->click();
    EXPECT_EQ(column("crtDistanceID", h), d1000);

    distances->setItemIndex(2);
    assign->click();
    EXPECT_EQ(column("crtDistanceID", h), d1500);
    EXPECT_EQ(column("crtPairNr", h), "1");   // the first on its lane there
    EXPECT_EQ(column("crtFinalTime", h), "80000");
    EXPECT_EQ(distances->itemIndex(), 2);

    refuseUpdateOf(h);
    distances->setItemIndex(0);
    assign->click();
    EXPECT_NE(errors().find("assigning the heat"), std::string::npos);
    EXPECT_EQ(column("crtDistanceID", h), d1500);
}

} // namespace
