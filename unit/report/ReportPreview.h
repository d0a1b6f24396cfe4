#pragma once
// The preview window of a prepared report: a modal form (TFormVx) that shows one page at a
// time, zoomed to the whole page, the page width or a percentage (Ctrl+wheel and the zoom
// buttons step it), pages through the document (buttons, Page Up/Down, Home/End) and prints or
// exports it. Pages are drawn as vectors at the zoom's own size, so they stay crisp.
// Tests drive it through TFormVx::SetModalRunner; printing and export go through their seams
// (ReportPrinting's output provider, the file dialogs).

#include "uFormVx.h"

#include <QPointer>
#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;
class Report;
class ReportPageView;

class TReportPreview : public TFormVx {
    Q_OBJECT

public:
    enum ZoomMode { ZoomWholePage, ZoomPageWidth, ZoomPercent };

    explicit TReportPreview(Report& report, QWidget* AOwner = nullptr);
    ~TReportPreview() override;

    int pageCount() const;
    int currentPage() const { return m_page; } // 0-based
    void setCurrentPage(int page);
    ZoomMode zoomMode() const { return m_zoomMode; }
    // The effective zoom in percent of the paper's real size on a 96 dpi screen.
    double zoomPercent() const;
    void setZoomMode(ZoomMode mode);
    void setZoomPercent(double percent);
    void zoomBy(double factor);

    void printReport();
    void exportPdf();
    void exportHtml();

    // The widget that draws the page (tests grab it).
    QWidget* pageView() const;
    QString pageText() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void updateView();
    void runGuarded(const std::function<void()>& action);

    Report& m_report;
    int m_page = 0;
    ZoomMode m_zoomMode = ZoomWholePage;
    double m_percent = 100;
    QScrollArea* m_scroll = nullptr;
    ReportPageView* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_prior = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
};
