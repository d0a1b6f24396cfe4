#pragma once
// The prepared document: pages whose objects carry their final text and picture, ready to be
// drawn (ReportRender.h), printed, previewed or exported.

#include "ReportTemplate.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

struct ReportPreparedObject {
    // The object as printed: text already evaluated (only the copy-name places remain,
    // see textParts); positions still from the page's printable origin.
    ReportObject object;
    // A memo's text split at each copy-name place: the printed text is the parts joined by
    // the copy's name.
    QStringList textParts;
    // A picture's image (null when none could be read).
    QImage image;
    // A memo whose text comes from data: an expression or the before-print callback filled it
    // (the template's own captions are not).
    bool filled = false;

    QString textForCopy(const QString& copyName) const { return textParts.join(copyName); }
};

struct ReportPreparedPage {
    // Paper size, orientation, margins and dot-matrix flag as prepared; objects in drawing order.
    ReportPage page; // page.objects is empty: the prepared objects are below
    QList<ReportPreparedObject> objects;
};

struct ReportPreparedDocument {
    QList<ReportPreparedPage> pages;
    // Copy names by copy, from the first ("CopyName1" ...), as they were when prepared.
    QStringList copyNames;

    bool isEmpty() const { return pages.isEmpty(); }
    void clear()
    {
        pages.clear();
        copyNames.clear();
    }
    // The name printed on copy k (1-based); empty beyond the names given.
    QString copyName(int copy) const
    {
        return copy >= 1 && copy <= copyNames.size() ? copyNames.at(copy - 1) : QString();
    }
    // Every text of the document for copy k, in page and object order (tests, search).
    QStringList texts(int copy = 1) const
    {
        QStringList out;
        for (const ReportPreparedPage& p : pages)
            for (const ReportPreparedObject& o : p.objects)
                if (o.object.kind == ReportObjectKind::Memo)
                    out << o.textForCopy(copyName(copy));
        return out;
    }
    // The printed text of the first object of that name (any case) for copy k; null when none.
    QString text(const QString& name, int copy = 1) const
    {
        for (const ReportPreparedPage& p : pages)
            for (const ReportPreparedObject& o : p.objects)
                if (o.object.name.compare(name, Qt::CaseInsensitive) == 0)
                    return o.textForCopy(copyName(copy));
        return QString();
    }
};
