// The names of stored codes read by name on either code-list engine over
// the code-list fixture: plain lookups of every element kind, the empty
// values, the German short name with its fallback, the imission zone "0/1",
// the name-only texts, the organisational levels and forest managers from
// the plan-level lists, the enterprise's form or the code lists, and the
// markers of a missing list, a missing code and a failed read.

#include "CodeListNamesFixture.h"
#include "forest/codelists/LoginForms.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/Owners.h"
#include "forest/plan/PlanLists.h"

namespace {

// One name read: the element, the stored values written by name first, the
// name read and what it reads.
struct NameCase {
    const char *element;
    std::vector<std::pair<const char *, const char *>> stored;
    const char *name;
    const char *expected;
};

TElement *elementOf(TLHC &header, const char *kind)
{
    const QString k = QString::fromLatin1(kind);
    if (k == QStringLiteral("species"))
        return header.DrevinaVzdy();
    if (k == QStringLiteral("damage"))
        return header.PoskozeniVzdy();
    if (k == QStringLiteral("afforestation"))
        return header.ZalesneniVzdy();
    if (k == QStringLiteral("group"))
        return header.PorostniSkupinaVzdy();
    if (k == QStringLiteral("storey"))
        return header.EtazVzdy();
    if (k == QStringLiteral("nonstocked"))
        return header.BezlesiVzdy();
    if (k == QStringLiteral("otherland"))
        return header.JinyPozemekVzdy();
    if (k == QStringLiteral("other"))
        return header.OstatniVzdy();
    return header.PorostVzdy();
}

const std::vector<NameCase> &plainCases()
{
    static const std::vector<NameCase> cases = {
        // Species: the code padded to three characters is found trimmed.
        {"species", {{"DR_ZKR", "BK"}}, "DR_NAZ", "buk lesní"},
        {"species", {{"DR_ZKR", "BK"}}, "DR_ZKR_nazev", "buk lesní"},
        {"species", {{"DR_ZKR", "BK"}}, "Nazev_nemecky", "Rotbuche"},
        {"species", {{"DR_ZKR", "BK"}}, "Zkratka_nebo_Nazev_nemecky", "RBU"},
        {"species", {{"DR_ZKR", "TS"}}, "Zkratka_nebo_Nazev_nemecky", "Eibe"},
        {"species", {{"DR_ZKR", "XY"}}, "Zkratka_nebo_Nazev_nemecky", "*zz2*XY"},
        {"species", {{"DR_ZKR", "BK"}}, "Cislo_SLHP96", "20"},
        {"species", {{"DR_ZKR", "BK"}}, "Cislo_SLHP186", "120"},
        {"species", {{"DR_ZKR", "XY"}}, "Cislo_SLHP186", "0"},
        {"species", {{"DR_ZKR", "XY"}}, "DR_NAZ", "*zz2*XY"},
        {"species", {{"DR_ZKR", ""}}, "DR_NAZ", ""},
        {"species", {{"DR_ZKR", ""}}, "Cislo_SLHP96", "0"},
        {"species", {{"DR_ZKR", ""}}, "GEN_KLAS_nazev", ""},
        {"species", {{"DR_ZKR", "BK"}, {"DR_PUVOD", "A"}}, "DR_PUVOD_nazev", "autochtonní"},
        {"species", {{"DR_ZKR", "BK"}, {"DR_PUVOD", " "}}, "DR_PUVOD_nazev", ""},
        {"species", {{"DR_ZKR", "BK"}, {"GEN_KLAS", "B"}}, "GEN_KLAS_nazev", "selektovaný"},
        // "0/1" is kept as "01" in the Paradox list only.
        {"species", {{"DR_ZKR", "BK"}, {"IMISE", "0/1"}}, "IMISE_nazev", "zóna nula až jedna"},
        {"species", {{"DR_ZKR", "BK"}, {"IMISE", "0"}}, "IMISE_nazev", "bez imisí"},
        {"damage", {{"POSKOZ_D", "3"}, {"POSKOZ_R", "20"}}, "POSKOZ_D_nazev", "ohryz"},
        {"damage", {{"POSKOZ_D", "3"}, {"POSKOZ_R", "20"}}, "POSKOZ_Slovne", "ohryz -20%"},
        {"damage", {{"POSKOZ_D", "3"}, {"POSKOZ_R", "20"}}, "POSKOZ_ciselne", "3-20%"},
        {"afforestation", {{"ZAL_DR", "BO"}}, "ZAL_DR_zkratka_nebo_nazev_nemecky", "KIE"},
        {"afforestation", {{"ZAL_DR", ""}}, "ZAL_DR_zkratka_nebo_nazev_nemecky", ""},
        // Areal elements: integer codes in decimal, a zero code looked up.
        {"group", {{"KVAL_P", "1"}}, "KVAL_P_nazev", "zaměřená plocha"},
        {"group", {{"PO_KOD", "0"}}, "PO_Nazev", "*zz2*0"},
        {"group", {{"PO_KOD", "1"}}, "PO_Nazev", "Šumava"},
        {"group", {{"LT", "3K1"}}, "LT_nazev", "kyselá dubová bučina"},
        {"group", {{"PLT", "3Kp"}}, "PLT_nazev", "kyselá bučina"},
        {"group", {{"SLT", "5S"}}, "SLT_nazev", "svěží jedlová bučina"},
        {"group", {{"CHKO_KOD", "3"}}, "CHKO_Nazev", "Jizerské hory"},
        {"group", {{"CHKO_Z_KOD", "1"}}, "CHKO_Z_Nazev", "I. zóna"},
        {"group", {{"NP_KOD", "4"}}, "NP_Nazev", "NP Šumava"},
        {"group", {{"NP_Z_KOD1", "2"}}, "NP_Z_Nazev1", "II. zóna"},
        {"group", {{"NP_Z_KOD_2020", "A"}}, "NP_Z_Nazev_2020", "zóna přírodní"},
        {"group", {{"PP_KOD", "5"}}, "PP_Nazev", "Pod Hrází"},
        {"group", {{"PR_KOD", "6"}}, "PR_Nazev", "Ve Studeném"},
        {"group", {{"SCHU_KOD", "7"}}, "SCHU_Nazev", "Boubínský prales"},
        {"group", {{"LVS", "5"}}, "LVS_Nazev", "jedlobukový"},
        {"group", {{"HOSP_ZP", "3"}}, "HOSP_ZP_Nazev", "holosečný"},
        {"group", {{"TER_TYP", "B"}}, "TER_TYP_Nazev", "svah"},
        {"group", {{"DAN", "a"}}, "DAN_Nazev", "první třída"},
        {"group", {{"POT_VLAST", "1"}}, "POT_VLAST_Nazev", "zamokření"},
        {"group", {{"TypManag", " "}}, "TypManag_Nazev", ""},
        {"group", {{"TypManag", "M1"}}, "TypManag_Nazev", "management jedna"},
        // Land kinds: an empty kind is in order, a kind missing from its
        // list is not.
        {"nonstocked", {{"BZL_DRUH", "1"}}, "BZL_DRUH_nazev", "holina"},
        {"nonstocked", {{"BZL_DRUH", "1"}}, "BZL_DRUHVPoradku", "True"},
        {"nonstocked", {{"BZL_DRUH", ""}}, "BZL_DRUHVPoradku", "True"},
        {"nonstocked", {{"BZL_DRUH", "9"}}, "BZL_DRUHVPoradku", "False"},
        {"nonstocked", {{"KVAL_P", "2"}}, "KVAL_P_BZL_nazev", "odhad"},
        {"otherland", {{"JP_DRUH", "2"}}, "JP_DRUH_nazev", "skládka"},
        {"otherland", {{"JP_DRUH", "9"}}, "JP_DRUHVPoradku", "False"},
        {"otherland", {{"DRUH_POZ_JP", "14"}}, "DRUH_POZ_JP_nazev", "vodní plocha"},
        {"otherland", {{"KVAL_P", "1"}}, "KVAL_P_JP_nazev", "zaměřená plocha"},
        {"other", {{"OP_DRUH", "1"}}, "OP_DRUH_nazev", "pastvina"},
        {"other", {{"OP_DRUH", "1"}}, "OP_DRUHVPoradku", "True"},
        // Storeys; the name-only texts cut the code and its hyphen off.
        {"storey", {{"HOSP_TV", "V"}}, "HOSP_TV_nazev", "les vysoký"},
        {"storey", {{"M_Z_ZASOBY", "2"}}, "M_Z_ZASOBY_nazev", "relaskopem"},
        {"storey", {{"PRO_NAL", "1"}}, "PRO_NAL_nazev", "naléhavý"},
        {"storey", {{"TV_NAL", "2"}}, "TV_NAL_nazev", "odložitelný"},
        {"storey", {{"TO_NAL", "1"}}, "TO_NAL_nazev", "naléhavý"},
        {"storey", {{"TVYB_NAL", "2"}}, "TVYB_NAL_nazev", "odložitelný"},
        {"storey", {{"TO_DUVOD", "1"}}, "TO_DUVOD_nazev", "kalamita"},
        {"storey", {{"TO_ZPUSOB", "1"}}, "TO_ZPUSOB_nazev", "1-násečný"},
        {"storey", {{"TO_ZPUSOB", "1"}}, "TO_ZPUSOB_JenomNazev", "násečný"},
        {"storey", {{"TO_ZPUSOB", "2"}}, "TO_ZPUSOB_JenomNazev", "clonný"},
        {"storey", {{"ZAL_DRUH", "S"}}, "ZAL_DRUH_nazev", "S-síje"},
        {"storey", {{"ZAL_DRUH", "S"}}, "ZAL_DRUH_JenomNazev", "síje"},
        {"storey", {{"ZAL_DRUH", "U"}}, "ZAL_DRUH_JenomNazev", "umělá obnova"},
        // Stands: the manager from the code list, its official number, and
        // a field the list lacks (a failed read).
        {"stand", {{"DRUH_POZ", "10"}}, "DRUH_POZ_nazev", "lesní pozemek"},
        {"stand", {{"OLH_98n", "7"}}, "OLH_nazev", "Ing. Jan Lesník"},
        {"stand", {{"OLH_98n", "7"}}, "OLH_LIC", "L-123"},
        {"stand", {{"OLH_98n", "7"}}, "OLH_ID", "ID7"},
        {"stand", {{"OLH_98n", "7"}}, "OLH_PRAV_TIT", "i2*zz3*7"},
        {"stand", {{"OLH_98n", "7"}}, "OLH_XML", "OLH0007"},
        {"stand", {{"OLH_98n", "8"}}, "OLH_XML", "8"},
        {"stand", {{"OLH_98n", "9"}}, "OLH_XML", "9"},
        {"stand", {{"OLH_98n", "9"}}, "OLH_nazev", "*zz2*9"},
        {"stand", {{"ORG_UROVEN1", "1"}}, "ORG_UROVEN1_nazev", "Polesí Boubín"},
        {"stand", {{"ORG_UROVEN2", "0"}}, "ORG_UROVEN2_nazev", ""},
        {"stand", {{"ORG_UROVEN3", "3"}}, "ORG_UROVEN3_nazev", "Revír Zátoň"},
        {"stand", {{"ORG_UROVEN3", "4"}}, "ORG_UROVEN3_nazev", "*zz2*4"},
    };
    return cases;
}

TEST_P(NamesOnEngines, CodesReadTheirNamesByName)
{
    for (const NameCase &c : plainCases()) {
        TLHC unit;
        TElement *element = elementOf(unit, c.element);
        ASSERT_NE(element, nullptr) << c.element;
        for (const auto &[name, value] : c.stored)
            element->SetPropertyStringByName(QString::fromLatin1(name), QString::fromUtf8(value));
        EXPECT_EQ(element->GetPropertyStringByName(QString::fromLatin1(c.name)), QString::fromUtf8(c.expected))
            << c.element << "." << c.name << " after " << (c.stored.empty() ? "" : c.stored.front().second);
    }
}

TEST_P(NamesOnEngines, RegionsOfAStandAndTheMultiValueCodes)
{
    stand->FLES_OBL = QStringLiteral("16");
    stand->FLES_PODOBL = QStringLiteral("16a");
    EXPECT_EQ(stand->LES_OBL_nazev(), QStringLiteral("Českomoravská vrchovina"));
    EXPECT_EQ(stand->LES_PODOBL_nazev(), QStringLiteral("Jihlavské vrchy"));

    TPorostniSkupina *group = header.PorostniSkupinaVzdy();
    group->SetPropertyStringByName(QStringLiteral("NPP_KODLom"), QStringLiteral("12/11"));
    group->SetPropertyStringByName(QStringLiteral("EVL_KOD"), QStringLiteral("31"));
    EXPECT_EQ(group->GetINPP_Nazev(0), QStringLiteral("Žofín"));
    EXPECT_EQ(group->GetINPP_Nazev(1), QStringLiteral("Boubín"));
    EXPECT_EQ(group->GetIEVL_Nazev(0), QStringLiteral("Blanský les"));
    EXPECT_EQ(group->GetINPR_Nazev(0), QStringLiteral("*zz2*0")); // no code: looked up as 0
}

TEST_P(NamesOnEngines, ASpeciesNumberThatIsNoNumberReadsZeroWithOneProtocolLine)
{
    // The line is written once per run: each engine's case its own code.
    TDrevina *species = header.DrevinaVzdy();
    species->SetDR_ZKR(GetParam() == Engine::Paradox ? QStringLiteral("XP") : QStringLiteral("XS"));
    EXPECT_EQ(species->Cislo_SLHP96(), 0);
    EXPECT_EQ(species->Cislo_SLHP96(), 0);
    EXPECT_EQ(g_namesProtocol.filter(QStringLiteral("číslo SLHP")).size(), 1) << g_namesProtocol.join(u'|').toStdString();
}

// The plan-level lists answer before the code lists; a link to the
// enterprise's database answers before both.
class EnterpriseFormElement : public TOwnerEntity, public OraLCRHolder {
public:
    TFOraLCR &OraLCR() override { return form; }
    TFOraLCR form;
};

TEST_P(NamesOnEngines, PlanListsAnswerBeforeTheCodeLists)
{
    auto *plan = new TCiselPluvo;
    plan->SetName(QStringLiteral("CiselPluvo"));
    header.AddElement(plan);
    stand->SetORG_UROVEN1(QStringLiteral("1"));
    stand->SetORG_UROVEN2(QStringLiteral("2"));
    stand->SetORG_UROVEN3(QStringLiteral("3"));
    stand->FOLH_98 = QStringLiteral("7");

    // Empty lists: the code lists answer.
    EXPECT_EQ(stand->ORG_UROVEN1_nazev(), QStringLiteral("Polesí Boubín"));
    EXPECT_EQ(stand->OLH_nazev(), QStringLiteral("Ing. Jan Lesník"));

    // The first list filled: levels 1 and 2 read the lists ("*" when the
    // code is not there); level 3 needs the second list too.
    plan->OrgUr1MN()->SetNovyPrvek(QStringLiteral("A"));
    plan->OrgUr1MN()->AktualniPrvek()->SetPropertyStringByName(QStringLiteral("Kod"), QStringLiteral("1"));
    plan->OrgUr1MN()->AktualniPrvek()->SetPropertyStringByName(QStringLiteral("Popis"), QStringLiteral("Polesí z plánu"));
    EXPECT_EQ(stand->ORG_UROVEN1_nazev(), QStringLiteral("Polesí z plánu"));
    EXPECT_EQ(stand->ORG_UROVEN2_nazev(), QStringLiteral("*0"));
    EXPECT_EQ(stand->ORG_UROVEN3_nazev(), QStringLiteral("Revír Zátoň"));
    plan->OrgUr2MN()->SetNovyPrvek(QStringLiteral("B"));
    EXPECT_EQ(stand->ORG_UROVEN2_nazev(), QStringLiteral("*"));
    EXPECT_EQ(stand->ORG_UROVEN3_nazev(), QStringLiteral("*0"));

    plan->OLHMN()->SetNovyPrvek(QStringLiteral("M"));
    auto *manager = dynamic_cast<TOLH *>(plan->OLHMN()->AktualniPrvek());
    ASSERT_NE(manager, nullptr);
    manager->FKOD = QStringLiteral("7");
    manager->FJMENO = QStringLiteral("Lesník z plánu");
    EXPECT_EQ(stand->OLH_nazev(), QStringLiteral("Lesník z plánu"));

    // Linked to the enterprise: its form answers (the code between hyphens
    // without a connection); level 3 it cannot name.
    EnterpriseFormElement form;
    plan->SetLOraLCR(&form);
    EXPECT_EQ(stand->ORG_UROVEN1_nazev(), QStringLiteral("-1-"));
    EXPECT_EQ(stand->ORG_UROVEN3_nazev(), QStringLiteral("ORG_UROVEN3 neumím"));
    EXPECT_EQ(stand->OLH_nazev(), QStringLiteral("-7-"));
    plan->SetLOraLCR(nullptr);
}

TEST_P(NamesOnEngines, WritingTheExchangeManagerMakesItsPlanRow)
{
    auto *plan = new TCiselPluvo;
    plan->SetName(QStringLiteral("CiselPluvo"));
    header.AddElement(plan);
    stand->SetPropertyStringByName(QStringLiteral("OLH_XML"), QStringLiteral("7"));
    stand->SetPropertyStringByName(QStringLiteral("OLH_XML"), QStringLiteral("7"));
    EXPECT_EQ(stand->FOLH_98, QStringLiteral("7"));
    ASSERT_EQ(plan->OLHMN()->GetCount(), 1);
    EXPECT_EQ(dynamic_cast<TOLH *>(plan->OLHMN()->Get(0))->FKOD, QStringLiteral("7"));
}

INSTANTIATE_TEST_SUITE_P(Engines, NamesOnEngines, ::testing::Values(Engine::Paradox, Engine::Sqlite),
                         [](const auto &info) { return std::string(pluvo::testing::EngineName(info.param)); });

// Without any code lists every lookup answers the missing-list marker, on
// either engine, and nothing raises.
TEST(NamesWithoutCodeLists, EveryLookupAnswersTheMissingListMarker)
{
    test::EnsureForestClasses();
    QTemporaryDir empty;
    SetMessageRoutes(&captureNamesProtocol, nullptr);
    for (Engine engine : {Engine::Paradox, Engine::Sqlite}) {
        CodeListWorld world(engine, empty.path());
        TLHC unit;
        TDrevina *species = unit.DrevinaVzdy();
        species->SetDR_ZKR(QStringLiteral("BK"));
        EXPECT_EQ(species->DR_NAZ(), QStringLiteral("*zz1*BK")) << pluvo::testing::EngineName(engine);
        EXPECT_EQ(species->Cislo_SLHP186(), 0);
        TPorostniSkupina *group = unit.PorostniSkupinaVzdy();
        EXPECT_EQ(group->PO_Nazev(), QStringLiteral("*zz1*0")) << pluvo::testing::EngineName(engine);
        TPorost *stand = unit.PorostVzdy();
        stand->FOLH_98 = QStringLiteral("7");
        EXPECT_EQ(stand->OLH_XML(), QStringLiteral("7"));
        EXPECT_EQ(stand->OLH_nazev(), QStringLiteral("*zz1*7"));
    }
    SetMessageRoutes(nullptr, nullptr);
}

} // namespace
