#pragma once
// The registry on this system: INI files of QSettings. A key path
// "\Software\<maker>\<product>\<key>" becomes the file <maker>/<product>.ini, in the user's
// configuration folder ($XDG_CONFIG_HOME) for the user's root and in the system's
// ($XDG_CONFIG_DIRS) for the machine's, with <key> as its section.
#include "desk/ui/SettingsStore.h"

namespace ui {

class QtSettingsStore : public SettingsStore {
public:
    bool read(RegistryRoot root, const std::string& keyPath, const std::string& name,
              QString& value) override;
    bool write(RegistryRoot root, const std::string& keyPath, const std::string& name,
               const QString& value) override;

    // The maker, product and section of a key path; false when the path names no product.
    static bool splitKeyPath(const std::string& keyPath, QString& organisation, QString& application,
                             QString& group);
    // The file that holds the user's values of a key path (for tests and tools).
    static QString userFile(const std::string& keyPath);
};

} // namespace ui
