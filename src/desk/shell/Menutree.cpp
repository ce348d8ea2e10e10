#include "desk/shell/Menutree.h"

#include "desk/ui/TreeView.h"

#include <initializer_list>

namespace {

struct MenuNode {
    int id;
    const char* designText;
};

struct MenuGroup {
    MenuNode header;
    std::initializer_list<MenuNode> nodes;
};

// The tree in display order; the design texts give way to the language texts at start-up.
const MenuGroup DESIGN_TREE[] = {
    {{4000, "Administration"},
     {{4102, "Set as template"}, {4103, "Empty event"}, {4001, "Import ZELK"}, {4301, "Edit users"},
      {4302, "Edit userclasses"}, {4104, "Configuration"}}},
    {{3000, "Base data"},
     {{3001, "Ice rinks"}, {3002, "Areas"}, {3003, "Skate clubs"}, {3004, "Countries"}, {3005, "Teams"},
      {3006, "Age categories"}, {3007, "Valid Distances"}, {3012, "Selection Codes"},
      {3013, "Transponders"}}},
    {{4500, "TOVO network"},
     {{4501, "Edit nodes"}, {4502, "Send changes"}, {4503, "Export ALL"}, {4504, "Import"}}},
    {{1000, "Persons"},
     {{1002, "Modify"}, {1006, "Change natrefno"}, {1004, "Deleted persons"}, {1001, "Add new ZZ"},
      {1005, "Edit ZZ numbers"}, {1007, "Find Person"}}},
    {{6000, "Times"},
     {{3011, "Record Times"}, {3008, "Rink Records"}, {4201, "Reports"}, {1003, "Season Best"}}},
    {{2500, "Event control"},
     {{2101, "Create new"}, {2501, "Export competition"}, {2502, "Import competition"},
      {2503, "Close competition"}, {4101, "Remove Event"}, {2504, "Unclose competition"}}},
    {{2000, "Events"},
     {{2199, "Select event"}, {2001, "Modify"}, {2021, "Edit Point tables"}, {2002, "Edit distances"},
      {2003, "Edit groups"}, {2004, "Edit competitors"}, {2006, "Draw"}, {2005, "Edit pairs"},
      {2198, "Connect to ET"}, {2111, "Times per distance of competitor"},
      {2112, "Times of competitor per distance"}, {2099, "View lists"}}},
    {{MenuTree::LANGUAGE_GROUP, "Language"},
     {{99001, "Dutch"}, {99002, "English"}, {99003, "Norwegian"}, {99004, "German"}, {99005, "Other"}}},
};

// Pairs (menu id, rights index) in table order, ended by the end id. 1008 and the 84xx ids
// are no menu nodes: the person page opened from the competitor page and the actions of
// the administration page, which prunes its own list by them.
const int RIGHTS_TABLE[][2] = {
    {1001, 22}, {1008, 22}, {1002, 19}, {1003, 32}, {1004, 18}, {1005, 23}, {1006, 21},
    {2001, 41}, {2002, 41}, {2003, 41}, {2004, 41}, {2005, 41}, {2006, 41}, {2021, 41},
    {2099, 41}, {2111, 41}, {2112, 41}, {2198, 41}, {2199, 41},
    {2101, 34}, {2501, 35}, {2502, 36}, {2503, 39}, {2504, 46},
    {3001, 7}, {3002, 8}, {3003, 9}, {3004, 10}, {3005, 11}, {3006, 12}, {3007, 13},
    {3013, 53}, {3008, 26}, {8404, 27}, {8413, 27}, {3011, 24}, {3012, 14},
    {4001, -1}, {4101, 40}, {4102, 0}, {4103, 1}, {4104, 6}, {4201, 28}, {4301, 4}, {4302, 255},
    {4501, 4}, {4502, 15}, {4503, 16}, {4504, 17},
    {8401, 3}, {8403, 3}, {8407, 48}, {8425, 48}, {8402, 49}, {8426, 49}, {8406, 51}, {8405, 50},
    {8411, 2}, {8412, 5}, {8427, 5}, {8414, 43}, {8421, 44}, {8422, 44}, {8424, 44}, {8429, 44},
    {8423, 45}, {8428, 47},
    {MenuTree::TABLE_END, -1},
};

// The rights of the guarded functions 0 to 9.
const int FUNCTION_TABLE[10] = {20, 25, 27, 29, 30, 31, 33, 37, 52, 54};

} // namespace

void MenuTree::fillDesignTree(ui::TreeView* tree)
{
    tree->clearNodes();
    for (const MenuGroup& group : DESIGN_TREE) {
        ui::TreeNode* header = tree->addNode(nullptr, group.header.designText, group.header.id);
        for (const MenuNode& node : group.nodes)
            tree->addNode(header, node.designText, node.id);
    }
    tree->addNode(nullptr, "Exit", EXIT_NODE);
}

int MenuTree::permissionIndex(int id)
{
    for (const auto& pair : RIGHTS_TABLE) {
        if (pair[0] == TABLE_END)
            break;
        if (pair[0] == id)
            return pair[1];
    }
    return -1;
}

int MenuTree::functionRightIndex(int function)
{
    if (function < 0 || function > 9)
        return -1;
    return FUNCTION_TABLE[function];
}

bool MenuTree::excludedByRole(int dbRole, int id)
{
    switch (dbRole) {
    case 1:   // ice rink: no node editing
        return id == 4501;
    case 2:   // central: no sending
        return id == 4502;
    default:  // neither: only the import in the network group, no closing, no user classes
        return id == 4502 || id == 4503 || id == 4501 || id == 2503 || id == 2504 || id == 4302;
    }
}
