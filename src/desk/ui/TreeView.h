#pragma once
// The tree view of the pages and the menu: nodes with a text and a number each (the menu
// id of a menu node), walked in the order parents before children.
#include "desk/ui/ControlEvents.h"

#include <QPersistentModelIndex>
#include <QTreeWidget>

#include <vector>

namespace ui {

using TreeNode = QTreeWidgetItem;

class TreeView : public ControlEvents<QTreeWidget> {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr, const QString& name = QString());

    // A new last child of parent (a top-level node for null).
    TreeNode* addNode(TreeNode* parent, const QString& text, int number = 0);
    void deleteNode(TreeNode* node);
    void deleteChildren(TreeNode* node);
    void clearNodes();

    static int nodeNumber(const TreeNode* node);
    static void setNodeNumber(TreeNode* node, int number);
    static QString nodeText(const TreeNode* node);
    static void setNodeText(TreeNode* node, const QString& text);

    // Every node, parents before their children, in display order.
    std::vector<TreeNode*> nodes() const;
    TreeNode* findNode(int number) const;
    TreeNode* selectedNode() const;
    void setSelectedNode(TreeNode* node);
    TreeNode* nodeAt(const QPoint& pos) const;

    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }
    bool showLines() const { return showLines_; }
    void setShowLines(bool on);
    // Lines to the top-level nodes.
    bool showRoot() const { return showRoot_; }
    void setShowRoot(bool on);
    // The expand marks of nodes with children, at every level (at the top level too when
    // showRoot is off).
    bool showButtons() const { return showButtons_; }
    void setShowButtons(bool on);
    // Every node with children open (a node whose expanding is vetoed stays closed).
    void fullExpand();
    // A selected node unfolds, the branch left folds up again (one branch open at a
    // time). A click then acts on the node under the pointer at its press, once; a click on
    // an expand mark opens or closes that node only, and a double-click on a node with
    // children opens it (OnDblClick is for the nodes without).
    bool autoExpand() const { return autoExpand_; }
    void setAutoExpand(bool on) { autoExpand_ = on; }
    // A node whose text is cut shows the whole text as its tool tip.
    bool toolTips() const { return toolTips_; }
    void setToolTips(bool on) { toolTips_ = on; }
    // The width that shows the whole text of every node, open or folded (with the frame and
    // a vertical scroll bar).
    int fullTextWidth() const;
    // Double-clicks reach OnDblClick; without them a double-click counts as two clicks.
    bool doubleClicks() const { return doubleClicks_; }
    void setDoubleClicks(bool on) { doubleClicks_ = on; }

    NotifyEvent OnClick;    // a click on the tree (after the node under it is selected)
    NotifyEvent OnDblClick;
    NotifyEvent OnChange;   // the selected node changed
    TreeExpandingEvent OnExpanding;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    // The dotted lines between the nodes when showLines is on, under the expand marks.
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    void collect(TreeNode* node, std::vector<TreeNode*>& out) const;
    void expandForSelection(TreeNode* now, TreeNode* before);
    void updateDecoration();
    // The width from the left of the cell area that shows the node's whole text.
    int textRight(TreeNode* node) const;
    // The node whose expand mark lies under the point; null elsewhere.
    TreeNode* expandMarkAt(const QPoint& pos) const;
    bool readOnly_ = false;
    bool showLines_ = true;
    bool showRoot_ = true;
    bool showButtons_ = false;
    bool autoExpand_ = false;
    bool toolTips_ = true;
    bool doubleClicks_ = true;
    bool programChange_ = false;
    QPersistentModelIndex pressedNode_;   // the node of the press that a release completes
    bool releaseAfterDoubleClick_ = false;
};

} // namespace ui
