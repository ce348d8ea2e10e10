#include "ui/AnsiText.h"

#include "db/TovoHelpers.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace ui {

const char* AnsiText::codePage(int charset)
{
    return charset == RUSSIAN_CHARSET ? "windows-1251" : "windows-1252";
}

QString AnsiText::toQt(const char* bytes, int charset)
{
    if (!bytes || !*bytes)
        return QString();
    QStringDecoder decoder(codePage(charset));
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(QByteArrayView(bytes));
}

QString AnsiText::toQt(const std::string& bytes, int charset)
{
    if (bytes.empty())
        return QString();
    QStringDecoder decoder(codePage(charset));
    if (!decoder.isValid())
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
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
