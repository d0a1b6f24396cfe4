#pragma once
// The visual half of the document unit: checking a logo picture needs the image readers and,
// on failure, a message box, so it links with the widgets.

#include <QByteArray>
#include <QString>

// True when the bytes read from a picture file load as a picture; otherwise shows
// "Unsupported bitmap format." with the file name (error icon) and returns false. The picture
// is decoded as a report decodes it (within its memory limit, EReportPictureError beyond), so
// the report that shows it does not decode it again.
bool LogoFileLoads(const QString& fileName, const QByteArray& bytes);
