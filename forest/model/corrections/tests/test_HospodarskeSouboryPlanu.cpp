// Management-set values from the plan's own code list and the MZD pairs
// collected into it: rows found and missing, the oldest storey of a group,
// one row per pair kept in key order, and the rows undone with a failed run.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/plan/CiselPluvo.h"
#include "forest/plan/ManagementSets.h"
#include "forest/plan/PlanLists.h"

#include <gtest/gtest.h>

#include <map>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Runs operations that read management sets from a plan attached to the compartment's header, and
// one that writes set and forest type pairs back into it. The fixture puts an empty plan into the
// header and creates one stand; soubor then adds sets to the plan, and etaz adds storeys that
// refer to them by number. Tests fill both before calling m.spust, then check the fields of the
// elements or, through klice, the rows of the plan. The plan and the stand outlive a single run,
// so later runs in a test see what earlier ones left.
class HospodarskeSouboryPlanu : public ::testing::Test {
protected:
    void SetUp() override
    {
        plan = new TCiselPluvo;
        plan->SetName(QStringLiteral("CiselPluvo"));
        // The fixture keeps only a plain pointer to the plan and never deletes it.
        m.header.AddElement(plan);
        por = m.porost("A", "1");
    }
    void soubor(const char *cislo, int hospZp, int obmyti, int obnDoba)
    {
        plan->cisHsMN()->SetNovyPrvek(QString::fromLatin1(cislo));
        // The row just added is the current one, so it has to be fetched before anything else
        // moves the position in the list.
        auto *row = static_cast<TCisHs *>(plan->cisHsMN()->AktualniPrvek());
        row->FCISLO_HS = QString::fromLatin1(cislo);
        row->FHOSP_ZP = hospZp;
        row->FOBMYTI = obmyti;
        row->FOBN_DOBA = obnDoba;
    }
    TEtaz *etaz(const char *psk, const char *lt, const char *hs, int age)
    {
        // A reference into the map: the first use of a name yields a null pointer, and the new
        // group is stored through it. A later call with the same name adds another storey to that
        // group.
        TPorostniSkupina *&group = skupiny[psk];
        if (!group)
            group = m.skupina(*por, psk, 1.0);
        // The forest type belongs to the group, so the last call for a group sets it for all its
        // storeys.
        group->FLT = QString::fromLatin1(lt);
        // Storeys are numbered from 1 in order of creation; the list may be null while the group
        // has none.
        const int n = group->ExistujiciEtazMN() ? group->ExistujiciEtazMN()->GetCount() : 0;
        TEtaz *storey = m.etaz(*group, std::to_string(n + 1).c_str(), age, 1.0);
        storey->FHS = QString::fromLatin1(hs);
        return storey;
    }
    // Returns the keys in stored order, so a comparison checks the sorting as well as the content.
    QStringList klice() const
    {
        QStringList out;
        for (int i = 0; i < plan->MZDHospSoubMN()->GetCount(); ++i)
            out << plan->MZDHospSoubMN()->Get(i)->GetPropertyStringByName(QStringLiteral("CISLOHS_LTSLT"));
        return out;
    }
    MaleOddeleni m;
    TCiselPluvo *plan = nullptr;
    TPorost *por = nullptr;
    std::map<std::string, TPorostniSkupina *> skupiny;
};

TEST_F(HospodarskeSouboryPlanu, RotationPeriodAndStartFromTheSetOrZeros)
{
    soubor("125", 2, 110, 30);
    // The leading space in " 125" must not stop the set from being found.
    TEtaz *known = etaz("1", "3K1", " 125", 40);
    TEtaz *unknown = etaz("2", "3K1", "999", 40);
    // Old values are set on purpose, so that the zeros expected below can only come from the run.
    unknown->FOBMYTI = 90;
    unknown->FOBN_DOBA = 20;
    unknown->FPOC_OBNOVY = 81;
    const VysledekOperace r = m.spust(QStringLiteral("Uprav_Obm_ObnD_PocObn_VOROve"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_EQ(known->FOBMYTI, 110);
    EXPECT_EQ(known->FOBN_DOBA, 30);
    EXPECT_EQ(known->FPOC_OBNOVY, 91);
    EXPECT_EQ(unknown->FOBMYTI, 0);
    EXPECT_EQ(unknown->FOBN_DOBA, 0);
    EXPECT_EQ(unknown->FPOC_OBNOVY, 0);
}

TEST_F(HospodarskeSouboryPlanu, ManagementMethodOfTheOldestStorey)
{
    soubor("125", 2, 110, 30);
    soubor("245", 4, 90, 20);
    struct Case {
        std::vector<std::pair<const char *, int>> storeys;
        int expected;
    };
    // With equal ages the first storey decides (2); at 41 against 40 the older one does (4). If
    // the oldest storey's set is missing, the result is 0 and the younger storey is not asked.
    // Without storeys the group keeps its 7.
    const Case cases[] = {
        {{{"125", 40}, {"245", 40}}, 2},
        {{{"125", 40}, {"245", 41}}, 4},
        {{{"999", 80}, {"245", 41}}, 0},
        {{}, 7},
    };
    int n = 0;
    for (const Case &c : cases) {
        const std::string name = std::to_string(++n);
        SCOPED_TRACE(name);
        TPorostniSkupina *psk = m.skupina(*por, name.c_str(), 1.0);
        psk->FHOSP_ZP = 7;
        int i = 0;
        for (const auto &[hs, age] : c.storeys)
            m.etaz(*psk, std::to_string(++i).c_str(), age, 1.0)->FHS = QString::fromLatin1(hs);
        const VysledekOperace r = m.spust(QStringLiteral("UpravHosp_zp_dleHSVOROve"));
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        EXPECT_EQ(psk->FHOSP_ZP, c.expected);
        // The groups of earlier rounds stay in the stand without storeys, so the message is looked
        // up by this group's own designation.
        EXPECT_EQ(r.protokol.filter(psk->CeleOznaceni() + QStringLiteral(" neumím nalézt hosp.způsob, etáž=nil")).size(),
                  c.storeys.empty() ? 1 : 0);
        psk->EtazMN()->VsechnoSmaz();
    }
}

TEST_F(HospodarskeSouboryPlanu, PairsCollectedOnceInKeyOrder)
{
    etaz("1", "3K1", "125", 40);
    etaz("1", "3K1", "125", 60); // the same pair again
    etaz("2", "5B1", "125", 40); // the same set on another forest type
    etaz("3", "3K1", "45", 40);
    const VysledekOperace first = m.spust(QStringLiteral("VyberMzdHsLTADoplndoMZDHospSoubMN"));
    ASSERT_TRUE(first.uspech) << first.chyba.toStdString();
    // The key is the set number padded with zeros to 8 places, then the forest type padded with
    // spaces to 5. The zeros make 45 sort before 125, which plain text order would reverse. Four
    // storeys give three rows.
    EXPECT_EQ(klice(), (QStringList{"000000453K1  ", "000001253K1  ", "000001255B1  "}));

    // A pair before every row goes to the front, one after them to the end.
    etaz("4", "1A1", "11", 40);
    etaz("5", "9Z1", "999", 40);
    const VysledekOperace r = m.spust(QStringLiteral("VyberMzdHsLTADoplndoMZDHospSoubMN"));
    ASSERT_TRUE(r.uspech);
    EXPECT_EQ(klice(), (QStringList{"000000111A1  ", "000000453K1  ", "000001253K1  ", "000001255B1  ",
                                     "000009999Z1  "}));
    // Only the two new pairs are reported; the three already in the plan are neither added nor
    // reported again.
    EXPECT_EQ(r.protokol.filter(QStringLiteral("přidán pár")).size(), 2);
    EXPECT_EQ(plan->MZDHospSoubMN()->Get(0)->GetPropertyStringByName(QStringLiteral("CISLO_HS")), QStringLiteral("11"));
    EXPECT_EQ(plan->MZDHospSoubMN()->Get(0)->GetPropertyStringByName(QStringLiteral("LT_SLT")), QStringLiteral("1A1"));

    // A run that fails takes its new rows back out of the plan.
    etaz("6", "2A1", "12", 40);
    etaz("7", "2A2", "12", 40);
    int writes = 0;
    const VysledekOperace failed =
        m.spust(QStringLiteral("VyberMzdHsLTADoplndoMZDHospSoubMN"), {}, [&](TObecnyLesniPrvek &) {
            // The first write goes through and the second throws, so the run fails when part of
            // its work is already done.
            if (++writes == 2)
                throw ChybaZapisu(QStringLiteral("zkušební chyba"));
        });
    ASSERT_FALSE(failed.uspech);
    // Still the five rows from before: neither of the two new pairs may remain.
    EXPECT_EQ(klice().size(), 5);
}

} // namespace
