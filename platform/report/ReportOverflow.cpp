#include "ReportOverflow.h"

#include "ReportRender.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace {

// The PDF export's and a high-resolution printer's resolution: texts are measured as they are
// laid out there rather than at a screen's coarse size.
constexpr int kMeasureDpi = 1200;

} // namespace

QList<ReportTextOverflow> FindTextOverflows(const ReportPreparedDocument& doc, int copies)
{
    QList<ReportTextOverflow> out;
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&device);
    ReportRenderTarget target;
    target.pixelsPerMm = device.logicalDpiY() / 25.4;
    for (int page = 0; page < doc.pages.size(); ++page) {
        for (const ReportPreparedObject& po : doc.pages[page].objects) {
            if (po.object.kind != ReportObjectKind::Memo || !po.filled)
                continue;
            // Only a text with a copy-name place differs between the copies.
            const int tried = po.textParts.size() > 1 ? std::max(1, copies) : 1;
            ReportTextFit worst;
            for (int copy = 1; copy <= tried; ++copy) {
                const QString text = po.textForCopy(doc.copyName(copy));
                if (text.isEmpty())
                    continue;
                const ReportTextFit fit = ReportMemoFit(painter, po.object, text, target);
                if (fit.cut > worst.cut)
                    worst = fit;
            }
            if (worst.cut > 0)
                out.append({po.object.name, page, worst.lines, worst.cut});
        }
    }
    return out;
}
