#pragma once
// The group page (menu 2003, with a chosen competition): the groups of the competition, one
// edited at a time with its number, category mask, class, description and the distances it
// skates, ticked in a check list of the competition's distances. The masks can be picked from
// the installation's group-mask file (bin/groupmasks.xls), as far as they admit a category
// entered here, and from the masks of each gender that the categories' codes give; a pick, or a
// mask typed, fills the description while the user has not written one of his own. Leaving the page stores a
// changed group without a question.
#include "desk/shell/Logiceditpage.h"

#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "masterdata/TovoGender.h"

#include <QStringList>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {
class ListBox;
}

class LogicGroupEdit : public LogicEditPage<GroupDataRec> {
public:
    struct Sheet {
        TNumEdit* number;
        ui::ComboBox* mask;
        TNumEdit* classNr;
        ui::Edit* description;
        ui::ListBox* distances;
    };

    // Bytes of a mask-file line that are read (the rest of a longer line is skipped), and of
    // a mask-list item.
    static constexpr int MASK_LINE_SIZE = 299;
    static constexpr int MASK_ITEM_SIZE = 199;

    LogicGroupEdit();
    ~LogicGroupEdit() override;

    // ---- virtual operations ----
    // The competition's distances, then the groups.
    int activate(int& err) override;
    void deactivate() override;
    // The mask field left or an item picked: the mask and the automatic description.
    void onEditCompleted(QObject* sender) override;

    // ---- the page's operations ----
    // The items of the group-mask file: per line "%-3s | %s" of the mask (up to the first
    // TAB) and the description (up to the end of the line), or the line alone when it has no
    // TAB; blank lines give none. No file, no items.
    static QStringList readGroupMasks(const std::string& path, int charset);
    void loadGroupMasks();
    // The mask of an item of the mask list (before its bar), as the library reads masks.
    static std::string maskOfItem(const QString& item);
    // The mask admits at least one of the categories (code and gender).
    static bool admitsAny(const std::string& mask, const std::vector<std::pair<std::string, ENUM_GENDER>>& categories);
    // The items "X*  | FEMALE" and "Y*  | MALE" (the texts given, in capitals) of each gender whose
    // categories all begin with a letter that no category of the other gender begins with.
    static QStringList genderMasks(const std::vector<std::pair<std::string, ENUM_GENDER>>& categories,
                                   const QString& female, const QString& male);
    void clearGroupMasks();

    TovoGroupSessionControl* groupControl;
    TovoDistanceSessionControl* distanceControl;
    char competitionHandle[80] = {};
    QString lastAutoDescription;             // the description the page wrote last
    OwnedListSet distanceSet;                // the competition's distances (owned)
    int distanceCount = 0;
    std::unique_ptr<bool[]> distanceTicks;   // one per row of distanceSet

protected:
    std::string listSelection() const override { return competitionHandle; }
    int rowAfterDelete(int deletedRow) override;
    void recordShown() override;
    void fillPageItems() override;
    void releaseCombos() override;

private:
    void releaseDistances();
    void showDistanceTicks();
    void readDistanceTicks();

    Sheet controls;
    std::vector<bool> shownTicks_;   // as the check list was filled
    QString completedMask_;          // the mask the field held when it was last completed
};
