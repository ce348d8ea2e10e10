#pragma once
// What the tests of the times pages share beside the competition pages' kit: a short-track
// rink (333.33 m laps), skaters entered as competitors, heats written straight into the
// table, a times page opened as the selection lists open it, and the user's gestures on a
// lane's controls (typing a final time and leaving it, a status, a lap cell).
#include "competition/CompetitionPageKit.h"

#include "desk/competition/Logictimesedit.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/TovoResultSet.h"
#include "desk/ui/Edit.h"
#include "desk/ui/StringGrid.h"
#include "support/TestData.h"

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

namespace timestest {

constexpr const char* RINK_SHORT = "9003";

class TimesPageTest : public comppagetest::CompetitionPageTest {
protected:
    void SetUp() override
    {
        CompetitionPageTest::SetUp();
        for (const char* table : {"tbllbcompetitors", "tblpersons"})
            db().exec(std::string("DELETE FROM ") + table);
        tovotest::TestData(db()).add(tovotest::RinkRow(9003).code("SH").number(3).name("Short").trackLength(1));
        std::remove((root->path() + "/logs/movetimes_logging.txt").c_str());
        // The pages move the focus as the user goes: the window has it.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        for (const std::string& t : triggers)
            db().exec("DROP TRIGGER IF EXISTS " + t);
        CompetitionPageTest::TearDown();
    }

    // A distance of the competition on the rink.
    std::string distanceOn(int number, int length, const char* rink)
    {
        DistanceDataRec rec{};
        std::snprintf(rec.cdsIcerinkID, sizeof rec.cdsIcerinkID, "%s", rink);
        rec.cdsPairnumberOffset = 1;
        return addDistance(number, length, rec);
    }
    // A competitor of the competition: a person of that name with start number number.
    std::string skater(int number, const std::string& lastName)
    {
        const std::string person = std::to_string(80000 + number);
        tovotest::TestData(db()).add(
            tovotest::PersonRow(person).number("NL" + std::to_string(10000 + number)).names("A", lastName));
        CompetitorDataRec rec{};
        rec.cptStartNumber = number;
        std::snprintf(rec.cptPersonID, sizeof rec.cptPersonID, "%s", person.c_str());
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(session->competitor->createNewRecord(handle, &rec, competition.data(), 0, err)) << err;
        return handle;
    }
    // A heat; its handle. Further columns as "col = value" pairs.
    std::string heat(const std::string& distance, const std::string& competitor, int pair, int track,
                     const std::string& more = "")
    {
        const std::string id = std::to_string(++nextHeat);
        db().exec("INSERT INTO tbllbcompritten SET crtID = " + id + ", crtCompetitionID = " + competition +
                  ", crtDistanceID = " + distance + ", crtCompetitorID = " + competitor + ", crtPairNr = " +
                  std::to_string(pair) + ", crtTrack = " + std::to_string(track) + (more.empty() ? "" : ", " + more));
        return id;
    }
    std::string column(const char* name, const std::string& heatHandle)
    {
        return db().scalar(std::string("SELECT ") + name + " FROM tbllbcompritten WHERE crtID = " + heatHandle);
    }
    // The lap-time code of the passing times.
    static std::string lapCode(const std::vector<int>& passings)
    {
        char code[800] = {};
        int err = 0;
        EXPECT_FALSE(TovoResultSet::encodeLapTimes(passings.data(), int(passings.size()), code, sizeof code, err));
        return code;
    }
    // The code as a value of an SQL statement.
    static std::string quoted(const std::string& code)
    {
        std::string out = "'";
        for (char c : code) {
            if (c == '\'' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "'";
    }

    // The server refuses to update the heat; undone at the end of the test.
    void refuseUpdateOf(const std::string& heatHandle)
    {
        const std::string name = "refuse_heat_" + heatHandle;
        db().exec("CREATE TRIGGER " + name + " BEFORE UPDATE ON tbllbcompritten FOR EACH ROW IF OLD.crtID = " +
                  heatHandle + " THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
        triggers.push_back(name);
    }

    // The page made current and activated, as the main form switches to a page a list chose.
    template <class Page>
    Page* show(Page* page)
    {
        form->currentState->deactivate();
        form->currentState.reset(page);
        int err = -1;
        EXPECT_EQ(page->activate(err), 0) << err;
        return page;
    }

    // ---- one lane's controls, by the lane's name part ("timesCptr", "timesDist...I") ----
    ui::Edit* edit(const char* name) { return control<ui::Edit>(name); }
    ui::StringGrid* grid(const char* name) { return control<ui::StringGrid>(name); }
    // Types the final time and leaves the edit, as Tab would.
    void typeFinal(const char* editName, const QString& text)
    {
        edit(editName)->setText(text);
        form->OnEditCompleted(edit(editName));
    }
    // Types into a lap cell's editor, one key press at a time being one text change.
    void typeLap(const char* gridName, int row, const QString& text)
    {
        ui::StringGrid* g = grid(gridName);
        g->setCurrentCell(1, row);
        g->editorTextChanged(1, row, text);
    }
    QStringList column(ui::StringGrid* g, int col)
    {
        QStringList out;
        for (int row = 1; row < g->rowCount(); ++row)
            out << g->cells(col, row);
        return out;
    }
    void processEvents() { QApplication::processEvents(); }

    std::vector<std::string> triggers;
    long long nextHeat = 7000;
};

} // namespace timestest
