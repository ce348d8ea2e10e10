// An installation on a database server that it did not start: the test run's second server,
// reached over TCP on 127.0.0.1 with TLS (a certificate of its own CA) and password accounts
// only. Set up by the installation step's options as the README says, over TLS, with errors
// that name their cause and the setting or grant that mends it, and numbers that two programs
// on one database never give twice. The cases share the one server and run one after the
// other; each makes its accounts and databases and removes them again.
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoSessionControl.h"
#include "files/TovoAdminProcessControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "support/ReadmeSteps.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

using tovotest::readFile;
using tovotest::writeFile;

namespace {

const tovotest::ServerInfo& server() { return tovotest::tlsTestServer(); }

// An account of the server for this PC's address, made as its administrator makes one, gone at
// the end.
class Account {
public:
    Account(tovotest::TestDatabase& admin, std::string name, std::string password, const std::string& options = "")
        : admin_(admin), name_(std::move(name)), password_(std::move(password))
    {
        drop();
        admin_.exec("CREATE USER " + user() + " IDENTIFIED BY '" + password_ + "'" + options);
    }
    ~Account() { drop(); }
    Account(const Account&) = delete;
    Account& operator=(const Account&) = delete;

    std::string user() const { return "'" + name_ + "'@'127.0.0.1'"; }
    void grant(const std::string& rights, const std::string& database)
    {
        admin_.exec("GRANT " + rights + " ON `" + database + "`.* TO " + user());
    }
    void revoke(const std::string& rights, const std::string& database)
    {
        admin_.exec("REVOKE " + rights + " ON `" + database + "`.* FROM " + user());
    }
    const std::string& name() const { return name_; }
    const std::string& password() const { return password_; }

private:
    void drop() { mysql_query(admin_.raw(), ("DROP USER IF EXISTS " + user()).c_str()); }

    tovotest::TestDatabase& admin_;
    std::string name_, password_;
};

// What the installation step needs on a database and its twin (README, step 1).
const char* const INSTALL_RIGHTS =
    "SELECT, INSERT, UPDATE, DELETE, LOCK TABLES, CREATE TEMPORARY TABLES, CREATE, ALTER, INDEX, DROP";

// A session control of the program kind whose TovoCore.ini is the one of root (the library
// reads its folder when it is made); its logs go to root from now on.
std::unique_ptr<TovoSessionControl> program(const std::string& root, TOVOSESSION_OWNER kind = TOVOSESSION_TOVODESK)
{
    setenv("KAVLOM_ROOT", root.c_str(), 1);
    return std::make_unique<TovoSessionControl>(kind, TOVO_MIDDLELAYER_VERSION);
}

// The installation step on root by the options of the README: the server, its port, the
// database, the account with its password from a file, TLS required with the server's CA.
int installByOptions(const std::string& root, const std::string& database, const Account& account, std::string& out,
                     std::vector<std::string> more = {})
{
    const std::string passwordFile = root + "/password";
    writeFile(passwordFile, account.password() + "\n");
    std::vector<std::string> args = {"--server",  "127.0.0.1",    "--port", std::to_string(server().port),
                                     "--database", database,       "--user", account.name(),
                                     "--password-file", passwordFile, "--tls", "required", "--tls-ca", server().ca};
    args.insert(args.end(), more.begin(), more.end());
    return tovotest::runInstall(root, args, out);
}

std::string statusOf(tovotest::TestDatabase& admin, const std::string& name)
{
    const std::vector<std::string> rows = admin.rows("SHOW GLOBAL STATUS LIKE '" + name + "'");
    return rows.empty() ? "" : rows[0].substr(rows[0].find('|') + 1);
}

// The cipher of the session's connection ("" for none), as the server reports it.
std::string cipherOf(TovoClientSession* session)
{
    const char* value = session->command()->executeScalar(
        "SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = 'SSL_CIPHER'");
    return value ? value : "";
}

// One new person through the control (its proposed provisional number), one new club (its
// proposed number): the numbers they were stored with.
std::string newPerson(TovoSessionControl& control, int n)
{
    PersonDataRec rec{};
    control.person->initNewDataRec(&rec);
    std::snprintf(rec.prsFirstName, sizeof rec.prsFirstName, "P%d", n);
    std::strcpy(rec.prsLastName, "Kramer");
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    if (control.person->createNewRecord(handle, &rec, 0, err)) return "failed " + std::to_string(err);
    return rec.prsNatRefNr;
}
std::string newClub(TovoSessionControl& control, int n)
{
    ClubDataRec rec{};
    int err = 0;
    if (control.club->getUniqueNo(rec.clbClubNr, err)) return "failed " + std::to_string(err);
    std::snprintf(rec.clbClubName, sizeof rec.clbClubName, "Club %d", n);
    char handle[TOVO_HANDLE_SIZE] = {};
    if (control.club->createNewRecord(handle, &rec, 0, err)) return "failed " + std::to_string(err);
    return std::to_string(rec.clbClubNr);
}

// The values of one column that more than one row holds, joined by blanks.
std::string doubles(tovotest::TestDatabase& db, const std::string& column, const std::string& table)
{
    std::string out;
    for (const std::string& v : db.rows("SELECT " + column + " FROM " + table + " GROUP BY " + column +
                                        " HAVING COUNT(*) > 1"))
        out += v + " ";
    return out;
}

} // namespace

// The README's section, each step as it stands: its statements run by the server's
// administrator, its commands with the test server's address, port, CA and a password file in
// place of the README's.
TEST(OwnDatabaseServer, TheReadmeSectionAsWrittenMakesAnInstallationThatWorksWithTheLeastRights)
{
    const std::vector<tovotest::ReadmeStep> steps = tovotest::readmeSteps("## On a database server of your own");
    const std::string install =
        "./tovo install --server db.example.org --port 3306 --database db_tovo --user tovo --password-file "
        "~/tovo-password --tls required --tls-ca ~/federation-ca.pem";
    ASSERT_EQ(tovotest::outline(steps),
              (std::vector<std::string>{"Database server:", "PC: " + install, "PC: ./tovo desk",
                                        "Database server: ./tovo install | ./tovo install", "A second PC: " + install}));
    tovotest::TempDir home;
    tovotest::TempRoot first, second;
    tovotest::TestDatabase admin("readme", server());
    // The README's database and account, before and after (also after a failed step).
    struct Clean {
        tovotest::TestDatabase& admin;
        void operator()() const
        {
            for (const char* sql : {"DROP DATABASE IF EXISTS db_tovo", "DROP DATABASE IF EXISTS db_tovo_tmp",
                                    "DROP USER IF EXISTS 'tovo'@'127.0.0.1'"})
                mysql_query(admin.raw(), sql);
        }
        ~Clean() { (*this)(); }
    } clean{admin};
    clean();
    const std::string password = "Sch4ats-2027";
    writeFile(home.file("tovo-password"), password + "\n");
    auto asHere = [&](std::string text) {
        for (auto [from, to] : std::vector<std::pair<std::string, std::string>>{
                 {"pc.example.org", "127.0.0.1"}, {"its password", password}, {"db.example.org", "127.0.0.1"},
                 {"3306", std::to_string(server().port)}, {"~/tovo-password", home.file("tovo-password")},
                 {"~/federation-ca.pem", server().ca}})
            for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
        return text;
    };
    auto runCode = [&](const tovotest::ReadmeStep& step) {
        ASSERT_FALSE(step.code.empty()) << step.text;
        for (const std::string& line : step.code) admin.exec(asHere(line));
    };
    auto runInstall = [&](const tovotest::TempRoot& root, const tovotest::ReadmeAction& command, std::string& out) {
        std::vector<std::string> args;
        for (size_t i = 2; i < command.words.size(); ++i) args.push_back(asHere(command.words[i]));
        return tovotest::runInstall(root.path(), args, out);
    };
    auto quoted = [](const tovotest::ReadmeStep& step, size_t i) { return i < step.quoted.size() ? step.quoted[i] : "?"; };

    // 1. The account, its rights, loading files allowed.
    runCode(steps[0]);
    // 2. The installation by the options, on a database that is not there yet.
    std::string out;
    ASSERT_EQ(runInstall(first, steps[1].actions[0], out), 0) << out;
    EXPECT_NE(out.find(quoted(steps[1], 0)), std::string::npos) << out;
    EXPECT_NE(out.find(quoted(steps[1], 1)), std::string::npos) << out;
    const std::string ini = readFile(first.file("bin/TovoCore.ini"));
    EXPECT_NE(ini.find("Server=127.0.0.1\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("TLS=required\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[Accounts]"), std::string::npos) << ini;
    EXPECT_EQ(tovotest::modeOf(first.file("bin/TovoCore.ini")), 0600u);

    // 3. TovoDesk logs in, over TLS: the server counts the handshake.
    const long accepts = std::atol(statusOf(admin, "Ssl_accepts").c_str());
    std::unique_ptr<TovoSessionControl> desk = program(first.path());
    int err = -1;
    ASSERT_TRUE(tovotest::startSession(*desk, "admin", "admin", err)) << err << desk->startFailure();
    EXPECT_NE(cipherOf(desk->clientSession), "");
    EXPECT_GT(std::atol(statusOf(admin, "Ssl_accepts").c_str()), accepts);
    desk->stopClientSession();

    // 4. The rights to change the tables taken back: the start asks for none of them.
    runCode(steps[3]);
    const size_t mark = readFile(first.file("logs/TovoCore.log")).size();
    ASSERT_TRUE(tovotest::startSession(*desk, "admin", "admin", err)) << err << desk->startFailure();
    desk->stopClientSession();
    std::string started = readFile(first.file("logs/TovoCore.log")).substr(mark);
    EXPECT_EQ(started.find("denied"), std::string::npos) << started;
    std::string step4;
    ASSERT_EQ(runInstall(first, steps[3].actions[0], step4), 0) << step4;   // the season change's step, say
    EXPECT_NE(step4.find("installation in place"), std::string::npos) << step4;
    // A later version's layout: said, and nothing changed, until the rights of step 1 are back.
    admin.exec("UPDATE db_tovo.tblconfig SET cfgValue = '0' WHERE cfgKey = 'SchemaVersion'");
    EXPECT_FALSE(tovotest::startSession(*desk, "admin", "admin", err));
    EXPECT_EQ(err, TOVO_ERR_SCHEMA_OLDER);
    EXPECT_NE(desk->startFailure().find(quoted(steps[3], 0)), std::string::npos) << desk->startFailure();
    EXPECT_NE(desk->startFailure().find("ALTER"), std::string::npos) << desk->startFailure();
    started = readFile(first.file("logs/TovoCore.log")).substr(mark);
    EXPECT_EQ(started.find("ALTER command denied"), started.rfind("ALTER command denied")) << started;
    EXPECT_NE(runInstall(first, steps[3].actions[0], step4), 0) << step4;
    EXPECT_NE(step4.find(quoted(steps[3], 0)), std::string::npos) << step4;
    for (const std::string& line : steps[0].code)   // the rights of step 1 again
        if (line.rfind("GRANT", 0) == 0) admin.exec(asHere(line));
    ASSERT_EQ(runInstall(first, steps[3].actions[0], step4), 0) << step4;
    EXPECT_EQ(admin.scalar("SELECT cfgValue FROM db_tovo.tblconfig WHERE cfgKey = 'SchemaVersion'"), "1");

    // 5. A second PC on the same database, while the first's TovoDesk runs.
    ASSERT_TRUE(tovotest::startSession(*desk, "admin", "admin", err)) << err << desk->startFailure();
    ASSERT_EQ(runInstall(second, steps[4].actions[0], out), 0) << out;
    EXPECT_NE(out.find(quoted(steps[4], 0)), std::string::npos) << out;
    std::unique_ptr<TovoSessionControl> other = program(second.path());
    EXPECT_FALSE(tovotest::startSession(*other, "admin", "admin", err));
    EXPECT_EQ(err, 3);
    EXPECT_EQ(other->databaseName(), "db_tovo");
    other->stopClientSession();
    desk->stopClientSession();
    ASSERT_TRUE(tovotest::startSession(*other, "admin", "admin", err)) << err << other->startFailure();
    other->stopClientSession();
}

// A TovoDesk and a program that takes no desk lock create persons and clubs on one database at
// the same moment, each with the numbers its controls propose: no number is stored twice. A
// number typed by hand that another program stored is refused in so many words.
TEST(OwnDatabaseServer, TwoProgramsCreatingAtOnceNeverStoreANumberTwice)
{
    tovotest::TempRoot root;
    tovotest::TestDatabase db("numbers", server());
    db.exec("DROP DATABASE " + db.name());
    Account account(db, "numbers", "n-pass");
    account.grant(INSTALL_RIGHTS, db.name());
    account.grant("ALL", db.name() + "_tmp");
    std::string out;
    ASSERT_EQ(installByOptions(root.path(), db.name(), account, out), 0) << out;
    mysql_select_db(db.raw(), db.name().c_str());   // the database the step made

    // The first start makes the initial user, before the two programs start.
    {
        std::unique_ptr<TovoSessionControl> first = program(root.path());
        int err = -1;
        ASSERT_TRUE(tovotest::startSession(*first, "admin", "admin", err)) << err;
        first->stopClientSession();
    }
    const int perProgram = 25;
    tovotest::runInChildren(2, [&](int c) {
        std::unique_ptr<TovoSessionControl> p = program(root.path(), c == 0 ? TOVOSESSION_TOVODESK
                                                                            : TOVOSESSION_OWNER(4));
        int err = 0;
        if (!tovotest::startSession(*p, "admin", "admin", err)) return 10 + err % 100;
        std::ofstream made(root.file("made" + std::to_string(c)));
        for (int i = 0; i < perProgram; ++i) made << newPerson(*p, i) << " " << newClub(*p, i) << "\n";
        p->stopClientSession();
        return 0;
    });
    std::set<std::string> persons, clubs;
    for (int c = 0; c < 2; ++c) {
        std::ifstream made(root.file("made" + std::to_string(c)));
        for (std::string person, club; made >> person >> club;) {
            persons.insert(person);
            clubs.insert(club);
        }
    }
    EXPECT_EQ(persons.size(), size_t(2 * perProgram));
    EXPECT_EQ(clubs.size(), size_t(2 * perProgram));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblpersons"), std::to_string(2 * perProgram));
    EXPECT_EQ(doubles(db, "prsNatRefNr", "tblpersons"), "");
    EXPECT_EQ(doubles(db, "clbClubNr", "tblclubs"), "");

    // Numbers typed by hand that another program stored since the page checked them.
    std::unique_ptr<TovoSessionControl> desk = program(root.path());
    int err = -1;
    ASSERT_TRUE(tovotest::startSession(*desk, "admin", "admin", err)) << err;
    PersonDataRec person{};
    std::strcpy(person.prsNatRefNr, "AB12345");
    std::strcpy(person.prsLastName, "Kramer");
    char first[TOVO_HANDLE_SIZE] = {}, handle[TOVO_HANDLE_SIZE] = {};
    ASSERT_FALSE(desk->person->createNewRecord(first, &person, 0, err)) << err;
    EXPECT_TRUE(desk->person->createNewRecord(handle, &person, 0, err));
    EXPECT_EQ(err, TOVO_ERR_NATREFNO_TAKEN);
    // An edit to that number too; the person keeps its own.
    std::string zz = db.scalar("SELECT prsID FROM tblpersons WHERE prsNatRefNr LIKE 'ZZ%' LIMIT 1");
    PersonDataRec edited{};
    ASSERT_FALSE(desk->person->getRecordFromHandle(&edited, zz.data(), 2, err)) << err;
    const std::string own = edited.prsNatRefNr;
    std::strcpy(edited.prsNatRefNr, "AB12345");
    EXPECT_TRUE(desk->person->modifyRecord(zz.data(), &edited, 0, err));
    EXPECT_EQ(err, TOVO_ERR_NATREFNO_TAKEN);
    EXPECT_EQ(db.scalar("SELECT prsNatRefNr FROM tblpersons WHERE prsID = " + zz), own);
    edited.prsLBClass = 3;   // an edit that keeps the number
    std::strcpy(edited.prsNatRefNr, own.c_str());
    EXPECT_FALSE(desk->person->modifyRecord(zz.data(), &edited, 0, err)) << err;

    ClubDataRec club{};
    club.clbClubNr = 1;
    std::strcpy(club.clbClubName, "Typed");
    EXPECT_TRUE(desk->club->createNewRecord(handle, &club, 0, err));
    EXPECT_EQ(err, TOVO_ERR_CLUB_NR_TAKEN);
    std::string second = db.scalar("SELECT clbID FROM tblclubs WHERE clbClubNr = 2");
    ASSERT_FALSE(desk->club->getRecordFromHandle(&club, second.data(), 0, err)) << err;
    club.clbClubNr = 1;
    EXPECT_TRUE(desk->club->modifyRecord(second.data(), &club, 0, err));
    EXPECT_EQ(err, TOVO_ERR_CLUB_NR_TAKEN);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblclubs WHERE clbClubNr = 1"), "1");
    const std::string log = readFile(root.file("logs/TovoCore.log"));
    EXPECT_NE(log.find("Reference number AB12345 is held by another active person (P"), std::string::npos);
    EXPECT_NE(log.find("Club number 1 is held by another club (C"), std::string::npos);
    desk->stopClientSession();
}

// A data file from the central office imported on an ice rink whose account has the least
// rights: the import loads the file's tables into the rink's temporary twin over TLS. Without
// local_infile on the server, and without rights on the twin, the import names the cause, the
// grant that mends it and the twin in use.
TEST(OwnDatabaseServer, AnImportOverTlsAndItsRefusalsInWordsThatNameTheCause)
{
    tovotest::TempRoot centralRoot, rinkRoot;
    tovotest::TestDatabase central("imcentral", server()), rink("imrink", server());
    central.exec("DROP DATABASE " + central.name());
    rink.exec("DROP DATABASE " + rink.name());
    Account centralAccount(central, "imcentral", "c-pass"), rinkAccount(rink, "imrink", "r-pass");
    centralAccount.grant(INSTALL_RIGHTS, central.name());
    centralAccount.grant("ALL", central.name() + "_tmp");
    rinkAccount.grant(INSTALL_RIGHTS, rink.name());
    rinkAccount.grant("ALL", rink.name() + "_tmp");
    std::string out;
    ASSERT_EQ(installByOptions(centralRoot.path(), central.name(), centralAccount, out, {"--season", "2026"}), 0)
        << out;
    ASSERT_EQ(installByOptions(rinkRoot.path(), rink.name(), rinkAccount, out,
                               {"--role", "icerink", "--node", "2", "--season", "2026"}),
              0)
        << out;
    rinkAccount.revoke("CREATE, ALTER, INDEX, DROP", rink.name());
    mysql_select_db(rink.raw(), rink.name().c_str());   // the databases the steps made
    mysql_select_db(central.raw(), central.name().c_str());

    std::unique_ptr<TovoSessionControl> office = program(centralRoot.path());
    int err = -1;
    ASSERT_TRUE(tovotest::startSession(*office, "admin", "admin", err)) << err << office->startFailure();
    // A member with a regular number (provisional ones travel with competitions only).
    PersonDataRec member{};
    std::strcpy(member.prsNatRefNr, "AB23456");
    std::strcpy(member.prsLastName, "Kramer");
    char handle[TOVO_HANDLE_SIZE] = {};
    ASSERT_FALSE(office->person->createNewRecord(handle, &member, 0, err)) << err;
    std::string file = centralRoot.file("transfer/out/toALL.tovo");
    ASSERT_FALSE(office->admin->exportGlobalData(file.data(), err, DATAEXPORT_FULL, false, nullptr)) << err;
    office->stopClientSession();

    std::unique_ptr<TovoSessionControl> desk = program(rinkRoot.path());
    ASSERT_TRUE(tovotest::startSession(*desk, "admin", "admin", err)) << err << desk->startFailure();
    auto importLog = [&] { return readFile(rinkRoot.file("logs/import_logging.txt")); };
    ASSERT_FALSE(desk->admin->importSyncData(file.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(rink.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsNatRefNr = 'AB23456'"), "1") << importLog();

    const std::string twin = rink.name() + "_tmp";
    struct Case {
        const char* what;
        std::string breaks, mends;
        std::vector<std::string> said;
    } cases[] = {
        {"local_infile off", "SET GLOBAL local_infile = OFF", "SET GLOBAL local_infile = ON",
         {"local_infile is OFF", "error 4166", "sets local_infile=ON", "(" + twin + ")"}},
        {"no rights on the twin",
         "REVOKE ALL ON `" + twin + "`.* FROM " + rinkAccount.user(), "GRANT ALL ON `" + twin + "`.* TO " +
         rinkAccount.user(),
         {"may not create the temporary database " + twin, "GRANT ALL ON `" + twin + "`.*", "(" + twin + ")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rink.exec(c.breaks);
        rink.exec("DROP DATABASE IF EXISTS `" + twin + "`");
        const size_t mark = importLog().size();
        EXPECT_TRUE(desk->admin->importSyncData(file.data(), err, nullptr));
        const std::string said = importLog().substr(mark);
        for (const std::string& words : c.said) EXPECT_NE(said.find(words), std::string::npos) << words << "\n" << said;
        EXPECT_EQ(said.find("db_tovo_tmp"), std::string::npos) << said;
        rink.exec(c.mends);
    }
    EXPECT_FALSE(desk->admin->importSyncData(file.data(), err, nullptr)) << err << importLog();
    desk->stopClientSession();
}

// TLS as the settings ask for it, against an account that requires it and one that does not:
// the server's handshake count, the refusals and the log's words.
TEST(OwnDatabaseServer, TlsAsTheSettingsAskAndWhatARefusalSays)
{
    tovotest::TempRoot root;
    tovotest::TestDatabase db("tls", server());
    db.createSchema();
    Account secure(db, "tlsonly", "t-pass", " REQUIRE SSL"), plain(db, "plainold", "p-pass");
    secure.grant("SELECT", db.name());
    plain.grant("SELECT", db.name());
    struct Case {
        const char* what;
        std::string host;
        int port;
        const Account* account;   // null: root without a password
        const char* tls;          // null: the default
        bool ca;
        int err;
        const char* logged;       // in the log ("" for nothing to look for)
        bool encrypted;
    } cases[] = {
        {"required, verified", "127.0.0.1", server().port, &secure, "required", true, 0, "", true},
        {"the default for another PC", "127.0.0.1", server().port, &secure, nullptr, false, 0, "", true},
        {"off for an account that requires it", "127.0.0.1", server().port, &secure, "off", false, 4,
         "TLS is off in section Connection of TovoCore.ini, and an account that requires TLS is refused", false},
        {"off, plain", "127.0.0.1", server().port, &plain, "off", false, 0, "is not encrypted (TLS off)", false},
        {"required, a name the certificate does not name", "127.0.0.2", server().port, &plain, "required", true, 1,
         "The TLS connection to the database server 127.0.0.2", false},
        {"required, no CA that signed it", "127.0.0.1", server().port, &plain, "required", false, 1,
         "The TLS connection to the database server 127.0.0.1", false},
        {"required, a server without TLS", "127.0.0.1", tovotest::testServer().port, nullptr, "required", true, 1,
         "SSL is required, but the server does not support it", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TovoConnectionSettings settings;
        std::snprintf(settings.host, sizeof settings.host, "%s", c.host.c_str());
        settings.port = c.port;
        std::snprintf(settings.database, sizeof settings.database, "%s", db.name().c_str());
        std::snprintf(settings.user, sizeof settings.user, "%s", c.account ? c.account->name().c_str() : "root");
        std::snprintf(settings.password, sizeof settings.password, "%s", c.account ? c.account->password().c_str() : "");
        if (c.tls) {
            EXPECT_TRUE(TovoCoreIni::parseTls(c.tls, settings.tls));
        }
        if (c.ca) std::snprintf(settings.tlsCAFile, sizeof settings.tlsCAFile, "%s", server().ca.c_str());
        if (c.port != server().port) std::snprintf(settings.database, sizeof settings.database, "mysql");
        const long accepts = std::atol(statusOf(db, "Ssl_accepts").c_str());
        const size_t mark = readFile(root.file("logs/TovoCore.log")).size();
        int err = -1;
        TovoClientSession session(nullptr, &settings, err, false);
        EXPECT_EQ(err, c.err) << readFile(root.file("logs/TovoCore.log")).substr(mark);
        const std::string logged = readFile(root.file("logs/TovoCore.log")).substr(mark);
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        if (err == 0) {
            EXPECT_EQ(cipherOf(&session) != "", c.encrypted);
            EXPECT_EQ(logged.find("is not encrypted") == std::string::npos, c.encrypted) << logged;
        }
        if (c.encrypted) {
            EXPECT_GT(std::atol(statusOf(db, "Ssl_accepts").c_str()), accepts);
        }
    }
}

// A PC whose address no account of the server names: the desk's start says so, with the grant.
TEST(OwnDatabaseServer, APcTheServerDoesNotAllowIsToldSo)
{
    tovotest::TempRoot root;
    tovotest::TestDatabase db("host", server());
    // No account for this PC's address, from this program or any other.
    ASSERT_EQ(db.scalar("SELECT COUNT(*) FROM mysql.user WHERE Host = '127.0.0.1'"), "0");
    writeFile(root.file("bin/TovoCore.ini"), "[Connection]\nServer=127.0.0.1\nPort=" + std::to_string(server().port) +
                                                  "\nDatabase=" + db.name() + "\nUserID=tovo\nPassword=x\n");
    std::unique_ptr<TovoSessionControl> desk = program(root.path());
    int err = -1;
    EXPECT_FALSE(tovotest::startSession(*desk, "admin", "admin", err));
    EXPECT_EQ(err, 4);
    EXPECT_NE(desk->startFailure().find("accepts no connection from this PC (error 1130"), std::string::npos)
        << desk->startFailure();
    EXPECT_NE(desk->startFailure().find("grants the account tovo for this PC's address"), std::string::npos)
        << desk->startFailure();
    const std::string log = readFile(root.file("logs/TovoCore.log"));
    EXPECT_NE(log.find("Access denied for TOVO database. ("), std::string::npos) << log;
    EXPECT_NE(log.find("1130 - Host '127.0.0.1' is not allowed"), std::string::npos) << log;
}
