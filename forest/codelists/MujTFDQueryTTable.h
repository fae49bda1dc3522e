#pragma once

// The dual-engine handle of a code-list or attribute table: the type under
// which the facade hands tables out. It holds one data set (platform/port/sql)
// over a Paradox table of a folder or over an SQLite query; consumers browse
// and read it through DataSet() whatever the engine.
//
// The operations below behave by the program-wide switch GlobalTypDatLHP at
// the moment of the call, as the Paradox table and the SQLite query of the
// code lists always did: in SQLite mode the table flags read false and
// cannot be set, the table name is only remembered, posting outside the
// edit states does nothing, emptying deletes the rows through SQL, and a
// table cannot be deleted.

#include "forest/codelists/ParadoxRowStore.h"
#include "platform/core/elements/e_Element.h"
#include "platform/port/sql/DataSet.h"
#include "platform/port/sql/SqliteQuery.h"

namespace pluvo {

// Options of AddIndex, as or-ed bits.
enum TIndexOption : int {
    ixPrimary = 1,
    ixUnique = 2,
    ixDescending = 4,
    ixCaseInsensitive = 8,
};

class TMujTFDQueryTTable : public TOwnerElement {
    PLUVO_CLASS(TMujTFDQueryTTable, TOwnerElement)
public:
    // A Paradox table, named by TableName (with no folder: a path).
    TMujTFDQueryTTable();
    ~TMujTFDQueryTTable() override;

    // A Paradox table of a folder.
    static TMujTFDQueryTTable *CreateParadoxTable(const QString &folder, const QString &tableName);
    // An SQLite query of the connection ("Select * from " and a table).
    static TMujTFDQueryTTable *CreateSqliteQuery(std::shared_ptr<sql::SqliteConnection> connection,
                                                 const QString &statement);

    sql::DataSet &DataSet() { return m_dataSet; }
    const sql::DataSet &DataSet() const { return m_dataSet; }
    // The Paradox table behind the handle, or the SQLite query; none for the other.
    ParadoxRowStore *ParadoxTable() const;
    sql::SqliteQuery *SqliteQuery() const;
    // The folder of a Paradox table (the database name the wrappers copy).
    QString DatabaseName() const;

    // --- published --------------------------------------------------------
    QString TableName() const;
    void SetTableName(const QString &name);
    bool Exclusive() const;
    void SetExclusive(bool on);
    bool ReadOnly() const;
    void SetReadOnly(bool on);

    // --- the common data-set operations -------------------------------------
    void Open() { m_dataSet.open(); }
    void Close() { m_dataSet.close(); }
    bool Active() const { return m_dataSet.active(); }
    void First() { m_dataSet.first(); }
    void Next() { m_dataSet.next(); }
    bool Eof() const { return m_dataSet.eof(); }
    sql::Field FieldByName(const QString &name) { return m_dataSet.fieldByName(name); }
    std::optional<sql::Field> FindField(const QString &name) { return m_dataSet.findField(name); }
    void Edit() { m_dataSet.edit(); }
    void Insert() { m_dataSet.insert(); }

    // --- the operations that follow the switch --------------------------------
    void FindNearest(const sql::Row &keyValues) { m_dataSet.findNearest(keyValues); }
    void EditKey() { m_dataSet.editKey(); }
    void SetKey() { m_dataSet.setKey(); }
    void GotoNearest() { m_dataSet.gotoNearest(); }
    bool GotoKey() { return m_dataSet.gotoKey(); }
    void SetRangeStart() { m_dataSet.setRangeStart(); }
    void SetRangeEnd() { m_dataSet.setRangeEnd(); }
    void ApplyRange() { m_dataSet.applyRange(); }
    // SQLite: cancels the range. Paradox: closes the table and opens it again.
    void CancelRange();
    void Delete() { m_dataSet.remove(); }
    // SQLite: posts only while editing or inserting. Paradox: posts.
    void Post();
    sql::DataSetState State() const { return m_dataSet.state(); }
    // SQLite: VyprazdniTabulku. Paradox: empties the table.
    void EmptyTable();
    // SQLite: refused with a message. Paradox: deletes the table's files.
    void DeleteTable();
    // SQLite: an index of the data set with the fields and descending fields
    // only. Paradox: an index of the table's file with the options.
    void AddIndex(const QString &name, const QString &fields, const QString &descendingFields, int options);
    // The field definitions for CreateTable; the first primaryKeyFields are
    // the key.
    void SetFieldDefs(const QList<sql::FieldInfo> &fields, int primaryKeyFields = 0);
    // SQLite: an empty data set in memory from the field definitions.
    // Paradox: the table's file, then opened.
    void CreateTable();

    // Empties an SQLite query's table: a first SQL line "Select * ..." is run
    // with "Delete" in its place, any other query deletes row by row (a row
    // that cannot be deleted is reported and stays).
    void VyprazdniTabulku();

private:
    QString m_mujTablename; // the table name given in SQLite mode
    QList<sql::FieldInfo> m_fieldDefs;
    int m_primaryKeyFields = 0;
    sql::DataSet m_dataSet;
};

} // namespace pluvo
