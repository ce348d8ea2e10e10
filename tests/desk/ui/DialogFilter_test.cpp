// The pages' filter texts: what the dialog shows and which files they match.
#include "support/DeskTestEnv.h"
#include "desk/ui/QtFileDialog.h"
#include "desk/ui/DialogFilter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>

using ui::DialogFilter;

namespace {

// Each filter is a run of description and pattern pairs split at "|", and each pair gives one Qt
// name filter. The patterns go into the brackets in place of what stood there, so "XML files
// (*.xml)|*.XML" gives "XML files (*.XML)", or are added in brackets where the description has
// none. Semicolons become blanks, "*.*" and an empty pattern become "*", a text without "|" serves
// as description and pattern alike, and an empty filter gives no entry.
TEST(DialogFilter, TranslationTable)
{
    struct Case {
        const char* filter;
        QStringList qt;
    } cases[] = {
        {"XML files (*.xml)|*.XML|TXT files (*.txt)|*.TXT", {"XML files (*.XML)", "TXT files (*.TXT)"}},
        {"TOVO Competitions (*.comp)|*.comp", {"TOVO Competitions (*.comp)"}},
        {"(from*.tovo)|from*.tovo", {"(from*.tovo)"}},
        {"(to*.tovo)|to*.tovo", {"(to*.tovo)"}},
        {"All files (*.*)|*.*", {"All files (*)"}},
        {"Text files|*.txt;*.csv", {"Text files (*.txt *.csv)"}},
        {"Record files (*.rec)|*.rec|All files (*.*)|*.*", {"Record files (*.rec)", "All files (*)"}},
        {"*.txt", {"*.txt (*.txt)"}},
        {"Only a description|", {"Only a description (*)"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogFilter::toQtNameFilters(c.filter), c.qt) << c.filter;
}

TEST(DialogFilter, MatchingIgnoresCase)
{
    // Six fields make three entries; the second holds two patterns, and a name needs to match just
    // one of them.
    const auto entries = DialogFilter::parse("XML files (*.xml)|*.XML|TOVO|from*.tovo;to*.TOVO|All|*.*");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(DialogFilter::matches(entries[0], "competitors.xml"));
    EXPECT_TRUE(DialogFilter::matches(entries[0], "COMPETITORS.XML"));
    // A pattern has to cover the whole name, so ".xml" in the middle is not enough.
    EXPECT_FALSE(DialogFilter::matches(entries[0], "competitors.xml.bak"));
    EXPECT_TRUE(DialogFilter::matches(entries[1], "FromHRV.tovo"));
    EXPECT_TRUE(DialogFilter::matches(entries[1], "toALL.tovo"));
    EXPECT_FALSE(DialogFilter::matches(entries[1], "HRV.tovo"));
    EXPECT_TRUE(DialogFilter::matches(entries[2], "README"));  // "*.*" takes names without a dot too
}

TEST(QtFileDialog, ListsFilesWithoutRegardToCase)
{
    QTemporaryDir dir;
    // Opening for writing creates the empty file, and the temporary QFile closes it again at once.
    for (const char* name : {"a.xml", "b.XML", "c.Xml", "d.txt", "fromHRV.tovo", "FROMASN.TOVO", "toALL.tovo"})
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);

    auto shownFor = [&](const QString& filter) {
        QStringList shown;
        // run() blocks in the dialog's own event loop, so the inspection is queued beforehand and
        // fires once that loop is running.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto* list = dialog->findChild<QListView*>("listView");
            // The folder is read in the background; wait until it is.
            const bool listed = QTest::qWaitFor([&] { return list && list->model()->rowCount(list->rootIndex()) > 0; }, 3000);
            EXPECT_TRUE(listed);
            // The wait above ends as soon as one row is there; this gives the other rows time to
            // arrive.
            QTest::qWait(100);
            for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r)
                shown << list->model()->index(r, 0, list->rootIndex()).data().toString();
            // Closes the dialog as a cancel would, which lets run() return false; without it the
            // test would hang there.
            dialog->reject();
        });
        ui::QtFileDialog real;
        ui::FileDialogRequest request;
        request.kind = ui::FileDialogKind::Open;
        request.filter = filter;
        request.folder = dir.path();
        QStringList chosen;
        EXPECT_FALSE(real.run(request, chosen));
        // The order is case-sensitive, capitals first, which is why "FROMASN.TOVO" is expected
        // before "fromHRV.tovo".
        shown.sort();
        return shown;
    };
    EXPECT_EQ(shownFor("XML files (*.xml)|*.XML"), (QStringList{"a.xml", "b.XML", "c.Xml"}));
    EXPECT_EQ(shownFor("(from*.tovo)|from*.tovo"), (QStringList{"FROMASN.TOVO", "fromHRV.tovo"}));
}

} // namespace
