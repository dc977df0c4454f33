#pragma once
// The hints of menu commands and controls. A hint "short|long" has two parts: the short
// one is the tool tip that shows beside the mouse, the long one the text of the main
// window's status bar; a hint without a bar is both. Every window sets its hints through
// RuvoSetHint, so that no status bar ever shows the bar and both halves.

#include <QString>

inline QString RuvoShortHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return (bar < 0 ? hint : hint.left(bar)).trimmed();
}

inline QString RuvoLongHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return (bar < 0 ? hint : hint.mid(bar + 1)).trimmed();
}

// Gives a control or a command (anything with a tool tip and a status tip) its hint.
template <class Target>
void RuvoSetHint(Target* target, const QString& hint) {
    target->setToolTip(RuvoShortHint(hint));
    target->setStatusTip(RuvoLongHint(hint));
}
