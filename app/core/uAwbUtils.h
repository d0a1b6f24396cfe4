#pragma once
// The document files: an air waybill (master, goods lines, other charges, dimension lines) or a
// FIATA bill of lading (master only) as tab-separated "name=value" cells, one line per record,
// and the field lists of the document tables, defined once here for the reader, the forms, the
// lists and the report driver.

#include "core/CodePage.h"
#include "core/Exceptions.h"
#include "data/Field.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

class DataSet;

// Line tags.
inline constexpr const char* kTagMaster = "Header_1";
inline constexpr const char* kTagGoods = "Header_2";
inline constexpr const char* kTagOtherCharges = "Header_3";
inline constexpr const char* kTagDim = "Header_4";

// Field lists of the document tables, in file order.
const QList<FieldDef>& AwbMasterFieldDefs(); // md1 of the AWB form, 75 fields
const QList<FieldDef>& AwbGoodsFieldDefs(); // mdGoods, 8 fields
const QList<FieldDef>& AwbOtherChargesFieldDefs(); // mdOtherCharges, 3 fields
const QList<FieldDef>& AwbDimFieldDefs(); // mdDim, 8 fields (Volume, VW, CW calculated)
const QList<FieldDef>& FblMasterFieldDefs(); // md1 of the FBL form, 35 fields

// The document text of an AWB: the master's current record, then every record of goods,
// other charges and dimensions (each detail table is left at its end).
QString WriteAwbDocument(DataSet& master, DataSet& goods, DataSet& otherCharges, DataSet& dim);

// Fills the tables from a document text. The detail tables may be null (the list passes
// only its own table). headerOnly skips every record that is not the master's. Raises when
// the text does not start with a tag line or a date cell does not decode; the tables keep
// what was read so far.
void ReadAwbDocument(const QString& text, DataSet& master, bool headerOnly, DataSet* dim,
    DataSet* otherCharges, DataSet* goods);

QString WriteFblDocument(DataSet& master);
void ReadFblDocument(const QString& text, DataSet& master);

// Adds the name of the field whose value did not read to a reader's error, for whoever mends
// the file: "...\r\nField: AgentDate".
void NameFieldInReadError(Exception& error, const QString& fieldName);

// The agent company the readers put into a document (empty without the data module).
QString DocumentAgentCompany();

// What a list shows of a document: the values a header-only ReadAwbDocument, or a
// ReadFblDocument, would leave in a new row of the target table, read straight from the file's
// bytes. Only the cells of the target's fields are decoded and converted; a value written
// twice is converted once (for text fields, whose conversion cannot fail). Raises what the
// full reader raises, and nothing is kept then. The target's fields must be plain data fields
// (not calculated, read-only or required, without handlers; for a bill of lading without "#"
// in their names), as the lists' are; the target must outlive the reader.
class TDocumentHeaderReader {
public:
    enum class Kind { Awb, Fbl };
    TDocumentHeaderReader(Kind kind, const DataSet& target);

    // The file's bytes as LoadFileBytes gives them, decoded as LoadTextFile would decode them.
    std::vector<Value> ReadFile(const QByteArray& bytes, int codePage = SystemCodePage()) const;
    // A document text.
    std::vector<Value> ReadText(QStringView text) const;

    struct Target; // the target's fields as the reader looks them up

private:
    Kind m_kind;
    std::shared_ptr<const Target> m_fields;
};

// Name and value of one cell: the text before and after the first "=".
void SplitNameValue(const QString& cell, QString& name, QString& value);

// Raised for a text that is no document (a record line before any tag line).
class EDocumentFormat : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EDocumentFormat"); }
};

// Raises the EDocumentFormat of a text whose first line has no tag.
[[noreturn]] void RaiseNoTagLine();
