// A unit of 3,000 stands with every computation of the value rules and the
// species stocks run once: the results read the same from the unit saved to
// a set file and read back.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/mensuration/TabulkaDrevin.h"
#include "forest/model/sets/ForestWalk.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/stored/HodnotyPrvku.h"
#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/derived/OchranaZTabulek.h"
#include "forest/model/sets/SouboryMnozin.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

constexpr int kCompartments = 60;
constexpr int kSubs = 5;
constexpr int kStands = 10; // 60 * 5 * 10 = 3,000 stands
// With one storey per group and three species per storey, the unit holds 6,000 groups, 6,000
// storeys and 18,000 species rows.
constexpr int kGroups = 2;

const char *kCodes[] = {"SM", "BK", "DB"};

// Stands in for the yield tables with figures that follow from the row's share alone, so every
// expected value can be worked out by hand. A share of 21 gives 84, 189 and 252 for the three
// scaled values; with `ponovu` set it counts as 22 and gives 88, 198 and 264, which keeps a
// repeated computation apart from a first one.
class ShareTables final : public TabulkyZasob {
public:
    HodnotyTabulek hodnoty(const TDrevina &row, bool ponovu) const override
    {
        const int share = row.FZAST + (ponovu ? 1 : 0);
        return {400, 4 * share, 9 * share, 40.0, 12 * share, 0.5};
    }
};

TOddeleniMN *buildUnit()
{
    // The sub-compartment index is left unnamed because nothing depends on it: the five
    // sub-compartments of a compartment start with equal data, and only the compartment and stand
    // numbers vary it.
    return UnitOfStands(kCompartments, kSubs, kStands, [](TPorost &standRef, int o, int, int p) {
        TPorost *stand = &standRef;
        for (int s = 1; s <= kGroups; ++s) {
            stand->PorostniSkupinaMN()->SetNovyPrvek(QString::number(s));
            TPorostniSkupina *group = stand->PorostniSkupina();
            group->SetPSK(QString::number(s));
            // Stand 1 gets 0.51 in group 1 and 1.01 in group 2. The test later looks for 0.61,
            // which is the first of these after the growth of 0.1.
            group->FPlocha = 0.5 * s + p * 0.01;
            // Both forest types occur: compartment 1 has "3k1" in group 1 (1 + 1 = 2) and "5s1" in
            // group 2 (1 + 2 = 3, divisible by 3).
            group->FLT = (o + s) % 3 ? QStringLiteral("3k%1").arg(s) : QStringLiteral("5s1");
            // Odd stands get a code above 200000 and even stands a small one, so both ranges pass
            // through the computations and the file.
            group->FLES_URAD = (p % 2) ? 200000 + o : o;
            group->EtazMN()->SetNovyPrvek(QStringLiteral("1"));
            TEtaz *storey = group->Etaz();
            storey->SetETAZ(QStringLiteral("1"));
            // Ages run from 28 (stand 1, group 1) to 92 (stand 10, group 2), which puts storeys on
            // both sides of the limit of 50 used by the test's PHS callback. In stand 4 the limit
            // falls between the groups: 49 and 50.
            storey->FVEK = 20 + 7 * p + s;
            storey->FZAKM = 7 + (p % 4);
            // Both storey areas start equal to the group's area, so the test can tell whether they
            // followed when the group grew.
            storey->FETAZ_PS = group->FPlocha;
            storey->FETAZ_PP = group->FPlocha;
            storey->FTO_P = (p % 3) * 0.1;
            storey->FTBH_P = 0.2;
            storey->FProcentoTBH = 10;
            for (int k = 0; k < 3; ++k) {
                storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(kCodes[k]));
                TDrevina *row = storey->Drevina();
                row->SetDR_ZKR(QString::fromLatin1(kCodes[k]));
                // The three shares add up to 90 + 3 * (p % 5): 93 in stand 1, 102 in stand 4, and
                // never exactly 100, so the share computation has something to correct.
                row->FZAST = 20 + 10 * k + (p % 5);
                row->FZPZADZAS = QString::number((p + k) % 5);
                row->FDR_ZAS_HA2 = 150 + 10 * k;
                row->FDR_ZAS_CEL2 = 100 + p;
                row->FPOCET_KMENU = 800 + k;
                row->FVYCETNI_ZAKLADNA = 12 + k;
                // The first species has its whole stock set as felling, the other two a fixed 20,
                // so the full and the partial case both occur.
                row->FDR_TO2 = k == 0 ? row->FDR_ZAS_CEL2 : 20;
                row->FDR_TV2 = 15;
            }
        }
        stand->BezlesiMN()->SetNovyPrvek(QStringLiteral("1"));
        stand->Bezlesi()->SetBZL(1);
    });
}

// Every computation once, on every stand of the unit.
void computeAll(TOddeleniMN &unit)
{
    // The order of steps inside matters: species rows come before their storey's totals, storeys
    // before the stand's texts. Values written by one step are read by later ones.
    for (TOddeleni *compartment : ChildrenOf<TOddeleni>(&unit))
        for (TDilec *sub : ChildrenOf<TDilec>(compartment->ExistujiciDilecMN()))
            for (TPorost *stand : ChildrenOf<TPorost>(sub->ExistujiciPorostMN())) {
                // The stand's number is recovered from its designation, so this works only on
                // units whose stands are designated by plain numbers.
                const int p = stand->POR().toInt();
                // The compartment number is padded to five digits behind a leading 1: compartment
                // 1 gives "100001", compartment 60 gives "100060".
                SetVLASTNIK(*stand, QStringLiteral("1%1").arg(compartment->ODD(), 5, 10, QLatin1Char('0')));
                // Position 2 is written before position 1, which stays blank in even stands. In
                // stand 1 both positions receive "11", so a repeated status is covered too.
                SetZvlStatutNaPozici(*stand, 2, QString::number(10 + p));
                SetZvlStatutNaPozici(*stand, 1, p % 2 ? QStringLiteral("11") : QString());
                ZVL_ST_Pridej(*stand, QStringLiteral("29"));
                SetridInduktDopredu(*stand->ZvlStMn());
                SmazZruseneStatutyOchPrir(*stand, false);
                VynulujOchrprir(*stand);
                for (TPorostniSkupina *group :
                     ChildrenOf<TPorostniSkupina>(stand->ExistujiciPorostniSkupinaMN())) {
                    // The group grows by 0.1 ha: its storeys and their stocks follow.
                    group->SetPSK_P_QOB(group->Plocha() + 0.1);
                    // Done before the species rows are computed, as they take a character from
                    // this text.
                    group->FLT = NormalniLT(group->FLT);
                    SetLES_URADDleRezimu(*group, 300 + p);
                    SetOCHR_PRIR(*group, QStringLiteral("EVL:%1/7; CHKO:5; CHKO-Z:%2; NP-Z2020:C; NPP:3; ")
                                             .arg(compartment->ODD())
                                             .arg(p % 3));
                    for (TEtaz *storey : ChildrenOf<TEtaz>(group->ExistujiciEtazMN())) {
                        for (TDrevina *row : ChildrenOf<TDrevina>(storey->ExistujiciDrevinaMN())) {
                            VypocetPoImportu_z_XML(*row);
                            vypoctiZasoby(*row);
                            // The second character of the forest type is passed, such as the
                            // letter in "3k1"; a text of fewer than two characters gives a blank
                            // instead of an index past its end.
                            row->FN_ProcentoTV = forest::SpoctiN_ProcentoTV(
                                row->FDR_ZKR, storey->FZAKM, storey->FVEK, row->FZAST, row->FBON_A,
                                group->FLT.size() > 1 ? group->FLT[1] : QLatin1Char(' '), false);
                        }
                        // From here on the steps work on the storey as a whole and need the stocks
                        // of all its rows, hence the separate loop above.
                        VypoctiZastoupeni(*storey);
                        vypoctiZasoby_A_UberTezbuProZamot(*storey);
                        // Sets a total from 102 to 111 by stand number; results() reads the total
                        // back through Etaz_ZAS_CELK.
                        Etaz_ZAS_CELKRozpocit(*storey, 101 + p);
                        DoplnDR_TOPoTBH(*storey);
                        navrhniProbirku1(*storey);
                        SetTO_NAL_P0135(*storey, QString::number(1 + p % 3));
                        navrhniProrezavkuDlePHS1(*storey);
                        // The returned value is dropped on purpose: results() prints the field
                        // FPLOCHA_DREVINY and does not call this method.
                        for (TDrevina *row : ChildrenOf<TDrevina>(storey->ExistujiciDrevinaMN()))
                            row->PLOCHA_DREVINY();
                    }
                }
                // Protection of the non-stocked land and the stand's texts
                // from the attribute tables.
                DoplnOchrPrirJenBzlJineOst(*stand);
                DoplnOchrPrirText(*stand);
                DoplnPLTzLTAbyVyhovelMursaki(*stand);
                DoplnCIL_HSzLT(*stand);
                // The derived values are stored in the land's own fields, so the comparison after
                // reloading covers them as well.
                for (TBezlesi *land : ChildrenOf<TBezlesi>(stand->ExistujiciBezlesiMN())) {
                    land->FSLT = SLT_XML(*land);
                    land->FLVS = LVS_XML(*land);
                }
            }
}

// The results of the computations, as one text per stand.
QStringList results(TOddeleniMN &unit)
{
    QStringList out;
    for (TOddeleni *compartment : ChildrenOf<TOddeleni>(&unit))
        for (TDilec *sub : ChildrenOf<TDilec>(compartment->ExistujiciDilecMN()))
            for (TPorost *stand : ChildrenOf<TPorost>(sub->ExistujiciPorostMN())) {
                // The owner comes first because the test checks how a line begins. Several parts
                // are derived on reading, so they also test that their stored inputs survived.
                QString line = VLASTNIK(*stand) + QLatin1Char('|') + ZVL_STATUTLom(*stand) +
                               QLatin1Char('|') + ZVL_STATUT_XML(*stand) + QLatin1Char('|') +
                               Prevladajici_SLT(*stand) + QLatin1Char('|') + Prevladajici_LT(*stand) +
                               QLatin1Char('|') + QString::number(Prevladajici_LVS(*stand)) +
                               QLatin1Char('|') + Prevladajici_SLT(*compartment) + QLatin1Char('|') +
                               stand->FPOR_TEXT;
                for (TPorostniSkupina *group :
                     ChildrenOf<TPorostniSkupina>(stand->ExistujiciPorostniSkupinaMN())) {
                    line += QLatin1Char('|') + OCHR_PRIR(*group) + QString::number(group->FLES_URAD) +
                            SLTCteni(*group) + group->FPLT + QString::number(group->FCIL_HS) +
                            PLT_XML(*group) + ChybaVOchrPrir(*group);
                    for (TEtaz *storey : ChildrenOf<TEtaz>(group->ExistujiciEtazMN())) {
                        // Commas enclose the two storey areas so that the test can search for them
                        // as ",0.61,0.61,". QString::number prints a double with six significant
                        // digits; smaller differences do not show.
                        line += QLatin1Char('|') + PopisBonVekZakmZast(*storey) +
                                QString::number(Etaz_ZAS_CELK(*storey)) + storey->FTO_NAL +
                                QString::number(storey->FTV_P) + QString::number(storey->FPRO_P) +
                                QLatin1Char(',') + QString::number(storey->FETAZ_PS) + QLatin1Char(',') +
                                QString::number(storey->FETAZ_PP) + QLatin1Char(',') +
                                QString::number(storey->FZAKM);
                        for (TDrevina *row : ChildrenOf<TDrevina>(storey->ExistujiciDrevinaMN()))
                            line += QStringLiteral("|%1,%2,%3,%4,%5,%6,%7,%8,%9")
                                        .arg(row->FZAS_TAB_HA2)
                                        .arg(row->FDR_ZAS_HA2)
                                        .arg(row->FDR_ZAS_CEL2)
                                        .arg(row->FPOCET_KMENU)
                                        .arg(row->FVYCETNI_ZAKLADNA)
                                        .arg(row->FDR_TO2)
                                        .arg(row->FDR_TV2)
                                        .arg(row->FN_ProcentoTV)
                                        .arg(row->FPLOCHA_DREVINY);
                    }
                }
                // The land closes the line, with its protection text last, which lets the test
                // check the bird area by the line's ending.
                for (TBezlesi *land : ChildrenOf<TBezlesi>(stand->ExistujiciBezlesiMN()))
                    line += QLatin1Char('|') + land->FSLT + QString::number(land->FLVS) + land->FPLT +
                            LT_XML(*land) + OCHR_PRIR(*land);
                out << line;
            }
    return out;
}

} // namespace

TEST(CelekVypocty, EveryComputationOnAUnitOf3000StandsIsStableAcrossSaveAndReload)
{
    EnsureForestClasses();
    port::ScriptedHost host; // questions of the share correction answer "Ano"
    ShareTables yieldTables;
    // This and the two settings below are program-wide, and this one points at a local object, so
    // all three are reset at the end of the test.
    NastavTabulkyZasob(&yieldTables);
    Katastr6mist9Mist = QStringLiteral("dleDat");

    // The PHS tables propose a cleaning to the young storeys; every
    // compartment reaches plan code lists.
    NastavZasahDlePHS([](TOwnerEntity *, const QString &, int age) {
        // Storeys of stands 1 to 3 and group 1 of stand 4 (age 49) get "p1"; an age of exactly 50
        // already gets "t4".
        return age < 50 ? QStringLiteral("p1") : QStringLiteral("t4");
    });
    // Bird areas: one row for compartment 1, one for the whole unit.
    BoundCodeLists tables;
    // The bound tables must outlive both calls of results(), so the object stays in scope for the
    // whole test.
    tables.table(CodeList::TB_PorPO, "PorPO",
                 "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, PSKBzlJp TEXT, ID INTEGER, PO_KOD INTEGER, "
                 "NAZEV TEXT, TEXT TEXT",
                 {"1, '', '', '', 1, 12, '', 'ptaci oblast'", "0, '', '', '', 1, 7, '', ''"});
    std::unique_ptr<TOddeleniMN> unit(buildUnit());
    // Has to happen before computeAll(), so that the plan entity is in place when the computations
    // run.
    for (TOddeleni *compartment : ChildrenOf<TOddeleni>(unit.get())) {
        auto *plan = new TOwnerEntity;
        plan->SetName(QStringLiteral("CiselPluvo"));
        compartment->AddElement(plan);
    }
    computeAll(*unit);
    const QStringList before = results(*unit);
    // Also guards front() and back() below, which need a list that is not empty.
    ASSERT_EQ(before.size(), kCompartments * kSubs * kStands);
    // Spot checks that the computations ran.
    EXPECT_TRUE(before.front().startsWith(QStringLiteral("100001|")));
    // The first line is compartment 1, sub-compartment "A", stand 1, hence EVL:1/7, and CHKO-Z:1
    // from 1 % 3.
    EXPECT_TRUE(before.front().contains(QStringLiteral("EVL:1/7; CHKO:5; CHKO-Z:1; NP-Z2020:C; NPP:3; ")));
    int cleanings = 0;
    WalkPreOrder(unit.get(), [&cleanings](TElement *element) {
        if (auto *storey = dynamic_cast<TEtaz *>(element))
            cleanings += storey->FPRO_POC;
    });
    EXPECT_GT(cleanings, 0);
    // The group areas grew, the storeys followed, the land took its bird area.
    EXPECT_TRUE(before.front().contains(QStringLiteral(",0.61,0.61,")));
    // Compartment 1 matches both rows of the bird table; its own row with 12 wins over the general
    // one with 7.
    EXPECT_TRUE(before.front().endsWith(QStringLiteral("PO:12; ")));
    EXPECT_TRUE(before.front().contains(QStringLiteral("|ptaci oblast |")));
    // The last line belongs to compartment 60, which has no row of its own and so falls back to
    // the row with compartment 0.
    EXPECT_TRUE(before.back().endsWith(QStringLiteral("PO:7; ")));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Vypocty.zuk"));
    ASSERT_TRUE(UlozDoSouboruSeZalohami(unit.get(), file, 2));
    std::unique_ptr<TElement> read(NactiElementZeSouboru(file, true));
    auto *readUnit = dynamic_cast<TOddeleniMN *>(read.get());
    ASSERT_NE(readUnit, nullptr);
    // computeAll() is not run on the unit read back: whatever is printed comes from the file or is
    // derived from what the file held.
    const QStringList after = results(*readUnit);
    ASSERT_EQ(after.size(), before.size());
    // Stops at the first difference, since one lost value would repeat in thousands of lines.
    // Index 57 means compartment 2 (57 / 50 + 1), sub-compartment "A", stand 8.
    for (int i = 0; i < before.size(); ++i)
        ASSERT_EQ(after[i], before[i]) << "stand " << i;

    NastavTabulkyZasob(nullptr);
    NastavZasahDlePHS(nullptr);
    Katastr6mist9Mist.clear();
}
