#include "gui/FormStateStore.h"

#include "core/IniFile.h"

#include <QMetaProperty>

namespace {

const QString kPropertyMark = QStringLiteral("<P>");

// Property paths that name a list of the storage's own (the remembered entries of an edit) map
// to the Qt property that holds it; any other single name maps to the property of that name
// with a lower-case first letter ("Checked" -> "checked").
QByteArray qtPropertyName(const QStringList& tail)
{
    const QString joined = tail.join(QLatin1Char('.'));
    if (joined.compare(QLatin1String("MRUList.Items.Strings"), Qt::CaseInsensitive) == 0)
        return QByteArrayLiteral("mruItems");
    if (tail.size() != 1 || tail.front().isEmpty())
        return {};
    QString name = tail.front();
    name[0] = name[0].toLower();
    return name.toLatin1();
}

QString variantToText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QStringList: return FormStateStore::listToText(v.toStringList());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 17);
    default: return v.toString();
    }
}

// The text read back into the property's type; an invalid QVariant when it does not convert.
QVariant textToVariant(const QString& text, const QMetaProperty& prop)
{
    switch (prop.typeId()) {
    case QMetaType::QStringList: return FormStateStore::textToList(text);
    case QMetaType::Bool: {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        return ok ? QVariant(n != 0) : QVariant();
    }
    default: {
        QVariant v(text);
        return v.convert(prop.metaType()) ? v : QVariant();
    }
    }
}

} // namespace

FormStateStore::FormStateStore(QWidget* root, const FormStateManager* manager)
    : m_root(root), m_manager(manager)
{
}

FormStateStore::~FormStateStore()
{
    if (!m_saveOnDestroy)
        return;
    try {
        save();
    } catch (const std::exception& e) {
        // A destructor cannot raise; the remembered entries of this run are lost, nothing else,
        // so the failure is only logged.
        qWarning("Form state not saved to %s: %s", qPrintable(m_manager->fileName()), e.what());
    } catch (...) {
        qWarning("Form state not saved to %s", qPrintable(m_manager->fileName()));
    }
}

QString FormStateStore::section() const
{
    if (!m_section.isEmpty() || !m_root)
        return m_section;
    if (!m_root->objectName().isEmpty())
        return m_root->objectName();
    return QString::fromLatin1(m_root->metaObject()->className());
}

FormStateStore::Target FormStateStore::resolve(const QString& path, QString* why) const
{
    auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return Target{};
    };
    if (!m_root)
        return fail(QStringLiteral("no form"));
    const QStringList parts = path.split(QLatin1Char('.'));
    const qsizetype mark = parts.indexOf(kPropertyMark);
    if (mark < 1)
        return fail(QStringLiteral("the path names no component before \"<P>\""));
    QObject* object = m_root.data();
    for (qsizetype i = 0; i < mark; ++i) {
        QObject* child = parts[i].isEmpty() ? nullptr : object->findChild<QObject*>(parts[i]);
        if (!child)
            return fail(QStringLiteral("no component \"%1\"").arg(parts[i]));
        object = child;
    }
    const QByteArray property = qtPropertyName(parts.mid(mark + 1));
    if (property.isEmpty() || object->metaObject()->indexOfProperty(property.constData()) < 0)
        return fail(
            QStringLiteral("no stored property \"%1\"").arg(parts.mid(mark + 1).join(QLatin1Char('.'))));
    return Target{object, property};
}

QString FormStateStore::checkPropertyPath(const QString& path) const
{
    QString why;
    resolve(path, &why);
    return why;
}

bool FormStateStore::addStoredProp(const QString& path)
{
    if (!checkPropertyPath(path).isEmpty())
        return false;
    if (!m_storedProps.contains(path))
        m_storedProps.append(path);
    return true;
}

bool FormStateStore::canStore() const
{
    return m_root && m_manager && !m_manager->fileName().isEmpty();
}

void FormStateStore::load()
{
    if (!canStore())
        return;
    IniFile ini(m_manager->fileName());
    const QString sec = section();
    try {
        // One reading of the file for every property.
        const IniFile::Batch once(ini);
        for (const QString& path : std::as_const(m_storedProps)) {
            const Target t = resolve(path, nullptr);
            if (!t.object || !ini.valueExists(sec, path))
                continue;
            const QMetaObject* mo = t.object->metaObject();
            const QMetaProperty prop = mo->property(mo->indexOfProperty(t.property.constData()));
            const QVariant v = textToVariant(ini.readString(sec, path), prop);
            if (v.isValid() && prop.write(t.object, v) && prop.typeId() == QMetaType::QStringList)
                m_loadedLists.insert(path, prop.read(t.object).toStringList());
        }
    } catch (const std::exception& e) {
        // The form opens all the same, without what it remembered.
        qWarning("Form state not loaded from %s: %s", qPrintable(m_manager->fileName()), e.what());
    }
}

QStringList FormStateStore::mergedList(
    const QString& path, const QStringList& ours, const QString& fileText) const
{
    // Entries another form added to the file since this one loaded it are kept behind this
    // form's own; one this form dropped stays dropped.
    const QStringList loaded = m_loadedLists.value(path);
    QStringList merged = ours;
    for (const QString& item : textToList(fileText))
        if (!merged.contains(item, Qt::CaseInsensitive) && !loaded.contains(item, Qt::CaseInsensitive))
            merged.append(item);
    return merged;
}

void FormStateStore::save()
{
    if (!canStore())
        return;
    if (beforeSave)
        beforeSave();
    // From the file as it is now, every property in one replacement of the file.
    IniFile ini(m_manager->fileName());
    IniFile::Batch batch(ini);
    const QString sec = section();
    for (const QString& path : std::as_const(m_storedProps)) {
        const Target t = resolve(path, nullptr);
        if (!t.object)
            continue;
        QVariant value = t.object->property(t.property.constData());
        const bool inFile = ini.valueExists(sec, path);
        if (inFile && value.typeId() == QMetaType::QStringList) {
            const QStringList merged = mergedList(path, value.toStringList(), ini.readString(sec, path));
            // Through the property, so that the widget's own rules (a length limit) apply.
            if (merged != value.toStringList() && t.object->setProperty(t.property.constData(), merged))
                value = t.object->property(t.property.constData());
        }
        const QString text = variantToText(value);
        if (!inFile || ini.readString(sec, path) != text)
            ini.writeString(sec, path, text);
    }
    batch.commit();
    if (afterSave)
        afterSave();
}

QString FormStateStore::listToText(const QStringList& items)
{
    QStringList quoted;
    quoted.reserve(items.size());
    for (QString item : items) {
        item.replace(QLatin1String("\r\n"), QLatin1String(" "));
        item.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        item.replace(QLatin1Char('"'), QLatin1String("\"\""));
        quoted.append(QLatin1Char('"') + item + QLatin1Char('"'));
    }
    return quoted.join(QLatin1Char(','));
}

QStringList FormStateStore::textToList(const QString& text)
{
    // Quoted items may hold commas and doubled quotes; an unquoted item (a hand-edited file)
    // runs to the next comma and is trimmed.
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    if (i == n)
        return items;
    while (true) {
        QString item;
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        if (i < n && text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            while (i < n && text[i] != QLatin1Char(','))
                ++i; // anything between the closing quote and the comma is dropped
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != QLatin1Char(','))
                ++i;
            item = text.mid(start, i - start).trimmed();
        }
        items.append(item);
        if (i >= n)
            break;
        ++i; // the comma
    }
    return items;
}
