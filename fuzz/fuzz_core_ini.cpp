// Feeds random bytes to IniFile as a file on disk: any text reads, and a write after it
// keeps every section it read.
#include "core/Exceptions.h"
#include "core/IniFile.h"

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = QDir::temp().filePath(QStringLiteral("fuzz_core_ini_%1.ini").arg(getpid()));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    IniFile ini(path);
    const QStringList sections = ini.readSections();
    for (const QString& section : sections) {
        const QStringList keys = ini.readSection(section);
        ini.readSectionValues(section);
        for (const QString& key : keys)
            ini.readString(section, key);
    }
    try {
        ini.writeString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("Hodnota ř"));
    } catch (const EInOutError&) {
        return 0;
    }
    // The write kept what was there (section names may only gain "Fuzz").
    QStringList after = IniFile(path).readSections();
    after.removeAll(QStringLiteral("Fuzz"));
    QStringList before = sections;
    before.removeAll(QStringLiteral("Fuzz"));
    if (after != before)
        __builtin_trap();
    return 0;
}
