#pragma once

// The unit's map in the central database ("Ulož mapu LHC", "Načti mapu
// LHC" of the unit list): the forest units of the open forest map that
// have a geometry of their own go into MAPA_PLOCHY (the parts of one that
// share a border merged), the lines of the unit's line layers into
// MAPA_LINIE, and MAPA_LHC counts the unit's versions.
//
// A store is one transaction: the unit's pair is locked for it as a
// selection form locks it (a unit held elsewhere is refused), the unit's
// rows are replaced by one bulk load per table and its version goes up.
// Another planner sees the old map or the new one, never a part of it;
// a store killed at any step leaves the old map. Units are locked one by
// one, so two planners store two units side by side without waiting.
// Storing over a map this program did not read (the version in the
// database is not the one read or stored here last) asks first.
//
// A read takes one snapshot of the database and puts the unit into the
// open map in place of what the map held of it.
//
// A line's values (ATRIBUTY) are its attached list's values by name and,
// for a TopoL line, its number, colour and symbol ("Cislo", "Barva",
// "Znacka") where the list has no value of that name; its TopoL kind is
// DRUH. A line read back with a kind is a TopoL line with those values;
// one without is a plain line.

#include "gis/models/forest/ForestMapLayers.h"
#include "platform/port/sql/PgConnection.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace pluvo {
class TEntity;
class Tgis_ForestModel;
} // namespace pluvo

namespace pluvo::central {

// What of the open map belongs to the unit: its forest model (the
// management unit of the pair's number, else the model's only one) and the
// map's line layers (ForestMapLineLayers), of which the unit's are stored.
struct MapaLHC {
    Tgis_ForestModel *model = nullptr;
    std::vector<TEntity *> lineLayers;
};

// How many rows a store or a read moved.
struct MapRows {
    int areas = 0;
    int lines = 0;
};

class CentralMaps {
public:
    // "Ulož mapu LHC": true when the map was stored; false when the unit
    // was held elsewhere or the person kept the database's map ("Ne").
    // The lines stored are those of the unit's line layers: a layer read
    // with a unit's map ("Načti mapu LHC") belongs to that unit, the
    // others to the open project's own units (those not read here). So a
    // unit read from the database is stored with the lines it was read
    // with; the project's layers go with it only when the person chooses
    // them ("Vrstvy … nebyly načteny s mapou LHC …. Uložit je s ní?",
    // "Ne" the default, and the answer without a person).
    // Throws CentralDbError (no PostGIS, no tables, a map without a
    // management unit) or sql::SqlError; nothing is stored then.
    bool uloz(sql::PgConnection &db, qint64 kod, qint64 kodId, const MapaLHC &map);
    // "Načti mapu LHC": the unit's map from one snapshot into the model
    // (the management unit numbered `kod` replaced) and the layers of
    // `layers` (a layer of a name the database gives replaced whole, a
    // missing one made). False, with a message, when the database has no
    // map of the unit. Throws as uloz; the open map is then unchanged.
    bool nacti(sql::PgConnection &db, qint64 kod, qint64 kodId, Tgis_ForestModel &model, TEntity &layers);

    // The version this program last read or stored of the unit; none.
    std::optional<int> nactenaVerze(qint64 kod, qint64 kodId) const;
    // Of the layers, those whose lines are stored with the unit (see uloz).
    std::vector<TEntity *> vrstvyLHC(qint64 kod, qint64 kodId, const std::vector<TEntity *> &layers) const;
    // What the last store or read moved.
    MapRows posledni() const { return m_last; }

    // Told at each step of a store: "zacatek" (rows made, nothing sent),
    // "zamceno", "smazano" (the old rows), "plochy", "linie" (each table's
    // bulk load done), "verze" (raised, not yet committed); of a read:
    // "cteni" (the version read, the rows not yet). The tests stop a
    // store or a read there.
    std::function<void(const char *step)> krok;

private:
    void step(const char *name) const
    {
        if (krok)
            krok(name);
    }
    QHash<QPair<qint64, qint64>, int> m_read;
    // The units read here, and the unit each layer was last read with, by
    // the layer's name.
    QSet<QPair<qint64, qint64>> m_readUnits;
    QHash<QString, QPair<qint64, qint64>> m_layerUnits;
    MapRows m_last;
};

} // namespace pluvo::central
