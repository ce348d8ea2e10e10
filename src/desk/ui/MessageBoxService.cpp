/*
 * Works out from the Windows flags which buttons a box has and which answers Enter and Escape
 * give, without showing anything. buttonsOf lists the answers from first to last button, and both
 * defaultAnswer and isButtonOf rely on that list; a type it does not know counts as a box with OK
 * alone.
 */
#include "desk/ui/MessageBoxService.h"

#include "desk/ui/Win32.h"

#include <vector>

namespace ui {

namespace {

std::vector<int> buttonsOf(int flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    default: return {IDOK};
    }
}

} // namespace

int MessageBoxService::defaultAnswer(int flags)
{
    const std::vector<int> buttons = buttonsOf(flags);
    // The default button's number sits in bits 8 to 11: MB_DEFBUTTON3 (0x200) gives index 2, which
    // is Cancel for MB_YESNOCANCEL but falls back to Yes for MB_YESNO.
    const size_t index = size_t((flags & MB_DEFMASK) >> 8);
    return index < buttons.size() ? buttons[index] : buttons[0];
}

bool MessageBoxService::isButtonOf(int flags, int answer)
{
    for (int b : buttonsOf(flags))
        if (b == answer)
            return true;
    return false;
}

int MessageBoxService::escapeAnswer(int flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return 0;
    default: return IDOK;
    }
}

} // namespace ui
