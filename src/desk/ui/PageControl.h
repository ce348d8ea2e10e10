#pragma once
// The page control: tab sheets attached and detached at run time. OnChange follows a
// change of tab by the user, not one made by the program.
#include "desk/ui/Events.h"

#include <QTabWidget>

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
