#pragma once
// The report template: what a template file holds, in memory, and its file format.
//
// A template is a list of pages; each page has its paper size, orientation, margins (all in
// millimetres) and the dot-matrix flag, and holds objects: memos (text boxes), pictures, lines
// and frames. Every position and size is in millimetres from the page's printable origin
// (the paper's top left corner moved by the left and top margins).
//
// Use:
//   ReportTemplate t;
//   if (!t.loadFromFile(FindTemplateFile(folder, "awb.fr3")))   // missing: empty, no error
//       ...;
//   ReportObject* memo = t.findObject("frxHAWB");                 // any letter case
//   memo->text = "[DataSet.\"HAWB\"]";
//   t.saveToFile(t.fileName());                                   // atomic; old file kept on failure
//
// File format (UTF-8 XML; one element per object, attributes in millimetres / points):
//   <report version="1">
//     <page name="Page1" width="210" height="297" orientation="portrait"
//           left="0" top="0" right="0" bottom="0" dotmatrix="0">
//       <memo name="frxHAWB" left="10" top="5" width="40" height="6"
//             font="Tahoma" size="9" bold="1" halign="left" valign="top" wordwrap="1"
//             frame="ltrb" framewidth="0.2">HAWB: [DataSet."HAWB"]</memo>
//       <picture name="picLogo" left="5" top="5" width="30" height="15" file="logo.png"/>
//       <picture name="stamp" ...><data>base64 of a BMP, PNG or JPEG file</data></picture>
//       <line name="l1" left="0" top="50" width="190" height="0" linewidth="0.3"/>
//       <frame name="box1" left="0" top="0" width="95" height="30" linewidth="0.3"/>
//     </page>
//   </report>
// Memo text expressions: [DataSet."Field"] (a field of a data-set bridge by its user name),
// [Variable] (a report or global variable) and [CopyName#] (the copy name of the copy being
// printed). Element and attribute names are matched in any letter case on reading. Elements
// and attributes this program does not know (of another version or tool) are kept as they
// stand and written back on saving; they are not drawn. A file that is not such XML raises
// EReportTemplateDamaged naming the file and the line.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "core/Exceptions.h"

// A template file that cannot be read as a template (cut short, not XML, no <report>
// element, a value that does not convert): the message names the file, the line and why.
class EReportTemplateDamaged : public Exception {
public:
    EReportTemplateDamaged(const QString& path, qint64 line, const QString& why);
    QString className() const override { return QStringLiteral("EReportTemplateDamaged"); }
    // The file as named to the reader, and "line N: why".
    const QString& path() const noexcept { return m_path; }
    const QString& reason() const noexcept { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

// What an element of a template file holds that this program does not know, kept as it stands.
struct ReportUnknownXml {
    QList<std::pair<QString, QString>> attributes; // in file order
    QStringList elements; // each child element as its XML text, in file order

    bool isEmpty() const { return attributes.isEmpty() && elements.isEmpty(); }
    bool operator==(const ReportUnknownXml&) const = default;
};

enum class ReportObjectKind { Memo, Picture, Line, Frame };
enum class ReportHAlign { Left, Center, Right };
enum class ReportVAlign { Top, Center, Bottom };

struct ReportFont {
    QString family = QStringLiteral("Tahoma");
    double size = 8; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    bool operator==(const ReportFont&) const = default;
};

// Which sides of a memo's box are drawn.
enum ReportFrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportObject {
    ReportObjectKind kind = ReportObjectKind::Memo;
    QString name;
    // Position and size in mm from the page's printable origin. A line runs from the top left
    // to the bottom right corner of its rectangle (width or height 0 for a straight line).
    QRectF rect;

    // Memo
    QString text;
    ReportFont font;
    ReportHAlign hAlign = ReportHAlign::Left;
    ReportVAlign vAlign = ReportVAlign::Top;
    bool wordWrap = true;
    int frameSides = 0; // ReportFrameSide flags
    QColor fill; // invalid: transparent (memo and frame)

    // Line, frame and memo frame width in mm.
    double lineWidth = 0.2;

    // Picture: a linked file (read when the report is prepared) or the embedded bytes of a
    // BMP, PNG or JPEG file; the link wins when both are set.
    QString fileLink;
    QByteArray imageData;
    bool keepAspect = true;

    ReportUnknownXml unknown;

    bool operator==(const ReportObject&) const = default;
};

enum class ReportOrientation { Portrait, Landscape };

struct ReportPage {
    QString name = QStringLiteral("Page1");
    // Paper size in mm as the paper lies in its orientation (portrait A4: 210 x 297).
    double width = 210;
    double height = 297;
    ReportOrientation orientation = ReportOrientation::Portrait;
    // Margins in mm; negative values are kept (they move content towards or over the edge).
    double leftMargin = 0;
    double topMargin = 0;
    double rightMargin = 0;
    double bottomMargin = 0;
    // The page is meant for a dot-matrix printer on pre-printed paper (see Report::dotMatrix).
    bool dotMatrix = false;
    QList<ReportObject> objects;
    ReportUnknownXml unknown; // its elements are written after the objects

    bool operator==(const ReportPage&) const = default;
};

class ReportTemplate {
public:
    QList<ReportPage> pages;
    ReportUnknownXml unknown; // of the <report> element (its elements after the pages)

    // Reads a template file. A missing file leaves the template empty and returns false
    // (no error); a damaged one raises EReportTemplateDamaged and leaves the template as it
    // was; anything but a regular file of a sane size (a pipe, a device) raises EInOutError
    // ("Unable to read ...") at once. On success fileName() is the path read.
    bool loadFromFile(const QString& path);
    // Reads the template from XML text; source names the text in error messages.
    void loadFromXml(const QByteArray& xml, const QString& source);
    // Writes the template atomically (a temporary file renamed over the old one); raises
    // EInOutError when the file cannot be written, and the old file stays as it was.
    void saveToFile(const QString& path) const;
    QByteArray toXml() const;

    void clear();
    bool isEmpty() const { return pages.isEmpty(); }
    // The path the template was loaded from (empty for a new or cleared template).
    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& path) { m_fileName = path; }

    // The first object of that name on any page, in any letter case; nullptr when none.
    ReportObject* findObject(const QString& name);
    const ReportObject* findObject(const QString& name) const;

    bool operator==(const ReportTemplate& other) const
    {
        return pages == other.pages && unknown == other.unknown;
    }

    // What the template holds that is not drawn, for the user: one entry per unknown element
    // ("<barcode name=\"bcAwb\">") or attribute ("rotation=\"90\" (frxHAWB)").
    QStringList unknownContent() const;

private:
    QString m_fileName;
};

// The path of the file named name in folder, matching the name in any letter case; when no
// file matches, folder/name itself. An existing file of the name in another case is always
// preferred, so a save never adds a second file differing only in case.
QString FindTemplateFile(const QString& folder, const QString& name);
