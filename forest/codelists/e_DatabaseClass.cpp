/*
 * Presents the records of a table, a query answer or a text table as elements of an entity,
 * opening the source when data is first asked for. The methods that read data go through
 * ensureOpen, which either opens a live table or fills a read-only one. They all share one table
 * cursor and one transient element, so finding a record, reading a field by address or fetching by
 * number moves the same cursor. An element holds only a name and an address, and its field values
 * are looked up again through its class by that address. Writing, appending and deleting work for
 * table sources alone.
 */
#include "forest/codelists/e_DatabaseClass.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/TextTableSource.h"
#include "platform/port/bde/LocalSql.h"
#include "platform/port/bde/MemoryBackend.h"
#include "platform/port/sql/SqliteConnection.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>

namespace pluvo {

namespace {

// The data size of a field in a record buffer.
int dataSize(const bde::FieldDef &f)
{
    using bde::FieldType;
    switch (f.type) {
    case FieldType::String:
        // A text field counts one byte more than its declared width, so a width of 4 gives 5.
        return f.size + 1;
    case FieldType::Bytes:
        return f.size;
    case FieldType::SmallInt:
        return 2;
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time:
        return 4;
    case FieldType::Logical:
        return 2;
    case FieldType::Float:
    case FieldType::Money:
    case FieldType::Timestamp:
        return 8;
    case FieldType::Bcd:
        return 34;
    default:
        return 8; // blob fields hold a reference in the record
    }
}

} // namespace

// ---------------------------------------------------------- TVirtualElement

PLUVO_DEFINE_CLASS(TVirtualElement, TOwnerElement, "e_DatabaseClass")

void TVirtualElement::declareProperties(PropertyTable<TVirtualElement> &t)
{
    t.add("ElementAdress", &Self::ElementAdress, &Self::SetElementAdress);
    t.add("ElementClass", &Self::ElementClass, &Self::SetElementClass).stored(false);
    t.readOnly("ClassName", &Self::ElementClassName);
    t.readOnly("PropertyCount", &Self::PropertyCount);
}

QString TVirtualElement::ElementClassName() const
{
    const TDatabaseClass *c = ElementClass();
    return c ? c->ClassName() : QString();
}

int TVirtualElement::PropertyCount() const
{
    const TDatabaseClass *c = ElementClass();
    return c ? c->PropertyCount() : 0;
}

int TVirtualElement::GetSize() const
{
    const TDatabaseClass *c = ElementClass();
    return c ? c->RecordSize() : 0;
}

// The fields of the class come before the element's own published properties.
// GetPropertyStringByName uses the same order, and the two must agree, or a name reported here
// would be read from the other place.
bool TVirtualElement::HasPropertyByName(const QString &name) const
{
    const TDatabaseClass *c = ElementClass();
    return (c && c->GetPropertyIndex(name) >= 0) || TOwnerElement::HasPropertyByName(name);
}

QString TVirtualElement::GetPropertyStringByName(const QString &name) const
{
    const TDatabaseClass *c = ElementClass();
    // The value is not kept in the element: the class seeks the record by address, which moves its
    // cursor on each read.
    if (c && c->GetPropertyIndex(name) >= 0)
        return c->GetPropertyValueN(name, m_address);
    return TOwnerElement::GetPropertyStringByName(name);
}

QString TVirtualElement::GetPropertyStringByIndex(int index) const
{
    const TDatabaseClass *c = ElementClass();
    return c ? c->GetPropertyValueI(index, m_address) : QString();
}

// ----------------------------------------------------------- TDatabaseClass

PLUVO_DEFINE_CLASS(TDatabaseClass, TOwnerEntity, "e_DatabaseClass")

void TDatabaseClass::declareProperties(PropertyTable<TDatabaseClass> &t)
{
    t.add("DataSourcePath", &Self::DataSourcePath, &Self::SetDataSourcePath);
    t.add("DataSourceType", &Self::DataSourceType, &Self::SetDataSourceType);
    t.add("DataSource", &Self::DataSource, &Self::SetDataSource);
    t.add("AdressField", &Self::AdressField, &Self::SetAdressField);
    t.add("NameField", &Self::NameField, &Self::SetNameField);
    t.readOnly("PropertyCount", &Self::PropertyCount);
    t.readOnly("RecordSize", &Self::RecordSize);
    // The index names and the query are published as one string with line feeds between the
    // entries, hence the Text accessors.
    t.readOnly("DSIndexNames", &Self::DSIndexNamesText);
    t.add("DSSQL", &Self::DSSQLText, &Self::SetDSSQLText);
    t.add("DSIndexName", &Self::DSIndexName, &Self::SetDSIndexName);
}

TDatabaseClass::TDatabaseClass() = default;

TDatabaseClass::~TDatabaseClass()
{
    // Only an element that nobody holds is deleted here. One taken by an entity lives on, and its
    // weak reference to this class then reads none.
    if (TVirtualElement *current = m_current.get(); current && current->NoOwners())
        delete current;
}

// Opens the source on demand and is cheap once it is open. On false the callers answer with an
// empty value, zero, -1 or null, and m_table must not be used.
bool TDatabaseClass::ensureOpen() const
{
    switch (m_type) {
    case dstTable:
        return openTable();
    case dstSQL:
    case dstSQLdef:
    case dstText:
        return openAnswer();
    default:
        return false; // a QBE source never opens
    }
}

bool TDatabaseClass::openTable() const
{
    try {
        // A table left from a query or text source is replaced by one bound to m_database.
        if (!m_table || m_openedAs != dstTable) {
            m_table = std::make_unique<bde::Table>(&m_database);
            m_openedAs = dstTable;
        }
        if (m_table->active()) {
            // DSIndexName may change while the table is open. Another index can put the records in
            // another order, so the position remembered by Get is dropped.
            if (m_table->indexName() != m_indexName) {
                m_table->setIndexName(m_indexName);
                cursorMoved();
            }
            return true;
        }
        m_database.setFolder(m_dataSourcePath);
        m_table->setTableName(m_dataSource);
        m_table->setIndexName(m_indexName);
        m_table->open();
        cursorMoved();
        return true;
    } catch (const std::exception &) {
        // The failure is not remembered, so the next access tries to open the table again.
        port::host().beep();
        return false;
    }
}

// Query and text sources: their records read whole into a table of their
// own, kept until the class goes.
bool TDatabaseClass::openAnswer() const
{
    if (m_table && m_table->active() && m_openedAs == m_type)
        return true;
    // The old answer goes before the new one is built, so a failure cannot leave records of
    // another kind of source behind.
    m_table.reset();
    try {
        m_table = m_type == dstText ? OpenTextTable(m_dataSourcePath, m_dataSource) : runQuery();
        m_openedAs = m_type;
        // Success forgets the reported failure, so the same query is reported again if it fails
        // later.
        m_reportedFailure.clear();
        cursorMoved();
        return true;
    } catch (const std::exception &e) {
        m_table.reset();
        port::host().beep();
        if (m_type != dstText)
            reportFailedQuery(QString::fromUtf8(e.what()));
        return false;
    }
}

// The query over an SQLite database file, or over the tables of a folder
// through the table engine's local SQL.
std::unique_ptr<bde::Table> TDatabaseClass::runQuery() const
{
    const QString statement = DSSQLText().trimmed();
    // A path that is not an existing file, an empty one included, is taken as a folder.
    if (!QFileInfo(m_dataSourcePath).isFile()) {
        m_database.setFolder(m_dataSourcePath);
        return bde::LocalSql(&m_database).open(statement);
    }
    // The connection lasts only for this call. The rows are copied into a memory table below,
    // which therefore does not depend on the database file afterwards.
    sql::SqliteConnection connection(m_dataSourcePath, sql::SqliteConnection::Mode::ReadOnly);
    const sql::ResultSet answer = connection.select(statement);
    bde::TableSchema schema;
    for (qsizetype c = 0; c < answer.columns.size(); ++c) {
        // The column's declared type, else the kind of its first value.
        const QString declared = answer.declaredTypes.value(c).toUpper();
        QMetaType::Type kind = QMetaType::UnknownType;
        // The width starts at 1 so that a column without values, or with empty texts only, still
        // gets a usable size.
        int width = 1;
        for (const sql::Row &row : answer.rows) {
            const QVariant &v = row.value(c);
            if (kind == QMetaType::UnknownType && v.isValid())
                kind = QMetaType::Type(v.typeId());
            if (v.isValid())
                width = std::max(width, int(v.toString().size()));
        }
        bde::FieldDef f;
        f.name = answer.columns[c];
        // The declared type decides by the words it contains, and the kind of the first value
        // counts only when nothing is declared. The rest is text sized by its longest value, not
        // by its declaration: VARCHAR(40) with at most 12 characters in the rows gets size 12,
        // while a longest value of 300 makes it a memo.
        if (declared.contains(QLatin1String("INT")) || (declared.isEmpty() && kind == QMetaType::LongLong))
            f.type = bde::FieldType::Integer;
        else if (declared.contains(QLatin1String("REAL")) || declared.contains(QLatin1String("FLOA")) ||
                 declared.contains(QLatin1String("DOUB")) || declared.contains(QLatin1String("NUMERIC")) ||
                 declared.contains(QLatin1String("DECIMAL")) || (declared.isEmpty() && kind == QMetaType::Double))
            f.type = bde::FieldType::Float;
        else if (declared.contains(QLatin1String("BLOB")) || (declared.isEmpty() && kind == QMetaType::QByteArray))
            f.type = bde::FieldType::Blob;
        else if (width > 255)
            f.type = bde::FieldType::Memo;
        else
            f.size = width;
        schema.fields.push_back(f);
    }
    auto backend = std::make_unique<bde::MemoryBackend>(schema, m_dataSourcePath);
    for (const sql::Row &row : answer.rows) {
        bde::Row values;
        for (qsizetype c = 0; c < answer.columns.size(); ++c) {
            const QVariant &v = row.value(c);
            bool ok = v.isValid();
            // SQLite lets a row hold a value of another type than its column declares. Each value
            // is converted to the type chosen above, and one that does not convert becomes blank,
            // such as "abc" in an Integer column.
            switch (schema.fields[size_t(c)].type) {
            case bde::FieldType::Integer: {
                const qlonglong n = v.toLongLong(&ok);
                values.append(ok ? QVariant(n) : QVariant());
                break;
            }
            case bde::FieldType::Float: {
                const double d = v.toDouble(&ok);
                values.append(ok ? QVariant(d) : QVariant());
                break;
            }
            case bde::FieldType::Blob:
                values.append(ok ? QVariant(v.toByteArray()) : QVariant());
                break;
            default:
                values.append(ok ? QVariant(v.toString()) : QVariant());
            }
        }
        backend->appendUnchecked(std::move(values));
    }
    auto table = std::make_unique<bde::Table>();
    table->setReadOnly(true);
    table->open(std::move(backend));
    return table;
}

void TDatabaseClass::reportFailedQuery(const QString &reason) const
{
    const QString statement = DSSQLText().trimmed();
    // The path and statement identify a failure, not the reason, so the same query failing for a
    // different reason stays silent.
    const QString failure = m_dataSourcePath + QLatin1Char('\n') + statement;
    if (failure == m_reportedFailure)
        return;
    m_reportedFailure = failure;
    const QString name = GetName().isEmpty() ? ClassName() : GetName();
    // The three texts go in through one arg call, which replaces all markers in a single pass.
    // With chained calls a "%3" inside the statement, as in a LIKE pattern, would be taken for a
    // marker.
    port::showError(QStringLiteral("Třída %1 nemůže otevřít svůj dotaz:\n%2\n\n%3").arg(name, statement, reason));
}

// The table stays owned by the class, and the pointer is valid only until the source is reopened
// as another kind.
bde::Table *TDatabaseClass::DSData() const
{
    return ensureOpen() ? m_table.get() : nullptr;
}

int TDatabaseClass::PropertyCount() const
{
    return ensureOpen() ? m_table->fieldCount() : 0;
}

int TDatabaseClass::RecordSize() const
{
    if (!ensureOpen())
        return 0;
    int size = 0;
    // For example, a text field of width 4 and a Float give 5 + 8 = 13.
    for (const bde::FieldDef &f : m_table->schema().fields)
        size += dataSize(f);
    return size;
}

QStringList TDatabaseClass::DSIndexNames() const
{
    QStringList out;
    if (m_type != dstTable || !ensureOpen())
        return out;
    for (const bde::IndexDef &i : m_table->schema().indexes)
        out.append(i.name);
    return out;
}

QString TDatabaseClass::ListItem(const QString &list, int n)
{
    if (n < 1)
        return QString();
    // A closing ";" yields one more, empty item: "12;A;" splits into "12", "A" and "", so item 3
    // is empty just as item 4 is.
    const QStringList items = list.split(QLatin1Char(';'));
    return n <= items.size() ? items[n - 1] : QString();
}

int TDatabaseClass::AddressFieldCount() const
{
    // The closing ";" is optional: "KOD;ROK" and "KOD;ROK;" both count 2. An empty setting becomes
    // ";" and counts 1, with an empty field name, which FindElementName checks for.
    const QString fields =
        m_addressField.endsWith(QLatin1Char(';')) ? m_addressField : m_addressField + QLatin1Char(';');
    return int(fields.count(QLatin1Char(';')));
}

QString TDatabaseClass::currentAddress() const
{
    QString address;
    for (int i = 1; i <= AddressFieldCount(); ++i) {
        const std::optional<bde::Field> f = m_table->findField(ListItem(m_addressField, i));
        // A field the table lacks still adds its ";", so the later items keep their positions.
        // Values 12 and A give "12;A;".
        address += (f ? f->asString() : QString()) + QLatin1Char(';');
    }
    return address;
}

bool TDatabaseClass::addressMatches(const QString &address, Qt::CaseSensitivity cs) const
{
    // Items are compared one by one instead of the whole text, so "12" matches a record with the
    // address "12;". Items beyond the address fields are ignored.
    for (int i = 1; i <= AddressFieldCount(); ++i) {
        const std::optional<bde::Field> f = m_table->findField(ListItem(m_addressField, i));
        if (QString::compare(f ? f->asString() : QString(), ListItem(address, i), cs) != 0)
            return false;
    }
    return true;
}

// Needs an open table standing on the wanted record. While nobody owns the element, the same
// object is refilled on each call, so a caller that keeps the pointer without owning it sees it
// change to the next record.
TVirtualElement *TDatabaseClass::elementForCurrent() const
{
    TVirtualElement *current = m_current.get();
    if (!current || !current->NoOwners()) {
        // A held element belongs to its holders now, a freed one is gone;
        // the new one is the class's.
        current = new TVirtualElement;
        // The finders are const, but the element needs a changeable reference to its class.
        current->SetElementClass(const_cast<TDatabaseClass *>(this));
        m_current = current;
    }
    const std::optional<bde::Field> name = m_table->findField(m_nameField);
    current->SetName(name ? name->asString() : QString());
    current->SetElementAdress(currentAddress());
    return current;
}

int TDatabaseClass::GetCount() const
{
    return ensureOpen() ? m_table->recordCount() : 0;
}

TElement *TDatabaseClass::Get(int index)
{
    if (!ensureOpen() || index < 0 || index >= m_table->recordCount())
        return nullptr;
    // m_lastGet is the index of the previous Get, or -1 after any other move. Walking upwards
    // costs one step per record: after Get(4), Get(5) calls next() and should stand on record
    // number 6. Other jumps move by the difference, and without a known position the record number
    // is set directly.
    if (m_lastGet >= 0 && index == m_lastGet + 1)
        m_table->next();
    else if (m_lastGet >= 0)
        m_table->moveBy(index - m_lastGet);
    else
        m_table->setRecNo(index + 1);
    // A caller may have moved the cursor through DSData without m_lastGet being reset, so the
    // relative move is checked and corrected by number.
    if (m_table->recNo() != index + 1)
        m_table->setRecNo(index + 1);
    m_lastGet = index;
    return elementForCurrent();
}

int TDatabaseClass::IndexOf(const TElement *element) const
{
    const auto *v = dynamic_cast<const TVirtualElement *>(element);
    if (!v || !ensureOpen())
        return -1;
    cursorMoved();
    // Scans from the top and leaves the cursor on the match. The result counts from 1 while Get
    // counts from 0, so a result of 3 is the record of Get(2).
    for (m_table->first(); !m_table->eof(); m_table->next())
        if (addressMatches(v->ElementAdress(), Qt::CaseInsensitive))
            return m_table->recNo();
    return -1;
}

TElement *TDatabaseClass::FindElementName(const QString &name) const
{
    if (!ensureOpen())
        return nullptr;
    // A class with one named address field is searched by that key, not by the name shown to the
    // user.
    const QString field = AddressFieldCount() == 1 && !ListItem(m_addressField, 1).isEmpty()
                              ? ListItem(m_addressField, 1)
                              : m_nameField;
    const std::optional<bde::Field> f = m_table->findField(field);
    if (!f)
        return nullptr;
    cursorMoved();
    // The field object reads whatever record is current, so one lookup before the loop serves the
    // whole scan.
    for (m_table->first(); !m_table->eof(); m_table->next())
        if (f->asString().compare(name, Qt::CaseInsensitive) == 0)
            return elementForCurrent();
    return nullptr;
}

int TDatabaseClass::SumSizeUnmarked(WalkVisits &visits) const
{
    visits.visit(this);
    // The size is computed, not measured: 100 records of 13 bytes give 1300, with blob contents
    // left out.
    return GetCount() * RecordSize();
}

QString TDatabaseClass::GetPropertyName(int index) const
{
    return ensureOpen() && index >= 0 && index < m_table->fieldCount() ? m_table->fieldDef(index).name
                                                                       : QString();
}

int TDatabaseClass::GetPropertyIndex(const QString &name) const
{
    return ensureOpen() ? m_table->fieldIndex(name) : -1;
}

bde::FieldType TDatabaseClass::GetPropertyTypeI(int index) const
{
    // An index outside the fields, or a source that does not open, reads as String, so the type
    // alone does not prove that the field exists.
    return ensureOpen() && index >= 0 && index < m_table->fieldCount() ? m_table->fieldDef(index).type
                                                                       : bde::FieldType::String;
}

int TDatabaseClass::GetPropertySizeI(int index) const
{
    return ensureOpen() && index >= 0 && index < m_table->fieldCount() ? m_table->fieldDef(index).size : 0;
}

bool TDatabaseClass::GetPropertyRequiredI(int index) const
{
    return ensureOpen() && index >= 0 && index < m_table->fieldCount() && m_table->fieldDef(index).required;
}

// Makes the record with that address current: by the index when the table
// has one, else (and for the answers of queries and text tables) by
// comparing every record's address in exact case.
bool TDatabaseClass::seekAddress(const QString &key) const
{
    cursorMoved();
    // Items are assigned to the key fields by position, so AdressField has to name them in the
    // order of the table's key. The address "12;A;" gives the first key field "12" and the second
    // "A", both passed as text.
    const QStringList keyFields = m_openedAs == dstTable ? m_table->keyFieldNames() : QStringList();
    if (!keyFields.isEmpty()) {
        bde::Row values;
        for (int i = 0; i < keyFields.size(); ++i)
            values.append(ListItem(key, i + 1));
        try {
            return m_table->findKey(values);
        } catch (const bde::BdeError &) {
            return false; // an item that does not fit its key field matches nothing
        }
    }
    for (m_table->first(); !m_table->eof(); m_table->next())
        if (addressMatches(key, Qt::CaseSensitive))
            return true;
    return false;
}

QString TDatabaseClass::GetPropertyValueI(int index, const QString &key) const
{
    // The seek comes last because it moves the cursor, and an invalid index should not cause that.
    // On success the cursor stays on the record found.
    if (!ensureOpen() || index < 0 || index >= m_table->fieldCount() || !seekAddress(key))
        return QString();
    return m_table->field(index).asString();
}

QString TDatabaseClass::GetPropertyValueN(const QString &name, const QString &key) const
{
    // An unknown name gives the index -1, which GetPropertyValueI answers with an empty text.
    return ensureOpen() ? GetPropertyValueI(m_table->fieldIndex(name), key) : QString();
}

void TDatabaseClass::SetPropertyValueI(int index, const QString &key, const QString &value)
{
    if (m_type != dstTable || !ensureOpen() || index < 0 || index >= m_table->fieldCount() ||
        !seekAddress(key))
        return;
    try {
        m_table->edit();
        m_table->field(index).setValue(value);
        m_table->post();
    } catch (const std::exception &) {
        // The record may still be in edit state after a failure, so the change is cancelled. The
        // cancel can throw as well and must not escape, since callers are told nothing of a failed
        // write.
        try {
            m_table->cancel();
        } catch (const std::exception &) {
        }
    }
}

void TDatabaseClass::SetPropertyValueN(const QString &name, const QString &key, const QString &value)
{
    if (ensureOpen())
        SetPropertyValueI(m_table->fieldIndex(name), key, value);
}

TVirtualElement *TDatabaseClass::_Create()
{
    if (m_type != dstTable || !ensureOpen())
        return nullptr;
    // Appending moves the cursor, so the next Get has to position itself by number.
    cursorMoved();
    try {
        m_table->append();
        m_table->post();
    } catch (const std::exception &) {
        try {
            m_table->cancel();
        } catch (const std::exception &) {
        }
        return nullptr;
    }
    TVirtualElement *e = elementForCurrent();
    // Clears what elementForCurrent has just read from the new record, since callers expect a new
    // element to have neither name nor address.
    e->SetName(QString());
    e->SetElementAdress(QString());
    return e;
}

bool TDatabaseClass::_Destroy(TElement *element)
{
    if (m_type != dstTable)
        return false;
    // IndexOf finds the record by address and resets the position of Get, so the numbers shifted
    // by the deletion do no harm. Only the record is removed, and the element object stays.
    const int recNo = IndexOf(element);
    if (recNo < 1)
        return false;
    try {
        m_table->setRecNo(recNo);
        m_table->remove();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// --------------------------------------------------- TDatabaseMel_DrevClass

PLUVO_DEFINE_CLASS(TDatabaseMel_DrevClass, TDatabaseClass, "e_DatabaseClass")

void TDatabaseMel_DrevClass::declareProperties(PropertyTable<TDatabaseMel_DrevClass> &t)
{
    t.readOnly("DR_ZKR", &Self::DR_ZKR);
    t.readOnly("LT_SLT", &Self::LT_SLT);
}

// Reads the record the shared cursor stands on, so the result depends on the last Get, search or
// seek by address.
QString TDatabaseMel_DrevClass::currentText(const QString &field) const
{
    bde::Table *t = DSData();
    if (!t)
        return QString();
    const std::optional<bde::Field> f = t->findField(field);
    return f ? f->asString() : QString();
}

QString TDatabaseMel_DrevClass::DR_ZKR() const
{
    // The first field is taken as it is, even when blank, and only the later ones are tested. The
    // values "BK", blank and "JD" give "BK&JD".
    QString out = currentText(QStringLiteral("Mel_DR1"));
    for (int i = 2; i <= 10; ++i) {
        const QString text = currentText(QStringLiteral("Mel_DR%1").arg(i));
        if (!forest::TrimText(text).isEmpty())
            out += QLatin1Char('&') + text;
    }
    return out;
}

QString TDatabaseMel_DrevClass::LT_SLT() const
{
    // The first trim makes sure that chop drops the last real character and not a padding blank.
    // The second removes blanks that were standing before it, which would otherwise end up as a
    // closing "&". So "SM  BK ;" becomes "SM&BK".
    QString lt = forest::TrimText(currentText(QStringLiteral("LT")));
    lt.chop(1);
    lt = forest::TrimText(lt);
    // One pass only halves a run of blanks, so it repeats until single ones remain: four become
    // two, then one.
    while (lt.contains(QStringLiteral("  ")))
        lt.replace(QStringLiteral("  "), QStringLiteral(" "));
    return lt.replace(QLatin1Char(' '), QLatin1Char('&'));
}

} // namespace pluvo
