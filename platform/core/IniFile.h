#pragma once
// Ini files as the system writes them: section and key names in any letter case, keys kept in
// file order, raw values (no escaping or quoting), 8-bit or BOM text. Every write goes to the
// file at once, atomically (written beside and renamed over); a failed write raises EInOutError
// ("Unable to write to <file>") and leaves the old file as it was. Writes made while a Batch is
// open are held and replace the file once, at its commit: all of them or none. A missing file reads as
// empty; one that is there but cannot be read raises EInOutError on every access, writes
// included, so that it is never replaced. Line breaks inside written names and values become blanks, so a
// value can never add lines of its own. The file is read again whenever its bytes changed on disk (a
// change of the same size within one time stamp included). A file read with
// a BOM is written back in its form; an 8-bit file stays 8-bit until a text does not fit the code page, then
// it becomes UTF-8 with a BOM.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IniFile {
public:
    explicit IniFile(QString fileName);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& fileName() const { return m_fileName; }

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    void writeString(const QString& section, const QString& key, const QString& value);
    int readInteger(const QString& section, const QString& key, int def) const; // decimal or $hex / 0x
    void writeInteger(const QString& section, const QString& key, int value);
    bool readBool(const QString& section, const QString& key, bool def) const; // "0" = false, other ints true
    void writeBool(const QString& section, const QString& key, bool value); // "1" / "0"
    double readFloat(const QString& section, const QString& key, double def) const; // global FormatSettings
    void writeFloat(const QString& section, const QString& key, double value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList readSections() const;
    QStringList readSection(const QString& section) const; // key names in file order
    QStringList readSectionValues(const QString& section) const; // "key=value" lines in file order
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

    // Several writes as one replacement of the file. It starts from the file as it is now;
    // while it is open the file is not read again, and reads see the held writes. commit()
    // writes them (EInOutError as any write); a batch that ends without a commit drops them,
    // and the file stays as it was. Batches may nest: the outermost one commits.
    class Batch {
    public:
        explicit Batch(IniFile& ini);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void commit();

    private:
        struct Saved;
        IniFile& m_ini;
        std::unique_ptr<Saved> m_saved; // an inner batch: the writes held when it began
        bool m_done = false;
    };

    // Called with the file's name just before each replacement of a file; tests stop a
    // write there by raising. Returns the previous hook.
    using BeforeReplace = std::function<void(const QString& fileName)>;
    static BeforeReplace setBeforeReplace(BeforeReplace hook);

private:
    struct Data;
    void load() const; // re-reads the file when it changed on disk
    void save(); // held while a batch is open
    void replaceFile();
    QString m_fileName;
    mutable std::unique_ptr<Data> m_data;
    int m_batchDepth = 0;
    bool m_held = false; // a batch holds writes not in the file yet
};
