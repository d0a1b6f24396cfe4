/*
 * Lays a black veil of adjustable opacity over a parent widget. ShowFadeForm creates the veil as a
 * child, settles its object name, then raises and shows it. From then on an event filter on the
 * parent keeps the size in step, and presses go to OnMouseDown.
 */
#include "uFadeFormVx.h"

#include "AppUtilsVx.h"
#include "gui/GuardedCall.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

TFadeForm::TFadeForm(QWidget* AFormCenter) : QWidget(AFormCenter), FFormCenter(AFormCenter)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    if (AFormCenter) {
        // A child is placed in its parent's coordinates, hence rect() with its origin at 0,0 and
        // not geometry(). For the same reason the filter needs only Resize: a move carries the
        // child along.
        setGeometry(AFormCenter->rect());
        AFormCenter->installEventFilter(this);
    }
}

void TFadeForm::SetAlphaBlendValue(int alpha)
{
    FAlphaBlendValue = qBound(0, alpha, 255);
    update();
}

void TFadeForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, FAlphaBlendValue));
}

void TFadeForm::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    if (OnMouseDown)
        Guarded([this] { OnMouseDown(); }, this);
}

bool TFadeForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == FFormCenter && e->type() == QEvent::Resize)
        setGeometry(FFormCenter->rect());
    return QWidget::eventFilter(watched, e);
}

namespace {

// Also true for a name that is no identifier, such as "FadeForm-1", so the caller replaces it too.
// Only overlays of the same parent count.
bool NameTaken(const QWidget* center, const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        return true;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name && qobject_cast<TFadeForm*>(w) && w->parentWidget() == center)
            return true;
    return false;
}

} // namespace

TFadeForm* ShowFadeForm(QWidget* ACaller, QWidget* AFormCenter, int AAlphaBlend, const QString& ANameSuffix)
{
    auto* fade = new TFadeForm(AFormCenter);
    QString name = QStringLiteral("FadeForm") + ANameSuffix;
    // Checked before setObjectName, or the new overlay would find itself.
    if (NameTaken(AFormCenter, name))
        UniqueComponentName(ACaller, QStringLiteral("TFadeForm"), name);
    fade->setObjectName(name);
    fade->SetAlphaBlendValue(AAlphaBlend);
    fade->raise();
    fade->show();
    return fade;
}
