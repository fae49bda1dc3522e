#pragma once

// dBASE tables for program code and for scripts.
//
// TDatasetElement wraps one dBASE table data set for program code (the
// attribute tables of TopoL blocks and shapefiles build on it): its file,
// read-only flag, record count and the physical record number of the
// current record (deleted records counted, as dBASE index files store
// them). Every failure of the table engine leaves an error code in Error
// and answers -1 instead of a number.
//
// TDBTableElement exposes one dBASE table to scripts: opening it fills
// FIELDDEFS with one definition per field and FIELDS with one value element
// per field of the current record; scripts move, append, edit and post
// through published properties and copy values between the record and the
// value elements.

#include "platform/port/bde/Table.h"
#include "platform/script/files/e_FileModels.h"
#include "platform/script/tools/e_FieldDefElement.h"

#include <memory>

namespace pluvo {

// Gives the table the program's transliteration switch (the option
// BDETransLiterate): called before string fields are read or written.
void TakeTransliterationSwitch(bde::Table &table);

class TDatasetElement : public TOwnerEntity {
    PLUVO_CLASS(TDatasetElement, TOwnerEntity)
public:
    // The kind of data set follows the program-wide switch No_BDE; both go
    // through the same dBASE codec.
    TDatasetElement();
    ~TDatasetElement() override;

    bde::Table *Table() const { return m_table.get(); }
    bool No_BDE() const { return m_noBde; }
    int Error() const { return m_error; }
    void SetError(int code) { m_error = code; }

    // The table file's full path.
    QString TableName() const;
    void SetTableName(const QString &path);
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    // The physical record number of the current record; -1 with Error set
    // when there is none.
    int RecNo();
    // Positions on that physical record; Error set when it is deleted or
    // unknown.
    void SetRecNo(int recNo);
    // Records of the table; -1 with Error set when it is not open.
    int RecordCount();

    // Error codes.
    enum : int { NoError = 0, EngineError = 1, NoRecord = 2 };

protected:
    // Puts another data set in place of the one held, which the caller
    // gets back (descendants that keep several files open switch so).
    std::unique_ptr<bde::Table> exchangeTable(std::unique_ptr<bde::Table> table)
    {
        std::swap(table, m_table);
        return table;
    }

private:
    std::unique_ptr<bde::Table> m_table;
    bool m_noBde = false;
    int m_error = NoError;
};

// The definition of one field of an open table.
class TDBFieldDefElement : public TOwnerElement {
    PLUVO_CLASS(TDBFieldDefElement, TOwnerElement)
public:
    TFieldType Field_DataType() const { return m_dataType; }
    void SetField_DataType(TFieldType type) { m_dataType = type; }
    // The dBASE type letter; filled only from a table opened without the
    // database engine.
    QChar Field_NativeDataType() const { return m_nativeType; }
    void SetField_NativeDataType(QChar type) { m_nativeType = type; }
    int Field_Size() const { return m_size; }
    void SetField_Size(int size) { m_size = size; }
    int Field_Precision() const { return m_precision; }
    void SetField_Precision(int precision) { m_precision = precision; }

    // Name, type, native letter, size and precision.
    void SetByDbfFieldDef(const bde::FieldDef &def);
    // The same without the native letter.
    void SetByFieldDef(const bde::FieldDef &def);

private:
    TFieldType m_dataType = ftUnknown;
    QChar m_nativeType;
    int m_size = 0;
    int m_precision = 0;
};

// The value elements of the current record; its name is always "FIELDS".
class TDBFieldsCollection : public TOwnerEntity {
    PLUVO_CLASS(TDBFieldsCollection, TOwnerEntity)
public:
    QString GetName() const override { return QStringLiteral("FIELDS"); }
    void SetName(const QString &) override {}
};

// The field definitions; its name is always "FIELDDEFS".
class TDBFieldDefsCollection : public TOwnerEntity {
    PLUVO_CLASS(TDBFieldDefsCollection, TOwnerEntity)
public:
    QString GetName() const override { return QStringLiteral("FIELDDEFS"); }
    void SetName(const QString &) override {}
};

class TDBTableElement : public TFileBasedEntity {
    PLUVO_CLASS(TDBTableElement, TFileBasedEntity)
public:
    TDBTableElement();
    ~TDBTableElement() override;

    // Made on first use.
    bde::Table *Tab();
    bool No_BDE() const { return m_noBde; }
    // Sets the table's name and names the element after the path.
    bool LoadFromFile(const QString &fileName) override;

    // The child of that class, found or appended on first use.
    TDBFieldsCollection *Fields();
    TDBFieldDefsCollection *FieldDefs();

    // Opening fills FIELDDEFS and FIELDS anew (Error 1 when the table does
    // not open; the engine's text is shown as "DB: " + text); closing
    // closes the table.
    bool Active() const;
    void SetActive(bool active);
    bool Eof() const;
    // True moves to the next record; either value then copies the record
    // into FIELDS.
    void SetNext(bool move);
    int RecordCount() const;
    int RecNo() const;
    void SetRecNo(int recNo);
    bool Edit() const;
    void SetEdit(bool edit);
    // True appends a record and copies it into FIELDS.
    void SetAppend(bool append);
    // True when there is no current record; writing empties the table.
    bool EmptyTable() const;
    void SetEmptyTable(bool);
    // FIELDS into the current record, position by position.
    void SetStoreFields(bool);
    void SetPost(bool);

    // The current record into FIELDS, position by position.
    void RestoreFields();
    // Every value element to its empty value.
    void ClearFields();

private:
    // Runs a table operation; an engine error is shown and sets Error.
    template <typename Operation> void guarded(Operation &&operation);
    void fillFieldElements();

    std::unique_ptr<bde::Table> m_tab;
    bool m_noBde = false;
    WeakRef<TDBFieldsCollection> m_fields;
    WeakRef<TDBFieldDefsCollection> m_fieldDefs;
};

} // namespace pluvo
