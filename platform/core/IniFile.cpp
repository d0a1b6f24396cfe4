#include "IniFile.h"

#include "Seam.h"
#include "CodePage.h"
#include "Exceptions.h"
#include "Format.h"
#include "FileNameBytes.h"
#include "PosixFile.h"
#include "ReplacingWrite.h"

#include <QDateTime>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

#include <utility>

namespace {

enum class TextForm { CodePage, Utf8Bom, Utf16LE, Utf16BE };

struct Line {
    QString text; // the line as read (kept for comments and untouched entries)
    QString key; // empty for anything but an entry
    QString value;
    bool isEntry() const { return !key.isEmpty(); }
};

struct Section {
    QString name; // empty for the lines before the first section
    QList<Line> lines;
};

// A name or value may not break the line structure of the file: line breaks become blanks.
QString oneLine(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The most a settings or form-state file may hold: far beyond any real one, well within memory.
constexpr qint64 kMaxIniBytes = qint64(8) << 20;

// How long after its last change a file's time stamps are trusted to tell a later change: a
// change within the same tick of a coarse clock (a network file system's) keeps the stamp.
constexpr qint64 kSettledNs = qint64(3) * 1000000000;

// The whole file; false when there is no file of that name. A file that is there but cannot be
// read raises: taken as empty, the next write would replace every setting it holds. Opened
// without waiting and read only when it is a regular file within the cap, so that a pipe or
// device in its place never hangs the program.
bool readFile(const QString& fileName, QByteArray& bytes, RegularFileStamp& stamp)
{
    QString reason;
    switch (ReadRegularFile(fileName, kMaxIniBytes, bytes, &reason, &stamp)) {
    case FileReadOutcome::Read: return true;
    case FileReadOutcome::Missing: return false;
    case FileReadOutcome::Failed: break;
    }
    throw EInOutError(QStringLiteral("Unable to read %1: %2").arg(ReadableFileName(fileName), reason));
}

qint64 nowNs()
{
    return QDateTime::currentMSecsSinceEpoch() * 1000000;
}

} // namespace

struct IniFile::Data {
    QList<Section> sections; // sections[0] holds the lines before the first "[...]"
    TextForm form = TextForm::CodePage;
    // The file's bytes as last read or written: the file is parsed again only when they
    // changed. Time stamps alone miss a change of the same size within one stamp.
    QByteArray bytes;
    bool exists = false;
    bool loaded = false;
    // What the file was when last read, and whether its stamp alone tells a later change.
    RegularFileStamp stamp;
    bool stampSettled = false;

    Section* find(const QString& name)
    {
        for (int i = 1; i < sections.size(); ++i)
            if (sameName(sections[i].name, name))
                return &sections[i];
        return nullptr;
    }
    Line* findKey(const QString& section, const QString& key)
    {
        Section* s = find(section);
        if (!s)
            return nullptr;
        for (Line& l : s->lines)
            if (l.isEntry() && sameName(l.key, key))
                return &l;
        return nullptr;
    }

    void parse(const QString& text)
    {
        sections.clear();
        sections.append(Section{});
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            QString raw = lines[i];
            if (raw.endsWith(QLatin1Char('\r')))
                raw.chop(1);
            if (i == lines.size() - 1 && raw.isEmpty())
                break; // the line break that ends the file
            const QString t = raw.trimmed();
            if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
                sections.append(Section{t.mid(1, t.size() - 2).trimmed(), {}});
                continue;
            }
            Line line{raw, {}, {}};
            const int eq = int(t.indexOf(QLatin1Char('=')));
            if (eq > 0 && !t.startsWith(QLatin1Char(';'))) {
                line.key = t.left(eq).trimmed();
                line.value = t.mid(eq + 1).trimmed();
            }
            sections.last().lines.append(line);
        }
    }

    QString serialise() const
    {
        QString out;
        for (int i = 0; i < sections.size(); ++i) {
            if (i > 0)
                out += QLatin1Char('[') + sections[i].name + QStringLiteral("]\r\n");
            for (const Line& l : sections[i].lines)
                out += l.text + QStringLiteral("\r\n");
        }
        return out;
    }
};

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)), m_data(std::make_unique<Data>())
{
}

IniFile::~IniFile() = default;

namespace {
struct BeforeReplaceSlot : Seam<IniFile::BeforeReplace, BeforeReplaceSlot> { };
} // namespace

IniFile::BeforeReplace IniFile::setBeforeReplace(BeforeReplace hook)
{
    return BeforeReplaceSlot::install(std::move(hook));
}

void IniFile::load() const
{
    if (m_batchDepth > 0 && m_data->loaded)
        return; // a batch works on the file as it was when the batch began
    if (m_data->loaded && m_data->exists && m_data->stampSettled) {
        // Unchanged since it was read, by its stamp: not read again.
        RegularFileStamp now;
        if (StampOfPath(m_fileName, now) && now == m_data->stamp)
            return;
    }
    QByteArray bytes;
    bool exists = false;
    RegularFileStamp stamp;
    const qint64 readAt = nowNs();
    try {
        exists = readFile(m_fileName, bytes, stamp);
    } catch (...) {
        m_data->loaded = false;
        throw;
    }
    m_data->stamp = stamp;
    m_data->stampSettled = exists && readAt - std::max(stamp.modifiedNs, stamp.changedNs) > kSettledNs;
    if (m_data->loaded && exists == m_data->exists && bytes == m_data->bytes)
        return;
    m_data->loaded = false;
    m_data->form = TextForm::CodePage;
    m_data->exists = exists;
    m_data->bytes = bytes;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        m_data->form = TextForm::Utf8Bom;
    else if (bytes.startsWith("\xFF\xFE"))
        m_data->form = TextForm::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF"))
        m_data->form = TextForm::Utf16BE;
    m_data->parse(exists ? DecodeText(bytes) : QString()); // a missing file reads as empty
    m_data->loaded = true;
}

void IniFile::save()
{
    if (m_batchDepth > 0) {
        m_held = true;
        return;
    }
    replaceFile();
}

void IniFile::replaceFile()
{
    const QString text = m_data->serialise();
    QByteArray bytes;
    TextForm form = m_data->form;
    switch (form) {
    case TextForm::CodePage:
        bytes = EncodeTextForFile(text);
        if (bytes.startsWith("\xEF\xBB\xBF"))
            form = TextForm::Utf8Bom;
        break;
    case TextForm::Utf8Bom: bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8(); break;
    case TextForm::Utf16LE:
    case TextForm::Utf16BE: {
        QStringEncoder enc(form == TextForm::Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
            QStringEncoder::Flag::WriteBom);
        bytes = enc(text);
        break;
    }
    }
    try {
        if (const BeforeReplace& hook = BeforeReplaceSlot::current())
            hook(m_fileName);
    } catch (...) {
        m_data->loaded = false; // nothing was written: the next access reads the disk
        throw;
    }
    // Written beside the file and renamed over it: a failure leaves the old file whole.
    const QString error = WriteFileReplacing(m_fileName, bytes);
    if (!error.isNull()) {
        m_data->loaded = false; // the next access reads what the disk still holds
        throw EInOutError(
            QStringLiteral("Unable to write to %1: %2").arg(ReadableFileName(m_fileName), error));
    }
    m_data->form = form;
    m_data->bytes = bytes;
    m_data->exists = true;
    m_data->stampSettled = false; // a new file: read once more before its stamp is trusted
}

struct IniFile::Batch::Saved {
    QList<Section> sections;
    TextForm form;
    bool held;
};

IniFile::Batch::Batch(IniFile& ini) : m_ini(ini)
{
    if (m_ini.m_batchDepth > 0)
        m_saved = std::make_unique<Saved>(Saved{m_ini.m_data->sections, m_ini.m_data->form, m_ini.m_held});
    if (m_ini.m_batchDepth == 0) {
        m_ini.m_data->loaded = false; // from the file as it is now
        m_ini.load();
        m_ini.m_held = false;
    }
    ++m_ini.m_batchDepth;
}

IniFile::Batch::~Batch()
{
    if (m_done)
        return;
    if (--m_ini.m_batchDepth == 0 && m_ini.m_held) {
        m_ini.m_held = false;
        m_ini.m_data->loaded = false; // the held writes are dropped
    } else if (m_saved) {
        // An inner batch drops its own writes only; the outer one's stay held.
        m_ini.m_data->sections = std::move(m_saved->sections);
        m_ini.m_data->form = m_saved->form;
        m_ini.m_held = m_saved->held;
    }
}

void IniFile::Batch::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (--m_ini.m_batchDepth > 0 || !m_ini.m_held)
        return;
    m_ini.m_held = false;
    m_ini.replaceFile();
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    load();
    const Line* l = m_data->findKey(section, key);
    return l ? l->value : def;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    load();
    const QString k = oneLine(key).trimmed();
    const QString v = oneLine(value).trimmed();
    if (k.isEmpty())
        throw EInOutError(QStringLiteral("Unable to write to %1").arg(m_fileName));
    if (Line* l = m_data->findKey(section, k)) {
        if (l->value == v)
            return;
        l->value = v;
        l->text = l->key + QLatin1Char('=') + v;
    } else {
        Section* s = m_data->find(section);
        if (!s) {
            m_data->sections.append(Section{oneLine(section).trimmed(), {}});
            s = &m_data->sections.last();
        }
        // After the section's last entry, so trailing blank lines stay between sections.
        int at = int(s->lines.size());
        while (at > 0 && s->lines[at - 1].text.trimmed().isEmpty())
            --at;
        s->lines.insert(at, Line{k + QLatin1Char('=') + v, k, v});
    }
    save();
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    return StrToIntDef(readString(section, key), def);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double IniFile::readFloat(const QString& section, const QString& key, double def) const
{
    double v = def;
    const QString s = readString(section, key);
    if (!s.isEmpty() && !TryStrToFloat(s, v))
        v = def;
    return v;
}

void IniFile::writeFloat(const QString& section, const QString& key, double value)
{
    writeString(section, key, FloatToStr(value));
}

bool IniFile::sectionExists(const QString& section) const
{
    load();
    return m_data->find(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    load();
    return m_data->findKey(section, key) != nullptr;
}

QStringList IniFile::readSections() const
{
    load();
    QStringList out;
    for (int i = 1; i < m_data->sections.size(); ++i)
        out << m_data->sections[i].name;
    return out;
}

QStringList IniFile::readSection(const QString& section) const
{
    load();
    QStringList out;
    if (Section* s = m_data->find(section))
        for (const Line& l : s->lines)
            if (l.isEntry())
                out << l.key;
    return out;
}

QStringList IniFile::readSectionValues(const QString& section) const
{
    load();
    QStringList out;
    if (Section* s = m_data->find(section))
        for (const Line& l : s->lines)
            if (l.isEntry())
                out << l.key + QLatin1Char('=') + l.value;
    return out;
}

void IniFile::eraseSection(const QString& section)
{
    load();
    bool removed = false;
    for (qsizetype i = m_data->sections.size() - 1; i >= 1; --i) { // [0] is the part before any section
        if (sameName(m_data->sections[i].name, section)) {
            m_data->sections.removeAt(i);
            removed = true;
        }
    }
    if (removed)
        save();
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    load();
    Section* s = m_data->find(section);
    if (!s)
        return;
    const qsizetype removed
        = s->lines.removeIf([&](const Line& l) { return l.isEntry() && sameName(l.key, key); });
    if (removed > 0)
        save();
}
