#pragma once
// How many bytes this process has read through read(2) and its kin so far (Linux's own count),
// to show that something was not read again.
#include <QFile>
#include <QtGlobal>

inline qint64 BytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}
