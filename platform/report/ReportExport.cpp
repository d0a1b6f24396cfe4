/*
 * Writes a prepared document to a PDF or HTML file. exportDocument() settles the path, with a
 * dialog if wanted, and hands it to the write() of the format. The PDF is painted page by page
 * through ReportPageWriter, while HTML is built as one string of absolutely placed boxes, with its
 * pictures saved in a folder beside the page. Both go through the replacing-write helpers, and a
 * failure to write leaves as EInOutError from cannotWrite().
 */
#include "ReportExport.h"

#include "ReportPrinting.h"
#include "ReportRender.h"
#include "ReportResources.h"
#include "core/Exceptions.h"
#include "core/Leftovers.h"
#include "core/ReplacingWrite.h"
#include "gui/FileDialogs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QUrl>

namespace {

QString res(const char* name, const char* def)
{
    return ReportResources::instance().get(QLatin1String(name), QString::fromUtf8(def));
}

// The reason is added after the placeholder is filled in, so a "%s" inside it stays as it is. An
// empty reason gives the plain message.
[[noreturn]] void cannotWrite(const QString& path, const QString& why)
{
    QString text = res("export.cannotWrite", "Cannot write the file %s.");
    text.replace(QStringLiteral("%s"), QDir::toNativeSeparators(path));
    throw EInOutError(why.isEmpty() ? text : text + QStringLiteral("\r\n") + why);
}

// Fixed notation with a decimal point whatever the locale, as CSS requires: 2.5 becomes "2.50mm".
QString mm(double v)
{
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

// Opaque colours take the short #rrggbb form. Others need rgba() with alpha as a fraction: an
// alpha of 128 gives 0.502.
QString cssColor(const QColor& c)
{
    return c.alpha() == 255 ? c.name(QColor::HexRgb)
                            : QStringLiteral("rgba(%1,%2,%3,%4)")
                                  .arg(c.red())
                                  .arg(c.green())
                                  .arg(c.blue())
                                  .arg(c.alphaF(), 0, 'f', 3);
}

// A CSS string of any text: everything but letters, digits, blanks, "-", "_" and "." as a CSS
// escape, so that no quote, semicolon, bracket, backslash or "&" of a template's text can end
// the string or be read as a character reference.
QString cssString(const QString& text)
{
    QString out = QStringLiteral("'");
    // Goes by code points, so a character outside the basic plane is not split into two
    // surrogates. The blank after an escape ends it: "&B" becomes "\26 B", while "\26B" would be
    // read as one other character.
    for (const char32_t c : text.toUcs4()) {
        if (c == U' ' || c == U'-' || c == U'_' || c == U'.' || QChar::isLetterOrNumber(c))
            out += QString::fromUcs4(&c, 1);
        else
            out += QStringLiteral("\\%1 ").arg(uint(c), 0, 16);
    }
    return out + QLatin1Char('\'');
}

// An attribute value between double quotes: every character HTML gives a meaning escaped.
QString attr(const QString& value)
{
    // The apostrophe is replaced after the general escaping; the other way round, the "&" of
    // "&#39;" would be escaped again.
    return value.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

// Returns plain CSS that may hold quotes around the font name, so the caller has to pass it
// through attr() before placing it in a style attribute.
QString memoStyle(const ReportObject& o)
{
    QString s = QStringLiteral("font-family:%1;font-size:%2pt;color:%3;")
                    .arg(cssString(o.font.family), QString::number(o.font.size), cssColor(o.font.color));
    if (o.font.bold)
        s += QStringLiteral("font-weight:bold;");
    if (o.font.italic)
        s += QStringLiteral("font-style:italic;");
    if (o.font.underline)
        s += QStringLiteral("text-decoration:underline;");
    s += QStringLiteral("text-align:%1;")
             .arg(o.hAlign == ReportHAlign::Center     ? QStringLiteral("center")
                     : o.hAlign == ReportHAlign::Right ? QStringLiteral("right")
                                                       : QStringLiteral("left"));
    // In a column flex box justify-content acts vertically, which gives the memo its top, centre
    // or bottom alignment; text-align handles the horizontal one.
    s += QStringLiteral("display:flex;flex-direction:column;justify-content:%1;")
             .arg(o.vAlign == ReportVAlign::Center      ? QStringLiteral("center")
                     : o.vAlign == ReportVAlign::Bottom ? QStringLiteral("flex-end")
                                                        : QStringLiteral("flex-start"));
    // Both values keep line breaks and repeated blanks, so the text needs no <br> tags; only
    // pre-wrap also breaks lines at the box edge.
    s += o.wordWrap ? QStringLiteral("white-space:pre-wrap;") : QStringLiteral("white-space:pre;");
    s += QStringLiteral("padding:0.3mm 0.6mm;overflow:hidden;");
    // One border text serves the four sides, and a side missing from frameSides gets no border at
    // all.
    const QString border = QStringLiteral("%1 solid #000;").arg(mm(o.lineWidth));
    if (o.frameSides & FrameLeft)
        s += QStringLiteral("border-left:") + border;
    if (o.frameSides & FrameTop)
        s += QStringLiteral("border-top:") + border;
    if (o.frameSides & FrameRight)
        s += QStringLiteral("border-right:") + border;
    if (o.frameSides & FrameBottom)
        s += QStringLiteral("border-bottom:") + border;
    if (o.fill.isValid())
        s += QStringLiteral("background:%1;").arg(cssColor(o.fill));
    return s;
}

} // namespace

// Returns false only when the user cancels the dialog. The chosen path stays local, so fileName is
// unchanged for the next export.
bool ReportExportFilter::exportDocument(const ReportPreparedDocument& doc, QWidget* parent)
{
    QString path = fileName;
    if (showDialog) {
        // A relative name is resolved against the current directory, so the dialog opens there
        // with the name filled in.
        const QString proposed
            = QFileInfo(fileName).isAbsolute() ? fileName : QDir::current().filePath(fileName);
        path = FileDialogs::getSaveFileName(parent, caption(), proposed, filter());
        if (path.isEmpty())
            return false;
        // Only a name with no suffix at all is completed: "sales" gets the extension, "sales.v2"
        // stays. extension() has to bring its own dot.
        if (QFileInfo(path).suffix().isEmpty())
            path += extension();
    }
    // The user chose to replace this file: a read-only one is replaced too.
    if (QFileInfo existing(path); existing.isFile() && !existing.isWritable())
        QFile::setPermissions(path, existing.permissions() | QFileDevice::WriteOwner);
    write(doc, path);
    return true;
}

// ---- PDF ----

QString ReportPdfExport::caption() const
{
    return res("export.pdfCaption", "Export to PDF");
}

QString ReportPdfExport::filter() const
{
    return res("export.pdfFilter", "PDF file (*.pdf)");
}

void ReportPdfExport::write(const ReportPreparedDocument& doc, const QString& path) const
{
    // What an export killed before its rename left beside the file goes now.
    RemoveReplacingLeftovers(path);
    ReplacingFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(path, file.errorString());
    {
        // This inner block makes the page writer and the PDF writer go out of scope before
        // commit(), so that nothing is still to be written when the file takes its final name.
        QPdfWriter pdf(&file);
        pdf.setTitle(documentTitle);
        pdf.setCreator(QStringLiteral("Kavrel"));
        // At 1200 dots per inch one dot is about 0.02 mm, fine enough for thin frame lines.
        pdf.setResolution(1200);
        if (!doc.isEmpty()) {
            // Set before painting starts, since a painter opens the first page with the layout in
            // force at that moment.
            pdf.setPageSize(ReportPageSize(doc.pages.first().page));
            pdf.setPageOrientation(ReportPageOrientation(doc.pages.first().page));
        }
        ReportPageWriter writer(pdf);
        for (const ReportPreparedPage& page : doc.pages)
            writer.writePage(page, doc.copyName(1));
        if (doc.isEmpty()) {
            // An empty document is still a valid file: one blank page.
            QPainter blank(&pdf);
        }
        // Ends the painting while the PDF writer and its file still exist.
        writer.finish();
    }
    // Success is known only here, because buffered data may still fail to reach the disk after all
    // pages were painted.
    if (!file.commit())
        cannotWrite(path, file.errorString());
}

// ---- HTML ----

QString ReportHtmlExport::caption() const
{
    return res("export.htmlCaption", "Export to HTML");
}

QString ReportHtmlExport::filter() const
{
    return res("export.htmlFilter", "HTML file (*.html)");
}

// Writes no file itself: each picture goes to savePicture as a relative name and PNG bytes, at the
// point where its tag is added. An exception from there ends the conversion.
QString ReportHtmlExport::toHtml(const ReportPreparedDocument& doc, const QString& title,
    const QString& pictureFolder, const std::function<void(const QString&, const QByteArray&)>& savePicture)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n")
             .arg(title.toHtmlEscaped());
    // Objects are positioned against their page, which is position:relative. With border-box,
    // borders and padding lie inside the given width and height, so a framed memo keeps its size.
    h += QStringLiteral("<style>\nbody{background:#888;margin:0;padding:5mm;}\n"
                        ".page{position:relative;background:#fff;margin:0 auto 5mm auto;overflow:hidden;}\n"
                        ".o{position:absolute;box-sizing:border-box;margin:0;}\n</style>\n</head>\n<body>\n");
    // Counts through the whole document and does not restart on a new page, so picture names stay
    // unique.
    int pictureNo = 0;
    const QString copyName = doc.copyName(1);
    for (const ReportPreparedPage& page : doc.pages) {
        const QSizeF paper = ReportPaperSize(page.page);
        h += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2;\">\n")
                 .arg(mm(paper.width()), mm(paper.height()));
        // Object positions start at the printable area, but the page box starts at the paper's
        // corner. An object at 5 mm with a left margin of 10 mm gets left:15.00mm.
        const QPointF origin(page.page.leftMargin, page.page.topMargin);
        for (const ReportPreparedObject& po : page.objects) {
            const ReportObject& o = po.object;
            const QRectF r = o.rect.translated(origin);
            const QString box = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                                    .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
            // Begins with a blank so it can follow the class attribute directly, and is empty for
            // an unnamed object.
            const QString name
                = o.name.isEmpty() ? QString() : QStringLiteral(" data-name=\"%1\"").arg(attr(o.name));
            switch (o.kind) {
            case ReportObjectKind::Memo: {
                QString text = po.textForCopy(copyName);
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                // All three values go into one arg() call, so a "%1" inside the memo's text is
                // printed and not taken for a placeholder.
                h += QStringLiteral("<div class=\"o\"%1 style=\"%2\">%3</div>\n")
                         .arg(name, attr(box + memoStyle(o)), text.toHtmlEscaped());
                break;
            }
            case ReportObjectKind::Picture: {
                // Leaves before the counter is raised, so an object without an image produces no
                // file and no gap in the numbering.
                if (po.image.isNull())
                    break;
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                po.image.save(&buffer, "PNG");
                const QString file = QStringLiteral("%1/picture%2.png").arg(pictureFolder).arg(++pictureNo);
                savePicture(file, png);
                // The address is percent-encoded with its slash kept, so a folder "My
                // report_files" becomes "My%20report_files/picture1.png". The box holds only
                // numbers and units and needs no escaping.
                h += QStringLiteral("<img class=\"o\"%1 style=\"%2object-fit:%3;\" src=\"%4\" alt=\"\">\n")
                         .arg(name, box, o.keepAspect ? QStringLiteral("contain") : QStringLiteral("fill"),
                             attr(QString::fromLatin1(QUrl::toPercentEncoding(file, "/"))));
                break;
            }
            case ReportObjectKind::Line: {
                // A line as a thin box along its longer side (the templates draw straight lines).
                const double w = std::max(o.lineWidth, 0.1);
                // The box is centred on the line: a horizontal one at top 20 with width 0.5 gets
                // top 19.75 and height 0.50. The minimum of 0.1 mm keeps a line of zero width from
                // vanishing.
                const QString lineBox = r.width() >= r.height()
                    ? QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                          .arg(mm(r.left()), mm(r.top() - w / 2), mm(r.width()), mm(w))
                    : QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                          .arg(mm(r.left() - w / 2), mm(r.top()), mm(w), mm(r.height()));
                h += QStringLiteral("<div class=\"o\"%1 style=\"%2background:#000;\"></div>\n")
                         .arg(name, lineBox);
                break;
            }
            case ReportObjectKind::Frame:
                // The background is left out when no fill is set, so objects beneath the frame
                // show through.
                h += QStringLiteral("<div class=\"o\"%1 style=\"%2border:%3 solid #000;%4\"></div>\n")
                         .arg(name, box, mm(o.lineWidth),
                             o.fill.isValid() ? QStringLiteral("background:%1;").arg(cssColor(o.fill))
                                              : QString());
                break;
            }
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body>\n</html>\n");
    return h;
}

// Pictures are written while the HTML is being built, and the page comes last. If a picture fails,
// the exception leaves before the page file is touched.
void ReportHtmlExport::write(const ReportPreparedDocument& doc, const QString& path) const
{
    const QFileInfo info(path);
    // Cuts only the last suffix: "sales.may.html" gets the folder "sales.may_files".
    const QString folderName = info.completeBaseName() + QStringLiteral("_files");
    const QDir dir = info.absoluteDir();
    const QString html
        = toHtml(doc, documentTitle, folderName, [&](const QString& name, const QByteArray& png) {
              // Runs per picture, so a document without pictures creates no folder; mkpath() also
              // succeeds when the folder is already there.
              if (!dir.mkpath(folderName))
                  cannotWrite(dir.filePath(folderName), QString());
              const QString picture = dir.filePath(name);
              RemoveReplacingLeftovers(picture);
              // A null string means success. The test is isNull() and not isEmpty(), so an error
              // with an empty text still counts as a failure.
              if (const QString error = WriteFileReplacing(picture, png); !error.isNull())
                  cannotWrite(picture, error);
          });
    RemoveReplacingLeftovers(path);
    if (const QString error = WriteFileReplacing(path, html.toUtf8()); !error.isNull())
        cannotWrite(path, error);
}
