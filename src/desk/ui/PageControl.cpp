#include "desk/ui/PageControl.h"

#include "desk/ui/TabSheet.h"

#include <QTabBar>

namespace ui {

PageControl::PageControl(QWidget* parent, const QString& name) : QTabWidget(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (programChange_) {
            lastIndex_ = index;
            return;
        }
        if (OnChanging && lastIndex_ >= 0 && lastIndex_ < count() && lastIndex_ != index) {
            bool allow = true;
            OnChanging(this, allow);
            if (!allow) {
                programChange_ = true;
                setCurrentIndex(lastIndex_);
                programChange_ = false;
                return;
            }
        }
        lastIndex_ = index;
        if (OnChange)
            OnChange(this);
    });
}

TabSheet* PageControl::page(int index) const
{
    return qobject_cast<TabSheet*>(widget(index));
}

TabSheet* PageControl::activePage() const
{
    return qobject_cast<TabSheet*>(currentWidget());
}

void PageControl::setActivePage(TabSheet* sheet)
{
    if (!sheet || sheet->pageControl_ != this)
        return;
    programChange_ = true;
    setCurrentWidget(sheet);
    programChange_ = false;
}

void PageControl::attach(TabSheet* sheet)
{
    programChange_ = true;
    addTab(sheet, sheet->caption_);
    sheet->pageControl_ = this;
    programChange_ = false;
}

void PageControl::detach(TabSheet* sheet)
{
    programChange_ = true;
    const int i = indexOf(sheet);
    if (i >= 0)
        removeTab(i);
    sheet->pageControl_ = nullptr;
    // Back to its form, hidden, as a sheet without a page control.
    sheet->hide();
    sheet->setParent(sheet->owner_);
    sheet->hide();
    programChange_ = false;
}

} // namespace ui
