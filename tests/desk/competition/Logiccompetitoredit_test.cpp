// The competitor page: the person found by a typed number (the own rink's prefix before
// digits, none before a number typed with its letters) or chosen, its competitor data and
// the hints, the checks of a save, the question about a competitor without a group on Save
// and on leaving, the team members who ride, the person made on the nested person page, the
// lock of a competitor with results, and the queries of loading a competitor.
#include "competition/CompetitorPageKit.h"

#include "desk/admin/Logicpersonedit.h"
#include "db/TovoClientSession.h"
#include "desk/ui/Edit.h"

namespace {

using cptrtest::CompetitorPageTest;

// With no competitor stored, the page does not wait for Add: it opens in the new-record state,
// proposes start number 1 and puts the prefix AB into the person field. Opening alone is no
// change, so leaving asks nothing and stores nothing.
TEST_F(CompetitorPageTest, AnEmptyCompetitionOpensOnANewCompetitor)
{
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isNewRecord);
    EXPECT_EQ(shown("cptrEditStartNo"), "1");
    EXPECT_EQ(shown("cptrComboBoxPersID"), "AB");
    // There is no stored row behind a new competitor, so Delete has nothing to work on.
    EXPECT_FALSE(form->algButtonDelete->isEnabled());
    EXPECT_EQ(form->algStaticText->text(), "#9105: HEX (Test cup)");
    EXPECT_EQ(control<QLabel>("cptrLabelStartNo")->text(), "#201302");
    // Nothing typed: the page can be left.
    leave();
    EXPECT_EQ(competitorCount(), "0");
}

// One page takes the entries one after the other, so a row also shows that the result of the row
// before is replaced: "x" follows a person who was found and must leave the person handle empty.
TEST_F(CompetitorPageTest, TypedNumbersAreCompletedWithTheOwnRinksPrefix)
{
    const std::string g = group(1);
    const std::string a = person("AB00123", "Digits");
    const std::string b = person("AB12345", "Lower");
    const std::string z = person("ZZ00010", "Provisional");
    // This number exists, but its person is marked deleted. The lookup must pass over it and give
    // the same hint as for an unknown number.
    person("CD00001", "Deleted", "prsDeleted = 1");
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* typed;
        std::string person;   // "" none found
        QString hint;
    };
    // Digits get the prefix and are filled up with zeros to five places: 123 becomes AB00123.
    // Letters count in either case, and a letter o among the digits reads as a zero, so ZZ1o
    // becomes ZZ10 and then ZZ00010. An empty field has a hint of its own, different from that for
    // a number without a person.
    const Case cases[] = {
        {"123", a, ""},
        {"ab12345", b, ""},
        {"ZZ1o", z, ""},
        {"x", "", "#201382"},
        {"CD00001", "", "#201382"},
        {"", "", "#201383"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        services.beeper.clear();
        typePerson(c.typed);
        EXPECT_EQ(std::string(page->record.cptPersonID), c.person);
        EXPECT_EQ(hint(), c.hint);
        // The beeper is cleared before the entry, so this counts this entry alone: it sounds when
        // no person was found and stays silent otherwise.
        EXPECT_EQ(services.beeper.count() > 0, c.person.empty());
        if (!c.person.empty()) {
            // The person's data, and the display line in the field.
            EXPECT_EQ(std::string(page->record.cptClubID), "41");
            EXPECT_EQ(std::string(page->record.cptCategoryID), "601");
            EXPECT_EQ(page->record.cptClass, 2);
            EXPECT_TRUE(shown("cptrComboBoxPersID").contains("Ann"));
        }
    }
}

// The user types on behind the shown prefix, so the field holds ABAB00002 or ABzz00010. Letters in
// the typed part must win over the prefix in front; with AB123 there are none, and the result is
// AB00123.
TEST_F(CompetitorPageTest, ANumberTypedWithItsLettersBehindTheShownPrefixReplacesIt)
{
    group(1);
    const std::string own = person("AB00002", "Own");
    const std::string provisional = person("ZZ00010", "Provisional");
    const std::string digits = person("AB00123", "Digits");
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* keys;     // typed behind the "AB" that Add leaves in the field
        std::string person;
    };
    const Case cases[] = {
        {"AB00002", own},
        {"zz00010", provisional},
        {"123", digits},      // digits only: the prefix stays in front of them
    };
    for (const Case& c : cases) {
        // Dropping the list down filters it by the field's text and may rewrite that text. The
        // same entry must therefore find the same person with and without that step.
        for (bool dropDown : {false, true}) {
            SCOPED_TRACE(std::string(c.keys) + (dropDown ? " (list dropped down)" : ""));
            // Restore drops the input of the previous round, so that Add starts a fresh competitor
            // with the bare prefix in the field.
            restore();
            add();
            QLineEdit* edit = personCombo()->lineEdit();
            ASSERT_EQ(edit->text(), "AB");
            edit->setFocus();
            // The cursor goes behind the prefix without selecting it. With a selection the first
            // key would overwrite the prefix, and the doubled letters would not arise.
            edit->end(false);
            QTest::keyClicks(edit, c.keys);
            ASSERT_EQ(edit->text(), QString("AB") + c.keys);
            if (dropDown)
                page->onF11Key();
            form->OnEditCompleted(personCombo());
            EXPECT_EQ(std::string(page->record.cptPersonID), c.person);
            EXPECT_EQ(hint(), "");
        }
    }
}

// Dropping the list down filters the three persons by the text in the field. The text stays as
// typed, except for a number, which is written back in its full form.
TEST_F(CompetitorPageTest, ThePersonListIsFilteredByTheTypedText)
{
    person("AB00001", "Jansen");
    person("AB00002", "Visser");
    person("CD00003", "Jansma");
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* typed;
        int items;
        const char* shown;   // the field afterwards
    };
    // For AB2 the field becomes AB00002, but the list is filtered by AB alone and so shows both AB
    // persons, not just the one with that number. The text jans finds Jansen and Jansma, although
    // their numbers begin with different letters.
    const Case cases[] = {
        {"", 3, ""},
        {"cd", 1, "cd"},          // two letters: the numbers that begin with them
        {"jans", 2, "jans"},      // any other text: anywhere in the line, in any case
        {"AB2", 2, "AB00002"},    // a number: formatted, its letters the mask
        {"xyz", 0, "xyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        personCombo()->setEditText(c.typed);
        page->onF11Key();
        EXPECT_EQ(personCombo()->count(), c.items);
        EXPECT_EQ(personCombo()->currentText(), c.shown);
    }
}

TEST_F(CompetitorPageTest, ADigitInTheGroupListChoosesThatGroup)
{
    const std::string g1 = group(1), g2 = group(2);
    competitor(1, person("AB00001", "One"), g1);
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    // The order matters: the competitor starts in the first group, 2 moves it to the second, and
    // 7, for which there is no group, must leave it there. The last key shows that the way back
    // works too.
    for (const auto& [key, expected] : {std::pair{'2', g2}, {'7', g2}, {'1', g1}}) {
        // The key handler takes its character by reference and may change it, so it gets a copy
        // that can be written to.
        char k = key;
        form->OnCustomKeyPress(control<ui::ListBox>("cptrListBoxGroup"), k);
        EXPECT_EQ(std::string(page->record.cptGroupID), expected) << key;
    }
}

// The next number follows the highest one, not the count: with 4 and 9 taken it is 10, not 3. The
// proposed group is that of competitor 9, not the first of the competition.
TEST_F(CompetitorPageTest, ANewCompetitorTakesTheNextNumberAndTheLastGroup)
{
    const std::string g1 = group(1), g2 = group(2);
    competitor(4, person("AB00001", "One"), g1);
    competitor(9, person("AB00002", "Two"), g2);
    person("AB00003", "Three");
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    add();
    EXPECT_EQ(page->record.cptStartNumber, 10);
    EXPECT_EQ(std::string(page->record.cptGroupID), g2);
    typePerson("3");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(column("cptGroupID", 10), g2);
    EXPECT_EQ(column("cptClubID", 10), "41");
    // The letters of the number saved last complete the next digits-only entry.
    EXPECT_EQ(page->natRefNoPrefix, "AB");
}

// A problem shows twice: as a hint once the field is completed, and as a message box with the same
// text number when Save is pressed, which then stores nothing.
TEST_F(CompetitorPageTest, HintsAndTheChecksOfASave)
{
    const std::string g = group(1);
    const std::string rider = person("AB00001", "Rider");
    competitor(1, rider, g);
    person("AB00002", "Renewed");
    person("AB00003", "Unrenewed", "prsSeasonCode = 1");
    person("AB00004", "Suspended", "prsSuspendedUntil = 999999, prsIceRinkID = 9004");
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* what;
        const char* number;
        const char* startNo;
        QString hint;
        std::string box;   // of the save; "" stored
    };
    // The row that stores comes last because it uses person 2, who is a competitor from then on.
    // The row before it uses the same person, but its start number is taken and nothing is stored.
    const Case cases[] = {
        {"already a competitor", "1", nullptr, "#201384", box(201384, 201384)},
        {"season code of another season", "3", nullptr, "#201385", box(201385, 201385)},
        {"suspended", "4", nullptr, "#201386", box(201386, 201386)},
        {"start number taken", "2", "1", "#201381", box(201381, 201381)},
        {"stored", "2", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restore();
        add();
        // Reading the boxes also empties them. This call throws away what the steps before may
        // have shown, so the check after Save sees the messages of Save alone.
        boxes();
        typePerson(c.number);
        // Without a start number in the row, the one that Add proposed stays, and it is free.
        if (c.startNo) {
            type("cptrEditStartNo", c.startNo);
            form->OnEditCompleted(control<QWidget>("cptrEditStartNo"));
        }
        EXPECT_EQ(hint(), c.hint);
        const std::string before = competitorCount();
        save();
        EXPECT_EQ(boxes(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
        // The count is compared with the one just before Save, since competitor 1 is there from
        // the start: one more after a save without a box, the same after a refused one.
        EXPECT_EQ(std::stoi(competitorCount()), std::stoi(before) + (c.box.empty() ? 1 : 0));
    }
}

// Only the start number is typed, so there is a change but no person to store it for. Leaving is
// held back and nothing is written; after a restore there is no change left and the page lets go.
TEST_F(CompetitorPageTest, AChangedCompetitorWithoutPersonKeepsThePage)
{
    group(1);
    competitor(1, person("AB00001", "One"));
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    add();
    type("cptrEditStartNo", "7");
    leave();
    EXPECT_EQ(form->currentState.get(), page);
    EXPECT_EQ(competitorCount(), "1");
    restore();
    leave();
    EXPECT_NE(form->currentState.get(), page);
}

// The same question has different effects. On Save, a No keeps the page and the input; on leaving,
// a No gives up the change and the page closes. A Yes stores the competitor without a group in
// both cases.
TEST_F(CompetitorPageTest, TheNoGroupQuestionHoldsOnSaveAndLetsTheUserLeave)
{
    // No group in the competition: a new competitor has none.
    person("AB00002", "Two");
    struct Case {
        const char* what;
        bool leaving;     // a click elsewhere, else Save
        int answer;
        const char* stored;
        bool stays;
    };
    const Case cases[] = {
        {"Save, No: nothing stored, the input stays", false, ui::IDNO, "0", true},
        {"Save, Yes: stored without a group", false, ui::IDYES, "1", true},
        {"leaving, No: the change is dropped and the page left", true, ui::IDNO, "0", false},
        {"leaving, Yes: stored and left", true, ui::IDYES, "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows that answer Yes leave a competitor behind. Without this the next page would not
        // open on a new record, and person 2 would already be a competitor.
        db().exec("DELETE FROM tbllbcompetitors");
        LogicCompetitorEdit* page = openPage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->isNewRecord);
        typePerson("2");
        boxes();
        // The answer is queued before the action, because the question comes up and is answered
        // inside the call that follows.
        services.messageBox.answer(c.answer);
        if (c.leaving)
            leave();
        else
            save();
        EXPECT_EQ(boxes(), std::vector<std::string>{box(201354, 201353)});
        EXPECT_EQ(competitorCount(), c.stored);
        EXPECT_EQ(form->currentState.get() == page, c.stays);
        if (!c.stays)
            continue;
        // After a No the input is still unsaved, after a Yes it is stored and the page counts as
        // unchanged.
        EXPECT_EQ(page->isDataChanged(), c.answer == ui::IDNO);
        EXPECT_TRUE(shown("cptrComboBoxPersID").contains("Two"));
        // Left now: a question on the way, answered No, lets the page go.
        leave();
        EXPECT_NE(form->currentState.get(), page);
        boxes();
        // Leaving must not store afterwards what was refused on Save, nor store a saved competitor
        // a second time.
        EXPECT_EQ(competitorCount(), c.stored);
    }
}

TEST_F(CompetitorPageTest, TheFirstCompletionKeepsWhatTheUserSet)
{
    const std::string g = group(1);
    const std::string p = person("AB00001", "One");
    competitor(1, p, g);
    // The class is set apart from the person's own class, which is 2. If completing the field
    // copied the person's data again, the 7 would be lost and the page would count as changed.
    db().exec("UPDATE tbllbcompetitors SET cptClass = 7");
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    // Leaving the person field with the same person reads nothing again.
    form->OnEditCompleted(personCombo());
    EXPECT_EQ(page->record.cptClass, 7);
    EXPECT_FALSE(page->isDataChanged());
}

// A competitor whose person is a team has a check box for up to six members, of whom four may
// ride. Ticking a fifth shows a message and takes the tick back.
TEST_F(CompetitorPageTest, AtMostFourTeamMembersRide)
{
    std::string members;
    for (int i = 1; i <= 6; ++i)
        members += person("AB0010" + std::to_string(i), "Member" + std::to_string(i)) + ";";
    // The cut drops the closing separator and five more characters: a handle of four characters
    // and the separator before it. Six such handles make 30 characters, of which 24 remain, naming
    // five members. Handles of another length would need another cut.
    const std::string team = person("AB00200", "Team", "prsTeamMembers = '" + members.substr(0, members.size() - 1 - 5) + "'");
    competitor(1, team, group(1));
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    std::vector<ui::CheckBox*> boxesOf;
    for (int i = 1; i <= 6; ++i)
        boxesOf.push_back(control<ui::CheckBox>(("cptrMember" + std::to_string(i) + "CheckBox").c_str()));
    // Five members named: the sixth reads "-" and cannot be ticked.
    EXPECT_EQ(boxesOf[5]->text(), "-");
    EXPECT_FALSE(boxesOf[5]->isEnabled());
    EXPECT_TRUE(boxesOf[0]->text().contains("Member1"));
    for (int i = 0; i < 5; ++i)
        boxesOf[i]->click();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8335, 8335)});
    EXPECT_FALSE(boxesOf[4]->isChecked());
    save();
    // The selection is stored as one digit for each of the six places: four ticked, the fifth
    // refused, the sixth without a member.
    EXPECT_EQ(column("cptTeamSelection", 1), "111100");
}

TEST_F(CompetitorPageTest, APersonMadeOnTheNestedPageBecomesACompetitorWithClubAndCategory)
{
    competitor(1, person("AB00001", "One"), group(1));
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    add();
    char key = '?';
    // The question mark opens the person page nested over this one. The competitor page stays
    // alive beneath it, which is why the same pointer is expected again further down.
    form->OnCustomKeyPress(personCombo(), key);
    auto* persons = dynamic_cast<LogicPersonEdit*>(form->currentState.get());
    ASSERT_NE(persons, nullptr);
    // The person page stores a new person and closes.
    persons->record.prsLBClass = 3;
    copyField(persons->record.prsClubID, "41");
    copyField(persons->record.prsLBCategoryID, "601");
    std::snprintf(persons->record.prsLastName, sizeof persons->record.prsLastName, "Nested");
    std::snprintf(persons->record.prsFirstName, sizeof persons->record.prsFirstName, "Nina");
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = -1;
    // The call returns true on failure, so false is the good case here; the handle of the new
    // person comes back in the first argument.
    ASSERT_FALSE(session->person->createNewRecord(handle, &persons->record, 0, err)) << err;
    // The new handle has to be passed before the nested page closes, as the competitor page picks
    // it up when it comes back.
    form->passNestlingResult(0, handle);
    form->algButtonAbortChanges->click();
    ASSERT_EQ(form->currentState.get(), page);
    EXPECT_TRUE(form->algTitleBox->isVisibleTo(form.get()));
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    // No Save is pressed in this test: the return from the nested page alone stores the
    // competitor, under the next start number, 2. The class 3 was given to the new person above
    // and shows that the data come from that person.
    EXPECT_EQ(column("cptPersonID", 2), handle);
    EXPECT_EQ(column("cptClubID", 2), "41");
    EXPECT_EQ(column("cptCategoryID", 2), "601");
    EXPECT_EQ(column("cptClass", 2), "3");
}

TEST_F(CompetitorPageTest, WithoutTheRightToAddPersonsTheQuestionMarkOpensNoPersonPage)
{
    competitor(1, person("AB00001", "One"), group(1));
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    add();
    accessRights[22] = false;
    char key = '?';
    form->OnCustomKeyPress(personCombo(), key);
    // The right is given back before the checks, so that a failing check cannot leave it switched
    // off for the tests that follow.
    accessRights[22] = true;
    // The key is set to zero even though no page opens, so the question mark does not end up as
    // text in the person field.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(form->currentState.get(), page);
    EXPECT_FALSE(form->nestingActive);
}

TEST_F(CompetitorPageTest, ACompetitorWithResultsIsLocked)
{
    const std::string d = addDistance(1, 500);
    const std::string c = competitor(1, person("AB00001", "One"), group(1, {d}));
    // A heat with a final time is what gives the competitor a result and so locks the person and
    // the deletion.
    tovotest::TestData(db()).add(tovotest::HeatRow(tovotest::Sql(competition))
                                     .id(1)
                                     .distance(tovotest::Sql(d))
                                     .competitor(tovotest::Sql(c))
                                     .pair(1)
                                     .timeProfile(1)
                                     .finalTime(40000));
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(personCombo()->isEnabled());
    EXPECT_FALSE(form->algButtonDelete->isEnabled());
    EXPECT_TRUE(control<QLabel>("cptrLabelHasTimes")->isVisibleTo(form.get()));
    EXPECT_EQ(control<QLabel>("cptrLabelRitCount")->text(), "1 #201310");
    // The deletion is tried although its button is disabled; the row must still be there
    // afterwards.
    remove();
    EXPECT_EQ(competitorCount(), "1");
}

// Loading must cost the same however many competitors and transponder sets there are. A query per
// row would show up at once with 300 competitors.
TEST_F(CompetitorPageTest, LoadingACompetitorRunsAFixedNumberOfQueries)
{
    const std::string g = group(1);
    std::vector<std::string> sets;
    for (int i = 0; i < 200; ++i)
        sets.push_back(transponderSet("S" + std::to_string(100 + i)));
    // With 200 sets for 300 competitors, the start numbers 201 to 300 take the sets of 1 to 100
    // again, which gives the page sets with two holders.
    for (int i = 1; i <= 300; ++i)
        competitor(i, person("AB" + std::to_string(10000 + i), "P" + std::to_string(i)), g,
                   {sets[size_t(i % 200)]});
    LogicCompetitorEdit* page = openPage();
    ASSERT_NE(page, nullptr);
    MySQLCommand* command = session->clientSession->command();
    // The difference of the session's statement counter before and after the selection is the cost
    // of loading that one item.
    auto queriesFor = [&](int item) {
        const long long before = command->statementCount();
        page->selectListItem(item);
        return command->statementCount() - before;
    };
    const long long first = queriesFor(5);
    EXPECT_EQ(page->listIndex, 5);
    const long long second = queriesFor(250);
    EXPECT_EQ(page->listIndex, 250);
    // Items far apart in the list must cost the same, so the position in the list has no
    // influence; the limit below also keeps the number itself small.
    EXPECT_EQ(first, second);
    EXPECT_LT(first, 40);
    // Row 250 is start number 251, whose set start number 51 holds too.
    EXPECT_EQ(std::string(page->record.transponderIDs[0]), sets[251 % 200]);
    // Two competitors hold this set, 51 and 251, yet the value is 1: the loaded competitor is not
    // counted, only the other holder.
    EXPECT_EQ(page->transponderUse[sets[251 % 200]], 1);
    std::printf("queries of loading a competitor: %lld and %lld\n", first, second);
}

} // namespace
