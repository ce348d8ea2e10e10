#pragma once
// An open registry key, as the pages hold one: a root and a path, read and written through
// the settings store of the program (Services::settings()).
#include "desk/ui/SettingsStore.h"

#include <QString>

#include <string>

namespace ui {

class RegistryKey {
public:
    RegistryKey(RegistryRoot root, std::string path) : root_(root), path_(std::move(path)) {}

    RegistryRoot root() const { return root_; }
    const std::string& path() const { return path_; }

    bool readString(const std::string& name, QString& value) const;
    // False when the value is missing or is no whole number.
    bool readInt(const std::string& name, int& value) const;
    bool writeString(const std::string& name, const QString& value);
    bool writeInt(const std::string& name, int value);

private:
    RegistryRoot root_;
    std::string path_;
};

} // namespace ui
