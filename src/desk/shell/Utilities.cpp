/*
 * Converts day numbers and dates, compares and cleans texts, runs the file and folder dialogs and
 * reads integers from the registry. The file selectors are thin calls of showFileDialog, while
 * selectFolder builds a request of its own; both take their opening folder from startFolder and
 * pass the user's choice to rememberFolder. Those two share one registry key of the current user,
 * derived from the installation root, with a value per purpose. Paths are byte strings for the
 * callers and QString inside, converted by localPath and nativePath.
 */
#include "desk/shell/Utilities.h"

#include "desk/ui/RegistryKey.h"
#include "desk/ui/Services.h"

#include "platform/InstallRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

// Undoes dateToDayNumber, in which each month takes 31 numbers and each year 12 * 31 = 372. 15
// March 2024 is 2024 * 372 + 2 * 31 + 14 = 753004; back again, 753004 / 372 is 2024, 753004 / 31 =
// 24290 leaves 2 after % 12 (March), and 753004 % 31 is 14 (the 15th).
QDate dayNumberToDate(int dayNumber)
{
    // Numbers from 1 to 371 pass this test but give year 0, which QDate does not accept, so they
    // end at the zero date below.
    if (dayNumber < 1)
        return zeroDate();
    const int year = dayNumber / 372;
    const int month = (dayNumber / 31) % 12 + 1;
    const int day = dayNumber % 31 + 1;
    // A number that names no date (a 31st of a short month) is no date either; the pages
    // never pass one, but nothing they read may stop the program.
    if (!QDate::isValid(year, month, day))
        return zeroDate();
    return QDate(year, month, day);
}

int dateToDayNumber(const QDate& date)
{
    if (!date.isValid())
        return 0;
    return date.year() * 372 + (date.month() - 1) * 31 + (date.day() - 1);
}

bool handlesEqual(const char* a, const char* b)
{
    // Only the exact text "0" counts as no record; "00" is compared as an ordinary text.
    auto none = [](const char* h) { return h == nullptr || h[0] == '\0' || std::strcmp(h, "0") == 0; };
    if (none(a) && none(b))
        return true;
    if (none(a) || none(b))
        return false;
    return std::strcmp(a, b) == 0;
}

void makeFileNameSafe(char* text)
{
    if (!text)
        return;
    static const char unsafe[] = "\\:./,;^+[]\"=*?|<>";
    // The text keeps its length and is changed in place. The loop ends at the terminator, which
    // strchr would otherwise find in the list. Dots go too: "a/b.txt" becomes "a_b_txt".
    for (char* p = text; *p; ++p)
        if (std::strchr(unsafe, *p))
            *p = '_';
}

int atolInt(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    // The cast matters for bytes above 127: where char is signed they would be negative, which
    // isspace does not allow.
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p - '0');
        // Holding v at 2147483648, one above INT_MAX, keeps v * 10 far from overflow and still
        // lets a negative text reach INT_MIN: "-99999999999" ends as -2147483648, the same digits
        // without the sign as 2147483647.
        if (v > 1LL + INT_MAX)
            v = 1LL + INT_MAX;  // saturate; the digits after no longer matter
        ++p;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int(v);
}

namespace {

QString localPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string nativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// An empty result stands for no purpose and for a value that cannot be read alike; startFolder
// passes over it.
QString rememberedFolder(const char* purposeKey)
{
    if (!purposeKey || !*purposeKey)
        return QString();
    ui::RegistryKey key(ui::RegistryRoot::CurrentUser, rememberedFoldersKey());
    QString folder;
    if (!key.readString(purposeKey, folder))
        return QString();
    return folder;
}

// Where a dialog opens: the folder remembered for its purpose, else the caller's, the first of
// them that is there; else the user's home (never the folder the program was started from).
QString startFolder(const char* purposeKey, const std::string& proposed)
{
    // Both candidates are worked out before the first is tested, so the proposed path is mapped
    // even when the remembered folder wins.
    for (const QString& folder :
         {rememberedFolder(purposeKey), proposed.empty() ? QString() : localPath(platform::mapWindowsPath(proposed))})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

void rememberFolder(const char* purposeKey, const QString& folder)
{
    if (!purposeKey || !*purposeKey)
        return;
    QString f = QDir::cleanPath(folder);
    // The size test keeps the root "/" from becoming an empty text.
    while (f.size() > 1 && f.endsWith('/'))
        f.chop(1);
    ui::RegistryKey key(ui::RegistryRoot::CurrentUser, rememberedFoldersKey());
    key.writeString(purposeKey, f);  // a folder that cannot be stored is simply not remembered
}

} // namespace

std::string rememberedFoldersKey()
{
    // The root as the file system names it, however it was reached.
    const std::string root = platform::installRoot();
    std::error_code failed;
    // Links and relative parts are resolved, so one installation reached by two routes gets one
    // key. The error_code form does not throw for a file system error; the root is then used as it
    // was given.
    const std::filesystem::path path = std::filesystem::weakly_canonical(root, failed);
    return std::string(FILE_PATHS_KEY) + "\\" + (failed ? root : path.string());
}

bool showFileDialog(std::string& fileName, std::vector<std::string>* files, const QString& filter,
                    const QString& defaultExt, const QString& title, const std::string& defaultFolder,
                    bool save, const char* purposeKey)
{
    // Emptied before the dialog runs, so a Cancel leaves no files of an earlier call. fileName, by
    // contrast, keeps its value on Cancel.
    if (files)
        files->clear();
    ui::FileDialogRequest request;
    // save decides first: with save set, the dialog is a Save dialog even when files is given.
    request.kind = save ? ui::FileDialogKind::Save : (files ? ui::FileDialogKind::OpenMany : ui::FileDialogKind::Open);
    request.title = title;
    request.filter = filter.isEmpty() ? QStringLiteral("All files (*.*)|*.*") : filter;
    request.defaultExt = defaultExt;
    request.folder = startFolder(purposeKey, defaultFolder);
    request.fileName = localPath(fileName);

    QStringList chosen;
    if (!ui::Services::fileDialogs().run(request, chosen) || chosen.isEmpty())
        return false;
    fileName = nativePath(chosen.first());
    if (files)
        for (const QString& c : chosen)
            files->push_back(nativePath(c));
    // Reached only after a choice, so Cancel leaves the remembered folder alone. With several
    // files the folder of the first one counts.
    rememberFolder(purposeKey, QFileInfo(chosen.first()).absolutePath());
    return true;
}

bool selectFile(std::string& fileName, const QString& filter, const QString& defaultExt, const QString& title,
                const std::string& defaultFolder, bool save, const char* purposeKey)
{
    return showFileDialog(fileName, nullptr, filter, defaultExt, title, defaultFolder, save, purposeKey);
}

bool selectCompetitionFile(std::string& fileName, const QString& title, bool save)
{
    return showFileDialog(fileName, nullptr, QStringLiteral("TOVO Competitions (*.comp)|*.comp"),
                          QStringLiteral("comp"), title, std::string(), save, "COMP");
}

bool selectCompetitionFiles(std::vector<std::string>* files, const QString& title)
{
    std::string first;
    // Stands in for a null files, because showFileDialog offers a choice of several only when it
    // gets a list.
    std::vector<std::string> scratch;
    return showFileDialog(first, files ? files : &scratch, QStringLiteral("TOVO Competitions (*.comp)|*.comp"),
                          QStringLiteral("comp"), title, std::string(), false, "COMP");
}

bool selectFolder(const QString& caption, std::string& folder, const char* purposeKey)
{
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogKind::Folder;
    request.title = caption;
    // The incoming value of folder serves as the proposal, used when no remembered folder is
    // there.
    request.folder = startFolder(purposeKey, folder);
    QStringList chosen;
    if (!ui::Services::fileDialogs().run(request, chosen) || chosen.isEmpty())
        return false;
    QString f = QDir::cleanPath(chosen.first());
    folder = nativePath(f);
    rememberFolder(purposeKey, f);
    return true;
}

// Storing the default makes the value visible in the registry after the first read. Without a name
// nothing is read or written and def comes back.
int readRegistryInt(ui::RegistryKey& key, const char* name, int def)
{
    int value = 0;
    if (name && key.readInt(name, value))
        return value;
    if (name) {
        // A key of its own for the write, as the reading one may be open read-only.
        ui::RegistryKey writer(key.root(), key.path());
        writer.writeInt(name, def);
    }
    return def;
}

int peekRegistryInt(const ui::RegistryKey& key, const char* name, int def)
{
    int value = 0;
    if (name && key.readInt(name, value))
        return value;
    return def;
}
