#pragma once
// Keys as the pages see them: first the key-down handler (Qt key code, 0 consumes), then,
// for a key that types something, the key-press handler with the character as a
// Windows-1252 byte (0 drops it, another byte types that one instead).
#include "desk/ui/Events.h"

#include <QKeyEvent>

#include <memory>

namespace ui {

class KeyRouting {
public:
    // The character a key types: Enter 13, Backspace 8, Tab 9, Escape 27, Ctrl+A..Z 1..26,
    // otherwise the typed text's first character in Windows-1252 ('?' when it has none
    // there); 0 for keys that type nothing (arrows, function keys, Delete).
    static char typedChar(const QKeyEvent* e);

    // Runs down and then press (a handler may be empty). True when a handler consumed the
    // key; otherwise, when the press handler changed the character, *replacement holds the
    // key event to pass on in place of e.
    static bool route(QObject* sender, QKeyEvent* e, const KeyEvent& down,
                      const std::function<void(char&)>& press, std::unique_ptr<QKeyEvent>* replacement);

    // A key event that types ch (a Windows-1252 byte) in place of e.
    static std::unique_ptr<QKeyEvent> eventFor(char ch, const QKeyEvent* e);
};

} // namespace ui
