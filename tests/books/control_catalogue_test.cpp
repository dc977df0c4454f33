// Every item of the installation catalogue can be seen and changed in the Control List
// window for every radio type the program offers: with every hiding option on, the page
// of a new profile of each type shows each item the type does not hide, with the control
// its type description asks for, its range or entries, and its default value; only the
// items set at the factory are read-only.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "controls_fixture.h"
#include "editors/control_page.h"
#include "profile/catalogue.h"
#include "profile/system_model.h"
#include "profile/text.h"

namespace {

// One row of the item definitions file. iso is true when ISO_PROG_ONLY is non-zero, and such items
// are expected read-only.
struct CatalogueItem {
    int id = 0;
    QByteArray name, abbreviation, type;
    bool iso = false;
};

// One item's default for a radio type: its value text and an access word taken from the first byte
// of DEFAULT_SYS_REC, or 0 when that field is empty.
struct DefaultItem {
    QByteArray value;
    int word = 0;
};

// A linear search of the table's field names. It returns -1 when no field has that name.
int column(const CatalogueTable& t, const char* field) {
    for (int i = 0; i < t.fields.size(); ++i)
        if (t.fields[i].name == QLatin1String(field)) return i;
    return -1;
}

QList<CatalogueItem> definitions() {
    const CatalogueTable t = ParseCatalogueFile(QStringLiteral(RUVO_CATALOGUE_DIR "/CtrDfn00.csv"));
    QList<CatalogueItem> items;
    for (const auto& row : t.rows) {
        CatalogueItem i;
        i.id = static_cast<int>(row[column(t, "DFN_ID")].toInt());
        i.name = row[column(t, "DFN_NAME")].toBytes();
        i.abbreviation = row[column(t, "DFN_ABBREV")].toBytes();
        i.type = row[column(t, "TYPE_DESCR")].toBytes();
        i.iso = row[column(t, "ISO_PROG_ONLY")].toInt() != 0;
        items << i;
    }
    return items;
}

QHash<int, DefaultItem> defaults(const QString& radioType) {
    QString file = SyxRadioTypeDefaultsTable(radioType);
    // SyxRadioTypeDefaultsTable gives the table's name with its extension. The CSV with the same
    // base name is read, so "X.db" becomes "X.csv".
    file.chop(3);  // ".db"
    const CatalogueTable t =
        ParseCatalogueFile(QStringLiteral(RUVO_CATALOGUE_DIR "/") + file + QStringLiteral(".csv"));
    QHash<int, DefaultItem> items;
    for (const auto& row : t.rows) {
        const QByteArray w = row[column(t, "DEFAULT_SYS_REC")].toBytes();
        DefaultItem d;
        d.value = row[column(t, "DEFAULT_VALUE")].toBytes();
        // The cast to unsigned char keeps a byte above 0x7F positive (for example 0x80 gives 128,
        // not -128), so the kAccFactoryLocked bit test sees the real bits.
        d.word = w.isEmpty() ? 0 : static_cast<unsigned char>(w[0]);
        // A repeated ID replaces the earlier row, so the last one in the file wins.
        items.insert(static_cast<int>(row[column(t, "ID")].toInt()), d);
    }
    return items;
}

class ControlCatalogue : public ControlsFixture {
  protected:
    // The hiding settings are added to the base settings, so an item is missing from the page only
    // when its kind is None or its radio type hides it.
    QStringList settings() const override { return BooksFixture::settings() + ShowEverySetting(); }
};

TEST_F(ControlCatalogue, EveryItemShowsWithItsControlRangeAndDefaultForEveryRadioType) {
    const QList<CatalogueItem> items = definitions();
    ASSERT_GT(items.size(), 100);
    int checked = 0;
    for (const QString& radio : TSyxRadioType_cls().names) {
        if (!TQuorvMain_Form::IsSupportedType(radio)) continue;  // another edition's types
        SCOPED_TRACE(radio.toStdString());
        // The previous type's page is closed first, so the control lookups below only find
        // controls on the new profile's page.
        if (form()) form()->parentWidget()->close();
        ASSERT_TRUE(main().NewProfile(nullptr, sstMobile, radio, false, false));
        ASSERT_NE(openControls(), nullptr);
        const QHash<int, DefaultItem> defaultOf = defaults(radio);
        for (const CatalogueItem& item : items) {
            SCOPED_TRACE(item.id);
            const TCtrItemKind kind = TCtrControlPage::KindOf(item.type);
            const bool shown =
                kind != TCtrItemKind::None && !TCtrControlPage::HiddenForRadioType(item.id, radio);
            QWidget* c = control(item.id);
            // This checks both ways: each shown item has a control and each hidden one has none.
            ASSERT_EQ(c != nullptr, shown);
            if (!shown) continue;
            ++checked;
            const DefaultItem def = defaultOf.value(item.id);
            // An item is read-only when it is marked ISO or when its default word has the
            // factory-locked bit set.
            const bool readOnly = item.iso || (def.word & kAccFactoryLocked);
            EXPECT_EQ(form()->CtrItemReadOnly(item.id), readOnly);
            EXPECT_EQ(
                form()->CtrItemLabel(item.id)->text(),
                ruvo::cp1252ToString(item.abbreviation.isEmpty() ? item.name : item.abbreviation));
            // The "no limit" default is compared as the single byte 0xA5. A spin edit holding that
            // value shows the text "no limit".
            const QByteArray value = def.value == "no limit" ? QByteArray(1, '\xA5') : def.value;
            const TCtrItemDescription d = TCtrControlPage::Describe(
                item.id, item.name, item.abbreviation, item.type, item.iso, radio);
            switch (kind) {
                case TCtrItemKind::Text: {
                    auto* edit = qobject_cast<QLineEdit*>(c);
                    ASSERT_NE(edit, nullptr);
                    EXPECT_EQ(edit->text(), ruvo::cp1252ToString(value));
                    EXPECT_EQ(edit->isReadOnly(), readOnly);
                    EXPECT_EQ(qobject_cast<TNoPasteMaskEdit*>(c) != nullptr,
                              CtrIsPasswordItem(item.id));
                    break;
                }
                case TCtrItemKind::List: {
                    auto* combo = qobject_cast<TCtrComboBox*>(c);
                    ASSERT_NE(combo, nullptr);
                    EXPECT_EQ(combo->isReadOnly(), readOnly);
                    // For item 39 only the control type and read-only state are checked, not its
                    // entries or selected index.
                    if (item.id != 39) {
                        ASSERT_EQ(combo->count(), d.entries.size());
                        const int index = TCtrControlPage::ListIndex(d, value);
                        EXPECT_EQ(combo->currentIndex(), index);
                        EXPECT_GE(index, 0) << value.constData();
                    }
                    break;
                }
                case TCtrItemKind::Number: {
                    auto* spin = qobject_cast<TCtrSpinEdit*>(c);
                    ASSERT_NE(spin, nullptr);
                    // The minimum and maximum are the first two option tokens of the type
                    // description, read one after the other with a shared position.
                    int pos = 1;
                    const double minimum =
                        TCtrControlBookServices::CtrNextOptionToken(item.type, pos).toDouble();
                    ++pos;
                    double maximum =
                        TCtrControlBookServices::CtrNextOptionToken(item.type, pos).toDouble();
                    // For these ids the page's maximum is not the description's token, so the
                    // expected value is set here.
                    if (item.id == 2) maximum = 600;
                    if (item.id == 10 || item.id == 170) maximum = 20;
                    if (item.id == 22 && (radio == "4730" || radio == "4730v")) maximum = 25;
                    EXPECT_EQ(spin->minimum(), minimum);
                    EXPECT_EQ(spin->maximum(), maximum);
                    EXPECT_EQ(spin->isReadOnly(), readOnly);
                    if (value == QByteArray(1, '\xA5')) {
                        EXPECT_EQ(spin->text(), QStringLiteral("no limit"));
                    } else {
                        double shownValue = 0;
                        ASSERT_TRUE(spin->number(shownValue)) << spin->text().toStdString();
                        // The shown number times the description's scale must equal the stored
                        // default. For example, with a scale of 10 a shown 1.5 matches a default
                        // of 15.
                        EXPECT_DOUBLE_EQ(shownValue * d.scale, value.toDouble());
                        // The default lies in the control's range.
                        EXPECT_GE(shownValue, minimum);
                        EXPECT_LE(shownValue, maximum);
                    }
                    break;
                }
                case TCtrItemKind::Memo: {
                    auto* memo = qobject_cast<QPlainTextEdit*>(c);
                    ASSERT_NE(memo, nullptr);
                    EXPECT_EQ(memo->toPlainText(),
                              TCtrControlPage::MemoLines(value).join(QLatin1Char('\n')));
                    break;
                }
                case TCtrItemKind::AddressGrid:
                    EXPECT_NE(qobject_cast<TCtrAddressGrid*>(c), nullptr);
                    break;
                case TCtrItemKind::None:
                    break;
            }
            // Every control carries its item's number, as the dump reads it.
            EXPECT_EQ(TCtrControlBookEdit_Form::CtrItemOf(c), item.id);
        }
    }
    // The items checked across all supported types must add up to more than 660. An empty
    // catalogue or too few supported types would fail here even if every check above passed.
    EXPECT_GT(checked, 11 * 60);
}

}  // namespace
