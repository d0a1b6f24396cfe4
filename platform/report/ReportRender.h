#pragma once
// Draws prepared pages with QPainter in millimetres, onto any paint device at any scale:
// positions are turned into device units and the text is laid out at the device's own size,
// so the page stays crisp at every zoom and in every printer resolution.

#include "ReportPrepared.h"
#include "ReportTextLayout.h"

#include <QPointF>
#include <QSizeF>

class QPainter;

struct ReportRenderTarget {
    double pixelsPerMm = 1; // device units per millimetre
    QPointF origin; // device position of the paper's top left corner
};

// Draws one page (white paper not included) for the given copy name.
void RenderReportPage(QPainter& painter, const ReportPreparedPage& page, const ReportRenderTarget& target,
    const QString& copyName);

// How a memo's text fits its box when drawn on painter's device at target's scale.
ReportTextFit ReportMemoFit(
    QPainter& painter, const ReportObject& memo, const QString& text, const ReportRenderTarget& target);

// The paper of a page in mm, as it lies (width and height swapped for a landscape page whose
// size was given portrait).
QSizeF ReportPaperSize(const ReportPage& page);
