#pragma once
// The store that stands for the registry: values by root, key path
// ("\Software\WRDN\TOVO2\FilePaths") and value name. Integers are kept as decimal text.
#include <QString>

#include <string>

namespace ui {

enum class RegistryRoot {
    CurrentUser,   // the user's own settings, read and written
    LocalMachine,  // the machine's settings, read only
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // False when the value is not there.
    virtual bool read(RegistryRoot root, const std::string& keyPath, const std::string& name,
                      QString& value) = 0;
    // False when the value cannot be stored (the machine's settings are never written).
    virtual bool write(RegistryRoot root, const std::string& keyPath, const std::string& name,
                       const QString& value) = 0;
};

} // namespace ui
