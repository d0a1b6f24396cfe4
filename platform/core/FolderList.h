#pragma once
// Listing a folder: the names of its regular files (and links to them) that match a mask, each
// name kept byte for byte (FileNameBytes), so that a name that is not UTF-8 is listed and still
// opens its own file. A pipe, socket or device of a matching name is never listed.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct FolderListOptions {
    bool hidden = true; // names that start with "."
    bool folders = false; // sub-folders too ("." and ".." never)
};

// The names (no folder) in folder matching mask, "*" and "?" as wildcards, in any letter case,
// in name order (letter case aside); empty when the folder cannot be read.
QStringList ListFolder(const QString& folder, const QString& mask, FolderListOptions options = {});

// The names of every entry of the folder whose name holds part (every entry for ""), "." and
// ".." aside, as the system's bytes, in byte order; empty when the folder cannot be read.
QList<QByteArray> FolderEntryNames(const QString& folder, const QByteArray& part = {});

// Whether a name (as FileNameFromBytes gives it) matches the mask in any letter case.
bool NameMatchesMask(const QString& name, const QString& mask);
