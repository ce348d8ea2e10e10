#pragma once
// An ID-list code turned into the codes of the records it names, for display: the rink codes
// of a ticked rink selection, the category codes of a ticked category selection.
#include <functional>

// The look-up of one record: the code of the record whose handle is given into code (a buffer
// of codeSize bytes). True on failure with err set (the control's "no row" code and kin).
using TovoCodeOfHandle = std::function<bool(char* code, int codeSize, char* handle, int& err)>;

// Room for the code of one record (three characters and the zero byte).
constexpr int TOVO_RECORD_CODE_SIZE = 4;

// err 0 and codes cleared, then the numbers of the code one by one: each is looked up and its
// code appended (blank-separated) to codes, a buffer of size bytes. A code that no longer fits
// together with its blank and the zero byte ends the decoding without an error; codes holds
// those decoded so far. A malformed code (no number where one must start, or a number followed
// by anything but a blank or the end) is logged and gives 1003; a failed look-up ends with its
// error. True when err is not 0.
[[nodiscard]] bool decodeSelIDsToCodes(char* codes, const char* code, unsigned int size, int& err,
                         const TovoCodeOfHandle& codeOfHandle);
