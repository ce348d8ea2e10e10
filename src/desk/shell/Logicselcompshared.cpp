/*
 * Builds and serves a tab page that lists competitions so that one of them can be chosen.
 * fillCompetitionList loads a result set into the list box and keeps it, and
 * getSelectedCompetition later takes the object value of the selected item as the row number in
 * that same set. List box and set therefore belong together, and hideSelCompPage gives up both.
 */
#include "desk/shell/Logicselcompshared.h"

#include "desk/shell/Controlsaccessor.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "db/TovoSessionControl.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/SheetLayout.h"

#include <QFontDatabase>
#include <QLabel>

namespace {

LogicSelCompShared::Sheet buildSheet(ui::SheetLayout& layout)
{
    LogicSelCompShared::Sheet s{layout.sheet(), nullptr, new QLabel(layout.sheet())};
    s.label->setObjectName("selCompLabel");
    s.label->setGeometry(ui::SheetLayout::LABEL_LEFT, 8, 600, 20);
    s.list = new ui::ListBox(s.sheet, "selCompListBox");
    // The competitions' lines are laid out in columns of characters.
    s.list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    s.list->setGeometry(ui::SheetLayout::LABEL_LEFT, 32, 740, 330);
    return s;
}

} // namespace

LogicSelCompShared::LogicSelCompShared() : selComp(sheetControls("SelCompTab", buildSheet)) {}

LogicSelCompShared::~LogicSelCompShared()
{
    releaseCompetitionList();
}

const char* LogicSelCompShared::getHelpFile()
{
    return "SelComp.html";
}

int LogicSelCompShared::activateSelComp()
{
    return 0;
}

int LogicSelCompShared::fillCompetitionList()
{
    // Without a session or its competition control nothing is loaded, and the result is still 0.
    TovoSessionControl* session = form().session;
    if (session && session->competition)
        fillNavigationList(session->competition, selComp.list, -1, competitionList, competitionCount, 0, 0,
                           "Competition selection listbox", "", "");
    return 0;
}

void LogicSelCompShared::releaseCompetitionList()
{
    competitionList.reset();
    competitionCount = 0;
}

bool LogicSelCompShared::getSelectedCompetition(char* handle)
{
    // Emptied first, so that the early return leaves an empty text and not the caller's old
    // content.
    handle[0] = 0;
    const int item = selComp.list->itemIndex();
    if (item < 0 || !competitionList)
        return false;
    int err = 0;
    return form().session->competition->getHandle(competitionList.get(), handle,
                                                  static_cast<int>(selComp.list->itemObject(item)), err);
}

void LogicSelCompShared::applySelCompLanguage()
{
    selComp.label->setText(form().text(290001));
}

void LogicSelCompShared::hideSelCompPage()
{
    // The items go before the set is released, because their object values are row numbers that
    // mean nothing without it.
    selComp.list->clear();
    selComp.sheet->setPageControl(nullptr);
    releaseCompetitionList();
}
