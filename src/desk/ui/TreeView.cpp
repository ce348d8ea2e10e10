#include "ui/TreeView.h"

#include "ui/KeyRouting.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMouseEvent>

namespace ui {

namespace {
constexpr int NumberRole = Qt::UserRole + 1;
}

TreeView::TreeView(QWidget* parent, const QString& name) : QTreeWidget(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (autoExpand_) {
            if (before && before != now) {
                // Fold the node left unless the new one lies below it.
                bool ancestor = false;
                for (QTreeWidgetItem* p = now ? now->parent() : nullptr; p; p = p->parent())
                    if (p == before)
                        ancestor = true;
                if (!ancestor)
                    before->setExpanded(false);
            }
            if (now)
                now->setExpanded(true);
        }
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
}

void TreeView::keyPressEvent(QKeyEvent* e)
{
    std::unique_ptr<QKeyEvent> replacement;
    if (KeyRouting::route(this, e, OnKeyDown,
                          [this](char& k) {
                              if (OnKeyPress)
                                  OnKeyPress(this, k);
                          },
                          &replacement))
        return;
    QTreeWidget::keyPressEvent(replacement ? replacement.get() : e);
}

void TreeView::mouseReleaseEvent(QMouseEvent* e)
{
    QTreeWidget::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && OnClick)
        OnClick(this);
}

void TreeView::mouseDoubleClickEvent(QMouseEvent* e)
{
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

void TreeView::contextMenuEvent(QContextMenuEvent* e)
{
    bool handled = false;
    if (OnContextPopup)
        OnContextPopup(this, e->pos(), handled);
    if (handled)
        e->accept();
    else
        QTreeWidget::contextMenuEvent(e);
}

void TreeView::focusInEvent(QFocusEvent* e)
{
    QTreeWidget::focusInEvent(e);
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason && OnEnter)
        OnEnter(this);
}

void TreeView::focusOutEvent(QFocusEvent* e)
{
    QTreeWidget::focusOutEvent(e);
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason && OnExit)
        OnExit(this);
}

} // namespace ui
