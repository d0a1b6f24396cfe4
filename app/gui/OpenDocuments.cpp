#include "OpenDocuments.h"

#include "uAwbSezn.h"
#include "uFormVx.h"
#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "gui/DbControl.h"
#include "gui/DialogSeam.h"

#include <QApplication>
#include <QFileInfo>
#include <QList>
#include <QWidget>
#include <utility>

namespace {

TDocumentFileScope* CurrentFile = nullptr;
QList<TOpenDocument*> Open;

// The names a recovered copy may take beside the document ("awb1_recovered.kvf", then
// "awb1_recovered_2.kvf" ...); a new document's as a new name would be, with the date and time.
QString RecoveredName(const QString& fileName, bool isNew, int n)
{
    QString stem = fileName;
    QString suffix = QStringLiteral(".kvf");
    if (isNew) {
        stem += DateTimeToQDateTime(Now()).toString(QStringLiteral("yyMMdd_HHmmss"));
    } else {
        const QString own = QFileInfo(fileName).suffix();
        suffix = own.isEmpty() ? QString() : QLatin1Char('.') + own;
        stem.chop(suffix.size());
    }
    return stem + QStringLiteral("_recovered") + (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + suffix;
}

// Writes text under a recovered name no file has yet (made exclusively first, so another
// program's file is never replaced); the name, or empty when none could be written.
QString WriteRecovered(const QString& fileName, bool isNew, const QString& text)
{
    TDocumentFiles& files = TDocumentFiles::Current();
    for (int n = 1; n <= 1000; ++n) {
        const QString name = RecoveredName(fileName, isNew, n);
        if (!files.CreateNew(name))
            continue;
        try {
            files.Save(name, text);
            return name;
        } catch (const Exception&) {
            files.Delete(name);
            return {};
        }
    }
    return {};
}

// Stores what the clerk is still typing: the data-aware controls' pending texts and the
// focused grid's or value edit's editor. A value its field refuses stays out.
void CommitPendingTexts(QWidget& form)
{
    for (QWidget* w : form.findChildren<QWidget*>()) {
        auto* control = dynamic_cast<DbControl*>(w);
        if (!control || !control->isValueModified())
            continue;
        try {
            control->commit();
        } catch (const Exception&) {
        }
    }
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* w = focus; w && form.isAncestorOf(w); w = w->parentWidget()) {
        if (auto* control = dynamic_cast<IFormControlVx*>(w)) {
            try {
                control->FormCommitEdit();
            } catch (const Exception&) {
            }
            break;
        }
    }
}

} // namespace

TDocumentFileScope::TDocumentFileScope(QString fileName, bool isNew)
    : m_fileName(std::move(fileName)), m_isNew(isNew), m_previous(CurrentFile)
{
    CurrentFile = this;
}

TDocumentFileScope::~TDocumentFileScope()
{
    CurrentFile = m_previous;
}

TOpenDocument::TOpenDocument(QWidget& form, std::function<bool()> changed, std::function<QString()> text)
    : m_form(form), m_changed(std::move(changed)), m_text(std::move(text))
{
    if (!CurrentFile)
        return;
    m_fileName = CurrentFile->m_fileName;
    m_isNew = CurrentFile->m_isNew;
    m_registered = true;
    Open.append(this);
}

TOpenDocument::~TOpenDocument()
{
    if (!m_registered)
        return;
    Open.removeOne(this);
    if (!m_kept.isEmpty())
        TDocumentFiles::Current().Delete(m_kept);
}

bool TOpenDocument::Keep()
{
    CommitPendingTexts(m_form);
    if (!m_changed())
        return false;
    const QString text = m_text();
    // A copy kept earlier in this run is this program's own: it takes the newer text.
    if (!m_kept.isEmpty()) {
        TDocumentFiles::Current().Save(m_kept, text);
        return true;
    }
    m_kept = WriteRecovered(m_fileName, m_isNew, text);
    return !m_kept.isEmpty();
}

QStringList KeepOpenDocuments()
{
    // No box may open now: one that a control would show for a refused value ends that
    // control's part instead.
    struct NoDialogs {
        DialogSeam::Answerer previous = DialogSeam::setAnswerer(
            [](const DialogInfo&) -> DialogAnswer { throw EAbort(QStringLiteral("Operation aborted")); });
        ~NoDialogs() { DialogSeam::setAnswerer(std::move(previous)); }
    } noDialogs;
    QStringList kept;
    for (TOpenDocument* document : std::as_const(Open)) {
        try {
            if (document->Keep())
                kept.append(document->m_kept);
        } catch (const Exception&) {
            // This document could not be kept; the others still are.
        }
    }
    return kept;
}
