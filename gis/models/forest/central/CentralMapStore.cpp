/*
 * Stores the map of one LHC in the central database and reads it back into a forest model and its
 * line layers. Storing flattens the unit tree and the layers into rows first, then replaces the
 * old rows in one transaction under an advisory lock and raises the map's version. Reading takes
 * the rows in one snapshot, decodes the geometries, and then rebuilds the units from the top down
 * and refills the layers. Both directions share a memory of the version last read or stored, the
 * units read and the unit each layer came with; it decides which layers a later store takes and
 * when it asks first.
 */
#include "gis/models/forest/central/CentralMapStore.h"

#include "gis/models/forest/central/MapWkb.h"

#include "forest/stores/central/CentralMapRows.h"
#include "forest/stores/central/CentralTables.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/AreaUnion.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/port/ui/Host.h"
#include "platform/port/ui/OverwriteQuestion.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace pluvo::central {

namespace {

// Shown when the unit's lock is held by another session; nothing has been written by then.
const QString kHeld =
    QStringLiteral("Nelze připojit databázi. Pravděpodobně se snažíš otevří podruhé stejný LHC.");
// Asked when the stored version is not the one remembered for the unit, or when none is
// remembered.
const QString kOther =
    QStringLiteral("V centrální databázi je jiná mapa LHC, než jaká byla načtena. Přepsat ji?");

// Values are paired with columns by position, so this order must match the row built in
// collectAreas.
const QStringList &areaColumns()
{
    static const QStringList c{
        QStringLiteral("LHC_KOD"),  QStringLiteral("LHC_KOD_ID"), QStringLiteral("PORADI"),
        QStringLiteral("UROVEN"),   QStringLiteral("LS"),         QStringLiteral("ODD"),
        QStringLiteral("DIL"),      QStringLiteral("POR"),        QStringLiteral("PSK"),
        QStringLiteral("OZNACENI"), QStringLiteral("geom")};
    return c;
}

// The same rule as for the areas: the order must match the row built in collectLines.
const QStringList &lineColumns()
{
    static const QStringList c{QStringLiteral("LHC_KOD"), QStringLiteral("LHC_KOD_ID"),
                               QStringLiteral("PORADI"),  QStringLiteral("VRSTVA"),
                               QStringLiteral("DRUH"),    QStringLiteral("ATRIBUTY"),
                               QStringLiteral("geom")};
    return c;
}

// The levels of the rows, from the top; a unit of no level (a user area,
// a felling area) is not stored.
const QStringList &levels()
{
    // A position in this list is the number levelOf returns, and nacti compares the stored texts
    // with the same spellings; a change here needs a change in both.
    static const QStringList l{QStringLiteral("LHC"), QStringLiteral("LS"),  QStringLiteral("ODD"),
                               QStringLiteral("DIL"), QStringLiteral("POR"), QStringLiteral("PSK")};
    return l;
}

// Depth of the unit in the tree, from 0 for the LHC to 5 for a stand group, or -1 for a unit that
// is not stored.
int levelOf(const Tgis_ForestUnit &u)
{
    if (u.Is<Tgis_LHC>())
        return 0;
    if (u.Is<Tgis_LS>())
        return 1;
    if (u.Is<Tgis_Oddeleni>())
        return 2;
    if (u.Is<Tgis_Dilec>())
        return 3;
    if (u.Is<Tgis_Porost>())
        return 4;
    // A group counts only directly under a stand, because its row is keyed by the names of the
    // units above it.
    if (u.Is<Tgis_PorostniSkupina>() && u.parentUnit() && u.parentUnit()->Is<Tgis_Porost>())
        return 5;
    return -1;
}

// The unit's rows, depth first in the model's order: the units with a
// geometry of their own, with the keys of their level and the ones above
// and the designation ("1A1 1").
void collectAreas(Tgis_ForestUnit &unit, qint64 kod, qint64 kodId, QList<sql::Row> &rows)
{
    // A unit without a level ends the branch: the units below it are not visited either.
    const int level = levelOf(unit);
    if (level < 0)
        return;
    // A unit without geometry gives no row, but the walk still goes on to its children.
    if (TGeometry *g = unit.Geometry()) {
        // Parts sharing a border go as one polygon, as a valid
        // multipolygon must have them.
        const std::unique_ptr<TAreaElement> merged = MergedAreaParts(g);
        // When there is nothing merged to use, the unit's own geometry is written as it is.
        const QByteArray hex = mapwkb::areaHex(merged ? merged.get() : g);
        if (!hex.isEmpty()) {
            // At its own level a unit gives its own name, below that the name of the unit above
            // it, or an empty text if there is none.
            const auto nameAt = [&](int l, const Tgis_ForestUnit *above) {
                return level == l ? unit.GetName() : above ? above->GetName() : QString();
            };
            // Keys below the unit's level stay null. A unit of level 2 fills LS and ODD and leaves
            // DIL, POR and PSK null; nacti reads just the keys that belong to the stored level.
            const QVariant ls = level >= 1 ? QVariant(unit.LSNumber()) : QVariant();
            const QVariant odd = level >= 2 ? QVariant(int(unit.OddeleniNumber())) : QVariant();
            const QVariant dil = level >= 3 ? QVariant(nameAt(3, unit.Get_Dilec())) : QVariant();
            const QVariant por = level >= 4 ? QVariant(nameAt(4, unit.Get_Porost())) : QVariant();
            const QVariant psk = level == 5 ? QVariant(unit.GetName()) : QVariant();
            // Null keys turn into empty texts, so at level 2 this is the number alone, "1", at
            // level 3 "1A" and at level 4 "1A1". Level 5 adds a space and the group's name.
            QString designation = level >= 2   ? odd.toString() + dil.toString() + por.toString()
                                  : level == 1 ? ls.toString()
                                               : QString::number(kod);
            if (level == 5)
                designation += QLatin1Char(' ') + psk.toString();
            rows.append({kod, kodId, int(rows.size()) + 1, levels()[level], ls, odd, dil, por, psk,
                         designation, QString::fromLatin1(hex)});
        }
    }
    // Children come after the unit's own row, so a unit above has a lower PORADI than those below
    // it.
    if (auto *items = ElementAs<Tgis_ItemsForestUnit>(&unit))
        for (Tgis_ForestUnit *child : items->Units())
            if (child)
                collectAreas(*child, kod, kodId, rows);
}

// The values of a map object's attached list, by name: whole numbers and
// Booleans as JSON's own, reals as numbers, the rest as texts.
void addAttributes(const TPropertyGeometryElement &object, QJsonObject &fields)
{
    const TProperties *list = object.Properties();
    if (!list)
        return;
    // Values without a name are skipped, as the name becomes the JSON key; if a name occurs twice,
    // the later value replaces the earlier one.
    for (TElement *child : list->Children()) {
        auto *v = ElementAs<TTypeElement>(child);
        if (!v || v->GetName().isEmpty())
            continue;
        switch (v->GetTyp()) {
        case _Boolean:
            fields.insert(v->GetName(), v->GetAsBoolean());
            break;
        case _Byte:
        case _Integer:
            fields.insert(v->GetName(), v->GetAsInteger());
            break;
        case _Float:
            fields.insert(v->GetName(), v->GetAsFloat());
            break;
        default:
            fields.insert(v->GetName(), v->GetAsString());
        }
    }
}

// The TopoL object's own values that stand beside its kind.
const char *const kTopolValues[] = {"Cislo", "Barva", "Znacka"};

// Adds a row for each element of the layer that yields a line geometry. The geometry comes from an
// element that carries one, with or without attached properties, or is the element itself when
// that is a poly element; anything else is passed over.
void collectLines(TEntity &layer, qint64 kod, qint64 kodId, QList<sql::Row> &rows)
{
    for (TElement *e : layer.Children()) {
        TGeometry *g = nullptr;
        // Stays null for an element that is not a TopoL one; nacti takes a null DRUH as the sign
        // to put the bare geometry back into the layer.
        QVariant kind;
        QJsonObject fields;
        if (auto *object = ElementAs<TPropertyGeometryElement>(e)) {
            g = object->Geometry();
            addAttributes(*object, fields);
        } else if (auto *ge = ElementAs<TGeometryElement>(e)) {
            g = ge->Geometry();
        } else {
            g = ElementAs<TPolyElement>(e);
        }
        if (auto *topol = ElementAs<TTopoLElement>(e)) {
            kind = int(topol->Druh());
            // Same order as kTopolValues, since the two are walked with one index. A value of the
            // same name from the attached list is already in the fields and wins.
            const int values[] = {topol->Cislo(), topol->Barva(), topol->Znacka()};
            for (int i = 0; i < 3; ++i)
                if (!fields.contains(QLatin1String(kTopolValues[i])))
                    fields.insert(QLatin1String(kTopolValues[i]), values[i]);
        }
        // Both a missing geometry and one that cannot be written as a line end in an empty text,
        // and the element is skipped.
        const QByteArray hex = g ? mapwkb::lineHex(g) : QByteArray();
        if (hex.isEmpty())
            continue;
        rows.append({kod, kodId, int(rows.size()) + 1, layer.GetName(), kind,
                     QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)),
                     QString::fromLatin1(hex)});
    }
}

// A TopoL line of the kind with its values; the values of other names go
// into its attached list.
TTopolLineElement *topolLine(int kind, const QJsonObject &fields, TGeometry *geometry)
{
    // The reverse of collectLines for a row with a kind. The geometry is handed over by the
    // caller, which has released it.
    auto *line = new TTopolLineElement;
    line->SetDruh(qint16(kind));
    // A key missing from the JSON reads as 0.
    line->SetCislo(fields.value(QLatin1String(kTopolValues[0])).toInt());
    line->SetBarva(qint16(fields.value(QLatin1String(kTopolValues[1])).toInt()));
    line->SetZnacka(qint16(fields.value(QLatin1String(kTopolValues[2])).toInt()));
    line->SetGeometry(geometry);
    TDynamicProperties *list = nullptr;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        // These three were set on the line itself above.
        if (std::find(std::begin(kTopolValues), std::end(kTopolValues), it.key()) != std::end(kTopolValues))
            continue;
        // The list is made at the first other value, so a line without such values gets no empty
        // list.
        if (!list)
            list = new TDynamicProperties;
        const QJsonValue v = it.value();
        if (v.isBool()) {
            // JSON has one kind of number, so the value decides the type: 12 becomes an integer,
            // while 0.5 and 3000000000 become reals. The bound keeps toInt within 32 bits.
            list->SetPropertyBooleanByName(it.key(), v.toBool());
        } else if (const double d = v.toDouble();
                   v.isDouble() && std::trunc(d) == d && std::abs(d) <= 2147483647.0) {
            list->SetPropertyIntByName(it.key(), v.toInt());
        } else if (v.isDouble()) {
            auto *real = new TFloatElement;
            real->SetName(it.key());
            real->SetAsFloat(v.toDouble());
            list->AddElement(real);
        } else {
            list->SetPropertyStringByName(it.key(), v.toString());
        }
    }
    if (list)
        line->SetProperties(list);
    return line;
}

// The unit with this number, else the model's single LHC whatever its number, else null. With LHC
// 5 alone in the model, asking for 7 returns 5; with 5 and 6 there, it returns null. A caller that
// needs the exact number must compare it itself.
Tgis_LHC *unitOfMap(Tgis_ForestModel &model, qint64 kod)
{
    Tgis_LHC *only = nullptr;
    int count = 0;
    for (TElement *child : model.Children())
        if (auto *u = ElementAs<Tgis_LHC>(child)) {
            if (u->Cislo() == kod)
                return u;
            only = u;
            ++count;
        }
    return count == 1 ? only : nullptr;
}

// Ends the transaction without keeping anything of it.
void rollbackQuietly(sql::PgConnection &db)
{
    // Called while another error is on its way out, so a failing rollback must not throw and
    // replace that error.
    try {
        if (db.inTransaction())
            db.rollback();
    } catch (const sql::SqlError &) {
        // The connection is gone, and its transaction with it.
    }
}

// A geometry read from the database, or an error naming the row.
std::unique_ptr<TGeometry> geometryOf(const QString &hex, bool area, const QString &table, int order)
{
    const QByteArray wkb = QByteArray::fromHex(hex.toLatin1());
    QString why;
    std::unique_ptr<TGeometry> g(area ? mapwkb::areaFromWkb(wkb, &why) : mapwkb::lineFromWkb(wkb, &why));
    if (!g)
        throw CentralDbError(
            QStringLiteral("Mapu LHC nelze načíst: geometrie řádku %1 tabulky %2 je vadná (%3).")
                .arg(order)
                .arg(table, why));
    return g;
}

} // namespace

// Empty when this object has neither read nor stored the unit; uloz treats that like a differing
// version and asks before overwriting.
std::optional<int> CentralMaps::nactenaVerze(qint64 kod, qint64 kodId) const
{
    const auto it = m_read.constFind({kod, kodId});
    return it == m_read.constEnd() ? std::nullopt : std::optional<int>(*it);
}

// A layer that came with a unit goes with that unit alone. A layer without a unit goes only with
// units not read from the database. If 5-1 was read with layer X and Y belongs to no unit, then
// 5-1 gets X and 6-1, not read, gets Y.
std::vector<TEntity *> CentralMaps::vrstvyLHC(qint64 kod, qint64 kodId, const std::vector<TEntity *> &layers) const
{
    const QPair<qint64, qint64> unit{kod, kodId};
    const bool read = m_readUnits.contains(unit);
    std::vector<TEntity *> out;
    for (TEntity *layer : layers) {
        if (!layer)
            continue;
        const auto owner = m_layerUnits.constFind(layer->GetName());
        if (owner != m_layerUnits.cend() ? *owner == unit : !read)
            out.push_back(layer);
    }
    return out;
}

bool CentralMaps::uloz(sql::PgConnection &db, qint64 kod, qint64 kodId, const MapaLHC &map)
{
    checkMapTables(db);
    // unitOfMap may return the model's only LHC under another number; its rows are still stored
    // under kod.
    Tgis_LHC *unit = map.model ? unitOfMap(*map.model, kod) : nullptr;
    if (!unit)
        throw CentralDbError(QStringLiteral("Otevřená mapa nemá LHC %1: mapu LHC nelze uložit.").arg(kod));
    // Every row is made before the unit is locked: the lock is held only
    // while the database works.
    port::host().progressText(QStringLiteral("Připravuji mapu LHC %1-%2").arg(kod).arg(kodId));
    QList<sql::Row> areas, lines;
    collectAreas(*unit, kod, kodId, areas);
    std::vector<TEntity *> stored = vrstvyLHC(kod, kodId, map.lineLayers);
    // For a unit that was read, vrstvyLHC has left out the layers without a unit, so adding the
    // offered ones below cannot enter a layer twice. Empty layers are not asked about.
    if (m_readUnits.contains({kod, kodId})) {
        // The project's layers that were read with no unit's map go with a
        // unit read from the database only when the person says so.
        std::vector<TEntity *> offered;
        QStringList names;
        for (TEntity *layer : map.lineLayers)
            if (layer && layer->GetCount() > 0 && !m_layerUnits.contains(layer->GetName())) {
                offered.push_back(layer);
                names << layer->GetName();
            }
        // Asked before the transaction begins, so no lock is held while the person decides.
        if (!offered.empty() &&
            port::askOverwrite(QStringLiteral("Vrstvy %1 nebyly načteny s mapou LHC %2-%3. Uložit je s ní?")
                                   .arg(names.join(QStringLiteral(", ")))
                                   .arg(kod)
                                   .arg(kodId),
                               QString(), int(port::MsgButton::Yes) | int(port::MsgButton::No)) ==
                port::MsgButton::Yes)
            stored.insert(stored.end(), offered.begin(), offered.end());
    }
    for (TEntity *layer : stored)
        collectLines(*layer, kod, kodId, lines);
    for (int i = 0; i < lines.size(); ++i)
        lines[i][2] = i + 1;

    const QVariantMap pair = unitParams(kod, kodId);
    step("zacatek");
    try {
        db.begin();
        // The lock of the selection form, held to the transaction's end.
        const sql::ResultSet locked =
            db.select(QStringLiteral("SELECT pg_try_advisory_xact_lock(:A, :B)"),
                      {{QStringLiteral("A"), int(kod)}, {QStringLiteral("B"), int(kodId)}});
        // The try form returns false at once instead of waiting for the other holder. Once taken,
        // the lock goes with the commit or the rollback; there is no separate unlock.
        if (locked.rows.isEmpty() || !locked.rows.first().value(0).toBool()) {
            rollbackQuietly(db);
            port::showMessage(kHeld);
            return false;
        }
        step("zamceno");
        const sql::ResultSet version =
            db.select(QStringLiteral("SELECT VERZE FROM MAPA_LHC WHERE ") + unitCondition(), pair);
        // No row means the unit has not been stored yet, so there is nothing to ask about.
        if (!version.rows.isEmpty()) {
            const int stored = version.rows.first().value(0).toInt();
            const std::optional<int> read = nactenaVerze(kod, kodId);
            // Asked under the lock, so another store through this method cannot raise the version
            // between the answer and the write. Any answer but Yes leaves the database as it was.
            if ((!read || *read != stored) &&
                port::askOverwrite(kOther, QString(), int(port::MsgButton::Yes) | int(port::MsgButton::No)) !=
                    port::MsgButton::Yes) {
                rollbackQuietly(db);
                return false;
            }
        }
        port::host().progressText(QStringLiteral("Ukládám mapu LHC %1-%2").arg(kod).arg(kodId));
        // The unit's rows are replaced as a whole, so units and lines that have gone from the map
        // go from the database too.
        db.execute(QStringLiteral("DELETE FROM MAPA_PLOCHY WHERE ") + unitCondition(), pair);
        db.execute(QStringLiteral("DELETE FROM MAPA_LINIE WHERE ") + unitCondition(), pair);
        step("smazano");
        db.copyRows(QStringLiteral("MAPA_PLOCHY"), areaColumns(), areas);
        step("plochy");
        db.copyRows(QStringLiteral("MAPA_LINIE"), lineColumns(), lines);
        step("linie");
        // A first store gets version 1; a stored 4 becomes 5. RETURNING hands back the number
        // actually written, which is remembered below.
        const sql::ResultSet raised = db.select(
            QStringLiteral(
                "INSERT INTO MAPA_LHC (LHC_KOD, LHC_KOD_ID, VERZE) VALUES (:LHC_KOD, :LHC_KOD_ID, 1) "
                "ON CONFLICT (LHC_KOD, LHC_KOD_ID) DO UPDATE SET VERZE = MAPA_LHC.VERZE + 1, "
                "ULOZENO = now() RETURNING VERZE"),
            pair);
        step("verze");
        db.commit();
        // Remembered after the commit, so a failed store leaves the old number. The next store
        // from here then finds its own version and does not ask. The unit is not added to
        // m_readUnits: storing does not change which layers go with it.
        m_read.insert({kod, kodId}, raised.rows.first().value(0).toInt());
    } catch (...) {
        rollbackQuietly(db);
        throw;
    }
    m_last = {int(areas.size()), int(lines.size())};
    port::host().progressText(QStringLiteral("Mapa LHC %1-%2 uložena (ploch: %3, linií: %4).")
                                  .arg(kod)
                                  .arg(kodId)
                                  .arg(areas.size())
                                  .arg(lines.size()));
    return true;
}

bool CentralMaps::nacti(sql::PgConnection &db, qint64 kod, qint64 kodId, Tgis_ForestModel &model,
                        TEntity &layers)
{
    checkMapTables(db);
    const QVariantMap pair = unitParams(kod, kodId);
    sql::ResultSet version, areas, lines;
    port::host().progressText(QStringLiteral("Načítám mapu LHC %1-%2").arg(kod).arg(kodId));
    try {
        // One snapshot: a store of another planner finishing meanwhile is
        // seen whole or not at all.
        db.execute(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        version = db.select(QStringLiteral("SELECT VERZE FROM MAPA_LHC WHERE ") + unitCondition(), pair);
        step("cteni");
        areas = db.select(
            QStringLiteral("SELECT UROVEN, LS, ODD, DIL, POR, PSK, encode(ST_AsBinary(geom), 'hex') "
                           "FROM MAPA_PLOCHY WHERE %1 ORDER BY PORADI")
                .arg(unitCondition()),
            pair);
        lines =
            db.select(QStringLiteral("SELECT VRSTVA, DRUH, ATRIBUTY::text, encode(ST_AsBinary(geom), 'hex') "
                                     "FROM MAPA_LINIE WHERE %1 ORDER BY PORADI")
                          .arg(unitCondition()),
                      pair);
        // The reading ends here; decoding and rebuilding work on the fetched rows without an open
        // transaction.
        db.commit();
    } catch (...) {
        rollbackQuietly(db);
        throw;
    }
    // The version row decides whether a map exists; without it the method returns before touching
    // the model or the layers.
    if (version.rows.isEmpty()) {
        port::showMessage(QStringLiteral("V centrální databázi není mapa LHC %1-%2.").arg(kod).arg(kodId));
        return false;
    }
    // Every geometry is read before the open map changes.
    std::vector<std::unique_ptr<TGeometry>> areaGeometries, lineGeometries;
    // Index 6 is the geometry in the select above, as index 3 is for the lines. A broken one
    // throws here, and the unique_ptrs free those already decoded.
    for (int i = 0; i < areas.rows.size(); ++i)
        areaGeometries.push_back(
            geometryOf(areas.rows[i].value(6).toString(), true, QStringLiteral("MAPA_PLOCHY"), i + 1));
    for (int i = 0; i < lines.rows.size(); ++i)
        lineGeometries.push_back(
            geometryOf(lines.rows[i].value(3).toString(), false, QStringLiteral("MAPA_LINIE"), i + 1));

    // The number is compared again because unitOfMap may return a single LHC of another number,
    // which must not be freed.
    if (Tgis_LHC *old = unitOfMap(model, kod); old && old->Cislo() == kod)
        model.FreeElement(old);
    model.SetActualLHC(nullptr);
    Tgis_LHC *unit = model.CreateLHCCislo(int(kod));
    for (int i = 0; i < areas.rows.size(); ++i) {
        const sql::Row &r = areas.rows[i];
        const QString level = r.value(0).toString();
        Tgis_ForestUnit *target = unit;
        // Each row walks down again from the LHC, one Create call per level, and target ends at
        // the unit of the row's own level. A "DIL" row with LS 1, ODD 12 and DIL A passes through
        // LS 1 and Oddeleni 12 and stops at A.
        model.SetActualLHC(unit);
        if (level != QLatin1String("LHC"))
            target = model.CreateLSCislo(r.value(1).toInt());
        if (level != QLatin1String("LHC") && level != QLatin1String("LS"))
            target = model.CreateOddeleniCislo(r.value(2).toInt());
        if (level == QLatin1String("DIL") || level == QLatin1String("POR") || level == QLatin1String("PSK"))
            target = model.CreateDilecName(r.value(3).toString());
        if (level == QLatin1String("POR") || level == QLatin1String("PSK"))
            target = model.CreatePorostName(r.value(4).toString());
        if (level == QLatin1String("PSK"))
            target = model.CreateSkupinaName(r.value(5).toString());
        // Ownership passes to the unit here; without a target the geometry stays in the vector and
        // is freed with it.
        if (target)
            target->SetGeometry(areaGeometries[std::size_t(i)].release());
    }
    model.SetUpdateAll(true);

    // Layers already met in this reading. A layer is emptied at its first row only; later rows of
    // the same name add to it. Layers that no row names keep their content.
    QHash<QString, TEntity *> replaced;
    for (int i = 0; i < lines.rows.size(); ++i) {
        const sql::Row &r = lines.rows[i];
        const QString name = r.value(0).toString();
        TEntity *layer = replaced.value(name);
        if (!layer) {
            layer = ElementAs<TEntity>(layers.FindElementName(name));
            if (layer) {
                // Freed from the end, so the remaining indexes stay valid.
                while (layer->GetCount() > 0)
                    layer->FreeElementIndex(layer->GetCount() - 1);
            } else {
                layer = new TPolyLineCollection;
                layer->SetName(name);
                layers.AddElement(layer);
            }
            replaced.insert(name, layer);
        }
        TGeometry *g = lineGeometries[std::size_t(i)].release();
        // A row without a kind was a plain geometry, so it goes back into the layer without a
        // TopoL line around it.
        if (r.value(1).isNull()) {
            layer->AddElement(g);
            continue;
        }
        layer->AddElement(topolLine(r.value(1).toInt(),
                                    QJsonDocument::fromJson(r.value(2).toString().toUtf8()).object(), g));
    }
    // The memory is updated last, once the model and the layers hold what was read, so it matches
    // them for the next store.
    m_read.insert({kod, kodId}, version.rows.first().value(0).toInt());
    m_readUnits.insert({kod, kodId});
    // The unit's earlier layers are let go first, so a layer that no longer came with it loses its
    // tie. The names just read are then entered, and a name tied to another unit passes to this
    // one.
    for (auto it = m_layerUnits.begin(); it != m_layerUnits.end();)
        it = *it == QPair<qint64, qint64>{kod, kodId} ? m_layerUnits.erase(it) : std::next(it);
    for (const QString &name : replaced.keys())
        m_layerUnits.insert(name, {kod, kodId});
    m_last = {int(areas.rows.size()), int(lines.rows.size())};
    port::host().progressText(QStringLiteral("Mapa LHC %1-%2 načtena (ploch: %3, linií: %4).")
                                  .arg(kod)
                                  .arg(kodId)
                                  .arg(areas.rows.size())
                                  .arg(lines.rows.size()));
    return true;
}

} // namespace pluvo::central
