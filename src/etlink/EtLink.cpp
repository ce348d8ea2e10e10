// The entry of the timing-link program: the application, its logic's start-up (a second
// instance ends there), the link opened for the competition of the command line (its only
// argument, the handle that TovoDesk passes; without one the program asks), the title and the
// message loop until the window closes. A start-up failure is shown in the application's
// exception box, and the program ends.
#include "Et_gui.h"
#include "Logicetserver.h"

#include "desk/ui/Services.h"
#include "desk/ui/Win32.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace {

constexpr const char* APPLICATION_TITLE = "ET-TOVO";

void showStartupFailure(const char* message)
{
    std::fprintf(stderr, "EtLink: %s\n", message);
    ui::messageBox(QString::fromLocal8Bit(message), APPLICATION_TITLE, ui::MB_OK | ui::MB_ICONHAND);
}

// Everything after the program's name, as one text.
std::string argumentText(int argc, char** argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        text += argv[i];
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string handle = argumentText(argc, argv);
    auto logic = std::make_unique<LogicETServer>();
    try {
        if (logic->init())
            return 0;
        logic->start(handle.c_str());
        logic->form->comeToFrontWhenReady();
        QApplication::setApplicationName(APPLICATION_TITLE);
        const int result = app.exec();
        logic.reset();
        return result;
    } catch (const std::exception& e) {
        showStartupFailure(e.what());
    } catch (...) {
        showStartupFailure("");
    }
    return 1;
}
