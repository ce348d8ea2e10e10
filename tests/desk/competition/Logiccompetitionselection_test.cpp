// The competition selection: a competition-scoped menu without a competition goes through it
// to its page; deleting clears the current competition first and asks per competition;
// competition files exported one or several at a time import again under the three overwrite
// modes; closing asks the second question when no times were entered, and a rink's close says
// that it is scheduled; the template flag flips in the list line after a question, and not for
// a competition that is closing.
#include "competition/CompetitionPageKit.h"

#include "desk/competition/Logiccompetitionedit.h"
#include "desk/competition/Logiccompetitionselection.h"
#include "desk/competition/Logicdistanceedit.h"
#include "desk/shell/Logicnullstate.h"

#include "masterdata/TovoCountrySessionControl.h"

#include "desk/ui/ListBox.h"

namespace {

class CompetitionSelectionTest : public comppagetest::CompetitionPageTest {
protected:
    // The selection of the menu entry, as the menu tree opens it.
    LogicCompetitionSelection* openSelection(int menuId)
    {
        form->algMenu->setSelectedNode(form->algMenu->findNode(menuId));
        form->OnMenuMouseClick(form->algMenu);
        auto* page = dynamic_cast<LogicCompetitionSelection*>(form->currentState.get());
        EXPECT_NE(page, nullptr) << menuId;
        return page;
    }
    ui::ListBox* big() { return form->algListBoxBig; }
    int itemOf(const char* code)
    {
        for (int i = 0; i < big()->count(); ++i)
            if (big()->itemText(i).startsWith(code))
                return i;
        return -1;
    }
    // A double-click on the competition's line.
    void chooseLine(const char* code)
    {
        const int item = itemOf(code);
        ASSERT_GE(item, 0) << code;
        big()->setItemIndex(item);
        form->OnListBoxMouseDoubleClick(big());
    }
    std::string done(const std::string& handle)
    {
        return db().scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + handle);
    }
    std::string count() { return db().scalar("SELECT COUNT(*) FROM tbllbcompetitions"); }
};

TEST_F(CompetitionSelectionTest, AScopedMenuWithoutACompetitionChoosesOneAndGoesOnToItsPage)
{
    const std::string other = newCompetition("HEY", "Other cup");
    form->competitionSelected = false;
    form->currentCompetitionHandle[0] = 0;
    ASSERT_NE(openSelection(2002), nullptr);
    EXPECT_EQ(form->algStaticText->text(), "#9101");
    EXPECT_EQ(form->algTitleBox->text(), "#290001");
    EXPECT_EQ(big()->count(), 2);
    EXPECT_FALSE(form->algButtonSave->isVisible());
    EXPECT_TRUE(form->algButtonAbortChanges->isVisible());
    chooseLine("HEY");
    EXPECT_NE(dynamic_cast<LogicDistanceEdit*>(form->currentState.get()), nullptr);
    EXPECT_TRUE(form->competitionSelected);
    EXPECT_EQ(std::string(form->currentCompetitionHandle), other);
    EXPECT_EQ(std::string(form->currentCompetitionDescription), "HEY (Other cup)");

    // With a competition chosen the selection opens on its line; 2199 ends on the idle page.
    ASSERT_NE(openSelection(2199), nullptr);
    EXPECT_EQ(big()->itemIndex(), itemOf("HEY"));
    chooseLine("HEX");
    EXPECT_NE(dynamic_cast<LogicNullState*>(form->currentState.get()), nullptr);
    EXPECT_EQ(std::string(form->currentCompetitionHandle), competition);
    EXPECT_EQ(errors(), "");
}

TEST_F(CompetitionSelectionTest, DeleteClearsTheCurrentCompetitionAndAsksPerCompetition)
{
    newCompetition("HEY", "Other cup");
    newCompetition("HEZ", "Third cup");
    std::strcpy(form->currentDistanceHandle, "77");
    form->distanceSelected = true;
    ASSERT_NE(openSelection(4101), nullptr);
    EXPECT_FALSE(form->competitionSelected);
    EXPECT_FALSE(form->distanceSelected);
    EXPECT_EQ(form->currentCompetitionHandle[0], 0);
    EXPECT_EQ(form->currentDistanceHandle[0], 0);
    EXPECT_TRUE(big()->multiSelect());
    EXPECT_TRUE(form->algButtonDelete->isVisible());
    for (const char* code : {"HEX", "HEY", "HEZ"})
        big()->setSelected(itemOf(code), true);
    // In list order, the newest first: Yes, No, and Cancel for the last.
    ASSERT_EQ(itemOf("HEZ"), 0);
    services.messageBox.answer(ui::IDYES);
    services.messageBox.answer(ui::IDNO);
    services.messageBox.answer(ui::IDCANCEL);
    remove();
    EXPECT_EQ(boxes(), (std::vector<std::string>{"#8280|HEZ (Third cup)", "#8280|HEY (Other cup)",
                                                 "#8280|HEX (Test cup)"}));
    EXPECT_EQ(db().rows("SELECT cmpCompetitionCode FROM tbllbcompetitions ORDER BY cmpCompetitionCode"),
              (std::vector<std::string>{"HEX", "HEY"}));
    EXPECT_NE(dynamic_cast<LogicNullState*>(form->currentState.get()), nullptr);
    // The selection left the big list as it found it.
    EXPECT_FALSE(big()->multiSelect());
}

// A deletion the server refuses is told, and the competition stays.
TEST_F(CompetitionSelectionTest, ADeletionTheServerRefusesIsReported)
{
    ASSERT_NE(openSelection(4101), nullptr);
    big()->setSelected(itemOf("HEX"), true);
    services.messageBox.answer(ui::IDYES);
    db().exec("CREATE TRIGGER refuse_competition_delete BEFORE DELETE ON tbllbcompetitions FOR EACH ROW "
              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    remove();
    db().exec("DROP TRIGGER refuse_competition_delete");
    EXPECT_EQ(boxes().at(0), "#8280|HEX (Test cup)");
    EXPECT_NE(errors().find("deleting competition"), std::string::npos) << errors();
    EXPECT_EQ(count(), "1");
}

TEST_F(CompetitionSelectionTest, ExportedCompetitionsImportAgainUnderTheOverwriteModes)
{
    const std::string other = newCompetition("HE/1:2", "Other cup");
    const std::string folder = root->path() + "/export";
    std::filesystem::create_directories(folder);

    // One competition: its code, made safe, is the proposed name.
    ASSERT_NE(openSelection(2501), nullptr);
    EXPECT_TRUE(form->algButtonSave->isVisible());
    big()->setItemIndex(itemOf("HE/1"));
    services.fileDialogs.choose(QString::fromStdString(folder + "/one.comp"));
    save();
    EXPECT_EQ(services.fileDialogs.last().fileName.toStdString().substr(0, 6), "HE_1_2");
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8267, 8268)});
    EXPECT_TRUE(std::filesystem::exists(folder + "/one.comp"));
    EXPECT_NE(dynamic_cast<LogicNullState*>(form->currentState.get()), nullptr);

    // Both into a folder, one file each, one message.
    ASSERT_NE(openSelection(2501), nullptr);
    for (const char* code : {"HEX", "HE/1"})
        big()->setSelected(itemOf(code), true);
    services.fileDialogs.choose(QString::fromStdString(folder));
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8267, 8268)});
    EXPECT_TRUE(std::filesystem::exists(folder + "/HEX.comp"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/HE_1_2.comp"));

    // Importing both: each exists; the first is overwritten after the question (mode 1), the
    // second question refused. Times on the first then need the right to force (mode 2).
    const std::string distance = addDistance(1, 500);
    addHeat(distance, 901, true);
    services.fileDialogs.choose(QStringList{QString::fromStdString(folder + "/HEX.comp"),
                                            QString::fromStdString(folder + "/HE_1_2.comp")});
    services.messageBox.answer(ui::IDYES);   // HEX: mode 1, refused as it has times
    services.messageBox.answer(ui::IDYES);   // HEX: mode 2
    services.messageBox.answer(ui::IDNO);    // HE/1: stays
    LogicCompetitionEdit::importCompetitions(true);
    std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_NE(shown[0].find("#8275|#8273"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[0].substr(0, 5), "\"HEX ");
    EXPECT_NE(shown[1].find("#8275|#8320"), std::string::npos) << shown[1];
    EXPECT_NE(shown[2].find("#8275|#8273"), std::string::npos) << shown[2];
    EXPECT_EQ(shown[3], "1 #8326|#8325");
    EXPECT_EQ(std::string(form->currentCompetitionHandle), competition);
    EXPECT_EQ(std::string(form->currentCompetitionDescription), "HEX (Test cup)");
    EXPECT_EQ(count(), "2");

    // Without the right the refusal under mode 1 is only told (the file replaced the
    // competition's distances and heats: times are entered anew).
    addHeat(addDistance(1, 500), 902, true);
    services.fileDialogs.choose(QString::fromStdString(folder + "/HEX.comp"));
    services.messageBox.answer(ui::IDYES);
    LogicCompetitionEdit::importCompetitions(false);
    shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].find("#8269|#8273"), std::string::npos) << shown[1];

    // A file that is no competition file: told with its name, and no summary for one file.
    tovotest::writeFile(folder + "/bad.comp", "no competition");
    services.fileDialogs.choose(QString::fromStdString(folder + "/bad.comp"));
    LogicCompetitionEdit::importCompetitions(true);
    EXPECT_EQ(boxes(), std::vector<std::string>{folder + "/bad.comp\n#8269|#8270"});
    (void)other;
}

TEST_F(CompetitionSelectionTest, CloseAsksTheSecondQuestionWithoutTimesAndUnschedules)
{
    ASSERT_NE(openSelection(2503), nullptr);
    services.messageBox.answer(ui::IDYES);
    services.messageBox.answer(ui::IDNO);
    chooseLine("HEX");
    EXPECT_EQ(boxes(), (std::vector<std::string>{"#8314|HEX (Test cup)", box(8321, 8322)}));
    EXPECT_EQ(done(competition), "0");
    EXPECT_NE(dynamic_cast<LogicNullState*>(form->currentState.get()), nullptr);

    ASSERT_NE(openSelection(2503), nullptr);
    services.messageBox.answer(ui::IDYES);
    services.messageBox.answer(ui::IDYES);
    chooseLine("HEX");
    EXPECT_EQ(boxes(), (std::vector<std::string>{"#8314|HEX (Test cup)", box(8321, 8322), box(8310, 8311)}));
    EXPECT_NE(done(competition), "0");

    // Scheduled or closed: unschedule on 2503 (a No makes it current and shows the list again
    // only through the factory, here the close list's own id), unclose on 2504.
    const std::string state = done(competition);
    ASSERT_NE(openSelection(state == "1" ? 2503 : 2504), nullptr);
    services.messageBox.answer(ui::IDYES);
    chooseLine("HEX");
    EXPECT_EQ(boxes(), (std::vector<std::string>{"#8319|HEX (Test cup)", box(8315, 8316)}));
    EXPECT_EQ(done(competition), "0");
    EXPECT_EQ(errors(), "");
}

// An ice rink of the home country only schedules the closing: it says so, and that the
// competition closes when the central office takes the rink's file.
TEST_F(CompetitionSelectionTest, ARinksCloseSaysThatTheClosingIsScheduled)
{
    TovoInstanceInfoStruct& info = *session->getDB();
    const TovoInstanceInfoStruct saved = info;
    info.dbRole = DBROLE_ICERINK;
    std::snprintf(info.ownIcerinkID, sizeof info.ownIcerinkID, "%s", comppagetest::RINK_HEE);
    std::snprintf(info.ownCountryID, sizeof info.ownCountryID, "%s", TOVO_HOME_COUNTRY_HANDLE);
    ASSERT_NE(openSelection(2503), nullptr);
    services.messageBox.answer(ui::IDYES);
    services.messageBox.answer(ui::IDYES);
    chooseLine("HEX");
    info = saved;
    EXPECT_EQ(boxes(), (std::vector<std::string>{"#8314|HEX (Test cup)", box(8321, 8322), box(8370, 8311)}));
    EXPECT_EQ(done(competition), "1");
    EXPECT_EQ(errors(), "");
}

TEST_F(CompetitionSelectionTest, FlipTogglesTheTemplateMarkerAndATemplateStartsACompetition)
{
    ASSERT_NE(openSelection(4102), nullptr);
    EXPECT_EQ(big()->itemText(itemOf("HEX")).at(11), ' ');
    // Asked first: a No (also the default button) leaves the competition as it is.
    services.messageBox.answer(ui::IDNO);
    chooseLine("HEX");
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8372|HEX (Test cup)"});
    ASSERT_NE(dynamic_cast<LogicCompetitionSelection*>(form->currentState.get()), nullptr);
    EXPECT_EQ(big()->itemText(itemOf("HEX")).at(11), ' ');
    services.messageBox.answer(ui::IDYES);
    chooseLine("HEX");
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8372|HEX (Test cup)"});
    ASSERT_NE(dynamic_cast<LogicCompetitionSelection*>(form->currentState.get()), nullptr);
    EXPECT_EQ(big()->itemText(itemOf("HEX")).at(11), 'T');

    ASSERT_NE(openSelection(2101), nullptr);
    EXPECT_EQ(big()->count(), 1);
    chooseLine("HEX");
    auto* page = dynamic_cast<LogicCompetitionEdit*>(form->currentState.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->mode, 2101);
    EXPECT_TRUE(page->isNewRecord);
    EXPECT_EQ(errors(), "");
}

// A competition scheduled for closing or closed does not become a template: it would leave the
// events and the file to the central office. A template turns back after its own question.
TEST_F(CompetitionSelectionTest, SetAsTemplateIsRefusedForACompetitionThatIsClosing)
{
    for (const char* state : {"1", "2"}) {
        SCOPED_TRACE(state);
        db().exec(std::string("UPDATE tbllbcompetitions SET cmpIsTemplate = 0, cmpDone = ") + state +
                  " WHERE cmpID = " + competition);
        ASSERT_NE(openSelection(4102), nullptr);
        chooseLine("HEX");
        EXPECT_EQ(boxes(), std::vector<std::string>{"#8371|HEX (Test cup)"});
        EXPECT_EQ(db().scalar("SELECT cmpIsTemplate FROM tbllbcompetitions WHERE cmpID = " + competition), "0");
        leave();
    }
    db().exec("UPDATE tbllbcompetitions SET cmpIsTemplate = 1 WHERE cmpID = " + competition);
    ASSERT_NE(openSelection(4102), nullptr);
    services.messageBox.answer(ui::IDYES);
    chooseLine("HEX");
    EXPECT_EQ(boxes(), std::vector<std::string>{"#8373|HEX (Test cup)"});
    EXPECT_EQ(db().scalar("SELECT cmpIsTemplate FROM tbllbcompetitions WHERE cmpID = " + competition), "0");
    EXPECT_EQ(errors(), "");
}

// Without a template the list of 2101 says so in one line, which is no choice.
TEST_F(CompetitionSelectionTest, AnEmptyTemplateListSaysWhereACompetitionIsMadeWithoutOne)
{
    const std::string current = form->currentCompetitionHandle;
    ASSERT_NE(openSelection(2101), nullptr);
    ASSERT_EQ(big()->count(), 1);
    EXPECT_EQ(big()->itemText(0), "#290005");
    EXPECT_FALSE(big()->item(0)->flags() & Qt::ItemIsSelectable);
    big()->setItemIndex(0);
    form->OnListBoxMouseDoubleClick(big());
    EXPECT_NE(dynamic_cast<LogicCompetitionSelection*>(form->currentState.get()), nullptr);
    EXPECT_EQ(std::string(form->currentCompetitionHandle), current);
    EXPECT_TRUE(form->competitionSelected);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(errors(), "");
}

} // namespace
