#pragma once
// The designer's drawing of one template page: the paper, its margins and every object, with the
// selection and its resize handle. Objects are selected with the mouse (Ctrl adds), moved by
// dragging or with the arrow keys, resized by dragging the handle or with Shift and the arrows;
// positions snap to a millimetre grid. The canvas changes the page it is given and tells its
// owner before (aboutToChange) and after (changed) each change, so the owner can keep an undo
// history.

#include "report/ReportPrepared.h"
#include "report/ReportTemplate.h"

#include <QHash>
#include <QImage>

#include <QList>
#include <QPointF>
#include <QWidget>
#include <functional>

class ReportDesignerCanvas : public QWidget {
    Q_OBJECT

public:
    explicit ReportDesignerCanvas(QWidget* parent = nullptr);

    // The page shown; the caller keeps it alive while it is shown.
    void setPage(ReportPage* page);
    ReportPage* page() const { return m_page; }
    // The template's file: relative picture links are taken from its folder.
    void setTemplateFile(const QString& fileName) { m_templateFile = fileName; }

    // Pixels per millimetre (1.0 = 100 %: 96 dpi).
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // The grid that positions and sizes snap to, in mm.
    double grid() const { return m_grid; }

    const QList<int>& selection() const { return m_selection; }
    void setSelection(const QList<int>& indices);
    void selectAll();
    // Moves or resizes the selected objects by whole grid steps (undoable as one change).
    void moveSelection(double dxMm, double dyMm);
    void resizeSelection(double dwMm, double dhMm);
    void deleteSelection();

    // The page's point (mm from the printable origin) under a widget position, and back.
    QPointF toMm(const QPointF& px) const;
    QPointF toPx(const QPointF& mm) const;
    QRectF objectRectPx(const ReportObject& o) const;

    std::function<void()> aboutToChange;
    std::function<void()> changed;

    QSize sizeHint() const override;

Q_SIGNALS:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class Drag { None, Move, Resize };

    int objectAt(const QPointF& px) const;
    bool onHandle(const QPointF& px) const;
    double snap(double mm) const;
    void applyDrag(const QPointF& px);
    ReportPreparedPage asPrepared() const;
    QImage pictureOf(const ReportObject& o) const;

    ReportPage* m_page = nullptr;
    double m_zoom = 1.0;
    double m_grid = 1.0;
    QList<int> m_selection;
    Drag m_drag = Drag::None;
    QPointF m_dragStart;
    QList<QRectF> m_dragOrigin; // the selected objects' rectangles when the drag started
    bool m_dragChanged = false;
    mutable QHash<QString, QImage> m_pictures;
    QString m_templateFile;
};
