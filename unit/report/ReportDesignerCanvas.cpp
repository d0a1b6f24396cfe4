/*
 * Draws one template page and turns mouse and key input into changes of its objects' rectangles.
 * Rectangles are kept in millimetres from the corner of the margins, and toPx and toMm convert
 * between them and widget pixels for both painting and hit testing. The selection is a list of
 * indices into the page's objects, so it has to be rebuilt or cleared whenever that list changes.
 * Each change calls aboutToChange before the first write and changed after the last; a drag counts
 * as one change from press to release. Painting hands a prepared copy of the page to the report
 * renderer and draws the editing marks over it.
 */
#include "ReportDesignerCanvas.h"

#include "report/ReportPictures.h"
#include "report/ReportRender.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// At zoom 1 a millimetre is about 3.78 pixels, so a page 210 mm wide takes 793 pixels.
constexpr double PxPerMm = 96.0 / 25.4;
constexpr int PaperMargin = 16; // pixels of desk around the paper
// Side of the square drawn at the corner; onHandle accepts twice that, 7 pixels to each side of
// the corner.
constexpr double HandlePx = 7;

} // namespace

ReportDesignerCanvas::ReportDesignerCanvas(QWidget* parent) : QWidget(parent)
{
    // Without a focus policy the arrow keys, Delete and Ctrl+A would not reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button pressed too, or the cursor could not show what lies under
    // it.
    setMouseTracking(true);
    // The grey desk comes from this fill with the Window colour; paintEvent itself starts with the
    // paper.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(pal);
}

void ReportDesignerCanvas::setPage(ReportPage* page)
{
    m_page = page;
    // The indices belong to the previous page's objects and would point at the wrong ones, or past
    // the end, in the new page.
    m_selection.clear();
    updateGeometry();
    adjustSize();
    update();
    Q_EMIT selectionChanged();
}

void ReportDesignerCanvas::setZoom(double zoom)
{
    // The lower bound keeps the scale above zero; toMm and applyDrag divide by it.
    m_zoom = std::clamp(zoom, 0.25, 8.0);
    updateGeometry();
    adjustSize();
    update();
}

QSize ReportDesignerCanvas::sizeHint() const
{
    if (!m_page)
        return {400, 400};
    const double s = PxPerMm * m_zoom;
    return QSize(int(m_page->width * s) + 2 * PaperMargin, int(m_page->height * s) + 2 * PaperMargin);
}

// Adding the margins here is what makes a margin change shift the whole layout while the objects'
// rectangles stay as they are. With a left margin of 10 mm at zoom 1, x = 0 lies at 16 + 37.8 =
// 53.8 pixels.
QPointF ReportDesignerCanvas::toPx(const QPointF& mm) const
{
    const double s = PxPerMm * m_zoom;
    const double ox = m_page ? m_page->leftMargin : 0;
    const double oy = m_page ? m_page->topMargin : 0;
    return QPointF(PaperMargin + (mm.x() + ox) * s, PaperMargin + (mm.y() + oy) * s);
}

// The exact inverse of toPx; a change to one needs the same change in the other.
QPointF ReportDesignerCanvas::toMm(const QPointF& px) const
{
    const double s = PxPerMm * m_zoom;
    const double ox = m_page ? m_page->leftMargin : 0;
    const double oy = m_page ? m_page->topMargin : 0;
    return QPointF((px.x() - PaperMargin) / s - ox, (px.y() - PaperMargin) / s - oy);
}

QRectF ReportDesignerCanvas::objectRectPx(const ReportObject& o) const
{
    return QRectF(toPx(o.rect.topLeft()), toPx(o.rect.bottomRight())).normalized();
}

double ReportDesignerCanvas::snap(double mm) const
{
    // Rounds to the nearest grid line, halves away from zero: with a grid of 1 mm, 12.4 gives 12
    // and 12.5 gives 13.
    return std::round(mm / m_grid) * m_grid;
}

// Indices out of range and duplicates are dropped, and the given order is kept. Without a page the
// selection stays empty, so code that finds a selected index may use m_page without a check.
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

void ReportDesignerCanvas::moveSelection(double dxMm, double dyMm)
{
    if (!m_page || m_selection.isEmpty())
        return;
    // Called while the page still holds the old state, which is what an undo history has to copy.
    if (aboutToChange)
        aboutToChange();
    // The step is added without snapping, so the selected objects keep their distances to each
    // other: 12.3 moved by 1 becomes 13.3.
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
        // A reference, so the new size lands in the page itself. The top left corner stays where
        // it is, and a width of 0.4 reduced by 1 ends at 0.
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
    // Highest index first, because a removal moves the later objects down by one. With 1 and 3
    // selected, removing 1 first would turn the old 3 into 2, and the wrong object would go next.
    std::sort(doomed.begin(), doomed.end(), std::greater<int>());
    for (int i : doomed)
        m_page->objects.removeAt(i);
    // The indices are stale after the removal and must be gone before anyone is told of the
    // change.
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

// True only with exactly one object selected, the same condition under which paintEvent draws the
// handle.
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
    // The handle is tested first, since it overlaps its object's corner and may lie over another
    // object.
    if (onHandle(pos)) {
        m_drag = Drag::Resize;
    } else {
        const int hit = objectAt(pos);
        // Ctrl toggles the object under the mouse: removeOne fails when it was not selected, and
        // then it is appended. No drag starts, and a Ctrl click beside all objects leaves the
        // selection as it was.
        if (e->modifiers() & Qt::ControlModifier) {
            QList<int> sel = m_selection;
            if (hit >= 0 && !sel.removeOne(hit))
                sel.append(hit);
            setSelection(sel);
            return;
        }
        if (hit < 0) {
            setSelection({});
            return;
        }
        // Pressing an object that is already selected keeps the whole selection, so a group can be
        // dragged by one of its members.
        if (!m_selection.contains(hit))
            setSelection({hit});
        m_drag = Drag::Move;
    }
    m_dragStart = pos;
    // One rectangle for each selected object, in the selection's order; applyDrag pairs the two
    // lists by position.
    m_dragOrigin.clear();
    for (int i : m_selection)
        m_dragOrigin.append(m_page->objects[i].rect);
    // The owner is not told yet: a click without movement must not become an undo step.
    m_dragChanged = false;
}

void ReportDesignerCanvas::applyDrag(const QPointF& px)
{
    const double s = PxPerMm * m_zoom;
    // Measured from the press, not from the last move, so rounding to the grid does not add up
    // during the drag. At zoom 1, 38 pixels are about 10 mm.
    const QPointF d = (px - m_dragStart) / s;
    if (!m_dragChanged) {
        // Movement below half a grid step in both directions is ignored, about 1.9 pixels at zoom
        // 1 with a 1 mm grid. Once the drag has begun this test is skipped, so the object can also
        // be brought back to its start.
        if (std::abs(d.x()) < m_grid / 2 && std::abs(d.y()) < m_grid / 2)
            return;
        if (aboutToChange)
            aboutToChange();
        m_dragChanged = true;
    }
    for (int k = 0; k < m_selection.size(); ++k) {
        QRectF& r = m_page->objects[m_selection[k]].rect;
        const QRectF& o = m_dragOrigin[k];
        // The resulting position is snapped, not the distance: a left edge at 12.3 dragged by 5 mm
        // lands on 17. When resizing, the corner stops at the original left and top, so the size
        // can reach zero but not turn negative.
        if (m_drag == Drag::Move)
            r.moveTopLeft(QPointF(snap(o.left() + d.x()), snap(o.top() + d.y())));
        else
            r.setBottomRight(QPointF(
                std::max(o.left(), snap(o.right() + d.x())), std::max(o.top(), snap(o.bottom() + d.y()))));
    }
    update();
}

void ReportDesignerCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (m_drag != Drag::None) {
        applyDrag(e->position());
        return;
    }
    setCursor(onHandle(e->position())      ? Qt::SizeFDiagCursor
            : objectAt(e->position()) >= 0 ? Qt::SizeAllCursor
                                           : Qt::ArrowCursor);
}

void ReportDesignerCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_drag == Drag::None)
        return;
    // The release may come at another position than the last move, so the final one is applied as
    // well.
    applyDrag(e->position());
    m_drag = Drag::None;
    if (m_dragChanged && changed)
        changed();
    Q_EMIT selectionChanged(); // positions shown in the property panel
}

void ReportDesignerCanvas::keyPressEvent(QKeyEvent* e)
{
    double dx = 0;
    double dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -m_grid; break;
    case Qt::Key_Right: dx = m_grid; break;
    case Qt::Key_Up: dy = -m_grid; break;
    case Qt::Key_Down: dy = m_grid; break;
    case Qt::Key_Delete: deleteSelection(); return;
    case Qt::Key_A:
        if (e->modifiers() & Qt::ControlModifier) {
            selectAll();
            return;
        }
        QWidget::keyPressEvent(e);
        return;
    default: QWidget::keyPressEvent(e); return;
    }
    // An ignored key goes on to the parent widget, so a surrounding scroll area can scroll with
    // the arrows.
    if (m_selection.isEmpty()) {
        e->ignore();
        return;
    }
    if (e->modifiers() & Qt::ShiftModifier)
        resizeSelection(dx, dy);
    else
        moveSelection(dx, dy);
    // The same objects are still selected; the signal lets listeners read their new rectangles.
    Q_EMIT selectionChanged();
}

// Needs a page; paintEvent returns before this call when there is none.
ReportPreparedPage ReportDesignerCanvas::asPrepared() const
{
    // The page drawn as it will print, with the template's own texts (expressions included).
    ReportPreparedPage prepared;
    prepared.page = *m_page;
    // The page's settings are copied, but its objects travel separately in prepared.objects.
    prepared.page.objects.clear();
    for (const ReportObject& o : m_page->objects) {
        ReportPreparedObject po;
        po.object = o;
        po.textParts = QStringList{o.text};
        if (o.kind == ReportObjectKind::Picture)
            po.image = pictureOf(o);
        prepared.objects.append(po);
    }
    return prepared;
}

QImage ReportDesignerCanvas::pictureOf(const ReportObject& o) const
{
    // Decoded once per picture: the canvas repaints on every mouse move while dragging.
    const QString key = o.fileLink.isEmpty() ? QString::number(qHash(o.imageData)) : o.fileLink;
    auto it = m_pictures.constFind(key);
    if (it != m_pictures.constEnd())
        return *it;
    // Read as a print reads it; a picture beyond the memory limit is outlined, not shown.
    QImage img;
    try {
        ReportPictureBudget budget(m_templateFile);
        img = ReadReportPicture(o.fileLink, o.imageData, m_templateFile, budget);
    } catch (const EReportPictureError&) {
        // The empty image is cached like a good one, so a picture that failed is not read again at
        // each repaint; paintEvent outlines it instead.
        img = QImage();
    }
    m_pictures.insert(key, img);
    return img;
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
    // The shadow goes first, so the paper covers all of it but 3 pixels at the right and bottom.
    p.fillRect(paper.translated(3, 3), QColor(0x50, 0x50, 0x50));
    p.fillRect(paper, Qt::white);
    // The printable area within the margins.
    p.setPen(QPen(QColor(0x9C, 0xC8, 0xF0), 1, Qt::DashLine));
    p.drawRect(QRectF(toPx(QPointF(0, 0)),
        QPointF(paper.right() - m_page->rightMargin * s, paper.bottom() - m_page->bottomMargin * s)));
    // The scale and paper corner must match those in toPx, or the selection frames and mouse hits
    // would miss the drawn objects.
    RenderReportPage(p, asPrepared(), ReportRenderTarget{s, paper.topLeft()}, QString());
    // Boxes without a full frame and pictures that cannot be shown are outlined faintly, so
    // every object can be found and grabbed on the page.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 1, Qt::DotLine));
    for (const ReportObject& o : m_page->objects)
        if ((o.kind == ReportObjectKind::Memo && o.frameSides != FrameAll)
            || (o.kind == ReportObjectKind::Picture && pictureOf(o).isNull()))
            p.drawRect(objectRectPx(o));
    // The selection on top of everything.
    p.setBrush(Qt::NoBrush);
    for (int i : m_selection) {
        // Two pixels wider on each side, so the frame surrounds the object and even a flat line
        // gets a visible box.
        const QRectF r = objectRectPx(m_page->objects[i]).adjusted(-2, -2, 2, 2);
        p.setPen(QPen(QColor(0x20, 0x60, 0xD0), 1.5));
        p.drawRect(r);
    }
    if (m_selection.size() == 1) {
        const QPointF br = objectRectPx(m_page->objects[m_selection.first()]).bottomRight();
        p.fillRect(QRectF(br - QPointF(HandlePx / 2, HandlePx / 2), QSizeF(HandlePx, HandlePx)),
            QColor(0x20, 0x60, 0xD0));
    }
}
