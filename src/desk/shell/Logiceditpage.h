#pragma once
// The typed layer of the page base: the page of one kind of record, with the shown record,
// its stored copy, and the bindings of its fields to the controls of the page's typed
// sheets. Texts cross between the record's Windows-1252 bytes and the controls in the
// language's character set.
#include "desk/shell/Logicpagebase.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicdefaultcombobox.h"
#include "desk/shell/Numedit.h"
#include "desk/shell/Utilities.h"

#include "db/TovoHelpers.h"
#include "db/TovoResultSet.h"
#include "db/TovoTableManager.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/DatePicker.h"
#include "desk/ui/Edit.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>

// How an item index of a combo box is read back.
enum class ItemRead {
    AsChosen,        // the chosen item, -1 for none
    NoneIsFirst,     // the chosen item; none gives 0, and the combo box then shows item 0
    FirstOrOther,    // 0 for item 0, 1 for any other item or none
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

    // A text in an edit (or in the edit of a combo box), cut to the field when read.
    template <size_t N, class TextControl>
    void bindText(char (Record::*field)[N], TextControl* edit)
    {
        fields.push_back({[=, this] { edit->setText(shownText(record.*field, N)); },
                          [=, this] { ui::AnsiText::toField(record.*field, edit->text(), charset()); },
                          [=, this] { return std::strncmp(record.*field, storedRecord.*field, N) != 0; }});
    }

    // A number in a number edit. What the user typed is held within the edit's limits; a
    // number the page showed and the user left alone is read as it is (a new record's 0
    // below the edit's lowest value is no change), and an empty edit reads 0 and stays
    // empty, so that a check for an empty edit still sees it so.
    void bindNumber(int Record::*field, TNumEdit* edit)
    {
        fields.push_back({[=, this] { edit->SetValue(record.*field); },
                          [=, this] {
                              if (edit->text() != QString::number(record.*field))
                                  record.*field = edit->text().isEmpty() ? 0 : edit->GetValue();
                          },
                          [=, this] { return record.*field != storedRecord.*field; }});
    }

    // A number typed in a plain edit: the text read as a whole number, 0 when it is none.
    void bindNumberText(int Record::*field, ui::Edit* edit)
    {
        fields.push_back({[=, this] { edit->setText(QString::number(record.*field)); },
                          [=, this] {
                              bool ok = false;
                              const int value = edit->text().trimmed().toInt(&ok);
                              record.*field = ok ? value : 0;
                          },
                          [=, this] { return record.*field != storedRecord.*field; }});
    }

    // The handle of the record chosen in a combo box through its combo object (made while
    // the page is shown); compared as record references, so "" and "0" are both none. A
    // typed text is read as the item it names; a text of no item reads as UNKNOWN_HANDLE,
    // which counts as a change and which the page's check of the combo box refuses. A handle
    // the combo box has no item for (none, or a default country a fresh installation does not
    // have yet) is shown as an empty box and read back as the handle shown while the box is
    // empty again: the user chose nothing, so nothing changed, also after a text of no item
    // was typed, refused and taken away.
    template <size_t N>
    void bindHandle(char (Record::*field)[N], std::function<LogicDefaultComboBox*()> comboObject)
    {
        auto unshown = std::make_shared<bool>(false);
        auto shownHandle = std::make_shared<std::string>();
        fields.push_back({[=, this] {
                              *unshown = false;
                              *shownHandle = fieldBytes(record.*field, N);
                              if (LogicDefaultComboBox* box = comboObject()) {
                                  box->selectHandle(shownHandle->c_str());
                                  *unshown = box->comboBox() && box->comboBox()->itemIndex() < 0;
                              }
                          },
                          [=, this] {
                              LogicDefaultComboBox* box = comboObject();
                              if (!box || !box->comboBox())
                                  return;
                              ui::ComboBox* combo = box->comboBox();
                              const int item = shownItem(combo);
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
                          [=, this] {
                              return !handlesEqual(fieldBytes(record.*field, N).c_str(),
                                                   fieldBytes(storedRecord.*field, N).c_str());
                          }});
    }

    // An item index of a combo box.
    template <class T>
    void bindItem(T Record::*field, ui::ComboBox* combo, ItemRead how)
    {
        fields.push_back({[=, this] {
                              const int value = int(record.*field);
                              combo->setItemIndex(how == ItemRead::FirstOrOther ? (value == 0 ? 0 : 1) : value);
                          },
                          [=, this] {
                              int item = shownItem(combo);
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
                          [=, this] { return record.*field != storedRecord.*field; }});
    }

    // A day number in a date picker. A date the page showed and the user left alone is read
    // as it is; the zero date ("no date") is read as 0, never as a day.
    void bindDate(int Record::*field, ui::DatePicker* picker)
    {
        fields.push_back({[=, this] { picker->setDate(dayNumberToDate(record.*field)); },
                          [=, this] {
                              const QDate date = picker->date();
                              if (date == dayNumberToDate(record.*field))
                                  return;
                              record.*field = date == zeroDate() ? 0 : dateToDayNumber(date);
                          },
                          [=, this] { return record.*field != storedRecord.*field; }});
    }

    // A race time in milliseconds typed as text (its first maxChars characters), shown in
    // hundredths. An empty text is no time (0); a text the time parser refuses reads as
    // REFUSED_TIME, which counts as a change and which checkTime refuses.
    void bindTime(int Record::*field, ui::Edit* edit, int maxChars)
    {
        fields.push_back({[=, this] { edit->setText(timeText(record.*field)); },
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
                          [=, this] { return record.*field != storedRecord.*field; }});
    }
    // A time text that bindTime refused: message number under caption 8002.
    void checkTime(int Record::*field, int number)
    {
        checks.push_back({[=, this] { return record.*field == REFUSED_TIME; }, number});
    }

    void bindFlag(bool Record::*field, ui::CheckBox* box)
    {
        fields.push_back({[=, this] { box->setChecked(record.*field); },
                          [=, this] { record.*field = box->isChecked(); },
                          [=, this] { return record.*field != storedRecord.*field; }});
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
        store.readRow = [this, control](int row, int& err) { return control->getRecord(listSet, &record, row, 0, err); };
        store.modify = [this, control](int row, int& err) {
            return control->modifyRecord(listSet, &record, row, 0, err);
        };
        store.remove = [this, control](int row, int& err) { return control->deleteRecord(listSet, row, err); };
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
            if (control->createNewRecord(&listSet, &record, 0, err))
                return true;
            if (!listSet || !store.keyOfRow(0, key))
                key.clear();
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
            if (control->createNewRecord(&listSet, count, row, owner, &record, 0, err))
                return true;
            listCount = count;
            if (!store.keyOfRow(row, key))
                key.clear();
            return false;
        };
    }

    static constexpr const char* UNKNOWN_HANDLE = "?";
    static constexpr int REFUSED_TIME = -1;

private:
    static QString timeText(int ms)
    {
        char text[32] = {};
        TovoResultSet::time2char(ms, text, 0);
        return QString::fromLatin1(text);
    }
    template <size_t N>
    static bool differ(const char (&a)[N], const char (&b)[N]) { return std::strncmp(a, b, N) != 0; }
    template <class T>
    static bool differ(const T& a, const T& b) { return a != b; }

    Record kept_{};
};
