/*
 * Writes the codes found on the forest map into a table, each at the highest level where they hold
 * throughout. fillCodeTable() empties the table if asked, then tests each compartment for one
 * common value; only where values differ does it go down to the sub-compartments and at last to
 * the stands. writeCodes() splits the chosen list into numbered rows. The two public fills differ
 * only in the property read and the field written. The map look-ups are shared with other code of
 * the transfer.
 */
#include "forest/xml/transfer/MapCodeTables.h"

#include "forest/xml/transfer/FillCompartmentFromKyr.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/world/e_World.h"
#include "platform/port/bde/Table.h"

#include <exception>
#include <vector>

namespace pluvo {

namespace {

// The child at that place of a map collection.
TElement *prvekKolekce(const TEntity &collection, int index)
{
    // The cast is needed to call Get() on a const collection; the callers here only read the
    // element.
    return const_cast<TEntity &>(collection).Get(index);
}

// The units of class T in the unit's collection of that name, in order;
// none without the collection.
template <typename T> std::vector<const T *> jednotkyMapy(const TEntity *unit, const QString &collection)
{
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

    void stand(const TElement &stand)
    {
        // Once the stand has a collection of groups, only the groups count: an empty collection
        // gives no value, and the stand's own property is not asked.
        if (const TEntity *groups =
                KolekceMapy(ElementAs<const TEntity>(&stand), QStringLiteral("skupiny"))) {
            for (int i = 0; i < groups->GetCount(); ++i)
                if (const TElement *group = prvekKolekce(*groups, i))
                    take(group->GetPropertyStringByName(m_property));
        } else if (stand.HasPropertyByName(m_property)) {
            take(stand.GetPropertyStringByName(m_property));
        }
    }

    void standsOf(const TEntity &stands)
    {
        for (int i = 0; i < stands.GetCount(); ++i)
            if (const TElement *stand = prvekKolekce(stands, i))
                this->stand(*stand);
    }

    // With no value taken the result is an empty text that still counts as uniform. An element
    // without stands therefore gets no rows and causes no descent to lower levels.
    JednotnaHodnota result() const { return {m_any ? m_value : QString(), m_uniform}; }

private:
    // Whole texts are compared, so "10,21" and "21,10" differ. After 31, 31, 32 the value is still
    // 31 but the flag is off, and nothing turns it on again.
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
    // Kept apart from the text because an empty value is a value too: an empty one followed by
    // "31" is not uniform.
    bool m_any = false;
    bool m_uniform = true;
};

QString compartmentNumberOf(const Tgis_Dilec &subCompartment)
{
    const Tgis_Oddeleni *compartment = subCompartment.Get_Oddeleni();
    return compartment ? QString::number(compartment->Cislo()) : QString();
}

// Which level a row of the table stands for.
struct UrovenRadku {
    int oddeleni = 0;
    QString dilec;  // empty for a compartment row
    QString porost; // empty above stand level
    // The flags, not the texts, decide which fields writeCodes() sets, so an empty name can still
    // be written at its own level.
    bool maDilec = false;
    bool maPorost = false;
};

// Writes the codes of one element as rows numbered from 1. Throws what the
// table throws.
void writeCodes(bde::Table &table, const QString &codeField, const UrovenRadku &level, const QString &list)
{
    // Numbering starts again for each element: the list "10,21" gives row 1 with 10 and row 2 with
    // 21.
    int id = 1;
    for (const QString &code : KodySeznamu(list)) {
        table.insert();
        try {
            table.setValue(QStringLiteral("ODDELENI"), level.oddeleni);
            if (level.maDilec)
                table.setValue(QStringLiteral("DILEC"), level.dilec);
            if (level.maPorost)
                table.setValue(QStringLiteral("POROST"), level.porost);
            table.setValue(QStringLiteral("ID"), id);
            table.setValue(codeField, code);
            table.post();
        } catch (...) {
            // Drops the half-filled row, so the table is not left in insert state when the error
            // goes on to fillCodeTable(). Rows already posted stay.
            table.cancel();
            throw;
        }
        ++id;
    }
}

// Empties the table through an exclusive opening and opens it again as it
// was; false when any step fails.
bool emptyTable(bde::Table &table)
{
    const bool wasExclusive = table.exclusive();
    bool emptied = false;
    try {
        // The table has to be closed before its exclusive mode can change, and emptying needs the
        // exclusive opening.
        table.close();
        table.setExclusive(true);
        table.open();
        table.emptyTable();
        emptied = true;
    } catch (const std::exception &) {
    }
    // Runs even after a failure above, so that the table gets its former mode back and is open
    // again for the caller.
    try {
        table.close();
        table.setExclusive(wasExclusive);
        table.open();
    } catch (const std::exception &) {
        // The rows may be gone by now, but a table that cannot be reopened cannot be filled, so
        // the answer is false.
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
    if (!model)
        model = MapaLesaProjektu();
    // Having no map is not an error: the result is true, with the table left empty if emptying was
    // asked for.
    if (!model)
        return true;
    try {
        // After emptyTable() the table is open already; this serves the call that keeps the old
        // rows.
        if (!table.active())
            table.open();
        std::vector<const Tgis_Oddeleni *> compartments;
        for (int u = 0; u < model->GetCount(); ++u)
            for (const TEntity *district :
                 jednotkyMapy<TEntity>(ElementAs<const TEntity>(model->Get(u)), QStringLiteral("LS")))
                for (const Tgis_Oddeleni *compartment :
                     jednotkyMapy<Tgis_Oddeleni>(district, QStringLiteral("Oddeleni")))
                    compartments.push_back(compartment);
        for (const Tgis_Oddeleni *compartment : compartments) {
            UrovenRadku level;
            level.oddeleni = compartment->Cislo();
            // This call also writes the memo lines about sub-compartments without stands, so it
            // runs once per compartment.
            const JednotnaHodnota whole = UniformValueInOddeleni(property, *compartment, out);
            if (whole.uniform) {
                // One set of rows covers the whole compartment: if each group has "10", a single
                // row with the compartment number, ID 1 and code 10 is enough.
                writeCodes(table, codeField, level, whole.value);
                continue;
            }
            for (const Tgis_Dilec *sub : jednotkyMapy<Tgis_Dilec>(compartment, QStringLiteral("dilce"))) {
                level.dilec = QString(sub->Dilec());
                level.maDilec = true;
                // The level object is reused, so the flag must be cleared here. Otherwise a
                // uniform sub-compartment after a mixed one would be written with the last stand's
                // name.
                level.maPorost = false;
                const JednotnaHodnota part = UniformValueInDilec(property, *sub);
                if (part.uniform) {
                    writeCodes(table, codeField, level, part.value);
                    continue;
                }
                for (const Tgis_Porost *stand : jednotkyMapy<Tgis_Porost>(sub, QStringLiteral("porosty"))) {
                    level.porost = QString(stand->Porost());
                    level.maPorost = true;
                    // The lowest level takes the stand's own value without a further test for
                    // uniformity. Any property other than KATS is read as ZVL_STATUT, so a third
                    // one would need its own branch here.
                    writeCodes(table, codeField, level,
                               property == QLatin1String("KATS") ? stand->KATS() : stand->ZVL_STATUT());
                }
            }
        }
    } catch (const std::exception &e) {
        // Rows posted before the error stay in the table; the caller learns of the partial fill
        // only from the false result and this line.
        out.line(QStringLiteral("V tabulce ") + table.tableName() + QStringLiteral(" jsou problémy. ") +
                 QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace

// Goes from the world through its object model and DATA to LHC. A step that finds nothing gives
// null, so callers must test the result.
Tgis_ForestModel *MapaLesaProjektu()
{
    TWorld *world = World();
    TEntity *objects = world ? world->ObjectModel() : nullptr;
    const auto *data =
        objects ? ElementAs<TEntity>(objects->FindElementName(QStringLiteral("DATA"))) : nullptr;
    return data ? ElementAs<Tgis_ForestModel>(data->FindElementName(QStringLiteral("LHC"))) : nullptr;
}

// Accepts a null unit, so the result of a failed cast or look-up can be passed straight in.
TEntity *KolekceMapy(const TEntity *unit, const QString &name)
{
    return unit ? ElementAs<TEntity>(unit->FindElementName(name)) : nullptr;
}

// Codes are kept as written, blanks included. "10,,21" gives 10, an empty code and 21, while "10,"
// gives just 10 because nothing is left after the comma. An empty list gives no codes.
QStringList KodySeznamu(const QString &list)
{
    QStringList codes;
    QString rest = list;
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

JednotnaHodnota UniformValueInOddeleni(const QString &property, const Tgis_Oddeleni &compartment,
                                       const KyrFillOutput &out)
{
    // One collector serves all the sub-compartments, so a difference between two of them is
    // noticed even when each is uniform in itself.
    SberHodnot values(property);
    for (const Tgis_Dilec *sub : jednotkyMapy<Tgis_Dilec>(&compartment, QStringLiteral("dilce"))) {
        const TEntity *stands = KolekceMapy(sub, QStringLiteral("Porosty"));
        // A sub-compartment without stands is reported but adds no value, so it does not spoil the
        // uniformity of the others.
        if (!stands || stands->GetCount() == 0)
            out.line(QStringLiteral("DILEC ") + compartmentNumberOf(*sub) + sub->Dilec() +
                     QStringLiteral("  neobsahuje žádné porosty."));
        if (stands)
            values.standsOf(*stands);
    }
    return values.result();
}

// The same test for one sub-compartment, without a memo line: in fillCodeTable() the compartment's
// pass has already reported the empty ones.
JednotnaHodnota UniformValueInDilec(const QString &property, const Tgis_Dilec &subCompartment)
{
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

} // namespace pluvo
