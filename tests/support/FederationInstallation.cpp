/*
 * Drives the installation step and the desktop's session for one test installation with its own
 * root and database. The constructor and the two ways of running the step again all go through
 * run() and then open(), with close() first where a session exists. Each open() makes a new
 * session control, so a pointer to the old one must not be kept across install() or remake().
 */
#include "support/FederationInstallation.h"

#include "db/TovoSessionControl.h"
#include "platform/InstallRoot.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tovotest {

FederationInstallation::FederationInstallation(const std::string& tag, const std::string& parent,
                                               const std::vector<std::string>& args)
    : db(tag), root(parent + "/" + tag)
{
    db.exec("DROP DATABASE " + db.name());   // the step makes it
    EXPECT_TRUE(platform::makeDirectories(root + "/bin"));
    writeFile(root + "/bin/TovoCore.ini", db.iniText());
    run(args);
    open();
}

FederationInstallation::~FederationInstallation() { close(); }

std::string FederationInstallation::install(const std::vector<std::string>& args)
{
    close();
    std::string out = run(args);
    open();
    return out;
}

std::string FederationInstallation::remake(const std::vector<std::string>& args)
{
    close();
    db.exec("DROP DATABASE " + db.name());
    db.exec("DROP DATABASE IF EXISTS " + db.name() + "_tmp");
    std::string out = run(args);
    open();
    return out;
}

std::string FederationInstallation::run(const std::vector<std::string>& args)
{
    std::string out;
    EXPECT_EQ(runInstall(root, args, out), 0) << out;
    // Dropping a database leaves the connection without a default one, so the test's own
    // connection selects it again once the step has made it.
    mysql_select_db(db.raw(), db.name().c_str());
    return out;
}

void FederationInstallation::open()
{
    control = std::make_unique<TovoSessionControl>(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
    // Set before the session starts, so that the start already finds this installation's
    // directory.
    std::snprintf(control->programDirectory, sizeof control->programDirectory, "%s/bin/", root.c_str());
    bool rights[256];
    int err = -1;
    EXPECT_FALSE(control->startClientSession(err, "admin", "admin", rights))
        << err << readFile(platform::rootPath("logs/TovoCore.log"));
}

void FederationInstallation::close()
{
    // The session is stopped while its control still exists; after a reset, close() does nothing
    // more.
    if (control) control->stopClientSession();
    control.reset();
}

} // namespace tovotest
