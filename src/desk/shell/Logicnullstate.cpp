#include "desk/shell/Logicnullstate.h"

#include "desk/shell/Competitionsummary.h"
#include "desk/shell/Controlsaccessor.h"

#include "db/TovoConfig.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/ListBox.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// The import time of a database that was never imported.
constexpr int TEXT_NEVER_IMPORTED = 8506;

bool handleSet(const char* handle)
{
    return handle && handle[0] && std::strcmp(handle, "0") != 0;
}

// The import time as local time: day, month, year, hour and minute, the day written as every
// other date of the program.
std::string importDateText(long seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return std::string();
    char text[256] = {};
    std::strftime(text, sizeof text, "%d-%m-%Y %H:%M", &local);
    return text;
}

} // namespace

std::string LogicNullState::statusLine(int dbRole, const char* ownIcerinkID, const char* rinkCode, int season,
                                       int nodeNr, long importTime, const char* remoteHost, const std::string& never)
{
    // A database that was never imported shows so, not the first second of 1970.
    const std::string date = importTime > 0 ? importDateText(importTime) : never;
    // Each role shows itself as what it is: a database of neither role (a home database, or a
    // rink's whose node record names another node) is neither a rink's nor the central one,
    // whatever home rink it has.
    // Before the home rink is set there is no rink to name (the library's word for none is the
    // central database's, "PRIMARY").
    const std::string code = rinkCode ? rinkCode : "";
    const bool hasRink = handleSet(ownIcerinkID);
    std::string who;
    if (dbRole == 1)
        who = "Icerink " + (hasRink ? code : std::string("(no home rink set)"));
    else if (dbRole == 2)
        who = "CENTRAL";
    else
        who = hasRink ? "HOME (no role), Icerink " + code : std::string("HOME (no role)");
    char line[512] = {};
    std::snprintf(line, sizeof line, "[ %s, Season %i, Node %i, Import=%s]", who.c_str(), season, nodeNr, date.c_str());
    std::string out = line;
    if (remoteHost) {
        out += "[Running on ";
        out += remoteHost;
        out += "]";
    }
    return out;
}

int LogicNullState::activate(int& err)
{
    err = 0;
    TControlAccessor& f = form();

    // 1. The installation. A home rink that the database does not hold (yet) has no code to
    // show; a rink code that cannot be read is told. Both show an empty code.
    TovoInstanceInfoStruct info;
    char rinkCode[64] = {};
    int readErr = 0;
    if (f.getDatabaseInfo(&info, rinkCode, readErr) && readErr != TOVO_ERR_ICERINK_NOT_FOUND)
        report("installation", "getting the code of the own ice rink", readErr);
    long importTime = 0;
    if (f.session && f.session->configuration)
        importTime = f.session->configuration->getInt("LatestImportDate", 0);

    // 2. and 3. The status line, with the server when it is not this PC.
    const char* remoteHost = nullptr;
    if (f.session && f.session->sessionOpen) {
        bool isLocal = true;
        char* host = nullptr;
        f.session->getClientSessionInfo(isLocal, &host);
        if (!isLocal)
            remoteHost = host ? host : "";
    }
    const std::string line =
        statusLine(info.dbRole, info.ownIcerinkID, rinkCode, info.season, info.nodeNr, importTime, remoteHost,
                   ui::AnsiText::fromQt(f.text(TEXT_NEVER_IMPORTED), f.textCharset()));
    // 4.
    f.algStaticText->setText(ui::AnsiText::toQt(line, f.textCharset()));
    f.algStaticText->show();

    // 5. The chosen competition, or the emblem and the information lines.
    if (f.competitionSelected && f.currentCompetitionHandle[0]) {
        showCompetitionSummary();
    } else {
        f.algListBoxBig->hide();
        f.algPanelButtons->hide();
        f.algImageWRDN->show();
        f.algInfoText->show();
    }
    // 6.
    applyLanguage();
    return 0;
}

void LogicNullState::deactivate()
{
    TControlAccessor& f = form();
    if (f.currentCompetitionHandle[0]) {
        f.algListBoxBig->hide();
        f.algListBoxBig->clear();
    }
    f.algImageWRDN->hide();
    f.algInfoText->hide();
}

const char* LogicNullState::getHelpFile()
{
    return "Status.html";
}

void LogicNullState::applyLanguage()
{
    TControlAccessor& f = form();
    QStringList lines;
    for (int id = 8501; id <= 8505; ++id)
        lines << f.text(id);
    f.algInfoText->setPlainText(lines.join('\n'));
}

LogicDefaultInteraction* LogicNullState::createListState(int, int& err)
{
    err = 0;
    form().algListBoxBig->setItemIndex(-1);
    form().algMenu->setFocus();
    return nullptr;
}

void LogicNullState::showCompetitionSummary()
{
    TControlAccessor& f = form();
    ui::ListBox* list = f.algListBoxBig;
    const int charset = f.textCharset();
    auto add = [&](const std::string& bytes) { list->addItem(ui::AnsiText::toQt(bytes, charset)); };
    auto text = [&](int id) { return ui::AnsiText::fromQt(f.text(id), charset); };

    list->beginUpdate();
    list->clear();
    CompetitionSummary c;
    if (readCompetitionSummary(f.session, f.currentCompetitionHandle, c)) {
        add("Unable to retrieve competition data");
    } else {
        char line[512];
        add("");
        add(text(200000));
        add("");
        add("");
        std::snprintf(line, sizeof line, "   %s %s", text(201016).c_str(), c.code.c_str());
        std::string codeLine = line;
        if (c.revision > 0) {
            std::snprintf(line, sizeof line, " rev. %i", c.revision);
            codeLine += line;
        }
        add(codeLine);
        add("   " + c.name);
        add("");
        add("   " + c.icerinkName);
        char date[32] = {}, time[32] = {};
        TovoResultSet::dateToStr(date, c.startDate);
        TovoResultSet::timeToStr(time, c.startTime);
        std::snprintf(line, sizeof line, "   %s %s %s %s", text(200001).c_str(), date, text(200002).c_str(), time);
        add(line);
        add("");
        std::snprintf(line, sizeof line, "%7d %s", c.distances, text(200003).c_str());
        add(line);
        std::snprintf(line, sizeof line, "%7d %s", c.groups, text(200004).c_str());
        add(line);
        std::snprintf(line, sizeof line, "%7d %s", c.competitors, text(200005).c_str());
        add(line);
    }
    list->endUpdate();
    f.placeBigList(false);
    list->show();
}
