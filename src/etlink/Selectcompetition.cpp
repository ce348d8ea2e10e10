/*
 * Fills its list once, in the constructor, from the session's competitions, then waits for a
 * choice. The button and the list's own choice event end in the same handler, which turns the
 * selected row into a handle and closes the dialog with mrOk. The handle is copied out only on
 * that path, so an empty chosenHandle means that nothing was chosen.
 */
#include "Selectcompetition.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "db/TovoSessionControl.h"
#include "desk/ui/Button.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/Win32.h"

#include <cstdio>

namespace {
constexpr int TEXT_CAPTION = 400120;
constexpr int TEXT_SELECT = 400121;
constexpr int LIST_NO_TEMPLATES = 0;
}

TFormSelectCompetition::TFormSelectCompetition(QWidget* owner, TovoSessionControl* session, LogicLingo* lingo)
    : TETListDialog(owner, "FormSelectCompetition", "ListBoxCompetitions", session, lingo), ListBoxCompetitions(list)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    chosenHandle[0] = 0;
    if (session && session->competition)
        fill(session->competition, LIST_NO_TEMPLATES, nullptr);
    ButtonSelect->OnClick = [this](QObject*) { OnSelectButton(); };
    list->OnChoice = [this](QObject*, int) { OnSelectButton(); };
}

void TFormSelectCompetition::OnSelectButton()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    // getHandle returns true on failure; an empty handle is treated alike, and the dialog then
    // stays open for another choice.
    if (session->competition->getHandle(listSet, handle, row, err) || !handle[0])
        return;
    std::snprintf(chosenHandle, sizeof chosenHandle, "%s", handle);
    done(ui::mrOk);
}

void TFormSelectCompetition::applyLanguage()
{
    applyTexts(TEXT_CAPTION, TEXT_SELECT);
}
