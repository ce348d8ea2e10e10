/*
 * Maps registry-style key paths onto INI files of QSettings. Reading, writing and userFile all
 * pass the path through splitKeyPath, so they agree on the file; a path it refuses ends the call
 * before any settings are opened. Each call opens its own QSettings object, and no state is kept
 * between calls.
 */
#include "desk/ui/QtSettingsStore.h"

#include <QSettings>
#include <QStringList>

namespace ui {

bool QtSettingsStore::splitKeyPath(const std::string& keyPath, QString& organisation,
                                   QString& application, QString& group)
{
    // "\Software\Maker\Product\Key\Sub" gives Maker, Product and the group "Key/Sub". A leading
    // "Software" is dropped in any case of letters and may be absent. "\Software\Maker" leaves one
    // part and fails, with the output arguments unchanged.
    QString path = QString::fromStdString(keyPath);
    path.replace('\\', '/');
    QStringList parts = path.split('/', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts[0].compare("Software", Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.size() < 2)
        return false;
    organisation = parts.takeFirst();
    application = parts.takeFirst();
    group = parts.join('/');
    return true;
}

namespace {

bool validName(const std::string& name)
{
    // A '/' or '\' in a value name would make QSettings nest it into a section of its own.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

} // namespace

bool QtSettingsStore::read(RegistryRoot root, const std::string& keyPath, const std::string& name,
                           QString& value)
{
    QString org, app, group;
    if (!splitKeyPath(keyPath, org, app, group) || !validName(name))
        return false;
    QSettings settings(QSettings::IniFormat,
                       root == RegistryRoot::LocalMachine ? QSettings::SystemScope : QSettings::UserScope,
                       org, app);
    // With fallbacks on, QSettings would also search the maker's common file and the system's
    // files, and a value missing for the user could be answered from there.
    settings.setFallbacksEnabled(false);
    if (!group.isEmpty())
        settings.beginGroup(group);
    const QString key = QString::fromStdString(name);
    // Tells a missing value, which leaves the caller's value alone, from one stored as empty text,
    // which is a success.
    if (!settings.contains(key))
        return false;
    value = settings.value(key).toString();
    return true;
}

bool QtSettingsStore::write(RegistryRoot root, const std::string& keyPath, const std::string& name,
                            const QString& value)
{
    // The machine's settings are read-only here: a write to them is refused before the path is
    // looked at.
    if (root == RegistryRoot::LocalMachine)
        return false;
    QString org, app, group;
    if (!splitKeyPath(keyPath, org, app, group) || !validName(name))
        return false;
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, org, app);
    settings.setFallbacksEnabled(false);
    if (!settings.isWritable())
        return false;
    if (!group.isEmpty())
        settings.beginGroup(group);
    settings.setValue(QString::fromStdString(name), value);
    settings.endGroup();
    // setValue changes the settings in memory; sync writes them to the file, and only then does
    // status() show whether that worked.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// Gives the path whether or not the file exists yet, and an empty string when the key path names
// no product.
QString QtSettingsStore::userFile(const std::string& keyPath)
{
    QString org, app, group;
    if (!splitKeyPath(keyPath, org, app, group))
        return QString();
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, org, app);
    return settings.fileName();
}

} // namespace ui
