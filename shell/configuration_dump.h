#pragma once
// The configuration dump behind "/dump": an XML description of what the Control List
// window shows for the open profile's transceiver type - every item control of its page,
// the value-added features and sales options of its "Sales Options and Vafs" page, and
// the modes the type offers. It is a reference document of the type's settings, written
// into the data root's "Profiles" folder; the program never reads it back.
//
// The main window's "&Dump" button and Alt+D run it (TQuorvMain_Form::DumpSpeedButtonClick);
// the builders below make its lines from the open Control List window.

#include <QString>
#include <QStringList>

class TCtrControlBookEdit_Form;

// Makes a text fit for an XML attribute or element: "&" becomes "&amp;", "<" and ">"
// become "&lt;" and "&gt;", double quotes go, runs of three and of two blanks become one
// (each in one pass, so five blanks end as two); then, when asked, every blank becomes a
// comma and every comma a comma and a blank.
QString DumpXmlText(const QString& text, bool spacesToCommas, bool spaceAfterCommas);

// The file the dump writes for a transceiver type: "<data root>/Profiles/" and the type's
// file name, with ".xml" for a named profile and "_template.xml" for an unnamed one.
QString DumpFileName(const QString& radioTypeName, bool profileNamed);

// The blocks of the document, appended to the lines.
// One CONTROL_REF per item control of the page, in page order.
void DumpControls(const TCtrControlBookEdit_Form& form, QStringList& lines);
// One VAF_REF per check box of the value-added features box.
void DumpVafs(const TCtrControlBookEdit_Form& form, QStringList& lines);
// One SO_REF for the checked transmit option, then one per check box of the sales options.
void DumpSalesOptions(const TCtrControlBookEdit_Form& form, QStringList& lines);
// One MODE_REF per standard mode of the Mode List that the current type offers.
void DumpModes(QStringList& lines);

// The whole document for the open Control List window: the header, the four sections and
// the end, one line per entry (the file joins them with CR LF).
QStringList DumpDocument(const TCtrControlBookEdit_Form& form);
