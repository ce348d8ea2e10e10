#pragma once
// The user page (menu 4301): login name, password, full name, user class and, on the
// central database, the user's ice rink. Users of classes up to 100 belong to the central
// database, those of higher classes to an ice rink; an ice-rink database lists and offers
// only the latter. The page never shows a stored password: the library hands none out, the
// password field is emptied whenever a user is shown, and a typed password goes to the
// library only inside the sealed record of a store.
//
// A shown user is known by its handle: a refill of the list (another filter, a rename that
// moves the user) finds it again, and a change is stored on that user, whatever its row.
#include "desk/shell/Logiceditpage.h"

#include "desk/shell/Logicicerinkcombobox.h"

#include "db/TovoInstanceInfo.h"
#include "db/TovoUserSessionControl.h"

namespace ui {
class CheckBox;
}

class LogicUserEdit : public LogicEditPage<UserDataRec> {
public:
    struct Sheet {
        ui::Edit* usrEditName;
        ui::Edit* usrEditPassword;
        ui::CheckBox* usrCheckBoxChgPW;
        ui::Edit* usrEditFull;
        ui::ComboBox* usrComboBoxClass;
        ui::ComboBox* UserIcerinkComboBox;
        QWidget* UsrPanelShowAll;
        ui::CheckBox* UsrCheckBoxShowAll;
    };

    LogicUserEdit();
    ~LogicUserEdit() override;

    // A password typed for a stored user counts as a change also while "change the password"
    // is not ticked; Save then asks whether it is to be stored.
    bool isDataChanged() override;
    void saveRecord() override;
    int activate(int& err) override;
    // The "show all" box: the list anew with its filter.
    void onCustomButton(QObject* sender, bool& switchState) override;

    TovoUserSessionControl* userControl;
    LogicIcerinkComboBox* icerinkCombo = nullptr;   // while the page is shown
    TovoInstanceInfoStruct instanceInfo{};

protected:
    void makeCombos() override;
    void releaseCombos() override;
    void fillPageItems() override;
    int listMode() const override;

private:
    bool central() const { return instanceInfo.dbRole == DBROLE_CENTRAL; }
    // A password is typed for the stored user shown, and "change the password" is not ticked.
    bool passwordLeftOut() const;
    // The seal of the record as it goes to the library.
    void seal();

    Sheet controls;
};
