// Typed sheets: a sheet is laid out once on its form, and every later use of it gets the
// struct of controls and the captions' texts that its builder made, without a look-up of a
// control by its name.
#include "support/DeskTestEnv.h"
#include "desk/ui/Edit.h"
#include "desk/ui/Form.h"
#include "desk/ui/SheetLayout.h"

#include <gtest/gtest.h>

namespace {

struct NameSheet {
    QLabel* label;
    ui::Edit* name;
};

int builds = 0;

NameSheet buildNameSheet(ui::SheetLayout& layout)
{
    ++builds;
    NameSheet s{};
    s.name = layout.row<ui::Edit>(0, "nameLabel", "nameEdit", 200, 4711);
    s.label = layout.sheet()->findChild<QLabel*>("nameLabel");
    layout.text(s.name, 4712);
    return s;
}

TEST(SheetLayout, ALaidOutSheetGivesEveryLaterUseItsBuildersControlsAndTexts)
{
    ui::Form form(nullptr, "ControlAccessor");
    builds = 0;
    ui::SheetLayout first(&form, "nameTab");
    ASSERT_TRUE(first.isNew());
    const NameSheet& made = first.controls(buildNameSheet);
    ASSERT_NE(made.name, nullptr);
    EXPECT_EQ(made.name->parent(), first.sheet());
    EXPECT_EQ(made.name->objectName(), "nameEdit");

    // A second page finds the sheet: the builder does not run again, and the struct is the
    // one kept with the sheet.
    ui::SheetLayout second(&form, "nameTab");
    EXPECT_FALSE(second.isNew());
    EXPECT_EQ(second.sheet(), first.sheet());
    const NameSheet& found = second.controls(buildNameSheet);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(&found, &made);
    EXPECT_EQ(found.name, form.findChild<ui::Edit*>("nameEdit"));
    const std::vector<std::pair<QWidget*, int>> texts = {{made.label, 4711}, {made.name, 4712}};
    EXPECT_EQ(second.texts(), texts);

    // Looked up by the sheet's name, as the helpers of a shared sheet do; none for a sheet
    // that is not there or keeps another struct.
    EXPECT_EQ(ui::SheetLayout::find<NameSheet>(&form, "nameTab"), &made);
    EXPECT_EQ(ui::SheetLayout::find<NameSheet>(&form, "otherTab"), nullptr);
    EXPECT_EQ(ui::SheetLayout::find<int>(&form, "nameTab"), nullptr);

    // Each form keeps its own sheets.
    ui::Form other(nullptr, "ControlAccessor");
    ui::SheetLayout elsewhere(&other, "nameTab");
    EXPECT_TRUE(elsewhere.isNew());
    EXPECT_NE(elsewhere.controls(buildNameSheet).name, made.name);
    EXPECT_EQ(builds, 2);
}

} // namespace
