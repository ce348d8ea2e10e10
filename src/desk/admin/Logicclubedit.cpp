#include "admin/Logicclubedit.h"

#include "db/TovoSessionControl.h"
#include "ui/ListBox.h"
#include "ui/SheetLayout.h"

#include <cstdio>

namespace {

const LogicRecordEdit::PageForm CLUB_PAGE = {
    .sheetName = "clubTab",
    .firstInput = "clubNameEdit",
    .listContext = "Club selection listbox",
    .listInfoKind = 0,
    .helpFile = "ClubEdit.html",
    .titleStored = 201800,
    .titleNew = 201801,
    .sheetCaption = 201802,
    .titleBox = 201807,
    .saveTitle = "club data",
    .saveNewText = "saving new club data",
    .saveText = "saving club data",
    .switchTitle = "switching club",
    .switchRefusedText = "switching between clubs",
    .switchReadText = "getting other club",
};

void buildSheet(ui::SheetLayout& layout)
{
    auto* nr = layout.row<TNumEdit>(0, "clubNrLabel", "clubNrEdit", 90);
    nr->setMaxLength(8);
    nr->SetMinValue(0);
    nr->SetMaxValue(999999);
    layout.row<ui::Edit>(1, "clubNameLabel", "clubNameEdit", 300)->setMaxLength(35);
    layout.row<ui::Edit>(2, "clubCodeLabel", "clubCodeEdit", 90)->setMaxLength(7);
    layout.row<ui::Edit>(3, "clubCityLabel", "clubCityEdit", 260)->setMaxLength(25);
}

} // namespace

LogicClubEdit::LogicClubEdit()
    : LogicRecordPage(CLUB_PAGE, ControlAccessor->session->club), clubControl(ControlAccessor->session->club)
{
    useSheet(buildSheet);
    auto* nr = control<TNumEdit>("clubNrEdit");
    auto* city = control<ui::Edit>("clubCityEdit");
    auto* code = control<ui::Edit>("clubCodeEdit");
    auto* name = control<ui::Edit>("clubNameEdit");
    addText(control<QWidget>("clubNrLabel"), 201803);
    addText(control<QWidget>("clubNameLabel"), 201804);
    addText(control<QWidget>("clubCodeLabel"), 201805);
    addText(control<QWidget>("clubCityLabel"), 201806);

    bindNumber(&ClubDataRec::clbClubNr, nr);
    bindText(&ClubDataRec::clbCity, city);
    bindText(&ClubDataRec::clbClubCode, code);
    bindText(&ClubDataRec::clbClubName, name);

    checks.push_back({[this] { return record.clbClubNr < 0; }, 8122});
    checkFilled(name, 8123);
    checkFilled(code, 8124);
    checkFilled(city, 8125);
    checkUnique(&ClubDataRec::clbClubNr, [this](int& err) { return clubControl->nrExists(record.clbClubNr, err); },
                8126, 8127);

    store.initNew = [this] {
        record = ClubDataRec{};
        record.clbClubNr = getUniqueNumber();
    };
    storeByRow(clubControl);
    createWithHandle(clubControl);
    keysByHandle(clubControl);
}

int LogicClubEdit::getUniqueNumber()
{
    int nr = -1, err = 0;
    if (clubControl->getUniqueNo(nr, err))
        return -1;
    return nr;
}

std::string LogicClubEdit::listLine(const ClubDataRec& club)
{
    char line[128] = {};
    std::snprintf(line, sizeof line, "%4i %-7s %s", club.clbClubNr, club.clbClubCode, club.clbClubName);
    return line;
}

int LogicClubEdit::rowAfterStore(const std::string& key, bool created)
{
    // A new club is its list line's row; its handle finds it when no line is the same.
    if (created) {
        const QString line = ui::AnsiText::toQt(listLine(record), ControlAccessor->textCharset());
        ui::ListBox* list = ControlAccessor->algListBoxSmal;
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i) == line)
                return int(list->itemObject(i));
    }
    return LogicRecordPage::rowAfterStore(key, created);
}
