#pragma once
// The window shown while the program starts: a picture above the line "TOVO II is now
// starting...", captioned with the version and the build date. It carries no border
// icons: the caption is its own, drawn above the client area.
#include <QDialog>

class QLabel;

// The version the program is built for and the date of its build, as the splash shows them.
inline constexpr const char* TOVODESK_VERSION_TEXT = "version 2.41.1";
inline constexpr const char* TOVODESK_BUILD_DATE = "1-8-2009";

class TFormStartupSplash : public QDialog {
    Q_OBJECT
public:
    explicit TFormStartupSplash(QWidget* owner = nullptr);

    // Shows the splash and returns once it is painted on the screen (within a bound), so
    // that the start-up work after it never leaves an empty window standing.
    void showPainted();

    // The picture of the splash and of the idle page: the program's emblem drawn at size.
    static QPixmap emblem(const QSize& size);

    QLabel* Caption = nullptr;
    QLabel* ImageSplash = nullptr;
    QLabel* LabelInfo = nullptr;
};
