#pragma once
// The first two operations that every record control of the library offers with the same
// arguments, getList and getListInfo, whatever base the control has: the list helpers of
// the pages and the shared combo boxes take any control through this.
#include <functional>

class TovoResultSet;

struct RecordListSource {
    std::function<bool(TovoResultSet** list, int& count, int listMode, int& err, char* sel1, char* sel2)> getList;
    std::function<bool(TovoResultSet* list, char* text, int row, int infoWidth, int& err)> getListInfo;

    template <class Control>
    RecordListSource(Control* control)   // implicit: a control stands where a source is asked for
        : getList([control](TovoResultSet** list, int& count, int listMode, int& err, char* sel1, char* sel2) {
              return control->getList(list, count, listMode, err, sel1, sel2);
          }),
          getListInfo([control](TovoResultSet* list, char* text, int row, int infoWidth, int& err) {
              return control->getListInfo(list, text, row, infoWidth, err);
          })
    {
    }

    RecordListSource(decltype(getList) list, decltype(getListInfo) info)
        : getList(std::move(list)), getListInfo(std::move(info))
    {
    }
};
