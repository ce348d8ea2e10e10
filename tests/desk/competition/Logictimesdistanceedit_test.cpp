// The times of one distance, pair by pair: Save stores both lanes and goes on, a lane without
// a skater is never touched, the lap grid of a 10,000 m on a short track and its times kept
// to the thousandth, Enter through the lanes, PageUp and PageDown back to where a pair was
// left, a final time saved from its edit stored in either lane as one left by Tab, the
// exchange of the final times, a pair changed elsewhere, a lane the server refuses, the list
// following what the timing link stores.
#include "competition/TimesPageKit.h"

#include "desk/competition/Logictimesdistanceedit.h"
#include "desk/shell/Logicnullstate.h"
#include "desk/ui/Button.h"

#include <QAction>
#include <QGroupBox>
#include <QTest>

namespace {

constexpr const char* FINAL_I = "timesDistFinalTimeIEdit";
constexpr const char* FINAL_O = "timesDistFinalTimeOEdit";
constexpr const char* STATUS_I = "timesDistCodeIComboBox";
constexpr const char* STATUS_O = "timesDistCodeOComboBox";
constexpr const char* LAPS_I = "timeDistLapsIGrid";
constexpr const char* LAPS_O = "timeDistLapsOGrid";

class TimesDistanceTest : public timestest::TimesPageTest {
protected:
    void SetUp() override
    {
        TimesPageTest::SetUp();
        LogicTimesDistanceEdit::lastNavigationKey = 0;
        for (int i = 1; i <= 6; ++i)
            skaters.push_back(skater(100 + i, "Skater" + std::to_string(i)));
    }
    LogicTimesDistanceEdit* openFor(const std::string& distance)
    {
        return show(new LogicTimesDistanceEdit(distance.c_str()));
    }
    // Pairs of skaters (index into skaters, -1 for an empty lane); the heats, inner first.
    std::vector<std::string> pairsOf(const std::string& distance, const std::vector<std::pair<int, int>>& lanes)
    {
        std::vector<std::string> out;
        int pair = 1;
        for (auto [inner, outer] : lanes) {
            for (auto [who, track] : {std::pair{inner, 0}, std::pair{outer, 1}})
                out.push_back(who < 0 ? "" : heat(distance, skaters[size_t(who)], pair, track));
            ++pair;
        }
        return out;
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // The control or its editor has the focus.
    bool holdsFocus(QWidget* w) const { return focused() && (focused() == w || w->isAncestorOf(focused())); }
    void key(QWidget* w, Qt::Key k)
    {
        QTest::keyClick(w, k);
        processEvents();
    }

    std::vector<std::string> skaters;
};

TEST_F(TimesDistanceTest, SaveStoresBothLanesAndGoesOnToTheNextPair)
{
    const std::string d500 = distanceOn(1, 500, comppagetest::RINK_HEE);
    const auto heats = pairsOf(d500, {{0, 1}, {2, 3}, {-1, 4}});
    LogicTimesDistanceEdit* page = openFor(d500);
    EXPECT_EQ(form->currentDistanceHandle, d500);
    EXPECT_EQ(form->algStaticText->text(), "#202401: HEX (Test cup)");
    EXPECT_EQ(lines().size(), 3);
    EXPECT_FALSE(form->algButtonAdd->isVisible());
    EXPECT_FALSE(form->algButtonDelete->isVisible());
    EXPECT_TRUE(control<QLabel>("timesDistNameIText")->text().contains("Skater1"));
    EXPECT_TRUE(control<QLabel>("timesDistNameOText")->text().contains("Skater2"));

    typeFinal(FINAL_I, "40.10");
    typeFinal(FINAL_O, "41.20");
    save();
    EXPECT_EQ(column("crtFinalTime", heats[0]), "40100");
    EXPECT_EQ(column("crtFinalTime", heats[1]), "41200");
    EXPECT_TRUE(lines().at(0).contains("+ 101"));
    EXPECT_EQ(page->listIndex, 1);
    EXPECT_EQ(focused(), edit(FINAL_I));

    // Unchanged, Save just goes on; the last pair stays.
    save();
    EXPECT_EQ(page->listIndex, 2);
    EXPECT_FALSE(control<QGroupBox>("timesDistInnerGroupBox")->isEnabled());
    EXPECT_EQ(control<QLabel>("timesDistNameIText")->text(), "< none >");
    EXPECT_EQ(focused(), edit(FINAL_O));
    form->SwitchFinalTime->trigger();   // nothing to exchange with
    typeFinal(FINAL_O, "42.00");
    save();
    EXPECT_EQ(page->listIndex, 2);
    EXPECT_EQ(column("crtFinalTime", heats[5]), "42000");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tbllbcompritten"), "5");
    EXPECT_EQ(errors(), "");
}

TEST_F(TimesDistanceTest, TenThousandMetresOnAShortTrackKeepTheirLapTimesToTheThousandth)
{
    const std::string d10k = distanceOn(1, 10000, timestest::RINK_SHORT);
    const auto heats = pairsOf(d10k, {{0, 1}});
    std::vector<int> passings;
    for (int lap = 1; lap <= 30; ++lap)
        passings.push_back(lap * 27123 + 3000);
    const std::string code = lapCode(passings);
    db().exec("UPDATE tbllbcompritten SET crtFinalTime = " + std::to_string(passings.back()) +
              ", crtTimeProfile = 1, crtLaps = " + quoted(code) + " WHERE crtID = " + heats[0]);
    openFor(d10k);
    ui::StringGrid* inner = grid(LAPS_I);
    ASSERT_EQ(inner->rowCount(), 31);
    const QStringList metres = column(inner, 0);
    EXPECT_EQ(metres.first(), "333");
    EXPECT_EQ(metres.at(1), "667");
    EXPECT_EQ(metres.at(2), "1000");
    EXPECT_EQ(metres.last(), "10000");
    EXPECT_EQ(inner->cells(1, 1), "30.12");
    EXPECT_EQ(inner->cells(2, 2), "(27.1)");
    const QStringList innerShown = column(inner, 1);

    // The outer skater's passings typed, the inner ones left as shown.
    QStringList typed;
    std::vector<int> outer;
    for (int lap = 1; lap <= 30; ++lap) {
        outer.push_back(lap * 28000 + 2500);
        typed << LogicTimesEdit::timeText(outer.back(), 0);
        typeLap(LAPS_O, lap, typed.last());
    }
    EXPECT_EQ(shown(FINAL_O), typed.last());
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(column("crtLaps", heats[0]), code);
    EXPECT_EQ(column("crtFinalTime", heats[0]), std::to_string(passings.back()));
    EXPECT_EQ(column("crtLaps", heats[1]), lapCode(outer));
    EXPECT_EQ(column("crtFinalTime", heats[1]), std::to_string(outer.back()));
    openFor(d10k);
    EXPECT_EQ(column(grid(LAPS_I), 1), innerShown);
    EXPECT_EQ(column(grid(LAPS_O), 1), typed);

    // Enter goes down a lap and over to the other lane, as the skaters pass.
    db().exec("UPDATE tbllbcompritten SET crtFinalTime = 0, crtTimeProfile = 0, crtLaps = '' WHERE crtID = " +
              heats[1]);
    openFor(d10k);
    ASSERT_EQ(control<ui::ComboBox>(STATUS_O)->itemIndex(), 0);
    grid(LAPS_I)->setFocus();
    grid(LAPS_I)->setCurrentCell(1, 4);
    key(grid(LAPS_I), Qt::Key_Return);
    EXPECT_EQ(grid(LAPS_I)->row(), 5);
    EXPECT_TRUE(holdsFocus(grid(LAPS_O)));
    key(grid(LAPS_O), Qt::Key_Return);
    EXPECT_EQ(grid(LAPS_O)->row(), 2);
    // On the finish row an empty final time takes the finish passing.
    grid(LAPS_O)->setCurrentCell(1, 30);
    grid(LAPS_O)->setCells(1, 30, "13:00.00");
    key(grid(LAPS_O), Qt::Key_Return);
    EXPECT_EQ(shown(FINAL_O), "13:00.00");
    EXPECT_EQ(control<ui::ComboBox>(STATUS_O)->currentText(), "OK");
}

TEST_F(TimesDistanceTest, PageKeysStoreThePairAndReturnToWhereAPairWasLeft)
{
    const std::string d10k = distanceOn(1, 10000, timestest::RINK_SHORT);
    const auto heats = pairsOf(d10k, {{0, 1}, {2, 3}, {4, 5}});
    LogicTimesDistanceEdit* page = openFor(d10k);
    typeLap(LAPS_I, 1, "30.00");
    grid(LAPS_I)->setCurrentCell(1, 5);
    grid(LAPS_O)->setCurrentCell(1, 7);
    int k = Qt::Key_PageDown;
    form->OnCustomKeyDown(grid(LAPS_O), k, {});
    EXPECT_EQ(k, 0);
    EXPECT_EQ(column("crtLaps", heats[0]), lapCode({30000}));
    EXPECT_EQ(page->listIndex, 1);
    EXPECT_EQ(grid(LAPS_I)->row(), 1);
    EXPECT_EQ(grid(LAPS_O)->row(), 1);

    typeLap(LAPS_O, 4, "2:00.00");   // stored on the way, the cursor where it was
    grid(LAPS_I)->setCurrentCell(1, 3);
    k = Qt::Key_PageDown;
    form->OnCustomKeyDown(grid(LAPS_O), k, {});
    EXPECT_EQ(column("crtLaps", heats[3]), lapCode({0, 0, 0, 120000}));
    EXPECT_EQ(page->listIndex, 2);
    EXPECT_EQ(grid(LAPS_I)->row(), 1);   // the same key again: each pair afresh
    EXPECT_EQ(grid(LAPS_O)->row(), 1);
    k = Qt::Key_PageDown;
    form->OnCustomKeyDown(grid(LAPS_I), k, {});
    EXPECT_EQ(page->listIndex, 2);   // the last pair

    k = Qt::Key_PageUp;
    form->OnCustomKeyDown(grid(LAPS_I), k, {});
    EXPECT_EQ(page->listIndex, 1);
    EXPECT_EQ(grid(LAPS_I)->row(), 3);
    EXPECT_EQ(grid(LAPS_O)->row(), 4);
    EXPECT_TRUE(holdsFocus(grid(LAPS_O)));

    // A passing that is no time keeps the page on its pair.
    typeLap(LAPS_I, 2, "x");
    k = Qt::Key_PageUp;
    form->OnCustomKeyDown(grid(LAPS_I), k, {});
    EXPECT_EQ(boxes(), std::vector<std::string>{box(TEXT_TIME_NOT_VALID, 8002)});
    EXPECT_EQ(page->listIndex, 1);
}

TEST_F(TimesDistanceTest, EnterWalksThroughBothLanesToSave)
{
    const std::string d500 = distanceOn(1, 500, comppagetest::RINK_HEE);
    const auto heats = pairsOf(d500, {{0, 1}, {2, 3}});
    LogicTimesDistanceEdit* page = openFor(d500);
    edit(FINAL_I)->setFocus();
    QTest::keyClicks(edit(FINAL_I), "39.87");
    key(edit(FINAL_I), Qt::Key_Return);
    EXPECT_EQ(focused(), control<ui::ComboBox>(STATUS_I));
    EXPECT_EQ(control<ui::ComboBox>(STATUS_I)->currentText(), "OK");
    key(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), edit(FINAL_O));
    QTest::keyClicks(edit(FINAL_O), "40.01");
    key(edit(FINAL_O), Qt::Key_Return);
    key(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), form->algButtonSave);
    QTest::keyClick(form->algButtonSave, Qt::Key_Space);   // typed into the button: dropped
    EXPECT_EQ(page->listIndex, 0);
    key(form->algButtonSave, Qt::Key_Return);
    EXPECT_EQ(column("crtFinalTime", heats[0]), "39870");
    EXPECT_EQ(column("crtFinalTime", heats[1]), "40010");
    EXPECT_EQ(page->listIndex, 1);
}

TEST_F(TimesDistanceTest, AFinalTimeSavedFromItsEditIsStoredAsOneLeftByTab)
{
    // 500 m: a passing at 100 m and the finish. In each pair one lane's time is left by Tab,
    // the other's saved (F3) with the focus still in its edit; both lanes store the same.
    const std::string d500 = distanceOn(1, 500, comppagetest::RINK_HEE);
    const auto heats = pairsOf(d500, {{0, 1}, {2, 3}});
    openFor(d500);
    struct Lane {
        const char* edit;
        bool left;
        const char* typed;
        int ms;
    };
    const Lane pairs[2][2] = {
        {{FINAL_I, true, "40.10", 40100}, {FINAL_O, false, "41.20", 41200}},
        {{FINAL_I, false, "39.05", 39050}, {FINAL_O, true, "38.90", 38900}},
    };
    for (int pair = 0; pair < 2; ++pair) {
        for (const Lane& lane : pairs[pair]) {
            if (lane.left) {
                typeFinal(lane.edit, lane.typed);
            } else {
                edit(lane.edit)->setFocus();
                edit(lane.edit)->setText(lane.typed);
            }
        }
        QTest::keyClick(edit(pairs[pair][1].edit), Qt::Key_F3);
        processEvents();
        for (int side = 0; side < 2; ++side) {
            const Lane& lane = pairs[pair][side];
            const std::string& heat = heats[size_t(2 * pair + side)];
            SCOPED_TRACE(std::string(lane.edit) + (lane.left ? " left" : " saved from the edit"));
            EXPECT_EQ(column("crtFinalTime", heat), std::to_string(lane.ms));
            EXPECT_EQ(column("crtTimeProfile", heat), "1");
            EXPECT_EQ(column("crtLaps", heat), lapCode({0, lane.ms}));
        }
    }
    EXPECT_TRUE(lines().at(0).contains("+ 101"));
    EXPECT_TRUE(lines().at(0).contains("+ 102"));
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(TimesDistanceTest, FinalTimesAreExchangedOnThePageUntilSaved)
{
    const std::string d500 = distanceOn(1, 500, comppagetest::RINK_HEE);
    const auto heats = pairsOf(d500, {{0, 1}});
    db().exec("UPDATE tbllbcompritten SET crtFinalTime = 40000, crtTimeProfile = 1 WHERE crtID = " + heats[0]);
    db().exec("UPDATE tbllbcompritten SET crtFinalTime = 0, crtTimeProfile = 1, crtTimeValid = 3 WHERE crtID = " +
              heats[1]);
    openFor(d500);
    form->SwitchFinalTime->trigger();
    EXPECT_EQ(shown(FINAL_I), "");
    EXPECT_EQ(control<ui::ComboBox>(STATUS_I)->currentText(), "DQ");
    EXPECT_EQ(shown(FINAL_O), "40.00");
    EXPECT_EQ(column("crtFinalTime", heats[0]), "40000");   // not written yet
    restore();
    EXPECT_EQ(shown(FINAL_I), "40.00");
    EXPECT_EQ(shown(FINAL_O), "");
    form->SwitchFinalTime->trigger();
    save();
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(CONCAT(crtFinalTime, '/', crtTimeValid) ORDER BY crtTrack) FROM "
                          "tbllbcompritten"),
              "0/3,40000/0");
    EXPECT_EQ(errors(), "");
}

TEST_F(TimesDistanceTest, APairChangedElsewhereAndALaneTheServerRefuses)
{
    const std::string d500 = distanceOn(1, 500, comppagetest::RINK_HEE);
    const auto heats = pairsOf(d500, {{0, 1}, {2, 3}});
    LogicTimesDistanceEdit* page = openFor(d500);
    typeFinal(FINAL_I, "40.00");
    db().exec("UPDATE tbllbcompritten SET crtFinalTime = 39500, crtTimeProfile = 1 WHERE crtID = " + heats[1]);
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8253, 8252)});
    EXPECT_EQ(column("crtFinalTime", heats[0]), "0");
    EXPECT_EQ(shown(FINAL_I), "");
    EXPECT_EQ(shown(FINAL_O), "39.50");
    EXPECT_EQ(page->listIndex, 0);

    refuseUpdateOf(heats[0]);
    typeFinal(FINAL_I, "40.00");
    typeFinal(FINAL_O, "39.40");
    save();
    EXPECT_NE(errors().find("text={saving pair data}"), std::string::npos);
    EXPECT_EQ(column("crtFinalTime", heats[1]), "39400");
    EXPECT_EQ(column("crtFinalTime", heats[0]), "0");
    EXPECT_EQ(page->listIndex, 0);
    EXPECT_EQ(shown(FINAL_I), "40.00");
    // Leaving tries again and stays.
    leave();
    EXPECT_EQ(form->currentState.get(), page);
}

TEST_F(TimesDistanceTest, TheListFollowsWhatTheTimingLinkStores)
{
    const std::string d500 = distanceOn(1, 500, comppagetest::RINK_HEE);
    const auto heats = pairsOf(d500, {{0, 1}, {2, 3}, {4, 5}});
    openFor(d500);
    auto stored = [this](const std::string& heatHandle, const char* time) {
        db().exec(std::string("UPDATE tbllbcompritten SET crtFinalTime = ") + time +
                  ", crtTimeProfile = 1 WHERE crtID = " + heatHandle);
    };
    auto marks = [this] {
        std::vector<int> out;
        for (const QString& line : lines())
            out.push_back(int(line.count('+')));
        return out;
    };
    edit(FINAL_O)->setFocus();
    stored(heats[5], "41000");
    stored(heats[0], "40000");
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 0}));

    // The program back in front: the marks, and the shown pair as stored; the focus stays.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    processEvents();
    EXPECT_EQ(marks(), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(shown(FINAL_I), "40.00");
    EXPECT_EQ(focused(), edit(FINAL_O));

    // What was typed here stays for the save, which tells of the other write.
    edit(FINAL_O)->setText("39.00");
    stored(heats[1], "38000");
    form->OnFormActivate(form.get());
    EXPECT_EQ(marks(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(shown(FINAL_O), "39.00");
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    restore();
    form->OnFormActivate(form.get());
    EXPECT_EQ(shown(FINAL_O), "38.00");

    // Going to another pair brings the marks of the others too.
    stored(heats[4], "42000");
    stored(heats[2], "43000");
    chooseRow(1);
    EXPECT_EQ(marks(), (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(marked(), 1);
    EXPECT_EQ(shown(FINAL_I), "43.00");
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(errors(), "");
}

TEST_F(TimesDistanceTest, ADistanceWithoutPairsAndTheWayOut)
{
    const std::string d500 = distanceOn(1, 500, comppagetest::RINK_HEE);
    openFor(d500);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(control<QLabel>("timesDistNameIText")->text(), "< none >");
    EXPECT_FALSE(grid(LAPS_I)->isEnabled());
    save();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tbllbcompritten"), "0");
    int err = -1;
    LogicDefaultInteraction* next = form->currentState->createCloseState(err, true);
    EXPECT_NE(dynamic_cast<LogicNullState*>(next), nullptr);
    delete next;
    leave();
    EXPECT_EQ(dynamic_cast<LogicTimesDistanceEdit*>(form->currentState.get()), nullptr);
    EXPECT_EQ(errors(), "");
}

} // namespace
