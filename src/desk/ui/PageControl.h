#pragma once
// The page control: tab sheets attached and detached at run time. OnChange follows a
// change of tab by the user, not one made by the program.
//
// Each attached sheet stands in a scroll area of its tab: a sheet whose controls need more
// room than the page control has (a small window) shows scroll bars instead of cutting them
// off, so that every control stays reachable.
#include "desk/ui/Events.h"

#include <QTabWidget>

class QScrollArea;

namespace ui {

class TabSheet;

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr, const QString& name = QString());

    int pageCount() const { return count(); }
    TabSheet* page(int index) const;
    TabSheet* activePage() const;
    void setActivePage(TabSheet* sheet);
    // The tab of the sheet, -1 when it is not attached here.
    int sheetIndex(const TabSheet* sheet) const;
    // The scroll area that holds the attached sheet on its tab (null when detached).
    static QScrollArea* holderOf(const TabSheet* sheet);

    NotifyEvent OnChange;
    // The user is about to leave the active tab; allowChange false keeps it.
    std::function<void(QObject* sender, bool& allowChange)> OnChanging;

private:
    friend class TabSheet;
    void attach(TabSheet* sheet);
    void detach(TabSheet* sheet);
    bool programChange_ = false;
    int lastIndex_ = -1;
};

} // namespace ui
