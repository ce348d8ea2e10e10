/*
 * Loads the catalogue and splits it into numbered lines in two independent steps, so parse works
 * on text from anywhere. Text that read cuts at FILE_MAX may end inside a line, and parse drops
 * such a remainder because no LF follows it.
 */
#include "desk/shell/Globrepcatalogue.h"

#include "platform/InstallRoot.h"

#include <cstdio>

std::vector<GlobRepCatalogue::Line> GlobRepCatalogue::parse(const std::string& text)
{
    std::vector<Line> lines;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        // With TABs between them, a, b, *c, d, e stops after d; a blank line gives one empty field
        // and is skipped below.
        for (size_t from = 0; fields.size() < 4;) {
            const size_t tab = line.find('\t', from);
            fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (fields.back().size() > FIELD_MAX)
                fields.back().resize(FIELD_MAX);
            if (tab == std::string::npos)
                break;
            from = tab + 1;
        }
        if (fields.size() < 4)
            continue;
        const int number = static_cast<int>(lines.size());
        lines.push_back({number, fields[2].starts_with('*'), fields[0], fields[1], fields[2], fields[3]});
    }
    return lines;
}

bool GlobRepCatalogue::read(const std::string& path, std::string& text)
{
    text.clear();
    FILE* in = platform::openRegularFile(path);
    if (!in)
        return false;
    text.resize(FILE_MAX);
    text.resize(std::fread(text.data(), 1, text.size(), in));
    // A short count also occurs at end of file, so ferror is what tells a failed read apart.
    const bool read = !std::ferror(in);
    std::fclose(in);
    return read;
}
