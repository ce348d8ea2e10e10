#include "desk/ui/TreeView.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace ui {

namespace {
constexpr int NumberRole = Qt::UserRole + 1;
}

TreeView::TreeView(QWidget* parent, const QString& name) : ControlEvents(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        // Only a node that is selected unfolds: the view making a node current on its own
        // (when it takes the focus) opens nothing.
        if (autoExpand_ && (!now || now->isSelected()))
            expandForSelection(now, before);
        if (!programChange_ && OnChange)
            OnChange(this);
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        if (!OnExpanding)
            return;
        bool allow = true;
        OnExpanding(this, node, allow);
        if (!allow)
            node->setExpanded(false);
    });
}

void TreeView::expandForSelection(TreeNode* now, TreeNode* before)
{
    // One branch open at a time: the branch of the node left folds up to where it meets
    // the new node's, and the new node unfolds.
    std::vector<TreeNode*> kept;
    for (TreeNode* p = now; p; p = p->parent())
        kept.push_back(p);
    for (TreeNode* p = before; p && p != now; p = p->parent())
        if (std::find(kept.begin(), kept.end(), p) == kept.end())
            p->setExpanded(false);
    if (now)
        now->setExpanded(true);
}

TreeNode* TreeView::addNode(TreeNode* parent, const QString& text, int number)
{
    auto* node = new QTreeWidgetItem();
    node->setText(0, text);
    node->setData(0, NumberRole, number);
    programChange_ = true;
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    programChange_ = false;
    return node;
}

void TreeView::deleteNode(TreeNode* node)
{
    programChange_ = true;
    delete node;
    programChange_ = false;
}

void TreeView::deleteChildren(TreeNode* node)
{
    if (!node)
        return;
    programChange_ = true;
    for (QTreeWidgetItem* child : node->takeChildren())
        delete child;
    programChange_ = false;
}

void TreeView::clearNodes()
{
    programChange_ = true;
    clear();
    programChange_ = false;
}

int TreeView::nodeNumber(const TreeNode* node)
{
    return node ? node->data(0, NumberRole).toInt() : 0;
}

void TreeView::setNodeNumber(TreeNode* node, int number)
{
    if (node)
        node->setData(0, NumberRole, number);
}

QString TreeView::nodeText(const TreeNode* node)
{
    return node ? node->text(0) : QString();
}

void TreeView::setNodeText(TreeNode* node, const QString& text)
{
    if (node)
        node->setText(0, text);
}

void TreeView::collect(TreeNode* node, std::vector<TreeNode*>& out) const
{
    out.push_back(node);
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), out);
}

std::vector<TreeNode*> TreeView::nodes() const
{
    std::vector<TreeNode*> out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        collect(topLevelItem(i), out);
    return out;
}

TreeNode* TreeView::findNode(int number) const
{
    for (TreeNode* n : nodes())
        if (nodeNumber(n) == number)
            return n;
    return nullptr;
}

TreeNode* TreeView::selectedNode() const
{
    QTreeWidgetItem* c = currentItem();
    return c && c->isSelected() ? c : nullptr;
}

void TreeView::setSelectedNode(TreeNode* node)
{
    programChange_ = true;
    if (node) {
        setCurrentItem(node);
    } else {
        clearSelection();
        setCurrentItem(nullptr);
    }
    programChange_ = false;
}

TreeNode* TreeView::nodeAt(const QPoint& pos) const
{
    return itemAt(pos);
}

void TreeView::setShowLines(bool on)
{
    showLines_ = on;
    viewport()->update();
}

void TreeView::setShowRoot(bool on)
{
    showRoot_ = on;
    updateDecoration();
}

void TreeView::setShowButtons(bool on)
{
    showButtons_ = on;
    updateDecoration();
}

void TreeView::updateDecoration()
{
    // The view draws the expand marks of the top level only in a column of its own, the
    // column of the root lines.
    setRootIsDecorated(showRoot_ || showButtons_);
    viewport()->update();
}

void TreeView::fullExpand()
{
    for (TreeNode* node : nodes())
        if (node->childCount() > 0)
            node->setExpanded(true);
}

int TreeView::textRight(TreeNode* node) const
{
    int depth = rootIsDecorated() ? 1 : 0;
    for (TreeNode* p = node->parent(); p; p = p->parent())
        ++depth;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex index = indexFromItem(node);
    return depth * indentation() + itemDelegateForIndex(index)->sizeHint(option, index).width();
}

int TreeView::fullTextWidth() const
{
    int widest = 0;
    for (TreeNode* node : nodes())
        widest = std::max(widest, textRight(node));
    return widest + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

bool TreeView::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip && toolTips_) {
        auto* help = static_cast<QHelpEvent*>(e);
        TreeNode* node = itemAt(help->pos());
        const QRect shown = node ? visualItemRect(node) : QRect();
        // Only a text cut at the edge needs its tip: a whole one says nothing more.
        if (node && textRight(node) - horizontalOffset() > viewport()->width())
            QToolTip::showText(help->globalPos(), node->text(0), viewport(), shown);
        else
            QToolTip::hideText();
        return true;
    }
    return QTreeWidget::viewportEvent(e);
}

TreeNode* TreeView::expandMarkAt(const QPoint& pos) const
{
    TreeNode* node = itemAt(pos);
    if (!node || node->childCount() == 0 || !rootIsDecorated())
        return nullptr;
    // The mark stands in the column left of the node's text.
    const QRect text = visualItemRect(node);
    return pos.x() < text.left() && pos.x() >= text.left() - indentation() ? node : nullptr;
}

void TreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    QTreeWidget::drawBranches(painter, rect, index);
    if (!showLines_ || !index.isValid())
        return;
    const int indent = indentation();
    int depth = 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++depth;
    // Without root lines the top level draws none (its column, when it has one, holds the
    // expand marks only).
    const int firstLevel = showRoot_ ? 0 : 1;
    if (depth < firstLevel)
        return;
    auto hasNextSibling = [](const QModelIndex& i) { return i.sibling(i.row() + 1, 0).isValid(); };

    painter->save();
    QPen pen(palette().color(QPalette::Mid));
    pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    const int midY = rect.top() + rect.height() / 2;
    // The node's own column: from above down to its middle (on to the bottom when a
    // sibling follows), then across to the text; the expand mark covers the crossing.
    const int own = rect.right() + 1 - indent / 2;
    const bool children = model()->hasChildren(index);
    const int reach = children ? 5 : 0;
    painter->drawLine(own, rect.top(), own, hasNextSibling(index) ? rect.bottom() : (children ? midY - reach : midY));
    if (children && hasNextSibling(index))
        painter->drawLine(own, midY + reach, own, rect.bottom());
    painter->drawLine(own + reach, midY, rect.right(), midY);
    // The columns of the ancestors that have siblings still to come.
    int x = own - indent;
    int level = depth - 1;
    for (QModelIndex a = index.parent(); a.isValid() && level >= firstLevel; a = a.parent(), --level, x -= indent) {
        if (hasNextSibling(a))
            painter->drawLine(x, rect.top(), x, rect.bottom());
    }
    painter->restore();
}

void TreeView::mousePressEvent(QMouseEvent* e)
{
    if (!autoExpand_) {
        QTreeWidget::mousePressEvent(e);
        return;
    }
    // A tree that unfolds what is selected moves its rows when a press selects: the press
    // selects the node under the pointer itself and remembers it, so that neither the
    // view's own placing of the selection nor the release sees rows that moved since.
    releaseAfterDoubleClick_ = false;
    pressedNode_ = QPersistentModelIndex();
    if (e->button() != Qt::LeftButton) {
        e->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (TreeNode* marked = expandMarkAt(e->position().toPoint())) {
        marked->setExpanded(!marked->isExpanded());
        e->accept();
        return;
    }
    TreeNode* node = itemAt(e->position().toPoint());
    if (!node)
        return;
    pressedNode_ = indexFromItem(node);
    if (currentItem() == node) {
        node->setSelected(true);
        node->setExpanded(true);   // a folded selected node opens again on a click
    } else {
        setCurrentItem(node);
    }
    e->accept();
}

void TreeView::mouseMoveEvent(QMouseEvent* e)
{
    // With a button held the view would move the selection to the row under the pointer,
    // a row that may have moved there since the press.
    if (autoExpand_ && e->buttons() != Qt::NoButton) {
        e->accept();
        return;
    }
    QTreeWidget::mouseMoveEvent(e);
}

void TreeView::mouseReleaseEvent(QMouseEvent* e)
{
    if (!autoExpand_) {
        QTreeWidget::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && OnClick)
            OnClick(this);
        return;
    }
    e->accept();
    // The click belongs to the node of its press, wherever the rows stand now; a release
    // that ends a double-click, or a press beside every node, is no click.
    const bool click = e->button() == Qt::LeftButton && pressedNode_.isValid() && !releaseAfterDoubleClick_;
    TreeNode* node = click ? itemFromIndex(pressedNode_) : nullptr;
    pressedNode_ = QPersistentModelIndex();
    releaseAfterDoubleClick_ = false;
    if (node && node == currentItem() && OnClick)
        OnClick(this);
}

void TreeView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (autoExpand_) {
        // The first click chose already; the second neither chooses again nor folds the
        // node that the first one opened.
        e->accept();
        releaseAfterDoubleClick_ = true;
        pressedNode_ = QPersistentModelIndex();
        if (e->button() != Qt::LeftButton || expandMarkAt(e->position().toPoint()))
            return;
        TreeNode* node = itemAt(e->position().toPoint());
        if (node && node->childCount() > 0) {
            node->setExpanded(true);  // a heading opens; it is nothing to run
            return;
        }
        if (OnDblClick)
            OnDblClick(this);
        return;
    }
    if (!doubleClicks_) {
        // The second press of a double-click, taken as a press of its own.
        QMouseEvent press(QEvent::MouseButtonPress, e->position(), e->scenePosition(), e->globalPosition(),
                          e->button(), e->buttons(), e->modifiers());
        mousePressEvent(&press);
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}

} // namespace ui
