#include "desk/ui/TabSheet.h"

#include "desk/ui/PageControl.h"

#include <QChildEvent>

namespace ui {

TabSheet::TabSheet(QWidget* owner, const QString& name, const QString& caption)
    : QWidget(owner), owner_(owner), caption_(caption)
{
    if (!name.isEmpty())
        setObjectName(name);
    hide();
}

void TabSheet::setCaption(const QString& caption)
{
    caption_ = caption;
    if (pageControl_) {
        const int i = pageControl_->sheetIndex(this);
        if (i >= 0)
            pageControl_->setTabText(i, caption);
    }
}

void TabSheet::fitToControls()
{
    // Hidden controls need no room. (The pages' controls reach as far as the page control's
    // width less its frame: no room is added, so that a sheet of the design size needs none.)
    const QRect covered = childrenRect();
    const QSize least = covered.isValid() ? QSize(covered.right() + 1, covered.bottom() + 1) : QSize(0, 0);
    if (minimumSize() != least)
        setMinimumSize(least);
}

bool TabSheet::event(QEvent* e)
{
    // A control of the sheet is made whole: its moves and size are watched from now on.
    if (e->type() == QEvent::ChildPolished) {
        auto* control = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child());
        if (control && !control->isWindow()) {
            control->removeEventFilter(this);
            control->installEventFilter(this);
            fitToControls();
        }
    } else if (e->type() == QEvent::ChildRemoved || e->type() == QEvent::Show) {
        fitToControls();
    }
    return QWidget::event(e);
}

bool TabSheet::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (watched->parent() == this)
            fitToControls();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

void TabSheet::setPageControl(PageControl* pc)
{
    if (pc == pageControl_)
        return;
    if (pageControl_)
        pageControl_->detach(this);
    if (pc)
        pc->attach(this);
}

int TabSheet::pageIndex() const
{
    return pageControl_ ? pageControl_->sheetIndex(this) : -1;
}

} // namespace ui
