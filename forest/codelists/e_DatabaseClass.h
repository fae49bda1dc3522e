#pragma once

// A database table seen as an entity of elements: the code lists and other
// tables are offered to the platform this way, so that generic tools
// (selection lists, property lookups by name, scripts) browse records and
// read their columns without knowing the tables. Each record is presented
// through one transient element that carries the record's name and key (its
// "address": the values of the key fields, each followed by ";").
//
// Table sources are read through the table engine. An SQL source is a query
// of the table engine's local SQL over the tables of a folder, or of an
// SQLite database when the source path names a file; a text source is a
// text table of a folder. Their records are read whole when the class first
// needs them and are not written.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"

#include <memory>

namespace pluvo {

PLUVO_ENUM(TDSType, dstTable, dstSQL, dstSQLdef, dstQBE, dstText)

class TDatabaseClass;

// One record of a database class.
class TVirtualElement : public TOwnerElement {
    PLUVO_CLASS(TVirtualElement, TOwnerElement)
public:
    QString ElementAdress() const { return m_address; }
    void SetElementAdress(const QString &address) { m_address = address; }
    // The class the record belongs to; none once that class is gone.
    TDatabaseClass *ElementClass() const { return m_class.get(); }
    void SetElementClass(TDatabaseClass *c) { m_class = c; }
    // The owning class's name; empty without one.
    QString ElementClassName() const;
    int PropertyCount() const;

    int GetSize() const override;
    // A field of the owning class by name reads the record's value.
    bool HasPropertyByName(const QString &name) const override;
    QString GetPropertyStringByName(const QString &name) const override;
    QString GetPropertyStringByIndex(int index) const;

private:
    QString m_address;
    WeakRef<TDatabaseClass> m_class;
};

class TDatabaseClass : public TOwnerEntity {
    PLUVO_CLASS(TDatabaseClass, TOwnerEntity)
public:
    TDatabaseClass();
    ~TDatabaseClass() override;

    // --- published settings ------------------------------------------------
    QString DataSourcePath() const { return m_dataSourcePath; }
    void SetDataSourcePath(const QString &path) { m_dataSourcePath = path; }
    TDSType DataSourceType() const { return m_type; }
    void SetDataSourceType(TDSType type) { m_type = type; }
    QString DataSource() const { return m_dataSource; }
    void SetDataSource(const QString &source) { m_dataSource = source; }
    QString AdressField() const { return m_addressField; }
    void SetAdressField(const QString &fields) { m_addressField = fields; }
    QString NameField() const { return m_nameField; }
    void SetNameField(const QString &field) { m_nameField = field; }
    QString DSIndexName() const { return m_indexName; }
    void SetDSIndexName(const QString &name) { m_indexName = name; }
    QStringList DSSQL() const { return m_sql; }
    void SetDSSQL(const QStringList &lines) { m_sql = lines; }
    QString DSSQLText() const { return m_sql.join(QLatin1Char('\n')); }
    void SetDSSQLText(const QString &text) { m_sql = text.split(QLatin1Char('\n')); }
    // Read only: number of fields, sum of their data sizes, index names.
    int PropertyCount() const;
    int RecordSize() const;
    QStringList DSIndexNames() const;
    QString DSIndexNamesText() const { return DSIndexNames().join(QLatin1Char('\n')); }
    // The data set behind the class, opened; none when it cannot be opened.
    bde::Table *DSData() const;

    // --- the entity of records --------------------------------------------
    int GetCount() const override;
    bool NoElements() const override { return GetCount() < 1; }
    // The record of that number (0 is the first) through the class's
    // transient element; none outside the records.
    TElement *Get(int index) override;
    // The number, counted from 1, of the record whose address equals the
    // element's (case ignored); -1 when none.
    int IndexOf(const TElement *element) const override;
    // Records are not elements to free.
    void FreeAll() override {}
    // The first record whose key field equals the name (case ignored); the
    // name field for classes whose address has several fields or none.
    TElement *FindElementName(const QString &name) const override;
    int SumSizeUnmarked(WalkVisits &visits) const override;

    // --- fields -------------------------------------------------------------
    QString GetPropertyName(int index) const;
    int GetPropertyIndex(const QString &name) const; // -1 when not open or no such field
    bde::FieldType GetPropertyTypeI(int index) const;
    int GetPropertySizeI(int index) const;
    bool GetPropertyRequiredI(int index) const;
    // The value of a field in the record with that address; empty when none.
    QString GetPropertyValueI(int index, const QString &key) const;
    QString GetPropertyValueN(const QString &name, const QString &key) const;
    // Table sources only: the record with that address gets the value (a
    // failure is ignored).
    void SetPropertyValueI(int index, const QString &key, const QString &value);
    void SetPropertyValueN(const QString &name, const QString &key, const QString &value);
    // Table sources only: an empty record appended, as an element with empty
    // name and address; none for other sources or when the table refuses it.
    TVirtualElement *_Create();
    // Table sources only: deletes the element's record.
    bool _Destroy(TElement *element);

    // The n-th ";"-separated item, counted from 1; empty when there are fewer.
    static QString ListItem(const QString &list, int n);
    // How many key fields AdressField names.
    int AddressFieldCount() const;

private:
    bool ensureOpen() const;
    bool openTable() const;
    bool openAnswer() const;
    std::unique_ptr<bde::Table> runQuery() const;
    void reportFailedQuery(const QString &reason) const;
    QString currentAddress() const;
    bool addressMatches(const QString &address, Qt::CaseSensitivity cs) const;
    bool seekAddress(const QString &key) const;
    TVirtualElement *elementForCurrent() const;
    // Any move other than Get's own makes the next Get start from the top.
    void cursorMoved() const { m_lastGet = -1; }

    QString m_dataSourcePath;
    TDSType m_type = dstTable;
    QString m_dataSource;
    QString m_addressField;
    QString m_nameField;
    QString m_indexName;
    QStringList m_sql;

    mutable bde::Database m_database;
    mutable std::unique_ptr<bde::Table> m_table;
    // The kind of source m_table was opened for.
    mutable TDSType m_openedAs = dstTable;
    // The query last reported as failing: a class asked again and again
    // (every record, every field) says so once.
    mutable QString m_reportedFailure;
    mutable int m_lastGet = -1;
    // The transient record element. Owned by the class while nobody else
    // holds it; once an entity has taken it, it is that entity's and the
    // class makes a new one. A script may free it (FREE): the reference then
    // reads none and the class makes a new one.
    mutable WeakRef<TVirtualElement> m_current;
};

// The plan-level table of soil-improving species ("Cislo_HS", "Mel_dr1" to
// "Mel_dr10", "MZD", "LT") with two derived texts of its current record.
class TDatabaseMel_DrevClass : public TDatabaseClass {
    PLUVO_CLASS(TDatabaseMel_DrevClass, TDatabaseClass)
public:
    // "Mel_DR1", then "&" and each of "Mel_DR2" to "Mel_DR10" that is not blank.
    QString DR_ZKR() const;
    // "LT" trimmed, its last character dropped, blanks folded to one and made "&".
    QString LT_SLT() const;

private:
    QString currentText(const QString &field) const;
};

} // namespace pluvo
