#pragma once

// What a TopoL object needs of the attribute tables of its block: the
// TopoL object register of a block implements TopolAttributeTableOwner and
// hands out its attribute table, which the objects use through
// TopolAttributeTable. The table element itself lives with the block
// readers; the objects know it only through these two interfaces.

#include <QString>

#include <optional>

namespace pluvo {

class TElement;

class TopolAttributeTable {
public:
    virtual ~TopolAttributeTable() = default;
    // The element of the table (a dBASE data set).
    virtual TElement *TableElement() = 0;
    // Takes the table file at the path; false when it does not exist.
    virtual bool SetForName(const QString &path) = 0;
    // Takes the table file and positions it on the record of the object
    // number; false when either fails.
    virtual bool SetForNameCislo(const QString &path, int cislo) = 0;
    // Whether the open table has the field; a "table.field" name must name
    // this table and is cut to the field.
    virtual bool FieldExists(QString &name) = 0;
    // The field of the current record as text; empty when there is none.
    virtual QString GetFieldAsString(const QString &name) = 0;
    // The number a number field of the current record holds, whose text
    // GetFieldAsString gives as bde::NumberFieldText does; none for any
    // other field or a blank one, whose text is then read.
    virtual std::optional<double> GetFieldAsNumber(const QString &) { return std::nullopt; }
    // Writes the field of the record of the object number in the table
    // file: false, the record as it was, when the file, the record or the
    // field is missing or the write fails.
    virtual bool WriteRecordField(const QString &path, int cislo, const QString &name, const QString &text) = 0;
    // Whether the colour and symbol numbers (Barva, Znacka) of the objects
    // are the program's own choice for drawing them rather than values of
    // the file, so that fields of those names in a row answer first.
    virtual bool RowsOutrankDisplayValues() const { return false; }
};

class TopolAttributeTableOwner {
public:
    virtual ~TopolAttributeTableOwner() = default;
    // Made on first use; never none.
    virtual TopolAttributeTable *AttributeTable() = 0;
};

} // namespace pluvo
