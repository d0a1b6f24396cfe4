#pragma once
// What the program knows about itself: its file, folder, command line, version and main thread.

#include <QString>
#include <QStringList>
#include <cstdint>

// The program's own file (absolute path); from the application object when there is one,
// else from the operating system.
QString ProgramFilePath();
// The folder of the program's file with a trailing separator ("/opt/kavrel/").
QString ProgramDir();
// The command-line parameters 1..n (without the program itself).
QStringList CommandLineParams();

// The version set in the build, embedded in the program file. Reading a file that has no
// version information gives 0.0.0.0.
struct FileVersion {
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
    bool present = false; // the file holds version information

    QString toString3() const; // "%d.%d.%d"
    QString toString4() const; // "%d.%d.%d.%d"
};
FileVersion ReadFileVersion(const QString& filePath);
FileVersion ProgramFileVersion(); // read from ProgramFilePath() at the first call of the run

// Thread identity. The main thread is the one that started the program (recorded at start).
using ThreadId = uint64_t;
ThreadId CurrentThreadId();
ThreadId MainThreadId();
bool IsCurrentThreadMain();
