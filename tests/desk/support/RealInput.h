#pragma once
// A real pointer and keyboard for the tests that run on an X screen with a window manager
// (support/run-on-x.sh): xdotool moves the pointer and types through the X server, as a
// user does, while this program keeps handling its events. Every wait is for a state
// (the window active, the command done), bounded, never a bare sleep.
#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

namespace desktest {

class RealInput {
public:
    // Whether the program runs on an X screen with xdotool at hand; why not, when not.
    static bool available(QString* why);

    // Shows the window, waits until the X server has it mapped, then asks the window
    // manager to make it the active one (by its window id) and waits until Qt sees it so.
    static bool activate(QWidget* window);
    // Moves the pointer onto the point of w (w's own coordinates) and clicks there.
    static bool click(QWidget* w, const QPoint& pos, int button = 1);
    static bool doubleClick(QWidget* w, const QPoint& pos);
    // Types the text key by key with the delay between two keys.
    static bool type(const QString& text, int msPerKey);
    // Presses one key by its X name ("Tab", "Return", "Down").
    static bool key(const QString& name);
    // A whole screen shot into the file (ImageMagick's import; false without it).
    static bool screenshot(const QString& path);

    // Runs xdotool with the arguments, this program's events handled meanwhile; true when
    // it ran and ended well.
    static bool xdotool(const QStringList& args);
    // Handles events until the condition holds or the time is up; the condition's value.
    template <class Condition>
    static bool waitFor(Condition condition, int timeoutMs = 5000);
    // Handles events for the time (two clicks apart, not one double click).
    static void handleEventsFor(int ms);

private:
    static bool run(const QString& program, const QStringList& args, int timeoutMs);
};

template <class Condition>
bool RealInput::waitFor(Condition condition, int timeoutMs)
{
    for (int waited = 0; !condition(); waited += 10) {
        if (waited >= timeoutMs)
            return condition();
        handleEventsFor(10);
    }
    return true;
}

} // namespace desktest
