/*
 * Wires the club page together: four inputs are built, each is bound to a field of the record, and
 * the checks and store functions work on that same record. A new record starts blank except for
 * its number, for which the club control is asked. After a save, rowAfterStore looks for the new
 * club by rebuilding the line the list shows for it, and falls back on the base page's search by
 * key.
 */
#include "desk/admin/Logicclubedit.h"

#include "db/TovoSessionControl.h"
#include "desk/ui/ListBox.h"

#include <cstdio>

namespace {

const LogicPageBase::PageForm CLUB_PAGE = {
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

struct ClubSheet {
    TNumEdit* nr;
    ui::Edit* name;
    ui::Edit* code;
    ui::Edit* city;
};

ClubSheet buildSheet(ui::SheetLayout& layout)
{
    ClubSheet s{};
    s.nr = layout.row<TNumEdit>(0, "clubNrLabel", "clubNrEdit", 90, 201803);
    s.nr->setMaxLength(8);
    s.nr->SetMinValue(0);
    s.nr->SetMaxValue(999999);
    s.name = layout.row<ui::Edit>(1, "clubNameLabel", "clubNameEdit", 300, 201804);
    s.name->setMaxLength(35);
    s.code = layout.row<ui::Edit>(2, "clubCodeLabel", "clubCodeEdit", 90, 201805);
    s.code->setMaxLength(7);
    s.city = layout.row<ui::Edit>(3, "clubCityLabel", "clubCityEdit", 260, 201806);
    s.city->setMaxLength(25);
    return s;
}

} // namespace

LogicClubEdit::LogicClubEdit()
    : LogicEditPage(CLUB_PAGE, ControlAccessor->session->club), clubControl(ControlAccessor->session->club)
{
    const ClubSheet& s = useSheet(buildSheet);
    bindNumber(&ClubDataRec::clbClubNr, s.nr);
    bindText(&ClubDataRec::clbCity, s.city);
    bindText(&ClubDataRec::clbClubCode, s.code);
    bindText(&ClubDataRec::clbClubName, s.name);

    // Refuses a negative number, including the -1 that getUniqueNumber puts into a new record when
    // it fails.
    checks.push_back({[this] { return record.clbClubNr < 0; }, 8122});
    checkFilled(s.name, 8123);
    checkFilled(s.code, 8124);
    checkFilled(s.city, 8125);
    checkUnique(&ClubDataRec::clbClubNr, [this](int& err) { return clubControl->nrExists(record.clbClubNr, err); },
                8126, 8127);
    // The number checked again as it is stored: another program may have taken it since.
    failureAnswers.push_back({TOVO_ERR_CLUB_NR_TAKEN, 8126, 8127});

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
    // A true result means failure, so nr is handed on only after a successful call.
    if (clubControl->getUniqueNo(nr, err))
        return -1;
    return nr;
}

std::string LogicClubEdit::listLine(const ClubDataRec& club)
{
    char line[128] = {};
    // Pads the number on the left to four places and the code on the right to seven: 12, ABC and
    // Foo give two spaces, 12, a space, ABC, five spaces, Foo. A change of this format makes
    // rowAfterStore miss the row.
    std::snprintf(line, sizeof line, "%4i %-7s %s", club.clbClubNr, club.clbClubCode, club.clbClubName);
    return line;
}

int LogicClubEdit::rowAfterStore(const std::string& key, bool created)
{
    // A new club is its list line's row; its handle finds it when no line is the same.
    if (created) {
        // The list holds converted text, so the line is converted before it is compared. Of
        // several equal lines the first one is taken.
        const QString line = shownText(listLine(record));
        ui::ListBox* list = form().algListBoxSmal;
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i) == line)
                return int(list->itemObject(i));
    }
    return LogicEditPage::rowAfterStore(key, created);
}
