#pragma once
// The menu tree of the main window as it is laid down in the form: every node with its fixed
// id (the id chooses the page, names the node's language text, id + 100000, and keys the
// user's right), the rights table that maps menu ids to rights, the table of the ten
// guarded functions and the nodes that each database role leaves out.
namespace ui {
class TreeView;
}

class MenuTree {
public:
    // The id of the language group, the first id of its nodes and the Exit node.
    static constexpr int LANGUAGE_GROUP = 99000;
    static constexpr int FIRST_LANGUAGE_NODE = 99001;
    static constexpr int EXIT_NODE = 99999;
    // The id that ends the rights table.
    static constexpr int TABLE_END = 999999;

    // Empties the tree and lays the design tree down again, with the design texts.
    static void fillDesignTree(ui::TreeView* tree);

    // Ids that are multiples of 10 are headers: choosing them does nothing.
    static bool isHeader(int id) { return id % 10 == 0; }

    // The rights index of the first pair with this id in the rights table, -1 when the id
    // is not there (an index of -1 in the table means no restriction as well).
    static int permissionIndex(int id);
    // The rights index of a guarded function 0 to 9, -1 outside.
    static int functionRightIndex(int function);
    // Whether the database role (1 ice rink, 2 central, any other: neither) leaves the
    // node out of the menu.
    static bool excludedByRole(int dbRole, int id);
};
