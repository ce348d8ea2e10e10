#pragma once
// What the tests of the network actions and the import dialog share: the central database of
// the page tests (the program's session) with an ice rink "HV" (handle 500) registered as its
// node 5, and that ice rink as an installation of its own on the test server, logged in
// through a session control of its own; a form on either; and a local FTP server on the
// loopback address serving a folder of the test's, with one account.
#include "support/PageTestKit.h"

#include "MiddleLayer/files/ExchangeTestSupport.h"
#include "support/TestData.h"

#include "desk/shell/Controlsaccessor.h"

#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace nettest {

constexpr const char* RINK = exchangetest::RINK;
constexpr const char* FTP_USER = "tovo";
constexpr const char* FTP_PASSWORD = "s3cret-pass";

// pyftpdlib on 127.0.0.1, serving dir with the one account, and the made-up files of the
// test server (endless.tovo, trickle.tovo, dropped.tovo: support/ftp_test_server.py); stopped
// with the object.
class FtpServer {
public:
    explicit FtpServer(const std::string& dir) : port_(tovotest::freeLoopbackPort())
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start("/usr/bin/python3",
                       {TOVO_SOURCE_DIR "/tests/desk/support/ftp_test_server.py", "-i", "127.0.0.1", "-p",
                        QString::number(port_), "-d", QString::fromStdString(dir), "-u", FTP_USER, "-P", FTP_PASSWORD});
        ready_ = process_.waitForStarted(5000) && waitForPort();
    }
    ~FtpServer()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool ready() const { return ready_; }
    // The host setting: "127.0.0.1:<port>".
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    bool waitForPort()
    {
        for (int i = 0; i < 200; ++i) {
            int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<uint16_t>(port_));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool open = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(s);
            if (open)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    int port_;
    QProcess process_;
    bool ready_ = false;
};

class NetworkTest : public pagetest::PageTest {
public:
    static void SetUpTestSuite()
    {
        PageTest::SetUpTestSuite();
        rink = new exchangetest::Node("netrink", root->path(), DBROLE_ICERINK, exchangetest::RINK_NODE,
                                      std::stoll(RINK));
        // The program's own TovoCore.ini names the central database again.
        shelltest::ShellDatabase::writeIni(root->path(), base->db.iniText());
        for (tovotest::TestDatabase* db : {&base->db, &rink->db}) {
            db->exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntName1) VALUES (37, 'NED', 'Nederland')");
            tovotest::TestData(*db).add(tovotest::RinkRow(tovotest::Sql(RINK)).code("HV").name("Thialf").country(37));
        }
        base->db.exec(std::string("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodMaxGeneration, nodZZmin, "
                                  "nodZZmax) VALUES (") + RINK + ", 2026, 5, 0, 90000, 91999)");
        base->db.exec(std::string("INSERT INTO tblregisterednodes (rgnSeason, rgnNodeNr, rgnIcerinkID) VALUES "
                                  "(2026, 5, ") + RINK + ")");
    }
    static void TearDownTestSuite()
    {
        delete rink;
        rink = nullptr;
        PageTest::TearDownTestSuite();
    }

protected:
    // The form anew on the ice rink's session (the central one's until then).
    void useRink()
    {
        TearDown();
        TControlAccessor::Parts parts;
        parts.session = rink->control.get();
        parts.lingo = new LogicLingo(0, true);
        form = std::make_unique<TControlAccessor>(parts);
        form->show();
    }
    // The menu entry, chosen in the menu tree.
    void choose(int menuId)
    {
        ui::TreeNode* node = form->algMenu->findNode(menuId);
        ASSERT_NE(node, nullptr) << menuId;
        form->algMenu->setSelectedNode(node);
        form->OnMenuMouseClick(form->algMenu);
    }
    // A local change of the rink (a person of generation 0), for its next DELTA file.
    void rinkPerson(int id, const char* number)
    {
        tovotest::TestData(rink->db).add(tovotest::PersonRow(id)
                                             .number(number)
                                             .names("Sven", "Kramer")
                                             .rink(tovotest::Sql(RINK))
                                             .country(37)
                                             .syncGeneration(0));
    }
    static std::string transfer(const char* folder) { return root->path() + "/transfer/" + folder; }

    static exchangetest::Node* rink;
};

inline exchangetest::Node* NetworkTest::rink = nullptr;

} // namespace nettest
