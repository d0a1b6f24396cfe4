/*
 * Shows a prepared report one page at a time, with paging, zooming, printing and export. Buttons,
 * keys and the wheel only set the page number, the zoom mode or the percentage; updateView then
 * works out the scale, sizes the page widget and refreshes labels and buttons. The page widget
 * draws straight from the report's prepared document, which is not copied, so the report has to
 * outlive the window. In the two fitting modes the scale is worked out again whenever the window
 * or the page area changes its size.
 */
#include "ReportPreview.h"

#include "PrintPreparedReport.h"
#include "report/Report.h"
#include "report/ReportExport.h"
#include "report/ReportRender.h"
#include "report/ReportResources.h"
#include "core/Exceptions.h"
#include "gui/GuardedCall.h"
#include "AppUtilsVx.h"
#include "SysUtilsVx.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

QString res(const char* name, const char* def)
{
    return ReportResources::instance().get(QLatin1String(name), QString::fromUtf8(def));
}

// Zoom bounds in percent, applied to a chosen percentage as well as to the scale a fitting mode
// arrives at.
constexpr double kMinZoom = 10;
constexpr double kMaxZoom = 800;
// Counted on both sides of the paper: updateSize adds it twice, and updateView takes it off twice
// before fitting a page.
constexpr int kPaperGap = 12; // grey border around the paper, in pixels

} // namespace

// Draws one page at the preview's zoom.
class ReportPageView : public QWidget {
public:
    // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole
    // rectangle itself.
    explicit ReportPageView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    // Not owned; the preview points it at the report's own document.
    const ReportPreparedDocument* doc = nullptr;
    int page = 0;
    // After changing this, the page or the document, call updateSize, or the widget keeps its old
    // size and picture.
    double pixelsPerMm = 1;

    // Without a document, or for a page past the end, the paper is 0 by 0. A negative page is not
    // tested for here; updateView clamps the number first. At 96 dpi a width of 210 mm gives 794
    // pixels.
    QSize paperPixels() const
    {
        if (!doc || page >= doc->pages.size())
            return QSize(0, 0);
        const QSizeF paper = ReportPaperSize(doc->pages[page].page);
        return QSize(qRound(paper.width() * pixelsPerMm), qRound(paper.height() * pixelsPerMm));
    }
    void updateSize()
    {
        const QSize paper = paperPixels();
        setFixedSize(paper.width() + 2 * kPaperGap, paper.height() + 2 * kPaperGap);
        // Pages of equal size leave the widget's size unchanged, so a repaint has to be requested
        // for the new content to appear.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        if (!doc || page >= doc->pages.size())
            return;
        const QRect paper(QPoint(kPaperGap, kPaperGap), paperPixels());
        p.fillRect(paper.translated(3, 3), QColor(90, 90, 90));
        p.fillRect(paper, Qt::white);
        ReportRenderTarget target;
        target.pixelsPerMm = pixelsPerMm;
        target.origin = paper.topLeft();
        // Objects that reach beyond the paper are cut off at its edge instead of running into the
        // grey border.
        p.setClipRect(paper);
        RenderReportPage(p, doc->pages[page], target, doc->copyName(1));
    }
};

TReportPreview::TReportPreview(Report& report, QWidget* AOwner) : TFormVx(AOwner), m_report(report)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(res("preview.caption", "Preview"));
    SetPosition(poScreenCenter);
    SetBorderStyle(bsSizeable);
    // As large as a page wants, within the screen: room is left for the window frame, so that
    // the title bar stays on a low screen (768 pixels) as well.
    QSize size(900, 800);
    // The limit holds for each direction separately: with 1366 by 728 pixels available, the window
    // becomes 900 by 668.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(40, 60));
    resize(size);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    // The resource name also becomes the object name, and a null hintName means no tooltip. The
    // slot runs through GuardedConnect, and the button is returned so that the paging buttons can
    // be enabled and disabled later.
    auto button = [&](const char* name, const char* def, const char* hintName, auto slot) {
        auto* b = new QToolButton(this);
        b->setText(res(name, def));
        b->setObjectName(QString::fromLatin1(name));
        if (hintName)
            b->setToolTip(res(hintName, def));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // A click must not take the focus from the page area, where the arrow and page keys work.
        b->setFocusPolicy(Qt::NoFocus);
        GuardedConnect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("preview.print", "Print", "preview.printHint", [this] { printReport(); });
    button("export.pdf", "PDF file", "export.pdfCaption", [this] { exportPdf(); });
    button("export.html", "HTML file", "export.htmlCaption", [this] { exportHtml(); });
    bar->addSpacing(12);
    // The paging buttons pass their target unchecked, since setCurrentPage clamps it.
    m_first = button("preview.firstPage", "First page", nullptr, [this] { setCurrentPage(0); });
    m_prior = button("preview.priorPage", "Previous page", nullptr, [this] { setCurrentPage(m_page - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    bar->addWidget(m_pageLabel);
    m_next = button("preview.nextPage", "Next page", nullptr, [this] { setCurrentPage(m_page + 1); });
    m_last = button("preview.lastPage", "Last page", nullptr, [this] { setCurrentPage(pageCount() - 1); });
    bar->addSpacing(12);
    // The reciprocal of the zoom in factor, so one step out and one step in cancel out: 100 to 80
    // and back to 100.
    button("preview.zoomOut", "Zoom out", nullptr, [this] { zoomBy(1 / 1.25); });
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    m_zoomBox->setFocusPolicy(Qt::NoFocus);
    // Shown while the zoom is none of the listed ones (the label beside it gives the figure).
    m_zoomBox->setPlaceholderText(res("preview.zoom", "Zoom"));
    // Each entry carries its percentage as data. The negative values mark the fitting modes and
    // cannot clash with a percentage. updateView counts on these two standing at index 0 and 1.
    m_zoomBox->addItem(res("preview.wholePage", "Whole page"), -1.0);
    m_zoomBox->addItem(res("preview.pageWidth", "Page width"), -2.0);
    for (int pct : {50, 75, 100, 150, 200, 300, 400})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(pct), double(pct));
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // updateView can set the box without being called again from here.
    GuardedConnect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const double v = m_zoomBox->itemData(index).toDouble();
        if (v == -1.0)
            setZoomMode(ZoomWholePage);
        else if (v == -2.0)
            setZoomMode(ZoomPageWidth);
        else
            setZoomPercent(v);
    });
    bar->addWidget(m_zoomBox);
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    m_zoomLabel->setMinimumWidth(40);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_zoomLabel);
    button("preview.zoomIn", "Zoom in", nullptr, [this] { zoomBy(1.25); });
    bar->addStretch(1);
    button("preview.close", "Close", nullptr, [this] { Cancel(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setAlignment(Qt::AlignCenter);
    QPalette grey = m_scroll->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    m_scroll->setPalette(grey);
    m_scroll->setBackgroundRole(QPalette::Window);
    // The page widget fixes its own size from the zoom; a scroll area that resized it would work
    // against that.
    m_scroll->setWidgetResizable(false);
    m_view = new ReportPageView(m_scroll);
    m_view->doc = &m_report.prepared();
    m_scroll->setWidget(m_view);
    // Three objects are watched because events arrive at different ones: page keys at the scroll
    // area, size changes at its viewport, and the wheel at the widget under the mouse.
    m_scroll->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    // Comes last because it uses the labels, buttons, zoom box and page view created above.
    updateView();
}

TReportPreview::~TReportPreview() = default;

int TReportPreview::pageCount() const
{
    return int(m_report.prepared().pages.size());
}

void TReportPreview::setCurrentPage(int page)
{
    const int previous = m_page;
    // For an empty report pageCount() - 1 is -1; the inner max keeps the upper bound at 0, since
    // std::clamp must not get a lower bound above the upper one.
    m_page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    updateView();
    // Another page is read from its top.
    if (m_page != previous)
        m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->minimum());
}

// Worked out from the scale in use, not from m_percent, so it is right in the fitting modes too.
// 96 / 25.4 pixels per millimetre give 100.
double TReportPreview::zoomPercent() const
{
    return m_view->pixelsPerMm * 25.4 / 96 * 100;
}

// The mode stays in force through paging and resizing until a percentage is set.
void TReportPreview::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    updateView();
}

void TReportPreview::setZoomPercent(double percent)
{
    m_zoomMode = ZoomPercent;
    m_percent = std::clamp(percent, kMinZoom, kMaxZoom);
    updateView();
}

void TReportPreview::zoomBy(double factor)
{
    // Starts from the zoom on screen and leaves a fitting mode: a whole page shown at 60 % goes to
    // 75 %.
    setZoomPercent(zoomPercent() * factor);
}

QWidget* TReportPreview::pageView() const
{
    return m_view;
}

QString TReportPreview::pageText() const
{
    return m_pageLabel->text();
}

void TReportPreview::updateView()
{
    const int count = pageCount();
    // Clamped again here, because the page count is read afresh on each call and may be lower than
    // when the page was set.
    m_page = std::clamp(m_page, 0, std::max(0, count - 1));
    m_view->page = m_page;
    if (count == 0) {
        m_pageLabel->setText(res("preview.noPages", "The report has no pages."));
    } else {
        QString label = res("preview.pageOf", "Page %d of %d");
        // Each round replaces the first %d still left: for page 2 of 5 the first round puts in 2
        // and the second 5. A text with fewer placeholders is used without the missing number.
        for (const int n : {m_page + 1, count})
            if (const qsizetype at = label.indexOf(QStringLiteral("%d")); at >= 0)
                label.replace(at, 2, QString::number(n));
        m_pageLabel->setText(label);
    }
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    // With no pages m_page is 0, and 1 < 0 is false, so all four paging buttons are disabled.
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);

    // 100 % gives 96 / 25.4, about 3.78 pixels per millimetre. This value stands unless a fitting
    // mode replaces it below.
    double ppm = m_percent / 100 * 96 / 25.4;
    if (count > 0 && m_zoomMode != ZoomPercent) {
        const QSizeF paper = ReportPaperSize(m_report.prepared().pages[m_page].page);
        const QSize area = m_scroll->viewport()->size() - QSize(2 * kPaperGap, 2 * kPaperGap);
        // Page width leaves room for the vertical scroll bar, so that its appearing does not make
        // the page too wide and bring up a horizontal one.
        const int scrollBar = m_scroll->verticalScrollBar()->sizeHint().width();
        // The lower bound of one pixel keeps the scale positive in a very small window. For a
        // whole A4 page in a viewport of 824 by 700, the width allows 800 / 210 = 3.81 and the
        // height 676 / 297 = 2.28; the smaller one wins, about 60 %.
        const double byWidth
            = std::max(1, area.width() - (m_zoomMode == ZoomPageWidth ? scrollBar : 0)) / paper.width();
        const double byHeight = std::max(1, area.height()) / paper.height();
        ppm = m_zoomMode == ZoomPageWidth ? byWidth : std::min(byWidth, byHeight);
        // With the lower bound reached, a fitted page can be larger than the window and has to be
        // scrolled.
        ppm = std::clamp(ppm, kMinZoom / 100 * 96 / 25.4, kMaxZoom / 100 * 96 / 25.4);
    }
    // Must be set before updateSize and before the zoom label, as both read it from the view.
    m_view->pixelsPerMm = ppm;
    m_view->updateSize();
    // findData returns -1 for a percentage that is not listed, such as 125, and the box then shows
    // its placeholder.
    const int index = m_zoomMode == ZoomWholePage ? 0
        : m_zoomMode == ZoomPageWidth             ? 1
                                                  : m_zoomBox->findData(m_percent);
    m_zoomBox->setCurrentIndex(index);
    m_zoomLabel->setText(QStringLiteral("%1%").arg(qRound(zoomPercent())));
}

void TReportPreview::resizeEvent(QResizeEvent* e)
{
    TFormVx::resizeEvent(e);
    // A fixed percentage does not depend on the window's size, so there is nothing to work out
    // again.
    if (m_zoomMode != ZoomPercent)
        updateView();
}

bool TReportPreview::eventFilter(QObject* watched, QEvent* e)
{
    // Page Up and Page Down turn the page also where the page area has the focus, at any
    // zoom: within a page the arrows, the wheel and the scroll bars move.
    if (e->type() == QEvent::KeyPress && watched == m_scroll) {
        const auto* key = static_cast<QKeyEvent*>(e);
        // Keypad keys count like the normal ones, while any other modifier leaves the key to the
        // scroll area. Returning true keeps the scroll area from also scrolling by a screenful.
        if (!(key->modifiers() & ~Qt::KeypadModifier)
            && (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp)) {
            setCurrentPage(m_page + (key->key() == Qt::Key_PageDown ? 1 : -1));
            return true;
        }
    }
    if (e->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(e);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // A wheel notch is 120 units; two notches at once, 240, zoom by 1.1 squared, which is
            // 1.21. Turning the other way gives negative steps and so divides.
            const int steps = wheel->angleDelta().y() / 120;
            if (steps != 0)
                zoomBy(std::pow(1.1, steps));
            // Taken even when there was no full step, so the page does not scroll while Ctrl is
            // held.
            return true;
        }
    }
    // Queued, so the page widget is resized only after the scroll area has dealt with its own
    // resize event. With this as context, the call is dropped if the window is destroyed first.
    if (e->type() == QEvent::Resize && watched == m_scroll->viewport() && m_zoomMode != ZoomPercent) {
        // Fitting modes follow the window's size.
        QMetaObject::invokeMethod(
            this, [this] { updateView(); }, Qt::QueuedConnection);
    }
    return TFormVx::eventFilter(watched, e);
}

// Receives the keys that the focused child did not use. Page Up and Page Down turn the page here
// with any modifier, while Home, End, plus and minus need Ctrl and otherwise go to the base class.
void TReportPreview::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        if (!(e->modifiers() & ~Qt::KeypadModifier)) {
            Cancel();
            return;
        }
        break;
    case Qt::Key_PageDown: setCurrentPage(m_page + 1); return;
    case Qt::Key_PageUp: setCurrentPage(m_page - 1); return;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier) {
            setCurrentPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) {
            setCurrentPage(pageCount() - 1);
            return;
        }
        break;
    case Qt::Key_Plus:
        if (e->modifiers() & Qt::ControlModifier) {
            zoomBy(1.25);
            return;
        }
        break;
    case Qt::Key_Minus:
        if (e->modifiers() & Qt::ControlModifier) {
            zoomBy(1 / 1.25);
            return;
        }
        break;
    default: break;
    }
    TFormVx::keyPressEvent(e);
}

void TReportPreview::runGuarded(const std::function<void()>& action)
{
    // A silent abort ends the action only; other errors are shown as unhandled ones, and the
    // user stays in the preview.
    Guarded(action, this);
}

void TReportPreview::printReport()
{
    // Printing gets the report itself, while the exports below get only its prepared document.
    runGuarded([this] { PrintPreparedReport(m_report); });
}

void TReportPreview::exportPdf()
{
    // The exporter lives only as long as this call, and the preview serves as the parent window
    // for the export.
    runGuarded([this] {
        ReportPdfExport pdf;
        pdf.exportDocument(m_report.prepared(), this);
    });
}

void TReportPreview::exportHtml()
{
    runGuarded([this] {
        ReportHtmlExport html;
        html.exportDocument(m_report.prepared(), this);
    });
}
