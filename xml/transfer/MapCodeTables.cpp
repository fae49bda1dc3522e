/*
 * Turns one property of the forest map, a comma-separated list of codes, into table rows and
 * writes them to a Paradox table or to a SQLite table. The public Fill functions pick the
 * property, the code column and, for SQLite, the table; fillCodeTable and fillLiteCodeTable do the
 * writing, and both take their rows from MapCodeRows. That function walks from compartments down
 * to stands and stops at the highest level where SberHodnot finds one shared value. Both writers
 * turn a std::exception into one memo line and the result false, so a caller sees failures as a
 * return value.
 */
#include "xml/transfer/MapCodeTables.h"

#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/world/e_World.h"
#include "platform/port/bde/Table.h"
#include "platform/port/sql/SqliteConnection.h"
#include "xml/transfer/FillCompartmentFromKyr.h"

#include <algorithm>

#include <exception>
#include <vector>

namespace pluvo {

namespace {

// The child at that place of a map collection.
TElement *prvekKolekce(const TEntity &collection, int index)
{
    // The cast serves to call Get on a collection that was passed as const; the callers here just
    // read the element they get back.
    return const_cast<TEntity &>(collection).Get(index);
}

// The units of class T in the unit's collection of that name, in order;
// none without the collection.
template <typename T> std::vector<const T *> jednotkyMapy(const TEntity *unit, const QString &collection)
{
    // An element that is not a T is left out without a report, so the result can be shorter than
    // the collection. The pointers lead to the map's own elements, not to copies.
    std::vector<const T *> units;
    const TEntity *items = KolekceMapy(unit, collection);
    for (int i = 0; items && i < items->GetCount(); ++i)
        if (const auto *u = ElementAs<const T>(prvekKolekce(*items, i)))
            units.push_back(u);
    return units;
}

// Gathers the values of one element's stand groups: the first taken is the
// value, any later different one clears the uniform flag.
class SberHodnot {
public:
    explicit SberHodnot(const QString &property) : m_property(property) {}

    // A stand that has the collection "skupiny" counts through its groups alone, even when that
    // collection is empty; its own value is looked at just when the collection is missing.
    void stand(const TElement &stand)
    {
        if (const TEntity *groups =
                KolekceMapy(ElementAs<const TEntity>(&stand), QStringLiteral("skupiny"))) {
            for (int i = 0; i < groups->GetCount(); ++i)
                if (const TElement *group = prvekKolekce(*groups, i))
                    take(group->GetPropertyStringByName(m_property));
        } else if (stand.HasPropertyByName(m_property)) {
            take(stand.GetPropertyStringByName(m_property));
        }
    }

    // May be called several times on one object: values of later collections are compared with the
    // first value taken from the earliest one. UniformValueInOddeleni tests a whole compartment
    // that way.
    void standsOf(const TEntity &stands)
    {
        for (int i = 0; i < stands.GetCount(); ++i)
            if (const TElement *stand = prvekKolekce(stands, i))
                this->stand(*stand);
    }

    // When the values differ, the first one taken is still returned as the value, so a caller must
    // look at the uniform flag before using it.
    JednotnaHodnota result() const { return {m_any ? m_value : QString(), m_uniform}; }

private:
    // An empty text is a value like any other: "" followed by "10" is not uniform. Lists are
    // compared as whole texts, so "10,20" and "20,10" differ although they hold the same codes.
    void take(const QString &value)
    {
        if (!m_any) {
            m_any = true;
            m_value = value;
        } else if (value != m_value) {
            m_uniform = false;
        }
    }

    QString m_property;
    QString m_value;
    bool m_any = false;
    bool m_uniform = true;
};

QString compartmentNumberOf(const Tgis_Dilec &subCompartment)
{
    const Tgis_Oddeleni *compartment = subCompartment.Get_Oddeleni();
    return compartment ? QString::number(compartment->Cislo()) : QString();
}

// Writes the rows into a Paradox table. Throws what the table throws.
void writeCodeRows(bde::Table &table, const QString &codeField, const std::vector<MapCodeRow> &rows)
{
    // Rows are posted one by one without a transaction. When one fails, cancel drops the row being
    // edited and the exception goes on to the caller; rows posted before it stay in the table.
    for (const MapCodeRow &row : rows) {
        table.insert();
        try {
            table.setValue(QStringLiteral("ODDELENI"), row.oddeleni);
            if (row.maDilec)
                table.setValue(QStringLiteral("DILEC"), row.dilec);
            // The fields of levels the row does not reach are left unset instead of being given an
            // empty text, which keeps a compartment row distinct from a stand row.
            if (row.maPorost)
                table.setValue(QStringLiteral("POROST"), row.porost);
            table.setValue(QStringLiteral("ID"), row.id);
            table.setValue(codeField, row.code);
            table.post();
        } catch (...) {
            table.cancel();
            throw;
        }
    }
}

// Empties the table through an exclusive opening and opens it again as it
// was; false when any step fails.
bool emptyTable(bde::Table &table)
{
    // The mode is remembered before anything is changed, because the table object belongs to the
    // caller and has to come back opened as it was.
    const bool wasExclusive = table.exclusive();
    bool emptied = false;
    try {
        table.close();
        table.setExclusive(true);
        table.open();
        table.emptyTable();
        emptied = true;
    } catch (const std::exception &) {
    }
    // Runs whether or not the emptying worked, so that the caller's table is opened again in its
    // former mode. A failure here makes the result false even when the rows have already been
    // removed.
    try {
        table.close();
        table.setExclusive(wasExclusive);
        table.open();
    } catch (const std::exception &) {
        emptied = false;
    }
    return emptied;
}

bool fillCodeTable(bde::Table &table, bool emptyFirst, const KyrFillOutput &out, Tgis_ForestModel *model,
                   const QString &property, const QString &codeField)
{
    // A table that keeps its old rows would mix them with the new ones and
    // break on their keys: the run stops before its first row.
    if (emptyFirst && !emptyTable(table)) {
        out.line(QStringLiteral("V tabulce ") + table.tableName() + QStringLiteral(" jsou problémy. "));
        return false;
    }
    try {
        // The rows are complete before the first insert, so a failure while walking the map adds
        // nothing. The table may already have been emptied by then.
        const std::vector<MapCodeRow> rows = MapCodeRows(property, out, model);
        // After emptyTable has succeeded the table is open; the test matters for a table handed
        // over closed with emptyFirst false.
        if (!table.active())
            table.open();
        writeCodeRows(table, codeField, rows);
    } catch (const std::exception &e) {
        out.line(QStringLiteral("V tabulce ") + table.tableName() + QStringLiteral(" jsou problémy. ") +
                 QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

QString sqlErrorText(const std::exception &e)
{
    if (const auto *s = dynamic_cast<const sql::SqlError *>(&e))
        return s->message();
    return QString::fromUtf8(e.what());
}

// The same rows into the table of the SQLite plan-level database, emptied
// first, all in one transaction: a failure leaves the table as it was. A
// table made without the code column (the empty store names it otherwise)
// gets it, so that the readers of the table find the codes where a copied
// Paradox table has them.
bool fillLiteCodeTable(sql::SqliteConnection &db, const QString &table, const KyrFillOutput &out,
                       Tgis_ForestModel *model, const QString &property, const QString &codeField)
{
    using Quote = sql::SqliteConnection;
    const QString quoted = Quote::quoteIdentifier(table);
    // True when the transaction is started here. If the caller already has one open, commit and
    // rollback are left to the caller, who must roll back after a false result to get the old rows
    // back.
    const bool outer = !db.inTransaction();
    try {
        if (outer)
            db.begin();
        // An empty column list is taken to mean that the table does not exist. The error thrown
        // for it lands in the catch below and becomes a memo line like any other.
        const QList<sql::SqliteColumn> columns = db.columns(table);
        if (columns.isEmpty())
            throw sql::SqlError(QStringLiteral("tabulka %1 v %2 chybí").arg(table, db.path()));
        // SQLite treats ALTER TABLE as part of the transaction, so a rollback takes back added
        // columns as well as deleted rows.
        for (const QString &column : {QStringLiteral("ODDELENI"), QStringLiteral("DILEC"), QStringLiteral("POROST"),
                                      QStringLiteral("ID"), codeField}) {
            // SQLite column names ignore letter case: adding KTG beside an existing "ktg" would
            // fail as a duplicate, hence the comparison without case.
            const bool present = std::any_of(columns.begin(), columns.end(), [&](const sql::SqliteColumn &c) {
                return c.name.compare(column, Qt::CaseInsensitive) == 0;
            });
            if (!present)
                db.execute(QStringLiteral("ALTER TABLE ") + quoted + QStringLiteral(" ADD COLUMN ") +
                           Quote::quoteIdentifier(column) + QStringLiteral(" TEXT"));
        }
        db.execute(QStringLiteral("DELETE FROM ") + quoted);
        const std::vector<MapCodeRow> rows = MapCodeRows(property, out, model);
        sql::PreparedStatement insert = db.prepare(QStringLiteral("INSERT INTO ") + quoted +
                                                   QStringLiteral(" (ODDELENI, DILEC, POROST, ID, ") +
                                                   Quote::quoteIdentifier(codeField) +
                                                   QStringLiteral(") VALUES (?, ?, ?, ?, ?)"));
        // Levels the row does not reach are passed as an invalid QVariant, matching the fields the
        // Paradox writer leaves unset.
        for (const MapCodeRow &row : rows)
            insert.execute({row.oddeleni, row.maDilec ? QVariant(row.dilec) : QVariant(),
                            row.maPorost ? QVariant(row.porost) : QVariant(), row.id, row.code});
        if (outer)
            db.commit();
    } catch (const std::exception &e) {
        // The transaction may be gone already, for example when begin itself failed. An error of
        // the rollback is swallowed so that the memo line names the first failure.
        if (outer && db.inTransaction()) {
            try {
                db.rollback();
            } catch (const std::exception &) {
            }
        }
        out.line(QStringLiteral("V tabulce ") + table + QStringLiteral(" jsou problémy. ") + sqlErrorText(e));
        return false;
    }
    return true;
}

} // namespace

Tgis_ForestModel *MapaLesaProjektu()
{
    TWorld *world = World();
    TEntity *objects = world ? world->ObjectModel() : nullptr;
    const auto *data =
        objects ? ElementAs<TEntity>(objects->FindElementName(QStringLiteral("DATA"))) : nullptr;
    return data ? ElementAs<Tgis_ForestModel>(data->FindElementName(QStringLiteral("LHC"))) : nullptr;
}

TEntity *KolekceMapy(const TEntity *unit, const QString &name)
{
    // MapCodeRows asks for "porosty" and the uniform tests for "Porosty"; they reach the same
    // collection only as long as FindElementName ignores letter case.
    return unit ? ElementAs<TEntity>(unit->FindElementName(name)) : nullptr;
}

QStringList KodySeznamu(const QString &list)
{
    QStringList codes;
    QString rest = list;
    // "10,,20," gives "10", "" and "20": after the last comma the rest is empty and the loop ends.
    // An empty list gives no code at all, while a lone "," gives one empty code.
    while (!rest.isEmpty()) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0) {
            codes.append(rest);
            break;
        }
        codes.append(rest.left(comma));
        rest = rest.mid(comma + 1);
    }
    return codes;
}

std::vector<MapCodeRow> MapCodeRows(const QString &property, const KyrFillOutput &out, Tgis_ForestModel *model)
{
    std::vector<MapCodeRow> rows;
    // With no map to be found the result is empty and not an error, so a table emptied beforehand
    // simply stays empty and its fill still succeeds.
    if (!model)
        model = MapaLesaProjektu();
    if (!model)
        return rows;
    // The codes of one element, numbered from 1.
    auto add = [&rows](const MapCodeRow &level, const QString &list) {
        // Numbering starts again for each list: compartment 12 with "10,20" gives the rows 12/1/10
        // and 12/2/20.
        int id = 1;
        for (const QString &code : KodySeznamu(list)) {
            MapCodeRow row = level;
            row.id = id++;
            row.code = code;
            rows.push_back(std::move(row));
        }
    };
    for (int u = 0; u < model->GetCount(); ++u)
        for (const TEntity *district :
             jednotkyMapy<TEntity>(ElementAs<const TEntity>(model->Get(u)), QStringLiteral("LS")))
            for (const Tgis_Oddeleni *compartment : jednotkyMapy<Tgis_Oddeleni>(district, QStringLiteral("Oddeleni"))) {
                // Made anew for each compartment, so no sub-compartment or stand of the previous
                // one can leak into its rows.
                MapCodeRow level;
                level.oddeleni = compartment->Cislo();
                const JednotnaHodnota whole = UniformValueInOddeleni(property, *compartment, out);
                // A compartment without any value counts as uniform with an empty list; add then
                // writes no row, and the lower levels are skipped.
                if (whole.uniform) {
                    add(level, whole.value);
                    continue;
                }
                for (const Tgis_Dilec *sub : jednotkyMapy<Tgis_Dilec>(compartment, QStringLiteral("dilce"))) {
                    level.dilec = QString(sub->Dilec());
                    level.maDilec = true;
                    // The stand loop of the previous sub-compartment may have left its stand in
                    // level. Without this reset a sub-compartment row would carry that stand.
                    level.maPorost = false;
                    level.porost.clear();
                    const JednotnaHodnota part = UniformValueInDilec(property, *sub);
                    if (part.uniform) {
                        add(level, part.value);
                        continue;
                    }
                    for (const Tgis_Porost *stand : jednotkyMapy<Tgis_Porost>(sub, QStringLiteral("porosty"))) {
                        level.porost = QString(stand->Porost());
                        level.maPorost = true;
                        // Any property name other than "KATS" is read as ZVL_STATUT here, so a
                        // third property would need a branch of its own.
                        add(level, property == QLatin1String("KATS") ? stand->KATS() : stand->ZVL_STATUT());
                    }
                }
            }
    return rows;
}

JednotnaHodnota UniformValueInOddeleni(const QString &property, const Tgis_Oddeleni &compartment,
                                       const KyrFillOutput &out)
{
    SberHodnot values(property);
    for (const Tgis_Dilec *sub : jednotkyMapy<Tgis_Dilec>(&compartment, QStringLiteral("dilce"))) {
        const TEntity *stands = KolekceMapy(sub, QStringLiteral("Porosty"));
        // For compartment 12 and sub-compartment A the line begins "DILEC 12A". The check covers
        // all sub-compartments, also when the values already differ.
        if (!stands || stands->GetCount() == 0)
            out.line(QStringLiteral("DILEC ") + compartmentNumberOf(*sub) + sub->Dilec() +
                     QStringLiteral("  neobsahuje žádné porosty."));
        if (stands)
            values.standsOf(*stands);
    }
    return values.result();
}

JednotnaHodnota UniformValueInDilec(const QString &property, const Tgis_Dilec &subCompartment)
{
    // No memo line for missing stands here: MapCodeRows tests the whole compartment first, and
    // that walk has already written it.
    SberHodnot values(property);
    if (const TEntity *stands = KolekceMapy(&subCompartment, QStringLiteral("Porosty")))
        values.standsOf(*stands);
    return values.result();
}

bool FillPorKtgFromForestModel(bde::Table &table, bool emptyFirst, const KyrFillOutput &out,
                               Tgis_ForestModel *forestModel)
{
    return fillCodeTable(table, emptyFirst, out, forestModel, QStringLiteral("KATS"), QStringLiteral("KTG"));
}

bool FillPorZvlFromForestModel(bde::Table &table, bool emptyFirst, const KyrFillOutput &out,
                               Tgis_ForestModel *forestModel)
{
    return fillCodeTable(table, emptyFirst, out, forestModel, QStringLiteral("ZVL_STATUT"),
                         QStringLiteral("ZVL_KOD"));
}

bool FillPorKtgIntoLite(sql::SqliteConnection &plan, const KyrFillOutput &out, Tgis_ForestModel *forestModel)
{
    // Unlike the Paradox counterpart there is no choice of keeping old rows: fillLiteCodeTable
    // deletes them before inserting.
    return fillLiteCodeTable(plan, QStringLiteral("PorKtg"), out, forestModel, QStringLiteral("KATS"),
                             QStringLiteral("KTG"));
}

bool FillPorZvlIntoLite(sql::SqliteConnection &plan, const KyrFillOutput &out, Tgis_ForestModel *forestModel)
{
    return fillLiteCodeTable(plan, QStringLiteral("PorZvl"), out, forestModel, QStringLiteral("ZVL_STATUT"),
                             QStringLiteral("ZVL_KOD"));
}

} // namespace pluvo
