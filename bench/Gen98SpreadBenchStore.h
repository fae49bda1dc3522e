#pragma once

// The bench store (Gen98BenchStore.h) in a variant with spread values: the
// same 300 compartments of the same fixture, each storey then given seeded
// ages from 0 to 200, rotations, regeneration periods, afforestation kinds,
// thinnings and species heights, stands threat zones and managers, species
// pollution and genetic classes, and the damage row of the first species of
// a storey a spread kind and extent, so that statistics see many keys. Only
// values change: the store has the rows of the bench store.

#include "Gen98BenchStore.h"

#include "forest/model/levels/e_Drevina.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"

#include <memory>
#include <random>
#include <vector>

namespace bench {

inline void spreadValues(pluvo::TOddeleni &odd, std::mt19937 &rng)
{
    using namespace pluvo;
    auto pick = [&](int from, int to) { return QString::number(std::uniform_int_distribution<int>(from, to)(rng)); };
    static const char *const pasma[] = {"A", "B", "C", "D", ""};
    static const char *const imise[] = {"0", "0/1", "1", "2", "3a", "3b", "4a", "4b"};
    static const char *const genKlas[] = {"A", "B", "C", ""};
    static const int druhySkod[] = {3, 7, 26};
    for (TDilec *dil : ChildrenOf<TDilec>(odd.DilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN())) {
            por->SetPropertyStringByName(QStringLiteral("PAS_OHR"), QString::fromLatin1(pasma[rng() % 5]));
            por->SetPropertyStringByName(QStringLiteral("OLH_98"), pick(1, 20));
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN()))
                for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->EtazMN())) {
                    etaz->SetPropertyStringByName(QStringLiteral("VEK"), pick(0, 200));
                    etaz->SetPropertyStringByName(QStringLiteral("OBMYTI"), QString::number(10 * (8 + int(rng() % 6))));
                    etaz->SetPropertyStringByName(QStringLiteral("OBN_DOBA"), QString::number(10 * (1 + int(rng() % 5))));
                    etaz->SetPropertyStringByName(QStringLiteral("ZAL_DRUH"), pick(1, 6));
                    etaz->SetPropertyStringByName(QStringLiteral("TV_NAL"), pick(0, 1));
                    for (TDrevina *dr : ChildrenOf<TDrevina>(etaz->DrevinaMN())) {
                        dr->SetPropertyStringByName(QStringLiteral("VYSKA"), pick(0, 45));
                        dr->SetPropertyStringByName(QStringLiteral("DR_ZAS_CEL"), pick(0, 900));
                        dr->SetPropertyStringByName(QStringLiteral("IMISE"), QString::fromLatin1(imise[rng() % 8]));
                        dr->SetPropertyStringByName(QStringLiteral("GEN_KLAS"), QString::fromLatin1(genKlas[rng() % 4]));
                        for (TPoskozeni *p : ChildrenOf<TPoskozeni>(dr->ExistujiciPoskozeniMN())) {
                            p->SetPropertyStringByName(QStringLiteral("POSKOZ_D"), QString::number(druhySkod[rng() % 3]));
                            p->SetPropertyStringByName(QStringLiteral("POSKOZ_R"), pick(5, 60));
                        }
                    }
                }
        }
}

// The values the storey lists look at: stocking, stock method, regeneration
// felling, cleanings with their counts and urgencies, the thinning count.
// Drawn from a generator of their own, so the values above stay as they
// were.
inline void spreadStoreyListValues(pluvo::TOddeleni &odd, std::mt19937 &rng)
{
    using namespace pluvo;
    auto pick = [&](int from, int to) { return QString::number(std::uniform_int_distribution<int>(from, to)(rng)); };
    static const char *const plochy[] = {"0", "0.004", "0.006", "0.3", "1.2"};
    static const char *const nalehavosti[] = {"", "1", " 1", "01", "2"};
    for (TDilec *dil : ChildrenOf<TDilec>(odd.DilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN()))
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN()))
                for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->EtazMN())) {
                    etaz->SetPropertyStringByName(QStringLiteral("ZAKM"), pick(0, 10));
                    etaz->SetPropertyStringByName(QStringLiteral("M_Z_ZASOBY"), pick(0, 6));
                    etaz->SetPropertyStringByName(QStringLiteral("TO_P"), QString::fromLatin1(plochy[rng() % 5]));
                    etaz->SetPropertyStringByName(QStringLiteral("PRO_P"), QString::fromLatin1(plochy[rng() % 5]));
                    etaz->SetPropertyStringByName(QStringLiteral("PRO_POC"), pick(0, 2));
                    etaz->SetPropertyStringByName(QStringLiteral("PRO_NAL"),
                                                  QString::fromLatin1(nalehavosti[rng() % 5]));
                    etaz->SetPropertyStringByName(QStringLiteral("TV_POC"), pick(0, 2));
                }
}

// The bench store with spread values, written on first use.
inline Gen98BenchStore &spreadBenchStore()
{
    static std::mt19937 rng(20261213);
    static std::mt19937 rngSeznamu(20261214);
    static Gen98BenchStore store([](pluvo::TOddeleni &odd) {
        spreadValues(odd, rng);
        spreadStoreyListValues(odd, rngSeznamu);
    });
    return store;
}

// The compartments of the store with spread values, read once.
inline std::vector<std::unique_ptr<pluvo::TOddeleni>> &spreadCompartments()
{
    static std::vector<std::unique_ptr<pluvo::TOddeleni>> all = [] {
        std::vector<std::unique_ptr<pluvo::TOddeleni>> out;
        auto m = spreadBenchStore().folder.open();
        m->TB_ODD.first();
        pluvo::Gen98CompartmentReader reader(*m, pluvo::BezBarvy1);
        while (auto odd = reader.next())
            out.push_back(std::move(odd));
        return out;
    }();
    return all;
}

} // namespace bench
