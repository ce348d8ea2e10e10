/*
 * Keeps registry values in a map keyed by root, normalised path and name. Reading, writing and
 * presetting all build their key through makeKey, so different spellings of one path meet in the
 * same entry.
 */
#include "support/MemorySettingsStore.h"

#include <algorithm>
#include <cctype>

namespace ui {

namespace {

// Registry keys and value names are compared without regard to case.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

} // namespace

MemorySettingsStore::Key MemorySettingsStore::makeKey(RegistryRoot root, const std::string& keyPath,
                                                      const std::string& name)
{
    std::string path = keyPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    // Leading separators are dropped after the slashes are unified: "/Soft/App" becomes
    // "\Soft\App", then "Soft\App", and is stored as "soft\app". A trailing separator stays and
    // makes a different key.
    while (!path.empty() && path.front() == '\\')
        path.erase(path.begin());
    return Key{int(root), lower(path), lower(name)};
}

bool MemorySettingsStore::read(RegistryRoot root, const std::string& keyPath, const std::string& name,
                               QString& value)
{
    auto it = values_.find(makeKey(root, keyPath, name));
    if (it == values_.end())
        return false;
    // Assigned only on a hit; after a miss the caller's value is unchanged.
    value = it->second;
    return true;
}

bool MemorySettingsStore::write(RegistryRoot root, const std::string& keyPath, const std::string& name,
                                const QString& value)
{
    // Refused writes return before the counter, so writeCount counts successful ones only.
    if (readOnly_ || root == RegistryRoot::LocalMachine)
        return false;
    values_[makeKey(root, keyPath, name)] = value;
    ++writes_;
    return true;
}

void MemorySettingsStore::preset(RegistryRoot root, const std::string& keyPath, const std::string& name,
                                 const QString& value)
{
    values_[makeKey(root, keyPath, name)] = value;
}

} // namespace ui
