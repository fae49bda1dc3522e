/*
 * Builds a throwaway SQLite store for the tests and gives them two independent views of it. A
 * folder object generates the databases once in its constructor, after which the module, single
 * statements and the sqlite3 command work on the same files by path. The dump goes the other way,
 * from elements in memory to text: it walks an element and its sets recursively and prints what
 * the column maps name, so two trees can be compared as strings.
 */
#include "forest/stores/sqlite/tests/LiteFixture.h"

#include "forest/model/sets/e_LesniMnozina.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/sqlite/LiteRowMaps.h"
#include "forest/stores/sqlite/Ovr98VCL.h"

#include "platform/port/sql/SqliteConnection.h"

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace pluvo::lite::testing {

LiteFolder::LiteFolder()
{
    m_source = m_dir.path() + QStringLiteral("/data/plan.s3db");
    m_codeLists = m_dir.path() + QStringLiteral("/program/CiselLITE/ciselniky.s3db");
    TFOVR98VCL::createStore(m_source, 901001);
    TFOVR98VCL::createCodeLists(m_codeLists);
}

std::unique_ptr<TFOVR98VCL> LiteFolder::open(QString *error) const
{
    try {
        // The constructor of the module throws when it refuses the files; the null pointer
        // returned here stands for that refusal, and other exceptions pass through.
        return std::make_unique<TFOVR98VCL>(m_source, m_codeLists);
    } catch (const LiteStoreError &e) {
        if (error)
            *error = e.message();
        return nullptr;
    }
}

void LiteFolder::exec(const QString &statement) const
{
    sql::SqliteConnection db(m_source, sql::SqliteConnection::Mode::ReadWrite);
    // Spares the wait for the disk after each commit; a file that lives only as long as the
    // temporary folder needs no protection from a power loss.
    db.execute(QStringLiteral("PRAGMA synchronous = OFF"));
    db.execute(statement);
}

bool haveSqlite3()
{
    return !QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty();
}

QString sqlite3(const QString &file, const QString &statement)
{
    QString out;
    sqlite3Run(file, statement, &out);
    return out;
}

int sqlite3Run(const QString &file, const QString &statements, QString *out)
{
    // Cleared before the first return, so a caller never sees the text of an earlier run. The
    // pointer is used unconditionally and must not be null.
    out->clear();
    if (!haveSqlite3())
        return -1;
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, statements});
    // False both when the process did not start and when it is still running after 60 seconds.
    if (!p.waitForFinished(60000))
        return -1;
    *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // A crashed process has no meaningful exit code, so it is reported as -1 as well; the output
    // read until then stays in `out`.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

namespace {

// Matches the exact class name, so an object of a derived class does not get the map of its base.
// Null means that the class has no level of its own.
const LevelMap *mapOf(const TObecnyLesniPrvek &e)
{
    static const struct {
        const char *cls;
        const LevelMap &(*map)();
    } levels[] = {{"TOddeleni", compartmentMap},       {"TDilec", subCompartmentMap},
                  {"TPorost", standMap},               {"TKategorie1", categoryMap},
                  {"TZvlSt", specialStatusMap},        {"TBezlesi", nonStockedMap},
                  {"TJinyPozemek", otherLandMap},      {"TOstatni", otherAreaMap},
                  {"TPorostniSkupina", standGroupMap}, {"TEtaz", storeyMap},
                  {"TZalesneni", afforestationMap},    {"TDrevina", speciesMap},
                  {"TPoskozeni", damageMap}};
    for (const auto &l : levels)
        if (e.classInfo().name == QLatin1String(l.cls))
            return &l.map();
    return nullptr;
}

// An element without a map ends its branch: neither it nor anything below it is printed.
void dumpInto(const TObecnyLesniPrvek &e, int depth, bool colours, QStringList &out)
{
    const LevelMap *map = mapOf(e);
    if (!map)
        return;
    QStringList values;
    auto add = [&](std::span<const ColumnMap> columns) {
        for (const ColumnMap &c : columns)
            if (!(c.flags & (NoRead | NoWrite)) && c.conv != Conv::Empty && gen98::hasProp(e, c.property))
                values << QLatin1String(c.property) + QLatin1Char('=') + gen98::propText(e, c.property);
    };
    add(map->columns);
    if (map->shared)
        add(map->shared->columns);
    if (colours) {
        auto colour = [&](std::span<const ColourMap> list) {
            for (const ColourMap &c : list)
                // Colours of version columns are moved only in their version.
                if (!(c.flags & (NoRead | NoWrite | Park | Zuru | Ziduv | ZiduvOrCs | Pod | NpOrPod)))
                    values << QLatin1String(c.column) + QLatin1Char('=') +
                                  QString::number(KodZBarvy(e.GetBarva(QLatin1String(c.property))));
        };
        if (map->shared)
            colour(map->shared->colours);
        colour(map->colours);
    }
    out << QString(depth, QLatin1Char(' ')) + e.classInfo().name + QLatin1String(": ") + values.join(QLatin1Char(' '));
    std::vector<TLesniMnozina *> sets;
    for (TElement *child : e.Children())
        if (auto *set = dynamic_cast<TLesniMnozina *>(child))
            sets.push_back(set);
    // Makes the text independent of the order in which sets of different classes hang on the
    // element; sets of one class keep their order, and members are listed as their set holds them.
    std::stable_sort(sets.begin(), sets.end(),
                     [](TLesniMnozina *a, TLesniMnozina *b) { return a->classInfo().name < b->classInfo().name; });
    for (TLesniMnozina *set : sets)
        for (int i = 0; i < set->GetCount(); ++i)
            if (auto *member = dynamic_cast<TObecnyLesniPrvek *>(set->Get(i)))
                dumpInto(*member, depth + 1, colours, out);
}

} // namespace

QString liteDump(const TObecnyLesniPrvek &e, bool colours)
{
    QStringList out;
    dumpInto(e, 0, colours, out);
    return out.join(QLatin1Char('\n'));
}

} // namespace pluvo::lite::testing
