/*
 * Turns a filter string of descriptions and patterns separated by "|" into entries, which can be
 * written as Qt name filters or tested against a file name.
 */
#include "desk/ui/DialogFilter.h"

#include <QRegularExpression>

namespace ui {

namespace {

// Cuts at ";" and trims, so "*.txt; *.csv" gives two patterns. The result is never empty: blank
// text becomes "*".
QStringList splitPatterns(const QString& text)
{
    QStringList out;
    for (const QString& p : text.split(';', Qt::SkipEmptyParts)) {
        QString t = p.trimmed();
        if (t.isEmpty())
            continue;
        // "*.*" means every file there; on this system it would miss names without a dot.
        if (t == "*.*")
            t = "*";
        out << t;
    }
    if (out.isEmpty())
        out << "*";
    return out;
}

} // namespace

std::vector<FilterEntry> DialogFilter::parse(const QString& filter)
{
    std::vector<FilterEntry> entries;
    if (filter.trimmed().isEmpty())
        return entries;
    const QStringList parts = filter.split('|');
    // Without a "|" the one text serves as both description and patterns.
    if (parts.size() == 1) {
        entries.push_back({parts[0].trimmed(), splitPatterns(parts[0])});
        return entries;
    }
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        // A last description without patterns gets an empty text here, which splitPatterns turns
        // into "*".
        const QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
        if (description.isEmpty() && patterns.trimmed().isEmpty())
            continue;
        entries.push_back({description, splitPatterns(patterns)});
    }
    return entries;
}

QStringList DialogFilter::toQtNameFilters(const QString& filter)
{
    QStringList out;
    // Removes a pattern list already at the end of the description, so that it does not appear
    // twice: "Text (*.txt)|*.txt;*.csv" becomes "Text (*.txt *.csv)".
    static const QRegularExpression trailingGroup(R"(\s*\([^()]*\)\s*$)");
    for (const FilterEntry& e : parse(filter)) {
        QString description = e.description;
        description.remove(trailingGroup);
        const QString group = "(" + e.patterns.join(' ') + ")";
        out << (description.isEmpty() ? group : description + " " + group);
    }
    return out;
}

bool DialogFilter::matches(const FilterEntry& entry, const QString& fileName)
{
    for (const QString& p : entry.patterns) {
        // fromWildcard anchors the expression, so the pattern must cover the whole name: "*.txt"
        // takes "A.TXT" but not "a.txt.bak".
        const QRegularExpression re = QRegularExpression::fromWildcard(p, Qt::CaseInsensitive);
        if (re.match(fileName).hasMatch())
            return true;
    }
    return false;
}

} // namespace ui
