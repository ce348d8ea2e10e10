/*
 * Hands out the services through slots, where a replacement pointer wins over a real
 * implementation that is built at its first use. The getters and setters forward to the slots, and
 * the two free functions go through the getters, so a replacement reaches them too. The slots do
 * not own a replacement: whoever installs one keeps it alive until null or another one is set.
 */
#include "desk/ui/Services.h"

#include "desk/ui/EventLoopPause.h"
#include "desk/ui/QtFileDialog.h"
#include "desk/ui/QtInputBox.h"
#include "desk/ui/QtMessageBox.h"
#include "desk/ui/QtSettingsStore.h"
#include "desk/ui/SystemBeeper.h"
#include "desk/ui/SystemProcessLauncher.h"
#include "desk/ui/SystemRandom.h"

namespace ui {

namespace {

template <typename Service, typename Real>
struct Slot {
    Service* replacement = nullptr;
    Service& get()
    {
        if (replacement)
            return *replacement;
        // One instance for each pairing of Service and Real, built by the first call that finds no
        // replacement. A run that installs its replacement beforehand and keeps it therefore does
        // not construct the real service, and a reference to the real one stays good until the
        // program ends.
        static Real real;
        return real;
    }
};

Slot<MessageBoxService, QtMessageBox> messageBoxSlot;
Slot<InputBoxService, QtInputBox> inputBoxSlot;
Slot<FileDialogService, QtFileDialog> fileDialogSlot;
Slot<ProcessLauncher, SystemProcessLauncher> processSlot;
Slot<RandomSource, SystemRandom> randomSlot;
Slot<SettingsStore, QtSettingsStore> settingsSlot;
Slot<Beeper, SystemBeeper> beeperSlot;
Slot<Pause, EventLoopPause> pauseSlot;

} // namespace

MessageBoxService& Services::messageBox() { return messageBoxSlot.get(); }
void Services::setMessageBox(MessageBoxService* s) { messageBoxSlot.replacement = s; }
InputBoxService& Services::inputBox() { return inputBoxSlot.get(); }
void Services::setInputBox(InputBoxService* s) { inputBoxSlot.replacement = s; }
FileDialogService& Services::fileDialogs() { return fileDialogSlot.get(); }
void Services::setFileDialogs(FileDialogService* s) { fileDialogSlot.replacement = s; }
ProcessLauncher& Services::processes() { return processSlot.get(); }
void Services::setProcesses(ProcessLauncher* s) { processSlot.replacement = s; }
RandomSource& Services::random() { return randomSlot.get(); }
void Services::setRandom(RandomSource* s) { randomSlot.replacement = s; }
SettingsStore& Services::settings() { return settingsSlot.get(); }
void Services::setSettings(SettingsStore* s) { settingsSlot.replacement = s; }
Beeper& Services::beeper() { return beeperSlot.get(); }
void Services::setBeeper(Beeper* s) { beeperSlot.replacement = s; }
Pause& Services::pause() { return pauseSlot.get(); }
void Services::setPause(Pause* s) { pauseSlot.replacement = s; }

int messageBox(const QString& text, const QString& caption, int flags)
{
    return Services::messageBox().show(text, caption, flags);
}

void messageBeep(unsigned kind)
{
    Services::beeper().beep(kind);
}

} // namespace ui
