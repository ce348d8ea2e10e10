#pragma once
// A registry for tests, in memory; the machine's root is read only here too, but a test
// may preset its values.
#include "desk/ui/SettingsStore.h"

#include <map>
#include <tuple>

namespace ui {

class MemorySettingsStore : public SettingsStore {
public:
    bool read(RegistryRoot root, const std::string& keyPath, const std::string& name,
              QString& value) override;
    bool write(RegistryRoot root, const std::string& keyPath, const std::string& name,
               const QString& value) override;
    // Sets a value in either root, as an installation would have left it.
    void preset(RegistryRoot root, const std::string& keyPath, const std::string& name, const QString& value);
    // Makes every write fail (a registry that cannot be written).
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    int writeCount() const { return writes_; }

private:
    using Key = std::tuple<int, std::string, std::string>;
    static Key makeKey(RegistryRoot root, const std::string& keyPath, const std::string& name);
    std::map<Key, QString> values_;
    bool readOnly_ = false;
    int writes_ = 0;
};

} // namespace ui
