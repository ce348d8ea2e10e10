// The pages in a window that the user makes small and large on an X screen with a window
// manager (the window's size set through the manager, as a drag of its edge sets it): at the
// least size, 770 x 540, every control of every sheet of every page, and every button of the
// frame, can be brought into view (the sheet scrolls where it is larger than its room) and
// the buttons and far fields take the real pointer; a window made large and small again shows
// its pages as before, the lowest fields and the report tree whole. The pages speak English,
// so that the captions have their real lengths.
#include "competition/PairPageKit.h"
#include "support/RealInput.h"

#include "desk/shell/Logicnullstate.h"

#include "platform/InstallRoot.h"
#include "desk/ui/TabSheet.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <filesystem>
#include <functional>
#include <tuple>

namespace {

using desktest::RealInput;

// Every entry of the menu that opens a page, and whether its selection list is passed by
// choosing its first row.
struct Entry {
    int menuId;
    bool choose;
};
constexpr Entry ENTRIES[] = {
    {4102, false}, {4103, false}, {4001, false}, {4301, false}, {4302, false}, {4104, false}, {3001, false},
    {3002, false}, {3003, false}, {3004, false}, {3005, false}, {3006, false}, {3007, false}, {3012, false},
    {3013, false}, {4501, false}, {1002, true},  {1006, true},  {1004, false}, {1001, false}, {1005, true},
    {1007, false}, {3011, false}, {3008, false}, {4201, false}, {1003, false}, {2101, true},  {2501, false},
    {2503, false}, {4101, false}, {2504, false}, {2199, false}, {2001, false}, {2021, false}, {2002, false},
    {2003, false}, {2004, false}, {2006, false}, {2005, false}, {2111, true},  {2112, true},  {2099, false},
};

class PageLayoutTest : public pairpagetest::PairPageTest {
public:
    static void SetUpTestSuite()
    {
        startSuite("pagelayout");
        std::filesystem::copy_file(std::string(TOVO_INSTALL_LINGO_DIR) + "/English.xls",
                                   root->path() + "/lingo/English.xls",
                                   std::filesystem::copy_options::overwrite_existing);
    }

protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(RealInput::available(&why)) << why.toStdString();
        PairPageTest::SetUp();
        const std::string d1 = distanceFrom(1, 1);
        const std::string g = group(1, {d1});
        for (int n = 1; n <= 2; ++n)
            skater(n, g);
        pairs(d1, {{1, 1, 2}});
        tovotest::TestData(db()).add(tovotest::PersonRow(70099).number("ZZ00001").names("Zoe", "Provisional"));
        // A report catalogue of one heading and one report, for each report page.
        for (const char* folder : {"templates", "templates2"}) {
            std::filesystem::create_directories(platform::rootPath(folder));
            tovotest::writeFile(platform::rootPath(std::string(folder) + "/dir.xls"),
                                "Lists\t-\t*\t-\r\nStart list\tstart.tpl\tstart.txt\thtml\r\n");
        }
        ASSERT_TRUE(RealInput::activate(form.get()));
    }

    // The window made this size through the window manager.
    bool sized(int width, int height)
    {
        const QString id = QString::number(quint64(form->winId()));
        return RealInput::xdotool({"windowsize", "--sync", id, QString::number(width), QString::number(height)}) &&
               RealInput::waitFor([&] { return form->size() == QSize(width, height); });
    }
    // The page of the menu entry, through its selection list's first row where asked.
    bool openEntry(const Entry& e)
    {
        form->algMenu->setSelectedNode(form->algMenu->findNode(e.menuId));
        form->OnMenuMouseClick(form->algMenu);
        if (e.choose && form->algListBoxBig->isVisible() && form->algListBoxBig->count() > 0) {
            form->algListBoxBig->setItemIndex(0);
            form->OnListBoxMouseDoubleClick(form->algListBoxBig);
        }
        RealInput::handleEventsFor(50);
        return dynamic_cast<LogicNullState*>(form->currentState.get()) == nullptr;
    }
    // The control is seen whole (as much of it as its room can show) once its sheet is
    // scrolled to it.
    static bool reachable(QWidget* control)
    {
        QScrollArea* holder = nullptr;
        for (QWidget* w = control->parentWidget(); w && !holder; w = w->parentWidget())
            if (auto* sheet = qobject_cast<ui::TabSheet*>(w))
                holder = ui::PageControl::holderOf(sheet);
        QSize room = control->window()->size();
        if (holder) {
            // The sheet scrolled as far as its bars go to show the control whole.
            room = holder->viewport()->size();
            const QPoint at = control->mapTo(holder->widget(), QPoint(0, 0));
            for (auto [bar, from, extent, seen] :
                 {std::tuple{holder->horizontalScrollBar(), at.x(), control->width(), room.width()},
                  std::tuple{holder->verticalScrollBar(), at.y(), control->height(), room.height()}}) {
                if (from + extent > bar->value() + seen)
                    bar->setValue(from + extent - seen);
                if (from < bar->value())
                    bar->setValue(from);
            }
        }
        const QRect seen = control->visibleRegion().boundingRect();
        if (control->width() <= room.width() && control->height() <= room.height())
            return seen == control->rect();
        return !seen.isEmpty();
    }
    // Every control that cannot be brought into view on the page shown, by sheet and name.
    std::vector<std::string> unreachable(int menuId)
    {
        std::vector<std::string> out;
        const auto note = [&](QWidget* w, const std::string& where) {
            if (w->isVisible() && !reachable(w))
                out.push_back(std::to_string(menuId) + " " + where + " " + w->objectName().toStdString());
        };
        QPushButton* const frame[] = {form->algButtonClose, form->algButtonSave, form->algButtonRestore,
                                      form->algButtonAdd, form->algButtonInsert, form->algButtonDelete,
                                      form->algButtonAbortChanges, form->algButtonHelp};
        for (QPushButton* b : frame) {
            note(b, "frame");
            // A button says whole what it does.
            if (b->isVisible() && b->fontMetrics().horizontalAdvance(b->text()) > b->width() - 6)
                out.push_back(std::to_string(menuId) + " caption cut " + b->objectName().toStdString());
        }
        ui::PageControl* tabs = form->algTabCtrlData;
        for (int i = 0; tabs->isVisible() && i < tabs->count(); ++i) {
            ui::TabSheet* sheet = tabs->page(i);
            tabs->setActivePage(sheet);
            RealInput::handleEventsFor(20);
            for (QWidget* w : sheet->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                note(w, sheet->objectName().toStdString());
        }
        return out;
    }
    bool clickOn(QWidget* w) { return RealInput::click(w, w->rect().center()); }
    // The person page on its first person.
    bool openPersons() { return openEntry({1002, true}) && form->algListBoxSmal->isVisible(); }
};

TEST_F(PageLayoutTest, AtTheLeastSizeEveryControlIsReachable)
{
    ASSERT_TRUE(sized(770, 540));
    std::vector<std::string> out;
    for (const Entry& e : ENTRIES) {
        SCOPED_TRACE(e.menuId);
        EXPECT_TRUE(openEntry(e)) << errors();
        for (const std::string& u : unreachable(e.menuId))
            out.push_back(u);
        boxes();
    }
    EXPECT_EQ(out, std::vector<std::string>{});

    // With the pointer: a field at the far right of the person page, reached by the scroll
    // bar, then Delete (answered No) and Abort changes.
    ASSERT_TRUE(openPersons());
    auto* rink = control<ui::ComboBox>("personIcerinkComboBox");
    QScrollArea* holder = ui::PageControl::holderOf(form->algTabCtrlData->activePage());
    ASSERT_NE(holder, nullptr);
    holder->horizontalScrollBar()->setValue(0);
    QScrollBar* bar = holder->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // Clicks on the bar's right end step it on until the field shows whole.
    for (int step = 0; step < 40 && rink->visibleRegion().boundingRect() != rink->rect(); ++step)
        ASSERT_TRUE(RealInput::click(bar, QPoint(bar->width() - 6, bar->height() / 2)));
    ASSERT_EQ(rink->visibleRegion().boundingRect(), rink->rect());
    ASSERT_TRUE(clickOn(rink));
    EXPECT_TRUE(RealInput::waitFor([&] { return rink->droppedDown(); }));
    ASSERT_TRUE(RealInput::key("Escape"));
    ASSERT_TRUE(RealInput::waitFor([&] { return !rink->droppedDown(); }));
    services.messageBox.answer(ui::IDNO);
    ASSERT_TRUE(clickOn(form->algButtonDelete));
    EXPECT_TRUE(RealInput::waitFor([&] { return !services.messageBox.calls().empty(); }));
    EXPECT_EQ(boxes(), std::vector<std::string>{(form->text(8285) + "|" + form->text(8286)).toStdString()});
    ASSERT_TRUE(clickOn(form->algButtonAbortChanges));
    EXPECT_TRUE(RealInput::waitFor([&] { return dynamic_cast<LogicNullState*>(form->currentState.get()) != nullptr; }));
    EXPECT_EQ(errors(), "");
}

TEST_F(PageLayoutTest, AWindowMadeLargeAndSmallAgainShowsItsPagesAsBefore)
{
    ASSERT_TRUE(sized(1000, 778));
    struct Look {
        const char* what;
        std::function<bool()> open;
        const char* sheet;                  // the sheet brought to the front
        std::vector<const char*> controls;  // each seen whole without scrolling
    } looks[] = {
        {"the person page's extra tab", [&] { return openPersons(); }, "persTabExtra",
         {"personCountryComboBox", "personNationalityComboBox"}},
        {"the report tree", [&] { return openEntry({2099, false}); }, "repcTabGeneral", {"repcMenuRapp"}},
    };
    for (const Look& l : looks) {
        SCOPED_TRACE(l.what);
        ASSERT_TRUE(l.open());
        form->algTabCtrlData->setActivePage(control<ui::TabSheet>(l.sheet));
        RealInput::handleEventsFor(50);
        const int tabHeight = form->algTabCtrlData->height();
        for (const char* name : l.controls) {
            QWidget* c = control<QWidget>(name);
            EXPECT_EQ(c->visibleRegion().boundingRect(), c->rect()) << name << " before";
        }
        ASSERT_TRUE(sized(1380, 860));
        ASSERT_TRUE(sized(1000, 778));
        EXPECT_EQ(form->algTabCtrlData->height(), tabHeight);
        for (const char* name : l.controls) {
            QWidget* c = control<QWidget>(name);
            EXPECT_EQ(c->visibleRegion().boundingRect(), c->rect()) << name << " after";
        }
        form->algButtonClose->click();
        boxes();
    }
    EXPECT_EQ(errors(), "");
}

} // namespace
