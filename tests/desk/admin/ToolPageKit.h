#pragma once
// What the tests of the pages that are no record pages (the administration functions, the
// global reports) add to the master-data pages' kit: the page of a menu entry as its own
// class, a user with fewer rights, and the installation as another kind of node. Both are
// put back after each test.
#include "support/PageTestKit.h"

#include "db/TovoInstanceInfo.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace pagetest {

class ToolPageTest : public PageTest {
protected:
    void SetUp() override
    {
        std::copy(std::begin(accessRights), std::end(accessRights), savedRights_);
        savedInstallation_ = *session->instanceInfo;
        PageTest::SetUp();
    }
    void TearDown() override
    {
        PageTest::TearDown();
        std::copy(std::begin(savedRights_), std::end(savedRights_), accessRights);
        *session->instanceInfo = savedInstallation_;
    }

    // The page of the menu entry, chosen in the menu tree.
    template <class Page>
    Page* openTool(int menuId)
    {
        form->algMenu->setSelectedNode(form->algMenu->findNode(menuId));
        form->OnMenuMouseClick(form->algMenu);
        auto* page = dynamic_cast<Page*>(form->currentState.get());
        EXPECT_NE(page, nullptr) << menuId;
        return page;
    }

    // The logged-in user without these rights (every other right kept).
    static void withoutRights(std::initializer_list<int> rights)
    {
        for (int right : rights)
            accessRights[right] = false;
    }

    // The installation as a node of that role with that own rink ("" none), for the library
    // and for the form.
    void asInstallation(int role, const char* ownRink)
    {
        session->instanceInfo->dbRole = role;
        std::strncpy(session->instanceInfo->ownIcerinkID, ownRink, sizeof session->instanceInfo->ownIcerinkID - 1);
        std::strncpy(form->ownIcerinkHandle, ownRink, sizeof form->ownIcerinkHandle - 1);
    }

    std::string path(const std::string& name) const { return root->path() + "/" + name; }

private:
    bool savedRights_[256] = {};
    TovoInstanceInfoStruct savedInstallation_{};
};

} // namespace pagetest
