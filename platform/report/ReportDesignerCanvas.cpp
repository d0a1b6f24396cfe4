/*
 * Shows one report page on a grey desk and lets mouse and keyboard select, move, resize and delete
 * its objects. Object rectangles stay in millimetres from the corner of the printable area and go
 * through toPx() for painting and hit tests. The selection is a list of indices into the page's
 * objects, so it has to be reset when the page or that list changes. A mouse press stores the
 * starting rectangles, applyDrag() works out new ones from them, and the release ends the drag. An
 * edit calls aboutToChange before its first change and changed after its last.
 */
#include "ReportDesignerCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Zoom 1 means 96 pixels to the inch, so 10 mm take about 37.8 pixels.
constexpr double PxPerMm = 96.0 / 25.4;
constexpr int PaperMargin = 16;      // pixels of desk around the paper
// Side of the drawn resize handle in pixels; onHandle() accepts a square twice as wide, which is
// easier to hit.
constexpr double HandlePx = 7;

} // namespace

ReportDesignerCanvas::ReportDesignerCanvas(QWidget* parent) : QWidget(parent)
{
    // Without a focus policy the arrow keys, Delete and Ctrl+A would not reach keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
    // Move events are needed with no button down too, as the cursor shape follows the object under
    // the pointer.
    setMouseTracking(true);
    // Qt fills the widget with the Window colour before paintEvent() runs, so the desk needs no
    // painting of its own.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(pal);
}

// Accepts null for no page. The old indices mean nothing on another page, so the selection goes
// before listeners hear of the change.
void ReportDesignerCanvas::setPage(ReportPage* page)
{
    m_page = page;
    m_selection.clear();
    updateGeometry();
    adjustSize();
    update();
    Q_EMIT selectionChanged();
}

void ReportDesignerCanvas::setZoom(double zoom)
{
    // The lower bound also keeps the scale above zero, by which toMm() and applyDrag() divide.
    m_zoom = std::clamp(zoom, 0.25, 8.0);
    updateGeometry();
    adjustSize();
    update();
}

// The paper at the current zoom plus the desk on both sides. A page 210 mm wide at zoom 1 gives
// 793 + 32 = 825 pixels.
QSize ReportDesignerCanvas::sizeHint() const
{
    if (!m_page)
        return {400, 400};
    const double s = PxPerMm * m_zoom;
    return QSize(int(m_page->width * s) + 2 * PaperMargin, int(m_page->height * s) + 2 * PaperMargin);
}

// Adds the page margins, since objects are measured from the printable area and the widget from
// its own corner. With a left margin of 10 mm at zoom 1, x = 0 lands at 16 + 37.8 = 53.8 pixels.
QPointF ReportDesignerCanvas::toPx(const QPointF& mm) const
{
    const double s = PxPerMm * m_zoom;
    const double ox = m_page ? m_page->leftMargin : 0;
    const double oy = m_page ? m_page->topMargin : 0;
    return QPointF(PaperMargin + (mm.x() + ox) * s, PaperMargin + (mm.y() + oy) * s);
}

// The exact inverse of toPx(); a change to one must be made in the other.
QPointF ReportDesignerCanvas::toMm(const QPointF& px) const
{
    const double s = PxPerMm * m_zoom;
    const double ox = m_page ? m_page->leftMargin : 0;
    const double oy = m_page ? m_page->topMargin : 0;
    return QPointF((px.x() - PaperMargin) / s - ox, (px.y() - PaperMargin) / s - oy);
}

// A line drawn upwards or to the left has a negative height or width. Normalizing it lets
// adjusted() widen the rectangle outwards in the callers.
QRectF ReportDesignerCanvas::objectRectPx(const ReportObject& o) const
{
    return QRectF(toPx(o.rect.topLeft()), toPx(o.rect.bottomRight())).normalized();
}

double ReportDesignerCanvas::snap(double mm) const
{
    return std::round(mm / m_grid) * m_grid;
}

// Drops duplicates and indices outside the page, so the other methods can use the stored ones
// unchecked. Without a page the selection ends up empty. The signal is sent even when nothing
// changed.
void ReportDesignerCanvas::setSelection(const QList<int>& indices)
{
    m_selection.clear();
    if (m_page)
        for (int i : indices)
            if (i >= 0 && i < m_page->objects.size() && !m_selection.contains(i))
                m_selection.append(i);
    update();
    Q_EMIT selectionChanged();
}

void ReportDesignerCanvas::selectAll()
{
    QList<int> all;
    if (m_page)
        for (int i = 0; i < m_page->objects.size(); ++i)
            all.append(i);
    setSelection(all);
}

// Shifts by the exact distance without snapping, so an object lying off the grid keeps its offset
// from it.
void ReportDesignerCanvas::moveSelection(double dxMm, double dyMm)
{
    if (!m_page || m_selection.isEmpty())
        return;
    // Called while the objects still have their old positions, so a handler can record the state
    // before the edit.
    if (aboutToChange)
        aboutToChange();
    for (int i : m_selection)
        m_page->objects[i].rect.translate(dxMm, dyMm);
    update();
    if (changed)
        changed();
}

void ReportDesignerCanvas::resizeSelection(double dwMm, double dhMm)
{
    if (!m_page || m_selection.isEmpty())
        return;
    if (aboutToChange)
        aboutToChange();
    for (int i : m_selection) {
        // setWidth() and setHeight() keep the top left corner in place, so only the right and
        // bottom edges move.
        QRectF& r = m_page->objects[i].rect;
        // A line may be flat in one direction; nothing grows below zero.
        r.setWidth(std::max(0.0, r.width() + dwMm));
        r.setHeight(std::max(0.0, r.height() + dhMm));
    }
    update();
    if (changed)
        changed();
}

void ReportDesignerCanvas::deleteSelection()
{
    if (!m_page || m_selection.isEmpty())
        return;
    if (aboutToChange)
        aboutToChange();
    QList<int> doomed = m_selection;
    // Removes from the highest index down. With 1 and 3 selected, removing 1 first would shift
    // object 3 to index 2, and the next removal would hit its neighbour.
    std::sort(doomed.begin(), doomed.end(), std::greater<int>());
    for (int i : doomed)
        m_page->objects.removeAt(i);
    // Cleared before the repaint and the signal, because these indices may now name other objects
    // or none.
    m_selection.clear();
    update();
    Q_EMIT selectionChanged();
    if (changed)
        changed();
}

int ReportDesignerCanvas::objectAt(const QPointF& px) const
{
    if (!m_page)
        return -1;
    // The topmost (last drawn) object wins; thin lines get a few pixels of slack.
    for (int i = int(m_page->objects.size()) - 1; i >= 0; --i)
        if (objectRectPx(m_page->objects[i]).adjusted(-3, -3, 3, 3).contains(px))
            return i;
    return -1;
}

// Only a single selected object can be resized with the mouse. The page needs no null test, since
// a selection exists only while there is a page.
bool ReportDesignerCanvas::onHandle(const QPointF& px) const
{
    if (m_selection.size() != 1)
        return false;
    const QPointF br = objectRectPx(m_page->objects[m_selection.first()]).bottomRight();
    return QRectF(br - QPointF(HandlePx, HandlePx), QSizeF(2 * HandlePx, 2 * HandlePx)).contains(px);
}

void ReportDesignerCanvas::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    if (e->button() != Qt::LeftButton || !m_page)
        return;
    const QPointF pos = e->position();
    // The handle is tested before the objects, as its area reaches past the corner and may overlap
    // a neighbour that would otherwise take the click.
    if (onHandle(pos)) {
        m_drag = Drag::Resize;
    } else {
        const int hit = objectAt(pos);
        if (e->modifiers() & Qt::ControlModifier) {
            QList<int> sel = m_selection;
            // Toggles the object: removeOne() returns false when it was not selected, and then it
            // is added. A Ctrl click on empty paper leaves the selection as it is, and no drag
            // starts.
            if (hit >= 0 && !sel.removeOne(hit))
                sel.append(hit);
            setSelection(sel);
            return;
        }
        if (hit < 0) {
            setSelection({});
            return;
        }
        // A press on an object already selected keeps the whole group, so that the group can be
        // dragged together.
        if (!m_selection.contains(hit))
            setSelection({hit});
        m_drag = Drag::Move;
    }
    m_dragStart = pos;
    // These rectangles run parallel to m_selection: entry k belongs to the k-th selected object
    // for as long as the drag lasts.
    m_dragOrigin.clear();
    for (int i : m_selection)
        m_dragOrigin.append(m_page->objects[i].rect);
    m_dragChanged = false;
}

// Works from the rectangles stored at the press, not from the last ones, so rounding errors do not
// add up over many mouse moves.
void ReportDesignerCanvas::applyDrag(const QPointF& px)
{
    const double s = PxPerMm * m_zoom;
    const QPointF d = (px - m_dragStart) / s;
    if (!m_dragChanged) {
        // A click with a slight tremble changes nothing. With a grid of 1 mm at zoom 1 the pointer
        // has to travel 0.5 mm, about 1.9 pixels, in one direction.
        if (std::abs(d.x()) < m_grid / 2 && std::abs(d.y()) < m_grid / 2)
            return;
        if (aboutToChange)
            aboutToChange();
        // Stays set until the next press, so aboutToChange runs once per drag, and moving back to
        // the start still follows the pointer.
        m_dragChanged = true;
    }
    for (int k = 0; k < m_selection.size(); ++k) {
        QRectF& r = m_page->objects[m_selection[k]].rect;
        const QRectF& o = m_dragOrigin[k];
        // A move snaps the top left corner and keeps the size: left 10.3 dragged by 2.4 on a 1 mm
        // grid gives 13. A resize snaps the opposite corner and stops at zero size.
        if (m_drag == Drag::Move)
            r.moveTopLeft(QPointF(snap(o.left() + d.x()), snap(o.top() + d.y())));
        else
            r.setBottomRight(QPointF(std::max(o.left(), snap(o.right() + d.x())),
                                     std::max(o.top(), snap(o.bottom() + d.y()))));
    }
    update();
}

void ReportDesignerCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (m_drag != Drag::None) {
        applyDrag(e->position());
        return;
    }
    // Tests in the same order as mousePressEvent(), so the cursor announces what a press would do.
    setCursor(onHandle(e->position()) ? Qt::SizeFDiagCursor
              : objectAt(e->position()) >= 0 ? Qt::SizeAllCursor
                                             : Qt::ArrowCursor);
}

void ReportDesignerCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_drag == Drag::None)
        return;
    applyDrag(e->position());
    m_drag = Drag::None;
    // Reported only when the threshold was passed, which pairs it with the earlier aboutToChange.
    if (m_dragChanged && changed)
        changed();
    Q_EMIT selectionChanged();   // positions shown in the property panel
}

// Arrow keys move the selection by one grid step, or resize it with Shift held. Other keys go to
// the base class.
void ReportDesignerCanvas::keyPressEvent(QKeyEvent* e)
{
    double dx = 0;
    double dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -m_grid; break;
    case Qt::Key_Right: dx = m_grid; break;
    case Qt::Key_Up: dy = -m_grid; break;
    case Qt::Key_Down: dy = m_grid; break;
    case Qt::Key_Delete:
        deleteSelection();
        return;
    case Qt::Key_A:
        if (e->modifiers() & Qt::ControlModifier) {
            selectAll();
            return;
        }
        QWidget::keyPressEvent(e);
        return;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    if (m_selection.isEmpty()) {
        // With nothing selected the arrow key is left to the parent widget, for instance to
        // scroll.
        e->ignore();
        return;
    }
    if (e->modifiers() & Qt::ShiftModifier)
        resizeSelection(dx, dy);
    else
        moveSelection(dx, dy);
    // The selected objects are the same, but listeners showing their positions have to read them
    // again.
    Q_EMIT selectionChanged();
}

void ReportDesignerCanvas::paintObject(QPainter& p, const ReportObject& o) const
{
    const QRectF r = objectRectPx(o);
    const double s = PxPerMm * m_zoom;
    // Keeps thin lines visible at small zooms, where their scaled width falls below one pixel.
    const double penPx = std::max(1.0, o.lineWidth * s);
    switch (o.kind) {
    case ReportObjectKind::Line:
        p.setPen(QPen(Qt::black, penPx));
        // Uses the raw corners, because the normalized rectangle would turn a rising line into a
        // falling one.
        p.drawLine(toPx(o.rect.topLeft()), toPx(o.rect.bottomRight()));
        break;
    case ReportObjectKind::Frame:
        if (o.fill.isValid())
            p.fillRect(r, o.fill);
        p.setPen(QPen(Qt::black, penPx));
        p.drawRect(r);
        break;
    case ReportObjectKind::Picture: {
        QImage img;
        // Embedded picture data takes precedence over the linked file. If neither gives an image,
        // a dashed box with the object's name stands in for it.
        if (!o.imageData.isEmpty())
            img.loadFromData(o.imageData);
        else if (!o.fileLink.isEmpty())
            img.load(o.fileLink);
        if (!img.isNull()) {
            p.drawImage(r, img);
        } else {
            p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
            p.drawRect(r);
            p.drawText(r, Qt::AlignCenter, o.name);
        }
        break;
    }
    case ReportObjectKind::Memo: {
        if (o.fill.isValid())
            p.fillRect(r, o.fill);
        QFont f(o.font.family);
        // Point sizes do not follow the widget's scale by themselves, so the zoom is applied here:
        // 10 pt at zoom 2 is drawn at 20 pt.
        f.setPointSizeF(std::max(1.0, o.font.size * m_zoom));
        f.setBold(o.font.bold);
        f.setItalic(o.font.italic);
        f.setUnderline(o.font.underline);
        p.setFont(f);
        p.setPen(o.font.color);
        int flags = o.wordWrap ? Qt::TextWordWrap : 0;
        flags |= o.hAlign == ReportHAlign::Left ? Qt::AlignLeft
               : o.hAlign == ReportHAlign::Center ? Qt::AlignHCenter
                                                  : Qt::AlignRight;
        flags |= o.vAlign == ReportVAlign::Top ? Qt::AlignTop
               : o.vAlign == ReportVAlign::Center ? Qt::AlignVCenter
                                                  : Qt::AlignBottom;
        // The clip cuts off text that overflows the memo; restoring the painter lifts it before
        // the frame is drawn, whose thick lines may reach outside.
        p.save();
        p.setClipRect(r.adjusted(-1, -1, 1, 1));
        // Draws the template's text as written, with bracketed expressions unevaluated.
        p.drawText(r.adjusted(1, 0, -1, 0), flags, o.text);
        p.restore();
        p.setPen(QPen(Qt::black, penPx));
        if (o.frameSides & FrameLeft)
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (o.frameSides & FrameTop)
            p.drawLine(r.topLeft(), r.topRight());
        if (o.frameSides & FrameRight)
            p.drawLine(r.topRight(), r.bottomRight());
        if (o.frameSides & FrameBottom)
            p.drawLine(r.bottomLeft(), r.bottomRight());
        // An unframed memo shows its box faintly, so it can be found on the page.
        if (o.frameSides != FrameAll) {
            p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 1, Qt::DotLine));
            p.drawRect(r);
        }
        break;
    }
    }
}

void ReportDesignerCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_page)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double s = PxPerMm * m_zoom;
    const QRectF paper(PaperMargin, PaperMargin, m_page->width * s, m_page->height * s);
    p.fillRect(paper.translated(3, 3), QColor(0x50, 0x50, 0x50));
    p.fillRect(paper, Qt::white);
    // The printable area within the margins.
    p.setPen(QPen(QColor(0x9C, 0xC8, 0xF0), 1, Qt::DashLine));
    // The first corner already includes the left and top margins through toPx(); the other is
    // measured back from the paper's far edges.
    p.drawRect(QRectF(toPx(QPointF(0, 0)),
                      QPointF(paper.right() - m_page->rightMargin * s, paper.bottom() - m_page->bottomMargin * s)));
    for (const ReportObject& o : m_page->objects)
        paintObject(p, o);
    // The selection on top of everything.
    p.setBrush(Qt::NoBrush);
    for (int i : m_selection) {
        const QRectF r = objectRectPx(m_page->objects[i]).adjusted(-2, -2, 2, 2);
        p.setPen(QPen(QColor(0x20, 0x60, 0xD0), 1.5));
        p.drawRect(r);
    }
    // Drawn under the same condition that onHandle() tests, so a visible handle is one that can be
    // grabbed.
    if (m_selection.size() == 1) {
        const QPointF br = objectRectPx(m_page->objects[m_selection.first()]).bottomRight();
        p.fillRect(QRectF(br - QPointF(HandlePx / 2, HandlePx / 2), QSizeF(HandlePx, HandlePx)),
                   QColor(0x20, 0x60, 0xD0));
    }
}
