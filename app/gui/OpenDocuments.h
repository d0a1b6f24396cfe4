#pragma once
// The documents open in their forms, so that what the clerk typed is not lost when the program
// must end without asking: the display connection broke, or the session ends and allows no
// question. Each changed one is then kept beside its file as "<name>_recovered.kvf" (the next
// listing shows it), written without an event loop or a dialog.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The file the next document form edits, set by the main window around the editing: the
// document's own file, or for a new document or a copy the folder and its name prefix
// ("…/data/awb"), whose recovered copy is named like a new document.
class TDocumentFileScope {
public:
    TDocumentFileScope(QString fileName, bool isNew);
    ~TDocumentFileScope();
    TDocumentFileScope(const TDocumentFileScope&) = delete;
    TDocumentFileScope& operator=(const TDocumentFileScope&) = delete;

private:
    friend class TOpenDocument;
    QString m_fileName;
    bool m_isNew;
    TDocumentFileScope* m_previous;
};

// One document form while it is open. Without a file scope around it nothing is registered.
// A recovered copy kept while the form stays open (a session save without questions) goes when
// the editing ends normally: the form's own closing decides then.
class TOpenDocument {
public:
    // changed: whether the form holds changes not saved; text: the document as the form holds it.
    TOpenDocument(QWidget& form, std::function<bool()> changed, std::function<QString()> text);
    ~TOpenDocument();
    TOpenDocument(const TOpenDocument&) = delete;
    TOpenDocument& operator=(const TOpenDocument&) = delete;

private:
    friend QStringList KeepOpenDocuments();
    bool Keep();

    QWidget& m_form;
    std::function<bool()> m_changed;
    std::function<QString()> m_text;
    QString m_fileName;
    bool m_isNew = false;
    bool m_registered = false;
    QString m_kept; // the recovered copy this form's document was kept in
};

// Keeps every open document that holds changes, the text still being typed in a control
// included, as its recovered copy; the files written. Never shows a dialog: a value a control
// cannot store is left out, the rest is kept.
QStringList KeepOpenDocuments();
