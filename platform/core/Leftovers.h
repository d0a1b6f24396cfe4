#pragma once
// What replacing writes (ReplacingWrite.h) killed before their end left behind: temporary files
// named like no other file, "<name>.~" and eight hexadecimal digits. A tidy-up takes only a
// regular file of exactly that form, not a link, only when it can lock it (no write holds it),
// and only when it holds bytes or has stood empty for a minute (an empty new one may be a
// write that is just starting). Any other file, whatever its name, is never touched.
//
// On a shared folder the lock tells a write in progress only where the other computers' locks
// are seen here (see README).

#include <QList>
#include <QString>

enum class LeftoverPolicy {
    Remove, // settings, exports, templates: the old file is whole, the leftover goes
    Recover, // documents: a leftover that holds text its document lacks is kept for the clerk
};

// A document whose unsaved text a tidy-up kept, and the name (no folder) that text has now.
// A new document whose first save was killed has no text of its own (its reserved file is
// empty): the kept text takes the document's own name, so both names are the same.
struct RecoveredDocument {
    QString original;
    QString recovered;
    bool operator==(const RecoveredDocument&) const = default;
};

// Tidies the leftovers of writes of the files in folder whose names match mask ("awb*.kvf";
// "*" and "?", any letter case). Remove: each goes. Recover: one that is empty, or holds what
// its document holds, goes (compared only when both are regular files, each read on its own
// descriptor, up to a cap); one beside an empty document takes the document's place; any other
// is kept as "<name>_recovered.kvf" (then "_recovered_2" ...), never over an existing file.
// Returns the documents whose text was kept, in the order found.
QList<RecoveredDocument> TidyLeftovers(const QString& folder, const QString& mask, LeftoverPolicy policy);

// Removes the leftovers of writes of that one file (its exact name).
void RemoveReplacingLeftovers(const QString& fileName);
