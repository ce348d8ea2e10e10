// The messages of the global report engine reach the user as the program's message boxes:
// the desktop registers itself with the engine when it starts.
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Passworddlg.h"
#include "support/ShellDatabase.h"
#include "shell/ShellTestKit.h"

#include "db/TovoSessionControl.h"
#include "files/TovoGlobRepProcessControl.h"
#include "support/DeskTestEnv.h"
#include "support/TestEnv.h"
#include "desk/ui/Button.h"
#include "desk/ui/Edit.h"
#include "desk/ui/Win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// The root, the language file and the database must stand before the form, whose construction runs
// the login and opens the session. The two report calls on that session each add one box, so the
// counts go 1, then 2. The second call shows its box although it answers false.
TEST(ReportMessages, AFailingGlobalReportAndAMissingSelectionsFileAreShownInMessageBoxes)
{
    tovotest::TempRoot root;
    desktest::ScriptedServices services;
    shelltest::writeShellLanguage(root.path(), "English", "");
    shelltest::ShellDatabase base{root.path(), "reportmessages"};
    // Set before the form is built, because the login dialog comes up during its construction and
    // needs someone to fill it in.
    TPasswordDlg::onShown = [](TPasswordDlg& dialog) {
        dialog.Name->setText("admin");
        dialog.Password->setText("admin");
        dialog.OKBtn->click();
    };
    {
        TControlAccessor form;
        ASSERT_NE(form.session, nullptr);
        // Drops whatever the start has shown, so that the counts below belong to the reports
        // alone.
        services.messageBox.clear();
        tovotest::writeFile(root.path() + "/templates2/bad.tpl", "#%[Pers(Foo)]");
        char tpl[256] = "C:\\Kavlom\\templates2\\bad.tpl", viewer[256] = "C:\\Kavlom\\bin\\html.bat",
             output[256] = "C:\\Kavlom\\reports\\*bad.txt", name[61] = "";
        GlobRepInput selection;
        std::memset(&selection, 0, sizeof selection);
        int err = 0;
        EXPECT_TRUE(form.session->globalReport->report(tpl, viewer, output, &selection, err));
        ASSERT_EQ(services.messageBox.calls().size(), 1u);
        EXPECT_EQ(services.messageBox.last().caption, "Report generation failed");
        EXPECT_EQ(services.messageBox.last().text, "Report generation not succesful, check output and logfiles");

        int number = 1;
        EXPECT_FALSE(form.session->globalReport->reportSelection(tpl, viewer, output, number, 5, name, &selection, err));
        ASSERT_EQ(services.messageBox.calls().size(), 2u);
        EXPECT_EQ(services.messageBox.last().caption, "No selections are defined");
        EXPECT_EQ(services.messageBox.last().flags & ui::MB_ICONHAND, 0);

        form.show();
        // The answer is laid ready before close(), which asks its question through the same
        // scripted box.
        services.messageBox.answer(ui::IDYES);
        EXPECT_TRUE(form.close());
    }
    // The static hook and the global rights outlive the form; left set, they would carry this
    // login into later tests of the same process.
    TPasswordDlg::onShown = nullptr;
    std::fill(std::begin(accessRights), std::end(accessRights), false);
}

} // namespace
