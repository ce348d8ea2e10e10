// The installation's own texts say what stands where they stand, whole: a field's caption
// names what goes into it (the languages of a country's names, the short forms of an age
// category, the person of a competitor), every date picker writes its date as the lists do,
// the idle page promises no help that is not there, a count stands apart from its caption, a
// refused time names the forms a time is typed in, and a long name on the times page is
// elided where it does not fit, its whole text at hand.
#include "competition/TimesPageKit.h"

#include "desk/competition/Logictimesdistanceedit.h"
#include "desk/shell/Controlsaccessor.h"
#include "desk/ui/DatePicker.h"
#include "desk/ui/ElidedLabel.h"
#include "desk/ui/ListBox.h"

#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

class PageTextsTest : public timestest::TimesPageTest {
protected:
    void SetUp() override
    {
        useInstalledEnglish();
        TimesPageTest::SetUp();
    }
    void openMenu(int menuId)
    {
        form->algMenu->setSelectedNode(form->algMenu->findNode(menuId));
        form->OnMenuMouseClick(form->algMenu);
        processEvents();
    }
    // The label shows text whole.
    void expectWhole(const QLabel* label, const QString& text)
    {
        EXPECT_EQ(label->text(), text) << label->objectName().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->objectName().toStdString();
    }
};

TEST_F(PageTextsTest, CaptionsNameWhatGoesIntoTheirFields)
{
    struct Caption {
        int menuId;
        const char* label;
        const char* text;
    } captions[] = {
        // Each name of a country under its language's name; one of no language file says so.
        {3004, "countryDescr1Label", "English:"},
        {3004, "countryDescr2Label", "Norsk:"},
        {3004, "countryDescr3Label", "Language 3 (no file):"},
        {3006, "cat1DescrLabel", "One-character form:"},
        {3006, "cat2DescrLabel", "Two-character form:"},
        {2004, "cptrLabelCompNo", "Person (ref. number):"},
    };
    for (const Caption& c : captions) {
        SCOPED_TRACE(c.label);
        openMenu(c.menuId);
        expectWhole(control<QLabel>(c.label), c.text);
        leave();
    }
}

TEST_F(PageTextsTest, EveryDatePickerWritesItsDateAsTheListsDo)
{
    struct Picker {
        int menuId;
        const char* name;
        const char* weekday;
    } pickers[] = {
        {2001, "compDateStart", "Thursday "},     {2002, "distDateStart", "Thursday "},
        {1001, "personDOBPicker", ""},            {1001, "personSuspendedPicker", ""},
        {3008, "recTimeDateEdit", ""},            {4201, "globRepEditDateFrom", ""},
    };
    char listed[32] = {};
    TovoResultSet::dateToStr(listed, comppagetest::day(2026, 1, 1));
    for (const Picker& p : pickers) {
        SCOPED_TRACE(p.name);
        openMenu(p.menuId);
        auto* picker = control<ui::DatePicker>(p.name);
        ASSERT_NE(picker, nullptr);
        picker->setDate({2026, 1, 1});
        EXPECT_EQ(picker->text(), QString(p.weekday) + listed);
        leave();
    }
}

TEST_F(PageTextsTest, TheIdlePageAndTheDrawCountSayWhatIsSo)
{
    // The installation has help pages only where they were added: F1 is not promised more.
    form->competitionSelected = false;
    leave();
    const QStringList lines = form->algInfoText->toPlainText().split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[3], "F1 opens the help of the current page, where help pages have been added to the folder help.");

    choose(competition);
    addDistance(1, 500);
    openMenu(2006);
    // One distance and no races yet: all distances are to be drawn, so the one is selected.
    EXPECT_EQ(control<QLabel>("drawSelectionStaticText")->text(), "Selected: 1");
}

TEST_F(PageTextsTest, ARefusedTimeNamesFormsThatAreAccepted)
{
    const std::string d = distanceOn(1, 500, comppagetest::RINK_HEE);
    heat(d, skater(1, "Inner"), 1, 0);
    heat(d, skater(2, "Outer"), 1, 1);
    show(new LogicTimesDistanceEdit(d.c_str()));
    typeFinal("timesDistFinalTimeIEdit", "75");
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    // Each example the message gives, in parentheses, is a time the page takes.
    const QString message = QString::fromStdString(shown[0]).section('|', 0, 0);
    auto examples = QRegularExpression(R"(\(([0-9:.]+)\))").globalMatch(message);
    int count = 0;
    for (; examples.hasNext(); ++count) {
        const QString example = examples.next().captured(1);
        int ms = 0;
        EXPECT_TRUE(TovoResultSet::char2time(example.toLatin1().constData(), &ms)) << example.toStdString();
        EXPECT_GT(ms, 0) << example.toStdString();
        typeFinal("timesDistFinalTimeIEdit", example);
        EXPECT_EQ(boxes(), std::vector<std::string>{}) << example.toStdString();
    }
    EXPECT_GE(count, 2) << message.toStdString();
}

TEST_F(PageTextsTest, ALongNameIsElidedVisiblyWithTheWholeNameAtHand)
{
    const std::string d = distanceOn(1, 500, comppagetest::RINK_HEE);
    heat(d, skater(1, "Short"), 1, 0);
    heat(d, skater(2, "van der Meulenbroek-Hoogeveen"), 1, 1);
    db().exec("UPDATE tblpersons SET prsFirstName = 'Wilhelmina-Johanna' WHERE prsID = 80002");
    show(new LogicTimesDistanceEdit(d.c_str()));
    auto* inner = control<ui::ElidedLabel>("timesDistNameIText");
    auto* outer = control<ui::ElidedLabel>("timesDistNameOText");
    ASSERT_TRUE(inner && outer);
    EXPECT_EQ(inner->shownText(), inner->text());
    const QString shown = outer->shownText();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << outer->text().toStdString();
    EXPECT_TRUE(outer->text().startsWith(shown.chopped(1)));
    EXPECT_LE(outer->fontMetrics().horizontalAdvance(outer->shownText()), outer->contentsRect().width());
}

TEST_F(PageTextsTest, TheNoteOfAnEmptyTemplateListIsWrappedToTheList)
{
    openMenu(2101);
    ui::ListBox* list = form->algListBoxBig;
    ASSERT_GT(list->count(), 1);
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
        lines << list->itemText(i);
        EXPECT_LE(list->fontMetrics().horizontalAdvance(lines.back()), list->viewport()->width()) << i;
        EXPECT_FALSE(list->item(i)->flags() & Qt::ItemIsSelectable);
    }
    EXPECT_EQ(lines.join(' '), form->text(290005));
}

} // namespace
