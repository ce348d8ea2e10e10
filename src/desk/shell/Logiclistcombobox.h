#pragma once
// The combo boxes that list one record control's rows, as one template over the control
// (and where the session keeps it) and its list form. A list form names the list and info
// kinds, the context of the fill's error reports and what each item carries:
//   RowIndex    the row of the list; filled by the shared fill, whose failures are reported,
//               and translated to the handle through the control's getHandle;
//   HandleCopy  a copy of the row's handle; filled through the control's getListInfoHandle,
//               with failures left silent (the combo box stays empty or lacks the row).
#include "desk/shell/Logicdefaultcombobox.h"

#include "db/TovoHelpers.h"
#include "desk/ui/ComboBox.h"

class TovoSessionControl;

enum class ComboItems { RowIndex, HandleCopy };

struct ComboListForm {
    int listKind;
    int infoKind;
    const char* context;
    ComboItems items;
};

template <class Control, Control* TovoSessionControl::*member, const ComboListForm& form>
class LogicListComboBox : public LogicDefaultComboBox {
public:
    // Filled at once.
    LogicListComboBox(ui::ComboBox* combo, TovoSessionControl* session)
        : LogicListComboBox(combo, session, DeferFill{})
    {
        fill();
    }

    // The list anew, as the list form says.
    void fill()
    {
        if constexpr (form.items == ComboItems::RowIndex)
            LogicDefaultComboBox::fill(control, form.listKind, form.infoKind, form.context, "", "");
        else
            fillWithHandles();
    }

    Control* control;

protected:
    struct DeferFill {};
    // For kin that fill in a way of their own at construction.
    LogicListComboBox(ui::ComboBox* combo, TovoSessionControl* session, DeferFill)
        : LogicDefaultComboBox(combo, session), control(session->*member)
    {
    }

    bool itemHandle(int item, char* buffer, int size) const override
    {
        if constexpr (form.items == ComboItems::HandleCopy) {
            return handleCopy(item, buffer, size);
        } else {
            const int row = rowOfItem(item);
            if (row < 0 || !list)
                return false;
            char handle[80] = {};
            int err = 0;
            if (control->getHandle(list.get(), handle, row, err))
                return false;
            handle[sizeof handle - 1] = 0;
            copyField(buffer, handle, size);
            return true;
        }
    }

private:
    void fillWithHandles()
    {
        freeItemHandles();
        releaseList();
        if (!combo)
            return;
        combo->beginUpdate();
        combo->clear();
        char noSelection1[1] = "", noSelection2[1] = "";
        int err = 0;
        if (!control->getList(inOut(list), count, form.listKind, err, noSelection1, noSelection2)) {
            for (int row = 0; row < count; ++row) {
                char text[256] = {};
                char handle[80] = {};
                err = 0;
                if (control->getListInfoHandle(list.get(), row, text, handle, err))
                    continue;
                text[sizeof text - 1] = 0;
                handle[sizeof handle - 1] = 0;
                addItemWithHandle(text, handle);
            }
        } else {
            count = 0;
        }
        combo->endUpdate();
    }
};
