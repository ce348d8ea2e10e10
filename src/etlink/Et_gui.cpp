#include "Et_gui.h"

#include "Logicetserver.h"
#include "Selectdistance.h"

#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Logiclingo.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "platform/InstallRoot.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/Button.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/RegistryKey.h"
#include "desk/ui/Screen.h"
#include "desk/ui/Services.h"

#include <sys/stat.h>

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <string>

namespace {

constexpr int TEXT_CAPTION = 400101;
constexpr int TEXT_COMPETITION = 400102;
constexpr int TEXT_DISTANCE = 400103;
constexpr int TEXT_MESSAGES = 400104;
constexpr int TEXT_STOPPED = 400105;
constexpr int TEXT_FIRST_BUTTON = 400110;

// How often, and how far apart, a window that is not in front once the program is ready asks
// to come to the front.
constexpr int FRONT_ASKS = 8;
constexpr int FRONT_ASK_INTERVAL_MS = 250;

constexpr int MIN_WIDTH = 400;
constexpr int MIN_HEIGHT = 200;
// The user's own key of the window's place, beside the desktop program's.
constexpr const char* PLACE_KEY = "\\Software\\WRDN\\TOVO2\\etlink";
// The frame of a window that is not shown yet, as window managers draw it: a title bar and
// thin borders.
const QMargins USUAL_FRAME(4, 28, 4, 4);

QLabel* label(QWidget* parent, const char* name, const QString& text, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

} // namespace

TETForm::TETForm(QWidget* parent) : ui::Form(parent, "ETForm")
{
    setWindowTitle("ET-TOVO");
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);

    algLabelCompetition = label(this, "algLabelCompetition", "Competition:");
    labelCompetitionName = label(this, "labelCompetitionName", "<none>", true);
    algLabelDistance = label(this, "algLabelDistance", "Distance:");
    labelPollName = label(this, "labelPollName", "<none>", true);
    algLabelETStatus = label(this, "algLabelETStatus", "Idle", true);
    algLabelETStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    algButtonHelp = new ui::Button(this, "algButtonHelp", "?");
    algButtonHelp->setFixedWidth(28);
    algLabelETmessages = label(this, "algLabelETmessages", "Messages:");

    ETListBoxMessages = new ui::ListBox(this, "ETListBoxMessages");
    ETListBoxMessages->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Every line as wide as it is: a long one scrolls sideways instead of being cut.
    ETListBoxMessages->setUniformItemSizes(false);
    ETListBoxMessages->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    algLabelStatusInfo = label(this, "algLabelStatusInfo", QString(), true);
    algLabelStatusInfo->setStyleSheet("color: red;");
    algLabelStatusInfo->hide();
    ButtonETShell = new ui::Button(this, "ButtonETShell", "Shell");
    ButtonETRefresh = new ui::Button(this, "ButtonETRefresh", "Refresh");
    ButtonETStop = new ui::Button(this, "ButtonETStop", "Stop");

    auto* upper = new QGridLayout;
    upper->addWidget(algLabelCompetition, 0, 0);
    upper->addWidget(labelCompetitionName, 0, 1);
    upper->addWidget(algLabelETStatus, 0, 2);
    upper->addWidget(algButtonHelp, 0, 3);
    upper->addWidget(algLabelDistance, 1, 0);
    upper->addWidget(labelPollName, 1, 1, 1, 3);
    upper->addWidget(algLabelETmessages, 2, 0, 1, 4);
    upper->setColumnStretch(1, 1);

    auto* lower = new QHBoxLayout;
    // The red line takes the room it needs; the buttons keep their size when it hides.
    lower->addWidget(algLabelStatusInfo);
    lower->addStretch(1);
    lower->addWidget(ButtonETShell);
    lower->addWidget(ButtonETRefresh);
    lower->addWidget(ButtonETStop);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper);
    layout->addWidget(ETListBoxMessages, 1);
    layout->addLayout(lower);
    resize(STANDARD_WIDTH, STANDARD_HEIGHT);

    ButtonETStop->OnClick = [this](QObject*) { OnStopButton(); };
    ButtonETRefresh->OnClick = [this](QObject*) { OnRefreshButton(); };
    ButtonETShell->OnClick = [this](QObject*) { OnETShellButton(); };
    algButtonHelp->OnClick = [this](QObject*) { OnHelpButtonClick(); };
}

void TETForm::addMessage(const char* text)
{
    ETListBoxMessages->addItem(ui::AnsiText::toQt(text));
}

void TETForm::selectLastMessage()
{
    const int last = ETListBoxMessages->count() - 1;
    if (last < 0)
        return;
    ETListBoxMessages->setItemIndex(last);
    ETListBoxMessages->scrollToBottom();
}

void TETForm::showCompetition(CompetitionDataRec* competition)
{
    if (competition)
        labelCompetitionName->setText(ui::AnsiText::toQt(competition->cmpCompetitionName));
}

void TETForm::applyLanguage()
{
    LogicLingo* lingo = ETServer ? ETServer->lingo.get() : nullptr;
    if (!lingo)
        return;
    setCaption(lingo->text(TEXT_CAPTION));
    algLabelCompetition->setText(lingo->text(TEXT_COMPETITION));
    algLabelDistance->setText(lingo->text(TEXT_DISTANCE));
    algLabelETmessages->setText(lingo->text(TEXT_MESSAGES));
    ui::Button* buttons[] = {ButtonETShell, ButtonETRefresh, ButtonETStop};
    for (int i = 0; i < 3; ++i)
        buttons[i]->setText(lingo->text(TEXT_FIRST_BUTTON + i));
}

void TETForm::closeEvent(QCloseEvent* event)
{
    keepPlace();
    OnFormClose();
    event->accept();
}

QRect TETForm::placeOnScreen(const QRect& kept, const QRect& available, const QMargins& frame)
{
    const bool known = kept.width() >= MIN_WIDTH && kept.height() >= MIN_HEIGHT;
    QSize size = known ? kept.size() : QSize(STANDARD_WIDTH, STANDARD_HEIGHT);
    const int frameWidth = frame.left() + frame.right(), frameHeight = frame.top() + frame.bottom();
    size.setWidth(std::max(MIN_WIDTH, std::min(size.width(), available.width() - frameWidth)));
    size.setHeight(std::max(MIN_HEIGHT, std::min(size.height(), available.height() - frameHeight)));
    const QSize outer(size.width() + frameWidth, size.height() + frameHeight);
    QPoint at = known ? kept.topLeft()
                      : available.topLeft() + QPoint((available.width() - outer.width()) / 2,
                                                     (available.height() - outer.height()) / 2);
    // The right and bottom edges first, so that on a screen smaller than the minimum the title
    // bar stays reachable.
    at.setX(std::max(available.left(), std::min(at.x(), available.left() + available.width() - outer.width())));
    at.setY(std::max(available.top(), std::min(at.y(), available.top() + available.height() - outer.height())));
    return QRect(at, size);
}

QRect TETForm::keptPlace() const
{
    const ui::RegistryKey key(ui::RegistryRoot::CurrentUser, PLACE_KEY);
    int left = 0, top = 0, width = 0, height = 0;
    if (!key.readInt("formLeft", left) || !key.readInt("formTop", top) || !key.readInt("formWidth", width) ||
        !key.readInt("formHeight", height))
        return QRect();
    return QRect(left, top, width, height);
}

void TETForm::keepPlace()
{
    if (!isVisible() || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    ui::RegistryKey key(ui::RegistryRoot::CurrentUser, PLACE_KEY);
    key.writeInt("formLeft", pos().x());
    key.writeInt("formTop", pos().y());
    key.writeInt("formWidth", width());
    key.writeInt("formHeight", height());
}

void TETForm::showInFront()
{
    const QRect kept = keptPlace();
    QScreen* screen = kept.isValid() ? QGuiApplication::screenAt(kept.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect place = placeOnScreen(kept, screen->availableGeometry(), USUAL_FRAME);
        resize(place.size());
        move(place.topLeft());
    }
    show();
    // Started from the desktop program, whose window has the focus: this one comes over it.
    raise();
    activateWindow();
}

void TETForm::comeToFrontWhenReady()
{
    frontAsks_ = 0;
    frontTimer_.setInterval(FRONT_ASK_INTERVAL_MS);
    frontTimer_.callOnTimeout(this, &TETForm::askForFront, Qt::UniqueConnection);
    frontTimer_.start();
}

void TETForm::askForFront()
{
    // Held for the whole round, not only until first active: a click into the desktop program
    // just after this window took the front (the second click of a double click) takes it back.
    if (!isVisible() || ++frontAsks_ > FRONT_ASKS) {
        frontTimer_.stop();
        return;
    }
    if (isActiveWindow())
        return;
    raise();
    activateWindow();
}

void TETForm::OnFormClose()
{
    if (!ETServer)
        return;
    if (ETServer->lingo) {
        algLabelETStatus->setText(ETServer->lingo->text(TEXT_STOPPED));
        ui::Screen::repaintNow(this);
    }
    ETServer->stop();
}

void TETForm::OnStopButton()
{
    close();
}

void TETForm::OnRefreshButton()
{
    if (ETServer)
        ETServer->restart();
}

void TETForm::OnETShellButton()
{
    if (!ETServer || !ETServer->running)
        return;
    TFormSelectDistance dialog(this, ETServer->session, ETServer->lingo.get(), ETServer->competitionHandle);
    dialog.applyLanguage();
    dialog.ShowModal();
}

void TETForm::OnHelpButtonClick()
{
    if (!ETServer || !ETServer->errorReport)
        return;
    // The viewer is started, not waited for: what stops it from working at all is reported
    // here, a page that is not there or a viewer that does not start.
    const std::string page = platform::rootPath("help") + "/etlink.html";
    struct stat st;
    const int missing = ::stat(page.c_str(), &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : ENOENT;
    if (missing) {
        ETServer->errorReport->report("Help", ("opening the help page " + page).c_str(), 0, missing);
        return;
    }
    const std::string viewer = platform::binDirectory() + "/html";
    const platform::ProcessResult started = ui::Services::processes().start({viewer, page}, false);
    if (!started.started)
        ETServer->errorReport->report("Help", ("starting the help viewer " + viewer).c_str(), 0,
                                      started.error ? started.error : ENOENT);
}
