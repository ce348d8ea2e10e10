#pragma once
// The typed layer of the page base: the page of one kind of record, with the shown record,
// its stored copy, and the bindings of its fields to the controls of the page's typed
// sheets. Texts cross between the record's Windows-1252 bytes and the controls in the
// language's character set.
#include "desk/shell/Logicpagebase.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicdefaultcombobox.h"
#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Numedit.h"
#include "desk/shell/Utilities.h"

#include "competition/TovoQVPointSessionControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoResultSet.h"
#include "db/TovoTableManager.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/DatePicker.h"
#include "desk/ui/Edit.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/StringGrid.h"

#include <QLocale>
#include <QTime>
#include <QTimeEdit>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// How an item index of a combo box is read back.
enum class ItemRead {
    AsChosen,        // the chosen item, -1 for none
    NoneIsFirst,     // the chosen item; none gives 0, and the combo box then shows item 0
    FirstOrOther,    // 0 for item 0, 1 for any other item or none
    AsIndex,         // the item index the combo box holds, its text not looked at
};

template <class Record>
class LogicEditPage : public LogicPageBase {
public:
    Record record{};
    Record storedRecord{};

protected:
    LogicEditPage(const PageForm& page, RecordListSource control) : LogicPageBase(page, std::move(control)) {}

    void keepShown() override { kept_ = record; }
    void restoreKept() override { record = kept_; }
    void acceptShown() override { storedRecord = record; }
    void showStored() override { record = storedRecord; }

    // ---- the fields' change tests ----
    // The named fields differ from the stored copy: texts by their bytes within the field,
    // numbers and flags by value.
    template <class... T>
    std::function<bool()> fieldsDiffer(T Record::*... field)
    {
        return [this, field...] { return (differ(record.*field, storedRecord.*field) || ...); };
    }
    // The handle field differs from the stored copy's as a record reference ("" and "0" are
    // both none).
    template <size_t N>
    std::function<bool()> handleDiffers(char (Record::*field)[N])
    {
        return [this, field] {
            return !handlesEqual(fieldBytes(record.*field, N).c_str(), fieldBytes(storedRecord.*field, N).c_str());
        };
    }

    // ---- the fields, by kind ----
    // A text in an edit (or in the edit of a combo box), cut to the field when read. With
    // readsWhile, the text is read only while it holds (a field out of sight keeps its value).
    template <size_t N, class TextControl>
    void bindText(char (Record::*field)[N], TextControl* edit, std::function<bool()> readsWhile = {})
    {
        bindPart([=, this] { edit->setText(shownText(record.*field, N)); },
                 [=, this] {
                     if (!readsWhile || readsWhile())
                         ui::AnsiText::toField(record.*field, edit->text(), charset());
                 },
                 fieldsDiffer(field));
    }

    // A set of texts in a column of a grid, one a row below the grid's title row, each cut to
    // its field when read.
    template <size_t M, size_t N>
    void bindTextColumn(char (Record::*field)[M][N], ui::StringGrid* grid, int column)
    {
        bindPart([=, this] {
                     for (size_t i = 0; i < M; ++i)
                         grid->setCells(column, int(i) + 1, shownText((record.*field)[i], N));
                 },
                 [=, this] {
                     for (size_t i = 0; i < M; ++i)
                         ui::AnsiText::toField((record.*field)[i], grid->cells(column, int(i) + 1), charset());
                 },
                 fieldsDiffer(field));
    }

    // A text typed in the edit of a combo box, its first maxChars characters (0: all that fit
    // the field); the combo box's items are a choice of texts and are not chosen by it.
    template <size_t N>
    void bindEditText(char (Record::*field)[N], ui::ComboBox* combo, int maxChars = 0)
    {
        bindPart([=, this] { combo->setEditText(shownText(record.*field, N)); },
                 [=, this] {
                     const QString text = combo->currentText();
                     ui::AnsiText::toField(record.*field, maxChars > 0 ? text.left(maxChars) : text, charset());
                 },
                 fieldsDiffer(field));
    }

    // What a number edit does with an empty text.
    enum class EmptyEdit {
        ReadsZero,        // the number is 0, and the edit stays empty
        KeepsNumber,      // the number stays as it is
        ReadsEditValue,   // the edit's own reading: 0 held within its limits
    };
    // A number in a number edit. What the user typed is held within the edit's limits; a
    // number the page showed and the user left alone is read as it is (a new record's 0
    // below the edit's lowest value is no change), and an empty edit reads as empty says,
    // by default 0 while the edit stays empty, so that a check for an empty edit still sees it
    // so.
    void bindNumber(int Record::*field, TNumEdit* edit, EmptyEdit empty = EmptyEdit::ReadsZero)
    {
        bindPart([=, this] { edit->SetValue(record.*field); },
                 [=, this] {
                     if (edit->text() == QString::number(record.*field))
                         return;
                     if (!edit->text().isEmpty() || empty == EmptyEdit::ReadsEditValue)
                         record.*field = edit->GetValue();
                     else if (empty == EmptyEdit::ReadsZero)
                         record.*field = 0;
                 },
                 fieldsDiffer(field));
    }

    // What a number typed in a plain edit does with a text that is no number.
    enum class NoNumber {
        ReadsZero,     // the number is 0
        KeepsNumber,   // the number stays as it is (a check of the save refuses the text)
    };
    // A number typed in a plain edit: the text read as a whole number. With readsWhile, the
    // text is read only while it holds.
    void bindNumberText(int Record::*field, ui::Edit* edit, NoNumber none = NoNumber::ReadsZero,
                        std::function<bool()> readsWhile = {})
    {
        bindPart([=, this] { edit->setText(QString::number(record.*field)); },
                 [=, this] {
                     if (readsWhile && !readsWhile())
                         return;
                     bool ok = false;
                     const int value = edit->text().trimmed().toInt(&ok);
                     if (ok || none == NoNumber::ReadsZero)
                         record.*field = ok ? value : 0;
                 },
                 fieldsDiffer(field));
    }

    // How a number in a combo box of numbers is shown.
    enum class NumberShown {
        AsTyped,         // as the edit's text, 0 as well
        AsItemOrNone,    // as the text of the combo box, which chooses its item; none for 0 or below
    };
    // A number typed in the edit of a combo box of numbers (a distance in metres): its first
    // maxChars characters read as far as they are a number, 0 when they begin with none.
    void bindLeadingNumber(int Record::*field, ui::ComboBox* combo, int maxChars,
                           NumberShown shown = NumberShown::AsTyped)
    {
        bindPart([=, this] {
                     if (shown == NumberShown::AsTyped)
                         combo->setEditText(QString::number(record.*field));
                     else
                         combo->setText(record.*field > 0 ? QString::number(record.*field) : QString());
                 },
                 [=, this] { record.*field = atolInt(typedBytes(combo->currentText().left(maxChars)).c_str()); },
                 fieldsDiffer(field));
    }

    // A number whose sign is a check box: its size in a number edit, the box ticked for above
    // zero. A size left as shown is read as it is, whatever the edit's limits.
    void bindSignedNumber(int Record::*field, TNumEdit* size, ui::CheckBox* positive)
    {
        bindPart([=, this] {
                     size->SetValue(std::abs(record.*field));
                     positive->setChecked(record.*field > 0);
                 },
                 [=, this] {
                     const int shownSize = std::abs(record.*field);
                     const int value = size->text() == QString::number(shownSize) ? shownSize : size->GetValue();
                     record.*field = positive->isChecked() ? value : -value;
                 },
                 fieldsDiffer(field));
    }

    // A text in two edits (a code of a prefix and what is typed behind it): its first
    // prefixChars characters in prefix, filled up with fill when read, the rest in rest, read up
    // to restChars characters.
    template <size_t N>
    void bindPrefixedText(char (Record::*field)[N], ui::Edit* prefix, int prefixChars, QChar fill, ui::Edit* rest,
                          int restChars)
    {
        bindPart([=, this] {
                     const QString text = shownText(record.*field, N);
                     prefix->setText(text.left(prefixChars));
                     rest->setText(text.mid(prefixChars));
                 },
                 [=, this] {
                     const QString text = prefix->text().left(prefixChars).leftJustified(prefixChars, fill) +
                                          rest->text().left(restChars);
                     ui::AnsiText::toField(record.*field, text, charset());
                 },
                 fieldsDiffer(field));
    }

    // A decimal number (a temperature, a wind velocity) in the locale's form with decimals
    // digits after the point. A figure the user left as shown keeps all its digits; a text
    // that is no number reads 0.
    void bindDecimal(double Record::*field, ui::Edit* edit, int decimals)
    {
        auto shown = [this, field, decimals] { return QLocale().toString(record.*field, 'f', decimals); };
        bindPart([edit, shown] { edit->setText(shown()); },
                 [this, field, edit, shown] {
                     if (edit->text() == shown())
                         return;
                     bool ok = false;
                     const double value = QLocale().toDouble(edit->text().trimmed(), &ok);
                     record.*field = ok ? value : 0.0;
                 },
                 fieldsDiffer(field));
    }

    // A time of day in minutes since midnight, shown within the day.
    void bindMinutes(int Record::*field, QTimeEdit* edit)
    {
        bindPart([=, this] {
                     const int minutes = std::clamp(record.*field, 0, 24 * 60 - 1);
                     edit->setTime(QTime(minutes / 60, minutes % 60));
                 },
                 [=, this] { record.*field = edit->time().hour() * 60 + edit->time().minute(); },
                 fieldsDiffer(field));
    }

    // The handle of the record chosen in a combo box through its combo object (made while
    // the page is shown); compared as record references, so "" and "0" are both none. A
    // typed text is read as the item it names; a text of no item reads as UNKNOWN_HANDLE,
    // which counts as a change and which the page's check of the combo box refuses. A handle
    // the combo box has no item for (none, or a default country a fresh installation does not
    // have yet) is shown as an empty box and read back as the handle shown while the box is
    // empty again: the user chose nothing, so nothing changed, also after a text of no item
    // was typed, refused and taken away. With readsWhile, the handle is read only while it
    // holds (a combo box the user may not change keeps the handle shown).
    template <size_t N>
    void bindHandle(char (Record::*field)[N], std::function<LogicDefaultComboBox*()> comboObject,
                    std::function<bool()> readsWhile = {})
    {
        auto unshown = std::make_shared<bool>(false);
        auto shownHandle = std::make_shared<std::string>();
        bindPart([=, this] {
                     *unshown = false;
                     *shownHandle = fieldBytes(record.*field, N);
                     if (LogicDefaultComboBox* box = comboObject()) {
                         box->selectHandle(shownHandle->c_str());
                         *unshown = box->comboBox() && box->comboBox()->itemIndex() < 0;
                     }
                 },
                 [=, this] {
                     LogicDefaultComboBox* box = comboObject();
                     if (!box || !box->comboBox() || (readsWhile && !readsWhile()))
                         return;
                     ui::ComboBox* combo = box->comboBox();
                     const int item = box->shownItem();
                     if (item < 0) {
                         if (combo->currentText().isEmpty() && *unshown) {
                             copyField(record.*field, shownHandle->c_str(), N);
                             return;
                         }
                         copyField(record.*field, combo->currentText().isEmpty() ? "" : UNKNOWN_HANDLE, N);
                         return;
                     }
                     *unshown = false;
                     if (item != combo->itemIndex())
                         combo->setItemIndex(item);
                     box->getSelectedHandle(record.*field, int(N));
                 },
                 handleDiffers(field));
    }

    // The handle of a row of a list set (a club of the club list): the items of items, a combo
    // box or a list box, carry the rows of list that they show, and control reads the rows'
    // handles. Shown by choosing the item of the handle's row, none when list does not hold it
    // (RowShown::ByFill: the fill of the items marks it itself). Read as the handle of the row
    // of the chosen item (in a combo box, the item its text names); no item, a row that list
    // does not have, or readsWhile not holding leaves the field as it is. A handle that cannot
    // be read is reported as failure says. Compared as record references.
    enum class RowShown { ByHandle, ByFill };
    struct RowFailure {
        const char* title;
        const char* text;
        int phase;
    };
    template <size_t N, class Control, class Items>
    void bindListRow(char (Record::*field)[N], Items* items, Control* control, const OwnedListSet& list,
                     RowFailure failure, RowShown shown = RowShown::ByHandle, std::function<bool()> readsWhile = {})
    {
        std::function<void()> show;
        if (shown == RowShown::ByHandle)
            show = [=, this, &list] {
                int err = 0;
                const int row = list ? control->getIndexOfHandle(list.get(), record.*field, err) : -1;
                int item = -1;
                for (int i = 0; row >= 0 && i < items->count(); ++i)
                    if (items->itemObject(i) == row)
                        item = i;
                items->setItemIndex(item);
            };
        bindPart(std::move(show),
                 [=, this, &list] {
                     if (readsWhile && !readsWhile())
                         return;
                     const int item = chosenItem(items);
                     const qintptr row = item >= 0 && list ? items->itemObject(item) : -1;
                     if (row < 0 || row >= list->getRowCount())
                         return;
                     char handle[TOVO_HANDLE_SIZE] = {};
                     int err = 0;
                     if (control->getHandle(list.get(), handle, int(row), err)) {
                         form().errorReport->report(failure.title, failure.text, failure.phase, err);
                         return;
                     }
                     handle[sizeof handle - 1] = 0;
                     copyField(record.*field, handle, int(N));
                 },
                 handleDiffers(field));
    }

    // The limits of a number edit from two fields of the record (the range an installation
    // allows), set each time the record is shown, before the number is.
    void bindNumberLimits(TNumEdit* edit, int Record::*lowest, int Record::*highest)
    {
        bindShown([=, this] {
            edit->SetMaxValue(record.*highest);
            edit->SetMinValue(record.*lowest);
        });
    }

    // How a chosen handle is compared with the stored one.
    enum class Compare { AsText, AsReference };
    // A handle chosen in a drop-down list through its combo object (made while the page is
    // shown): no item chosen leaves the field as it is. Compared as texts, or as record
    // references ("" and "0" both none).
    template <size_t N>
    void bindChosen(char (Record::*field)[N], std::function<LogicDefaultComboBox*()> comboObject, Compare compare)
    {
        bindPart([=, this] {
                     if (LogicDefaultComboBox* box = comboObject())
                         box->selectHandle(record.*field);
                 },
                 [=, this] {
                     LogicDefaultComboBox* box = comboObject();
                     if (box && box->comboBox() && box->comboBox()->itemIndex() >= 0)
                         box->getSelectedHandle(record.*field, int(N));
                 },
                 compare == Compare::AsText ? fieldsDiffer(field) : handleDiffers(field));
    }

    // A points table of the competition by its name: the name shown in the combo box, and the
    // handle of the competition's table of the name typed or chosen (its first 50 characters)
    // read; a name of no table reads none. A name that cannot be read is told and shown empty,
    // and the field keeps its table while the combo box stays empty: the empty name means no
    // table only once the user chose it. With offered, the page offers a table only while it
    // holds (a box ticked), and none is read while it does not.
    template <size_t N>
    void bindPointsTable(char (Record::*field)[N], ui::ComboBox* name, TovoQVPointSessionControl* tables,
                         char* competition, std::function<bool()> offered = {})
    {
        auto unread = std::make_shared<bool>(false);
        bindPart([=, this] {
                     char text[TOVO_QVPOINTS_NAME_SIZE] = {};
                     int err = 0;
                     *unread = !handlesEqual(record.*field, "") && tables->getNameFromHandle(text, record.*field, err);
                     if (*unread)
                         report("points table", "getting the name of the points table", err);
                     name->setText(shownText(text, sizeof text));
                 },
                 [=, this] {
                     const bool none = offered && !offered();
                     if (*unread && !none && name->text().isEmpty())
                         return;
                     (record.*field)[0] = 0;
                     char text[TOVO_QVPOINTS_NAME_SIZE] = {};
                     ui::AnsiText::toField(text, name->text().left(50), charset());
                     char found[TOVO_HANDLE_SIZE] = {};
                     int err = 0;
                     if (!none && text[0] && !tables->getHandleFromNameWithCompHandle(found, text, competition, err))
                         copyField(record.*field, found);
                 },
                 handleDiffers(field));
    }

    // A handle that follows from other fields (a category from birth date and gender) unless it
    // is set by hand: read while byHand holds as the handle chosen in a drop-down list through
    // its combo object (none for no item), else set by derive, in the order the fields are read.
    // Compared as record references.
    template <size_t N>
    void bindDerivedHandle(char (Record::*field)[N], std::function<LogicDefaultComboBox*()> comboObject,
                           std::function<bool()> byHand, std::function<void()> derive)
    {
        bindPart([=, this] {
                     if (LogicDefaultComboBox* box = comboObject())
                         box->selectHandle(record.*field);
                 },
                 [=, this] {
                     if (!byHand())
                         derive();
                     else if (LogicDefaultComboBox* box = comboObject())
                         box->getSelectedHandle(record.*field, int(N));
                 },
                 handleDiffers(field));
    }

    // An item index of a combo box. With items, a value outside 0 to items - 1 becomes 0 when
    // it is shown.
    template <class T>
    void bindItem(T Record::*field, ui::ComboBox* combo, ItemRead how, int items = 0)
    {
        bindPart([=, this] {
                     if (items > 0 && (int(record.*field) < 0 || int(record.*field) >= items))
                         record.*field = T(0);
                     const int value = int(record.*field);
                     combo->setItemIndex(how == ItemRead::FirstOrOther ? (value == 0 ? 0 : 1) : value);
                 },
                 [=, this] {
                     int item = how == ItemRead::AsIndex ? combo->itemIndex() : shownItem(combo);
                     if (how == ItemRead::NoneIsFirst && item < 0) {
                         item = 0;
                         combo->setItemIndex(0);
                     } else if (how == ItemRead::FirstOrOther) {
                         item = item == 0 ? 0 : 1;
                     } else if (item != combo->itemIndex()) {
                         combo->setItemIndex(item);
                     }
                     record.*field = T(item);
                 },
                 fieldsDiffer(field));
    }

    // An item index of a combo box read as a code: item i reads codes[i], no item (or one beyond
    // codes) reads none. Shown as the item of the value's index (none for a value of no item).
    template <class T>
    void bindItemCode(T Record::*field, ui::ComboBox* combo, std::vector<T> codes, T none)
    {
        bindPart([=, this] { combo->setItemIndex(int(record.*field)); },
                 [=, this] {
                     const int item = combo->itemIndex();
                     record.*field = item >= 0 && item < int(codes.size()) ? codes[size_t(item)] : none;
                 },
                 fieldsDiffer(field));
    }

    // A code chosen as the item that stands for it (a timing mode): item i stands for the codes
    // of items[i], the first its own, and other also for every code of no item. Read back, a
    // code the chosen item stands for stays as it is and any other becomes the item's own (no
    // item chosen: other's own), so that an item the user left alone keeps the stored code;
    // a code of no item becomes other's own too unless Unlisted::Kept keeps it while other is
    // chosen.
    enum class Unlisted { Replaced, Kept };
    template <class T>
    void bindCodedItem(T Record::*field, ui::ComboBox* combo, std::vector<std::vector<T>> items, int other,
                       Unlisted unlisted = Unlisted::Replaced)
    {
        auto listedAt = [items](T code) {
            for (size_t i = 0; i < items.size(); ++i)
                if (std::find(items[i].begin(), items[i].end(), code) != items[i].end())
                    return int(i);
            return -1;
        };
        bindPart([=, this] {
                     const int item = listedAt(record.*field);
                     combo->setItemIndex(item >= 0 ? item : other);
                 },
                 [=, this] {
                     const int item = combo->itemIndex();
                     if (item < 0 || item >= int(items.size())) {
                         record.*field = items[size_t(other)].front();
                         return;
                     }
                     const int listed = listedAt(record.*field);
                     const bool stays = listed == item || (listed < 0 && item == other && unlisted == Unlisted::Kept);
                     if (!stays)
                         record.*field = items[size_t(item)].front();
                 },
                 fieldsDiffer(field));
    }

    // A number chosen as the item whose text begins with it ("number description", a user's
    // class): shown by choosing that item (a stored number without one is shown as typed), and
    // read as the leading number of the text, the item named by a typed text chosen.
    void bindNumberedItem(int Record::*field, ui::ComboBox* combo)
    {
        bindPart([=, this] {
                     const int item = itemOfNumber(combo, record.*field);
                     combo->setItemIndex(item);
                     if (item < 0)
                         combo->setEditText(isNewRecord ? QString() : QString::number(record.*field));
                 },
                 [=, this] {
                     const int item = shownItem(combo);
                     if (item >= 0 && item != combo->itemIndex())
                         combo->setItemIndex(item);
                     record.*field = leadingNumber(combo->currentText());
                 },
                 fieldsDiffer(field));
    }

    // A day number in a date picker. A date the page showed and the user left alone is read
    // as it is; the zero date ("no date") is read as 0, never as a day.
    void bindDate(int Record::*field, ui::DatePicker* picker) { bindDay(field, picker, false, 0); }
    // The same for a record whose day a new one takes from today: no day (0 or below) shows
    // today's date, which then reads as today.
    void bindDateOrToday(int Record::*field, ui::DatePicker* picker) { bindDay(field, picker, true, 0); }
    // The same for a date that means nothing before firstDay: a day before it reads as none.
    void bindDateFrom(int Record::*field, ui::DatePicker* picker, int firstDay)
    {
        bindDay(field, picker, false, firstDay);
    }

    // A race time in milliseconds typed as text (its first maxChars characters), shown in
    // hundredths. An empty text is no time (0); a text the time parser refuses reads as
    // REFUSED_TIME, which counts as a change and which checkTime refuses.
    void bindTime(int Record::*field, ui::Edit* edit, int maxChars)
    {
        bindPart([=, this] { edit->setText(timeText(record.*field)); },
                 [=, this] {
                     const QString typed = edit->text().left(maxChars);
                     if (typed == timeText(record.*field))
                         return;
                     const std::string bytes = typedBytes(typed);
                     int ms = 0;
                     if (bytes.empty())
                         record.*field = 0;
                     else
                         record.*field = TovoResultSet::char2time(bytes.c_str(), &ms) ? ms : REFUSED_TIME;
                 },
                 fieldsDiffer(field));
    }
    // A time text that bindTime refused: message number under caption 8002.
    void checkTime(int Record::*field, int number)
    {
        checks.push_back({[=, this] { return record.*field == REFUSED_TIME; }, number});
    }

    // The library's codec of settings that a record holds coded (letters, split texts): decode
    // the record's coded fields into the settings, encode the settings into them. A failure of
    // either is reported, and what it would have written stays as it was.
    template <class Settings, class Control>
    struct SettingsCodec {
        Control* control;
        bool (Control::*decode)(Settings*, Record*, int&);
        bool (Control::*encode)(Record*, Settings*, int&);

        void decodeInto(Settings& settings, Record& from) const
        {
            if (int err = 0; (control->*decode)(&settings, &from, err))
                report("settings", "decoding the settings of the record", err);
        }
        void encodeInto(Record& into, Settings& settings) const
        {
            if (int err = 0; (control->*encode)(&into, &settings, err))
                report("settings", "encoding the settings into the record", err);
        }
    };
    // Settings that the record holds coded and the page shows decoded (a struct of flags and
    // levels in settings): shown as the codec decodes them, through show onto the controls;
    // read through read from the controls and encoded into the record. A read that finds a
    // control holding nothing that reads (false; the settings then stay as they were) counts
    // as a change, which the page's check refuses. The coded fields are compared.
    template <class Settings, class Control, class... Coded>
    void bindCodedSettings(Settings& settings, SettingsCodec<Settings, Control> codec,
                           std::type_identity_t<std::function<void(const Settings&)>> show,
                           std::type_identity_t<std::function<bool(Settings&)>> read, Coded Record::*... coded)
    {
        auto refused = std::make_shared<bool>(false);
        bindPart([=, this, &settings] {
                     codec.decodeInto(settings, record);
                     show(settings);
                 },
                 [=, this, &settings] {
                     *refused = !read(settings);
                     codec.encodeInto(record, settings);
                 },
                 [refused, differs = fieldsDiffer(coded...)] { return *refused || differs(); });
    }

    void bindFlag(bool Record::*field, ui::CheckBox* box)
    {
        bindPart([=, this] { box->setChecked(record.*field); }, [=, this] { record.*field = box->isChecked(); },
                 fieldsDiffer(field));
    }

    // The first count flags of one set of a record's flag sets as the ticks of a check list's
    // items; the flags beyond them stay as read.
    template <size_t Sets, size_t N>
    void bindTicks(bool (Record::*flags)[Sets][N], int set, ui::ListBox* list, int count)
    {
        bindPart([=, this] {
                     for (int i = 0; i < count && i < list->count(); ++i)
                         list->setChecked(i, (record.*flags)[set][i]);
                 },
                 [=, this] {
                     for (int i = 0; i < count && i < list->count(); ++i)
                         (record.*flags)[set][i] = list->checked(i);
                 },
                 [=, this] {
                     return !std::equal((record.*flags)[set], (record.*flags)[set] + count,
                                        (storedRecord.*flags)[set]);
                 });
    }

    // The ticks of check boxes as a text of '1' and '0', one a box (the members of a team who
    // ride), read while readsWhile holds and shown by the part that shows the boxes. Unticked
    // boxes at the end are no change: a text that ends early means them.
    template <size_t N, size_t M>
    void bindTickText(char (Record::*field)[N], ui::CheckBox* const (&boxes)[M], std::function<bool()> readsWhile)
    {
        static_assert(M < N, "the text holds a tick for every box and its end");
        auto ticks = [](const char* text) {
            std::string s(text, strnlen(text, M + 1));
            while (!s.empty() && s.back() == '0')
                s.pop_back();
            return s;
        };
        bindPart({},
                 [=, this, &boxes] {
                     if (!readsWhile())
                         return;
                     for (size_t i = 0; i < M; ++i)
                         (record.*field)[i] = boxes[i]->isChecked() ? '1' : '0';
                     (record.*field)[M] = 0;
                 },
                 [=, this] { return ticks(record.*field) != ticks(storedRecord.*field); });
    }

    // A password, never shown: showing a record empties the edit, the change box and the
    // password field of the record and of its stored copy. The typed password is read only
    // where it goes to the library: for a new record, or with the change box ticked, which
    // sets changed and counts as a change by itself (an empty password is then stored so).
    template <size_t N>
    void bindPassword(char (Record::*password)[N], bool Record::*changed, ui::Edit* edit, ui::CheckBox* change)
    {
        bindPart([=, this] {
                     edit->clear();
                     change->setChecked(false);
                     std::memset(record.*password, 0, N);
                     std::memset(storedRecord.*password, 0, N);
                     record.*changed = storedRecord.*changed = false;
                 },
                 [=, this] {
                     record.*changed = !isNewRecord && change->isChecked();
                     std::memset(record.*password, 0, N);
                     if (isNewRecord || record.*changed)
                         ui::AnsiText::toField(record.*password, edit->text(), charset());
                 },
                 [=, this] { return record.*changed || (isNewRecord && (record.*password)[0] != 0); });
    }

    // A duplicate check on a text or number field, asked when it differs from the stored one.
    template <class T>
    void checkUnique(T Record::*field, std::function<bool(int& err)> exists, int text, int caption)
    {
        duplicates.push_back({[=, this] { return differ(record.*field, storedRecord.*field); }, std::move(exists),
                              text, caption});
    }

    // ---- the library calls of typed record controls ----
    // getRecord, modifyRecord and deleteRecord of the control by row of listSet.
    template <class Control>
    void storeByRow(Control* control)
    {
        store.readRow = [this, control](int row, int& err) {
            return control->getRecord(listSet.get(), &record, row, 0, err);
        };
        store.modify = [this, control](int row, int& err) {
            return control->modifyRecord(listSet.get(), &record, row, 0, err);
        };
        store.remove = [this, control](int row, int& err) { return control->deleteRecord(listSet.get(), row, err); };
    }
    // A create that writes the new record's handle.
    template <class Control>
    void createWithHandle(Control* control)
    {
        store.create = [this, control](std::string& key, int& err) {
            char handle[TOVO_HANDLE_SIZE] = {};
            const bool failed = control->createNewRecord(handle, &record, 0, err);
            handle[sizeof handle - 1] = 0;
            key = handle;
            return failed;
        };
    }
    // A create that puts a list of the new record alone into listSet: its key is that row's.
    template <class Control>
    void createIntoList(Control* control)
    {
        store.create = [this, control](std::string& key, int& err) {
            if (control->createNewRecord(inOut(listSet), &record, 0, err))
                return true;
            key = listSet ? store.keyOfRow(0) : std::string();
            return false;
        };
    }

    // A create that lists the records of owner (a competition) anew into listSet and names
    // the new row: its key is that row's.
    template <class Control>
    void createInOwnersList(Control* control, char* owner)
    {
        store.create = [this, control, owner](std::string& key, int& err) {
            int count = 0, row = -1;
            if (control->createNewRecord(inOut(listSet), count, row, owner, &record, 0, err))
                return true;
            listCount = count;
            key = store.keyOfRow(row);
            return false;
        };
    }

    static constexpr const char* UNKNOWN_HANDLE = "?";
    static constexpr int REFUSED_TIME = -1;

    // The first item of the combo box whose text begins with number, -1 for none; and the
    // number a text begins with (within its first 7 characters), 0 for none.
    static int itemOfNumber(const ui::ComboBox* combo, int number)
    {
        for (int i = 0; i < combo->count(); ++i)
            if (leadingNumber(combo->itemText(i)) == number && !combo->itemText(i).trimmed().isEmpty())
                return i;
        return -1;
    }
    static int leadingNumber(const QString& text)
    {
        const QString head = text.left(7).trimmed();
        int digits = 0;
        while (digits < head.size() && head[digits].isDigit())
            ++digits;
        return head.left(digits).toInt();
    }

private:
    // The item a choice of the user names: in a combo box the item of its text, in a list box
    // the first one selected; -1 for none.
    static int chosenItem(const ui::ComboBox* combo) { return shownItem(combo); }
    static int chosenItem(const ui::ListBox* list)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->selected(i))
                return i;
        return -1;
    }
    // A day number in a date picker (see bindDate); noneIsToday: no day shows today, firstDay:
    // a day before it reads as none.
    void bindDay(int Record::*field, ui::DatePicker* picker, bool noneIsToday, int firstDay)
    {
        bindPart([=, this] {
                     int day = record.*field;
                     if (noneIsToday && day < 1)
                         day = dateToDayNumber(QDate::currentDate());
                     picker->setDate(dayNumberToDate(day));
                 },
                 [=, this] {
                     const QDate date = picker->date();
                     if (date == dayNumberToDate(record.*field))
                         return;
                     const int day = date == zeroDate() ? 0 : dateToDayNumber(date);
                     record.*field = firstDay != 0 && day < firstDay ? 0 : day;
                 },
                 fieldsDiffer(field));
    }

    static QString timeText(int ms)
    {
        char text[32] = {};
        TovoResultSet::time2char(ms, text, 0);
        return QString::fromLatin1(text);
    }
    template <size_t N>
    static bool differ(const char (&a)[N], const char (&b)[N]) { return std::strncmp(a, b, N) != 0; }
    template <size_t M, size_t N>
    static bool differ(const char (&a)[M][N], const char (&b)[M][N])
    {
        for (size_t i = 0; i < M; ++i)
            if (differ(a[i], b[i]))
                return true;
        return false;
    }
    template <class T>
    static bool differ(const T& a, const T& b) { return a != b; }

    Record kept_{};
};
