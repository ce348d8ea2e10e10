#pragma once
// What every control of the pages does with the focus, the context menu and the keys, held
// in one place for all of them:
// - the focus coming from another control of the window runs OnEnter, going to another one
//   runs OnExit (a window's activation and a popup's coming and going are neither);
// - a context menu goes to OnContextPopup first; the control's own menu shows only when the
//   handler leaves it unhandled;
// - a key goes to OnKeyDown and then, when it types a character, to OnKeyPress (KeyRouting);
//   what they let through, or what OnKeyPress typed in its place, reaches the control's own
//   key handling.
// A control derives from ControlEvents<its Qt widget> and refines the steps it does
// differently.
#include "desk/ui/Events.h"
#include "desk/ui/KeyRouting.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>

#include <memory>

namespace ui {

template <class Widget>
class ControlEvents : public Widget {
public:
    using Widget::Widget;

    NotifyEvent OnEnter;   // the focus came from another control
    NotifyEvent OnExit;    // the focus went to another control
    KeyEvent OnKeyDown;
    KeyPressEvent OnKeyPress;
    ContextPopupEvent OnContextPopup;

protected:
    // Runs the page's key handlers on e: true when they consumed it; otherwise, when
    // OnKeyPress typed another character, *replacement holds the key to pass on instead.
    bool routeKey(QKeyEvent* e, std::unique_ptr<QKeyEvent>* replacement)
    {
        return KeyRouting::route(this, e, OnKeyDown, [this](char& key) { keyPress(key); }, replacement);
    }
    // A typed character after OnKeyDown let its key through; runs OnKeyPress.
    virtual void keyPress(char& key)
    {
        if (OnKeyPress)
            OnKeyPress(this, key);
    }
    // The control's own handling of a key the page's handlers let through.
    virtual void controlKeyPress(QKeyEvent* e) { Widget::keyPressEvent(e); }
    // The focus came from another control; runs OnEnter.
    virtual void doEnter()
    {
        if (OnEnter)
            OnEnter(this);
    }
    // The focus went to another control; runs OnExit.
    virtual void doExit()
    {
        if (OnExit)
            OnExit(this);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        std::unique_ptr<QKeyEvent> replacement;
        if (routeKey(e, &replacement))
            return;
        controlKeyPress(replacement ? replacement.get() : e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        Widget::focusInEvent(e);
        if (isControlFocusChange(e->reason()))
            doEnter();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        Widget::focusOutEvent(e);
        if (isControlFocusChange(e->reason()))
            doExit();
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        bool handled = false;
        if (OnContextPopup)
            OnContextPopup(this, e->pos(), handled);
        if (handled)
            e->accept();
        else
            Widget::contextMenuEvent(e);
    }

private:
    static bool isControlFocusChange(Qt::FocusReason reason)
    {
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }
};

} // namespace ui
