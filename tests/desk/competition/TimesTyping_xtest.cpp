// Passings and quick times typed with a real keyboard and pointer on an X screen with a window
// manager, into the real pages on the real library: a click into a cell, the time typed at
// 30 ms per key, Save clicked; what is stored is what was typed, key for key. And the list of
// pairs that follows what the timing link stored while another program's window was in front.
#include "competition/CompetitorPageKit.h"
#include "competition/TimesPageKit.h"

#include "desk/competition/Logictimescompetitoredit.h"
#include "desk/competition/Logictimesdistanceedit.h"
#include "support/RealInput.h"
#include "desk/ui/Button.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/TabSheet.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace {

using desktest::RealInput;

constexpr int MS_PER_KEY = 30;

// Clicks into the cell of the grid and types the text; true when every key went in.
bool typeInto(ui::StringGrid* grid, int col, int row, const QString& text)
{
    grid->scrollTo(grid->model()->index(row, col));
    const QPoint at = grid->visualRect(grid->model()->index(row, col)).center();
    if (!RealInput::click(grid->viewport(), at) || !RealInput::type(text, MS_PER_KEY))
        return false;
    // The keys stand in the X server's queue once xdotool is done; they arrive in order.
    return RealInput::waitFor([&] { return grid->cells(col, row) == text; });
}

bool clickButton(QWidget* button)
{
    return RealInput::click(button, button->rect().center());
}

// A page test of the kit on the X screen: the main window active before the first gesture.
template <class Kit>
class OnRealScreen : public Kit {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(RealInput::available(&why)) << why.toStdString();
        Kit::SetUp();
        ASSERT_TRUE(RealInput::activate(this->form.get()));
    }
};

using TimesTypingTest = OnRealScreen<timestest::TimesPageTest>;
using QuickTimesTypingTest = OnRealScreen<cptrtest::CompetitorPageTest>;

TEST_F(TimesTypingTest, PassingsTypedOnTheDistancePageAreStoredAsTyped)
{
    std::vector<std::string> skaters;
    for (int i = 1; i <= 2; ++i)
        skaters.push_back(skater(100 + i, "Skater" + std::to_string(i)));
    const std::string d10k = distanceOn(1, 10000, timestest::RINK_SHORT);
    const std::string inner = heat(d10k, skaters[0], 1, 0);
    const std::string outer = heat(d10k, skaters[1], 1, 1);
    show(new LogicTimesDistanceEdit(d10k.c_str()));
    ui::StringGrid* innerLaps = grid("timeDistLapsIGrid");
    ui::StringGrid* outerLaps = grid("timeDistLapsOGrid");
    ASSERT_EQ(innerLaps->rowCount(), 31);
    // From the final time into the lap grid: its current cell, then another one; then the
    // other lane's grid.
    ASSERT_TRUE(RealInput::click(edit("timesDistFinalTimeIEdit"), QPoint(10, 10)));
    EXPECT_TRUE(typeInto(innerLaps, 1, 1, "11.90")) << innerLaps->cells(1, 1).toStdString();
    EXPECT_TRUE(typeInto(innerLaps, 1, 3, "1:10.51")) << innerLaps->cells(1, 3).toStdString();
    EXPECT_TRUE(typeInto(outerLaps, 1, 2, "40.51")) << outerLaps->cells(1, 2).toStdString();
    EXPECT_EQ(innerLaps->cells(1, 2), "");
    ASSERT_TRUE(clickButton(form->algButtonSave));
    EXPECT_TRUE(RealInput::waitFor([&] { return column("crtLaps", inner) == lapCode({11900, 0, 70510}); }))
        << column("crtLaps", inner);
    EXPECT_EQ(column("crtLaps", outer), lapCode({0, 40510}));
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(TimesTypingTest, PassingsTypedOnTheCompetitorPageAreStoredAsTyped)
{
    const std::string d1000 = distanceOn(1, 1000, comppagetest::RINK_HEE);
    const std::string jansen = skater(101, "Jansen");
    const std::string h = heat(d1000, jansen, 1, 0);
    show(new LogicTimesCompetitorEdit(jansen.c_str(), ""));
    ui::StringGrid* laps = grid("timesCptrLapsGrid");
    ASSERT_EQ(laps->rowCount(), 4);
    ASSERT_TRUE(RealInput::click(edit("timesCptrFinalTimeEdit"), QPoint(10, 10)));
    EXPECT_TRUE(typeInto(laps, 1, 1, "19.90")) << laps->cells(1, 1).toStdString();
    EXPECT_TRUE(typeInto(laps, 1, 2, "50.51")) << laps->cells(1, 2).toStdString();
    // The finish row gives the final time.
    EXPECT_TRUE(typeInto(laps, 1, 3, "1:20.12")) << laps->cells(1, 3).toStdString();
    EXPECT_TRUE(RealInput::waitFor([&] { return shown("timesCptrFinalTimeEdit") == "1:20.12"; }));
    ASSERT_TRUE(clickButton(form->algButtonSave));
    EXPECT_TRUE(RealInput::waitFor([&] { return column("crtFinalTime", h) == "80120"; })) << column("crtFinalTime", h);
    EXPECT_EQ(column("crtLaps", h), lapCode({19900, 50510, 80120}));
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(TimesTypingTest, ThePairsFollowTheTimingLinkOnceTheProgramIsInFrontAgain)
{
    const QString otherProgram = QStandardPaths::findExecutable("xmessage");
    if (otherProgram.isEmpty())
        GTEST_SKIP() << "no other X program at hand";
    std::vector<std::string> skaters;
    for (int i = 1; i <= 4; ++i)
        skaters.push_back(skater(100 + i, "Skater" + std::to_string(i)));
    const std::string d500 = distanceOn(1, 500, comppagetest::RINK_HEE);
    heat(d500, skaters[0], 1, 0);
    heat(d500, skaters[1], 1, 1);
    const std::string later = heat(d500, skaters[2], 2, 0);
    heat(d500, skaters[3], 2, 1);
    show(new LogicTimesDistanceEdit(d500.c_str()));
    ASSERT_EQ(lines().size(), 2);

    // Another program's window comes to the front; the timing link stores meanwhile.
    QProcess other;
    other.start(otherProgram, {"The timing link"});
    ASSERT_TRUE(other.waitForStarted());
    EXPECT_TRUE(RealInput::waitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
    db().exec("UPDATE tbllbcompritten SET crtFinalTime = 40000, crtTimeProfile = 1 WHERE crtID = " + later);
    RealInput::handleEventsFor(200);
    EXPECT_FALSE(lines().at(1).contains('+'));

    ASSERT_TRUE(RealInput::activate(form.get()));
    EXPECT_TRUE(RealInput::waitFor([&] { return lines().at(1).contains('+'); })) << lines().at(1).toStdString();
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    other.kill();
    other.waitForFinished();
}

TEST_F(QuickTimesTypingTest, QuickTimesTypedIntoTheGridAreStoredAsTyped)
{
    db().exec("UPDATE tbllbcompetitions SET cmpCompetitionType = 5 WHERE cmpID = " + competition);
    const std::string c = competitor(1, person("AB00001", "One"), group(1));
    const std::string d1 = addDistance(1, 500), d2 = addDistance(2, 1000);
    ASSERT_NE(openPage(), nullptr);
    auto* quick = control<ui::StringGrid>("cptrQuicktimeGrid");
    ASSERT_EQ(quick->rowCount(), 2);
    form->algTabCtrlData->setActivePage(qobject_cast<ui::TabSheet*>(quick->parentWidget()));
    ASSERT_TRUE(RealInput::waitFor([&] { return quick->isVisible(); }));
    auto* enable = control<QWidget>("cptrQuickTimeCheckBoxEnableEdit");
    ASSERT_TRUE(RealInput::click(enable, QPoint(8, enable->height() / 2)));  // on its box
    ASSERT_TRUE(RealInput::waitFor([&] { return control<QWidget>("cptrQuicktimeButtonSetTime")->isEnabled(); }));
    EXPECT_TRUE(typeInto(quick, 1, 0, "40.12")) << quick->cells(1, 0).toStdString();
    EXPECT_TRUE(typeInto(quick, 1, 1, "1:20.51")) << quick->cells(1, 1).toStdString();
    services.random.push(3);
    services.random.push(3);
    ASSERT_TRUE(clickButton(control<QWidget>("cptrQuicktimeButtonSetTime")));
    const auto stored = [&](const std::string& d) {
        return db().scalar("SELECT crtFinalTime FROM tbllbcompritten WHERE crtDistanceID = " + d);
    };
    EXPECT_TRUE(RealInput::waitFor([&] { return stored(d2) == "80510"; })) << stored(d2);
    EXPECT_EQ(stored(d1), "40120");
}

} // namespace
