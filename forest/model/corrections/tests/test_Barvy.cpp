// Colour marks and entry modes in agreement: the storey's areas, the
// afforestation rows and the species' stock fields marked by their entry
// modes, the entry modes read back from the colours, the stock-determination
// method, and the field-tablet data.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/model/corrections/Barvy.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// One storey of age 50 on half of its group's hectare, with one spruce row.
struct MalaEtaz : JednaEtaz {
    MalaEtaz()
    {
        // The base constructor gives the group and the storey the same area of 1.0. Lowering only
        // the storey afterwards leaves the group at 1.0, so the two differ from the start.
        etaz->FETAZ_PS = 0.5;
        drevina = m.drevina(*etaz, "SM", 100);
    }
    bool modra(const TObecnyLesniPrvek &e, const char *name) const
    {
        return JeModraBarva(e.GetBarva(QString::fromLatin1(name)));
    }
    TDrevina *drevina = nullptr;
};

TEST(Barvy, StoreyAreasMarkedWhenTheyDifferFromTheGroup)
{
    struct Case {
        double etazPs, toP, tvP, proP;
        const char *zpZadTO;
        bool blueAge;
        bool toBlue, tvBlue, proBlue, etazBlue;
    };
    // In the first row TO_P 0.5 stays unmarked although the group has 1.0, as it equals the
    // storey's own 0.5, while ETAZ_PS 0.5 against 1.0 is marked. In the third row TO_P 0.3 does
    // differ, but the empty ZpZadTO keeps it unmarked, and TV_P 0.0005 is close enough to zero to
    // count as no area. In the fourth row the storey fills the group, so ETAZ_PS loses its mark
    // and TV_P and PRO_P at 0.3 get theirs.
    const Case cases[] = {
        {0.5, 0.5, 0.0, 0.0, "2", false, false, false, false, true},
        {0.5, 0.3, 0.2, 0.0, "2", false, true, true, false, true},
        {0.5, 0.3, 0.0005, 1.0, "", false, false, false, false, true},
        {1.0, 1.0, 0.3, 0.3, "2", false, false, true, true, false},
        {0.5, 0.3, 0.2, 0.2, "2", true, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.etazPs) + " " + std::to_string(c.toP) + " " + std::to_string(c.tvP));
        MalaEtaz f;
        f.etaz->FETAZ_PS = c.etazPs;
        f.etaz->FTO_P = c.toP;
        f.etaz->FTV_P = c.tvP;
        f.etaz->FPRO_P = c.proP;
        f.drevina->FZpZadTO = QString::fromLatin1(c.zpZadTO);
        // An age that is blue beforehand keeps all four area marks away, although 0.3 and 0.2
        // differ from 0.5 just as in the second row.
        if (c.blueAge)
            f.etaz->SetBarva(QStringLiteral("VEK"), clAqua);
        // Taken after the whole set-up, the age colour included, so that only the operation's own
        // changes can show up.
        const Snimek before = Vyfot(*f.m.odd);
        const VysledekOperace r = f.m.spust(QStringLiteral("DoplnBarvy"));
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        EXPECT_EQ(f.modra(*f.etaz, "TO_P_QOB"), c.toBlue);
        EXPECT_EQ(f.modra(*f.etaz, "TV_P_QOB"), c.tvBlue);
        EXPECT_EQ(f.modra(*f.etaz, "PRO_P"), c.proBlue);
        EXPECT_EQ(f.modra(*f.etaz, "ETAZ_PS"), c.etazBlue);
        EXPECT_EQ(RozdilHodnot(before, Vyfot(*f.m.odd)), QStringList()) << "only colours change";
        EXPECT_TRUE(r.protokol.contains(QStringLiteral("konfliktVBarvach = NE")));
    }
}

TEST(Barvy, SpeciesAndAfforestationMarkedByTheirEntryModes)
{
    MalaEtaz f;
    // No blue stock field: the mode reads from the colours, so ZAST is the
    // given value whatever the stored code says.
    f.drevina->FZPZADZAS = QStringLiteral("2");
    // The stored code and the colour disagree here on purpose: the blue DR_ZAS_HA has to win over
    // the code "2", and ZAST must not be marked beside it.
    TDrevina *marked = f.m.drevina(*f.etaz, "BK", 0);
    marked->FZPZADZAS = QStringLiteral("2");
    marked->SetBarva(QStringLiteral("DR_ZAS_HA"), clAqua);
    // Zalesneni() is read straight after SetNovyPrvek, so it stands for the row just added; adding
    // another row in between would put the mode and the colour on the wrong one.
    auto zalesneni = [&](const char *code, int mode, const char *blue) {
        f.etaz->ZalesneniMN()->SetNovyPrvek(QString::fromLatin1(code));
        TZalesneni *row = f.etaz->ZalesneniMN()->Zalesneni();
        row->VlastnostiMNCreateKdyzNejsou();
        row->FZpZadZal = mode;
        if (*blue)
            row->SetBarva(QString::fromLatin1(blue), clAqua);
        return row;
    };
    // Mode 1 asks for a blue ZAL_DR_P and mode 2 for a blue ZAL_P_st, while mode 0 asks for
    // nothing. The BK row has mode 1 but already carries a blue field, so it gets no second one.
    TZalesneni *byShare = zalesneni("SM", 1, "");
    TZalesneni *skipped = zalesneni("BK", 1, "ZAL_P_st");
    TZalesneni *byArea = zalesneni("JD", 2, "");
    TZalesneni *none = zalesneni("DB", 0, "");
    ASSERT_TRUE(f.m.spust(QStringLiteral("DoplnBarvy")).uspech);
    EXPECT_TRUE(f.modra(*f.drevina, "ZAST"));
    EXPECT_FALSE(f.modra(*f.drevina, "DR_ZAS_CEL"));
    EXPECT_FALSE(f.modra(*marked, "ZAST"));
    EXPECT_TRUE(f.modra(*marked, "DR_ZAS_HA"));
    // A row that already had its colour is left without an edit mark, so a run does not report
    // untouched rows as edited.
    EXPECT_FALSE(marked->BylEditovan());
    EXPECT_TRUE(f.modra(*byShare, "ZAL_DR_P"));
    EXPECT_FALSE(f.modra(*skipped, "ZAL_DR_P"));
    EXPECT_TRUE(f.modra(*byArea, "ZAL_P_st"));
    EXPECT_FALSE(none->MaModrouBarvu());
    EXPECT_FALSE(none->BylEditovan());
}

TEST(Barvy, TheImportRoutineMarksWithoutARunner)
{
    MalaEtaz f;
    f.etaz->FTO_P = 0.2;
    f.drevina->FZpZadTO = QStringLiteral("2");
    // The result is false although this call does set colours, as the next lines check, so it must
    // not be read as "nothing was changed".
    EXPECT_FALSE(DoplnBarvy(*f.m.odd));
    EXPECT_TRUE(f.modra(*f.etaz, "TO_P_QOB"));
    EXPECT_TRUE(f.modra(*f.drevina, "ZAST"));
    EXPECT_TRUE(f.etaz->BylEditovan());
    // A second run finds everything marked already.
    f.etaz->SetBylEditovan(false);
    // The edit mark was cleared just before. Rozdil compares edit marks and colours too, so a
    // second run that set the mark again without need would fail here.
    const Snimek before = Vyfot(*f.m.odd);
    EXPECT_FALSE(DoplnBarvy(*f.m.odd));
    EXPECT_EQ(Rozdil(before, Vyfot(*f.m.odd)), QStringList());
}

TEST(Barvy, EntryModesFromTheColours)
{
    struct Case {
        std::vector<const char *> blue;
        const char *zpZadZas, *zpZadTV;
    };
    // The "x" stands in both codes before the run and must survive wherever no colour of that kind
    // is blue. When several stock fields are blue the order of precedence shows: ZAST beside
    // DR_ZAS_HA gives "0", whereas DR_ZAS_HA alone gives "1".
    const Case cases[] = {
        {{"DR_ZAS_HA", "ZAST"}, "0", "x"},
        {{"DR_ZAS_HA"}, "1", "x"},
        {{"VYCETNI_ZAKLADNA", "POCET_KMENU"}, "4", "x"},
        {{"N_ObjemHaTV"}, "x", "2"},
        {{"N_ProcentoTV", "DR_TV"}, "x", "3"},
        {{}, "x", "x"},
    };
    for (const Case &c : cases) {
        // Calling front() on an empty vector is undefined, so the case without colours needs its
        // own text.
        SCOPED_TRACE(c.blue.empty() ? "none" : c.blue.front());
        MalaEtaz f;
        f.drevina->FZPZADZAS = QStringLiteral("x");
        f.drevina->FZpZadTV = QStringLiteral("x");
        for (const char *name : c.blue)
            f.drevina->SetBarva(QString::fromLatin1(name), clAqua);
        const Snimek before = Vyfot(*f.m.odd);
        ASSERT_TRUE(f.m.spust(QStringLiteral("DoplnZpZdPodleBarev")).uspech);
        EXPECT_EQ(f.drevina->FZPZADZAS, QString::fromLatin1(c.zpZadZas));
        EXPECT_EQ(f.drevina->FZpZadTV, QString::fromLatin1(c.zpZadTV));
        if (c.blue.empty()) {
            EXPECT_EQ(Rozdil(before, Vyfot(*f.m.odd)), QStringList());
        }
    }
}

TEST(Barvy, StockDeterminationMethodGivesTheModeAndItsColour)
{
    struct Case {
        int method;
        const char *code, *blue;
    };
    // The method number is not the entry code: method 1 gives "2", method 2 gives "1" and method 5
    // gives "3". Method 4 has no counterpart, so the code "x" and the blue ZAST must both stay.
    const Case cases[] = {
        {1, "2", "DR_ZAS_CEL"}, {2, "1", "DR_ZAS_HA"}, {3, "4", "VYCETNI_ZAKLADNA"}, {5, "3", "POCET_KMENU"}, {4, "x", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        MalaEtaz f;
        f.etaz->FM_Z_ZASOBY = c.method;
        f.drevina->FZPZADZAS = QStringLiteral("x");
        // An earlier mark on ZAST, which the operation has to take away when it marks another
        // field.
        f.drevina->SetBarva(QStringLiteral("ZAST"), clAqua);
        const Snimek before = Vyfot(*f.m.odd);
        ASSERT_TRUE(f.m.spust(QStringLiteral("DoplnPodleZjistZasob")).uspech);
        EXPECT_EQ(f.drevina->FZPZADZAS, QString::fromLatin1(c.code));
        // All five stock fields are checked, so exactly one may be blue. For method 2 that is
        // DR_ZAS_HA and ZAST has lost its mark; for method 4, with no expected field, it is still
        // ZAST.
        for (const char *field : {"ZAST", "DR_ZAS_HA", "DR_ZAS_CEL", "POCET_KMENU", "VYCETNI_ZAKLADNA"})
            EXPECT_EQ(f.modra(*f.drevina, field), *c.blue ? qstrcmp(field, c.blue) == 0 : qstrcmp(field, "ZAST") == 0)
                << field;
        if (!*c.blue) {
            EXPECT_EQ(Rozdil(before, Vyfot(*f.m.odd)), QStringList());
        }
    }
}

TEST(Barvy, FieldTabletDataOnOneHectare)
{
    MalaEtaz f;
    f.por->Kategorie1Mn()->SetNovyPrvek(QStringLiteral("32a"));
    TKategorie1 *old = ChildAt<TKategorie1>(f.por->Kategorie1Mn(), 0);
    old->FKATEGORIE = QStringLiteral("32a");
    // With an original designation the row counts as stored, so its replacement by category 10 has
    // to leave it in the deleted set.
    old->SetPuvodni_oznaceni(QStringLiteral("32a"));
    f.etaz->FZAKM = 8;
    // Thinnings are planned but TV_P has no area, so it is filled with the new storey area 1.0.
    // PRO_P has its own 0.4 and must keep it.
    f.etaz->FTV_POC = 2;
    f.etaz->FPRO_POC = 3;
    f.etaz->FPRO_P = 0.4;
    f.drevina->FZAS_TAB_HA2 = 300;
    f.drevina->FZAST = 50;
    const VysledekOperace r = f.m.spust(QStringLiteral("UpravZTabletuProZap_ro"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_EQ(f.por->ExistujiciKategorie1Mn()->ZaSebouStr(QStringLiteral("KATEGORIE"), "/"), QStringLiteral("10"));
    // Compared by pointer: the old row itself is moved to the deleted set, not a copy of it.
    EXPECT_EQ(ChildrenOf<TKategorie1>(f.por->SmazanyKategorie1Mn()), std::vector{old});
    EXPECT_EQ(f.etaz->FETAZ_PS, 1.0);
    EXPECT_EQ(f.etaz->FTV_P, 1.0);
    EXPECT_EQ(f.etaz->FPRO_P, 0.4);
    EXPECT_TRUE(f.modra(*f.etaz, "VEK"));
    EXPECT_TRUE(f.modra(*f.etaz, "ZAKM"));
    for (const char *field : {"DR_ZKR", "ZAST", "VYSKA", "TLOUSTKA"})
        EXPECT_TRUE(f.modra(*f.drevina, field)) << field;
    EXPECT_EQ(f.drevina->DR_ZAS_HA(), 120); // 300 × 50 % × 8/10
}

} // namespace
