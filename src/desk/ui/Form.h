#pragma once
// A window of the program: its controls are found by name, it can be painted at once
// (while long work holds the window thread) and given a background colour.
#include <QColor>
#include <QWidget>

namespace ui {

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr, const QString& name = QString());

    QString caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }
    QColor color() const;
    void setColor(const QColor& color);
    void repaintNow();

    // The control of that name anywhere on the form (detached tab sheets included), or null.
    template <typename T>
    T* control(const QString& name) const
    {
        return findChild<T*>(name);
    }
};

} // namespace ui
