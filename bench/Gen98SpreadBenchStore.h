#pragma once

// The bench store (Gen98BenchStore.h) in a variant with spread values: the
// same 300 compartments of the same fixture, each storey then given seeded
// ages from 0 to 200, rotations, regeneration periods, afforestation kinds,
// thinnings and species heights, stands threat zones and managers, species
// pollution and genetic classes, the damage row of the first species of a
// storey a spread kind and extent, stands special statuses, spread
// categories and organisational levels, storeys spread management sets,
// areal elements nature-protection codes, and stands and stand groups
// spread site values (regions, forest types, target management sets,
// zones), so that statistics see many keys. Only values change, and the
// category rows: the store otherwise has the rows of the bench store.

#include "Gen98BenchStore.h"

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"

#include <memory>
#include <random>
#include <vector>

namespace bench {

// Nature protection, special statuses and organisational levels spread
// over the stands and their areal elements. The values come from an
// engine of their own, seeded by the compartment, so that adding them left
// every other spread value as it was.
inline void spreadProtection(pluvo::TOddeleni &odd)
{
    using namespace pluvo;
    std::mt19937 rng(7919u * unsigned(odd.ODD()) + 17u);
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); };
    static const char *const statuty[] = {"5", "55", "56", "7", "08"};
    static const char *const evl[] = {"", "", "1001", "1002", "1001/1003"};
    auto chran = [&](TLesniPlosnyPrvek &e) {
        e.FCHKO_KOD = pick(0, 2) ? pick(1, 4) : 0;
        e.FCHKO_Z_KOD = pick(1, 4);
        e.FPO_KOD = pick(0, 1) ? pick(1, 5) : 0;
        e.FNP_KOD = pick(0, 5) == 0 ? pick(1, 2) : 0;
        e.FNP_Z_KOD1 = pick(1, 4);
        e.FPP_KOD = pick(0, 7) == 0 ? pick(1, 30) : 0;
        e.FPR_KOD = pick(0, 7) == 0 ? pick(1, 30) : 0;
        e.FSCHU_KOD = pick(0, 9) == 0 ? pick(1, 5) : 0;
        e.SetEVL_KODLom(QString::fromLatin1(evl[pick(0, 4)]));
    };
    for (TDilec *dil : ChildrenOf<TDilec>(odd.DilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN())) {
            por->SetPropertyStringByName(QStringLiteral("ZVL_STATUT"), QString::fromLatin1(statuty[pick(0, 4)]));
            por->SetPropertyStringByName(QStringLiteral("ORG_UROVEN1"), QString::number(pick(1, 3)));
            por->SetPropertyStringByName(QStringLiteral("ORG_UROVEN2"), QString::number(pick(1, 6)));
            por->SetPropertyStringByName(QStringLiteral("ORG_UROVEN3"), QString::number(pick(1, 12)));
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN()))
                chran(*psk);
            for (TBezlesi *bzl : ChildrenOf<TBezlesi>(por->BezlesiMN()))
                chran(*bzl);
            for (TJinyPozemek *jp : ChildrenOf<TJinyPozemek>(por->JinyPozemekMN()))
                chran(*jp);
            for (TOstatni *ost : ChildrenOf<TOstatni>(por->OstatniMN()))
                chran(*ost);
        }
}

// A stand's categories (none to three of a spread list), its
// organisational levels (numbers, some zero-padded, lettered or empty) and
// its storeys' management sets.
inline void spreadCategories(pluvo::TPorost &por, std::mt19937 &rng)
{
    using namespace pluvo;
    static const char *const kategorie[] = {"10a", "10", "21b", "32a", "32e", "31c", "21c"};
    static const char *const urovne1[] = {"1", "2", "3", "03", "X", ""};
    if (TKategorie1MN *stare = por.ExistujiciKategorie1Mn())
        stare->FreeAll();
    // Up to three draws; a category drawn again is not added twice.
    const int pocet = int(rng() % 4);
    for (int k = 0; k < pocet; ++k) {
        const QString kod = QString::fromLatin1(kategorie[rng() % 7]);
        if (TObecnyLesniPrvek *radek = pluvo::gen98::testing::addTo(por.Kategorie1Mn(), kod))
            radek->SetPropertyStringByName(QStringLiteral("KATEGORIE"), kod);
    }
    por.SetPropertyStringByName(QStringLiteral("ORG_UROVEN1"), QString::fromLatin1(urovne1[rng() % 6]));
    por.SetPropertyStringByName(QStringLiteral("ORG_UROVEN2"), QString::number(1 + rng() % 12));
    static const char *const soubory[] = {"245", "243", "241", "225", "221", "201"};
    for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por.PorostniSkupinaMN()))
        for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->EtazMN()))
            etaz->SetPropertyStringByName(QStringLiteral("HS"), QString::fromLatin1(soubory[rng() % 6]));
}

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
            spreadCategories(*por, rng);
        }
    spreadProtection(odd);
}

// Fellings and tasks spread over the storeys and species of a compartment:
// renewal and tending areas and volumes, cleanings with their repetitions
// and urgencies, species diameters, and the stands' organisational levels
// (numbered, lettered and empty), so that the felling and task sets see
// many rows, pairs and pages. Added after the values above: those stay.
inline void spreadFellings(pluvo::TOddeleni &odd, std::mt19937 &rng)
{
    using namespace pluvo;
    auto pick = [&](int from, int to) { return QString::number(std::uniform_int_distribution<int>(from, to)(rng)); };
    static const char *const urovne[] = {"1", "2", "3", "A4", ""};
    for (TDilec *dil : ChildrenOf<TDilec>(odd.DilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN())) {
            por->SetPropertyStringByName(QStringLiteral("ORG_UROVEN1"), QString::fromLatin1(urovne[rng() % 5]));
            por->SetPropertyStringByName(QStringLiteral("ORG_UROVEN2"), QString::fromLatin1(urovne[rng() % 5]));
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN()))
                for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->EtazMN())) {
                    const bool obnova = rng() % 3 == 0;
                    etaz->SetPropertyStringByName(QStringLiteral("TO_P"),
                                                  QString::number(obnova ? (1 + int(rng() % 60)) / 10.0 : 0.0));
                    etaz->SetPropertyStringByName(QStringLiteral("TO_NAL"), pick(1, 3));
                    etaz->SetPropertyStringByName(QStringLiteral("TO_DUVOD"), rng() % 4 == 0 ? pick(1, 6) : QString());
                    etaz->SetPropertyStringByName(QStringLiteral("TV_POC"), pick(1, 2));
                    etaz->SetPropertyStringByName(QStringLiteral("PRO_POC"), pick(1, 2));
                    etaz->SetPropertyStringByName(QStringLiteral("PRO_NAL"), pick(0, 1));
                    for (TDrevina *dr : ChildrenOf<TDrevina>(etaz->DrevinaMN())) {
                        dr->SetPropertyStringByName(QStringLiteral("TLOUSTKA"), pick(8, 60));
                        dr->SetPropertyStringByName(QStringLiteral("DR_TO"), obnova ? pick(0, 80) : QStringLiteral("0"));
                        dr->SetPropertyStringByName(QStringLiteral("DR_TV"), rng() % 2 ? pick(0, 30) : QStringLiteral("0"));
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
    static std::mt19937 siteRng(20261214);
    static std::mt19937 rngSeznamu(20261215);
    static Gen98BenchStore store([](pluvo::TOddeleni &odd) {
        spreadValues(odd, rng);
        spreadFellings(odd, rng);
        spreadSiteValues(odd, siteRng);
        spreadStoreyListValues(odd, rngSeznamu);
    });
    return store;
}

// The compartments of the spread store read once into the model, for the
// benchmarks that time what follows the reading.
inline std::vector<std::unique_ptr<pluvo::TOddeleni>> &spreadBenchCompartments()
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
