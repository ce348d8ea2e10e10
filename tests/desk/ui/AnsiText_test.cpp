// Windows-1252 and -1251 bytes at the Qt edge.
#include "desk/ui/AnsiText.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

TEST(AnsiText, EveryWindows1252ByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += char(b);
    const QString q = ui::AnsiText::toQt(all);
    EXPECT_EQ(q.size(), 255);
    EXPECT_EQ(ui::AnsiText::fromQt(q), all);
    EXPECT_EQ(ui::AnsiText::toQt("\x80"), QString::fromUtf8("€"));
    EXPECT_EQ(ui::AnsiText::toQt("Schr\xf6" "der"), QString::fromUtf8("Schröder"));
}

TEST(AnsiText, RussianLanguagesUseWindows1251)
{
    const std::string bytes = "\xcf\xf0\xe8\xe2\xe5\xf2";
    EXPECT_EQ(ui::AnsiText::toQt(bytes, ui::RUSSIAN_CHARSET), QString::fromUtf8("Привет"));
    EXPECT_EQ(ui::AnsiText::fromQt(QString::fromUtf8("Привет"), ui::RUSSIAN_CHARSET), bytes);
    EXPECT_EQ(ui::AnsiText::toQt(bytes), QString::fromUtf8("Ïðèâåò"));  // the same bytes as 1252
}

// Texts decode byte by byte from a table made once: every byte of both code pages reads as the
// converter reads it, also inside a longer text and behind a zero byte of a std::string.
TEST(AnsiText, EveryByteDecodesAsTheConverterDecodesIt)
{
    for (int charset : {ui::ANSI_CHARSET, ui::RUSSIAN_CHARSET}) {
        QStringDecoder decoder(ui::AnsiText::codePage(charset));
        ASSERT_TRUE(decoder.isValid());
        for (int b = 1; b < 256; ++b) {
            const std::string text = std::string("a") + char(b) + "z";
            EXPECT_EQ(ui::AnsiText::toQt(text, charset), decoder.decode(QByteArrayView(text.data(), 3)))
                << "charset " << charset << " byte " << b;
        }
    }
    EXPECT_EQ(ui::AnsiText::toQt(std::string("a\0b", 3)), QString::fromUtf16(u"a\0b", 3));
}

TEST(AnsiText, CharactersTheCodePageLacksBecomeQuestionMarks)
{
    EXPECT_EQ(ui::AnsiText::fromQt(QString::fromUtf8("a中b😀c")), "a?b?c");
    EXPECT_EQ(ui::AnsiText::fromQt(QString(QChar(0x1a))), "\x1a");  // a real SUB stays
    EXPECT_EQ(ui::AnsiText::fromQt(QString::fromUtf8("Ж")), "?");
    EXPECT_EQ(ui::AnsiText::toByte(QChar(0x20ac)), '\x80');
}

TEST(AnsiText, FieldsAreCutInBytes)
{
    char field[6];
    ui::AnsiText::toField(field, QString::fromUtf8("Café au lait"));
    EXPECT_STREQ(field, "Caf\xe9 ");
    ui::AnsiText::toField(field, QString());
    EXPECT_STREQ(field, "");
    EXPECT_TRUE(ui::AnsiText::toQt(static_cast<const char*>(nullptr)).isEmpty());
}

} // namespace
