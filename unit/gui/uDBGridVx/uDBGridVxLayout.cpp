// Column layout of the grid: order, widths and visibility pushed to the view, fitting to the
// width, the two-level title, the footer bar and the restore from an ini file.
#include "uDBGridVx.h"
#include "uDBGridVxParts.h"
#include "AppUtilsVx.h"
#include "GraphicsVx.h"
#include "StrUtilsVx.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/IniFile.h"
#include "data/TableModel.h"
#include <QCollator>
#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>
#include <QtMath>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <map>

// ---- order, widths, visibility ----

void TCustomDBGridVx::LayoutChanged()
{
    // While either lock is held or a layout pass is already running, nothing is pushed, so code
    // that holds a lock has to release it before calling this.
    if (m_applyingLayout || m_updateLock > 0 || m_layoutLock > 0)
        return;
    // syncColumnsFromHeader, refitColumns and resizeEvent test the same flag, so the header moves
    // and resizes made below are not taken for user changes and written back into the columns.
    QScopedValueRollback guard(m_applyingLayout, true);
    QList<bool> shown(m_model->columnCount(), false);
    int visual = 0;
    for (auto& c : m_columns) {
        const int l = c->m_section;
        if (l < 0 || l >= m_model->columnCount())
            continue;
        shown[l] = true;
        const int from = m_title->visualIndex(l);
        // Positions are settled from left to right, so a move takes a section from further right
        // and leaves the finished ones alone. For sections in column order 2, 0, 1, section 2
        // moves to position 0; 0 and 1 then already stand at 1 and 2 and need no move.
        if (from != visual)
            m_title->moveSection(from, visual);
        ++visual;
        m_title->setSectionHidden(l, !c->m_visible);
        m_title->resizeSection(l, c->m_width);
    }
    // Model sections that no column refers to would otherwise stay on screen after the placed
    // ones.
    for (int l = 0; l < shown.size(); ++l)
        if (!shown[l])
            m_title->setSectionHidden(l, true);
    // Fitting comes last because the loop above has just set the sections to the unfitted m_width
    // values.
    if (m_autoFit)
        fitColumns();
    m_footer->update();
}

// Scales the visible sections in proportion to m_width so that they fill the viewport. Only the
// header is resized; m_width stays as it was, so repeated fits start from the same proportions and
// rounding does not build up. Both callers hold m_applyingLayout while it runs.
void TCustomDBGridVx::fitColumns()
{
    const QList<TColumnEh*> vis = VisibleColumns();
    int total = 0;
    for (auto* c : vis)
        total += c->m_width;
    const int avail = viewport()->width();
    if (total <= 0 || avail <= 0)
        return;
    int used = 0;
    for (int i = 0; i < vis.size(); ++i) {
        // The last column takes what is left, which absorbs the rounding. Widths 100, 100 and 100
        // in 500 pixels give 166, 166 and 168. The product is formed in 64 bits so that it cannot
        // overflow an int.
        int w = i + 1 == vis.size() ? avail - used : int(qint64(vis[i]->m_width) * avail / total);
        // The minimum wins over the exact fit: when it raises some columns, the total can be wider
        // than the viewport.
        w = qMax(w, m_minAutoFitWidth);
        m_title->resizeSection(vis[i]->m_section, w);
        used += w;
    }
}

// Refits the columns around one section that should hold its present width, sharing the remaining
// space among the others. Unlike fitColumns it writes the results to m_width, so a later
// LayoutChanged reproduces them.
void TCustomDBGridVx::refitColumns(int keptSection)
{
    if (!m_autoFit || m_applyingLayout)
        return;
    QScopedValueRollback guard(m_applyingLayout, true);
    const QList<TColumnEh*> vis = VisibleColumns();
    const int avail = viewport()->width();
    if (vis.isEmpty() || avail <= 0)
        return;
    // The widths as shown become the columns' own, so the others keep their proportions.
    TColumnEh* kept = nullptr;
    int others = 0;
    for (TColumnEh* c : vis) {
        c->m_width = m_title->sectionSize(c->m_section);
        // A sole visible column is not kept but counted with the others, so it is stretched over
        // the whole width.
        if (c->m_section == keptSection && vis.size() > 1)
            kept = c;
        else
            others += c->m_width;
    }
    if (kept) {
        // The kept column may grow only until each other column still has its minimum. With 3
        // visible columns, 300 pixels and a minimum of 50, room is 200, so a width of 260 is cut
        // to 200.
        const int room = avail - (vis.size() - 1) * qMax(1, m_minAutoFitWidth);
        kept->m_width = qBound(qMax(1, m_minAutoFitWidth), kept->m_width, qMax(1, room));
        m_title->resizeSection(kept->m_section, kept->m_width);
    }
    const int rest = avail - (kept ? kept->m_width : 0);
    if (others <= 0 || rest <= 0)
        return;
    int used = 0;
    TColumnEh* lastOther = nullptr;
    for (TColumnEh* c : vis)
        if (c != kept)
            lastOther = c;
    for (TColumnEh* c : vis) {
        if (c == kept)
            continue;
        // The last column other than the kept one takes the remainder. Continuing with a rest of
        // 100 and others of 40 and 60: the first gets 40, raised to the minimum of 50, and the
        // last gets 100 - 50 = 50.
        int w = c == lastOther ? rest - used : int(qint64(c->m_width) * rest / others);
        w = qMax(w, m_minAutoFitWidth);
        c->m_width = w;
        m_title->resizeSection(c->m_section, w);
        used += w;
    }
    m_footer->update();
}

// The reverse of LayoutChanged: m_columns is reordered to match the visual order of the header. It
// does nothing while a layout is being applied, when the header is only partly arranged.
void TCustomDBGridVx::syncColumnsFromHeader()
{
    if (m_applyingLayout)
        return;
    // Columns without a section compare as INT_MAX and go to the end; the stable sort keeps their
    // order among themselves.
    std::stable_sort(m_columns.begin(), m_columns.end(), [this](const auto& a, const auto& b) {
        const int va = a->m_section < 0 ? INT_MAX : m_title->visualIndex(a->m_section);
        const int vb = b->m_section < 0 ? INT_MAX : m_title->visualIndex(b->m_section);
        return va < vb;
    });
}

void TCustomDBGridVx::resizeEvent(QResizeEvent* e)
{
    // The base class goes first, so that fitting and the footer work with the geometry it has
    // updated.
    QTableView::resizeEvent(e);
    if (m_autoFit && !m_applyingLayout) {
        QScopedValueRollback guard(m_applyingLayout, true);
        fitColumns();
    }
    updateFooterGeometry();
}

void TCustomDBGridVx::SetFooterRowCount(int v)
{
    // A negative count becomes 0, which hides the footer.
    m_footerRowCount = qMax(0, v);
    updateFooterGeometry();
}

void TCustomDBGridVx::updateFooterGeometry()
{
    const int h = m_footerRowCount * verticalHeader()->defaultSectionSize();
    // The call replaces all four margins, so the room for the row header and the title has to be
    // given again along with the footer's strip at the bottom.
    setViewportMargins(verticalHeader()->isVisible() ? verticalHeader()->width() : 0,
        m_title->isVisible() ? m_title->height() : 0, 0, h);
    if (h <= 0) {
        m_footer->hide();
        return;
    }
    const QRect vp = viewport()->geometry();
    // QRect::bottom() is top + height - 1, hence the + 1: a viewport at 20 with height 100 ends at
    // 119 and the footer starts at 120. The geometry is read after the margins are set, so it
    // already leaves the strip free.
    m_footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), h);
    m_footer->show();
    m_footer->raise();
}

// ---- widths for a font ----

namespace {
int SampleTextWidth(const QString& fontName, int fontSize)
{
    QFont f(fontName);
    // setPointSize requires a size above 0.
    f.setPointSize(qMax(1, fontSize));
    return QFontMetrics(f).horizontalAdvance(QStringLiteral("Wg"));
}
} // namespace

// Scales a width by the ratio of a sample text measured in the current font and in the old one. If
// the sample is 30 wide now and was 20, a width of 100 becomes 150. An empty old name means the
// family is unchanged and only the size differs.
int TCustomDBGridVx::ReCalcColumnWidth(int AOldWidth, int AOldFontSize, const QString& AOldFontName) const
{
    const QString oldName = AOldFontName.isEmpty() ? font().family() : AOldFontName;
    // QFontInfo gives a point size even when the font was set in pixels, where QFont::pointSize()
    // returns -1.
    const int now = SampleTextWidth(font().family(), QFontInfo(font()).pointSize());
    const int was = SampleTextWidth(oldName, AOldFontSize);
    // An old font that measures nothing gives no ratio: the width stays.
    return was > 0 ? MulDiv(AOldWidth, now, was) : AOldWidth;
}

// The stored widths themselves are scaled, so a second call with the same old font scales them
// again.
void TCustomDBGridVx::ReCalcColumnsWidth(const QString& AOldFontName, int AOldFontSize)
{
    BeginLayout();
    for (auto& c : m_columns)
        c->m_width = ReCalcColumnWidth(c->m_width, AOldFontSize, AOldFontName);
    EndLayout();
}

void TCustomDBGridVx::OptimizeColsWidthVx()
{
    for (TColumnEh* c : VisibleColumns()) {
        resizeColumnToContents(c->m_section);
        // The measured width has to be copied back, since LayoutChanged sets the sections from
        // m_width and would undo the resize. With auto-fit on, the content widths then serve as
        // proportions.
        c->m_width = m_title->sectionSize(c->m_section);
    }
    LayoutChanged();
}

// ---- restore from an ini file ----

namespace {
// The N-th (1-based) run of characters that are neither a blank nor a comma; "" when none.
QString NthWord(const QString& s, int n)
{
    // A run of separators counts as one, so an empty field is not a word: in "3,,80" word 2 is
    // "80".
    int count = 0;
    int i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char(',')))
            ++i;
        if (i >= s.size())
            break;
        const int start = i;
        while (i < s.size() && s[i] != QLatin1Char(' ') && s[i] != QLatin1Char(','))
            ++i;
        if (++count == n)
            return s.mid(start, i - start);
    }
    return {};
}

bool WordInt(const QString& s, int n, int& out)
{
    bool ok = false;
    const int v = NthWord(s, n).toInt(&ok);
    // On a missing or non-numeric word out keeps its value, so callers load it with their default
    // first.
    if (ok)
        out = v;
    return ok;
}
} // namespace

int TCustomDBGridVx::RestoreColumnsLayoutIniVx(const QString& IniFileName, const QString& Section,
    TColumnEhRestoreParams RestoreParams, int AActualFontHeight)
{
    IniFile ini(IniFileName);
    return RestoreColumnsLayoutIniVx(ini, Section, RestoreParams, AActualFontHeight);
}

// Applies the stored entry of each column, read under "objectName.FieldName", as far as
// RestoreParams selects its parts, and returns how many columns had one. The words of an entry are
// position, width, sort marker, visibility, sort index, drop-down rows and drop-down width.
int TCustomDBGridVx::RestoreColumnsLayoutIniVx(
    IniFile& Ini, const QString& Section, TColumnEhRestoreParams RestoreParams, int AActualFontHeight)
{
    // The destructor also runs when the range check below throws, so the update lock and auto-fit
    // are put back on that path too. EndUpdateVx comes before LayoutChanged, which returns early
    // while m_updateLock is above 0.
    struct Finish {
        TCustomDBGridVx* g;
        bool autoFit;
        ~Finish()
        {
            g->EndUpdateVx();
            if (autoFit)
                g->SetAutoFitColWidths(true);
            else
                g->LayoutChanged();
        }
    };
    BeginUpdateVx();
    // m_autoFit must be captured here, before the next line clears it.
    Finish finish{this, m_autoFit};
    m_autoFit = false;

    // Stored positions sorted as texts ("007=Weight"), case-insensitive, no duplicates.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList order;
    std::vector<int> sortIndex(m_columns.size(), 0);
    int count = 0;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        TColumnEh& c = *m_columns[i];
        const QString value
            = Ini.readString(Section, QStringLiteral("%1.%2").arg(objectName(), c.FieldName()));
        if (value.isEmpty())
            continue;
        ++count;
        int pos = 0;
        WordInt(value, 1, pos);
        // Frozen columns stay out of the ordering and keep their places; their other settings are
        // still restored.
        if (int(i) >= m_frozenCols) {
            // Padding to three digits makes text order agree with number order: "002" sorts before
            // "010", while "2" would come after "10".
            const QString text = IntToStrZero(pos, 3) + QLatin1Char('=') + c.FieldName();
            bool present = false;
            for (const QString& t : order)
                present = present || collator.compare(t, text) == 0;
            if (!present) {
                auto at = std::lower_bound(order.begin(), order.end(), text,
                    [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
                order.insert(at, text);
            }
        }
        int w = c.m_width;
        if (RestoreParams & crpColWidthsEh) {
            WordInt(value, 2, w);
            // Widths are stored relative to a font height of -12: with an actual height of -18 a
            // stored 100 becomes 150. If the width word is missing, the current width is scaled
            // instead.
            c.m_width = qMax(0, MulDiv(w, AActualFontHeight, -12)); // a stored negative width counts as 0
        }
        if (RestoreParams & crpSortMarkerEh) {
            int m = c.SortMarker;
            // A marker outside smNoneEh to smUpEh is ignored and the column keeps its present one.
            if (WordInt(value, 3, m) && m >= smNoneEh && m <= smUpEh)
                c.SortMarker = TSortMarkerEh(m);
            int si = 0;
            WordInt(value, 5, si);
            sortIndex[i] = si;
        }
        if (RestoreParams & crpColVisibleEh) {
            int v = c.m_visible ? 1 : 0;
            WordInt(value, 4, v);
            c.m_visible = v != 0;
        }
        if (RestoreParams & crpDropDownRowsEh) {
            int r = c.DropDownRows;
            WordInt(value, 6, r);
            // Columns handled before the throw keep what was restored; sort indexes and order,
            // applied after the loop, are then left untouched.
            if (r < 0)
                throw ERangeError(QStringLiteral("Range check error"));
            c.DropDownRows = r;
        }
        if (RestoreParams & crpDropDownWidthEh)
            WordInt(value, 7, c.DropDownWidth);
    }
    // Every column is written, so one without a stored entry or without that word ends up with
    // SortIndex 0.
    if (RestoreParams & crpSortMarkerEh)
        for (size_t i = 0; i < m_columns.size(); ++i)
            m_columns[i]->SortIndex = sortIndex[i];
    if (RestoreParams & crpColIndexEh) {
        for (int j = 0; j < order.size(); ++j) {
            const QString name = StrToNV(order[j]).Value;
            for (size_t k = 0; k < m_columns.size(); ++k) {
                if (collator.compare(m_columns[k]->FieldName(), name) != 0)
                    continue;
                // The rank in the sorted list, not the stored number, gives the target, so gaps in
                // the numbers do no harm. With 1 frozen column, A B C D and the order D, C, B: D
                // goes to 1 (A D B C), then C to 2 (A D C B), and B is in place. The upper limit
                // keeps the insert within the vector, which is one shorter after the erase.
                const size_t to = size_t(qMin(m_frozenCols + j, int(m_columns.size()) - 1));
                auto col = std::move(m_columns[k]);
                m_columns.erase(m_columns.begin() + long(k));
                m_columns.insert(m_columns.begin() + long(to), std::move(col));
            }
        }
    }
    return count;
}

// ---- title ----

QString TCustomDBGridVx::SectionTitle(int section) const
{
    // A section that belongs to no column falls back to the model's header text.
    for (auto& c : m_columns)
        if (c->m_section == section)
            return c->TitleCaption();
    return m_model->headerData(section, Qt::Horizontal).toString();
}

QSize TCustomDBGridVx::Title::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    if (m_grid->m_useMultiTitle)
        s.setHeight(qMax(s.height(), 2 * fontMetrics().height() + 8));
    return s;
}

void TCustomDBGridVx::Title::paintSection(QPainter* painter, const QRect& rect, int section) const
{
    const QString title = m_grid->SectionTitle(section);
    const int bar = title.indexOf(QLatin1Char('|'));
    // A title without a bar uses the full height, and with two-level titles off a bar is shown as
    // part of the text.
    if (!m_grid->m_useMultiTitle || bar < 0) {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = section;
        opt.text = title;
        opt.textAlignment = Qt::AlignCenter;
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        m_grid->paintFixedLines(*painter, rect, false);
        return;
    }
    // Upper caption shared by the neighbours with the same text: each section draws its part
    // of the text centred over the whole group.
    const QString top = title.left(bar);
    int first = visualIndex(section), last = first;
    auto topOf = [&](int visual) {
        const int l = logicalIndex(visual);
        if (l < 0 || isSectionHidden(l))
            return QString();
        const QString t = m_grid->SectionTitle(l);
        const int b = t.indexOf(QLatin1Char('|'));
        return b < 0 ? QString() : t.left(b);
    };
    // The group grows over visual neighbours in both directions. For "Size|W", "Size|H", "Weight"
    // the first two sections share "Size", and the third ends the group because its title has no
    // bar.
    while (first > 0 && topOf(first - 1) == top)
        --first;
    while (last + 1 < count() && topOf(last + 1) == top)
        ++last;
    const int half = rect.height() / 2;
    const int left = sectionViewportPosition(logicalIndex(first));
    const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.section = section;
    opt.rect = QRect(rect.left(), rect.top(), rect.width(), half);
    opt.text.clear();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->save();
    // The text rectangle spans the whole group, so the clip limits this call to its own section;
    // the neighbours draw the rest. The clip is dropped again before the lower half is painted.
    painter->setClipRect(opt.rect);
    painter->drawText(QRect(left, rect.top(), right - left, half), Qt::AlignCenter, top);
    painter->restore();
    m_grid->paintFixedLines(*painter, opt.rect, false);
    // The lower half takes the odd pixel: a height of 41 splits into 20 and 21.
    opt.rect = QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
    // Only the first bar divides the title, so "A|B|C" shows A above "B|C".
    opt.text = title.mid(bar + 1);
    opt.textAlignment = Qt::AlignCenter;
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    m_grid->paintFixedLines(*painter, opt.rect, false);
}

// ---- footer ----

double TCustomDBGridVx::FooterValue(int columnIndex) const
{
    const TColumnEh* c = Column(columnIndex);
    DataSet* ds = dataSet();
    if (!c || !ds || !ds->active())
        return 0;
    const Field* f = c->field();
    if (!f)
        return 0;
    // -1 matches no row, so outside editing every record is summed.
    const int current = ds->isEditing() ? ds->currentIndex() : -1;
    const bool inserting = ds->state() == dsInsert;
    // The record being inserted is added to the count separately.
    if (c->FooterValueType == fvtCount)
        return ds->recordCount() + (inserting ? 1 : 0);
    if (c->FooterValueType != fvtSum)
        return 0;
    double sum = 0;
    for (int r = 0; r < ds->recordCount(); ++r) {
        // With rows 10, 20, 30 and the 20 being changed to 25, the loop gives 40 and the pending
        // value brings it to 65. During an insert no existing row is left out.
        if (r == current && !inserting)
            continue; // its pending edit counts instead
        const Value v = ds->value(r, f);
        if (!v.isEmptyOrNull())
            sum += v.toDouble();
    }
    if (ds->isEditing() && !f->isNull())
        sum += f->value().toDouble();
    return sum;
}

QString TCustomDBGridVx::FooterDisplayText(int columnIndex) const
{
    const TColumnEh* c = Column(columnIndex);
    if (!c || c->FooterValueType == fvtNon)
        return {};
    if (c->FooterValueType == fvtStaticText)
        return c->FooterText;
    const Field* f = c->field();
    // The field's display format applies to counts as well as sums; without a field or a format
    // the fallback pattern is used.
    const QString pattern = f && !f->displayFormat().isEmpty() ? f->displayFormat() : QStringLiteral("0.##");
    return FormatFloat(pattern, FooterValue(columnIndex));
}

void TCustomDBGridVx::Footer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TColor fc = m_grid->m_colors.FooterColor;
    p.fillRect(rect(), ColorToQColor(fc == clNone ? clBtnFace : fc));
    for (int i = 0; i < m_grid->ColumnCount(); ++i) {
        TColumnEh* c = m_grid->Column(i);
        if (c->m_section < 0 || !c->Visible())
            continue;
        // Position and width come from the grid's own columns, so the cells follow horizontal
        // scrolling and resizing.
        const int x = m_grid->columnViewportPosition(c->m_section);
        const QRect cell(x, 0, m_grid->columnWidth(c->m_section), height());
        p.setPen(m_grid->FooterLineColor());
        // drawRect with a one-pixel pen extends one pixel past the width and height, so the
        // rectangle is reduced to stay inside the cell.
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::WindowText));
        const Field* f = c->field();
        const Qt::Alignment align = (f && f->isNumeric()) ? Qt::AlignRight : Qt::AlignLeft;
        QString text;
        try {
            text = m_grid->FooterDisplayText(i); // sums read the data set
        } catch (...) {
            m_grid->paintFailed(std::current_exception());
        }
        p.drawText(cell.adjusted(3, 0, -3, 0), align | Qt::AlignVCenter, text);
    }
}

// ---- indicator column ----

QSize TCustomDBGridVx::Indicator::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setWidth(ScaleValue(12));
    return s;
}

void TCustomDBGridVx::Indicator::paintSection(QPainter* painter, const QRect& rect, int section) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = section;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
    m_grid->paintFixedLines(*painter, rect, true);
    const TIndicatorMarkVx mark = m_grid->IndicatorMark(section);
    if (mark == imNoneVx)
        return;
    painter->save();
    painter->setClipRect(rect);
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::ButtonText);
    const QPointF c = QRectF(rect).center();
    // Taking the shorter side keeps the mark in proportion: a 12 by 20 cell gives 1, a 24 by 18
    // cell gives 1.5.
    const qreal u = qMin(rect.width(), rect.height()) / 12.0; // one unit of the 12-pixel column
    switch (mark) {
    case imCurrentVx: {
        QPainterPath arrow;
        arrow.moveTo(c + QPointF(-2 * u, -4 * u));
        arrow.lineTo(c + QPointF(2.5 * u, 0));
        arrow.lineTo(c + QPointF(-2 * u, 4 * u));
        arrow.closeSubpath();
        painter->fillPath(arrow, ink);
        break;
    }
    case imEditVx: {
        // A pencil: the shaft from the upper right to the point at the lower left.
        QPen pen(ink, 2 * u, Qt::SolidLine, Qt::FlatCap);
        painter->setPen(pen);
        painter->drawLine(c + QPointF(3 * u, -4 * u), c + QPointF(-1.5 * u, 2.5 * u));
        QPainterPath tip;
        tip.moveTo(c + QPointF(-2.4 * u, 1.8 * u));
        tip.lineTo(c + QPointF(-0.6 * u, 3.2 * u));
        tip.lineTo(c + QPointF(-3 * u, 4.5 * u));
        tip.closeSubpath();
        painter->fillPath(tip, ink);
        break;
    }
    case imInsertVx: {
        // A star of three strokes.
        painter->setPen(QPen(ink, 1.6 * u, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) {
            // The strokes run through the centre at 90, 150 and 210 degrees, giving six rays 60
            // degrees apart, each 3.5 units long.
            const qreal a = qDegreesToRadians(90.0 + 60.0 * i);
            const QPointF d(3.5 * u * qCos(a), 3.5 * u * qSin(a));
            painter->drawLine(c - d, c + d);
        }
        break;
    }
    case imNoneVx: break;
    }
    painter->restore();
}
