#include "desk/ui/AnsiText.h"

#include "db/TovoHelpers.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

namespace ui {

const char* AnsiText::codePage(int charset)
{
    return charset == RUSSIAN_CHARSET ? "windows-1251" : "windows-1252";
}

namespace {

// The characters of the 255 non-zero bytes of a code page, decoded once: both code pages are
// single-byte, so a text decodes byte by byte, and a list of thousands of lines does not make
// a converter per line. Empty when the converter is not there or a byte gives no single
// character; the converter then decodes the text as a whole.
struct ByteTable {
    bool valid = false;
    QChar chars[256];
};

const ByteTable& byteTable(int charset)
{
    static const auto make = [](const char* codePage) {
        ByteTable table;
        QStringDecoder decoder(codePage);
        if (!decoder.isValid())
            return table;
        for (int b = 1; b < 256; ++b) {
            const char byte = char(b);
            const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
            if (decoded.size() != 1 || decoder.hasError())
                return table;
            table.chars[b] = decoded[0];
        }
        table.valid = true;
        return table;
    };
    static const ByteTable western = make(AnsiText::codePage(ANSI_CHARSET));
    static const ByteTable cyrillic = make(AnsiText::codePage(RUSSIAN_CHARSET));
    return charset == RUSSIAN_CHARSET ? cyrillic : western;
}

QString decode(const char* bytes, qsizetype size, int charset)
{
    const ByteTable& table = byteTable(charset);
    if (table.valid) {
        QString text(size, Qt::Uninitialized);
        QChar* out = text.data();
        for (qsizetype i = 0; i < size; ++i)
            out[i] = table.chars[static_cast<unsigned char>(bytes[i])];
        return text;
    }
    QStringDecoder decoder(AnsiText::codePage(charset));
    if (!decoder.isValid())
        return QString::fromLatin1(bytes, size);
    return decoder.decode(QByteArrayView(bytes, size));
}

} // namespace

QString AnsiText::toQt(const char* bytes, int charset)
{
    if (!bytes || !*bytes)
        return QString();
    return decode(bytes, qsizetype(std::strlen(bytes)), charset);
}

QString AnsiText::toQt(const std::string& bytes, int charset)
{
    if (bytes.empty())
        return QString();
    return decode(bytes.data(), qsizetype(bytes.size()), charset);
}

std::string AnsiText::fromQt(const QString& text, int charset)
{
    if (text.isEmpty())
        return std::string();
    QStringEncoder encoder(codePage(charset));
    if (!encoder.isValid())
        return text.toLatin1().toStdString();
    QByteArray encoded = encoder.encode(text);
    std::string out(encoded.constData(), size_t(encoded.size()));
    // The converter puts SUB (0x1A) where the code page lacks a character; Windows puts '?'.
    // Single-byte code pages give one byte per code point, so the two run side by side.
    const QList<uint> codePoints = text.toUcs4();
    if (size_t(codePoints.size()) == out.size()) {
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i] == '\x1a' && codePoints[qsizetype(i)] != 0x1a)
                out[i] = '?';
    }
    return out;
}

void AnsiText::toField(char* dst, int size, const QString& text, int charset)
{
    copyField(dst, fromQt(text, charset).c_str(), size);
}

char AnsiText::toByte(QChar c, int charset)
{
    std::string s = fromQt(QString(c), charset);
    return s.size() == 1 ? s[0] : '?';
}

} // namespace ui
