/*
 * Builds the data that forest model tests run on: code lists in a temporary SQLite database and
 * small trees of compartments, stands and groups. BoundCodeLists creates and fills a table, then
 * binds a query over it to the program-wide code lists, and its destructor unbinds it. Such an
 * object must therefore live as long as the code that reads those lists. EnsureForestClasses
 * registers the classes, and the tree builders return sets made with new, which the caller has to
 * look after.
 */
#include "forest/model/testing/ForestTestSupport.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/model/ForestModelModule.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/port/sql/SqliteConnection.h"

namespace pluvo::test {

// The path comes from m_dir, so m_dir has to be initialised before m_connection.
BoundCodeLists::BoundCodeLists()
    : m_connection(std::make_shared<::sql::SqliteConnection>(m_dir.path() + QStringLiteral("/c.s3db"),
                                                             ::sql::SqliteConnection::Mode::Create))
{
}

// The body runs before the members are destroyed, so each list lets go of its table while that
// table still exists. Lists are set to null, not to what was bound earlier.
BoundCodeLists::~BoundCodeLists()
{
    for (CodeList list : m_bound)
        ProgramCiselnik()->SetTable(list, nullptr);
}

// Each code gets a made-up label: "12" becomes the row ('12', 'nazev 12'). The name is used as the
// SQL table name, so it must be new to this database.
void BoundCodeLists::codes(CodeList list, const char *name, std::initializer_list<const char *> codes)
{
    m_connection->execute(QStringLiteral("CREATE TABLE %1 (Kod TEXT, POPIS TEXT)").arg(QLatin1String(name)));
    for (const char *code : codes)
        m_connection->execute(QStringLiteral("INSERT INTO %1 VALUES ('%2', 'nazev %2')")
                                  .arg(QLatin1String(name), QLatin1String(code)));
    bind(list, name);
}

// Rows are in the order LT, PLO, PLT. The table name is fixed, so one object can take this call
// once.
void BoundCodeLists::pltByType(std::initializer_list<std::array<const char *, 3>> rows)
{
    m_connection->execute(QStringLiteral("CREATE TABLE PLT_LT (LT TEXT, PLO TEXT, PLT TEXT)"));
    for (const auto &r : rows)
        m_connection->execute(QStringLiteral("INSERT INTO PLT_LT VALUES ('%1', '%2', '%3')")
                                  .arg(QLatin1String(r[0]), QLatin1String(r[1]), QLatin1String(r[2])));
    bind(CodeList::TB_PLT_LT, "PLT_LT");
}

void BoundCodeLists::table(CodeList list, const char *name, const char *columns,
                           std::initializer_list<const char *> rows)
{
    QStringList texts;
    for (const char *row : rows)
        texts << QString::fromUtf8(row);
    table(list, name, columns, texts);
}

// Each row is a ready SQL value list, so text values must bring their own quotes.
void BoundCodeLists::table(CodeList list, const char *name, const char *columns, const QStringList &rows)
{
    m_connection->execute(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(name), QString::fromUtf8(columns)));
    for (const QString &row : rows)
        m_connection->execute(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(QLatin1String(name), row));
    bind(list, name);
}

// Records the list in m_bound, which the destructor walks to unbind it.
void BoundCodeLists::bind(CodeList list, const char *name)
{
    auto *table =
        TMujTFDQueryTTable::CreateSqliteQuery(m_connection, QStringLiteral("Select * from ") + QLatin1String(name));
    m_tables.emplace_back(table);
    ProgramCiselnik()->SetTable(list, table);
    m_bound.push_back(list);
}

void EnsureForestClasses()
{
    RegisterCoreClasses();
    InitCodeListsModule();
    InitForestModelModule();
}

// Keeps the given order and any duplicates. Each compartment joins the set before its number is
// written.
TOddeleniMN *CompartmentsNumbered(const std::vector<int> &numbers)
{
    auto *set = new TOddeleniMN;
    for (int n : numbers) {
        auto *compartment = new TOddeleni;
        set->AddElement(compartment);
        compartment->SetODD(n);
    }
    return set;
}

// Compartments and stands count from 1, subs from 0 as letters, so d = 1 is B. fill runs once per
// stand, after its designation is set: 2, 3 and 4 give 24 calls.
TOddeleniMN *UnitOfStands(int compartments, int subs, int stands,
                          const std::function<void(TPorost &, int, int, int)> &fill)
{
    auto *unit = new TOddeleniMN;
    for (int o = 1; o <= compartments; ++o) {
        // Adding makes the new element current, and the current one is then fetched, so nothing
        // may be added in between.
        unit->SetNovyPrvek(QString::number(o));
        auto *compartment = static_cast<TOddeleni *>(unit->AktualniPrvek());
        compartment->SetODD(o);
        for (int d = 0; d < subs; ++d) {
            compartment->DilecMN()->SetNovyPrvek(QString(QChar(u'A' + d)));
            TDilec *sub = compartment->Dilec();
            sub->SetDIL(QString(QChar(u'A' + d)));
            for (int p = 1; p <= stands; ++p) {
                sub->PorostMN()->SetNovyPrvek(QString::number(p));
                TPorost *stand = sub->Porost();
                stand->SetPOR(QString::number(p));
                fill(*stand, o, d, p);
            }
        }
    }
    return unit;
}

// Stands are named p0, p1 and so on in the order of values, and FHOS is written directly.
TPorostMN *StandsWithHos(const std::vector<QString> &values)
{
    auto *set = new TPorostMN;
    int i = 0;
    for (const QString &v : values) {
        auto *stand = new TPorost;
        set->AddElement(stand);
        stand->SetPOR(QStringLiteral("p%1").arg(i++));
        stand->FHOS = v;
    }
    return set;
}

// Cuts the set's prefix and one separator character off each child's name.
QStringList Designations(const TLesniMnozina &set)
{
    QStringList out;
    const int skip = set.PredponaName().size() + 1;
    for (TElement *e : set.Children())
        out << e->GetName().mid(skip);
    return out;
}

// The series and type go straight into the fields, so tests can store forms that the normal write
// would change.
TPorostniSkupina *AddGroup(TPorost &stand, const char *designation, const char *slt, const char *lt,
                           double area)
{
    stand.PorostniSkupinaMN()->SetNovyPrvekVzdy(QString::fromLatin1(designation));
    TPorostniSkupina *g = stand.PorostniSkupinaMN()->PorostniSkupina();
    g->SetPSK(QString::fromLatin1(designation));
    g->FSLT = QString::fromLatin1(slt);
    g->FLT = QString::fromLatin1(lt);
    g->SetPlocha(area);
    return g;
}

} // namespace pluvo::test
