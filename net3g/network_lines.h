#pragma once
// The text lines of a 3G network's member, group and external-contact lists (see
// T3GNetwork) taken apart and made. The lines come from profile files and from the
// radio, so every routine here takes any text without failing.
//
//   members   <address>=<NAME>,                       "12=BOB,"
//   groups    <address>=<NAME>,G,<address>,<address>  "20=TEAM,G,1,12"
//   contacts  <NAME>=<email>,<mobile>                 "JOE=joe@example.org,+44 1"

#include <QByteArray>
#include <QList>

// The key of a line (the text before its first "=") and its value (the text after it);
// both are empty for a line without "=".
QByteArray Net3GLineKey(const QByteArray& line);
QByteArray Net3GLineValue(const QByteArray& line);

struct T3GMemberLine {
    QByteArray address;
    QByteArray name;  // the value less its last character (the closing ",")
};
T3GMemberLine Net3GMemberOf(const QByteArray& line);
QByteArray Net3GMemberLine(const QByteArray& address, const QByteArray& name);

struct T3GGroupLine {
    QByteArray address;
    QByteArray name;            // the text before the first "," of the value
    QList<QByteArray> members;  // the member addresses after it, empty ones left out
};
// The value with every ",G," turned into "," gives the name and the member addresses.
T3GGroupLine Net3GGroupOf(const QByteArray& line);
QByteArray Net3GGroupLine(const QByteArray& address, const QByteArray& name,
                          const QList<QByteArray>& members);

struct T3GContactLine {
    QByteArray name;
    QByteArray email;   // the value up to its first ","
    QByteArray mobile;  // the value after it
};
T3GContactLine Net3GContactOf(const QByteArray& line);
QByteArray Net3GContactLine(const QByteArray& name, const QByteArray& email,
                            const QByteArray& mobile);

// An address as the pages store it: a decimal number without leading zeros when the
// text is all digits (up to nine of them), else the text as it is.
QByteArray Net3GNormalAddress(const QByteArray& text);
// True for a non-empty text of the digits "0" to "9" only.
bool IsAllDigits(const QByteArray& text);
