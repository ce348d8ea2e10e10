#include "Et_gui.h"

#include "Logicetserver.h"
#include "Selectdistance.h"

#include "shell/Logicerrorreport.h"
#include "shell/Logiclingo.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "platform/InstallRoot.h"
#include "ui/AnsiText.h"
#include "ui/Button.h"
#include "ui/ListBox.h"
#include "ui/Screen.h"
#include "ui/Services.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cerrno>
#include <string>

namespace {

constexpr int TEXT_CAPTION = 400101;
constexpr int TEXT_COMPETITION = 400102;
constexpr int TEXT_DISTANCE = 400103;
constexpr int TEXT_MESSAGES = 400104;
constexpr int TEXT_STOPPED = 400105;
constexpr int TEXT_FIRST_BUTTON = 400110;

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
    setMinimumSize(400, 200);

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
    resize(640, 420);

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
    LogicLingo* lingo = ETServer ? ETServer->lingo : nullptr;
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
    OnFormClose();
    event->accept();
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
    TFormSelectDistance dialog(this, ETServer->session, ETServer->lingo, ETServer->competitionHandle);
    dialog.applyLanguage();
    dialog.ShowModal();
}

void TETForm::OnHelpButtonClick()
{
    const std::string viewer = platform::binDirectory() + "/html";
    const platform::ProcessResult started =
        ui::Services::processes().start({viewer, platform::rootPath("help/etlink.html")}, false);
    if (!started.started && ETServer && ETServer->errorReport)
        ETServer->errorReport->report("Help", ("starting the help viewer " + viewer).c_str(), 0,
                                      started.error ? started.error : ENOENT);
}
