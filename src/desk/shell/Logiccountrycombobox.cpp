/*
 * Fills a country combo box in the chosen language and turns typed text into a country line.
 * Construction and later language changes run the same fill, which carries the selected index
 * over. Typed text from an edit or a list ends up in countryNamed, where the two differ in how
 * they treat a mere beginning.
 */
#include "desk/shell/Logiccountrycombobox.h"

#include "desk/shell/Controlsaccessor.h"

#include "desk/ui/ComboBox.h"

LogicCountryComboBox::LogicCountryComboBox(ui::ComboBox* combo, int languageIndex)
    : LogicListComboBox(combo, ControlAccessor->session, DeferFill{})
{
    fill(languageIndex);
}

void LogicCountryComboBox::fill(int languageIndex)
{
    // Read before the fill replaces the items; an index past the end of a shorter new list becomes
    // no selection.
    const int before = combo ? combo->itemIndex() : -1;
    LogicDefaultComboBox::fill(control, COUNTRY_LIST_FORM.listKind, languageIndex, COUNTRY_LIST_FORM.context, "", "");
    if (combo)
        combo->setItemIndex(before < combo->count() ? before : -1);
}

int LogicCountryComboBox::itemNamed(const QString& typed) const
{
    return countryNamed(combo, typed, Beginning::OfOneName);
}

void LogicCountryComboBox::findTypedCountries(ui::ComboBox* combo)
{
    combo->typedSearch = [combo](const QString& typed) { return countryNamed(combo, typed, Beginning::FirstOfAny); };
}

int LogicCountryComboBox::countryNamed(const ui::ComboBox* combo, const QString& typed, Beginning beginning)
{
    const QString wanted = typed.trimmed();
    if (!combo || wanted.isEmpty())
        return -1;
    int begins = -1, beginnings = 0;
    for (int i = 0; i < combo->count(); ++i) {
        // The line's code is filled with blanks to five characters before the name.
        const QString line = combo->itemText(i);
        const qsizetype gap = line.indexOf(QLatin1String("  "));
        const QString code = gap < 0 ? QString() : line.left(gap);
        const QString name = (gap < 0 ? line : line.mid(gap)).trimmed();
        // A full match returns at once and so beats beginnings met earlier: "niger" finds Niger
        // even below Nigeria.
        if (code.compare(wanted, Qt::CaseInsensitive) == 0 || name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
        const bool begun = name.startsWith(wanted, Qt::CaseInsensitive) ||
                           (beginning == Beginning::FirstOfAny && code.startsWith(wanted, Qt::CaseInsensitive));
        if (begun && beginnings++ == 0)
            begins = i;
    }
    // With OfOneName, two names that begin alike give -1, although begins holds the first.
    return beginning == Beginning::FirstOfAny || beginnings == 1 ? begins : -1;
}
