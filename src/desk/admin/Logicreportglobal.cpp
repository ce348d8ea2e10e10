/*
 * Lets the user choose a report from a catalogue tree and set its filters, then has the engine
 * run, save or read back that selection. buildSelection carries the controls into the shared
 * selection and showSelection carries it back. Combo boxes and check lists hold row numbers of the
 * loaded result sets, so those sets must outlive the items that refer to them. buildSelection and
 * the batch loop both pass the selection through applyRinkRestrictions, which can hold it to the
 * own area and region. Before a report the texts belonging to the selection's numbers must be set
 * by setTextPointers.
 */
#include "desk/admin/Logicreportglobal.h"

#include "desk/shell/Globrepcatalogue.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Logiclingo.h"
#include "desk/shell/Logicnullstate.h"
#include "desk/shell/Numedit.h"
#include "desk/shell/Qvcombobox.h"
#include "desk/shell/Qvtreeview.h"
#include "desk/shell/Utilities.h"
#include "desk/shell/Warningwithsuppressdlg.h"

#include "db/TovoHelpers.h"
#include "db/TovoRecordControl.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"
#include "files/TovoAdminProcessControl.h"
#include "files/TovoGlobRepProcessControl.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoValidDistanceSessionControl.h"
#include "platform/Clock.h"
#include "platform/InstallRoot.h"
#include "desk/ui/DatePicker.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/Button.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/Edit.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/Screen.h"
#include "desk/ui/Services.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/Win32.h"

#include <QFrame>
#include <QLabel>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

using Page = LogicDefaultInteraction;

using ui::SheetLayout;

// Taking the array by reference keeps its size known, so toField gets the real field and not a
// bare pointer whose length is lost.
template <int N>
void readField(char (&field)[N], const QString& text)
{
    ui::AnsiText::toField(field, text, Page::charset());
}

// ---------------------------------------------------------------------------------------
// The tab sheets as designed

constexpr int ROW_PITCH = 28;
// The general sheet: the catalogue tree on the left, the options in two columns beside it.
constexpr int OPTION_LABEL = 272;
// A label starts at 272 and is 136 wide by default, so it ends at 408 and leaves a gap of 4 before
// the input.
constexpr int OPTION_INPUT = 412;

int rowTop(int row)
{
    return SheetLayout::TOP + row * ROW_PITCH;
}

QLabel* labelAt(SheetLayout& layout, QWidget* parent, const char* name, int left, int row, int textId,
                int width = 136)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(left, rowTop(row) + 3, width, SheetLayout::INPUT_HEIGHT - 4);
    // Id 0 keeps a label out of the translated texts; its caller sets a fixed text, as for ".000"
    // on the general sheet.
    if (textId != 0)
        layout.text(label, textId);
    return label;
}

template <class T>
T* placed(QWidget* parent, const QString& name, int left, int row, int width)
{
    T* control = new T(parent, name);
    control->setGeometry(left, rowTop(row), width, SheetLayout::INPUT_HEIGHT);
    return control;
}

template <class Combo>
Combo* editableCombo(Combo* combo, int maxLength)
{
    // Deleting the text chooses nothing again.
    combo->setComboStyle(ui::ComboStyle::DropDown);
    combo->setMaxLength(maxLength);
    return combo;
}

ui::Button* notifyClicks(ui::Button* button)
{
    // The handler passes on just the control that was clicked; onCustomButton finds the action by
    // comparing that pointer with the sheet's controls.
    button->OnClick = [](QObject* s) { ControlAccessor->OnCustomButton(s); };
    return button;
}

LogicReportGlobal::GeneralSheet buildGeneralSheet(SheetLayout& layout)
{
    LogicReportGlobal::GeneralSheet s{};
    ui::TabSheet* sheet = s.sheet = layout.sheet();
    s.templates = new TQVTreeView(sheet, "globRepMenuTemplates");
    s.templates->setGeometry(8, SheetLayout::TOP, OPTION_LABEL - 20, 12 * ROW_PITCH);
    TControlAccessor::makeCustomMenu(s.templates, true);

    labelAt(layout, sheet, "globRepLabelDistances", OPTION_LABEL, 0, 210207);
    // The boxes are 76 wide and 82 apart, so they start at 412, 494, 576 and 658 with a gap of 6
    // between them.
    for (int i = 0; i < 4; ++i)
        s.distances[i] = editableCombo(
            placed<ui::ComboBox>(sheet, QString("globRepComboBoxDist%1").arg(i + 1), OPTION_INPUT + i * 82, 0, 76), 5);
    labelAt(layout, sheet, "globRepLabelTimeType", OPTION_LABEL, 1, 210208);
    s.timeType = placed<ui::ComboBox>(sheet, "globRepComboBoxTimeType", OPTION_INPUT, 1, 240);
    labelAt(layout, sheet, "globRepLabelSplitCat", OPTION_LABEL, 2, 210308);
    s.grouping = placed<ui::ComboBox>(sheet, "globRepComboBoxSplitCat", OPTION_INPUT, 2, 240);
    auto* panel = new QFrame(sheet);
    panel->setObjectName("Panel1");
    panel->setGeometry(OPTION_LABEL, rowTop(3), OPTION_INPUT - OPTION_LABEL + 240, SheetLayout::INPUT_HEIGHT);
    // labelAt and placed add the sheet's top margin to the position, but the panel already sits at
    // its row. The label and the box are therefore moved back to the panel's own upper edge.
    labelAt(layout, panel, "globRepLabelOptions", 0, 0, 210309)->move(0, 3);
    s.optionalField = placed<ui::ComboBox>(panel, "globRepComboBoxOptions", OPTION_INPUT - OPTION_LABEL, 0, 240);
    s.optionalField->move(OPTION_INPUT - OPTION_LABEL, 0);
    labelAt(layout, sheet, "globRepLabelNationality", OPTION_LABEL, 4, 210212);
    s.nationality = editableCombo(placed<ui::ComboBox>(sheet, "globRepComboBoxNationality", OPTION_INPUT, 4, 240), 0);
    labelAt(layout, sheet, "globRepComboBoxIcerinkFilterLabel", OPTION_LABEL, 5, 210280);
    s.raceRink = editableCombo(placed<ui::ComboBox>(sheet, "globRepComboBoxIcerinkFilter", OPTION_INPUT, 5, 240), 0);
    labelAt(layout, sheet, "globRepLabelMaxTime", OPTION_LABEL, 6, 210305);
    s.maxTime = placed<ui::Edit>(sheet, "globRepEditMaxTime", OPTION_INPUT, 6, 90);
    s.maxTime->setMaxLength(11);
    labelAt(layout, sheet, "globRepLabelMaxPoints", OPTION_LABEL, 7, 210306);
    // Takes whole points only, the ".000" beside it being a fixed label. buildSelection multiplies
    // by 1000, so 160 is passed on as 160000 and the largest entry, 999, as 999000.
    s.maxPoints = placed<TNumEdit>(sheet, "globRepEditMaxPoints", OPTION_INPUT, 7, 60);
    s.maxPoints->setMaxLength(6);
    s.maxPoints->SetMaxValue(999);
    labelAt(layout, sheet, "globRepLabelDecimal", OPTION_INPUT + 64, 7, 0, 40)->setText(".000");
    labelAt(layout, sheet, "globRepLabelMaxRecs", OPTION_LABEL, 8, 210307);
    s.maxCount = placed<TNumEdit>(sheet, "globRepEditMaxRecs", OPTION_INPUT, 8, 90);
    s.maxCount->setMaxLength(6);
    s.maxCount->SetMaxValue(999999);
    s.electronicOnly = layout.text(placed<ui::CheckBox>(sheet, "globRepOnlyETTimes", OPTION_LABEL, 9, 380), 210210);
    s.europeanOnly =
        layout.text(placed<ui::CheckBox>(sheet, "globRepOnlyEuropeanTimes", OPTION_LABEL, 10, 380), 210211);
    s.dateRange = layout.text(placed<ui::CheckBox>(sheet, "globRepLimitDateRange", OPTION_LABEL, 11, 136), 210213);
    s.dateRange->OnClick = [](QObject* sender) { ControlAccessor->OnCustomButton(sender); };
    int left = OPTION_INPUT;
    // Both date fields start disabled; onCustomButton and showSelection make them follow the check
    // box.
    for (auto [date, name] : {std::pair{&s.dateFrom, "globRepEditDateFrom"}, {&s.dateTill, "globRepEditDateTill"}}) {
        *date = new ui::DatePicker(sheet);
        (*date)->setObjectName(name);
        (*date)->setDisplayFormat("dd-MM-yyyy");
        (*date)->setGeometry(left, rowTop(11), 116, SheetLayout::INPUT_HEIGHT);
        (*date)->setEnabled(false);
        left += 124;
    }
    return s;
}

LogicReportGlobal::AdditionalSheet buildAdditionalSheet(SheetLayout& layout)
{
    LogicReportGlobal::AdditionalSheet s{};
    ui::TabSheet* sheet = s.sheet = layout.sheet();
    constexpr int LABEL = 16, INPUT = 150;
    labelAt(layout, sheet, "globRepLabelFromCat", LABEL, 0, 210205);
    s.fromCategory = editableCombo(placed<TQVComboBox>(sheet, "globRepComboBoxFromCat", INPUT, 0, 70), 3);
    labelAt(layout, sheet, "globRepLabelToCat", LABEL, 1, 210206);
    s.toCategory = editableCombo(placed<TQVComboBox>(sheet, "globRepComboBoxToCat", INPUT, 1, 70), 3);
    struct Row {
        ui::Edit** edit;
        const char* label;
        const char* control;
        int textId;
    };
    // The rows are filled through pointers into s, which must therefore exist before the table and
    // stay in place while the loop runs.
    const Row edits[] = {{&s.fromName, "globRepLabelFromName", "globRepEditFromName", 210201},
                         {&s.toName, "globRepLabelToName", "globRepEditToName", 210202},
                         {&s.fromReference, "globRepLabelFromRef", "globRepEditFromRef", 210203},
                         {&s.toReference, "globRepLabelToRef", "globRepEditToRef", 210204}};
    int row = 2;
    for (const Row& r : edits) {
        labelAt(layout, sheet, r.label, LABEL, row, r.textId);
        // Rows 2 and 3 are the names, with 25 characters; rows 4 and 5 are the reference numbers,
        // with 7 characters in upper case, just enough for the "ZZ99999" that buildSelection may
        // put there.
        ui::Edit* edit = *r.edit = placed<ui::Edit>(sheet, r.control, INPUT, row, row < 4 ? 200 : 90);
        edit->setMaxLength(row < 4 ? 25 : 7);
        if (row >= 4)
            edit->setCharCase(ui::CharCase::UpperCase);
        ++row;
    }
    labelAt(layout, sheet, "globRepLabelArea", LABEL, 6, 210302);
    s.area = editableCombo(placed<ui::ComboBox>(sheet, "globRepComboBoxArea", INPUT, 6, 200), 0);
    labelAt(layout, sheet, "globRepLabelRegion", LABEL, 7, 210303);
    s.region = editableCombo(placed<ui::ComboBox>(sheet, "globRepComboBoxRegion", INPUT, 7, 60), 2);
    s.region->setCharCase(ui::CharCase::UpperCase);
    labelAt(layout, sheet, "globRepLabelIcerink", LABEL, 8, 210304);
    s.rink = editableCombo(placed<TQVComboBox>(sheet, "globRepComboBoxIcerink", INPUT, 8, 200), 0);
    labelAt(layout, sheet, "globRepLabelClub", LABEL, 9, 210209);
    s.club = editableCombo(placed<ui::ComboBox>(sheet, "globRepComboBoxClub", INPUT, 9, 200), 0);

    s.catRinkPages = new ui::PageControl(sheet, "globRepPageCtrlCatRink");
    s.catRinkPages->setTabPosition(QTabWidget::West);
    s.catRinkPages->setGeometry(372, SheetLayout::TOP, 380, 11 * ROW_PITCH);
    // The two tabs are made without a page control: showPage puts them into catRinkPages and
    // hidePage takes them out again.
    for (auto [tab, list, tabName, listName] :
         {std::tuple{&s.categoryTab, &s.categories, "globRepTabPageCat", "globRepCheckListSelCat"},
          {&s.rinkTab, &s.rinks, "globRepTabPageRink", "globRepCheckListSelRink"}}) {
        *tab = new ui::TabSheet(&Page::form(), tabName);
        *list = new ui::ListBox(*tab, listName);
        (*list)->setCheckable(true);
        (*list)->setGeometry(4, 4, 330, 11 * ROW_PITCH - 12);
    }
    return s;
}

LogicReportGlobal::BatchSheet buildBatchSheet(SheetLayout& layout)
{
    LogicReportGlobal::BatchSheet s{};
    ui::TabSheet* sheet = s.sheet = layout.sheet();
    struct EditRow {
        ui::Edit** edit;
        int row;
        const char* label;
        const char* name;
        int width;
        int maxLength;
        int textId;
    };
    const EditRow edits[] = {
        {&s.selectionNumber, 0, "globRepLabelSelNo", "globRepEditSelNo", 80, 5, 210501},
        {&s.lastSelection, 1, "globRepLabelSelTo", "globRepEditSelTo", 80, 5, 210503},
        {&s.description, 2, "globRepLabelSelDescr", "globRepEditSelDescr", 420, 60, 210502},
        {&s.folder, 3, "globRepLabelDir", "globRepEditDir", 280, 39, 210504},
        {&s.batchNumber, 5, "globRepLabelBatchNo", "globRepEditBatchNo", 80, 5, 210505}};
    for (const EditRow& e : edits) {
        *e.edit = layout.row<ui::Edit>(e.row, e.label, e.name, e.width, e.textId);
        (*e.edit)->setMaxLength(e.maxLength);
    }
    struct Place {
        ui::Button** button;
        const char* name;
        int row;
        int column;
        int textId;
    };
    const Place buttons[] = {{&s.saveSelection, "globRepButtonSaveSel", 0, 0, 210521},
                             {&s.readSelection, "globRepButtonReadSel", 0, 1, 210522},
                             {&s.runSelections, "globRepButtonRunSel", 1, 0, 210523},
                             {&s.viewList, "globRepButtonViewList", 4, 0, 210524},
                             {&s.editList, "globRepButtonEditList", 4, 1, 210525},
                             {&s.runBatch, "globRepButtonRunBatch", 5, 0, 210531},
                             {&s.viewBatchList, "globRepButtonViewBatchList", 6, 0, 210532},
                             {&s.editBatchList, "globRepButtonEditBatchList", 6, 1, 210533}};
    for (const Place& p : buttons) {
        auto* button = *p.button = layout.text(notifyClicks(new ui::Button(sheet, p.name)), p.textId);
        // Rows 4 and 6 have no edit field, so their buttons start at the input column. In the
        // other rows they start 100 further right, clear of the 80 wide field. The second column
        // adds 166, so the second button of row 0 lies 266 right of INPUT_LEFT.
        button->setGeometry(SheetLayout::INPUT_LEFT + (p.row == 4 || p.row == 6 ? 0 : 100) + p.column * 166,
                            SheetLayout::TOP + p.row * SheetLayout::ROW_PITCH - 1, 160, 25);
    }
    return s;
}


// Texts of the batch folder's refusal.
constexpr int TEXT_BAD_BATCH_FOLDER = 210506;
constexpr int CAPTION_BATCH = 210500;

// The handle of the item chosen in a combo box filled with a list's rows; "" for none. A
// handle that cannot be read is reported under what.
template <class Control>
void handleOfCombo(Control* control, ui::ComboBox* combo, TovoResultSet* list, char* handle, const char* what)
{
    // The handle is emptied first, so each early return leaves "no filter" and not the choice of
    // an earlier run.
    handle[0] = 0;
    const int item = combo->itemIndex();
    if (item < 0 || !list || !control)
        return;
    int err = 0;
    // A result other than zero means failure. Whatever was written into the handle by then is
    // dropped, so that half a handle never becomes a filter.
    if (control->getHandle(list, handle, static_cast<int>(combo->itemObject(item)), err)) {
        handle[0] = 0;
        Page::form().errorReport->report("global report", what, 0, err);
    }
}

// Chooses the item of a list row in a combo box filled with a list's rows (-1: none).
void selectRow(ui::ComboBox* combo, int row)
{
    // The value stored with the item is compared, not its position, as that value is the row in
    // the list. The test for row >= 0 keeps -1 from matching an item that carries -1 itself.
    for (int item = 0; item < combo->count(); ++item)
        if (row >= 0 && combo->itemObject(item) == row) {
            combo->setItemIndex(item);
            return;
        }
    combo->setItemIndex(-1);
}

template <class Control>
void selectHandle(Control* control, ui::ComboBox* combo, TovoResultSet* list, const char* handle)
{
    int err = 0;
    int row = -1;
    // An empty handle or a list that was not loaded skips the search and leaves row at -1, which
    // clears the choice.
    if (list && control && !handlesEqual(handle, ""))
        row = control->getIndexOfHandle(list, const_cast<char*>(handle), err);
    selectRow(combo, row);
}

// The code before the first blank of a combo box's text (a category shown with its name).
template <int N>
void readCode(char (&field)[N], const ui::ComboBox* combo)
{
    // The text is trimmed first, because a leading blank would otherwise end the code at once and
    // give an empty one. "AB1 Some name" gives "AB1"; a text without a blank is taken whole.
    QString text = combo->currentText().trimmed();
    const int blank = text.indexOf(' ');
    readField(field, blank < 0 ? text : text.left(blank));
}

QString number(int value)
{
    // Zero becomes an empty text, so that an unused distance shows as an empty box and not as "0".
    return value ? QString::number(value) : QString();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Construction

LogicReportGlobal::LogicReportGlobal()
    : anyRegion(form().isFunctionAllowed(4)),
      anyArea(form().isFunctionAllowed(3)),
      batches(form().isFunctionAllowed(5)),
      engine(form().session ? form().session->globalReport : nullptr),
      general(sheetControls("globRepTabGeneral", buildGeneralSheet, &texts_)),
      additional(sheetControls("globRepTabAdditional", buildAdditionalSheet, &texts_)),
      batch(sheetControls("globRepTabBatch", buildBatchSheet, &texts_))
{
    // Runs go into a folder of today's date unless the user names another.
    const std::tm day = platform::clock().localNow();
    // tm_year counts from 1900 and tm_mon from 0, so values of 124 and 2 are printed as 2024 and
    // 03. The fixed widths make the folder names sort by day.
    std::snprintf(selection.batchFolder, sizeof selection.batchFolder, "%04d-%02d-%02d", day.tm_year + 1900,
                  day.tm_mon + 1, day.tm_mday);
}

LogicReportGlobal::~LogicReportGlobal()
{
    releaseLists();
}

void LogicReportGlobal::releaseLists()
{
    for (auto [list, count] : {std::pair{&icerinkList, &icerinkCount}, std::pair{&clubList, &clubCount},
                               std::pair{&areaList, &areaCount}, std::pair{&categoryList, &categoryCount},
                               std::pair{&countryList, &countryCount}}) {
        // The count goes to zero together with its list: the check list code uses the count as the
        // limit for rows and skips the engine's encoding and decoding when it is zero.
        list->reset();
        *count = 0;
    }
}

// ---------------------------------------------------------------------------------------
// Page life

int LogicReportGlobal::activate(int& err)
{
    err = activateSelComp();
    TControlAccessor& f = form();
    // Without the catalogue no report can be chosen, so activation stops here, before the page is
    // opened.
    catalogueRead = GlobRepCatalogue::read(platform::rootPath("templates2/dir.xls"), catalogue);
    if (!catalogueRead) {
        err = TOVO_ERR_FILE;
        f.errorReport->report("reading template list", "getting template list", 0, err);
        return 1;
    }
    TovoSessionControl* session = f.session;
    // The list of an earlier activation is given up before getList receives the pointer to fill.
    categoryList.reset();
    categoryCount = 0;
    int listErr = 0;
    // A failure here is reported but does not stop the page. With the count at zero the category
    // check list stays empty and buildSelection passes no categories on.
    if (session->category->getList(inOut(categoryList), categoryCount, 0, listErr, nullptr, nullptr)) {
        f.errorReport->report("getting categories", "getting categories", 0, listErr);
        categoryCount = 0;
    }
    // The range starts as the whole season and can be edited once the date box is ticked.
    general.dateFrom->setDate(dayNumberToDate(session->admin->firstDateInSeason()));
    general.dateTill->setDate(dayNumberToDate(session->admin->lastDateInSeason()));
    if (openPage(err) != 0)
        return 1;
    // No entry is marked or selected at first, so running a report before choosing one is refused
    // by getSelectedTemplate.
    buildTemplateTree(nullptr);
    applyLanguage();
    f.algStaticText->show();
    return 0;
}

void LogicReportGlobal::deactivate()
{
    TControlAccessor& f = form();
    // The page closes before releaseLists, since the items of its boxes refer to rows of those
    // lists.
    closePage();
    f.algListBoxSmal->clear();
    f.algListBoxSmal->hide();
    f.algTitleBox->hide();
    catalogue.clear();
    catalogueRead = false;
    releaseLists();
    hideEditButtons();
    releaseCompetitionList();
}

void LogicReportGlobal::restoreRecord()
{
    // The page is restarted as a whole, which reads the catalogue and the lists again, and the
    // fields are not put back one by one. The selection member itself is not cleared here, so the
    // batch folder last read into it is still there for showPage.
    deactivate();
    int err = 0;
    if (activate(err) != 0)
        form().errorReport->report("global report", "restarting the page", 0, err);
}

bool LogicReportGlobal::showPage(int& err)
{
    err = 0;
    TControlAccessor& f = form();
    TovoSessionControl* session = f.session;
    // The order of these calls is the order in which the sheets are handed to the page control;
    // the batch sheet follows last, and only for users who hold its right.
    for (ui::TabSheet* sheet : {general.sheet, additional.sheet, selComp.sheet})
        sheet->setPageControl(f.algTabCtrlData);
    for (ui::TabSheet* sheet : {additional.categoryTab, additional.rinkTab})
        sheet->setPageControl(additional.catRinkPages);
    if (batches)
        batch.sheet->setPageControl(f.algTabCtrlData);
    // The page has no navigation list.
    f.algListBoxSmal->hide();

    // This call fills the box and also keeps the result set in clubList. handleOfCombo and
    // selectHandle need that same set later to turn rows into handles and back.
    fillComboFromList(session->club, additional.club, clubList, clubCount, 0, 0, "GlobalReport Club-ComboBox",
                      "", "");
    fillComboFromList(session->area, additional.area, areaList, areaCount, 0, 0, "GlobalReport Area-ComboBox",
                      "", "");
    // The rinks of the own country; both boxes and the check list share one list.
    fillComboFromList(session->icerink, additional.rink, icerinkList, icerinkCount, 3, 0,
                      "GlobalReport Icerink-ComboBox", "", "");
    fillComboFromList(session->icerink, general.raceRink, icerinkList, icerinkCount, 3, 0,
                      "GlobalReport Icerink-ComboBoxFilter", "", "");
    fillComboFromList(session->country, general.nationality, countryList, countryCount, 0,
                      f.lingo ? f.lingo->getLanguage() : 0, "GlobalReport Nationality-ComboBox", "", "");
    // The context text is a temporary that lives until the call has ended, so it may be passed on
    // as a pointer here but must not be kept.
    for (int i = 0; i < 4; ++i)
        fillComboTexts(session->validDistance, general.distances[i], 0, 0,
                       QString("GlobalReport Distance%1-Combobox").arg(i + 1).toLatin1().constData(), "", "");
    // No result set is kept for these boxes. buildSelection reads the categories and the region
    // from the text, so a typed code works as well as a chosen one.
    fillComboTexts(session->category, additional.fromCategory, 0, 0, "GlobalReport FromCategory-Combobox", "", "");
    fillComboTexts(session->category, additional.toCategory, 0, 0, "GlobalReport ToCategory-Combobox", "", "");
    fillComboTexts(session->area, additional.region, 3, 1, "GlobalReport Region-Combobox", "", "");
    additional.rink->SetDroppedWidth(275);
    additional.fromCategory->SetDroppedWidth(205);
    additional.toCategory->SetDroppedWidth(205);
    // buildSelection stores the position of the chosen item as a number. Changing the order of
    // these texts would therefore give selections that are already stored another meaning.
    fillComboFromLingo(general.timeType, 210250, 6, 0);
    fillComboFromLingo(general.grouping, 210350, 6, 0);
    fillComboFromLingo(general.optionalField, 210320, 8, 5);

    for (ui::Edit* edit : {additional.fromName, additional.toName, additional.fromReference, additional.toReference,
                           general.maxTime, static_cast<ui::Edit*>(general.maxPoints),
                           static_cast<ui::Edit*>(general.maxCount)})
        edit->clear();
    additional.region->setEditText(QString());
    if (batches)
        batch.folder->setText(shownText(selection.batchFolder));

    fillCompetitionList();
    // The rink check list uses the set that the rink box above has loaded, so it has to come after
    // that call. The categories were already read in activate.
    fillCheckList(additional.categories, categoryList.get(), categoryCount, true);
    fillCheckList(additional.rinks, icerinkList.get(), icerinkCount, false);
    for (ui::Button* button : {f.algButtonSave, f.algButtonAbortChanges, f.algButtonRestore})
        button->show();
    f.algTabCtrlData->setActivePage(general.sheet);
    additional.catRinkPages->setActivePage(additional.categoryTab);
    general.sheet->setFocus();
    return false;
}

void LogicReportGlobal::fillCheckList(ui::ListBox* list, TovoResultSet* set, int count, bool categories)
{
    TovoSessionControl* session = form().session;
    list->beginUpdate();
    list->clear();
    for (int row = 0; row < count && set; ++row) {
        char line[1024] = {};
        int err = 0;
        const bool failed = categories ? session->category->getListInfo(set, line, row, 0, err)
                                       : session->icerink->getListInfo(set, line, row, 0, err);
        // The ticks are read row by row: a row that cannot be read keeps its place.
        if (failed) {
            // A line that was only partly written is emptied, so the unreadable row shows as a
            // blank item.
            line[0] = 0;
            form().errorReport->report(categories ? "categories checklist" : "icerink checklist",
                                       categories ? "filling the categories checklist" : "filling the icerink checklist",
                                       0, err);
        }
        // The row number is stored as the item's value; buildSelection and showSelection use it as
        // the index into their arrays of ticks.
        list->addItem(shownText(line), row);
    }
    list->endUpdate();
}

void LogicReportGlobal::hidePage()
{
    TControlAccessor& f = form();
    // The boxes are emptied here because their items carry row numbers of lists that deactivate
    // releases afterwards.
    for (ui::ComboBox* combo :
         {general.timeType, general.grouping, static_cast<ui::ComboBox*>(additional.fromCategory),
          static_cast<ui::ComboBox*>(additional.toCategory), general.distances[0], general.distances[1],
          general.distances[2], general.distances[3], static_cast<ui::ComboBox*>(additional.rink),
          general.raceRink, additional.area, additional.region, additional.club,
          general.nationality, general.optionalField})
        combo->clear();
    // Detaching takes the sheets off the form without destroying them, so showPage can attach the
    // same ones again. The batch sheet is in the row even when the user lacks its right and it was
    // never attached.
    for (ui::TabSheet* sheet :
         {additional.categoryTab, additional.rinkTab, general.sheet, additional.sheet, batch.sheet})
        sheet->setPageControl(nullptr);
    hideSelCompPage();
    f.algButtonSave->hide();
    f.algButtonAbortChanges->hide();
}

void LogicReportGlobal::applyLanguage()
{
    TControlAccessor& f = form();
    f.algStaticText->setText(f.text(9202));
    general.sheet->setCaption(f.text(210200));
    additional.sheet->setCaption(f.text(210300));
    selComp.sheet->setCaption(f.text(210400));
    additional.categoryTab->setCaption(f.text(210301));
    additional.rinkTab->setCaption(f.text(210310));
    batch.sheet->setCaption(f.text(210500));
    // The sheet builders collected these controls with their text ids. Labels, buttons and check
    // boxes take the new text through the same Qt property, so no cast to the actual class is
    // needed.
    for (const auto& [control, id] : texts_)
        control->setProperty("text", f.text(id));
    f.algButtonSave->setText(f.text(901003));
    f.algButtonAbortChanges->setText(f.text(904001));
    f.algButtonRestore->setText(f.text(901002));
    applySelCompLanguage();
}

void LogicReportGlobal::focusFirstField()
{
    TControlAccessor& f = form();
    // The additional sheet stays in front when it is the active one; from the competition or the
    // batch sheet the page goes back to the general sheet.
    if (f.algTabCtrlData->activePage() == additional.sheet) {
        additional.fromCategory->setFocus();
    } else {
        f.algTabCtrlData->setActivePage(general.sheet);
        general.templates->setFocus();
    }
    // Called directly so that the buttons fit the sheet in front even when the active page did not
    // change above.
    onTabSheetChange(f.algTabCtrlData->activePage());
}

const char* LogicReportGlobal::getHelpFile()
{
    const ui::TabSheet* active = form().algTabCtrlData->activePage();
    if (active == selComp.sheet)
        return "SelComp.html";
    if (active == additional.sheet)
        return "globalReportOptions.html";
    if (active == general.sheet)
        return "globalReportLayouts.html";
    if (active == batch.sheet)
        return "globalReportBatch.html";
    return getDefaultHelpFile();
}

void LogicReportGlobal::onTabSheetChange(ui::TabSheet* activeSheet)
{
    TControlAccessor& f = form();
    // The batch tab runs with buttons of its own.
    f.algButtonSave->setVisible(activeSheet != batch.sheet);
    f.algButtonAbortChanges->show();
    f.algButtonRestore->show();
}

LogicDefaultInteraction* LogicReportGlobal::createCloseState(int& err, bool)
{
    err = 0;
    return new LogicNullState();
}

void LogicReportGlobal::onCustomButton(QObject* sender, bool& switchState)
{
    // None of these buttons leaves the page, so the flag is cleared once for all branches; a
    // sender that matches none of them does nothing.
    switchState = false;
    if (sender == general.dateRange) {
        general.dateFrom->setEnabled(general.dateRange->isChecked());
        general.dateTill->setEnabled(general.dateRange->isChecked());
    } else if (sender == batch.saveSelection) {
        saveSelectionClicked();
    } else if (sender == batch.readSelection) {
        readSelectionClicked();
    } else if (sender == batch.runSelections) {
        runSelections(false);
    } else if (sender == batch.runBatch) {
        runSelections(true);
    } else if (sender == batch.viewList) {
        startBatchScript("listSel");
    } else if (sender == batch.editList) {
        startBatchScript("editSel");
    } else if (sender == batch.viewBatchList) {
        startBatchScript("listBat");
    } else if (sender == batch.editBatchList) {
        startBatchScript("editBat");
    }
}

// ---------------------------------------------------------------------------------------
// The catalogue

void LogicReportGlobal::onCustomMenuClick(QObject* sender)
{
    if (sender != general.templates)
        return;
    ui::TreeNode* node = general.templates->selectedNode();
    // Headings carry numbers from HEADING_BASE upwards and are no reports. The marked entry is
    // left out as well: its text starts with "* " and would match no name in the catalogue.
    if (!node || node == markedNode || ui::TreeView::nodeNumber(node) >= HEADING_BASE)
        return;
    // The name is copied before the rebuild, because buildTemplateTree clears the nodes, the
    // clicked one among them.
    const std::string name = typedBytes(ui::TreeView::nodeText(node));
    buildTemplateTree(name.c_str());
}

void LogicReportGlobal::buildTemplateTree(const char* mark)
{
    ui::TreeView* tree = general.templates;
    tree->setReadOnly(false);
    tree->setSelectedNode(nullptr);
    tree->clearNodes();
    // The old pointer refers to a node that was just cleared. It stays null unless an entry
    // matches the mark below.
    markedNode = nullptr;
    ui::TreeNode* heading = nullptr;
    ui::TreeNode* selected = nullptr;
    for (const GlobRepCatalogue::Line& line : GlobRepCatalogue::parse(catalogue)) {
        if (line.heading) {
            heading = tree->addNode(nullptr, shownText(line.name.c_str()), HEADING_BASE + line.number + 1);
            continue;
        }
        // Entries before the first heading have no place in the tree.
        if (!heading)
            continue;
        // A click passes the name of the entry, showSelection the template path, so both are
        // compared. When several entries match, each gets the "* " and the last one is selected.
        const bool marked = mark && (line.name == mark || line.templatePath == mark);
        QString text = shownText(line.name.c_str());
        ui::TreeNode* node = tree->addNode(heading, marked ? "* " + text : text, line.number);
        if (marked)
            selected = node;
    }
    if (selected) {
        tree->setSelectedNode(selected);
        markedNode = selected;
    }
    tree->setReadOnly(true);
    tree->fullExpand();  // every heading open: its reports in view
    nodeCount = static_cast<int>(tree->nodes().size());
}

bool LogicReportGlobal::getSelectedTemplate(bool messages)
{
    ui::TreeNode* node = general.templates->selectedNode();
    // Returns true when there is no usable report, without a word if messages is false. The three
    // paths then keep what an earlier call or the engine put into them.
    if (!node || ui::TreeView::nodeNumber(node) >= HEADING_BASE) {
        if (messages) {
            form().errorReport->reportUserError(210195, 210196, 0);
            if (node)
                general.templates->setSelectedNode(nullptr);
        }
        return true;
    }
    const int number = ui::TreeView::nodeNumber(node);
    // The catalogue is parsed again and the entry found by the line number its node carries. The
    // text would not do, because a marked entry is shown with "* " in front.
    for (const GlobRepCatalogue::Line& line : GlobRepCatalogue::parse(catalogue)) {
        if (line.number != number)
            continue;
        copyField(templatePath, line.templatePath.c_str());
        copyField(outputPath, line.outputPath.c_str());
        copyField(viewerPath, line.viewer.c_str());
        return false;
    }
    form().errorReport->report("template selection", "getting the selected template data", 0, TOVO_ERR_FILE);
    return true;
}

// ---------------------------------------------------------------------------------------
// The selection

bool LogicReportGlobal::buildSelection(bool messages)
{
    TovoSessionControl* session = form().session;
    // A missing template stops the work only when messages are wanted. Reading a stored selection
    // and running batches call this with false, since the engine is handed the template path there
    // along with the selection.
    if (getSelectedTemplate(messages) && messages)
        return true;
    GlobRepInput& s = selection;
    readField(s.fromName, additional.fromName->text());
    readField(s.toName, additional.toName->text());
    readField(s.fromReference, additional.fromReference->text());
    readField(s.toReference, additional.toReference->text());
    // Only a number that was entered is formatted; an empty one has to stay empty because it means
    // an open end of the range.
    for (char* number : {s.fromReference, s.toReference})
        if (number[0])
            session->person->formatNatRefNo(number, nullptr);
    readCode(s.fromCategory, additional.fromCategory);
    readCode(s.toCategory, additional.toCategory);

    for (int i = 0; i < 4; ++i)
        s.distances[i] = atolInt(typedBytes(general.distances[i]->currentText().left(5)).c_str());
    // A box without a choice reports -1. The limit turns that into 0, the first text, which also
    // keeps the text ids computed in setTextPointers from falling below their range.
    s.grouping = std::max(general.grouping->itemIndex(), 0);
    s.timeType = static_cast<unsigned char>(std::max(general.timeType->itemIndex(), 0));
    s.optionalField = std::max(general.optionalField->itemIndex(), 0);

    handleOfCombo(session->club, additional.club, clubList.get(), s.club, "identifying clubID");
    handleOfCombo(session->area, additional.area, areaList.get(), s.area, "identifying areaID");
    handleOfCombo(session->icerink, additional.rink, icerinkList.get(), s.rink, "identifying icerinkID");
    handleOfCombo(session->icerink, general.raceRink, icerinkList.get(), s.raceRink, "identifying icerinkID");
    handleOfCombo(session->country, general.nationality, countryList.get(), s.nationality,
                  "identifying nationalityID");
    readField(s.region, additional.region->currentText().trimmed());

    // A time that is no race time sets no limit.
    int ms = 0;
    const std::string maxTime = typedBytes(general.maxTime->text().left(11));
    // char2time yields true for a readable time and leaves its milliseconds in ms.
    s.maximumTime = TovoResultSet::char2time(maxTime.c_str(), &ms) ? ms : 0;
    // The counterpart of the division in showSelection: 45 points are kept as 45000.
    s.maximumPoints = general.maxPoints->GetValue() * 1000;
    s.maximumCount = general.maxCount->GetValue();

    s.electronicOnly = general.electronicOnly->isChecked();
    s.continent = general.europeanOnly->isChecked() ? 1 : 0;
    s.dateRange = general.dateRange->isChecked();
    s.fromDay = dateToDayNumber(general.dateFrom->date());
    s.toDay = dateToDayNumber(general.dateTill->date());

    // Without the batch right these fields are not on the page, so the numbers and the folder keep
    // the values they had.
    if (batches) {
        selectionNumber = atolInt(typedBytes(batch.selectionNumber->text()).c_str());
        lastSelectionNumber = atolInt(typedBytes(batch.lastSelection->text()).c_str());
        batchNumber = atolInt(typedBytes(batch.batchNumber->text()).c_str());
        readField(selectionDescription, batch.description->text());
        readField(s.batchFolder, batch.folder->text().trimmed());
    }

    auto encode = [](ui::ListBox* list, int count, char* code, auto&& call) {
        // One element more than there are rows keeps the array valid for a count of zero. The
        // trailing parentheses set all elements to false, so a row without an item counts as not
        // ticked.
        std::unique_ptr<bool[]> ticked(new bool[static_cast<size_t>(std::max(count, 0)) + 1]());
        for (int item = 0; item < list->count(); ++item) {
            // The tick is filed under the row kept in the item, not under the item's position,
            // because the encoding goes by the rows of the result set. Rows outside the list are
            // ignored.
            const int row = static_cast<int>(list->itemObject(item));
            if (row >= 0 && row < count)
                ticked[row] = list->checked(item);
        }
        // The code starts empty and is emptied again after a failure, so the engine gets a
        // complete list of ids or none.
        code[0] = 0;
        int err = 0;
        if (count > 0 && call(ticked.get(), err))
            code[0] = 0;
    };
    encode(additional.categories, categoryCount, s.categories, [&](bool* ticked, int& err) {
        return session->category->encodeSelIDs(categoryList.get(), ticked, s.categories, TOVO_GLOBREP_IDLIST_SIZE, err);
    });
    encode(additional.rinks, icerinkCount, s.rinks, [&](bool* ticked, int& err) {
        return session->icerink->encodeSelIDs(icerinkList.get(), ticked, s.rinks, TOVO_GLOBREP_IDLIST_SIZE, err);
    });

    if (getSelectedCompetition(s.competition))
        return true;
    // With a competition chosen, an open upper end becomes "ZZ99999", which sorts after every
    // other number of two capitals and five digits. An upper end the user entered is kept.
    if (s.competition[0] && !s.toReference[0])
        copyField(s.toReference, "ZZ99999");
    bool failed = false;
    // Comes last so that it overrules the area and region just read from the controls. Whether
    // something was corrected does not matter here; only a failure to read the own rink or area
    // stops the caller.
    applyRinkRestrictions(messages, failed);
    return failed;
}

bool LogicReportGlobal::applyRinkRestrictions(bool messages, bool& failed)
{
    failed = false;
    TControlAccessor& f = form();
    GlobRepInput& s = selection;
    // The selection is left alone when the user may report on any region, when a competition is
    // chosen, or when the installation has no rink of its own.
    if (anyRegion || s.competition[0] || handlesEqual(f.ownIcerinkHandle, ""))
        return false;
    TovoSessionControl* session = f.session;
    char handle[TOVO_HANDLE_SIZE];
    copyField(handle, f.ownIcerinkHandle);
    IcerinkDataRec rink{};
    AreaDataRec area{};
    int err = 0;
    // Without the own area nothing can be held to it: nothing runs then.
    if (session->icerink->getRecordFromHandle(&rink, TOVO_RECORD_TAG_ICERINK, handle, 0, err) ||
        session->area->getRecordFromHandle(&area, rink.irkAreaID, 0, err)) {
        // The call can fail and still leave err at zero; TOVO_ERR_FILE then makes sure that the
        // report carries a code.
        f.errorReport->report("global report", "reading the own icerink and area", 0, err ? err : TOVO_ERR_FILE);
        failed = true;
        return false;
    }
    bool corrected = false;
    bool shownOnce = false;
    // The right to any area lifts only this part. The region below is still held to that of the
    // own rink's area.
    if (!anyArea) {
        // An empty area differs from the own one too, so leaving the box empty counts as a
        // correction and is reported like a wrong choice.
        if (!handlesEqual(s.area, rink.irkAreaID)) {
            corrected = true;
            if (messages) {
                ui::messageBox(QString("%1 [%2]").arg(f.text(8305), shownText(area.areAreaCode)), f.text(8303),
                               ui::MB_OK | ui::MB_ICONWARNING);
                // The area message is enough for one call: the region is then corrected without a
                // second one.
                shownOnce = true;
            }
        }
        copyField(s.area, rink.irkAreaID);
    }
    if (std::strcmp(s.region, area.areRegionCode) != 0) {
        corrected = true;
        if (messages && !shownOnce && !f.reportWarningSuppressed) {
            TWarningWithSuppressDialog dialog(&f);
            dialog.setWindowTitle(f.text(8303));
            dialog.WarningMessageLabel->setText(f.text(8304) + ": " + shownText(area.areRegionCode));
            dialog.SuppressCheckBox->setText(f.text(8327));
            // The wish is kept on the form and not on this page, so it outlasts the page. It
            // counts only when the dialog is closed with OK, and it silences the message but not
            // the correction.
            if (dialog.ShowModal() == ui::mrOk && dialog.SuppressCheckBox->isChecked())
                f.reportWarningSuppressed = true;
        }
        copyField(s.region, area.areRegionCode);
    }
    return corrected;
}

void LogicReportGlobal::setTextPointers()
{
    LogicLingo* lingo = form().lingo.get();
    auto text = [lingo](int id) { return std::string(lingo ? lingo->getText(id) : ""); };
    // The ids run parallel to the stored numbers, so grouping 2 takes text 210372. Without
    // language texts the strings are empty but still valid.
    groupingText_ = text(210370 + selection.grouping);
    timeTypeText_ = text(210270 + selection.timeType);
    optFieldText_ = text(210320 + selection.optionalField);
    // The selection holds bare pointers into the member strings. This method must therefore run
    // again after each change of the three numbers and before the engine uses the texts.
    selection.groupingText = groupingText_.data();
    selection.timeTypeText = timeTypeText_.data();
    selection.optionalFieldText = optFieldText_.data();
}

void LogicReportGlobal::saveRecord()
{
    // This page's save button runs the report. The selection has to be complete first, because the
    // texts in setTextPointers are looked up by its numbers; if buildSelection refuses, nothing is
    // run.
    if (!buildSelection(true) && engine) {
        setTextPointers();
        const ui::Cursor before = ui::Screen::cursor();
        ui::Screen::setCursor(ui::Cursor::AppStart);
        int err = 0;
        const bool failed = engine->report(templatePath, viewerPath, outputPath, &selection, err);
        // The cursor is put back before a failure is shown, so the message box does not appear
        // under the busy cursor.
        ui::Screen::setCursor(before);
        if (failed)
            showFailedReport(err);
    }
    focusFirstField();
}

void LogicReportGlobal::showFailedReport(int err)
{
    QString text;
    // Code 2001 names the template and 2002 shows the engine's own description of the output
    // fault; other codes send the user to the log files.
    if (err == 2001)
        text = QString("Report failed, cannot open template %1").arg(shownText(templatePath));
    else if (err == 2002)
        text = "Report failed, " + shownText(form().session->globalReport->outputFault());
    else
        text = "Report failed, check logfiles and current selection";
    ui::messageBox(text, "Report", ui::MB_OK | ui::MB_ICONERROR);
}

void LogicReportGlobal::showSelection()
{
    TovoSessionControl* session = form().session;
    GlobRepInput& s = selection;
    // Rebuilding the tree with the path as mark selects the report of the selection. If the
    // catalogue does not have it, no entry is selected and a later run asks for one.
    buildTemplateTree(templatePath);
    additional.fromName->setText(shownText(s.fromName));
    additional.toName->setText(shownText(s.toName));
    additional.fromReference->setText(shownText(s.fromReference));
    additional.toReference->setText(shownText(s.toReference));
    additional.fromCategory->setEditText(shownText(s.fromCategory));
    additional.toCategory->setEditText(shownText(s.toCategory));
    for (int i = 0; i < 4; ++i)
        general.distances[i]->setEditText(number(s.distances[i]));
    general.grouping->setItemIndex(s.grouping);
    general.timeType->setItemIndex(s.timeType);
    general.optionalField->setItemIndex(s.optionalField);

    selectHandle(session->club, additional.club, clubList.get(), s.club);
    selectHandle(session->area, additional.area, areaList.get(), s.area);
    selectHandle(session->icerink, additional.rink, icerinkList.get(), s.rink);
    selectHandle(session->country, general.nationality, countryList.get(), s.nationality);

    additional.region->setEditText(shownText(s.region));
    // Without a limit the text stays empty, which buildSelection reads back as 0, so showing and
    // reading a selection agree.
    char time[32] = {};
    if (s.maximumTime > 0)
        TovoResultSet::time2char(s.maximumTime, time, 0);
    general.maxTime->setText(time);
    // Takes back the factor of buildSelection: 160000 is shown as 160.
    general.maxPoints->SetValue(s.maximumPoints / 1000);
    general.maxCount->SetValue(s.maximumCount);

    auto decode = [](ui::ListBox* list, int count, auto&& call) {
        // Has the extra element for the same reason as in buildSelection, and the fill after a
        // failure covers it too, so a half decoded list leaves no ticks behind.
        const size_t rows = static_cast<size_t>(std::max(count, 0)) + 1;
        std::unique_ptr<bool[]> ticked(new bool[rows]());
        int err = 0;
        if (count > 0 && call(ticked.get(), err))
            std::fill(ticked.get(), ticked.get() + rows, false);
        for (int item = 0; item < list->count(); ++item) {
            const int row = static_cast<int>(list->itemObject(item));
            // Each item is set, also to unticked, so that ticks from the selection shown before do
            // not remain.
            list->setChecked(item, row >= 0 && row < count && ticked[row]);
        }
    };
    decode(additional.categories, categoryCount, [&](bool* ticked, int& err) {
        return session->category->decodeSelIDs(categoryList.get(), ticked, s.categories, TOVO_GLOBREP_IDLIST_SIZE, err);
    });
    decode(additional.rinks, icerinkCount, [&](bool* ticked, int& err) {
        return session->icerink->decodeSelIDs(icerinkList.get(), ticked, s.rinks, TOVO_GLOBREP_IDLIST_SIZE, err);
    });
    selComp.list->setItemIndex(-1);
    batch.description->setText(shownText(selectionDescription));

    general.electronicOnly->setChecked(s.electronicOnly);
    general.europeanOnly->setChecked(s.continent > 0);
    general.dateRange->setChecked(s.dateRange);
    // Set here as well, so that the date fields do not depend on the click handler running when
    // the box is changed by code.
    general.dateFrom->setEnabled(s.dateRange);
    general.dateTill->setEnabled(s.dateRange);
    general.dateFrom->setDate(dayNumberToDate(s.fromDay));
    general.dateTill->setDate(dayNumberToDate(s.toDay));
}

// ---------------------------------------------------------------------------------------
// Stored selections and batches

void LogicReportGlobal::saveSelectionClicked()
{
    // Saving asks for a chosen report just as running does, and stores the selection after the
    // rink restrictions, so a corrected area or region is what gets saved.
    if (!buildSelection(true) && engine) {
        const ui::Cursor before = ui::Screen::cursor();
        ui::Screen::setCursor(ui::Cursor::AppStart);
        int err = 0;
        int number = selectionNumber;
        const bool failed = engine->saveSelection(templatePath, viewerPath, outputPath, number, selectionDescription,
                                                  &selection, err);
        ui::Screen::setCursor(before);
        if (failed)
            ui::messageBox("The selection cannot be saved: the selections file cannot be written.", "Save selection", ui::MB_OK | ui::MB_ICONERROR);
    }
    focusFirstField();
}

void LogicReportGlobal::readSelectionClicked()
{
    // Called for the selection number, with its result ignored because no report need be chosen
    // yet. It also puts the form's present values into selection, which is what showSelection
    // writes back if the engine leaves them untouched.
    buildSelection(false);
    if (selectionNumber > 0 && engine) {
        const ui::Cursor before = ui::Screen::cursor();
        ui::Screen::setCursor(ui::Cursor::AppStart);
        // A selection that cannot be read leaves the form as it is.
        static_cast<void>(engine->readSelection(templatePath, viewerPath, outputPath, selectionNumber, selectionDescription,
                              &selection));
        ui::Screen::setCursor(before);
        showSelection();
    }
    focusFirstField();
}

bool LogicReportGlobal::batchFolderAllowed(const char* folder)
{
    const std::string text = folder ? folder : "";
    // An empty folder is accepted because runSelections replaces it with "Tmp".
    if (text.empty())
        return true;
    // Refuses a path from the root, with either kind of slash, and one with a drive such as
    // "C:reports", which would not be taken relative to the reports folder.
    if (text[0] == '/' || text[0] == '\\' || (text.size() > 1 && text[1] == ':'))
        return false;
    size_t at = 0;
    // The end itself is included: after "a/" the position equals the length 2, where substr still
    // gives an empty part and the loop ends.
    while (at <= text.size()) {
        const size_t end = text.find_first_of("/\\", at);
        // Whole parts are compared, so "a/../b" and "a\\.." are refused while "a..b" passes as an
        // ordinary name.
        if (text.substr(at, end == std::string::npos ? std::string::npos : end - at) == "..")
            return false;
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return true;
}

void LogicReportGlobal::runSelections(bool wholeBatch)
{
    TControlAccessor& f = form();
    buildSelection(false);
    // A number below 1 ends the call without a message, before the folder is checked or the cursor
    // changed.
    if ((wholeBatch ? batchNumber : selectionNumber) < 1 || !engine)
        return;
    // The folder names a place inside the reports folder, never one outside it.
    if (!batchFolderAllowed(selection.batchFolder)) {
        messageBox(TEXT_BAD_BATCH_FOLDER, CAPTION_BATCH, ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    const ui::Cursor before = ui::Screen::cursor();
    ui::Screen::setCursor(ui::Cursor::AppStart);
    selection.currentSelection = -1;
    // The upper number never lies below the first, so selection 7 with an upper number of 0 runs
    // just 7.
    const int last = std::max(lastSelectionNumber, selectionNumber);
    if (!selection.batchFolder[0])
        copyField(selection.batchFolder, "Tmp");
    int number = selectionNumber;
    int err = 0;
    bool messages = true;
    // Both kinds of run share the loop below through this call, which yields true as long as the
    // loop has to go on and hands over the selection for the engine to work with.
    auto step = [&] {
        return wholeBatch ? engine->reportBatch(templatePath, viewerPath, outputPath, batchNumber, number,
                                           selectionDescription, &selection)
                     : engine->reportSelection(templatePath, viewerPath, outputPath, number, last,
                                               selectionDescription, &selection, err);
    };
    // The body works on the selection that the engine has left behind, so its corrections and
    // texts reach the engine with the next step. They have to be finished before the loop comes
    // round.
    while (step()) {
        bool failed = false;
        // The first correction of a run is told; the later ones are made silently.
        if (applyRinkRestrictions(messages, failed))
            messages = false;
        // Leaving the loop here means that the engine is not called again with a selection that
        // could not be held to the own area.
        if (failed)
            break;
        setTextPointers();
        batch.selectionNumber->setText(QString::number(number));
        batch.description->setText(shownText(selectionDescription));
        // The loop does not return to the event loop between steps, so the new number and
        // description are painted at once.
        ui::Screen::repaintNow(&f);
    }
    ui::Screen::setCursor(before);
    // Selection has changed during the run; writing it to the controls makes the form agree with
    // it again.
    showSelection();
    messageBox(wholeBatch ? 8308 : 8306, wholeBatch ? 8309 : 8307, ui::MB_OK);
}

void LogicReportGlobal::startBatchScript(const char* name)
{
    // The name is one of the four fixed ones from onCustomButton, so nothing typed on the page
    // becomes part of the path.
    const std::string script = platform::rootPath(std::string("batch/") + name);
    const platform::ProcessResult started = ui::Services::processes().start({script}, false);
    // Only a failed start is reported. When the system gives no error number, ENOENT stands in, so
    // the report does not carry zero.
    if (!started.started)
        form().errorReport->report("global report", ("starting the script " + script).c_str(), 0,
                                   started.error ? started.error : ENOENT);
}
