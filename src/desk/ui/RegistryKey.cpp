/*
 * Passes reads and writes of one key to the settings store, adding the root and path it holds.
 * Numbers are stored as decimal text, so the integer methods go through the string ones.
 */
#include "desk/ui/RegistryKey.h"

#include "desk/ui/Services.h"

namespace ui {

bool RegistryKey::readString(const std::string& name, QString& value) const
{
    return Services::settings().read(root_, path_, name, value);
}

bool RegistryKey::readInt(const std::string& name, int& value) const
{
    QString text;
    if (!readString(name, text))
        return false;
    bool ok = false;
    // Spaces around the number are allowed: " 12 " gives 12, while "12.5", an empty text or a
    // number too large for int fails and leaves value unchanged.
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        return false;
    value = v;
    return true;
}

bool RegistryKey::writeString(const std::string& name, const QString& value)
{
    return Services::settings().write(root_, path_, name, value);
}

bool RegistryKey::writeInt(const std::string& name, int value)
{
    return writeString(name, QString::number(value));
}

} // namespace ui
