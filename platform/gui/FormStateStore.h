#pragma once
// Form-state storage: values of chosen widget properties (the remembered entries of edits, the
// state of a check box) kept between runs in one ini file ("FS.ini").
//
// FormStateManager names the file (one per application, owned by the data module).
// FormStateStore belongs to one form: it lists the property paths it stores, loads them into the
// widgets and writes them back. A path names widgets by objectName from the form down, then
// "<P>", then the property: "GroupBox1.DBEditEh3.<P>.MRUList.Items.Strings" or
// "Panel1.JvCheckBox1.<P>.Checked".
//
// File layout: section = the store's section (the form's objectName, else its class name),
// key = the property path, value = the property's text. A string list is one value in the
// platform's comma text form, every item double-quoted ("a","b ""c"""), so that one changed list
// costs one write and blanks at the ends of an item survive.
//
// Keep the store as a member of the form: it saves in its destructor, which then runs while the
// form's widgets still exist.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>

class FormStateManager {
public:
    explicit FormStateManager(QString fileName = {}) : m_fileName(std::move(fileName)) { }
    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

private:
    QString m_fileName;
};

class FormStateStore {
public:
    // root: the form whose widgets the paths name; manager may be set later.
    explicit FormStateStore(QWidget* root, const FormStateManager* manager = nullptr);
    ~FormStateStore(); // saves when saveOnDestroy (an error there is only logged)
    FormStateStore(const FormStateStore&) = delete;
    FormStateStore& operator=(const FormStateStore&) = delete;

    void setManager(const FormStateManager* manager) { m_manager = manager; }
    const FormStateManager* manager() const { return m_manager; }
    // The ini section; empty means the root's objectName, or its class name when it has none.
    void setSection(const QString& section) { m_section = section; }
    QString section() const;
    void setSaveOnDestroy(bool on) { m_saveOnDestroy = on; }

    // Why the path does not name a stored property of the root (empty when it does).
    QString checkPropertyPath(const QString& path) const;
    // Adds the path when it checks out (and is not listed yet); false when it was refused.
    bool addStoredProp(const QString& path);
    const QStringList& storedProps() const { return m_storedProps; }

    // Loads every listed property present in the file; a missing key leaves the widget alone.
    // Without a manager or file name nothing happens; a file that cannot be read (not a regular
    // file, over the cap) is only logged, and leaves every widget as it is.
    void load();
    // Writes every listed property whose widget still exists, all in one replacement of the
    // file; a value that did not change is not written again. A list (remembered entries) also
    // keeps the entries another form saved to the file since this one loaded it. Errors of the
    // ini file propagate.
    void save();

    std::function<void()> beforeSave;
    std::function<void()> afterSave;

    // The comma text of a list (every item quoted, quotes doubled) and its reading; line breaks
    // inside an item become blanks because an ini value is one line.
    static QString listToText(const QStringList& items);
    static QStringList textToList(const QString& text);

private:
    struct Target {
        QObject* object = nullptr;
        QByteArray property;
    };
    Target resolve(const QString& path, QString* why) const;
    bool canStore() const;
    QStringList mergedList(const QString& path, const QStringList& ours, const QString& fileText) const;

    QPointer<QWidget> m_root;
    const FormStateManager* m_manager = nullptr;
    QString m_section;
    QStringList m_storedProps;
    QHash<QString, QStringList> m_loadedLists; // lists as load() gave them, by path
    bool m_saveOnDestroy = true;
};
