#pragma once
// An XML file of the competitor and drawing exchange. Read without any DTD and without
// entities (a DOCTYPE is passed over, an entity reference other than the five of XML stays as
// text, nothing outside the file is ever fetched); positions count element children only, so
// the whitespace and text between elements never shift them. Written indented one tab per
// depth under a temporary name that becomes the file's name only when it is complete.
//
// The library keeps Windows-1252 bytes; the file holds UTF-8 (or what its declaration says).
// Texts are converted at this edge, both ways.
#include <pugixml.hpp>

#include <string>
#include <vector>

class TovoXmlFile {
public:
    // Error codes of load and save.
    static constexpr int ERR_OPEN = 14;     // the file cannot be read or written
    static constexpr int ERR_FORMAT = 16;   // not well-formed XML

    // Reads the file. True on failure with err ERR_OPEN or ERR_FORMAT.
    [[nodiscard]] bool load(const char* path, int& err);
    // The document element (empty before load or in an empty document).
    pugi::xml_node root() const { return doc_.document_element(); }
    // The element children of parent, in document order.
    static std::vector<pugi::xml_node> elements(pugi::xml_node parent);
    // The text of parent's first child element of that name, in Windows-1252; "" when there is
    // none or it holds no text. present tells whether the element is there.
    static std::string text(pugi::xml_node parent, const char* name, bool* present = nullptr);
    // The text as a whole number: blanks around it, a sign, decimal digits within int. False
    // for anything else ("", "x", "3.5", "99999999999").
    static bool wholeNumber(const std::string& text, int& value);

    // A new element under parent (the document itself for a null parent).
    pugi::xml_node add(pugi::xml_node parent, const char* name);
    // A new element under parent holding the Windows-1252 text.
    void addText(pugi::xml_node parent, const char* name, const std::string& text);
    // Writes the document. True on failure with err ERR_OPEN; the file at path is then as it was.
    [[nodiscard]] bool save(const char* path, int& err) const;

private:
    pugi::xml_document doc_;
};
