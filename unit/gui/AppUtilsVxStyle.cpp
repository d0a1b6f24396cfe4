// The library look, glyphs, text measuring and small control factories.
#include "AppUtilsVx.h"
#include "gui/GuardedCall.h"

#include "StrUtilsVx.h"
#include "StylesVx.h"
#include "GraphicsVx.h"
#include "UserDlg.h"
#include "uDBEls.h"
#include "uResVxEnglish.h"
#include "data/DataSet.h"
#include "core/Exceptions.h"
#include "gui/BitmapResource.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

// Before the input dialog's controls header, which keeps a pointer to a label.
#include <QLabel>
#include "uInputValueVxControls.h"

namespace {
const QColor kGrey(0x80, 0x80, 0x80);

bool isEdit(const QObject* o)
{
    return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o)
        || (qobject_cast<const QTextEdit*>(o) && !o->inherits("QTextBrowser"));
}

bool isReadOnly(const QObject* o)
{
    const QVariant ro = o->property("readOnly");
    return ro.isValid() && ro.toBool();
}

// The font a widget has when nothing set its own (the parent's).
bool hasOwnFont(const QWidget* w)
{
    return w->testAttribute(Qt::WA_SetFont);
}

// A panel: a plain container of controls (a QWidget or QFrame of its own class), not a window
// and not one of Qt's own parts of a compound control.
bool isPanel(const QWidget* w)
{
    const QMetaObject* mo = w->metaObject();
    return !w->isWindow() && !w->objectName().startsWith(QLatin1String("qt_"))
        && (mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject);
}

// The panel drops a background colour of its own and takes its parent's, now and when the
// parent's changes (the other colours it set stay).
void followParentColor(QWidget* w)
{
    const QPalette pal = w->palette();
    const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
    bool ownBackground = false;
    for (QPalette::ColorGroup g : groups)
        ownBackground = ownBackground || pal.isBrushSet(g, QPalette::Window);
    if (!ownBackground)
        return;
    QPalette kept; // resolves nothing of its own until a colour is set
    for (QPalette::ColorGroup g : groups)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = QPalette::ColorRole(r);
            if (role != QPalette::Window && pal.isBrushSet(g, role))
                kept.setBrush(g, role, pal.brush(g, role));
        }
    w->setPalette(kept);
}

// The colour combo box: the named colours under their names of the colour list, and the texts
// of its dialog item and of the colours added to it. The styling runs when the form is first
// shown; a combo box whose creator has set it up by then (its dialog text given, as the input
// dialog does with the rows it builds at run time) keeps what it was given.
void styleColorCombo(TColorComboBoxVx* c)
{
    if (!c->ColorDialogText().isEmpty())
        return;
    QString list;
    ColorListText(list);
    for (const QString& line : list.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const int eq = line.indexOf(QLatin1Char('='));
        const TColor color = TextToColor(line.left(eq));
        for (int i = 0; i < c->count(); ++i)
            if (c->itemData(i).isValid() && c->itemData(i).toInt() == color)
                c->setItemText(i, line.mid(eq + 1));
    }
    const QString custom = ResStr(ResVxEnglish::Custom);
    c->SetColorDialogText(custom + QStringLiteral("..."));
    c->SetNewColorText(custom);
}

void styleFont(QWidget* w)
{
    if (!hasOwnFont(w) || w->inherits("QAbstractItemView") || w->inherits("QTextEdit"))
        return;
    QFont f = w->font();
    const QFont parentFont = w->parentWidget() ? w->parentWidget()->font() : QApplication::font();
    const bool plainDefault = f.family() == parentFont.family() && f.pixelSize() == 11 && !f.bold()
        && !f.italic() && !f.underline() && !f.strikeOut()
        && w->palette().color(QPalette::WindowText) == QApplication::palette().color(QPalette::WindowText);
    if (plainDefault) {
        w->setAttribute(Qt::WA_SetFont, false);
        w->setFont(QFont());
        return;
    }
    f.setFamily(QStringLiteral("Tahoma"));
    f.setStyleStrategy(
        TScreenVx::FontQuality() == fqClearType ? QFont::PreferAntialias : QFont::PreferDefault);
    const bool onlyItalic = f.italic() && !f.bold() && !f.underline() && !f.strikeOut();
    if (onlyItalic) {
        f.setItalic(false);
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, kGrey);
        pal.setColor(QPalette::Text, kGrey);
        w->setPalette(pal);
    }
    w->setFont(f);
}
} // namespace

// ---- The library look ----

void TAdvEvent::DropDownBoxGetCellParams(const DataSet& AList, int ARecordIndex, QColor& AFontColor)
{
    const Field* field = AList.findField(QStringLiteral("FontColor"));
    if (!field)
        return;
    const TColor color = TextToColor(AList.text(ARecordIndex, field));
    if (IsColorSet(color))
        AFontColor = ColorToQColor(color);
}

void StyleControls(QObject* AComponent)
{
    if (auto* dlg = qobject_cast<TUserDlg*>(AComponent)) {
        dlg->SetFontHeight(ScaleToUserDPI(-13));
        return;
    }
    auto* w = qobject_cast<QWidget*>(AComponent);
    // The lookup combo box's info edit belongs to the box, which gives it its look.
    if (!w || qobject_cast<TEditEls*>(w))
        return;
    // Edits: the read-only or the edit background.
    if (isEdit(w)) {
        QPalette pal = w->palette();
        pal.setColor(
            QPalette::Base, ColorToQColor(isReadOnly(w) ? SchemeReadOnlyColor() : SchemeEditColor()));
        w->setPalette(pal);
    }
    // Containers paint their own background rather than let their parent's painting show
    // through them; a panel's background is its parent's colour.
    if (isPanel(w) || qobject_cast<QGroupBox*>(w))
        w->setAutoFillBackground(true);
    if (isPanel(w))
        followParentColor(w);
    styleFont(w);
    if (auto* colors = qobject_cast<TColorComboBoxVx*>(w)) {
        styleColorCombo(colors);
        return;
    }
    // A lookup combo box colours its list's rows by a "FontColor" field unless it has a
    // cell handler of its own.
    if (auto* els = qobject_cast<TCustomDBEls*>(w); els && !els->OnDropDownBoxGetCellParams)
        els->OnDropDownBoxGetCellParams = [](TCustomDBEls& sender, TDropDownCellParamsVx& params) {
            if (params.RecordIndex >= 0 && sender.ListDataSet())
                TAdvEvent::DropDownBoxGetCellParams(
                    *sender.ListDataSet(), params.RecordIndex, params.FontColor);
        };
    // Radio buttons are centred vertically in their group.
    if (auto* group = qobject_cast<QGroupBox*>(w))
        if (group->findChild<QRadioButton*>() && group->layout())
            group->layout()->setAlignment(Qt::AlignVCenter);
}

void StyleComponents(QObject* AOwner)
{
    if (!AOwner)
        return;
    for (QObject* child : AOwner->findChildren<QObject*>())
        StyleControls(child);
}

void SetControlEnabled(QWidget* AControl, bool AEnabled, bool ARecursive)
{
    if (!AControl)
        return;
    AControl->setEnabled(AEnabled);
    QPalette pal = AControl->palette();
    const QColor disabled = ColorToQColor(SchemeDisabledTextColor());
    if (!AEnabled) {
        pal.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
        pal.setColor(QPalette::Disabled, QPalette::Text, disabled);
        AControl->setPalette(pal);
    } else if (pal.color(QPalette::Active, QPalette::WindowText) == disabled) {
        pal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
        AControl->setPalette(pal);
    }
    if (ARecursive)
        for (QWidget* child : AControl->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            SetControlEnabled(child, AEnabled, true);
}

// ---- Glyphs and icons ----

QImage CreateGlyphPair(const QImage& ABitmap)
{
    KV_ASSERT(!ABitmap.isNull(), QStringLiteral("CreateGlyphPair: no bitmap"));
    const QImage src = ABitmap.convertToFormat(QImage::Format_ARGB32);
    QImage grey = src.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
    // Keep the transparency of the original in the grey half.
    for (int y = 0; y < src.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* g = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < src.width(); ++x)
            g[x] = qRgba(qRed(g[x]), qGreen(g[x]), qBlue(g[x]), qAlpha(s[x]));
    }
    QImage pair(src.width() * 2, src.height(), QImage::Format_ARGB32);
    pair.fill(Qt::transparent);
    QPainter p(&pair);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, src);
    p.drawImage(src.width(), 0, grey);
    return pair;
}

QImage LoadGlyphPair(const QString& AResName)
{
    return CreateGlyphPair(LoadBitmapResource(AResName).toImage());
}

void LoadButtonGlyph(QWidget* AControl, const QString& AResName)
{
    auto* button = qobject_cast<QAbstractButton*>(AControl);
    if (!button)
        return;
    const QImage pair = LoadGlyphPair(AResName);
    const int w = pair.width() / 2;
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(pair.copy(0, 0, w, pair.height())), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(pair.copy(w, 0, w, pair.height())), QIcon::Disabled);
    button->setIcon(icon);
    button->setIconSize(QSize(w, pair.height()));
}

QIcon LoadIconFromBitmapResource(const QString& AResName)
{
    QImage img = LoadBitmapResource(AResName).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = 0;
    }
    return QIcon(QPixmap::fromImage(img));
}

void LoadIconFromBitmapResource(const QString& AResName, QWidget* ATarget)
{
    const QIcon icon = LoadIconFromBitmapResource(AResName);
    if (ATarget)
        ATarget->setWindowIcon(icon);
}

// ---- Text measuring ----

bool GetCaptionText(const QObject* AControl, QString& AText)
{
    AText.clear();
    if (!AControl)
        return false;
    for (const char* prop : {"text", "title"}) {
        const QVariant v = AControl->property(prop);
        if (v.isValid() && v.canConvert<QString>()) {
            AText = v.toString();
            return true;
        }
    }
    return false;
}

int TextWidthInFont(const QString& AText, const QFont& AFont)
{
    QFont f = AFont;
    if (AText.contains(QLatin1String("<b>"), Qt::CaseInsensitive))
        f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(StripFormatTags(AText, false));
}

int CaptionTextWidth(const QString& AText, const QWidget* AControl)
{
    return AControl ? TextWidthInFont(AText, AControl->font()) : 0;
}

int FitButtonToCaption(QWidget* AControl)
{
    QString caption;
    if (!AControl || !GetCaptionText(AControl, caption))
        return AControl ? AControl->width() : 0;
    const int width = CaptionTextWidth(caption, AControl) + 35;
    if (AControl->property("kvAlignRight").toBool()) {
        const int right = AControl->x() + AControl->width();
        AControl->setGeometry(right - width, AControl->y(), width, AControl->height());
    } else {
        AControl->resize(width, AControl->height());
    }
    return width;
}

int WrappedTextHeight(const QString& AText, const QFont& ABaseFont, int AWidth, int AFontHeight)
{
    QFont f = ABaseFont;
    if (AFontHeight != 0)
        f.setPixelSize(qAbs(AFontHeight));
    const QString text = StripFormatTags(HtmlBreaksToText(AText), false);
    return QFontMetrics(f)
        .boundingRect(QRect(0, 0, qMax(1, AWidth), 100000), Qt::TextWordWrap, text)
        .height();
}

// ---- Control factories ----

QPushButton* CreateBitBtn(QWidget* AParent, const QString& ACaption, const std::function<void()>& AOnClick,
    const QString& AGlyphName)
{
    auto* btn = new QPushButton(AParent);
    btn->resize(btn->width(), qRound(25.0 * TScreenVx::UserDPI() / 96));
    btn->setText(ACaption);
    if (AOnClick)
        GuardedConnect(btn, &QPushButton::clicked, btn, AOnClick);
    if (!AGlyphName.isEmpty())
        LoadButtonGlyph(btn, AGlyphName);
    FitButtonToCaption(btn);
    return btn;
}

QGroupBox* CreateRadioGroup(QWidget* AParent)
{
    auto* group = new QGroupBox(AParent);
    auto* layout = new QVBoxLayout(group);
    layout->setAlignment(Qt::AlignVCenter);
    return group;
}

void DrawSeparatorTitle(
    QPainter& ACanvas, const QRect& ARect, const QColor& AColor1, const QColor& AColor2, const QString& AText)
{
    ACanvas.fillRect(ARect, AColor1);
    QRect strip = ARect;
    strip.setTop(ARect.top() + 1);
    strip.setHeight(1);
    strip.setLeft(ARect.left() + qRound(12.0 * TScreenVx::UserDPI() / 96));
    ACanvas.fillRect(strip, AColor2);
    if (AText.isEmpty())
        return;
    ACanvas.save();
    QFont f = ACanvas.font();
    f.setItalic(true);
    ACanvas.setFont(f);
    ACanvas.setPen(kGrey);
    ACanvas.drawText(strip.left(), strip.top() + QFontMetrics(f).ascent(), AText);
    ACanvas.restore();
}

void ForEachMenuItem(QAction* AItem, const std::function<void(QAction*)>& AProc)
{
    if (!AItem)
        return;
    AProc(AItem);
    if (QMenu* sub = AItem->menu()) {
        QObject::disconnect(AItem, &QAction::triggered, nullptr, nullptr);
        for (QAction* child : sub->actions())
            ForEachMenuItem(child, AProc);
    }
}

void ForEachItemOfMenu(QWidget* AMenu, const std::function<void(QAction*)>& AProc)
{
    if (!AMenu)
        return;
    for (QAction* item : AMenu->actions())
        ForEachMenuItem(item, AProc);
}

void UniqueComponentName(const QObject* AOwner, const QString& AClassName, QString& AName)
{
    const QString base = AClassName.mid(1);
    for (int n = 1;; ++n) {
        AName = base + QString::number(n);
        if (!AOwner || !AOwner->findChild<QObject*>(AName, Qt::FindDirectChildrenOnly))
            return;
    }
}
