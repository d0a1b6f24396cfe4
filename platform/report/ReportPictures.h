#pragma once
// The pictures of report objects: a linked file (a relative link is taken from the template's
// folder) or the bytes embedded in the template. Only regular files are read, so a link to a
// FIFO or a device never stops a print. The pictures one report holds are bounded in memory:
// each picture's size is read before it is decoded, and a report whose pictures would pass the
// limit raises EReportPictureError naming its template.
//
//   ReportPictureBudget budget(templateFile);
//   QImage image = ReadReportPicture(object.fileLink, object.imageData, templateFile, budget);

#include "core/Exceptions.h"

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>

// The pictures of a report template need more memory than one report may take.
KV_DECLARE_EXCEPTION(EReportPictureError, Exception)

class ReportPictureBudget {
public:
    explicit ReportPictureBudget(QString templateFile = {}) : m_templateFile(std::move(templateFile)) { }

    // Starts again, for the template given (a report prepared afresh).
    void reset(const QString& templateFile);
    // The template the next pictures belong to (pages appended from another template).
    void setTemplateFile(const QString& templateFile) { m_templateFile = templateFile; }
    // Bytes still free.
    qint64 remaining() const { return limit() - m_used; }
    // Counts a picture of that many pixels that the report will hold; raises
    // EReportPictureError when the report's pictures would pass the limit. A picture counted
    // before (the same decoded image) is not counted again.
    void take(const QSize& size, qint64 imageKey = 0);
    // Raises EReportPictureError for this report's template.
    [[noreturn]] void exceeded() const;

    // The limit of the decoded pictures of one report, in bytes (256 MiB unless set).
    static qint64 limit();
    // Sets the limit and returns the previous one (0 or less restores the default).
    static qint64 setLimit(qint64 bytes);

private:
    QString m_templateFile;
    qint64 m_used = 0;
    QSet<qint64> m_counted;
};

// The file a picture link names: a relative link is taken from the folder of templateFile;
// without a template file it is left as it is.
QString ResolvePictureLink(const QString& fileLink, const QString& templateFile);

// The picture of a picture object: the linked file when there is a link, else the embedded
// bytes; a null image when there is none or it cannot be read (a missing file, anything but
// a regular file, bytes no reader knows). Raises EReportPictureError (budget.take).
QImage ReadReportPicture(const QString& fileLink, const QByteArray& data, const QString& templateFile,
    ReportPictureBudget& budget);
