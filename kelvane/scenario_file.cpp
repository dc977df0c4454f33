// Reading and writing the scenario file: the JSON description of the radio system that
// the simulator loads and writes its state back to (atomically, through a temporary file
// renamed over the old one).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "kelvane/simulator.h"

namespace kelvane {

namespace {

// Addresses are written as "0x..." texts; numbers are accepted too.
uint32_t toAddress(const QJsonValue& v, bool* ok = nullptr) {
    // A "0x" prefix (either case) is read as hex. Other strings go to toUInt with base 0, which
    // reads a leading 0 as octal, so "010" gives 8. Anything that is neither a string nor a number
    // sets ok to false.
    bool good = true;
    uint32_t a = 0;
    if (v.isString()) {
        QString t = v.toString().trimmed();
        a = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toUInt(&good, 16)
                                                                   : t.toUInt(&good, 0);
    } else if (v.isDouble()) {
        // JSON numbers are doubles; whole values within 32 bits convert exactly.
        a = static_cast<uint32_t>(v.toDouble());
    } else {
        good = false;
    }
    if (ok) *ok = good;
    return a;
}

// Produces eight upper-case hex digits behind a lower-case prefix, so 0x3fe00001 becomes
// "0x3FE00001". toUpper also turns the prefix into "0X", which replace turns back.
QString hexAddress(uint32_t a) {
    return QStringLiteral("0x%1")
        .arg(a, 8, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("0X"), QLatin1String("0x"));
}

// Device texts are stored one character per byte (U+0000 to U+00FF).
Bytes toBytes(const QJsonValue& v) {
    // Latin-1 maps each character U+0000 to U+00FF onto one byte. Record separators such as 04 and
    // the single-byte code page therefore survive a save and load unchanged.
    return v.toString().toLatin1().toStdString();
}
QJsonValue fromBytes(const Bytes& b) {
    return QString::fromLatin1(b.data(), static_cast<int>(b.size()));
}

// The text "0a1b" gives the bytes 0A 1B; Qt's fromHex skips characters that are not hex digits.
Bytes fromHex(const QJsonValue& v) {
    return QByteArray::fromHex(v.toString().toLatin1()).toStdString();
}
QJsonValue toHex(const Bytes& b) {
    return QString::fromLatin1(QByteArray(b.data(), static_cast<int>(b.size())).toHex());
}

// Field counts for each book id when the file gives none; any other book gets 12. writeBook
// compares against the same table to leave defaults out, so changing a value here also changes how
// files saved earlier read.
int defaultMaxFields(int book) {
    switch (book) {
        case 8:
            return 4;
        case 9:
            return 5;
        case 10:
            return 9;
        case 17:
            return 5;
        case 26:
            return 6;
        case 28:
            return 4;
        case 30:
            return 0;
        case 34:
            return 11;
        default:
            return 12;
    }
}

// Loose-leaf fields by book when the file lists none; book 10, for example, has field 9, and other
// books have none.
std::set<int> defaultLooseLeaf(int book) {
    switch (book) {
        case 10:
            return {9};
        case 17:
            return {2};
        case 34:
            return {4};
        default:
            return {};
    }
}

// Missing keys fall back to 0, false or the defaults above.
Book readBook(const QJsonObject& o) {
    Book b;
    b.id = o.value(QLatin1String("id")).toInt();
    b.access = static_cast<uint16_t>(o.value(QLatin1String("access")).toInt());
    b.locked = o.value(QLatin1String("locked")).toBool();
    b.inUse = o.value(QLatin1String("inUse")).toBool();
    b.maxFields = o.value(QLatin1String("maxFields")).toInt(defaultMaxFields(b.id));
    b.looseLeafFields = defaultLooseLeaf(b.id);
    // A looseLeafFields array, even an empty one, replaces the default set entirely.
    if (o.contains(QLatin1String("looseLeafFields"))) {
        b.looseLeafFields.clear();
        for (const QJsonValue& f : o.value(QLatin1String("looseLeafFields")).toArray())
            b.looseLeafFields.insert(f.toInt());
    }
    for (const QJsonValue& iv : o.value(QLatin1String("instances")).toArray()) {
        const QJsonObject io = iv.toObject();
        Instance inst;
        inst.access = static_cast<uint16_t>(io.value(QLatin1String("access")).toInt());
        inst.locked = io.value(QLatin1String("locked")).toBool();
        for (const QJsonValue& f : io.value(QLatin1String("fields")).toArray())
            inst.fields.push_back(toBytes(f));
        const QJsonObject fa = io.value(QLatin1String("fieldAccess")).toObject();
        for (auto it = fa.begin(); it != fa.end(); ++it)
            inst.fieldAccess[it.key().toInt()] = static_cast<uint16_t>(it.value().toInt());
        const QJsonObject ll = io.value(QLatin1String("looseLeaf")).toObject();
        for (auto it = ll.begin(); it != ll.end(); ++it) {
            std::vector<Bytes>& entries = inst.looseLeaf[it.key().toInt()];
            for (const QJsonValue& e : it.value().toArray()) entries.push_back(toBytes(e));
        }
        // Instances are keyed by "n". A repeated number keeps the later record, and a missing "n"
        // becomes instance 0.
        b.instances[io.value(QLatin1String("n")).toInt()] = std::move(inst);
    }
    return b;
}

// Writes locked, inUse, maxFields and looseLeafFields only when they differ from what readBook
// assumes, so a save followed by a load yields the same book.
QJsonObject writeBook(const Book& b) {
    QJsonObject o;
    o.insert(QLatin1String("id"), b.id);
    o.insert(QLatin1String("access"), b.access);
    if (b.locked) o.insert(QLatin1String("locked"), true);
    // A list left marked in use stays marked, as on a device.
    if (b.inUse) o.insert(QLatin1String("inUse"), true);
    if (b.maxFields != defaultMaxFields(b.id)) o.insert(QLatin1String("maxFields"), b.maxFields);
    if (b.looseLeafFields != defaultLooseLeaf(b.id)) {
        QJsonArray ll;
        for (int f : b.looseLeafFields) ll.append(f);
        o.insert(QLatin1String("looseLeafFields"), ll);
    }
    QJsonArray instances;
    for (const auto& [n, inst] : b.instances) {
        QJsonObject io;
        io.insert(QLatin1String("n"), n);
        io.insert(QLatin1String("access"), inst.access);
        if (inst.locked) io.insert(QLatin1String("locked"), true);
        QJsonArray fields;
        for (const Bytes& f : inst.fields) fields.append(fromBytes(f));
        io.insert(QLatin1String("fields"), fields);
        if (!inst.fieldAccess.empty()) {
            QJsonObject fa;
            for (const auto& [f, w] : inst.fieldAccess) fa.insert(QString::number(f), w);
            io.insert(QLatin1String("fieldAccess"), fa);
        }
        if (!inst.looseLeaf.empty()) {
            QJsonObject ll;
            for (const auto& [f, entries] : inst.looseLeaf) {
                QJsonArray list;
                for (const Bytes& e : entries) list.append(fromBytes(e));
                ll.insert(QString::number(f), list);
            }
            io.insert(QLatin1String("looseLeaf"), ll);
        }
        instances.append(io);
    }
    o.insert(QLatin1String("instances"), instances);
    return o;
}

// A rule without "call" applies to "*". "after" defaults to 0 and "times" to -1.
FaultRule readFault(const QJsonObject& o) {
    FaultRule r;
    r.call = o.value(QLatin1String("call")).toString(QStringLiteral("*"));
    if (o.contains(QLatin1String("address")))
        r.address = toAddress(o.value(QLatin1String("address")), &r.hasAddress);
    if (o.contains(QLatin1String("base")))
        r.base = toAddress(o.value(QLatin1String("base")), &r.hasBase) & kBaseMask;
    r.after = o.value(QLatin1String("after")).toInt(0);
    r.times = o.value(QLatin1String("times")).toInt(-1);
    if (o.contains(QLatin1String("status"))) {
        r.hasStatus = true;
        r.status = o.value(QLatin1String("status")).toInt();
    }
    r.latencyMs = o.value(QLatin1String("latencyMs")).toInt(0);
    r.drop = o.value(QLatin1String("drop")).toBool();
    r.checksum = o.value(QLatin1String("checksum")).toBool();
    r.stall = o.value(QLatin1String("stall")).toBool();
    r.lostAnswer = o.value(QLatin1String("lostAnswer")).toBool();
    return r;
}

}  // namespace

// The whole simulator is reset first, so nothing of the previous scenario survives a file that
// fails to open or parse. path_ and loaded_ are set before reading, so they hold even when
// KLV_BAD_ARGUMENT is returned.
int32_t Simulator::load(const QString& path) {
    *this = Simulator();
    path_ = path;
    loaded_ = true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return KLV_BAD_ARGUMENT;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return KLV_BAD_ARGUMENT;
    const QJsonObject root = doc.object();

    const QJsonObject link = root.value(QLatin1String("link")).toObject();
    // Link defaults: the radio on port 0, four ports, the handset attached and the junction box
    // answering.
    radioPort_ = link.value(QLatin1String("port")).toInt(0);
    portCount_ = link.value(QLatin1String("ports")).toInt(4);
    for (const QJsonValue& p : link.value(QLatin1String("busyPorts")).toArray())
        busyPorts_.insert(p.toInt());
    hcb_ = link.value(QLatin1String("handset")).toBool(true);
    jbAnswers_ = link.value(QLatin1String("junctionBoxAnswers")).toBool(true);

    const QJsonObject system = root.value(QLatin1String("system")).toObject();
    radioTypeName_ = system.value(QLatin1String("radioType")).toString();
    radioTypeNumber_ = system.value(QLatin1String("transceiverNumber")).toInt(0);
    defaultsTable_ = system.value(QLatin1String("defaultsTable")).toString();
    adminCheck_ = system.value(QLatin1String("adminCheck")).toString(QStringLiteral("device"));
    seedPassword_ = system.value(QLatin1String("adminPassword")).toString();
    requireLogin_ = system.value(QLatin1String("requireLogin")).toBool(false);
    // The non-volatile update mode defaults to 2, and save() writes it only when it differs.
    nvMode_ = static_cast<uint16_t>(system.value(QLatin1String("nvUpdates")).toInt(2));
    templatesPath_ = root.value(QLatin1String("templates")).toString();
    // A relative templates path is taken from the scenario file's folder: "t.json" beside
    // /s/a.json becomes /s/t.json. save() makes it relative again.
    if (!templatesPath_.isEmpty() && QFileInfo(templatesPath_).isRelative())
        templatesPath_ = QFileInfo(path).absoluteDir().filePath(templatesPath_);

    const QJsonObject upgrade = root.value(QLatin1String("upgrade")).toObject();
    ackDelayPolls_ = upgrade.value(QLatin1String("ackDelayPolls")).toInt(2);
    versionAfterUpgrade_ = upgrade.value(QLatin1String("versionAfter")).toString();
    verifyRepeats_ = upgrade.value(QLatin1String("verifyRepeats")).toInt(0);

    for (const QJsonValue& dv : root.value(QLatin1String("devices")).toArray()) {
        const QJsonObject o = dv.toObject();
        Device d;
        d.name = o.value(QLatin1String("name")).toString();
        d.product = o.value(QLatin1String("product")).toString();
        d.version = o.value(QLatin1String("version")).toString();
        // Masking keeps only the base bits, so a base written with an object number still names
        // the device.
        d.base = toAddress(o.value(QLatin1String("base"))) & kBaseMask;
        d.segment = static_cast<uint16_t>(o.value(QLatin1String("segment")).toInt(0));
        d.type = static_cast<uint8_t>(o.value(QLatin1String("type")).toInt(0));
        const Bytes serial = fromHex(o.value(QLatin1String("serial")));
        // At most eight serial bytes are copied; a shorter hex text leaves the rest of d.serial as
        // it was.
        std::copy_n(serial.begin(), std::min<size_t>(8, serial.size()), d.serial);
        d.local = o.value(QLatin1String("local")).toBool(false);
        // A local device takes kLocalBase whatever base the file gives.
        if (d.local) d.base = kLocalBase;
        d.present = o.value(QLatin1String("present")).toBool(true);
        d.upgradeMode = o.value(QLatin1String("upgradeMode")).toBool(false);
        for (const QJsonValue& v : o.value(QLatin1String("vaf")).toArray())
            d.vaf.push_back(static_cast<uint8_t>(v.toInt()));
        d.ckActions = fromHex(o.value(QLatin1String("ckActions")));
        // hasBooks records whether the key exists at all. An empty books array counts as books,
        // while a device without the key is seeded once all devices are read.
        d.hasBooks = o.contains(QLatin1String("books"));
        for (const QJsonValue& bv : o.value(QLatin1String("books")).toArray()) {
            Book b = readBook(bv.toObject());
            d.books[b.id] = std::move(b);
        }
        devices_.push_back(std::move(d));
    }
    for (Device& d : devices_)
        if (!d.hasBooks) seedDevice(d);

    const QJsonObject store = root.value(QLatin1String("store3g")).toObject();
    for (auto it = store.begin(); it != store.end(); ++it)
        store3G_[it.key().toLatin1().toStdString()] = fromHex(it.value());

    // The raw faults array is kept alongside the parsed rules, so save() writes the rules back
    // exactly as they were read.
    faultsJson_ = root.value(QLatin1String("faults")).toArray();
    for (const QJsonValue& f : faultsJson_) faults_.push_back(readFault(f.toObject()));
    return KLV_OK;
}

// Builds the whole document from the present state as format 1; nothing from the loaded file is
// read again.
int32_t Simulator::save() {
    // Without a path there is nowhere to write.
    if (path_.isEmpty()) return KLV_BAD_ARGUMENT;
    QJsonObject root;
    root.insert(QLatin1String("format"), 1);

    QJsonObject system;
    if (!radioTypeName_.isEmpty()) system.insert(QLatin1String("radioType"), radioTypeName_);
    system.insert(QLatin1String("transceiverNumber"), radioTypeNumber_);
    if (!defaultsTable_.isEmpty()) system.insert(QLatin1String("defaultsTable"), defaultsTable_);
    system.insert(QLatin1String("adminCheck"), adminCheck_);
    if (!seedPassword_.isEmpty()) system.insert(QLatin1String("adminPassword"), seedPassword_);
    if (requireLogin_) system.insert(QLatin1String("requireLogin"), true);
    // Non-volatile updates left switched off stay off.
    if (nvMode_ != 2) system.insert(QLatin1String("nvUpdates"), nvMode_);
    root.insert(QLatin1String("system"), system);

    QJsonObject link;
    link.insert(QLatin1String("port"), radioPort_);
    link.insert(QLatin1String("ports"), portCount_);
    if (!busyPorts_.empty()) {
        QJsonArray busy;
        for (int p : busyPorts_) busy.append(p);
        link.insert(QLatin1String("busyPorts"), busy);
    }
    link.insert(QLatin1String("handset"), hcb_);
    link.insert(QLatin1String("junctionBoxAnswers"), jbAnswers_);
    root.insert(QLatin1String("link"), link);

    QJsonObject upgrade;
    upgrade.insert(QLatin1String("ackDelayPolls"), ackDelayPolls_);
    if (!versionAfterUpgrade_.isEmpty())
        upgrade.insert(QLatin1String("versionAfter"), versionAfterUpgrade_);
    if (verifyRepeats_ > 0) upgrade.insert(QLatin1String("verifyRepeats"), verifyRepeats_);
    root.insert(QLatin1String("upgrade"), upgrade);

    if (!templatesPath_.isEmpty()) {
        const QString dir = QFileInfo(path_).absolutePath();
        // The templates path is written relative when it lies under the scenario file's folder:
        // /s/t/x.json with the file in /s gives "t/x.json". Otherwise it stays absolute.
        const QString rel = templatesPath_.startsWith(dir + QLatin1Char('/'))
                                ? templatesPath_.mid(dir.size() + 1)
                                : templatesPath_;
        root.insert(QLatin1String("templates"), rel);
    }

    QJsonArray devices;
    for (const Device& d : devices_) {
        QJsonObject o;
        o.insert(QLatin1String("name"), d.name);
        o.insert(QLatin1String("product"), d.product);
        o.insert(QLatin1String("version"), d.version);
        // Bases are written as hex text, which toAddress reads back.
        o.insert(QLatin1String("base"), hexAddress(d.base));
        o.insert(QLatin1String("segment"), d.segment);
        o.insert(QLatin1String("type"), d.type);
        // All eight serial bytes go out as 16 hex digits.
        o.insert(QLatin1String("serial"), toHex(Bytes(reinterpret_cast<const char*>(d.serial), 8)));
        if (d.local) o.insert(QLatin1String("local"), true);
        if (!d.present) o.insert(QLatin1String("present"), false);
        if (d.upgradeMode) o.insert(QLatin1String("upgradeMode"), true);
        QJsonArray vaf;
        for (uint8_t v : d.vaf) vaf.append(v);
        o.insert(QLatin1String("vaf"), vaf);
        if (!d.ckActions.empty()) o.insert(QLatin1String("ckActions"), toHex(d.ckActions));
        QJsonArray books;
        // Every device gets a books array, even an empty one, so after a reload hasBooks is true
        // and the device is not seeded again.
        for (const auto& b : d.books) books.append(writeBook(b.second));
        o.insert(QLatin1String("books"), books);
        devices.append(o);
    }
    root.insert(QLatin1String("devices"), devices);

    if (!store3G_.empty()) {
        QJsonObject store;
        for (const auto& [name, text] : store3G_)
            store.insert(QString::fromLatin1(name.data(), static_cast<int>(name.size())),
                         toHex(text));
        root.insert(QLatin1String("store3g"), store);
    }
    if (!faultsJson_.isEmpty()) root.insert(QLatin1String("faults"), faultsJson_);

    // QSaveFile writes a temporary file and renames it over path_ on commit, so a failed save
    // leaves the old file whole. Both failures report KLV_FULL.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) return KLV_FULL;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!file.commit()) return KLV_FULL;
    // dirty_ clears only after a successful commit, so saveIfDirty tries a failed save again on
    // its next call.
    dirty_ = false;
    return KLV_OK;
}

// Writes only when dirty_ is set; the status of save() is not passed on.
void Simulator::saveIfDirty() {
    if (dirty_) save();
}

}  // namespace kelvane
