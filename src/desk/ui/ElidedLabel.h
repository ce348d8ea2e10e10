#pragma once
// A static text that may be wider than its place (a skater's whole name): shown whole where it
// fits, else cut at the right with an ellipsis, so that the cut is seen; its tip then holds
// the whole text. text() is always the whole text.
#include <QLabel>

namespace ui {

class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr, const QString& name = QString());

    // The text as it is drawn at the label's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
};

} // namespace ui
