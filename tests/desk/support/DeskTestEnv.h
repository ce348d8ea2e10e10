#pragma once
// What the desktop tests share: the Qt application of the test program, its temporary
// configuration folders, and the scripted services installed for one test.
#include "support/CountingBeeper.h"
#include "support/MemorySettingsStore.h"
#include "support/RecordingProcessLauncher.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedInputBox.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedRandom.h"

#include <string>

namespace desktest {

// The user's configuration folder ($XDG_CONFIG_HOME) and the system's ($XDG_CONFIG_DIRS)
// of this test program: fresh temporary folders.
std::string userConfigDir();
std::string systemConfigDir();

// Every service of the program replaced by its scripted twin while the object lives
// (the registry too, unless realSettings).
class ScriptedServices {
public:
    explicit ScriptedServices(bool realSettings = false);
    ~ScriptedServices();
    ScriptedServices(const ScriptedServices&) = delete;
    ScriptedServices& operator=(const ScriptedServices&) = delete;

    ui::ScriptedMessageBox messageBox;
    ui::ScriptedInputBox inputBox;
    ui::ScriptedFileDialog fileDialogs;
    ui::RecordingProcessLauncher processes;
    ui::ScriptedRandom random;
    ui::MemorySettingsStore settings;
    ui::CountingBeeper beeper;

private:
    bool realSettings_;
};

} // namespace desktest
