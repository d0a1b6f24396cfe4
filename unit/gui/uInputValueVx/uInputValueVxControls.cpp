/*
 * Implements the edits, colour list and check box that dialog rows use. The button edits share one
 * path: a click, F4 or Alt+Down reaches ClickButton, which runs the callback that a derived
 * constructor or an outside caller stored in OnButtonClick. The colour combo box keeps its dialog
 * item last and remembers the index of the last real colour, so a cancelled dialog can go back to
 * it. Colours travel as integers with red in the low byte. The check box writes into a label that
 * it does not own.
 */
#include "uInputValueVxControls.h"

#include "FileUtilsVx.h"
#include "core/Seam.h"
#include "gui/FileDialogs.h"
#include "gui/GuardedCall.h"

#include <QAction>
#include <QColorDialog>
#include <QDir>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <utility>

namespace {

// The ellipsis drawn as the button's icon (a line edit's actions show icons only).
QIcon EllipsisIcon(const QFont& AFont, const QColor& AColor)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = AFont;
    f.setBold(true);
    p.setFont(f);
    p.setPen(AColor);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("..."));
    return QIcon(pm);
}

struct NamedColor {
    const char* name;
    QRgb rgb;
};

// The platform's standard colours, in its order.
constexpr NamedColor kStandardColors[] = {
    {"Black", 0x000000},
    {"Maroon", 0x800000},
    {"Green", 0x008000},
    {"Olive", 0x808000},
    {"Navy", 0x000080},
    {"Purple", 0x800080},
    {"Teal", 0x008080},
    {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},
    {"Red", 0xFF0000},
    {"Lime", 0x00FF00},
    {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},
    {"Fuchsia", 0xFF00FF},
    {"Aqua", 0x00FFFF},
    {"White", 0xFFFFFF},
};

QIcon ColorIcon(const QColor& AColor)
{
    // The outline of a 13 by 13 rectangle drawn with a one-pixel pen covers 14 pixels each way, so
    // the black border lies exactly on the pixmap's edge and keeps white visible against a white
    // list.
    QPixmap pm(14, 14);
    pm.fill(AColor);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 13, 13);
    return QIcon(pm);
}

} // namespace

// ---- TButtonEditVx ---------------------------------------------------------------------------

TButtonEditVx::TButtonEditVx(QWidget* AParent) : QLineEdit(AParent)
{
    FButton
        = addAction(EllipsisIcon(font(), palette().color(QPalette::WindowText)), QLineEdit::TrailingPosition);
    FButton->setToolTip(QStringLiteral("..."));
    // The callback is looked up when the click comes, so OnButtonClick may be assigned or replaced
    // after construction; the derived constructors depend on this.
    GuardedConnect(FButton, &QAction::triggered, this, [this] { ClickButton(); });
}

void TButtonEditVx::ClickButton()
{
    if (OnButtonClick && isEnabled() && !isReadOnly())
        OnButtonClick();
}

void TButtonEditVx::keyPressEvent(QKeyEvent* e)
{
    // Both keys are consumed even when ClickButton does nothing, for example in a read-only edit,
    // so they do not reach QLineEdit.
    if (e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier))) {
        ClickButton();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// ---- TDirectoryEditVx ------------------------------------------------------------------------

TDirectoryEditVx::TDirectoryEditVx(QWidget* AParent) : TButtonEditVx(AParent)
{
    OnButtonClick = [this] {
        const QString dir = FileDialogs::getExistingDirectory(this, QString(), text().trimmed());
        // An empty result means the choice was cancelled, and the old text stays.
        if (!dir.isEmpty())
            setText(QDir::toNativeSeparators(dir));
    };
}

// ---- TFilenameEditVx -------------------------------------------------------------------------

TFilenameEditVx::TFilenameEditVx(QWidget* AParent) : TButtonEditVx(AParent)
{
    OnButtonClick = [this] {
        // The mode is read at each click, so SetMultiSelect works at any time after construction.
        if (!FMultiSelect) {
            const QString file = FileDialogs::getOpenFileName(this, QString(), FileName());
            if (!file.isEmpty())
                setText(Shown(file));
            return;
        }
        // The first name already in the text is the starting point; value(0) gives an empty string
        // when there is none.
        const QStringList files = FileDialogs::getOpenFileNames(this, QString(), FileNames().value(0));
        if (files.isEmpty())
            return;
        QStringList shown;
        for (const QString& f : files)
            shown.append(Shown(f));
        setText(shown.join(QLatin1Char(';')));
    };
}

// Turns a chosen path into display text. With FAddQuotes on, a path ending in my file.txt gets
// quotes around the whole path, while one without a blank stays bare. Unquoted takes the quotes
// off again when the name is read.
QString TFilenameEditVx::Shown(const QString& file) const
{
    const QString shown = QDir::toNativeSeparators(file);
    return FAddQuotes && shown.contains(QLatin1Char(' ')) ? QLatin1Char('"') + shown + QLatin1Char('"')
                                                          : shown;
}

namespace {
QString Unquoted(const QString& text)
{
    QString name = text.trimmed();
    // The length test keeps a single quote character from counting as both the opening and the
    // closing one. Blanks inside the quotes stay, since trimming came first.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    return name;
}
} // namespace

QString TFilenameEditVx::FileName() const
{
    return Unquoted(text());
}

QStringList TFilenameEditVx::FileNames() const
{
    if (!FMultiSelect) {
        const QString name = FileName();
        return name.isEmpty() ? QStringList() : QStringList{name};
    }
    // Reads back what the button's callback joined: "a b.txt";c.txt gives a b.txt and c.txt, and
    // the empty part after a trailing semicolon is dropped.
    QStringList names;
    for (const QString& part : text().split(QLatin1Char(';'))) {
        const QString name = Unquoted(part);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// ---- colours ---------------------------------------------------------------------------------

int ColorToInt(const QColor& AColor)
{
    // The byte order is the reverse of QRgb: Maroon, 0x800000 in the table above, becomes
    // 0x000080, which is 128. Alpha is dropped.
    return AColor.red() | (AColor.green() << 8) | (AColor.blue() << 16);
}

QColor IntToColor(int AColor)
{
    return QColor(AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF);
}

namespace {
// The system's colour dialog until another chooser is installed.
struct ChooseColorSlot : Seam<TColorComboBoxVx::TChooseColor, ChooseColorSlot> {
    static TColorComboBoxVx::TChooseColor initial()
    {
        return [](QWidget* AParent, QColor& AColor) {
            const QColor chosen = QColorDialog::getColor(AColor, AParent);
            if (!chosen.isValid())
                return false;
            // AColor is written only after a choice, so a cancelled dialog leaves the caller's
            // colour as it was.
            AColor = chosen;
            return true;
        };
    }
};
} // namespace

TColorComboBoxVx::TChooseColor TColorComboBoxVx::SetChooseColor(TChooseColor choose)
{
    return ChooseColorSlot::install(std::move(choose));
}

TColorComboBoxVx::TColorComboBoxVx(QWidget* AParent) : QComboBox(AParent)
{
    for (const NamedColor& c : kStandardColors) {
        // QColor ignores the alpha byte of a QRgb, so the table's values come out opaque.
        const QColor color(c.rgb);
        addItem(ColorIcon(color), QString::fromLatin1(c.name), ColorToInt(color));
    }
    // This item carries no data, which is how ColorValue tells it from a colour. It has to stay
    // last, because the other methods find it as count() - 1.
    addItem(QString()); // the colour dialog's item, captioned by SetColorDialogText
    setMaxVisibleItems(20);
    connect(this, &QComboBox::activated, this, &TColorComboBoxVx::OnActivated);
}

void TColorComboBoxVx::SetColorDialogText(const QString& v)
{
    FColorDialogText = v;
    setItemText(count() - 1, v);
}

int TColorComboBoxVx::ColorValue() const
{
    const QVariant color = itemData(currentIndex());
    return color.isValid() ? color.toInt() : 0;
}

int TColorComboBoxVx::AddCustomColor(int AColor)
{
    // Inserting here pushes the dialog's item down by one. With the 16 standard colours the first
    // custom colour takes index 16 and the dialog's item moves to 17. The item stores AColor
    // unchanged, while the icon uses only its low three bytes.
    const int at = count() - 1; // before the dialog's item
    ++FCustomCount;
    insertItem(at, ColorIcon(IntToColor(AColor)), FNewColorText + QString::number(FCustomCount), AColor);
    return at;
}

void TColorComboBoxVx::SetColorValue(int AColor)
{
    int index = -1;
    // The search leaves out the dialog's item and stops at the first match, so setting a custom
    // colour again reuses its item.
    for (int i = 0; i < count() - 1 && index < 0; ++i)
        if (itemData(i).isValid() && itemData(i).toInt() == AColor)
            index = i;
    if (index < 0)
        index = AddCustomColor(AColor);
    setCurrentIndex(index);
    FLastIndex = index;
}

// Qt emits activated only for a user's choice, so the setCurrentIndex calls here and in
// SetColorValue do not come back into this method.
void TColorComboBoxVx::OnActivated(int AIndex)
{
    if (AIndex != count() - 1) {
        FLastIndex = AIndex;
        return;
    }
    QColor color = IntToColor(itemData(FLastIndex).toInt());
    // SetColorValue moves both the selection and FLastIndex to the chosen colour. Without a choice
    // the selection must go back, or the box would stay on the dialog's item.
    if (const TChooseColor& choose = ChooseColorSlot::current(); choose && choose(this, color))
        SetColorValue(ColorToInt(color));
    else
        setCurrentIndex(FLastIndex);
}

// ---- TInputCheckBoxVx ------------------------------------------------------------------------

TInputCheckBoxVx::TInputCheckBoxVx(QWidget* AParent) : TAdvOfficeCheckBoxVx(QString(), AParent)
{
    // The rows code leaves a control with Qt::NoFocus out of the tab order, so the box needs a
    // policy that accepts Tab and clicks.
    setFocusPolicy(Qt::StrongFocus);
}

void TInputCheckBoxVx::ShowAllWhenGrey()
{
    if (FPanel && checkState() == Qt::PartiallyChecked)
        FPanel->setText(AllText());
}

void TInputCheckBoxVx::nextCheckState()
{
    // The base class changes the state first; the grey test after it must see the new state.
    TAdvOfficeCheckBoxVx::nextCheckState();
    ShowAllWhenGrey();
}

void TInputCheckBoxVx::enterEvent(QEnterEvent* e)
{
    TAdvOfficeCheckBoxVx::enterEvent(e);
    ShowAllWhenGrey();
    if (FPanel)
        FPanel->show();
}

void TInputCheckBoxVx::leaveEvent(QEvent* e)
{
    TAdvOfficeCheckBoxVx::leaveEvent(e);
    if (FPanel) {
        // Clearing the text matters as well as hiding: enterEvent shows the panel for any state
        // but writes the text only for a grey box.
        FPanel->clear();
        FPanel->hide();
    }
}
