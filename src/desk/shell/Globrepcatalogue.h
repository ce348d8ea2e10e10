#pragma once
// The catalogue of the global reports (templates2/dir.xls): plain text, one line per heading
// or report, its fields separated by TABs — the name shown, the template, the output file and
// the viewer that shows it. A line whose third field begins with "*" is a group heading. Only
// lines with four fields count (fields after the fourth are ignored); a line ends with LF,
// a CR before it being no part of it, and a last line without line end is ignored.
#include <string>
#include <vector>

class GlobRepCatalogue {
public:
    // A field's text is cut after this many characters.
    static constexpr size_t FIELD_MAX = 255;
    // The longest catalogue that is read; the rest of a longer file is ignored.
    static constexpr size_t FILE_MAX = 1 << 20;

    struct Line {
        int number;   // the running number among the counted lines, from 0
        bool heading;
        std::string name, templatePath, outputPath, viewer;
    };

    // The counted lines of the text, in order.
    static std::vector<Line> parse(const std::string& text);
    // The whole file; false when it cannot be opened.
    static bool read(const std::string& path, std::string& text);
};
