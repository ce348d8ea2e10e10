#pragma once
// The main form's keys. The function keys act on the frame buttons whatever control has the
// focus: the application's key hook sees them before any control does, and swallows them
// whether or not their action could run (F1 help, F2 Close, F3 Save or the page's default
// button, F4 Restore, F5 Add, F6 Insert, F8 Delete, F9 Abort changes, F11 the page's own
// action, Insert the page's first field, Pause the visible list, Escape the menu). Ctrl+F,
// Ctrl+N and Ctrl+P search the visible list (the form's key preview).
#include <Qt>

class QKeyEvent;
class QObject;
class QWidget;
class TControlAccessor;

class KeyHook {
public:
    explicit KeyHook(TControlAccessor& form) : form_(form) {}

    // A key press anywhere in the program, before its control sees it: true when it was the
    // form's (a function key, or a search key of the form's preview), and is swallowed.
    bool filterKeyPress(QObject* watched, QKeyEvent* key);
    // As TControlAccessor::onApplicationMessage and TControlAccessor::OnMainFormKeyDown.
    bool onApplicationMessage(QObject* receiver, QKeyEvent* key);
    void onMainFormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);

private:
    bool listBoxShown(QWidget* w) const;

    TControlAccessor& form_;
};
