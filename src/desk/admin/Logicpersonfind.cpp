/*
 * Finds persons by a typed text, shows the chosen one's details and appends that person as a
 * comma-separated line to a log file. A search fills the navigation list from a result set and
 * selects its first item; selecting an item loads the record into person, looks up the club number
 * and redraws the detail text. The log line is built from that same person and clubNumber, so what
 * is written is what was loaded last. listIndex holds the result set row on show, and listCount
 * guards use of the result set. The log file's path is kept in the configuration between runs.
 */
#include "desk/admin/Logicpersonfind.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Logicnullstate.h"
#include "desk/shell/Utilities.h"

#include "db/TovoConfig.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "platform/InstallRoot.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/Button.h"
#include "desk/ui/Edit.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/Services.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/Win32.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int CONFIG_TEXT_SIZE = 1024;

LogicPersonFind::Sheet buildSheet(ui::SheetLayout& layout)
{
    LogicPersonFind::Sheet s{};
    QWidget* sheet = s.sheet = layout.sheet();
    s.mask = new ui::Edit(sheet, "persFindEditMask");
    s.mask->setGeometry(16, 14, 300, 23);
    // One less than the buffer size, which leaves room for the terminating zero.
    s.mask->setMaxLength(TOVO_PERSON_SEARCH_SIZE - 1);
    s.search = new ui::Button(sheet, "persFindButtonSearch", "Search");
    s.search->setGeometry(326, 13, 110, 25);
    s.detailGroup = new QGroupBox("Person", sheet);
    s.detailGroup->setObjectName("persFindDetailGroup");
    s.detailGroup->setGeometry(16, 50, 560, 200);
    s.detail = new QPlainTextEdit(s.detailGroup);
    s.detail->setObjectName("persFindMemoDetail");
    s.detail->setReadOnly(true);
    s.detail->setGeometry(12, 24, 536, 164);
    s.log = new ui::Button(sheet, "persFindButtonLog", "Add to logfile");
    s.log->setGeometry(590, 60, 150, 25);
    s.setLog = new ui::Button(sheet, "persFindButtonSetLog", "Set logfile");
    s.setLog->setGeometry(590, 95, 150, 25);
    // The sheet is built without a page object at hand, so the clicks go out through
    // ControlAccessor with the sending control, and onCustomButton tells the buttons apart by that
    // pointer.
    for (ui::Button* b : {s.search, s.log, s.setLog})
        b->OnClick = [](QObject* sender) { ControlAccessor->OnCustomButton(sender); };
    s.mask->OnKeyPress = [](QObject* sender, char& key) { ControlAccessor->OnCustomKeyPress(sender, key); };
    return s;
}

// A field of the log line: as it is, or quoted when it holds a separator, a quote or a line end.
std::string logField(const char* text)
{
    // An empty or plain text comes back unchanged. Quotes inside a quoted field are doubled, so
    // that a reader can tell them from the closing one: Jansen, "Jan" becomes "Jansen, ""Jan""".
    const std::string value = text;
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

LogicPersonFind::LogicPersonFind() : personControl(ControlAccessor->session->person), controls(sheetControls("persTabFind", buildSheet))
{
    // Zeroed, so that without a configuration the path ends up empty, which showDetail takes as no
    // log file chosen.
    char path[CONFIG_TEXT_SIZE] = {};
    if (TovoConfig* config = ControlAccessor->session->configuration)
        config->getString(path, "perslog");
    logFilePath = path;
    defaultButton = controls.log;
}

LogicPersonFind::~LogicPersonFind() = default;

int LogicPersonFind::activate(int& err)
{
    err = 0;
    person = PersonDataRec{};
    if (const int failed = openPage(err))
        return failed;
    form().algStaticText->show();
    form().algTitleBox->show();
    return 0;
}

void LogicPersonFind::deactivate()
{
    closePage();
    form().algListBoxSmal->hide();
    form().algTitleBox->hide();
    // The rows in the list box refer to this result set, so both are emptied together. With
    // listCount at zero, selectListItem loads nothing and showDetail shows an empty text.
    listSet.reset();
    listCount = 0;
    form().algListBoxSmal->clear();
}

void LogicPersonFind::focusFirstField()
{
    controls.mask->setFocus();
}

void LogicPersonFind::selectListItem(int index)
{
    ui::ListBox* list = form().algListBoxSmal;
    // The position in the list box is not used as the row: each item carries its row in the result
    // set as its object. An index outside the list, such as 0 after a search without hits, gives
    // -1 and loads nothing.
    const int row = index >= 0 && index < list->count() ? int(list->itemObject(index)) : -1;
    if (row >= 0 && row != listIndex && listCount > 0) {
        // Kept because getRecord writes straight into person; after a failure the copy is put
        // back, and listIndex still names the row from before.
        PersonDataRec kept = person;
        int err = 0;
        // The contact fields of every person only with the right to see them.
        const int mode = form().isFunctionAllowed(8) ? 2 : 0;
        if (personControl->getRecord(listSet.get(), &person, row, mode, err)) {
            form().errorReport->report("switching person", "getting other person", 0, err);
            person = kept;
        } else {
            // Cleared first, so that a failed lookup cannot leave the previous person's club
            // number with the new person.
            clubNumber = 0;
            err = 0;
            // A text that cannot be read stays empty.
            static_cast<void>(form().session->club->getClubInfo(person.prsClubID, nullptr, nullptr, &clubNumber, err));
            listIndex = row;
        }
    }
    showDetail();
    // Searches for the item by its row, so the highlight follows the record really loaded: after a
    // failed load it returns to the former item, or to none when listIndex is -1.
    int item = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->itemObject(i) == listIndex)
            item = i;
    list->setItemIndex(item);
}

const char* LogicPersonFind::getHelpFile()
{
    return "FindPerson.html";
}

void LogicPersonFind::onCustomButton(QObject* sender, bool& switchState)
{
    switchState = false;
    if (sender == controls.search) {
        search(controls.mask->text());
        // With the old text selected, the next typed text replaces it.
        controls.mask->selectAll();
    } else if (sender == controls.setLog) {
        chooseLogFile();
    } else if (sender == controls.log) {
        addToLog();
        controls.mask->selectAll();
    }
}

void LogicPersonFind::onCustomKeyPress(QObject* sender, char& key)
{
    // 13 is the Enter key. Zeroing the key marks it as handled, and the search then runs as if its
    // button had been clicked.
    if (key != 13 || !sender || sender != controls.mask)
        return;
    key = 0;
    bool ignored = false;
    onCustomButton(controls.search, ignored);
}

bool LogicPersonFind::showPage(int& err)
{
    err = 0;
    form().algListBoxSmal->show();
    controls.sheet->setPageControl(form().algTabCtrlData);
    form().algTabCtrlData->setActivePage(controls.sheet);
    applyLanguage();
    form().algButtonAbortChanges->show();
    form().algButtonClose->show();
    showDetail();
    controls.sheet->setFocus();
    // False means success here, with err at 0.
    return false;
}

void LogicPersonFind::applyLanguage()
{
    TControlAccessor& f = form();
    f.algStaticText->setText(f.text(203300));
    f.algTitleBox->setText(f.text(290301));
    controls.sheet->setCaption(f.text(203301));
    controls.detailGroup->setTitle(f.text(203302));
    controls.setLog->setText(f.text(203303));
    controls.log->setText(f.text(203304));
    controls.search->setText(f.text(203305));
    applyButtonTexts();
}

void LogicPersonFind::hidePage()
{
    controls.sheet->setPageControl(nullptr);
    hideEditButtons();
}

LogicDefaultInteraction* LogicPersonFind::createCloseState(int& err, bool)
{
    err = 0;
    return new LogicNullState();
}

void LogicPersonFind::search(const QString& text)
{
    // The library takes the text as a literal, whatever characters it holds.
    std::string selection = ui::AnsiText::fromQt(text, form().textCharset());
    fillNavigationList(personControl, form().algListBoxSmal, 0, listSet, listCount, 4, 0,
                       "filling the navigation listbox", selection.c_str(), "");
    // Rows count anew in each result set. Without this reset, going from row 0 of the old list to
    // row 0 of the new one would look like no change, and selectListItem would keep the old
    // person.
    listIndex = -1;
    selectListItem(0);
}

void LogicPersonFind::showDetail()
{
    QString detail;
    if (listCount > 0) {
        char name[TOVO_PERSON_LINE_SIZE] = {};
        personControl->makeFullName(name, &person);
        char text[1024] = {};
        // The lines are joined in the library's character set and converted once as a whole; a
        // text too long for the buffer is cut off, still terminated.
        std::snprintf(text, sizeof text, "%s\r\n%s\r\n%s\r\n%s %s\r\n%s, %s\r\n%i", person.prsNatRefNr, name,
                      person.prsAddress, person.prsZipCode, person.prsCity, person.prsTelephone1, person.prsEmail,
                      clubNumber);
        detail = ui::AnsiText::toQt(text, form().textCharset());
        detail.replace("\r\n", "\n");
    }
    controls.detail->setPlainText(detail);
    // Logging needs both a person to write and a file to write to.
    controls.log->setEnabled(listCount > 0 && !logFilePath.empty());
    focusFirstField();
}

std::string LogicPersonFind::logLine() const
{
    // Eleven fields in a fixed order: these seven, the club number, then three contact fields. The
    // first loop ends each field with a comma and the second starts each with one, so the number
    // sits between them without a doubled or trailing comma. Empty fields keep their place.
    const char* fields[] = {person.prsNatRefNr, person.prsFirstName, person.prsPreFix, person.prsLastName,
                            person.prsAddress,  person.prsZipCode,   person.prsCity};
    std::string line;
    for (const char* f : fields)
        line += logField(f) + ",";
    line += std::to_string(clubNumber);
    for (const char* f : {person.prsTelephone1, person.prsMobilePhone, person.prsEmail})
        line += "," + logField(f);
    return line;
}

void LogicPersonFind::addToLog()
{
    const std::string path = platform::mapWindowsPath(logFilePath);
    // The log names the persons found, with their addresses: its user's alone.
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    // The mode given to open counts only when the file is created; this also narrows a file that
    // already existed.
    if (fd >= 0)
        ::fchmod(fd, 0600);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "ab") : nullptr;
    // After a successful fdopen the stream owns the descriptor and fclose closes it; only when
    // fdopen fails must it be closed here.
    if (!file && fd >= 0)
        ::close(fd);
    if (!file) {
        ui::messageBox(QString("Error while opening file: ") + QString::fromLocal8Bit(logFilePath.c_str()), "Error",
                       ui::MB_OK);
        return;
    }
    const std::string line = logLine() + "\r\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    // fclose stands first so that the file is closed even after a short write. Its result matters
    // too, since buffered data may reach the disk only then.
    if (std::fclose(file) != 0 || !written)
        ui::messageBox(QString("Error while writing file: ") + QString::fromLocal8Bit(logFilePath.c_str()), "Error",
                       ui::MB_OK);
}

void LogicPersonFind::chooseLogFile()
{
    // The dialog works on a copy, so cancelling leaves the current path as it was.
    std::string chosen = logFilePath;
    if (!selectFile(chosen, "(*.txt)|*.txt", ".txt", "logfile", "", true, ""))
        return;
    logFilePath = chosen;
    if (TovoConfig* config = form().session->configuration)
        config->setString(logFilePath.c_str(), "perslog");
}
