#pragma once
// Free functions that the desktop pages share: day numbers and dates, handle texts, safe
// file names, the file and folder dialogs that remember the last folder per purpose, and
// integers from the registry with a default.
#include <QDate>
#include <QString>

#include <string>
#include <vector>

namespace ui {
class RegistryKey;
}

// The registry key of the remembered folders (per user).
inline constexpr const char* FILE_PATHS_KEY = "\\Software\\WRDN\\TOVO2\\FilePaths";
// The key below it that holds this installation's remembered folders: one per installation
// root, so that two installations of one user (a central office's and a rink's on one PC)
// never propose each other's folders.
std::string rememberedFoldersKey();

// The zero date of the platform (30 December 1899): "no date".
QDate zeroDate();

// year * 372 + (month - 1) * 31 + (day - 1) as a date. Below 1, and a number that names no
// calendar date (31 April), give the zero date.
QDate dayNumberToDate(int dayNumber);
// The day number of a date; 0 for an invalid date.
int dateToDayNumber(const QDate& date);

// Both mean no record (null, "" or "0" in any pairing), or both are the same text.
bool handlesEqual(const char* a, const char* b);

// Puts '_' in place of every \ : . / , ; ^ + [ ] " = * ? | < > in text.
void makeFileNameSafe(char* text);

// The C library's atol for a text (leading blanks and a sign, digits up to the first
// other character, 0 without digits), held within the range of int.
int atolInt(const char* text);

// The general file dialog. fileName presets the dialog and receives the chosen file (its
// full path); files, when given, is emptied and receives every chosen file (empty after
// Cancel). An empty filter offers all files. The start folder is the folder last chosen
// for purposeKey when one is remembered and still there, else defaultFolder (Windows paths
// are mapped) when it is there, else the user's home; on OK the chosen file's folder is
// remembered under purposeKey. True when the user chose.
bool showFileDialog(std::string& fileName, std::vector<std::string>* files, const QString& filter,
                    const QString& defaultExt, const QString& title, const std::string& defaultFolder,
                    bool save, const char* purposeKey);
// One file to open or save.
bool selectFile(std::string& fileName, const QString& filter, const QString& defaultExt, const QString& title,
                const std::string& defaultFolder, bool save, const char* purposeKey);
// A competition file (".comp", purpose COMP).
bool selectCompetitionFile(std::string& fileName, const QString& title, bool save);
// Several competition files to open; files receives them (empty after Cancel).
bool selectCompetitionFiles(std::vector<std::string>* files, const QString& title);
// A folder, starting at the one last chosen for purposeKey (else at folder, else at the
// user's home, as the file dialog); folder receives the chosen one.
bool selectFolder(const QString& caption, std::string& folder, const char* purposeKey);

// The integer stored under name; when it cannot be read, def is stored there (a failure
// of that is ignored) and returned.
int readRegistryInt(ui::RegistryKey& key, const char* name, int def);
// The integer stored under name, or def; writes nothing.
int peekRegistryInt(const ui::RegistryKey& key, const char* name, int def);
