#pragma once

// Field definitions of dBASE tables to create: one element per field, read
// from a ".CRT" field-definition file or from the header of a ".DBF" file,
// and the creation of an empty table from them.
//
// A ".CRT" file holds one field per line: the name, the type letter (C, D,
// L or N), the length and the decimals; empty lines and lines beginning
// with "(", ";" or "{" are comments. A field CISLO (the object number of
// attribute tables) is added at the end when the file has none.

#include "platform/core/elements/e_Entity.h"

namespace pluvo {

// The data-set field types a definition maps to (the first ten of the
// field types of data sets, by their published names).
PLUVO_ENUM(TFieldType, ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency,
           ftBCD, ftDate)

class TFieldDefElement : public TOwnerElement {
    PLUVO_CLASS(TFieldDefElement, TOwnerElement)
public:
    // Name, type letter (a small letter counts as its capital), length and
    // decimals.
    void SetField(const QString &name, QChar type, quint16 size, quint16 decimals);

    QChar dbType() const { return m_type; }
    void SetdbType(QChar type) { m_type = type.toUpper(); }
    quint16 dbSize() const { return m_size; }
    void SetdbSize(quint16 size) { m_size = size; }
    quint16 dbDecimal() const { return m_decimal; }
    void SetdbDecimal(quint16 decimal) { m_decimal = decimal; }
    bool Sel() const { return m_sel; }
    void SetSel(bool on) { m_sel = on; }
    // The column type of the table-creating statement ("char(30)",
    // "decimal(12,2)" ...); empty for an unknown letter.
    QString SQLType() const;
    TFieldType DB_DBType() const;

private:
    QChar m_type;
    quint16 m_size = 0;
    quint16 m_decimal = 0;
    bool m_sel = false;
};

// The field definitions of a ".DBF" or ".CRT" file (the extension compared
// in upper case); none for other files, an empty name or a file that cannot
// be read. The caller owns the answer.
TOwnerEntity *ReadFieldDefs(const QString &fileName);
// The fields of a ".CRT" file, CISLO N 8,0 added when it has fields and
// none of them is CISLO; none for an empty name or a file that cannot be
// read. Bad lines are shown one by one and skipped. `anyField` tells
// whether a field was read.
TOwnerEntity *ReadCRTFieldDefs(const QString &fileName, bool &anyField);
// The fields of a ".DBF" file's header (no CISLO added); none for an empty
// name or a missing file.
TOwnerEntity *ReadDBFFieldDefs(const QString &fileName, bool &anyField);

// Replaces the table `tableName` by an empty one with these fields (the
// TFieldDefElement children of the entity): the new table is made beside
// it and takes its place only when whole, so a failure leaves the old
// table. False when it failed (the error was shown).
bool CreateTableBySQL(const QString &tableName, const TEntity *definitions);
// An empty table from a ".CRT" file (CISLO N 6,0 added when missing), made
// only when the file gives more than one field. `ok`: a field was read.
void CreateTableFromCRT(const QString &crtFile, const QString &tableName, bool &ok);
// An empty table of the fields of a ".DBF" template, made only when the
// template has more than one field; the template is read before the table
// is touched, so the template may be the table itself.
void CreateTableFromDBF(const QString &templateFile, const QString &tableName, bool &ok);
// By the definition file's extension as written in capitals: ".DBF" or
// ".CRT"; any other file does nothing and leaves `ok` false.
void CreateTableFromDefinitionFile(const QString &definitionFile, const QString &tableName, bool &ok);

} // namespace pluvo
