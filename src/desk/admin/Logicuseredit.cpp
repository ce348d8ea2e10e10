#include "desk/admin/Logicuseredit.h"

#include "db/TovoSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"
#include "db/TovoUsrClsSessionControl.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/Win32.h"

#include <algorithm>
#include <cstring>

namespace {

const LogicPageBase::PageForm USER_PAGE = {
    .sheetName = "usrTabGeneral",
    .firstInput = "usrEditName",
    .listContext = "User selection listbox",
    .listInfoKind = 0,
    .helpFile = "UserEdit.html",
    .titleStored = 203100,
    .titleNew = 203101,
    .sheetCaption = 203102,
    .titleBox = 0,
    .saveTitle = "User data",
    .saveNewText = "saving new user data",
    .saveText = "saving user data",
    .switchTitle = "switching users",
    .switchRefusedText = "switching between users",
    .switchReadText = "getting other user",
};

// A user without a login name could never log in.
constexpr int TEXT_NAME_EMPTY = 203110;
// A password typed for a stored user while "change the password" is not ticked: store it?
constexpr int TEXT_PASSWORD_NOT_TICKED = 203111;
constexpr int TEXT_PASSWORD_CAPTION = 203112;

// The classes of the central database end here; the classes above belong to ice rinks.
constexpr int LAST_CENTRAL_CLASS = 100;

LogicUserEdit::Sheet buildSheet(ui::SheetLayout& layout)
{
    LogicUserEdit::Sheet s{};
    s.usrEditName = layout.row<ui::Edit>(0, "usrLabelName", "usrEditName", 150, 203103);
    s.usrEditName->setMaxLength(15);
    s.usrEditPassword = layout.row<ui::Edit>(1, "usrLabelPassword", "usrEditPassword", 150, 203104);
    s.usrEditPassword->setMaxLength(15);
    s.usrEditPassword->setPasswordChar(true);
    s.usrCheckBoxChgPW = layout.text(new ui::CheckBox(layout.sheet(), "usrCheckBoxChgPW"), 203105);
    s.usrCheckBoxChgPW->setGeometry(ui::SheetLayout::INPUT_LEFT + 160,
                                    ui::SheetLayout::TOP + ui::SheetLayout::ROW_PITCH, 220,
                                    ui::SheetLayout::INPUT_HEIGHT);
    // A password typed is one to change: the first key ticks the box. Unticked by hand, the
    // box leaves the typed password where it is (the page asks about it at the save).
    QObject::connect(s.usrEditPassword, &QLineEdit::textEdited, s.usrCheckBoxChgPW,
                     [box = s.usrCheckBoxChgPW] { box->setChecked(true); });
    s.usrEditFull = layout.row<ui::Edit>(2, "usrLabelFull", "usrEditFull", 250, 203106);
    s.usrEditFull->setMaxLength(25);
    s.usrComboBoxClass = layout.row<ui::ComboBox>(3, "usrLabelClass", "usrComboBoxClass", 250, 203107);
    s.usrComboBoxClass->setComboStyle(ui::ComboStyle::DropDown);
    s.UserIcerinkComboBox = layout.row<ui::ComboBox>(4, "usrLabelRink", "UserIcerinkComboBox", 250, 203109);
    s.UserIcerinkComboBox->setComboStyle(ui::ComboStyle::DropDown);
    s.UsrPanelShowAll = new QWidget(layout.sheet());
    s.UsrPanelShowAll->setObjectName("UsrPanelShowAll");
    s.UsrPanelShowAll->setGeometry(ui::SheetLayout::LABEL_LEFT, ui::SheetLayout::TOP + 6 * ui::SheetLayout::ROW_PITCH,
                                   410, ui::SheetLayout::INPUT_HEIGHT + 6);
    s.UsrCheckBoxShowAll = layout.text(new ui::CheckBox(s.UsrPanelShowAll, "UsrCheckBoxShowAll"), 203108);
    s.UsrCheckBoxShowAll->setGeometry(0, 3, 400, ui::SheetLayout::INPUT_HEIGHT);
    s.UsrCheckBoxShowAll->OnClick = [](QObject* sender) { ControlAccessor->OnCustomButton(sender); };
    return s;
}

} // namespace

LogicUserEdit::LogicUserEdit()
    : LogicEditPage(USER_PAGE, ControlAccessor->session->users), userControl(ControlAccessor->session->users),
      controls(useSheet(buildSheet))
{
    // Ticked whenever the page starts; the page that is current now ignores the click.
    controls.UsrCheckBoxShowAll->setChecked(true);

    bindText(&UserDataRec::name, controls.usrEditName);
    // The password: never shown; read only where it goes to the library, for a new user or
    // with "change password" ticked.
    bindPassword(&UserDataRec::password, &UserDataRec::passwordChanged, controls.usrEditPassword,
                 controls.usrCheckBoxChgPW);
    bindText(&UserDataRec::fullName, controls.usrEditFull);
    // The class: its item chosen, so that a stored user saves without touching it.
    bindNumberedItem(&UserDataRec::userClass, controls.usrComboBoxClass);
    // The rink is read only while it may be changed: on the central database, for a new user
    // or a user of a central class.
    ui::ComboBox* rinks = controls.UserIcerinkComboBox;
    bindHandle(&UserDataRec::rink, [this]() -> LogicDefaultComboBox* { return icerinkCombo; },
               [rinks] { return rinks->isEnabled(); });
    bindShownState(rinks, Shows::Enabled,
                   [this] { return central() && (isNewRecord || record.userClass <= LAST_CENTRAL_CLASS); });

    checkFilled(controls.usrEditName, TEXT_NAME_EMPTY, 8300);
    // The class read is the number typed, which must be that of an offered class: a number
    // typed over the chosen item would otherwise give any class, the administrators' too.
    checks.push_back({[this] {
                          return controls.usrComboBoxClass->itemIndex() < 0 ||
                                 itemOfNumber(controls.usrComboBoxClass,
                                              leadingNumber(controls.usrComboBoxClass->currentText())) < 0;
                      },
                      8299, 8300});
    checkKnown([this]() -> LogicDefaultComboBox* { return icerinkCombo; }, 8145);
    checkUnique(&UserDataRec::name, [this](int& err) { return userControl->nameExists(record.name, err); }, 8301,
                8302);

    store.initNew = [this] { userControl->initNewDataRec(&record, TOVO_RECORD_TAG_USER); };
    store.readRow = [this](int row, int& err) {
        return userControl->getRecord(listSet.get(), &record, TOVO_RECORD_TAG_USER, row, 0, err);
    };
    store.create = [this](std::string& key, int& err) {
        seal();
        char handle[TOVO_HANDLE_SIZE] = {};
        const bool failed = userControl->createNewRecord(handle, &record, 0, err);
        handle[sizeof handle - 1] = 0;
        key = handle;
        return failed;
    };
    store.modifyByKey = [this](const std::string& key, int& err) {
        seal();
        char handle[TOVO_HANDLE_SIZE] = {};
        copyField(handle, key.c_str(), sizeof handle);
        return userControl->modifyRecord(handle, &record, 0, err);
    };
    store.remove = [this](int row, int& err) {
        int count = 0;
        return userControl->deleteRecord(inOut(listSet), row, count, 0, err);
    };
    keysByHandle(userControl);
}

LogicUserEdit::~LogicUserEdit()
{
    releaseCombos();
}

int LogicUserEdit::activate(int& err)
{
    err = 0;
    ControlAccessor->getDatabaseInfo(&instanceInfo, nullptr, err);
    return LogicEditPage::activate(err);
}

bool LogicUserEdit::isDataChanged()
{
    return LogicEditPage::isDataChanged() || passwordLeftOut();
}

void LogicUserEdit::saveRecord()
{
    // A typed password is stored, or the user says plainly that it is not: No keeps the old one.
    if (!databaseLost() && passwordLeftOut()) {
        if (messageBox(TEXT_PASSWORD_NOT_TICKED, TEXT_PASSWORD_CAPTION, ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES)
            controls.usrCheckBoxChgPW->setChecked(true);
        else
            controls.usrEditPassword->clear();
    }
    LogicEditPage::saveRecord();
}

bool LogicUserEdit::passwordLeftOut() const
{
    return isShown() && !isNewRecord && !readOnly && !controls.usrCheckBoxChgPW->isChecked() &&
           !controls.usrEditPassword->text().isEmpty();
}

void LogicUserEdit::onCustomButton(QObject* sender, bool& switchState)
{
    switchState = false;
    if (sender != controls.UsrCheckBoxShowAll)
        return;
    // The shown user stays shown where the list still holds it. Once the filter hides it,
    // the user at its place is shown, unless the shown one has changes: it then stays
    // shown, unmarked, and a save still reaches it.
    const int place = listIndex;
    if (refillKeepingShown() == Step::Done || isDataChanged())
        return;
    const int row = std::min(place, listCount - 1);
    if (row >= 0)
        selectListItem(itemOfRow(row));
}

void LogicUserEdit::makeCombos()
{
    // Every class on the central database, the ice rinks' classes elsewhere.
    fillComboTexts(ControlAccessor->session->userClasses, controls.usrComboBoxClass, central() ? 0 : 1, 0,
                   "UserClass Selection-ComboBox", "", "");
    icerinkCombo = new LogicIcerinkComboBox(controls.UserIcerinkComboBox, ControlAccessor->session);
}

void LogicUserEdit::releaseCombos()
{
    delete icerinkCombo;
    icerinkCombo = nullptr;
    controls.usrComboBoxClass->clear();
}

void LogicUserEdit::fillPageItems()
{
    controls.UsrPanelShowAll->setVisible(central());
}

int LogicUserEdit::listMode() const
{
    if (!central())
        return 1;
    return controls.UsrCheckBoxShowAll->isChecked() ? 0 : 2;
}

void LogicUserEdit::seal()
{
    record.checksum = TovoUserSessionControl::calcGUIChecksum(&record);
}
