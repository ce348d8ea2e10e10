/*
 * Sets up an installation for a test: it writes TovoCore.ini, runs the installation step and then
 * starts a client session as admin. A repeated install stops that session, runs the step and
 * starts a new one, so a pointer to the earlier control is dead afterwards.
 */
#include "support/InstalledNode.h"

#include "platform/InstallRoot.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tovotest {

InstalledNode::InstalledNode(const std::string& tag, const std::string& parent, const std::vector<std::string>& args)
    : db(tag), root(parent + "/" + tag)
{
    db.exec("DROP DATABASE " + db.name());   // the step makes it
    EXPECT_TRUE(platform::makeDirectories(root + "/bin"));
    writeFile(root + "/bin/TovoCore.ini", db.iniText());
    run(args);
    open();
}

InstalledNode::~InstalledNode() { close(); }

std::string InstalledNode::install(const std::vector<std::string>& args)
{
    close();
    std::string out = run(args);
    open();
    return out;
}

std::string InstalledNode::run(const std::vector<std::string>& args)
{
    std::string out;
    EXPECT_EQ(runInstall(root, args, out), 0) << out;
    // Dropping the database left the test connection without a default one, so it is selected
    // again once the step has made it.
    mysql_select_db(db.raw(), db.name().c_str());
    return out;
}

void InstalledNode::open()
{
    control = std::make_unique<TovoSessionControl>(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
    std::snprintf(control->programDirectory, sizeof control->programDirectory, "%s/bin/", root.c_str());
    bool rights[256];
    int err = -1;
    EXPECT_FALSE(control->startClientSession(err, "admin", "admin", rights))
        << err << readFile(platform::rootPath("logs/TovoCore.log"));
}

void InstalledNode::close()
{
    if (control) control->stopClientSession();
    control.reset();
}

} // namespace tovotest
