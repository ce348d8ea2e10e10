#pragma once
// The splitter bar between two frame controls of the main form: dragging it tells the form
// how far the bar moved, and the form gives the control before it that much more room.
#include <QWidget>

#include <functional>

class FrameSplitter : public QWidget {
    Q_OBJECT
public:
    FrameSplitter(QWidget* parent, const QString& name, Qt::Orientation orientation);

    Qt::Orientation orientation() const { return orientation_; }
    // Called while dragging with the distance from where the drag started.
    std::function<void(int delta)> OnMoved;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int along(const QPointF& global) const;
    Qt::Orientation orientation_;
    bool dragging_ = false;
    int start_ = 0;
};
