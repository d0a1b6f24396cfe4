#include "IniFile.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "Format.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <filesystem>
#include <system_error>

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

// What identifies one version of the file on disk.
struct Stamp {
    bool exists = false;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const QString& fileName)
{
    Stamp s;
    std::error_code ec;
    const std::filesystem::path p(fileName.toStdU16String());
    s.time = std::filesystem::last_write_time(p, ec);
    if (ec)
        return Stamp{};
    s.size = std::filesystem::file_size(p, ec);
    s.exists = !ec;
    return s;
}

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

// Writes all of bytes to an unbuffered file. A write the system cut short is carried on, so that
// the call that fails sets the system's reason (no space left, file too large) as the error.
bool writeAll(QFileDevice& f, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = f.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// The whole file; false when there is no file of that name. A file that is there but cannot be
// read raises: taken as empty, the next write would replace every setting it holds.
bool readFile(const QString& fileName, QByteArray& bytes)
{
    QFile f(fileName);
    if (f.open(QIODevice::ReadOnly)) {
        bytes = f.readAll();
        if (f.error() == QFileDevice::NoError)
            return true;
    } else {
        std::error_code ec;
        const auto status = std::filesystem::status(std::filesystem::path(fileName.toStdU16String()), ec);
        if (status.type() == std::filesystem::file_type::not_found)
            return false;
    }
    throw EInOutError(QStringLiteral("Unable to read %1: %2").arg(fileName, f.errorString()));
}

} // namespace

struct IniFile::Data {
    QList<Section> sections; // sections[0] holds the lines before the first "[...]"
    TextForm form = TextForm::CodePage;
    Stamp stamp;
    bool loaded = false;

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

void IniFile::load() const
{
    const Stamp now = stampOf(m_fileName);
    if (m_data->loaded && now == m_data->stamp)
        return;
    m_data->loaded = false;
    m_data->form = TextForm::CodePage;
    QByteArray bytes;
    if (!readFile(m_fileName, bytes)) {
        m_data->stamp = Stamp{};
        m_data->parse(QString()); // a missing file reads as empty
        m_data->loaded = true;
        return;
    }
    m_data->stamp = now;
    m_data->loaded = true;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        m_data->form = TextForm::Utf8Bom;
    else if (bytes.startsWith("\xFF\xFE"))
        m_data->form = TextForm::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF"))
        m_data->form = TextForm::Utf16BE;
    m_data->parse(DecodeText(bytes));
}

void IniFile::save()
{
    const QString text = m_data->serialise();
    QByteArray bytes;
    switch (m_data->form) {
    case TextForm::CodePage:
        bytes = EncodeTextForFile(text);
        if (bytes.startsWith("\xEF\xBB\xBF"))
            m_data->form = TextForm::Utf8Bom;
        break;
    case TextForm::Utf8Bom: bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8(); break;
    case TextForm::Utf16LE:
    case TextForm::Utf16BE: {
        QStringEncoder enc(
            m_data->form == TextForm::Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
            QStringEncoder::Flag::WriteBom);
        bytes = enc(text);
        break;
    }
    }
    // Written beside the file and renamed over it: a failure leaves the old file whole.
    QSaveFile f(m_fileName);
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(f, bytes) && f.commit();
    if (!ok) {
        m_data->loaded = false; // the next access reads what the disk still holds
        throw EInOutError(QStringLiteral("Unable to write to %1: %2").arg(m_fileName, f.errorString()));
    }
    m_data->stamp = stampOf(m_fileName);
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
