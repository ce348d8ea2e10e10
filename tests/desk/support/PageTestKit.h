#pragma once
// What the tests of the master-data pages share: one database of the private server and one
// session of the program on it for the whole test program (admin, every right), a fresh
// main form for each test, and the user's gestures on a page: the menu entry, typing into a
// named control, the buttons, a click on a row of the navigation list, and what the message
// boxes showed.
//
// The language files hold every text number of the installation's own file, each text being
// its number behind a prefix ("#8107" in the first language, "no#8107" in the second), so
// that a test sees which text a control or a box shows.
#include "desk/shell/Logicpagebase.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logiclingo.h"
#include "support/ShellDatabase.h"

#include "db/TovoSessionControl.h"
#include "support/DeskTestEnv.h"
#include "support/TestEnv.h"
#include "desk/ui/Button.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/DatePicker.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/Win32.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pagetest {

class PageTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { startSuite("adminpages"); }
    // The suite's database and session: a central database, or an ice rink's with the own
    // rink's record ID (a suite of its own names it in its SetUpTestSuite).
    static void startSuite(const char* tag, int role = 2, int64_t ownRink = 0)
    {
        root = new tovotest::TempRoot;
        writeNumberedLanguage("English", "#");
        writeNumberedLanguage("Norsk", "no#");
        base = new shelltest::ShellDatabase(root->path(), tag, role, ownRink);
        session = new TovoSessionControl(TOVOSESSION_TOVODESK, "version 2.41.1");
        int err = -1;
        ASSERT_FALSE(session->startClientSession(err, "admin", "admin", accessRights)) << err;
    }
    static void TearDownTestSuite()
    {
        if (session && session->sessionOpen)
            session->stopClientSession();
        delete session;
        session = nullptr;
        delete base;
        base = nullptr;
        delete root;
        root = nullptr;
    }

protected:
    void SetUp() override
    {
        std::filesystem::remove(root->path() + "/logs/Gui_Errors.log");
        TControlAccessor::Parts parts;
        parts.session = session;
        parts.lingo = new LogicLingo(0, true);
        parts.installation.dbRole = 2;
        form = std::make_unique<TControlAccessor>(parts);
        form->show();
    }
    void TearDown() override
    {
        // The shared session outlives the form: the page hands its lists back to it first.
        if (form) {
            if (form->currentState) {
                form->currentState->deactivate();
                form->currentState.reset();
            }
            form->session = nullptr;
        }
        form.reset();
    }

    tovotest::TestDatabase& db() { return base->db; }

    // The page of the menu entry, chosen in the menu tree.
    LogicPageBase* open(int menuId)
    {
        form->algMenu->setSelectedNode(form->algMenu->findNode(menuId));
        form->OnMenuMouseClick(form->algMenu);
        auto* page = dynamic_cast<LogicPageBase*>(form->currentState.get());
        EXPECT_NE(page, nullptr) << menuId;
        return page;
    }
    template <class T>
    T* control(const char* name) const
    {
        T* c = form->control<T>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // The text of an edit or of the edit part of a combo box; in a combo box that lists
    // only, the item of that text; in a date picker, the date "yyyy-MM-dd".
    void type(const char* name, const QString& text)
    {
        if (auto* combo = form->control<ui::ComboBox>(name)) {
            if (combo->comboStyle() == ui::ComboStyle::DropDownList)
                combo->setText(text);
            else
                combo->setEditText(text);
        } else if (auto* picker = form->control<ui::DatePicker>(name)) {
            picker->setDate(QDate::fromString(text, "yyyy-MM-dd"));
        } else {
            control<QLineEdit>(name)->setText(text);
        }
    }
    QString shown(const char* name) const
    {
        if (auto* combo = form->control<ui::ComboBox>(name))
            return combo->currentText();
        if (auto* picker = form->control<ui::DatePicker>(name))
            return picker->date().toString("yyyy-MM-dd");
        return control<QLineEdit>(name)->text();
    }
    void save() { form->algButtonSave->click(); }
    void add() { form->algButtonAdd->click(); }
    void remove() { form->algButtonDelete->click(); }
    void restore() { form->algButtonRestore->click(); }
    // A click on the item of the navigation list.
    void chooseRow(int item)
    {
        ui::ListBox* list = form->algListBoxSmal;
        const QPoint at = list->visualItemRect(list->item(item)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    QStringList lines() const { return form->algListBoxSmal->itemTexts(); }
    int marked() const { return form->algListBoxSmal->itemIndex(); }

    // What the boxes showed since the last call, each as "text|caption" in language text
    // numbers where the texts are the language's (else the shown text).
    std::vector<std::string> boxes()
    {
        std::vector<std::string> out;
        for (const auto& call : services.messageBox.calls())
            out.push_back((call.text + "|" + call.caption).toStdString());
        services.messageBox.clear();
        return out;
    }
    static std::string box(int text, int caption)
    {
        return "#" + std::to_string(text) + "|#" + std::to_string(caption);
    }
    std::string errors() const { return tovotest::readFile(root->path() + "/logs/Gui_Errors.log"); }

    // A case of a page's field checks: what is typed into a new record (a null text leaves a
    // combo box with no item chosen, or clears a check box) and the box that Save shows ("":
    // the record is stored).
    struct Typed {
        const char* control;
        const char* text;
    };
    struct CheckCase {
        const char* what;
        std::vector<Typed> typed;
        std::string box;
    };
    // Each case on a new record of the open page; rows counts the stored records.
    void expectChecks(LogicPageBase* page, const std::vector<CheckCase>& cases, const std::string& rows)
    {
        for (const CheckCase& c : cases) {
            SCOPED_TRACE(c.what);
            // The last case's input goes (pages that save when left would save it).
            page->restoreRecord();
            add();
            boxes();
            for (const Typed& t : c.typed) {
                if (t.text)
                    type(t.control, QString::fromUtf8(t.text));
                else if (auto* box = form->control<QCheckBox>(t.control))
                    box->setChecked(false);
                else
                    control<ui::ComboBox>(t.control)->setItemIndex(-1);
            }
            const std::string before = db().scalar(rows);
            save();
            EXPECT_EQ(boxes(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
            EXPECT_EQ(std::stoi(db().scalar(rows)), std::stoi(before) + (c.box.empty() ? 1 : 0));
        }
    }

    static tovotest::TempRoot* root;
    static shelltest::ShellDatabase* base;
    static TovoSessionControl* session;

    desktest::ScriptedServices services;
    std::unique_ptr<TControlAccessor> form;

    // The installation's own English texts in place of the numbered ones (before the form is
    // made), for tests of what the texts say and how they fit.
    static void useInstalledEnglish()
    {
        tovotest::writeFile(root->path() + "/lingo/English.xls",
                            tovotest::readFile(std::string(TOVO_INSTALL_LINGO_DIR) + "/English.xls"));
    }

private:
    static void writeNumberedLanguage(const std::string& name, const std::string& prefix)
    {
        const std::string source = tovotest::readFile(std::string(TOVO_INSTALL_LINGO_DIR) + "/English.xls");
        std::string text = "Language file " + name + "\r\n0\tANSI_CHARSET\r\n";
        size_t at = 0;
        while (at < source.size()) {
            size_t end = source.find('\n', at);
            if (end == std::string::npos)
                end = source.size();
            const std::string line = source.substr(at, end - at);
            at = end + 1;
            const size_t tab = line.find('\t');
            if (tab == std::string::npos || tab == 0 || line.compare(0, tab, "0") == 0)
                continue;
            const std::string id = line.substr(0, tab);
            text += id + "\t" + prefix + id + "\r\n";
        }
        tovotest::writeFile(root->path() + "/lingo/" + name + ".xls", text);
    }
};

inline tovotest::TempRoot* PageTest::root = nullptr;
inline shelltest::ShellDatabase* PageTest::base = nullptr;
inline TovoSessionControl* PageTest::session = nullptr;

} // namespace pagetest
