/*
 * Takes a key press through a control's two handlers. route() first offers the key code to down,
 * then the character from typedChar() to press; true means one of them consumed the key. If press
 * changed the character, eventFor() builds the event that carries the new one.
 */
#include "desk/ui/KeyRouting.h"

#include "desk/ui/AnsiText.h"

namespace ui {

char KeyRouting::typedChar(const QKeyEvent* e)
{
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Delete: return 0;
    default: break;
    }
    // Ctrl+C gives 67 - 65 + 1 = 3. Ctrl with Alt is left out, since Windows reports AltGr that
    // way and it types ordinary characters.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return char(key - Qt::Key_A + 1);
    const QString text = e->text();
    if (text.isEmpty())
        return 0;
    const QChar c = text.at(0);
    if (c.unicode() < 32)
        return char(c.unicode());
    if (c.unicode() == 127)
        return 0;
    return AnsiText::toByte(c);
}

std::unique_ptr<QKeyEvent> KeyRouting::eventFor(char ch, const QKeyEvent* e)
{
    const unsigned char b = static_cast<unsigned char>(ch);
    int key = e->key();
    QString text;
    switch (b) {
    case 13: key = Qt::Key_Return; text = "\r"; break;
    case 8: key = Qt::Key_Backspace; text = "\b"; break;
    case 9: key = Qt::Key_Tab; text = "\t"; break;
    case 27: key = Qt::Key_Escape; text = QString(QChar(27)); break;
    default: {
        text = b < 32 ? QString(QChar(b)) : AnsiText::toQt(std::string(1, char(b)));
        const QChar c = text.isEmpty() ? QChar() : text.at(0).toUpper();
        // Qt's codes for ASCII letters are those of the capitals, so 'a' gives 65; beyond ASCII
        // only the text tells the character.
        key = c.unicode() >= 32 && c.unicode() < 127 ? int(c.unicode()) : int(Qt::Key_unknown);
        break;
    }
    }
    return std::make_unique<QKeyEvent>(e->type(), key, e->modifiers(), text, e->isAutoRepeat(), ushort(e->count()));
}

bool KeyRouting::route(QObject* sender, QKeyEvent* e, const KeyEvent& down,
                       const std::function<void(char&)>& press, std::unique_ptr<QKeyEvent>* replacement)
{
    if (down) {
        int key = e->key();
        down(sender, key, e->modifiers());
        if (key == 0) {
            e->accept();
            return true;
        }
    }
    const char typed = typedChar(e);
    // Keys that type nothing, such as Delete or the arrows, reach down but not press.
    if (typed == 0 || !press)
        return false;
    char ch = typed;
    press(ch);
    if (ch == 0) {
        e->accept();
        return true;
    }
    // An unchanged character leaves replacement as it was, so the original event goes on.
    if (ch != typed && replacement)
        *replacement = eventFor(ch, e);
    return false;
}

} // namespace ui
