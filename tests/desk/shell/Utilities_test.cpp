// Day numbers, handles, file names, the dialogs that remember their folders (and open in the
// user's home without one that is there) and the registry integers.
#include "desk/shell/Utilities.h"
#include "support/DeskTestEnv.h"
#include "support/TestEnv.h"
#include "desk/ui/QtSettingsStore.h"
#include "desk/ui/RegistryKey.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A day number is year * 372 + (month - 1) * 31 + (day - 1), every month counting 31 days. So 2005
// * 372 = 745860 is 1 January 2005, and 2004 * 372 + 31 + 28 is 29 February 2004. Zero and
// negative numbers give the zero date, and an invalid QDate gives 0 on the way back.
TEST(DayNumbers, ToDateAndBack)
{
    EXPECT_EQ(dayNumberToDate(0), zeroDate());
    EXPECT_EQ(dayNumberToDate(-5), zeroDate());
    EXPECT_EQ(dayNumberToDate(2004 * 372 + 1 * 31 + 28), QDate(2004, 2, 29));
    EXPECT_EQ(dateToDayNumber(QDate(2005, 1, 1)), 745860);
    EXPECT_EQ(dateToDayNumber(QDate(2026, 12, 31)), 2026 * 372 + 11 * 31 + 30);
    for (const QDate& d : {QDate(1970, 1, 1), QDate(2000, 2, 29), QDate(2011, 6, 30), QDate(2030, 12, 31)})
        EXPECT_EQ(dayNumberToDate(dateToDayNumber(d)), d) << d.toString().toStdString();
    EXPECT_EQ(dateToDayNumber(QDate()), 0);
}

// Since each month has 31 numbers, some numbers belong to no calendar day. They must give the zero
// date and not roll over into the next month: 2005 * 372 + 31 + 28 would be 29 February 2005 and
// is refused, while one less is the 28th.
TEST(DayNumbers, ImpossibleDatesGiveTheZeroDate)
{
    EXPECT_EQ(dayNumberToDate(2005 * 372 + 3 * 31 + 30), zeroDate());  // 31 April
    EXPECT_EQ(dayNumberToDate(2005 * 372 + 1 * 31 + 28), zeroDate());  // 29 February 2005
    EXPECT_EQ(dayNumberToDate(2005 * 372 + 1 * 31 + 30), zeroDate());  // 31 February
    EXPECT_EQ(dayNumberToDate(2005 * 372 + 1 * 31 + 27), QDate(2005, 2, 28));
}

// Null, the empty text and "0" all stand for the same handle. Beyond that the texts themselves are
// compared and not their numeric values, which is why "0" and "00" differ.
TEST(Handles, EqualityOfHandleTexts)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"", "0", true},       {"0", nullptr, true}, {nullptr, nullptr, true}, {"12", "12", true},
        {"0", "00", false},    {"12", "0", false},   {"", "12", false},        {"12", "13", false},
        {"4294967297", "4294967297", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handlesEqual(c.a, c.b), c.equal) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}

// The text is changed in place, one underscore for one character, so its length stays the same and
// the buffer must be writable. Letters, digits and spaces are kept. The dot is replaced too, so an
// extension has to be added after the call. Null is accepted.
TEST(FileNames, UnsafeCharactersBecomeUnderscores)
{
    char name[] = "NK 2026/27: Heerenveen. Allround";
    makeFileNameSafe(name);
    EXPECT_STREQ(name, "NK 2026_27_ Heerenveen_ Allround");
    char all[] = "a\\b:c.d/e,f;g^h+i[j]k\"l=m*n?o|p<q>r 09";
    makeFileNameSafe(all);
    EXPECT_STREQ(all, "a_b_c_d_e_f_g_h_i_j_k_l_m_n_o_p_q_r 09");
    makeFileNameSafe(nullptr);
}

// Leading spaces and one sign are read, then digits up to the first other character: "12abc" gives
// 12, and "- 3" gives 0 because the space follows the sign. Values out of range stop at the limits
// of int.
TEST(Numbers, AtolReading)
{
    // The smallest int is written as -2147483647 - 1 because 2147483648 by itself does not fit an
    // int.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"", 0},       {"abc", 0},          {"  42", 42},  {"+7x", 7},   {"-15", -15},
                 {"12abc", 12}, {"99999999999", 2147483647},  {"-99999999999", -2147483647 - 1}, {"- 3", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(atolInt(c.text), c.value) << c.text;
}

class FileDialogTest : public ::testing::Test {
protected:
    // The real store writes to a file, so folders chosen in one test could otherwise be proposed
    // in the next. The members are already constructed when this runs.
    void SetUp() override { QFile::remove(ui::QtSettingsStore::userFile(FILE_PATHS_KEY)); }
    std::string remembered(const char* key)
    {
        QString v;
        ui::RegistryKey k(ui::RegistryRoot::CurrentUser, rememberedFoldersKey());
        return k.readString(key, v) ? v.toStdString() : std::string("<none>");
    }
    // A folder under the root, made.
    std::string folder(const std::string& name)
    {
        std::filesystem::create_directories(root.path() + "/" + name);
        return root.path() + "/" + name;
    }
    // Declared before the services, so the root is there when they are set up and goes only after
    // them.
    tovotest::TempRoot root;
    desktest::ScriptedServices services{true};  // the registry is the real store in the temporary folder
};

TEST_F(FileDialogTest, ChosenFolderIsRememberedPerPurposeInTheUsersConfiguration)
{
    const std::string out = root.path() + "/transfer/out";
    services.fileDialogs.choose(QString::fromStdString(out + "/fromHRV.tovo"));
    std::string name = "fromHRV.tovo";
    // The flag true asks for a Save dialog, false for an Open one. On success the name is replaced
    // by the full path chosen, and the folder part of that path is stored under the last argument.
    ASSERT_TRUE(selectFile(name, "(from*.tovo)|from*.tovo", ".tovo", "Send changes", "C:\\Kavlom\\transfer\\out",
                           true, "DATAOUT"));
    EXPECT_EQ(name, out + "/fromHRV.tovo");
    const ui::FileDialogRequest& first = services.fileDialogs.last();
    EXPECT_EQ(first.kind, ui::FileDialogKind::Save);
    EXPECT_EQ(first.folder.toStdString(), out);  // the Windows folder mapped onto the root
    EXPECT_EQ(first.fileName, "fromHRV.tovo");
    EXPECT_EQ(first.filter, "(from*.tovo)|from*.tovo");
    EXPECT_EQ(first.defaultExt, ".tovo");
    EXPECT_EQ(remembered("DATAOUT"), out);

    // The file lands in the user's configuration folder of this test.
    const QString file = ui::QtSettingsStore::userFile(FILE_PATHS_KEY);
    EXPECT_EQ(file.toStdString(), desktest::userConfigDir() + "/WRDN/TOVO2.ini");
    const std::string ini = tovotest::readFile(file.toStdString());
    EXPECT_NE(ini.find("[FilePaths]"), std::string::npos);
    // The backslash before the name shows that the value lies one level deeper than the section
    // itself, which leaves room for a level per installation.
    EXPECT_NE(ini.find("\\DATAOUT=" + out), std::string::npos) << ini;

    // Next time the dialog starts there, whatever the caller proposes.
    services.fileDialogs.cancel();
    std::string again = "x.tovo";
    EXPECT_FALSE(selectFile(again, "(*.tovo)|*.tovo", ".tovo", "Export", "/elsewhere", true, "DATAOUT"));
    EXPECT_EQ(services.fileDialogs.last().folder.toStdString(), out);
    EXPECT_EQ(again, "x.tovo");  // Cancel leaves the name alone
}

// A user with two installations (a central office's and a rink's on one PC): each proposes its
// own folders, and a folder chosen in one is never proposed by the other.
TEST_F(FileDialogTest, FoldersAreRememberedPerInstallation)
{
    const std::string centralOut = folder("transfer/out");
    services.fileDialogs.choose(QString::fromStdString(centralOut + "/toALL.tovo"));
    std::string name = "toALL.tovo";
    ASSERT_TRUE(selectFile(name, "(*.tovo)|*.tovo", ".tovo", "Export all", "C:\\Kavlom\\transfer\\out", true, "DATAOUT"));
    {
        // While this object lives it is the installation root: the same Windows path now maps to
        // the rink's folder, and the remembered folders are read under another key. When it goes
        // out of scope the first root is in force again, which the last check relies on.
        tovotest::TempRoot rink;   // the rink's installation, started by the same user
        // The folder has to exist, or the dialog would open in the user's home instead.
        std::filesystem::create_directories(rink.path() + "/transfer/out");
        services.fileDialogs.cancel();
        std::string send = "fromHV.tovo";
        EXPECT_FALSE(selectFile(send, "(from*.tovo)|from*.tovo", ".tovo", "Send changes", "C:\\Kavlom\\transfer\\out",
                                true, "DATAOUT"));
        EXPECT_EQ(services.fileDialogs.last().folder.toStdString(), rink.path() + "/transfer/out");
        // Neither the central office's folder nor the cancelled dialog has left anything under the
        // rink's key.
        EXPECT_EQ(remembered("DATAOUT"), "<none>");
        services.fileDialogs.choose(QString::fromStdString(rink.path() + "/transfer/out/fromHV.tovo"));
        ASSERT_TRUE(selectFile(send, "(from*.tovo)|from*.tovo", ".tovo", "Send changes", "C:\\Kavlom\\transfer\\out",
                               true, "DATAOUT"));
        EXPECT_EQ(remembered("DATAOUT"), rink.path() + "/transfer/out");
    }
    EXPECT_EQ(remembered("DATAOUT"), centralOut);
}

// An empty remembered text counts as nothing remembered, so the proposed folder is used. An empty
// key switches remembering off for that call, and an empty filter becomes the one for all files.
TEST_F(FileDialogTest, EmptyRememberedFolderAndNoKey)
{
    ui::RegistryKey key(ui::RegistryRoot::CurrentUser, rememberedFoldersKey());
    ASSERT_TRUE(key.writeString("COMPXML", ""));
    const std::string start = folder("start");
    // Nothing here creates this folder: what is remembered is simply the path up to the file name,
    // and whether it exists matters only when a later dialog is opened.
    services.fileDialogs.choose("/data/xml/competitors.xml");
    std::string name;
    ASSERT_TRUE(selectFile(name, "XML files (*.xml)|*.XML|TXT files (*.txt)|*.TXT", ".xml", "Import", start,
                           false, "COMPXML"));
    EXPECT_EQ(services.fileDialogs.last().folder.toStdString(), start);
    EXPECT_EQ(services.fileDialogs.last().kind, ui::FileDialogKind::Open);
    EXPECT_EQ(remembered("COMPXML"), "/data/xml");

    services.fileDialogs.choose("/data/other/a.txt");
    ASSERT_TRUE(selectFile(name, "", ".txt", "No key", start, false, ""));
    EXPECT_EQ(services.fileDialogs.last().filter, "All files (*.*)|*.*");
    EXPECT_EQ(remembered(""), "<none>");
    // Still the folder of the first choice; the call without a key did not store /data/other here.
    EXPECT_EQ(remembered("COMPXML"), "/data/xml");
}

// Cancel empties the caller's list, unlike selectFile, which leaves the name as it was. Choosing
// several files and choosing one share the key COMP, so the folder of the first choice is where
// the single-file dialog starts.
TEST_F(FileDialogTest, SeveralCompetitionFilesAndCancelGivesAnEmptyList)
{
    std::vector<std::string> files{"stale"};
    services.fileDialogs.cancel();
    EXPECT_FALSE(selectCompetitionFiles(&files, "Import competitions"));
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(services.fileDialogs.last().kind, ui::FileDialogKind::OpenMany);
    EXPECT_EQ(services.fileDialogs.last().filter, "TOVO Competitions (*.comp)|*.comp");
    EXPECT_EQ(services.fileDialogs.last().defaultExt, "comp");

    // Made on disk because the last dialog of this test is to start there, and only an existing
    // folder is proposed.
    const std::string comps = folder("comps");
    services.fileDialogs.choose(QStringList{QString::fromStdString(comps + "/a.comp"),
                                            QString::fromStdString(comps + "/b.comp")});
    EXPECT_TRUE(selectCompetitionFiles(&files, "Import competitions"));
    EXPECT_EQ(files, (std::vector<std::string>{comps + "/a.comp", comps + "/b.comp"}));
    EXPECT_EQ(remembered("COMP"), comps);

    services.fileDialogs.choose(QString::fromStdString(comps + "/c.comp"));
    std::string one;
    EXPECT_TRUE(selectCompetitionFile(one, "Export competition", true));
    EXPECT_EQ(services.fileDialogs.last().folder.toStdString(), comps);
    EXPECT_EQ(services.fileDialogs.last().kind, ui::FileDialogKind::Save);
}

// The slash at the end of the chosen folder is cut off before it is returned and stored. The
// second dialog starts at the remembered folder although another is proposed, and Cancel leaves
// the caller's text alone.
TEST_F(FileDialogTest, FolderDialogStartsAtTheRememberedFolder)
{
    const std::string proposed = folder("proposed"), chosen = folder("chosen/folder");
    std::string where = proposed;
    services.fileDialogs.choose(QString::fromStdString(chosen + "/"));
    ASSERT_TRUE(selectFolder("Where to", where, "COMP"));
    EXPECT_EQ(services.fileDialogs.last().kind, ui::FileDialogKind::Folder);
    EXPECT_EQ(services.fileDialogs.last().folder.toStdString(), proposed);
    EXPECT_EQ(where, chosen);
    EXPECT_EQ(remembered("COMP"), chosen);
    services.fileDialogs.cancel();
    std::string other = proposed;
    EXPECT_FALSE(selectFolder("Where to", other, "COMP"));
    EXPECT_EQ(services.fileDialogs.last().folder.toStdString(), chosen);
    EXPECT_EQ(other, proposed);
}

TEST_F(FileDialogTest, WithoutAFolderThatIsThereADialogOpensInTheUsersHome)
{
    const std::string home = QDir::homePath().toStdString(), proposed = folder("proposed");
    // If home were also the working directory, a dialog that merely fell back to the working
    // directory would pass the checks below.
    ASSERT_NE(home, QDir::currentPath().toStdString());
    struct Case {
        const char* what;
        std::string remembered;   // under COMPXML; "" for none
        std::string proposed;
        std::string start;
    };
    // The order of preference is the remembered folder, the proposed one, then home, passing over
    // any that does not exist. In the last case /stick is gone and the proposed folder is there,
    // so the dialog starts at the proposed one.
    const Case cases[] = {
        {"nothing remembered or proposed", "", "", home},
        {"a proposed folder that is not there", "", root.path() + "/gone", home},
        {"a remembered folder that is gone", root.path() + "/stick", "", home},
        {"a remembered folder that is gone, a proposed one", root.path() + "/stick", proposed, proposed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::RegistryKey key(ui::RegistryRoot::CurrentUser, rememberedFoldersKey());
        // Written in every round, even when empty, so that the value of the round before does not
        // linger.
        ASSERT_TRUE(key.writeString("COMPXML", QString::fromStdString(c.remembered)));
        // Cancelling keeps the dialogs from storing a folder, so selectFolder below meets the same
        // remembered value as selectFile.
        services.fileDialogs.cancel();
        std::string name;
        EXPECT_FALSE(selectFile(name, "(*.xml)|*.xml", ".xml", "Export", c.proposed, true, "COMPXML"));
        EXPECT_EQ(services.fileDialogs.last().folder.toStdString(), c.start);
        services.fileDialogs.cancel();
        std::string where = c.proposed;
        EXPECT_FALSE(selectFolder("Where to", where, "COMPXML"));
        EXPECT_EQ(services.fileDialogs.last().folder.toStdString(), c.start);
    }
}

// Both functions return the stored integer, or the default if there is none. Only readRegistryInt
// also writes that default back, so its first call fixes the value for later ones.
TEST(RegistryInts, ReadStoresTheDefaultPeekDoesNot)
{
    desktest::ScriptedServices services;
    ui::RegistryKey key(ui::RegistryRoot::CurrentUser, "\\Software\\WRDN\\TOVO2\\tovodesk");
    EXPECT_EQ(peekRegistryInt(key, "formWidth", 1000), 1000);
    EXPECT_EQ(services.settings.writeCount(), 0);
    EXPECT_EQ(readRegistryInt(key, "formWidth", 1000), 1000);
    int stored = 0;
    EXPECT_TRUE(key.readInt("formWidth", stored));
    EXPECT_EQ(stored, 1000);
    ASSERT_TRUE(key.writeInt("formHeight", 700));
    EXPECT_EQ(readRegistryInt(key, "formHeight", 778), 700);
    // A text that is no number is treated like a missing value: peek answers the default, and read
    // also overwrites the text with 5. The final peek offers 9 and still gets 5, which proves the
    // replacement.
    ASSERT_TRUE(key.writeString("broken", "wide"));
    EXPECT_EQ(peekRegistryInt(key, "broken", 5), 5);
    EXPECT_EQ(readRegistryInt(key, "broken", 5), 5);
    EXPECT_EQ(peekRegistryInt(key, "broken", 9), 5);

    services.settings.setReadOnly(true);  // a failed write is ignored
    EXPECT_EQ(readRegistryInt(key, "other", 3), 3);
}

// The key's path is spread over the file system: a folder below the system configuration, then
// TOVO2.ini, then the section named by the last part. Reading the missing color2 answers 77
// without storing it, so the file must stay the same to the byte.
TEST(RegistryInts, MachineKeyIsReadOnlyAndReadFromTheSystemFolder)
{
    desktest::ScriptedServices services{true};
    const std::string dir = desktest::systemConfigDir() + "/W.R.D.N.";
    QDir().mkpath(QString::fromStdString(dir));
    tovotest::writeFile(dir + "/TOVO2.ini", "[drawShowDialog]\ncolor1=255\n");
    ui::RegistryKey key(ui::RegistryRoot::LocalMachine, "\\Software\\W.R.D.N.\\TOVO2\\drawShowDialog");
    EXPECT_EQ(peekRegistryInt(key, "color1", 0), 255);
    EXPECT_EQ(readRegistryInt(key, "color2", 77), 77);
    EXPECT_EQ(tovotest::readFile(dir + "/TOVO2.ini"), "[drawShowDialog]\ncolor1=255\n");
    EXPECT_FALSE(key.writeInt("color1", 1));
}

} // namespace
