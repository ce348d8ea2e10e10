#pragma once
// The program's services with an effect outside the window: message boxes, the input
// dialog, file dialogs, processes, random numbers, the registry, the beep and the pause of
// the window thread. Each answers
// the real implementation until a replacement is installed; tests install scripted ones.
// Installing null restores the real one. The clock and the sleeper are platform::clock()
// and platform::sleeper().
#include "desk/ui/Beeper.h"
#include "desk/ui/FileDialogService.h"
#include "desk/ui/InputBoxService.h"
#include "desk/ui/MessageBoxService.h"
#include "desk/ui/Pause.h"
#include "desk/ui/ProcessLauncher.h"
#include "desk/ui/RandomSource.h"
#include "desk/ui/SettingsStore.h"

namespace ui {

class Services {
public:
    static MessageBoxService& messageBox();
    static void setMessageBox(MessageBoxService* s);
    static InputBoxService& inputBox();
    static void setInputBox(InputBoxService* s);
    static FileDialogService& fileDialogs();
    static void setFileDialogs(FileDialogService* s);
    static ProcessLauncher& processes();
    static void setProcesses(ProcessLauncher* s);
    static RandomSource& random();
    static void setRandom(RandomSource* s);
    static SettingsStore& settings();
    static void setSettings(SettingsStore* s);
    static Beeper& beeper();
    static void setBeeper(Beeper* s);
    static Pause& pause();
    static void setPause(Pause* s);
};

// Installs a replacement for the life of the object and restores the real one after.
template <typename Service, void (*Set)(Service*)>
class ServiceOverride {
public:
    explicit ServiceOverride(Service* s) { Set(s); }
    ~ServiceOverride() { Set(nullptr); }
    ServiceOverride(const ServiceOverride&) = delete;
    ServiceOverride& operator=(const ServiceOverride&) = delete;
};

// Shorthands for the pages: the service calls they make most.
int messageBox(const QString& text, const QString& caption, int flags);
void messageBeep(unsigned kind);

} // namespace ui
