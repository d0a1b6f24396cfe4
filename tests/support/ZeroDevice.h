#pragma once
// A device for tests that plant a link to one where a file should be. A writer with a fault
// would replace the link's target; as root it could replace the system's own /dev/zero, so a
// test run as root gets a zero device of its own inside its temporary folder.

#include <QByteArray>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

inline QByteArray ZeroDeviceIn(const QByteArray& folder)
{
    if (::geteuid() == 0) {
        const QByteArray own = folder + (folder.endsWith('/') ? "" : "/") + "zero-device";
        struct stat st { };
        if (::mknod(own.constData(), S_IFCHR | 0666, makedev(1, 5)) == 0
            || (::lstat(own.constData(), &st) == 0 && S_ISCHR(st.st_mode)))
            return own;
    }
    return QByteArrayLiteral("/dev/zero");
}
