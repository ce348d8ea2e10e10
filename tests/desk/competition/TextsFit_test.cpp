// The installation's own texts fit where they stand at the window's design size (1000 x 778):
// every menu entry, also with the mark of the page shown; a club's whole line (its longest
// name) in the club boxes of the person and competitor pages; the heading of the competitor
// page's group list and the label over the pair page's start list; the person page's licence
// warning; the idle page's line of a rink whose home rink is not set yet.
#include "competition/CompetitorPageKit.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicnullstate.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/TreeView.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

// The width a combo box's own text has (its edit field, without frame and button).
int textRoom(QComboBox* combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
}

class TextsFitTest : public cptrtest::CompetitorPageTest {
protected:
    void SetUp() override
    {
        useInstalledEnglish();
        CompetitorPageTest::SetUp();
        ASSERT_EQ(form->size(), QSize(1000, 778));
        // A club whose name takes its 35 characters, with the widest number and code.
        db().exec("UPDATE tblclubs SET clbClubNr = 9999, clbClubCode = 'WWWWWWW', "
                  "clbClubName = 'IJsvereniging Gouwe Rijnland Heemsk' WHERE clbID = 41");
    }
    // The club combo box shows its chosen line whole.
    void expectWholeClub(const char* name)
    {
        auto* club = control<ui::ComboBox>(name);
        ASSERT_GT(club->count(), 0);
        const QString line = club->itemText(0);
        EXPECT_EQ(line.size(), 4 + 1 + 7 + 1 + 35);
        EXPECT_LE(club->fontMetrics().horizontalAdvance(line), textRoom(club)) << name;
    }
    void expectWholeLabel(const char* name)
    {
        auto* label = control<QLabel>(name);
        EXPECT_FALSE(label->text().isEmpty());
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << name << ": " << label->text().toStdString();
    }
};

TEST_F(TextsFitTest, MenuEntriesFitAlsoWithTheMarkOfThePageShown)
{
    ui::TreeView* menu = form->algMenu;
    menu->expandAll();
    // The whole menu is longer than the window: its scroll bar takes its width off the rows.
    const int room = menu->viewport()->width() -
                     (menu->verticalScrollBar()->isVisible() ? 0 : menu->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    int entries = 0;
    for (ui::TreeNode* node : menu->nodes()) {
        const QRect row = menu->visualItemRect(node);
        // The row's text starts after the indentation and the item's margin.
        const int margin = menu->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, menu) + 1;
        const int needed = row.left() + margin + menu->fontMetrics().horizontalAdvance("* " + node->text(0)) + margin;
        EXPECT_LE(needed, room) << node->text(0).toStdString();
        ++entries;
    }
    EXPECT_GT(entries, 50);
}

TEST_F(TextsFitTest, ClubLinesAndHeadingsShowWhole)
{
    const std::string g = group(1);
    competitor(1, person("AB00001", "One", "prsIceRinkID = 9004"), g);
    ASSERT_NE(openPage(), nullptr);
    expectWholeClub("cptrComboBoxClub");
    expectWholeLabel("cptrTitleGrpBox");
    leave();

    addDistance(1, 500);
    form->algMenu->setSelectedNode(form->algMenu->findNode(2005));
    form->OnMenuMouseClick(form->algMenu);
    expectWholeLabel("pairLabelPairs");
    leave();

    form->algMenu->setSelectedNode(form->algMenu->findNode(1002));
    form->OnMenuMouseClick(form->algMenu);
    ASSERT_GT(form->algListBoxBig->count(), 0);
    form->algListBoxBig->setItemIndex(0);
    form->OnListBoxMouseDoubleClick(form->algListBoxBig);
    expectWholeClub("personClubComboBox");
    expectWholeLabel("personNoLicenceLabel");
}

TEST_F(TextsFitTest, TheIdleLineOfARinkWithoutItsHomeRinkShowsWhole)
{
    TovoInstanceInfoStruct& info = *session->getDB();
    const TovoInstanceInfoStruct saved = info;
    info.dbRole = DBROLE_ICERINK;
    info.ownIcerinkID[0] = 0;
    info.nodeNr = 12;
    form->algMenu->setSelectedNode(form->algMenu->findNode(3001));
    form->OnMenuMouseClick(form->algMenu);
    leave();
    info = saved;
    ASSERT_NE(dynamic_cast<LogicNullState*>(form->currentState.get()), nullptr);
    QLabel* line = form->algStaticText;
    EXPECT_TRUE(line->text().startsWith("[ Icerink (no home rink set), Season ")) << line->text().toStdString();
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width()) << line->text().toStdString();
}

} // namespace
