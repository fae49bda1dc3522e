#pragma once

// What the reading and the writing of a generation-98 store's compartments
// share (Gen98Compartment*.cpp): a field's number and text, an element's
// full designation, the rows of a table, the note text and the proposal
// values of a storey, and what every stored element held when it was read
// or written, with the elements that changed since.

#include "forest/stores/paradox/Gen98Compartment.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/ForestFiles.h"
#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/mensuration/BarkAndSiteClass.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/stored/HodnotyPrvku.h"
#include "forest/model/sets/ScopedSwitch.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/stores/paradox/Gen98Journal.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/paradox/Gen98Schema.h"
#include "forest/stores/paradox/Ovr98.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/port/bde/LocalSql.h"
#include "platform/port/bde/paradox/WriteJournal.h"
#include "platform/port/ui/Host.h"

#include <cmath>
#include <optional>
#include <unordered_map>

namespace pluvo::gen98_compartment {

using bde::Table;
using namespace gen98;

inline int intOf(Table &t, const char *column)
{
    return int(std::llround(t.fieldByName(QLatin1String(column)).asFloat()));
}

inline QString textOf(Table &t, const char *column)
{
    return t.fieldByName(QLatin1String(column)).asString();
}

inline QString fullName(const TObecnyLesniPrvek *e)
{
    if (!e)
        return {};
    return hasProp(*e, "CeleOznaceni") ? propText(*e, "CeleOznaceni") : e->GetName();
}

inline QString errorText(const std::exception &e)
{
    return QString::fromLocal8Bit(e.what());
}

inline void rows(Table &t, const std::function<void()> &each)
{
    if (!t.active())
        return;
    for (t.first(); !t.eof(); t.next())
        each();
}

// The note text of a stand or a stand group: its rows' texts in row order.
inline QString joinedNotes(Table &notes)
{
    QString text;
    rows(notes, [&] { text += textOf(notes, "POZNAMKA"); });
    return text;
}

// The storey's proposal values from the first row of each view (the first
// tending row with an area).
inline void readProposals(Table &pror, Table &tending, Table &renewal, TEtaz &etaz, const MapContext &ctx)
{
    struct View {
        Table *table;
        const LevelMap *map;
        std::initializer_list<std::pair<const char *, QVariant>> none;
        bool firstWithArea;
    };
    const View views[] = {
        {&pror, &storeyCleaningMap(), {{"PRO_P", 0.0}, {"PRO_NAL", QString()}, {"PRO_POC", 0}}, false},
        {&tending, &storeyTendingMap(), {{"TV_P", 0.0}, {"TV_NAL", QString()}, {"TV_POC", 0}}, true},
        {&renewal, &storeyRenewalMap(), {{"TO_P", 0.0}, {"TO_NAL", QString()}, {"TO_DUVOD", QString()}}, false},
    };
    for (const View &v : views) {
        Table &t = *v.table;
        if (!t.active() || t.isEmpty()) {
            for (const auto &[property, value] : v.none)
                setProp(etaz, property, value);
            continue;
        }
        t.first();
        if (v.firstWithArea) {
            while (!t.eof() && t.fieldByName(QStringLiteral("N_Plocha")).asFloat() == 0.0)
                t.next();
            if (t.eof())
                t.last();
        }
        readRow(*v.map, etaz, t, ctx);
    }
}

// Gives the species of a storey back, at its end, the areas they held at
// its start: what computes the areas for a while (PlochyDrevinSpocteny)
// leaves the stored ones as they were.
class StoredSpeciesAreasKept {
public:
    explicit StoredSpeciesAreasKept(TEtaz &etaz)
    {
        for (TDrevina *dr : ChildrenOf<TDrevina>(etaz.ExistujiciDrevinaMN()))
            m_areas.emplace_back(dr, dr->FPLOCHA_DREVINY);
    }
    ~StoredSpeciesAreasKept()
    {
        for (const auto &[species, area] : m_areas)
            if (TDrevina *dr = species.get())
                dr->FPLOCHA_DREVINY = area;
    }
    StoredSpeciesAreasKept(const StoredSpeciesAreasKept &) = delete;
    StoredSpeciesAreasKept &operator=(const StoredSpeciesAreasKept &) = delete;

private:
    std::vector<std::pair<WeakRef<TDrevina>, double>> m_areas;
};

// Every stored element of a compartment with the maps and the values kept
// outside rows that its row (or rows) hold.
inline void eachStored(TOddeleni &odd,
                       const std::function<void(TObecnyLesniPrvek &, std::initializer_list<const LevelMap *>,
                                                std::initializer_list<const char *>)> &visit)
{
    visit(odd, {&compartmentMap()}, {});
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN())) {
        visit(*dil, {&subCompartmentMap()}, {});
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN())) {
            visit(*por, {&standMap()}, {"POR_TEXT"});
            for (auto *e : ChildrenOf<TKategorie1>(por->ExistujiciKategorie1Mn()))
                visit(*e, {&categoryMap()}, {});
            for (auto *e : ChildrenOf<TZvlSt>(por->ExistujiciZvlStMn()))
                visit(*e, {&specialStatusMap()}, {});
            for (auto *e : ChildrenOf<TBezlesi>(por->ExistujiciBezlesiMN()))
                visit(*e, {&nonStockedMap()}, {});
            for (auto *e : ChildrenOf<TJinyPozemek>(por->ExistujiciJinyPozemekMN()))
                visit(*e, {&otherLandMap()}, {});
            for (auto *e : ChildrenOf<TOstatni>(por->ExistujiciOstatniMN()))
                visit(*e, {&otherAreaMap()}, {});
            for (auto *psk : ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN())) {
                visit(*psk, {&standGroupMap()}, {"PSK_TEXT"});
                for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->ExistujiciEtazMN())) {
                    visit(*etaz, {&storeyMap(), &storeyCleaningMap(), &storeyTendingMap(), &storeyRenewalMap()},
                          {"ZAL_DRUH"});
                    for (TZalesneni *zal : ChildrenOf<TZalesneni>(etaz->ExistujiciZalesneniMN()))
                        visit(*zal, {&afforestationMap()}, {});
                    // Species values are kept over bark, as the writer puts them.
                    ScopedSwitch<bool> bark(BezKury, false);
                    // The rows render the computed species areas, as the
                    // writer would write them; the elements keep the areas
                    // they hold (read from the store, FFPLOCHA_DREVINY).
                    const StoredSpeciesAreasKept kept(*etaz);
                    const PlochyDrevinSpocteny areas(*etaz);
                    for (TDrevina *dr : ChildrenOf<TDrevina>(etaz->ExistujiciDrevinaMN())) {
                        visit(*dr, {&speciesMap(), &speciesTendingMap(), &speciesRenewalMap()}, {});
                        for (TPoskozeni *p : ChildrenOf<TPoskozeni>(dr->ExistujiciPoskozeniMN()))
                            visit(*p, {&damageMap()}, {});
                    }
                }
            }
        }
    }
}

// Records what every element of the compartment holds now: after it was
// read, and after a save wrote it.
inline void rememberCompartment(TOddeleni &odd, const MapContext &ctx)
{
    eachStored(odd, [&](TObecnyLesniPrvek &e, std::initializer_list<const LevelMap *> maps,
                        std::initializer_list<const char *> values) {
        for (const LevelMap *map : maps)
            rememberRow(e, *map, ctx);
        for (const char *property : values)
            rememberValue(e, property, ctx);
    });
}

inline bool isNewElement(const TObecnyLesniPrvek &e)
{
    return e.GetBylNoveVytvoren() || e.RId() == -1;
}

// Marks every stored element whose values changed since they were read
// (by a setter, a script or the grid, with or without the edit mark), so
// that the save's walk, which goes only where something is marked, finds
// it; an element without a record is marked too and written whole.
inline void markChangedSinceRead(TOddeleni &odd, const MapContext &ctx)
{
    eachStored(odd, [&](TObecnyLesniPrvek &e, std::initializer_list<const LevelMap *>,
                        std::initializer_list<const char *>) {
        if (!isNewElement(e) && !e.BylEditovan() && (!hasRemembered(e) || differsFromRemembered(e, ctx)))
            e.SetBylEditovan(true);
    });
}

} // namespace pluvo::gen98_compartment
