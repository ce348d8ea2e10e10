#pragma once
// The animation control of the progress windows: a sheet of paper flying from one folder to
// another, the picture of a copy in progress, in a fixed number of frames. While it is active
// a timer moves it on one frame at a time; work that holds the window thread holds it still,
// and showFrame lets such work move it on itself.
#include <QTimer>
#include <QWidget>

namespace ui {

class Animate : public QWidget {
    Q_OBJECT
public:
    static constexpr int FRAME_COUNT = 20;

    explicit Animate(QWidget* parent = nullptr, const QString& name = QString());

    bool active() const { return timer_.isActive(); }
    void setActive(bool on);
    int frame() const { return frame_; }
    void showFrame(int frame);

    QSize sizeHint() const override { return QSize(272, 60); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QTimer timer_;
    int frame_ = 0;
};

} // namespace ui
