/*
 * Turns key presses in the main form into page actions before the focused control gets them.
 * filterKeyPress first tries onApplicationMessage, which looks at the key alone and not at its
 * modifiers, and then onMainFormKeyDown, which handles the Ctrl searches. A true result means the
 * event is used up. Without a current page state no key is taken.
 */
#include "desk/shell/Keyhook.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicdefaultinteraction.h"

#include "desk/ui/Button.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/TreeView.h"

#include <QFrame>
#include <QKeyEvent>

bool KeyHook::filterKeyPress(QObject* watched, QKeyEvent* key)
{
    TControlAccessor& f = form_;
    if (onApplicationMessage(watched, key))
        return true;
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->window() == &f && f.currentState && !f.tornDown()) {
        // The search handler takes the key code by reference and sets it to 0 to report that it
        // used the key, so it gets a copy.
        int k = key->key();
        onMainFormKeyDown(&f, k, key->modifiers());
        if (k == 0) {
            // The key press that follows a key-down on other platforms is this same event
            // here: it is swallowed with it.
            searchKeyTarget = nullptr;
            return true;
        }
    }
    return false;
}

bool KeyHook::listBoxShown(QWidget* w) const
{
    // A list counts as hidden when a parent between it and the form is hidden, even if the list
    // itself was never hidden.
    return w && w->isVisibleTo(&form_);
}

bool KeyHook::onApplicationMessage(QObject* receiver, QKeyEvent* key)
{
    TControlAccessor& f = form_;
    auto* w = qobject_cast<QWidget*>(receiver);
    // Keys of other windows, such as dialogs, pass through, as do keys that arrive before there is
    // a page or during tear-down.
    if (!w || w->window() != &f || !f.currentState || f.tornDown())
        return false;
    switch (key->key()) {
    case Qt::Key_F1:
        f.currentState->showHelp();
        return true;
    case Qt::Key_F2:
        f.algButtonClose->clickIfUsable();
        return true;
    case Qt::Key_F3:
        (f.currentState->defaultButton ? f.currentState->defaultButton : f.algButtonSave)->clickIfUsable();
        return true;
    case Qt::Key_F4:
        f.algButtonRestore->clickIfUsable();
        return true;
    case Qt::Key_F5:
        f.algButtonAdd->clickIfUsable();
        return true;
    case Qt::Key_F6:
        f.algButtonInsert->clickIfUsable();
        return true;
    case Qt::Key_F8:
        f.algButtonDelete->clickIfUsable();
        return true;
    case Qt::Key_F9:
        f.algButtonAbortChanges->clickIfUsable();
        return true;
    case Qt::Key_F11:
        if (listBoxShown(f.algPanelDetail))
            f.currentState->onF11Key();
        return true;
    case Qt::Key_Insert:
        if (listBoxShown(f.algPanelDetail)) {
            // The sheet takes the focus first, so it keeps it when the page finds no field to
            // focus.
            if (ui::TabSheet* sheet = f.algTabCtrlData->activePage())
                sheet->setFocus();
            f.currentState->focusFirstField();
        }
        return true;
    case Qt::Key_Pause:
        if (listBoxShown(f.algListBoxBig))
            f.algListBoxBig->setFocus();
        else if (listBoxShown(f.algListBoxSmal))
            f.algListBoxSmal->setFocus();
        return true;
    case Qt::Key_Escape:
        f.algMenu->setFocus();
        return true;
    default:
        return false;
    }
}

void KeyHook::onMainFormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift)
{
    TControlAccessor& f = form_;
    if (sender != &f || !f.currentState)
        return;
    // The keypad bit is masked out and does not prevent a search; Ctrl must be the sole modifier
    // left, so Ctrl+Shift+F is no search.
    const Qt::KeyboardModifiers mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods != Qt::ControlModifier)
        return;
    if (key != Qt::Key_F && key != Qt::Key_N && key != Qt::Key_P)
        return;
    ui::ListBox* target = nullptr;
    if (listBoxShown(f.algListBoxSmal))
        target = f.algListBoxSmal;
    else if (listBoxShown(f.algListBoxBig))
        target = f.algListBoxBig;
    if (!target)
        return;
    // Ctrl+F passes 0, the other two keys their letter.
    const char searchKey = key == Qt::Key_N ? 'N' : key == Qt::Key_P ? 'P' : 0;
    // The key is used up from here on; with no list visible the return above leaves it to the
    // control.
    key = 0;
    searchKeyTarget = target;
    f.currentState->searchList(target, searchKey);
}
