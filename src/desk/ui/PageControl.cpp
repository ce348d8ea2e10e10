/*
 * Keeps tab sheets in scroll areas and tells the user's tab changes from the program's. Qt signals
 * a change after it has happened, so lastIndex_ remembers the tab being left and allows a return
 * to it. While programChange_ is set, the signal just updates lastIndex_ and no handler runs;
 * setActivePage, attach and detach depend on this. A sheet's pageControl_ says where it is
 * attached, and holderOf finds its scroll area through the parent chain.
 */
#include "desk/ui/PageControl.h"

#include "desk/ui/TabSheet.h"

#include <QScrollArea>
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
        // The new tab is already current while OnChanging runs, so activePage() gives the sheet
        // being entered, not the one being left.
        if (OnChanging && lastIndex_ >= 0 && lastIndex_ < count() && lastIndex_ != index) {
            bool allow = true;
            OnChanging(this, allow);
            if (!allow) {
                // Going back raises currentChanged again, inside this call. The flag makes that
                // inner call record the index and return, so a refusal from tab 0 to tab 2 does
                // not ask again about 2 to 0.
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

namespace {

// The sheet that a tab holds.
TabSheet* sheetOn(QWidget* tab)
{
    auto* holder = qobject_cast<QScrollArea*>(tab);
    return holder ? qobject_cast<TabSheet*>(holder->widget()) : nullptr;
}

} // namespace

// An index without a tab gives null, as the casts in sheetOn pass a null widget through.
TabSheet* PageControl::page(int index) const
{
    return sheetOn(widget(index));
}

TabSheet* PageControl::activePage() const
{
    return sheetOn(currentWidget());
}

void PageControl::setActivePage(TabSheet* sheet)
{
    if (!sheet || sheet->pageControl_ != this)
        return;
    programChange_ = true;
    setCurrentWidget(holderOf(sheet));
    programChange_ = false;
}

int PageControl::sheetIndex(const TabSheet* sheet) const
{
    QScrollArea* holder = sheet && sheet->pageControl_ == this ? holderOf(sheet) : nullptr;
    return holder ? indexOf(holder) : -1;
}

QScrollArea* PageControl::holderOf(const TabSheet* sheet)
{
    // A scroll area keeps its widget inside a viewport, so the holder is the sheet's grandparent.
    // A detached sheet may have other parents, hence the casts and the final comparison.
    QWidget* viewport = sheet ? sheet->parentWidget() : nullptr;
    auto* holder = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    return holder && holder->widget() == sheet ? holder : nullptr;
}

void PageControl::attach(TabSheet* sheet)
{
    // The first tab added becomes current by itself, which would otherwise run OnChange.
    programChange_ = true;
    // The sheet fills its tab, and keeps the size its controls need where the tab is smaller.
    auto* holder = new QScrollArea;
    holder->setFrameShape(QFrame::NoFrame);
    holder->setWidgetResizable(true);
    holder->setWidget(sheet);
    sheet->fitToControls();
    sheet->show();
    addTab(holder, sheet->caption_);
    sheet->pageControl_ = this;
    programChange_ = false;
}

void PageControl::detach(TabSheet* sheet)
{
    programChange_ = true;
    QScrollArea* holder = holderOf(sheet);
    const int i = holder ? indexOf(holder) : -1;
    // removeTab drops the tab but does not delete the scroll area, which is still needed below.
    if (i >= 0)
        removeTab(i);
    if (holder) {
        // Takes the sheet out of the scroll area, which would otherwise delete it along with
        // itself.
        holder->takeWidget();
        // Not at once: the sheet may be detached from inside an event of its holder.
        holder->deleteLater();
    }
    sheet->pageControl_ = nullptr;
    // Back to its form, hidden, as a sheet without a page control.
    sheet->hide();
    sheet->setParent(sheet->owner_);
    sheet->hide();
    programChange_ = false;
}

} // namespace ui
