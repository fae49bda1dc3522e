#pragma once

// The bench store (Gen98BenchStore.h) in a variant with spread values: the
// same 300 compartments of the same fixture, each storey then given seeded
// ages from 0 to 200, rotations, regeneration periods, afforestation kinds,
// thinnings and species heights, stands threat zones and managers, species
// pollution and genetic classes, the damage row of the first species of a
// storey a spread kind and extent, and stands and stand groups spread site
// values (regions, forest types, target management sets, zones), so that
// statistics see many keys. Only values change: the store has the rows of
// the bench store.

#include "Gen98BenchStore.h"

#include "forest/model/levels/e_Drevina.h"

#include <random>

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

// Site values of the stands and stand groups: natural forest regions,
// forest types (listed types, types only their group lists, types of no
// listed group), target management sets and altitudinal zones. They draw
// from their own generator, so the values above stay as they were.
inline void spreadSiteValues(pluvo::TOddeleni &odd, std::mt19937 &rng)
{
    using namespace pluvo;
    static const char *const typy[] = {"5S1", "4S2", "0K9", "3K", "6K1", "9Q2", "2B9", "5U", "1L3", "7V4", "3A1", "5H2"};
    static const int cile[] = {0, 1, 13, 21, 25, 43, 45, 55, 73, 99};
    for (TDilec *dil : ChildrenOf<TDilec>(odd.DilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN())) {
            por->SetPropertyStringByName(QStringLiteral("LES_OBL"), QString::number(1 + int(rng() % 41)));
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN())) {
                psk->SetPropertyStringByName(QStringLiteral("LT"), QString::fromLatin1(typy[rng() % 12]));
                psk->SetPropertyStringByName(QStringLiteral("CIL_HS"), QString::number(cile[rng() % 10]));
                psk->SetPropertyStringByName(QStringLiteral("LVS"), QString::number(int(rng() % 10)));
            }
        }
}

// The bench store with spread values, written on first use.
inline Gen98BenchStore &spreadBenchStore()
{
    static std::mt19937 rng(20261213);
    static std::mt19937 siteRng(20261214);
    static Gen98BenchStore store([](pluvo::TOddeleni &odd) {
        spreadValues(odd, rng);
        spreadSiteValues(odd, siteRng);
    });
    return store;
}

} // namespace bench
