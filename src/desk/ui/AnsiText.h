#pragma once
// The one place where the system's Windows-1252 bytes (Windows-1251 for a language that
// asks for the Russian character set) meet Qt's Unicode strings.
#include <QString>

#include <string>

namespace ui {

// Font character sets of the language texts.
constexpr int ANSI_CHARSET = 0;
constexpr int RUSSIAN_CHARSET = 204;

class AnsiText {
public:
    // Bytes in the code page of charset (1251 for RUSSIAN_CHARSET, else 1252) as a QString.
    // A null pointer gives an empty string.
    static QString toQt(const char* bytes, int charset = ANSI_CHARSET);
    static QString toQt(const std::string& bytes, int charset = ANSI_CHARSET);

    // The string in that code page; a character the code page lacks becomes '?'.
    static std::string fromQt(const QString& text, int charset = ANSI_CHARSET);

    // fromQt into a fixed field of size bytes, cut to size - 1 and always zero-ended.
    static void toField(char* dst, int size, const QString& text, int charset = ANSI_CHARSET);
    template <int N> static void toField(char (&dst)[N], const QString& text, int charset = ANSI_CHARSET)
    {
        toField(dst, N, text, charset);
    }

    // The one byte a character becomes ('?' when the code page lacks it).
    static char toByte(QChar c, int charset = ANSI_CHARSET);

    // The code page name of a character set.
    static const char* codePage(int charset);
};

} // namespace ui
