#include "desk/shell/Startupsplash.h"

#include "desk/ui/Screen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {
// How long the start waits at most for the window manager to put the splash up.
constexpr int EXPOSE_WAIT_MS = 2000;
// The client area as designed, the caption above it and the frame around both (pixels).
constexpr int CLIENT_WIDTH = 300;
constexpr int CLIENT_HEIGHT = 224;
constexpr int CAPTION_HEIGHT = 20;
constexpr int FRAME = 1;
}

TFormStartupSplash::TFormStartupSplash(QWidget* owner) : QDialog(owner)
{
    setObjectName("FormStartupSplash");
    // A dialog-style window without border icons. Window managers keep their buttons on
    // any window with a title bar of theirs (some cut the title to fit them), so the
    // splash has none of theirs and draws its caption itself, in full.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setWindowTitle(QString::asprintf("TOVO II %s   (%s)", TOVODESK_VERSION_TEXT, TOVODESK_BUILD_DATE));
    setFixedSize(CLIENT_WIDTH + 2 * FRAME, CAPTION_HEIGHT + CLIENT_HEIGHT + 2 * FRAME);
    QPalette frame = palette();
    frame.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    setPalette(frame);
    setAutoFillBackground(true);

    Caption = new QLabel(windowTitle(), this);
    Caption->setObjectName("Caption");
    Caption->setGeometry(FRAME, FRAME, CLIENT_WIDTH, CAPTION_HEIGHT);
    Caption->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    Caption->setIndent(6);
    QFont captionFont = Caption->font();
    captionFont.setBold(true);
    captionFont.setPixelSize(12);
    Caption->setFont(captionFont);
    QPalette bar = Caption->palette();
    bar.setColor(QPalette::Window, QColor(0x0a, 0x24, 0x6a));
    bar.setColor(QPalette::WindowText, Qt::white);
    Caption->setPalette(bar);
    Caption->setAutoFillBackground(true);

    // The client area: the picture above the line of text.
    auto* client = new QWidget(this);
    client->setGeometry(FRAME, FRAME + CAPTION_HEIGHT, CLIENT_WIDTH, CLIENT_HEIGHT);
    QPalette face = client->palette();
    face.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    client->setPalette(face);
    client->setAutoFillBackground(true);

    ImageSplash = new QLabel(client);
    ImageSplash->setObjectName("ImageSplash");
    ImageSplash->setGeometry(0, 0, CLIENT_WIDTH, 193);
    ImageSplash->setScaledContents(true);
    ImageSplash->setPixmap(emblem(QSize(CLIENT_WIDTH, 193)));

    LabelInfo = new QLabel("TOVO II is now starting...", client);
    LabelInfo->setObjectName("LabelInfo");
    LabelInfo->setGeometry(0, 193, CLIENT_WIDTH, CLIENT_HEIGHT - 193);
    LabelInfo->setAlignment(Qt::AlignCenter);
    QFont f = LabelInfo->font();
    f.setPixelSize(24);
    LabelInfo->setFont(f);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TFormStartupSplash::showPainted()
{
    // Laid out and polished first, so that the first paint is the finished picture.
    ensurePolished();
    show();
    // A window manager maps the window in its own time, and what follows the splash keeps
    // the program busy: wait until the window is on the screen, then paint it there.
    QElapsedTimer waited;
    waited.start();
    QTimer tick;
    tick.start(10);
    while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < EXPOSE_WAIT_MS)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ui::Screen::repaintNow(this);
    // Sends the painted picture out now.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QPixmap TFormStartupSplash::emblem(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    QLinearGradient ice(r.topLeft(), r.bottomLeft());
    ice.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    ice.setColorAt(1, QColor(0xd8, 0xe8, 0xf6));
    p.fillRect(r, ice);
    // The oval of a long-track rink, two lanes.
    const qreal w = r.width(), h = r.height();
    p.setPen(QPen(QColor(255, 255, 255, 220), h * 0.035));
    p.drawRoundedRect(QRectF(w * 0.12, h * 0.52, w * 0.76, h * 0.34), h * 0.17, h * 0.17);
    p.setPen(QPen(QColor(255, 255, 255, 140), h * 0.02));
    p.drawRoundedRect(QRectF(w * 0.18, h * 0.60, w * 0.64, h * 0.18), h * 0.09, h * 0.09);
    p.setPen(Qt::white);
    QFont f("DejaVu Sans");
    f.setBold(true);
    f.setPixelSize(int(h * 0.26));
    p.setFont(f);
    p.drawText(QRectF(0, h * 0.08, w, h * 0.40), Qt::AlignCenter, "TOVO II");
    return pixmap;
}
