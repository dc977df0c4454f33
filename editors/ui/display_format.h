#pragma once
// Number formats and input pictures of the grid columns. A display format such as
// "##,###.000" shows a number with a thousands separator and three fixed decimals; the
// texts are always in the C locale (point for decimals, comma for thousands), whatever
// the user's locale is. An input picture such as "####[#][.][#][#][#]" says which
// characters a cell accepts while it is typed.

#include <QString>

namespace ruvo {

// How the grids show a frequency in kHz, the Channel List and a network's channel list
// alike (tens of hertz and the odd hertz typed in show), and the widest text it gives.
inline const QString kFrequencyFormat = QStringLiteral("##,###.000");
inline const QString kWidestFrequencyText = QStringLiteral("99,999.999");

// The number in the format: "0" a digit that is always shown, "#" a digit shown when
// significant, "," anywhere before the point groups the integer digits by three, "."
// the decimal point. Other characters are copied as they stand. An empty format gives
// the number's general text.
QString FormatFloat(const QString& format, double value);

// The regular expression (unanchored) that matches the texts an input picture allows:
// "#" a digit, "?" or "&" a letter, "@" or "!" any character, "[...]" an optional part,
// "{a,b}" one of the alternatives, "*n" up to n of the next item ("*" alone: any
// number), ";" takes the next character as it stands; every other character is itself.
QString PictureToRegex(const QString& picture);

}  // namespace ruvo
