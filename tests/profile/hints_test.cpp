// Hints "short|long": the tool tip and the status-bar text of a command or control.
#include "profile/hints.h"

#include <gtest/gtest.h>

namespace {

// Offers the two setters RuvoSetHint calls and keeps what each received, so both parts of one hint
// can be read back.
struct Target {
    QString toolTip, statusTip;
    void setToolTip(const QString& t) { toolTip = t; }
    void setStatusTip(const QString& t) { statusTip = t; }
};

TEST(Hints, ShortPartIsTheToolTipAndLongPartTheStatusText) {
    struct Case {
        const char* hint;
        const char* shortPart;
        const char* longPart;
    };
    // The short part is the text before the first bar and the long part the rest, so "a|b|c" gives
    // a and b|c; blanks next to the bar are dropped, and a hint without a bar gives its whole text
    // to both parts.
    const Case cases[] = {
        {"Close|Close current profile", "Close", "Close current profile"},
        {"Enter,Tab, Arrows - Navigate | Enter,Tab, Arrows - Navigate;  Shift+DownArrow - "
         "select records",
         "Enter,Tab, Arrows - Navigate",
         "Enter,Tab, Arrows - Navigate;  Shift+DownArrow - select records"},
        {"Create a new profile", "Create a new profile", "Create a new profile"},
        {"Only short|", "Only short", ""},
        {"|Only long", "", "Only long"},
        {"a|b|c", "a", "b|c"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const QString hint = QString::fromLatin1(c.hint);
        Target target;
        RuvoSetHint(&target, hint);
        EXPECT_EQ(target.toolTip, QString::fromLatin1(c.shortPart)) << c.hint;
        EXPECT_EQ(target.statusTip, QString::fromLatin1(c.longPart)) << c.hint;
        // The standalone split functions must agree with what the setters received.
        EXPECT_EQ(RuvoShortHint(hint), target.toolTip);
        EXPECT_EQ(RuvoLongHint(hint), target.statusTip);
    }
}

}  // namespace
