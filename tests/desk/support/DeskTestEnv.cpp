/*
 * Prepares the process in which the desktop tests run and swaps the program's services for
 * scripted ones. A global test environment makes a temporary folder tree, points the environment
 * variables into it and only then creates the QApplication; at the end it undoes this in reverse.
 * ScriptedServices registers pointers to its own members and withdraws them when it is destroyed.
 */
#include "support/DeskTestEnv.h"

#include "desk/ui/Services.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace desktest {

namespace {

// Empty until SetUp has run, so the folder functions below give usable paths only from then on.
std::string tempBase;

class DeskEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/tovo-desk-test.XXXXXX";
        // mkdtemp replaces the X's in place, so it needs the string's writable buffer.
        char* made = mkdtemp(templ.data());
        ASSERT_NE(made, nullptr);
        tempBase = made;
        // Folders of this run only, set before Qt reads them for the first time.
        for (const char* d : {"config", "etc", "run", "root"})
            std::filesystem::create_directories(tempBase + "/" + d);
        chmod((tempBase + "/run").c_str(), 0700);
        setenv("XDG_CONFIG_HOME", (tempBase + "/config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (tempBase + "/etc").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (tempBase + "/run").c_str(), 1);
        setenv("KAVLOM_ROOT", (tempBase + "/root").c_str(), 1);
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // QApplication keeps references to argc and argv, which must therefore outlive this
        // function.
        static int argc = 1;
        static char name[] = "desk_test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override
    {
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(tempBase, ec);
    }

private:
    std::unique_ptr<QApplication> app_;
};

// Runs during static initialisation, before the tests start; googletest takes ownership of the
// object and deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new DeskEnvironment);

} // namespace

std::string userConfigDir()
{
    return tempBase + "/config";
}

std::string systemConfigDir()
{
    return tempBase + "/etc";
}

ScriptedServices::ScriptedServices(bool realSettings) : realSettings_(realSettings)
{
    ui::Services::setMessageBox(&messageBox);
    ui::Services::setInputBox(&inputBox);
    ui::Services::setFileDialogs(&fileDialogs);
    ui::Services::setProcesses(&processes);
    ui::Services::setRandom(&random);
    if (!realSettings_)
        ui::Services::setSettings(&settings);
    ui::Services::setBeeper(&beeper);
}

// The body runs before the members are destroyed, so no service pointer is left dangling. It sets
// null instead of restoring an earlier pointer, so two overlapping instances would disturb each
// other.
ScriptedServices::~ScriptedServices()
{
    ui::Services::setMessageBox(nullptr);
    ui::Services::setInputBox(nullptr);
    ui::Services::setFileDialogs(nullptr);
    ui::Services::setProcesses(nullptr);
    ui::Services::setRandom(nullptr);
    ui::Services::setSettings(nullptr);
    ui::Services::setBeeper(nullptr);
}

} // namespace desktest
