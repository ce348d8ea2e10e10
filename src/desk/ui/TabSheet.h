#pragma once
// A page of a page control. It belongs to its form for its whole life and is attached to a
// page control (shown as one of its tabs) or detached (hidden, kept with its controls).
#include <QWidget>

namespace ui {

class PageControl;

class TabSheet : public QWidget {
    Q_OBJECT
public:
    // owner: the form that keeps the sheet while it is detached.
    TabSheet(QWidget* owner, const QString& name = QString(), const QString& caption = QString());

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    PageControl* pageControl() const { return pageControl_; }
    // Attaches the sheet as the last tab of pc, or detaches it for null.
    void setPageControl(PageControl* pc);
    // Its place among the attached tabs, -1 when detached.
    int pageIndex() const;
    // The sheet's least size: what its controls cover (on its tab, a sheet smaller than that
    // scrolls). Kept so while its controls move, change size, show or hide.
    void fitToControls();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class PageControl;
    QWidget* owner_;
    QString caption_;
    PageControl* pageControl_ = nullptr;
};

} // namespace ui
