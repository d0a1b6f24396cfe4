#pragma once
// Texts that do not fit their boxes. The boxes of a form are fixed (pre-printed paper cannot
// grow them) and a text is cut at its box's edge, so a caller names such texts before the
// document goes out.
//
//   for (const ReportTextOverflow& o : FindTextOverflows(report.prepared(), copies))
//       ... o.name: o.cut of o.lines lines do not fit ...

#include "ReportPrepared.h"

#include <QList>
#include <QString>

struct ReportTextOverflow {
    QString name; // the memo's name
    int page = 0; // index of the prepared page
    int lines = 0; // the text's lines as laid out in its box
    int cut = 0; // of those, the lines the box does not show whole
};

// Every memo whose text comes from data and does not fit its box, laid out as the PDF export
// and the printer lay it out; a text holding the copy name is tried with the names of copies
// 1 to copies, and the copy that cuts most is reported. In page and object order.
QList<ReportTextOverflow> FindTextOverflows(const ReportPreparedDocument& doc, int copies = 1);
