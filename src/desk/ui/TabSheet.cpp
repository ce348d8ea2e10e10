#include "desk/ui/TabSheet.h"

#include "desk/ui/PageControl.h"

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
        const int i = pageControl_->indexOf(this);
        if (i >= 0)
            pageControl_->setTabText(i, caption);
    }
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
    return pageControl_ ? pageControl_->indexOf(const_cast<TabSheet*>(this)) : -1;
}

} // namespace ui
