#pragma once
// One installation of a federation as a PC holds it: the installation step (TovoInstall) on a
// root of its own, whose TovoCore.ini names the installation's database on the test server,
// then the desktop's session start with the initial user. The step can run again in place
// (a new season, the home rink) or on an installation that lost its database.
#include "support/TestEnv.h"

#include <memory>
#include <string>
#include <vector>

class TovoSessionControl;

namespace tovotest {

class FederationInstallation {
public:
    // The step with args on <parent>/<tag>, the database <tag> of the test server.
    FederationInstallation(const std::string& tag, const std::string& parent, const std::vector<std::string>& args);
    ~FederationInstallation();
    FederationInstallation(const FederationInstallation&) = delete;
    FederationInstallation& operator=(const FederationInstallation&) = delete;

    // The step again, the program closed meanwhile; what it printed.
    std::string install(const std::vector<std::string>& args);
    // The installation made anew, as on a PC whose database was lost: the database gone, then
    // the step with args; what it printed.
    std::string remake(const std::vector<std::string>& args);

    TovoSessionControl* operator->() { return control.get(); }
    TovoSessionControl& operator*() { return *control; }

    TestDatabase db;
    const std::string root;
    std::unique_ptr<TovoSessionControl> control;

private:
    std::string run(const std::vector<std::string>& args);
    void open();
    void close();
};

} // namespace tovotest
