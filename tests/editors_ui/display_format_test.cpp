// The number formats and input pictures of the grid's columns.
#include "editors/ui/display_format.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// One case: the format passed to FormatFloat, the value given to it, and the exact text it must
// return.
struct FormatCase {
    const char* format;
    double value;
    const char* text;
};

TEST(DisplayFormat, NumbersTakeFixedSeparatorsAndDecimals) {
    // Worked cases: 999.9996 rounds to three decimals and carries into the thousands, giving
    // "1,000.000"; 0.5 has no integer digits for the "#" places to print, giving ".500"; -0.001
    // rounds to zero and loses its sign; "#.##" drops decimals it does not need, so 3 gives "3";
    // an empty format gives plain text; and the trailing " kHz" is kept as written.
    const FormatCase cases[] = {
        {"##,###.000", 14250.5, "14,250.500"},
        {"##,###.000", 1234567.891, "1,234,567.891"},
        {"##,###.000", 999.9996, "1,000.000"},
        {"##,###.000", 0.5, ".500"},
        {"##,###.00", -1500, "-1,500.00"},
        {"##,###.00", -0.001, ".00"},
        {"#####.000", 14250.5, "14250.500"},
        {"0.00", 0, "0.00"},
        {"#.##", 2.5, "2.5"},
        {"#.##", 3, "3"},
        {"0", 41.6, "42"},
        {"", 2.5, "2.5"},
        {"#,##0 kHz", 12500, "12,500 kHz"},
    };
    // Streaming the format and value names the failing case in the test output.
    for (const FormatCase& c : cases)
        EXPECT_EQ(ruvo::FormatFloat(QString::fromLatin1(c.format), c.value),
                  QString::fromLatin1(c.text))
            << c.format << " " << c.value;
}

bool allows(const char* picture, const char* text) {
    // anchoredPattern makes the whole text match, so "12345.6789" fails instead of matching its
    // first nine characters.
    const QRegularExpression rx(
        QRegularExpression::anchoredPattern(ruvo::PictureToRegex(QString::fromLatin1(picture))));
    return rx.match(QString::fromLatin1(text)).hasMatch();
}

TEST(DisplayFormat, PicturesAllowWhatTheySay) {
    // Four required digits, an optional fifth, an optional point and up to three optional
    // decimals: "123" is too short and a fourth decimal is too many.
    EXPECT_TRUE(allows("####[#][.][#][#][#]", "1234"));
    EXPECT_TRUE(allows("####[#][.][#][#][#]", "12345.678"));
    EXPECT_TRUE(allows("####[#][.][#][#][#]", "2182."));
    EXPECT_FALSE(allows("####[#][.][#][#][#]", "123"));
    EXPECT_FALSE(allows("####[#][.][#][#][#]", "12a4"));
    EXPECT_FALSE(allows("####[#][.][#][#][#]", "12345.6789"));
    // Each bracketed item is optional on its own, so a picture made only of them accepts empty
    // text but not a third digit.
    EXPECT_TRUE(allows("[#][#]", ""));
    EXPECT_TRUE(allows("[#][#]", "50"));
    EXPECT_FALSE(allows("[#][#]", "100"));
    EXPECT_TRUE(allows("[#][.][#][#]", "9.99"));
    // Braces give a closed list of whole words separated by commas.
    EXPECT_TRUE(allows("{AM,FM}", "FM"));
    EXPECT_FALSE(allows("{AM,FM}", "PM"));
    // "*3#" takes three digits but not four; "*@" takes any run of characters, spaces and commas
    // included.
    EXPECT_TRUE(allows("*3#", "123"));
    EXPECT_FALSE(allows("*3#", "1234"));
    EXPECT_TRUE(allows("*@", "any text, at all"));
    // ";" makes the next character literal, so "?;#" wants a real "#" after the first character,
    // not a digit.
    EXPECT_TRUE(allows("?;#", "a#"));
    EXPECT_FALSE(allows("?;#", "a1"));
    // A point outside brackets is itself, not a regex wildcard, so "axb" is refused.
    EXPECT_TRUE(allows("a.b", "a.b"));
    EXPECT_FALSE(allows("a.b", "axb"));
}

}  // namespace
