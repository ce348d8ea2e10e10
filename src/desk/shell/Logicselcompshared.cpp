#include "shell/Logicselcompshared.h"

#include "shell/Controlsaccessor.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "db/TovoSessionControl.h"
#include "ui/ListBox.h"
#include "ui/SheetLayout.h"

#include <QFontDatabase>
#include <QLabel>

namespace {

void buildSheet(ui::SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    auto* label = new QLabel(sheet);
    label->setObjectName("selCompLabel");
    label->setGeometry(ui::SheetLayout::LABEL_LEFT, 8, 600, 20);
    auto* list = new ui::ListBox(sheet, "selCompListBox");
    // The competitions' lines are laid out in columns of characters.
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list->setGeometry(ui::SheetLayout::LABEL_LEFT, 32, 740, 330);
}

} // namespace

LogicSelCompShared::LogicSelCompShared()
{
    ui::SheetLayout layout(&form(), "SelCompTab");
    if (layout.isNew())
        buildSheet(layout);
    SelCompTab = layout.sheet();
    selCompListBox = form().control<ui::ListBox>("selCompListBox");
    selCompLabel = form().control<QLabel>("selCompLabel");
}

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
    TovoSessionControl* session = form().session;
    if (session && session->competition)
        fillNavigationList(session->competition, selCompListBox, -1, competitionList, competitionCount, 0, 0,
                           "Competition selection listbox", "", "");
    return 0;
}

void LogicSelCompShared::releaseCompetitionList()
{
    if (competitionList && form().session)
        form().session->destroyResultSet(competitionList);
    competitionList = nullptr;
    competitionCount = 0;
}

bool LogicSelCompShared::getSelectedCompetition(char* handle)
{
    handle[0] = 0;
    const int item = selCompListBox->itemIndex();
    if (item < 0 || !competitionList)
        return false;
    int err = 0;
    return form().session->competition->getHandle(competitionList, handle,
                                                  static_cast<int>(selCompListBox->itemObject(item)), err);
}

void LogicSelCompShared::applySelCompLanguage()
{
    selCompLabel->setText(form().text(290001));
}

void LogicSelCompShared::hideSelCompPage()
{
    selCompListBox->clear();
    SelCompTab->setPageControl(nullptr);
    releaseCompetitionList();
}
