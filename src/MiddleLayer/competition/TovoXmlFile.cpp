/*
 * Reads and writes XML documents through pugixml while the rest of the program keeps its texts in
 * Windows-1252. load reads the whole file into memory and parses it into doc_, and elements, text
 * and wholeNumber then take values out of that tree. add and addText grow the same tree, and save
 * serialises it and hands the bytes to a TovoExportFile. The code page changes only in text and
 * addText, so a caller that reads a node directly gets UTF-8.
 */
#include "competition/TovoXmlFile.h"

#include "db/TovoExportFile.h"
#include "db/TovoHelpers.h"

#include <climits>
#include <memory>
#include <sstream>

namespace {

// Code points of the Windows-1252 bytes 0x80 to 0x9F; 0 where the code page has none (the
// byte then stands for the control character of the same number, as in Latin-1).
const unsigned short CP1252_HIGH[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Byte 0x80 maps to U+20AC and leaves as E2 82 AC; byte 0xE9 is outside the table's range and
// leaves as C3 A9. The largest code point in the table is 0x2122, so three bytes are enough.
std::string toUtf8(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        unsigned cp = c;
        if (c >= 0x80 && c < 0xA0 && CP1252_HIGH[c - 0x80]) cp = CP1252_HIGH[c - 0x80];
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// A character that Windows-1252 lacks becomes "?". The zero entries of the table never match here,
// because cp is at least 0x100 when the loop starts.
char fromCodePoint(unsigned cp)
{
    if (cp < 0x100) return char(cp);
    for (int i = 0; i < 32; ++i)
        if (CP1252_HIGH[i] == cp) return char(0x80 + i);
    return '?';
}

// UTF-8 into Windows-1252. A byte that does not start a well-formed sequence is taken as a
// Windows-1252 byte of its own: files that older writers filled with such bytes read as they
// were meant.
std::string fromUtf8(const char* text)
{
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned char c = *p;
        int follow = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
        // Bytes from 0xF5 up fall into the two-byte case of the line before, yet no UTF-8 sequence
        // starts with them.
        if (c >= 0xF5) follow = 0;
        unsigned cp = follow == 3 ? c & 0x07 : follow == 2 ? c & 0x0F : c & 0x1F;
        int n = 1;
        // The terminating zero is no continuation byte, so a sequence cut off at the end stops the
        // loop inside the text. C3 A9 starts with cp 3, becomes (3 << 6) | 0x29 = 0xE9 and ends
        // with n = 2, one more than follow.
        for (; follow > 0 && n <= follow && (p[n] & 0xC0) == 0x80; ++n) cp = (cp << 6) | (p[n] & 0x3F);
        if (c < 0x80 || follow == 0 || n <= follow) {
            out += char(c);
            ++p;
        } else {
            out += fromCodePoint(cp);
            p += n;
        }
    }
    return out;
}

} // namespace

bool TovoXmlFile::load(const char* path, int& err)
{
    char* raw = nullptr;
    int size = 0;
    if (readWholeFile(path, &raw, &size, err)) {
        err = ERR_OPEN;
        return true;
    }
    // pugixml parses a copy of this buffer, so it may be freed when load returns.
    std::unique_ptr<char[]> data(raw);
    // The default options: no DOCTYPE kept, no entity of a DTD expanded, no processing
    // instruction or comment in the tree.
    pugi::xml_parse_result parsed = doc_.load_buffer(data.get(), size_t(size), pugi::parse_default,
                                                     pugi::encoding_auto);
    if (!parsed || !doc_.document_element()) {
        // A failed parse can leave part of a tree behind; the reset makes root() empty again.
        doc_.reset();
        err = ERR_FORMAT;
        return true;
    }
    err = 0;
    return false;
}

std::vector<pugi::xml_node> TovoXmlFile::elements(pugi::xml_node parent)
{
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element) out.push_back(child);
    return out;
}

std::string TovoXmlFile::text(pugi::xml_node parent, const char* name, bool* present)
{
    pugi::xml_node element = parent.child(name);
    if (present) *present = bool(element);
    // CDATA sections and child elements split a text into several nodes, so the pieces are joined.
    // A missing element is a null node without children and gives "".
    std::string utf8;
    for (pugi::xml_node part : element.children())
        if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) utf8 += part.value();
    return fromUtf8(utf8.c_str());
}

bool TovoXmlFile::wholeNumber(const std::string& text, int& value)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    size_t end = text.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos) return false;
    std::string digits = text.substr(begin, end - begin + 1);
    bool negative = digits[0] == '-';
    if (digits[0] == '-' || digits[0] == '+') digits.erase(0, 1);
    // Ten digits hold every int and cannot overflow the long long below. Leading zeros count as
    // digits too.
    if (digits.empty() || digits.size() > 10) return false;
    long long number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    // The sign goes on before the range check, so that -2147483648 is accepted although 2147483648
    // is not.
    if (negative) number = -number;
    if (number < INT_MIN || number > INT_MAX) return false;
    value = int(number);
    return true;
}

pugi::xml_node TovoXmlFile::add(pugi::xml_node parent, const char* name)
{
    return (parent ? parent : pugi::xml_node(doc_)).append_child(name);
}

void TovoXmlFile::addText(pugi::xml_node parent, const char* name, const std::string& text)
{
    add(parent, name).text().set(toUtf8(text).c_str());
}

bool TovoXmlFile::save(const char* path, int& err) const
{
    std::ostringstream out;
    doc_.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    TovoExportFile file(path ? path : "");
    // commit is reached only after the file opened and the whole text was written.
    if (!file.isOpen() || !file.write(out.str()) || !file.commit()) {
        err = ERR_OPEN;
        return true;
    }
    err = 0;
    return false;
}
