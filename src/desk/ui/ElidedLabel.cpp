/*
 * Paints the label's text cut to its present width and offers the whole text as a tip; painting
 * and tip both go through shownText(), so they agree on whether the text is cut.
 */
#include "desk/ui/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace ui {

ElidedLabel::ElidedLabel(QWidget* parent, const QString& name) : QLabel(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}

bool ElidedLabel::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        // Only a cut text needs its tip: a whole one says nothing more.
        if (shownText() != text())
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this, rect());
        else
            QToolTip::hideText();
        // Handled here in both cases, so QLabel's own tool tip handling does not run as well.
        return true;
    }
    return QLabel::event(e);
}

} // namespace ui
