#include "support/RealInput.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace desktest {

namespace {

constexpr int COMMAND_TIMEOUT_MS = 30000;

} // namespace

bool RealInput::available(QString* why)
{
    QString reason;
    if (QGuiApplication::platformName() != "xcb")
        reason = "the program runs on \"" + QGuiApplication::platformName() + "\", not on an X screen";
    else if (QStandardPaths::findExecutable("xdotool").isEmpty())
        reason = "xdotool is not installed";
    if (why)
        *why = reason;
    return reason.isEmpty();
}

void RealInput::handleEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool RealInput::run(const QString& program, const QStringList& args, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return false;
    // The program under test goes on handling its events while the keys and clicks arrive.
    if (!waitFor([&p] { return p.state() == QProcess::NotRunning; }, timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool RealInput::xdotool(const QStringList& args)
{
    return run("xdotool", args, COMMAND_TIMEOUT_MS);
}

bool RealInput::activate(QWidget* window)
{
    window->show();
    window->raise();
    QWindow* handle = window->windowHandle();
    if (!handle || !waitFor([handle] { return handle->isExposed(); }))
        return false;
    // The window manager gives the focus: asked by the window's id, waited for until it is the
    // active window for the X server (--sync) and then for Qt.
    const QString id = QString::number(quint64(window->winId()));
    if (!xdotool({"windowactivate", "--sync", id}))
        return false;
    return waitFor([window] { return window->isActiveWindow() && QGuiApplication::focusWindow() == window->windowHandle(); });
}

// The X server takes the move and the buttons in their order: the click lands where the
// pointer went. (mousemove --sync would wait for a motion that never comes when the pointer
// stands there already.)
bool RealInput::click(QWidget* w, const QPoint& pos, int button)
{
    const QPoint at = w->mapToGlobal(pos);
    return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", QString::number(button)});
}

bool RealInput::doubleClick(QWidget* w, const QPoint& pos)
{
    const QPoint at = w->mapToGlobal(pos);
    return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", "2",
                    "--delay", "60", "1"});
}

bool RealInput::type(const QString& text, int msPerKey)
{
    return xdotool({"type", "--delay", QString::number(msPerKey), "--", text});
}

bool RealInput::key(const QString& name)
{
    return xdotool({"key", "--", name});
}

bool RealInput::screenshot(const QString& path)
{
    if (QStandardPaths::findExecutable("import").isEmpty())
        return false;
    return run("import", {"-window", "root", path}, COMMAND_TIMEOUT_MS);
}

} // namespace desktest
