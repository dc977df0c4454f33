/*
 * Builds an XML dump of the control book form's current values as a list of text lines: the
 * declaration and profile element, then the control items, the VAF check boxes, the sales options
 * and the radio type's modes, each as a section with opening and closing lines. DumpDocument
 * writes these sections in that fixed order, and each Dump function only appends its blocks to the
 * shared QStringList. The kind of block written for a control item depends on its widget's type.
 * Values are escaped either with toHtmlEscaped or with DumpXmlText, which also removes double
 * quotes and collapses runs of spaces.
 */
#include "shell/configuration_dump.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "editors/book_helpers.h"
#include "editors/channel_list_services.h"
#include "editors/ui/control_editor.h"
#include "editors/ui/control_widgets.h"
#include "profile/db_services.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/text.h"
#include "shell/shell_strings.h"

namespace {

using namespace shell_text;

// The list items whose blocks differ: 87 names a range of entries, 137 the radio type
// (dumped as its number), 25 is a number.
constexpr int kDumpTypeRangeItem = 87;
constexpr int kDumpRadioTypeItem = 137;
constexpr int kDumpIntegerListItem = 25;

// A text as an attribute value: the XML characters escaped, nothing else changed.
QString attr(const QString& text) {
    // toHtmlEscaped turns &, <, > and " into entities, so unlike DumpXmlText a quote is kept as
    // &quot;.
    return text.toHtmlEscaped();
}

QString yesNo(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

QString general(double value) {
    // %g keeps at most six significant digits and drops trailing zeros: 12.5 gives "12.5", 100000
    // gives "100000", 1000000 gives "1e+06".
    return QString::asprintf("%g", value);
}

// The parts every control block shares, from the item's name and access labels.
struct ItemTexts {
    QString key;
    QString uiDesc;
    QString rights;
};

// For item 12 labelled "Max Power", key is "12_MaxPower" and uiDesc is "12|Max Power"; without a
// label they are "12_" and "12|".
ItemTexts itemTexts(const TCtrControlBookEdit_Form& form, int item) {
    const QLabel* label = form.CtrItemLabel(item);
    const QLabel* note = form.CtrItemNoteLabel(item);
    const QString caption = label ? label->text().trimmed() : QString();
    const QString tag = QString::number(item);
    ItemTexts t;
    t.key = attr(tag + QLatin1Char('_') + QString(caption).remove(QLatin1Char(' ')));
    t.uiDesc = attr(tag + QLatin1Char('|') + caption);
    // The access note is passed through DumpXmlText with spaces turned into commas and a space put
    // after each comma.
    t.rights = DumpXmlText(note ? note->text() : QString(), true, true);
    return t;
}

void controlBlock(QStringList& lines, const ItemTexts& t, const QString& data,
                  const QString& attrLine) {
    // Every control block starts with an empty line, followed by the opening reference line, the
    // data line, the attribute line and the closing reference line.
    lines << QString() << kDumpControlRef.arg(t.key) << data << attrLine << kDumpControlRefEnd;
}

void listBlock(const TCtrControlBookEdit_Form& form, int item, const QComboBox& combo,
               QStringList& lines) {
    const ItemTexts t = itemTexts(form, item);
    QString text = combo.currentText();
    // Quotes are removed before escaping, so the value never contains &quot;.
    text.remove(QLatin1Char('"'));
    QString value = attr(text);
    QString type, range, inc;
    if (item == kDumpTypeRangeItem) {
        type = kDumpAlphanumeric;
        // With items "A", "B", "C", "D" the range is "A,B-D"; a list with one item or none leaves
        // the range empty.
        if (combo.count() > 1)
            range = attr(combo.itemText(0) + QLatin1Char(',') + combo.itemText(1) +
                         QLatin1Char('-') + combo.itemText(combo.count() - 1));
        inc = QStringLiteral("1");
    } else if (item == kDumpRadioTypeItem) {
        type = kDumpInteger;
        // The value written is the number of the selected radio type, not its name.
        value = QString::number(SyxRadioTypeNumber(text));
    } else if (item == kDumpIntegerListItem) {
        type = kDumpInteger;
    } else {
        // Any other list writes all of its items as the type, so "Low,High" becomes "Low, High".
        QStringList items;
        for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
        type = DumpXmlText(items.join(QLatin1Char(',')), false, true);
    }
    // For lists other than the range item, range and inc are empty strings in the attribute line.
    controlBlock(lines, t, kDumpData.arg(value, type),
                 kDumpAttr.arg(range, inc, t.uiDesc, t.rights));
}

void textBlock(const TCtrControlBookEdit_Form& form, int item, const QString& text, int maxLength,
               QStringList& lines) {
    const ItemTexts t = itemTexts(form, item);
    // A password item is a secret of the profile: the dump never shows it.
    const bool secret = form.CtrItemDescription(item).password;
    const QString value = secret ? kDumpMaskedPassword : attr(text);
    controlBlock(
        lines, t, kDumpTextData.arg(value),
        kDumpTextAttr.arg(QString::number(0), QString::number(maxLength), t.uiDesc, t.rights));
}

void numberBlock(const TCtrControlBookEdit_Form& form, int item, const TCtrSpinEdit& spin,
                 QStringList& lines) {
    const ItemTexts t = itemTexts(form, item);
    double value = 0;
    if (!spin.number(value)) value = 0;  // empty or "no limit"
    // The minimum, maximum and increment are all written through %g, like the value.
    controlBlock(lines, t, kDumpNumberData.arg(general(value)),
                 kDumpNumberAttr.arg(general(spin.minimum()), general(spin.maximum()),
                                     general(spin.increment()), t.uiDesc, t.rights));
}

// A VAF or sales option block of a check box.
void checkBlock(const QCheckBox& box, bool salesOption, QStringList& lines) {
    const QString caption = box.text().trimmed();
    const QString key = attr(QString(caption).remove(QLatin1Char(' ')));
    // A box without a "ctrItem" property gets 0 as its item number, because toInt on an invalid
    // QVariant gives 0.
    const QString desc =
        attr(QString::number(box.property("ctrItem").toInt()) + QLatin1Char('|') + caption);
    // locked is "true" when the box is disabled.
    const QString locked = yesNo(!box.isEnabled());
    const QString selected = yesNo(box.isChecked());
    lines << QString();
    // A sales option's data line takes an empty first argument before locked and selected; a VAF's
    // data line takes only those two.
    if (salesOption)
        lines << kDumpSoRef.arg(key) << kDumpSoData.arg(QString(), locked, selected)
              << kDumpDesc.arg(desc) << kDumpSoRefEnd;
    else
        lines << kDumpVafRef.arg(key) << kDumpVafData.arg(locked, selected) << kDumpDesc.arg(desc)
              << kDumpVafRefEnd;
}

QList<const QCheckBox*> checkBoxesOf(const QGroupBox* box) {
    QList<const QCheckBox*> boxes;
    // A null group box gives an empty list; otherwise findChildren also collects check boxes in
    // nested children.
    if (!box) return boxes;
    for (const QCheckBox* c : box->findChildren<QCheckBox*>()) boxes << c;
    return boxes;
}

}  // namespace

QString DumpXmlText(const QString& text, bool spacesToCommas, bool spaceAfterCommas) {
    QString s = text;
    // The ampersand is escaped first so that the & of the later &lt; and &gt; is not escaped
    // again.
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    s.remove(QLatin1Char('"'));
    // The two replacements fold a run of two to four spaces into one: four spaces become two after
    // the first step and one after the second.
    s.replace(QStringLiteral("   "), QStringLiteral(" "));
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    // With both flags set, "A B" becomes "A,B" and then "A, B".
    if (spacesToCommas) s.replace(QLatin1Char(' '), QLatin1Char(','));
    if (spaceAfterCommas) s.replace(QLatin1Char(','), QStringLiteral(", "));
    return s;
}

QString DumpFileName(const QString& radioTypeName, bool profileNamed) {
    // The path is the data folder plus "/Profiles/" plus the radio type's file name plus one of
    // two suffixes, chosen by whether the profile has a name.
    return OptGetDataDir() + QStringLiteral("/Profiles/") + SyxRadioTypeFileName(radioTypeName) +
           (profileNamed ? kDumpNamedSuffix : kDumpTemplateSuffix);
}

void DumpControls(const TCtrControlBookEdit_Form& form, QStringList& lines) {
    // Positions from 0 to CtrItemCount are mapped to item numbers, and the label, note and control
    // lookups all use the item number.
    for (int i = 0; i < form.CtrItemCount(); ++i) {
        const int item = form.CtrItemNumber(i);
        QWidget* control = form.CtrItemControl(item);
        // The first cast that matches decides the block; a null control or one of another type
        // matches none of the casts.
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            listBlock(form, item, *combo, lines);
        } else if (auto* spin = qobject_cast<TCtrSpinEdit*>(control)) {
            numberBlock(form, item, *spin, lines);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
            // The memo's lines end as the file's lines do.
            textBlock(form, item,
                      memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")),
                      form.CtrItemDescription(item).memoMaxLength, lines);
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            // A single-line edit is limited by maxLength, while a memo is limited by
            // memoMaxLength.
            textBlock(form, item, edit->text(), form.CtrItemDescription(item).maxLength, lines);
        }
        // The self-address grid and anything else: no block.
    }
}

void DumpVafs(const TCtrControlBookEdit_Form& form, QStringList& lines) {
    for (const QCheckBox* box : checkBoxesOf(form.CtrVaf_GroupBox)) checkBlock(*box, false, lines);
}

void DumpSalesOptions(const TCtrControlBookEdit_Form& form, QStringList& lines) {
    for (const QRadioButton* button :
         {form.CtrTxD_RadioButton, form.CtrTxP_RadioButton, form.CtrTxE_RadioButton}) {
        // Only the first checked button among the three transmit buttons gives a block, under the
        // fixed transmit key, with its text as the value, selected always "true" and a description
        // taken from its tool tip.
        if (!button || !button->isChecked()) continue;
        const QString desc = attr(QString::number(button->property("ctrItem").toInt()) +
                                  QLatin1Char('|') + button->toolTip().trimmed());
        lines << QString() << kDumpSoRef.arg(kDumpTransmitKey)
              << kDumpSoData.arg(attr(button->text()), yesNo(!button->isEnabled()),
                                 QStringLiteral("true"))
              << kDumpDesc.arg(desc) << kDumpSoRefEnd;
        break;
    }
    for (const QCheckBox* box : checkBoxesOf(form.CtrSalesOptions_GroupBox))
        checkBlock(*box, true, lines);
}

void DumpModes(QStringList& lines) {
    // The Mode List of the first device (or, in a system without it, of the device that
    // holds the Channel List), made and filled with the type's modes when it is not yet.
    int slot = 0;
    // Slot 0 is used unless the device table has no device there.
    if (!SyxDeviceTable[slot]) slot = TEdcChannelBookServices::EdcChannelListSlot();
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    Dataset* modes = cfg.workTables[kBookMode];
    // A missing or empty Mode List is reloaded, and the pointer is read again from the work tables
    // after the reload.
    if (!modes || modes->isEmpty()) {
        TEdcChannelBookServices::EdcReloadDeviceChannelBook(slot);
        modes = cfg.workTables[kBookMode];
    }
    // Without a radio type the mode set is 0, so no mode passes the filter below.
    const quint16 modeSet = SyxRadioType ? SyxRadioTypeModeSet(SyxRadioType->currentName) : 0;
    const int nameField = modes->fieldIndex(QStringLiteral("MODE_NAME"));
    // Read row by row: the table and its cursor stay as they are.
    for (int row = 0; row < modes->recordCount(); ++row) {
        // Mode names are stored as cp1252 bytes and are decoded before they are looked up.
        const QString name = ruvo::cp1252ToString(modes->rowValue(row, nameField).toBytes());
        const int index = SyxModeNameIndex(name);
        // A mode is written only when its name index lies in [0, kModeNameCount) and that bit of
        // the set is on; for example index 3 passes when the set includes the value 8.
        if (index >= kModeNameCount || index < 0 || !((modeSet >> index) & 1)) continue;
        lines << kDumpModeRef.arg(attr(name.trimmed().remove(QLatin1Char(' '))));
    }
}

QStringList DumpDocument(const TCtrControlBookEdit_Form& form) {
    const QString type = SyxRadioType ? SyxRadioType->currentName : QString();
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    // The creation stamp is the short date and the long time in the system locale, joined by a
    // space.
    const QString created = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                            locale.toString(now.time(), QLocale::LongFormat);
    QStringList lines;
    lines << kDumpXmlDeclaration << QString() << QString();
    // The profile line takes the escaped type, its number, the dump version, the creation stamp
    // and the type followed by the radio suffix.
    lines << kDumpProfile.arg(attr(type), QString::number(SyxRadioTypeNumber(type)), kDumpVersion,
                              attr(created), attr(type + kDumpRadioSuffix));
    lines << QString() << QString() << kDumpControlsComment << kDumpControlRefs;
    DumpControls(form, lines);
    lines << QString() << kDumpControlRefsEnd;
    lines << QString() << QString() << kDumpVafsComment << kDumpVafRefs;
    DumpVafs(form, lines);
    lines << QString() << kDumpVafRefsEnd;
    lines << QString() << QString() << kDumpSalesComment << kDumpSoRefs;
    DumpSalesOptions(form, lines);
    lines << QString() << kDumpSoRefsEnd;
    lines << QString() << QString() << kDumpModesComment << kDumpModeRefs;
    DumpModes(lines);
    lines << kDumpModeRefsEnd;
    lines << QString() << kDumpProfileEnd;
    return lines;
}
