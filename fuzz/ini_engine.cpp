// The INI engine behind the settings file and the profile files: every section, key and
// value of the bytes read through the typed and escaped routines, a few edits, and the
// profile signature. The indexes must match the bytes after every edit, a written value
// must read back, and a file just signed must carry a valid signature.
#include "fuzz_target.h"
#include "profile/errors.h"
#include "profile/private_ini.h"

RUVO_FUZZ_TARGET(ini_engine, "ini/* settings/* profiles/*.ruvo") {
    const QString file = RuvoFuzzWriteFile(QStringLiteral("input.ruvo"), RuvoFuzzBytes(data, size));
    auto ini = RuvoOpenPrivateIni(file);
    QList<QByteArray> sections;
    ini->ReadSections(sections);
    for (const QByteArray& section : sections) {
        QList<QByteArray> keys, lines;
        ini->ReadSection(section, keys);
        ini->ReadSectionValues(section, lines);
        for (const QByteArray& key : keys) {
            ini->ReadInteger(section, key, 7);
            ini->ReadFloat(section, key, 1.5);
            ini->ReadBool(section, key, false);
            try {
                RuvoIniReadString(section, key, QByteArray(), *ini);
            } catch (const EConvertError&) {
            }
        }
    }
    // A written value reads back. (A key added to an existing section whose next header
    // stands in the middle of a line becomes that line's tail, by the file format's own
    // rule, so the check writes a section of its own.)
    if (!sections.contains("FuzzCheck")) {
        RuvoIniWriteString("FuzzCheck", "Fuzzed",
                           "a[b],c\x04"
                           "d",
                           *ini);
        RUVO_FUZZ_CHECK(ini->IndexMatchesBytes());
        RUVO_FUZZ_CHECK(RuvoIniReadString("FuzzCheck", "Fuzzed", QByteArray(), *ini) ==
                        "a[b],c\x04"
                        "d");
    }
    if (sections.size() > 1) {
        QList<QByteArray> keys;
        ini->ReadSection(sections[1], keys);
        if (!keys.isEmpty()) ini->DeleteKey(sections[1], keys.first());
        RUVO_FUZZ_CHECK(ini->IndexMatchesBytes());
        ini->EraseSection(sections.last());
        RUVO_FUZZ_CHECK(ini->IndexMatchesBytes());
    }
    ini->SignIfProfileFile();
    RUVO_FUZZ_CHECK(ini->IndexMatchesBytes());
    RUVO_FUZZ_CHECK(ini->SignatureIsValid());
    TPrivateIniFile::CloseAndFree(ini, false);
}
