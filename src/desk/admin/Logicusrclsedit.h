#pragma once
// The user-class page (menu 4302): the number and description of each user class and its
// four sets of rights, one per kind of installation, each a check list of the 55 named
// functions on a tab sheet of its own. Rights 55 to 254 keep their stored values. Every
// class goes to the library sealed with the check value that the library computes too, and
// a class that users still hold is not deleted (they could not log in any more).
#include "desk/shell/Logiceditpage.h"

#include "db/TovoUsrClsSessionControl.h"

namespace ui {
class ListBox;
}

class LogicUsrClsEdit : public LogicEditPage<UsrClsDataRec> {
public:
    LogicUsrClsEdit();

    // The rights that the check lists show, from right 0 on.
    static constexpr int SHOWN_RIGHTS = 55;

    TovoUsrClsSessionControl* classControl;

protected:
    void fillPageItems() override;
    void releaseCombos() override;
    bool deleteAllowed() override;
    bool acceptStore() override;
    int rowAfterStore(const std::string& key, bool created) override;

private:
    // The number a new class proposes: the one after the highest class, or the lowest free one
    // from 1 when the highest takes the number field's last (a number 0 would be a class
    // nobody would look for, and one in use would only be refused at Save).
    int freeClassNumber() const;
    static constexpr int MAX_CLASS_NUMBER = 999;
    // The seal of the record as it goes to the library.
    void seal();
    // Whether a user that is not deleted holds the class; false when that cannot be told.
    bool classHeld(int classNr, bool& held);

    ui::ListBox* checkLists[TOVO_RIGHTS_KINDS];
};
