#pragma once
// The document files: an air waybill (master, goods lines, other charges, dimension lines) or a
// FIATA bill of lading (master only) as tab-separated "name=value" cells, one line per record,
// and the field lists of the document tables, defined once here for the reader, the forms, the
// lists and the report driver.

#include "data/Field.h"
#include <QList>
#include <QString>

class DataSet;

// Line tags.
inline constexpr const char* kTagMaster = "Header_1";
inline constexpr const char* kTagGoods = "Header_2";
inline constexpr const char* kTagOtherCharges = "Header_3";
inline constexpr const char* kTagDim = "Header_4";

// Field lists of the document tables, in file order.
const QList<FieldDef>& AwbMasterFieldDefs();        // md1 of the AWB form, 75 fields
const QList<FieldDef>& AwbGoodsFieldDefs();         // mdGoods, 8 fields
const QList<FieldDef>& AwbOtherChargesFieldDefs();  // mdOtherCharges, 3 fields
const QList<FieldDef>& AwbDimFieldDefs();           // mdDim, 8 fields (Volume, VW, CW calculated)
const QList<FieldDef>& FblMasterFieldDefs();        // md1 of the FBL form, 35 fields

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

// Name and value of one cell: the text before and after the first "=".
void SplitNameValue(const QString& cell, QString& name, QString& value);

// True when the picture file loads; otherwise shows "Unsupported bitmap format." with the
// file name (error icon) and returns false. Lives with the visual part of the application.
bool LogoFileLoads(const QString& fileName);

// Raised for a text that is no document (a record line before any tag line).
class EDocumentFormat : public Exception
{
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EDocumentFormat"); }
};
