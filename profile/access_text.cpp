/*
 * Turns an access word's bits into display text: one hidden flag and one lock flag, each chosen by
 * priority, joined when both are present. A word with none of these bits gives an empty text.
 */
#include "profile/access_text.h"

#include "profile/system_model.h"

QString CtrAccessRightsText(int word, bool full) {
    // Only a factory-locked word in short mode returns this fixed sentence, and the word's other
    // bits are then not shown.
    if ((word & kAccFactoryLocked) && !full) return QStringLiteral("This setting cannot be edited");
    QString first;
    if (word & kAccAdminHidden)
        first = QStringLiteral("Administrator Hidden");
    else if (word & kAccUserHidden)
        first = QStringLiteral("User Hidden");
    QString second;
    if ((word & kAccFactoryLocked) && full)
        second = QStringLiteral("Factory Locked");
    else if (word & kAccAdminLocked)
        second = QStringLiteral("Administrator Locked");
    else if (word & kAccUserLocked)
        second = QStringLiteral("User Locked");
    if (first.isEmpty()) return second;
    if (second.isEmpty()) return first;
    return first + QStringLiteral(" / ") + second;
}

QString CtrShortAccessText(int word) {
    QString first;
    if (word & kAccAdminHidden)
        first = QStringLiteral("AH");
    else if (word & kAccUserHidden)
        first = QStringLiteral("UH");
    QString second;
    // The factory lock outranks the administrator and user locks here whatever the caller wants,
    // since this form has no full or short choice.
    if (word & kAccFactoryLocked)
        second = QStringLiteral("FL");
    else if (word & kAccAdminLocked)
        second = QStringLiteral("AL");
    else if (word & kAccUserLocked)
        second = QStringLiteral("UL");
    if (first.isEmpty()) return second;
    if (second.isEmpty()) return first;
    return first + QStringLiteral("  ") + second;
}
