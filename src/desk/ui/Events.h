#pragma once
// Event slots of the controls, one handler each, as the pages bind them: the form assigns
// a handler that forwards to the current page controller. A handler left empty does nothing.
#include <QPoint>
#include <QString>
#include <Qt>

#include <functional>

class QObject;
class QTreeWidgetItem;

namespace ui {

// The control was clicked, changed, left, dropped down ...
using NotifyEvent = std::function<void(QObject* sender)>;
// A key went down: key is the Qt key code; setting it to 0 consumes the key (no key press follows).
using KeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;
// A character was typed, as a Windows-1252 byte (Enter 13, Backspace 8, Tab 9, Escape 27,
// Ctrl+A..Z 1..26); setting it to 0 drops it, another value types that one instead.
using KeyPressEvent = std::function<void(QObject* sender, char& key)>;
// A mouse button went up or down at x, y (control coordinates).
using MouseEvent = std::function<void(QObject* sender, Qt::MouseButton button,
                                      Qt::KeyboardModifiers shift, int x, int y)>;
// The context menu was asked for at mousePos (control coordinates); handled suppresses
// the control's own menu.
using ContextPopupEvent = std::function<void(QObject* sender, const QPoint& mousePos, bool& handled)>;
// A grid cell is about to become the current one; canSelect false keeps the old one.
using SelectCellEvent = std::function<void(QObject* sender, int col, int row, bool& canSelect)>;
// The text of a grid cell changed in its editor (every keystroke).
using SetEditTextEvent = std::function<void(QObject* sender, int col, int row, const QString& value)>;
// The editor of a grid cell opens with value; the handler may change it.
using GetEditTextEvent = std::function<void(QObject* sender, int col, int row, QString& value)>;
// A tree node is about to expand (it has already when the handler runs); allow false folds it again.
using TreeExpandingEvent = std::function<void(QObject* sender, QTreeWidgetItem* node, bool& allowExpansion)>;
// A list item was chosen (double-click, Enter, or a click on the item already selected).
using ListChoiceEvent = std::function<void(QObject* sender, int index)>;

} // namespace ui
