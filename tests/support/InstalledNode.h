#pragma once
// One installation as a federation runs it: the installation step on a root of its own, whose
// TovoCore.ini names the installation's database on the test server, then the desktop's
// session start with the initial user.
#include "db/TovoSessionControl.h"
#include "support/TestEnv.h"

#include <memory>
#include <string>
#include <vector>

namespace tovotest {

class InstalledNode {
public:
    // Under parent/tag, on the database of the tag (made by the step), with the step's arguments.
    InstalledNode(const std::string& tag, const std::string& parent, const std::vector<std::string>& args);
    ~InstalledNode();
    InstalledNode(const InstalledNode&) = delete;
    InstalledNode& operator=(const InstalledNode&) = delete;

    // The step again, the program closed meanwhile; what it printed.
    std::string install(const std::vector<std::string>& args);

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
