#pragma once
// File-dialog filters as the pages write them: pairs of a description and patterns joined
// by '|', several patterns of one pair joined by ';'
// ("XML files (*.xml)|*.XML|TXT files (*.txt)|*.TXT"). Patterns match file names without
// regard to case, and "*.*" matches every name, as on the system the texts come from.
#include <QString>
#include <QStringList>

#include <vector>

namespace ui {

struct FilterEntry {
    QString description;
    QStringList patterns;
};

class DialogFilter {
public:
    // The pairs of a filter text. A text without '|' is one pattern list of its own; a
    // description without patterns offers every file.
    static std::vector<FilterEntry> parse(const QString& filter);

    // The name filters of a Qt file dialog, one per pair: the description without its own
    // bracketed pattern part, then the patterns in brackets ("XML files (*.XML)").
    static QStringList toQtNameFilters(const QString& filter);

    // Whether fileName (the name only) matches one of the entry's patterns, without regard to case.
    static bool matches(const FilterEntry& entry, const QString& fileName);
};

} // namespace ui
