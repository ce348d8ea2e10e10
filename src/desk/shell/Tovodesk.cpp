// The entry of the desktop program: the application, its title, the main form (which does
// the whole start-up in its constructor) and the message loop. A start-up failure is shown
// in the application's exception box, and the program ends.
//
// Two settings of the environment serve test runs on a display without a user, and do
// nothing unless set:
//   TOVODESK_LOGIN_FILE   a file (readable by its owner only) with the user name on its first
//                         line and the password on its second: the login dialog is filled
//                         from it and confirmed;
//   TOVODESK_SCREENSHOTS  a folder: the login dialog, the main window and every message box
//                         are saved there as PNG pictures; each box is answered (Yes where
//                         it asks, else its default), and the main window is closed two
//                         seconds after it is up (which the program says on its error output).
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Passworddlg.h"

#include "desk/ui/Button.h"
#include "desk/ui/Edit.h"
#include "desk/ui/Services.h"
#include "desk/ui/Win32.h"

#include "platform/InstallRoot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr const char* APPLICATION_TITLE = "TOVO-II";

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

void savePicture(QWidget* w, const std::string& folder, const std::string& name)
{
    const std::string path = folder + "/" + name;
    if (w->grab().save(QString::fromStdString(path), "PNG"))
        std::fprintf(stderr, "TovoDesk: picture %s\n", path.c_str());
}

// The login of a test run, from a file that only its owner can read.
bool readLoginFile(const std::string& path, std::string& name, std::string& password)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        std::fprintf(stderr, "TovoDesk: %s is missing or readable by others; not used\n", path.c_str());
        return false;
    }
    std::string text;
    if (!platform::readRegularFile(path, text))
        return false;
    std::istringstream in(text);
    std::getline(in, name);
    std::getline(in, password);
    return bool(in) || !name.empty();
}

void installTestRunHooks(const std::string& pictures)
{
    const std::string loginFile = environment("TOVODESK_LOGIN_FILE");
    if (!loginFile.empty()) {
        TPasswordDlg::onShown = [loginFile, pictures](TPasswordDlg& dialog) {
            std::string name, password;
            if (!readLoginFile(loginFile, name, password))
                return;
            dialog.Name->setText(QString::fromStdString(name));
            dialog.Password->setText(QString::fromStdString(password));
            if (!pictures.empty())
                savePicture(&dialog, pictures, "login.png");
            dialog.OKBtn->click();
        };
    }
    if (pictures.empty())
        return;
    // Every message box is pictured and answered, so that the run needs no user.
    auto* watcher = new QTimer(qApp);
    QObject::connect(watcher, &QTimer::timeout, [pictures] {
        static int boxes = 0;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("tovoAnswered").toBool())
            return;
        box->setProperty("tovoAnswered", true);
        std::fprintf(stderr, "TovoDesk: box \"%s\": %s\n", box->windowTitle().toLocal8Bit().constData(),
                     box->text().toLocal8Bit().constData());
        savePicture(box, pictures, "box-" + std::to_string(++boxes) + ".png");
        QAbstractButton* answer = box->button(QMessageBox::Yes);
        if (!answer)
            answer = box->defaultButton();
        if (!answer && !box->buttons().isEmpty())
            answer = box->buttons().first();
        if (answer)
            answer->click();
    });
    watcher->start(400);
}

void showStartupFailure(const char* message)
{
    std::fprintf(stderr, "TovoDesk: %s\n", message);
    ui::messageBox(QString::fromLocal8Bit(message), APPLICATION_TITLE, ui::MB_OK | ui::MB_ICONHAND);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(APPLICATION_TITLE);
    const std::string pictures = environment("TOVODESK_SCREENSHOTS");
    installTestRunHooks(pictures);
    try {
        auto* form = new TControlAccessor();
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        if (!pictures.empty()) {
            std::fprintf(stderr, "TovoDesk: main window up\n");
            QPointer<TControlAccessor> shown(form);
            QTimer::singleShot(2000, [shown, pictures] {
                if (!shown)
                    return;
                savePicture(shown, pictures, "main.png");
                // And once more with every group of the menu open.
                shown->algMenu->expandAll();
                savePicture(shown, pictures, "main-menu.png");
                shown->close();
            });
        }
        return app.exec();
    } catch (const std::exception& e) {
        showStartupFailure(e.what());
    } catch (...) {
        showStartupFailure("");
    }
    return 1;
}
