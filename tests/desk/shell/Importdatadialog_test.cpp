// The import dialogs: a transfer file of the ice rink fetched from a local FTP server and
// imported on the central database with its progress lines; a refused login and a missing
// remote file fall back to the file dialog, with the filter of the database's role and the
// remembered folder; a file cut short is refused by the import; an older file of the central
// office passed over at a rink is a warning in the progress lines; the tree of import messages.
#include "shell/NetworkKit.h"

#include "desk/shell/Importdatadialog.h"
#include "desk/shell/Importerrordialog.h"

#include "db/TovoConfig.h"
#include "platform/InstallRoot.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/TreeView.h"

#include <QProgressBar>
#include <QRegularExpression>

#include <chrono>
#include <filesystem>

namespace {

class ImportDialogTest : public nettest::NetworkTest {
public:
    static void SetUpTestSuite()
    {
        NetworkTest::SetUpTestSuite();
        EXPECT_TRUE(platform::makeDirectories(ftpDir()));
        ftp = new nettest::FtpServer(ftpDir());
    }
    static void TearDownTestSuite()
    {
        delete ftp;
        ftp = nullptr;
        NetworkTest::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        ASSERT_TRUE(ftp->ready());
        source(ftp->host(), nettest::FTP_USER, nettest::FTP_PASSWORD, "fromHV.tovo");
    }
    static std::string ftpDir() { return root->path() + "/ftp"; }

    // The FTP source on the configuration of the central database.
    void source(const std::string& host, const char* user, const char* password, const char* remote)
    {
        TovoConfig& config = *session->configuration;
        config.setString(host.c_str(), "ImportHostname");
        config.setString(user, "ImportUsername");
        config.setString(password, "ImportPassword");
        config.setString(remote, "ImportRemoteFilename");
    }
    // The rink's DELTA file with a new skater, in the FTP server's folder under name.
    std::string rinkFile(const char* name, int skater)
    {
        rinkPerson(skater, ("FT" + std::to_string(skater)).c_str());
        std::string file = ftpDir() + "/" + name;
        int err = -1;
        EXPECT_FALSE(rink->admin().exportGlobalData(file.data(), err, DATAEXPORT_DELTA, false, nullptr)) << err;
        return file;
    }
    // The time stamp of the last transfer file imported.
    std::string lastImport() { return db().scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'LatestImportDate'"); }
    TimportDataDlg* dialog() const { return form->findChild<TimportDataDlg*>(); }
    QStringList progressLines() const { return dialog() ? dialog()->algListBoxInfo->itemTexts() : QStringList(); }

    static nettest::FtpServer* ftp;
};

nettest::FtpServer* ImportDialogTest::ftp = nullptr;

TEST_F(ImportDialogTest, AFileFetchedByFtpIsImportedWithItsProgress)
{
    const auto sent = exchangetest::lines(exchangetest::content(rinkFile("fromHV.tovo", 8001)));
    ASSERT_GT(sent.size(), 3u);
    choose(4504);
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8271, 8272)});
    EXPECT_TRUE(services.fileDialogs.requests().empty());
    // The rink's file was taken: its time stamp and generation are the central database's now.
    EXPECT_EQ("\x1bTIMESTAMP\t" + lastImport() + "\n", sent[2]);
    EXPECT_EQ("\x1bMAXGEN\t" + db().scalar(std::string("SELECT nodMaxGeneration FROM tblnodes WHERE nodIcerinkID = ") +
                                           nettest::RINK) + "\n",
              sent[3]);

    ASSERT_NE(dialog(), nullptr);
    EXPECT_FALSE(dialog()->isVisible());
    // The window names what it does, not the file dialog; the bar of the steps is gone with them.
    EXPECT_EQ(dialog()->windowTitle(), "#202940");
    EXPECT_TRUE(dialog()->algProgressBar->isHidden());
    EXPECT_TRUE(progressLines().filter("table tblpersons").size() >= 1) << progressLines().join("\n").toStdString();
    EXPECT_EQ(dialog()->algListBoxInfo->itemIndex(), dialog()->algListBoxInfo->count() - 1);
    // The download went to a private file of its own, which is gone with the import.
    const std::string downloaded = dialog()->algLabelFilename->text().toStdString();
    EXPECT_EQ(downloaded.rfind(platform::privateTempDir() + "/", 0), 0u) << downloaded;
    EXPECT_FALSE(tovotest::exists(downloaded));

    // The password is in no log.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root->path() + "/logs"))
        EXPECT_EQ(tovotest::readFile(entry.path().string()).find(nettest::FTP_PASSWORD), std::string::npos)
            << entry.path();
}

// Before a file is chosen the window says what it is about, in the program's language.
TEST_F(ImportDialogTest, TheWindowBeforeTheFileIsChosen)
{
    TimportDataDlg fresh(form.get());
    EXPECT_EQ(fresh.windowTitle(), "Importing data...");
    EXPECT_EQ(fresh.algLabelFilename->text(), "Importing...");
    EXPECT_TRUE(fresh.algProgressBar->isHidden());
}

TEST_F(ImportDialogTest, AFailedDownloadFallsBackToTheFileDialog)
{
    rinkFile("fromHV.tovo", 8002);
    const std::string before = lastImport();
    struct Case {
        const char* what;
        std::string host;
        const char* password;
        const char* remote;
    };
    const Case cases[] = {
        {"refused login", ftp->host(), "wrong", "fromHV.tovo"},
        {"missing file", ftp->host(), nettest::FTP_PASSWORD, "nothere.tovo"},
        {"no server", "127.0.0.1:" + std::to_string(tovotest::freeLoopbackPort()), nettest::FTP_PASSWORD,
         "fromHV.tovo"},
        {"a host that is more than a host", "me@127.0.0.1", nettest::FTP_PASSWORD, "fromHV.tovo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        source(c.host, nettest::FTP_USER, c.password, c.remote);
        const size_t asked = services.fileDialogs.requests().size();
        services.fileDialogs.cancel();
        choose(4504);
        ASSERT_EQ(services.fileDialogs.requests().size(), asked + 1);
        const ui::FileDialogRequest& request = services.fileDialogs.last();
        EXPECT_EQ(request.kind, ui::FileDialogKind::Open);
        EXPECT_EQ(request.filter, "(from*.tovo)|from*.tovo");
        EXPECT_EQ(request.title, "#202912");
        EXPECT_EQ(request.folder, QString::fromStdString(transfer("in")));
        // Nothing imported, nothing to tell but the reason in the progress list.
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_EQ(progressLines().filter("FTP download failed").size(), 1);
        EXPECT_EQ(lastImport(), before);
    }
}

// Downloads written so far into the private temporary folder.
std::vector<std::string> downloads()
{
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(platform::privateTempDir()))
        if (entry.path().filename().string().rfind("tovoDownload", 0) == 0)
            out.push_back(entry.path().string());
    return out;
}

TEST_F(ImportDialogTest, ADownloadBeyondItsBoundsEndsWithTheReasonInTimeAndLeavesNoFile)
{
    // A transfer file within the bounds arrives; the bounds are settings with the documented
    // defaults, 256 MiB and 300 seconds.
    db().exec("DELETE FROM tblconfig WHERE cfgKey IN ('ImportMaxSizeMiB', 'ImportTimeLimit')");
    rinkFile("fromHV.tovo", 8004);
    choose(4504);
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8271, 8272)});
    EXPECT_EQ(db().scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'ImportMaxSizeMiB'"), "256");
    EXPECT_EQ(db().scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'ImportTimeLimit'"), "300");

    // Here 1 MiB and 2 seconds.
    const std::string before = lastImport();
    session->configuration->setInt(1, "ImportMaxSizeMiB");
    session->configuration->setInt(2, "ImportTimeLimit");
    tovotest::writeFile(ftpDir() + "/big.tovo", std::string(3 << 20, 'x'));
    struct Case {
        const char* what;
        const char* remote;
        const char* reason;
    };
    const Case cases[] = {
        {"a file the server says is larger", "big.tovo", "the file big.tovo is larger than the limit of 1.0 MiB"},
        {"a file that turns out larger", "endless.tovo", "the file endless.tovo is larger than the limit of 1.0 MiB"},
        {"a file that trickles in", "trickle.tovo", "the download took longer than the limit of 2 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        source(ftp->host(), nettest::FTP_USER, nettest::FTP_PASSWORD, c.remote);
        const size_t asked = services.fileDialogs.requests().size();
        services.fileDialogs.cancel();
        const auto started = std::chrono::steady_clock::now();
        choose(4504);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_LT(seconds, 2 + 3.0);
        const QStringList failed = progressLines().filter("FTP download failed: " + QString(c.reason));
        EXPECT_EQ(failed.size(), 1) << progressLines().join("\n").toStdString();
        EXPECT_EQ(downloads(), std::vector<std::string>{});
        // The window goes on: its next step, the file dialog, is asked; nothing is imported.
        EXPECT_EQ(services.fileDialogs.requests().size(), asked + 1);
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_EQ(lastImport(), before);
    }
    // The window takes the next import as ever.
    rinkFile("fromHV.tovo", 8005);
    source(ftp->host(), nettest::FTP_USER, nettest::FTP_PASSWORD, "fromHV.tovo");
    choose(4504);
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8271, 8272)});
    EXPECT_NE(lastImport(), before);
}

TEST_F(ImportDialogTest, AConnectionThatDropsIsToldAsSuch)
{
    nettest::FtpServer dropping(ftpDir());
    ASSERT_TRUE(dropping.ready());
    source(dropping.host(), nettest::FTP_USER, nettest::FTP_PASSWORD, "dropped.tovo");
    services.fileDialogs.cancel();
    choose(4504);
    EXPECT_EQ(progressLines().filter("FTP download failed: the connection to the server " + QString::fromStdString(
                                         dropping.host()) + " broke off during the download (").size(),
              1)
        << progressLines().join("\n").toStdString();
    EXPECT_EQ(downloads(), std::vector<std::string>{});
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(ImportDialogTest, AFileCutShortIsRefusedByTheImport)
{
    const std::string before = lastImport();
    const std::string whole = tovotest::readFile(rinkFile("whole.tovo", 8003));
    tovotest::writeFile(ftpDir() + "/cut.tovo", whole.substr(0, whole.size() / 2));
    source(ftp->host(), nettest::FTP_USER, nettest::FTP_PASSWORD, "cut.tovo");
    choose(4504);
    EXPECT_TRUE(services.fileDialogs.requests().empty());
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8269, 8270)});
    EXPECT_EQ(lastImport(), before);
}

TEST_F(ImportDialogTest, WithoutAHostTheFileDialogOpensAtOnceByTheRole)
{
    source("", "", "", "");
    services.fileDialogs.cancel();
    choose(4504);
    EXPECT_EQ(services.fileDialogs.last().folder, QString::fromStdString(transfer("in")));
    EXPECT_TRUE(progressLines().isEmpty());

    // The file chosen is imported (this one is not a transfer file), and its folder is
    // remembered for the next import.
    const std::string picked = root->path() + "/picked/fromXX.tovo";
    std::filesystem::create_directories(root->path() + "/picked");
    tovotest::writeFile(picked, "not a transfer file");
    services.fileDialogs.choose(QString::fromStdString(picked));
    choose(4504);
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8269, 8270)});
    EXPECT_EQ(dialog()->algLabelFilename->text().toStdString(), picked);
    services.fileDialogs.cancel();
    choose(4504);
    EXPECT_EQ(services.fileDialogs.last().folder, QString::fromStdString(root->path() + "/picked"));

    // An ice rink picks the files sent to it.
    useRink();
    services.fileDialogs.cancel();
    choose(4504);
    EXPECT_EQ(services.fileDialogs.last().filter, "(to*.tovo)|to*.tovo");
}

TEST_F(ImportDialogTest, AnOlderCentralFilePassedOverIsAWarningInTheProgressLines)
{
    // Two files of the central office for the rink, which takes the newer one first.
    auto centralFile = [&](const char* name) {
        std::string file = root->path() + "/" + name;
        std::string target = nettest::RINK;
        int err = -1;
        EXPECT_FALSE(session->admin->exportGlobalData(file.data(), err, DATAEXPORT_DELTA, false, target.data())) << err;
        return file;
    };
    const std::string older = centralFile("toHVolder.tovo");
    const std::string newer = centralFile("toHVnewer.tovo");
    useRink();
    const QRegularExpression warning(
        "^WARNING: Datafile of generation \\d+ is older than the one taken before, nothing taken over");
    for (const std::string& file : {newer, older}) {
        SCOPED_TRACE(file);
        services.fileDialogs.choose(QString::fromStdString(file));
        choose(4504);
        // Nothing failed: the file had nothing that has not come already.
        EXPECT_EQ(boxes(), std::vector<std::string>{box(8271, 8272)});
        EXPECT_EQ(progressLines().filter(warning).size(), file == older ? 1 : 0) << progressLines().join("\n").toStdString();
    }
}

TEST_F(ImportDialogTest, ImportMessagesAreATreeOfTheirKinds)
{
    TimportErrorDlg dialog(form.get());
    EXPECT_EQ(dialog.windowTitle(), "#220000");
    dialog.showMessages({{"syntax", {{12, ""}, {3, "a text"}}}, {"ok", {{5, "Sven"}}}, {"odd kind", {{1, "x"}}}});
    QStringList tree;
    for (ui::TreeNode* node : dialog.errorTree->nodes())
        tree << QString(node->parent() ? "  " : "") + ui::TreeView::nodeText(node);
    EXPECT_EQ(tree, (QStringList{"odd kind (1)", "  #220001 1: x", "#220002 (1)", "  #220001 5: Sven", "#220003 (2)",
                                 "  #220001 3: a text", "  #220001 12"}));
    EXPECT_TRUE(dialog.ok->isDefault());
    dialog.show();
    dialog.ok->click();
    EXPECT_EQ(dialog.result(), ui::mrOk);
}

} // namespace
