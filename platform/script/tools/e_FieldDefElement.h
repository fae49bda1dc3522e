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
// be read. The caller owns the answer. Bad ".CRT" lines are shown one by
// one and skipped.
TOwnerEntity *ReadDbfDefinition(const QString &fileName);

// Creates the empty dBASE table `tableName` from a ".DBF" template or a
// ".CRT" file (the extension as written, in capitals); any other file does
// nothing. `ok` tells whether the definition had a field.
void CreateDbfFromDefinitionFile(const QString &definitionFile, const QString &tableName, bool &ok);

// Replaces the table `tableName` by an empty one with these fields (the
// TFieldDefElement children of the entity); false when it failed (the
// error was shown).
bool CreateDbfFromFieldDefs(const QString &tableName, const TEntity *definitions);

} // namespace pluvo
