#pragma once
// The 3G configuration export: a 3G ALE network's members, messaging settings, gateway
// and external contacts as an XML configuration file (extension ".rte") for the Halvern
// Velora software. The document is validated against the program's schema before it is
// written; a document that does not conform is never written. The file is written
// atomically.
//
// The Network List editor's "Export" button runs WneExportConfiguration for its current
// network after WneValidate3GNetwork passed (ValidateMembers and ValidateContacts).

#include <QByteArray>
#include <QString>

class T3GNetwork;

// Runs the export command for the 3G configuration of the network of that name: the
// file choice, the file-name rules, the configuration name and network alias stored in
// the configuration, the validation and the write. Does nothing when the network has no
// 3G configuration. Every outcome is shown to the user; nothing is raised.
void WneExportConfiguration(const QByteArray& networkName);

// The characters of the text that a configuration name may hold ("A" to "Z", "a" to "z",
// "0" to "9", "_", ".", "~", "$", "#"), in order.
QByteArray WneExportFileNameFrom(const QByteArray& text);
// True when every character is one of those; else shows the file-name message.
bool WneCheckExportFileName(const QString& name);
// The save dialog with the proposed name + ".rte" in the folder of the last export; the
// chosen name with ".rte" appended unless it ends in exactly ".rte", remembered in the
// setting CurrentExportRteFile. Empty when cancelled.
QString WneChooseExportFile(const QString& proposedName);
// The network alias: the first 11 characters of the name that are "0" to "9", "?", "@",
// "A" to "Z" or "a" to "z", in upper case, followed by the name's CRC (Rsd3GNameCrc) as
// four upper-case hexadecimal digits.
QByteArray Wne3GNetworkAlias(const QByteArray& networkName);
// The document: lines indented by tabs, each ended by CR LF, UTF-8, attribute values
// XML-escaped. Raises RuvoGeneralError when the network's message size or duration is
// none of the tables' indexes.
QByteArray BuildRteXml(const T3GNetwork& network, const QByteArray& configurationName);
