// Stock values read by name with the program's own stand tables, the
// control stocks per entry code, the TV modes, a species the tables do not
// know, increments from a growth table of the code lists, the intervention
// areas of a stand group and the compartment operations.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/mensuration/StandTables.h"
#include "forest/model/computations/Prirusty.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/ForestModelModule.h"
#include "platform/core/world/RunScope.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/sets/ForestText.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Every test runs on a new instance of this fixture, so rows and storeys do not carry over from
// one test to the next. The globals the tests change, such as BezKury, TOVolumeQuestionState and
// ODVOZ_TEZzHS, do carry over and have to be put back by hand. The host is declared before the
// header, so it is built first and destroyed last.
class ZasobyAPrirusty : public ::testing::Test {
protected:
    // These base values enter the expected numbers below: stocking 8 counts as 8 / 10 and the area
    // is 2.0. FETAZ_PS scales the stocks, while FETAZ_PP scales the increments; a test that
    // changes one of them leaves the other at 2.0.
    void SetUp() override
    {
        EnsureForestClasses();
        storey = header.EtazVzdy();
        storey->FETAZ_PS = 2.0;
        storey->FETAZ_PP = 2.0;
        storey->FZAKM = 8;
        storey->FVEK = 70;
    }
    // BezKury is a global, and two tests set it to true. Without this reset the tests after them
    // would start with the switch on.
    void TearDown() override { BezKury = false; }
    // SetNovyPrvek makes the new row the current one, which Drevina() then hands back; a later
    // call moves the current row on, so keep the returned pointer. The share is in percent. The
    // diameter comes before the height here.
    TDrevina *addRow(const char *code, int share, int d = 30, int h = 25)
    {
        storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code));
        TDrevina *row = storey->Drevina();
        row->SetDR_ZKR(QString::fromLatin1(code));
        row->FZAST = share;
        row->FTLOUSTKA = d;
        row->FVYSKA = h;
        return row;
    }
    // Reading by name checks that the property can be reached under that text as well as what it
    // computes. A renamed property therefore fails when the test runs, not when it is built.
    int readInt(TElement &e, const char *name) { return e.GetPropertyIntByName(QString::fromLatin1(name)); }
    port::ScriptedHost host;
    TLHC header;
    TEtaz *storey = nullptr;
};

double readReal(const TElement &e, const QString &name)
{
    return ReadRealStrict(e.GetPropertyStringByName(name), nullptr);
}

void writeReal(TElement &e, const QString &name, double value)
{
    // QString::number keeps six significant digits by default, so a test value needing more would
    // be changed before it reaches the property. Values such as 1.5 and 0.25 pass through exactly.
    e.SetPropertyStringByName(name, QString::number(value));
}

// Exact halves go to the even neighbour: 12.5 gives 12 and 9.5 gives 10, where std::round would
// give 13 and 10. Expected values have to use the same rounding as the properties.
int rnd(double v)
{
    return int(RoundHalfEvenToInt(v));
}

} // namespace

TEST_F(ZasobyAPrirusty, TableStocksComeFromTheProgramsStandTables)
{
    TDrevina *row = addRow("SM", 60, 30, 25);
    // The height goes before the diameter here, the other way round from addRow and
    // VolumeOfMainSpecies.
    const forest::StandTableValues t = forest::ComputeStandTableValues(QStringLiteral("SM"), 25, 30);
    ASSERT_GT(t.netStock, 100.0); // the tables are in the program, not installed by a test
    // Stocking and share both scale the table stock. A table value of 500 would give 0.8 * 0.6 *
    // 500 = 240 per hectare.
    const double perHa = 8 / 10.0 * (60 / 100.0 * t.netStock);
    EXPECT_EQ(readInt(*row, "VypoctenaDR_ZAS_HAzTabulek"), rnd(perHa));
    // The total is rounded once, from the unrounded stock per hectare. With 240.3 per hectare it
    // is 481, not twice the rounded 240.
    EXPECT_EQ(readInt(*row, "VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS"), rnd(perHa * 2.0));
    // The newer calculation rounds the species volume to a whole number first and applies share
    // and stocking afterwards, so it has two roundings where the older one has one.
    const double newer = std::round(forest::VolumeOfMainSpecies(forest::drevina::sm, 30, 25));
    EXPECT_EQ(readInt(*row, "VypoctenaDR_ZAS_HAzTabulekPoNovu"), rnd(8 / 10.0 * (0.6 * newer)));
    EXPECT_DOUBLE_EQ(readReal(*row, QStringLiteral("VYCETNI_ZAKLADNATabul")),
                     forest::TableBasalArea(QStringLiteral("SM"), 25, 30));
    // The stem count is the stored total stock over the volume of one tree: 600 with a tree volume
    // of 0.75 would be 800 stems.
    row->FDR_ZAS_CEL2 = 600;
    EXPECT_EQ(readInt(*row, "POCET_KMENUVypocteny"), rnd(600 / t.treeVolume));
    // The stems are counted over bark whatever the switch says, and the
    // switch is as it was afterwards.
    BezKury = true;
    EXPECT_EQ(readInt(*row, "POCET_KMENUVypocteny"), rnd(600 / t.treeVolume));
    EXPECT_TRUE(BezKury);
}

// Codes 1, 4 and 6 start from the stock per hectare, 150 * 2.0 = 300. Codes 2 and 3 start from the
// total, 500 / 2.0 = 250. With area 0 that division is impossible, so the value per hectare comes
// from the tables while the total stays 500. Code 0 and blanks use the tables silently; an unknown
// code uses them and is reported.
TEST_F(ZasobyAPrirusty, ControlStocksPerEntryCode)
{
    struct Case {
        const char *code;
        double area;
        int expectedHa;  // -1: the table value
        int expectedCel; // -1: the table value
        bool reported;   // the row is named in the protocol
    };
    // The row holds 150 per hectare and 500 in total.
    const Case cases[] = {
        {"0", 2.0, -1, -1, false},       {"   ", 2.0, -1, -1, false},     {"1", 2.0, 150, 300, false},
        {"4", 2.0, 150, 300, false},     {"6", 2.0, 150, 300, false},     {"2", 2.0, 250, 500, false},
        {"3", 2.0, 250, 500, false},     {"2", 0.0, -1, 500, true},       {"9", 2.0, -1, -1, true},
        {"1 ", 2.0, -1, -1, true}, // compared exactly
    };
    // A species of its own per case, so that its report is new.
    const char *const species[] = {"BK", "DB", "SM", "BO", "MD", "JD", "JS", "OL", "LP", "HB"};
    // The species are taken by a running index in step with the cases, so a case added without a
    // species would read past the end of the array.
    static_assert(std::size(species) == std::size(cases));
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.area));
        storey->DrevinaMN()->SmazVsechnyPrvkyVMnozine();
        TDrevina *row = addRow(species[n++], 100, 30, 24);
        storey->FETAZ_PS = c.area;
        row->FZPZADZAS = QString::fromLatin1(c.code);
        row->FDR_ZAS_HA2 = 150;
        row->FDR_ZAS_CEL2 = 500;
        // The table values are read again for each case because they depend on its species and
        // area, and -1 in the case list stands for them.
        const int tableHa = row->VypoctenaDR_ZAS_HAzTabulek();
        const int tableCel = row->VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS();
        EXPECT_EQ(readInt(*row, "KontrolniDR_ZAS_HADleETAZ_PS"), c.expectedHa < 0 ? tableHa : c.expectedHa);
        EXPECT_EQ(readInt(*row, "KontrolniDR_ZAS_CEL"), c.expectedCel < 0 ? tableCel : c.expectedCel);
        // The text has to match the reported line exactly, row label included. ProtokolJednou
        // returns true for a new line and posts it, so for an unreported case this check itself
        // writes the line; a species used twice would spoil the later case.
        const QString haLine = row->CeleOznaceni() + QStringLiteral("Chybný zp.zad.zas.-Počítám DR_ZAS_HA z tabulek.");
        // A line already posted is not new: the read above reported it.
        EXPECT_EQ(!ProtokolJednou(haLine), c.reported);
    }
}

// Mode 1 takes 10 percent of 200 = 20, mode 2 takes the 35 as entered, and mode 3 divides the
// total by the tending area, 90 / 1.5 = 60. An area of 0.0005 gives 0 instead of a huge quotient.
// Codes 7, blank and x read as TVDleProc, yet with 0 percent entered they give the value per
// hectare.
TEST_F(ZasobyAPrirusty, TendingVolumesByTheirEntryMode)
{
    struct Case {
        const char *stored;   // ZpZadTV
        int percent, perHa, total;
        double tvArea;
        int control;          // KontrolniN_ObjemHaTV
        TZpZadTV readMode;
    };
    // 200 per hectare in the row.
    const Case cases[] = {
        {"1", 10, 0, 0, 1.0, 20, TVDleProc},  {"2", 0, 35, 0, 1.0, 35, TVDleHA},
        {"3", 0, 0, 90, 1.5, 60, TVDleCEL},   {"3", 0, 0, 90, 0.0005, 0, TVDleCEL},
        {"7", 0, 44, 0, 1.0, 44, TVDleProc},  {" ", 0, 12, 0, 1.0, 12, TVDleProc},
        {"x", 0, 13, 0, 1.0, 13, TVDleProc},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        storey->DrevinaMN()->SmazVsechnyPrvkyVMnozine();
        TDrevina *row = addRow("SM", 100);
        storey->FTV_P = c.tvArea;
        row->FDR_ZAS_HA2 = 200;
        row->FZpZadTV = QString::fromLatin1(c.stored);
        row->FN_ProcentoTV = c.percent;
        row->FN_ObjemHaTV2 = c.perHa;
        row->FDR_TV2 = c.total;
        EXPECT_EQ(readInt(*row, "KontrolniN_ObjemHaTV"), c.control);
        EXPECT_EQ(row->ZpZadTVT(), c.readMode);
    }
    // The loop deletes the rows of earlier cases, so the only one left is that of the last case.
    // Setting the mode has to replace its stored "x" by the digit of the mode.
    TDrevina *row = storey->Drevina();
    row->SetZpZadTVT(TVDleCEL);
    EXPECT_EQ(row->FZpZadTV, QStringLiteral("3"));
}

// Through the property the mode is a text, the name of the enumerator, while the row stores a
// digit. Reading maps digit to name, and writing maps the name back, so DleKrZak is stored as 4.
TEST_F(ZasobyAPrirusty, EntryModeEnumerationReadAndWrittenByName)
{
    TDrevina *row = addRow("SM", 100);
    const struct {
        const char *stored;
        const char *read;
    } cases[] = {{"0", "dleZast"}, {"5", "dleZastVolne"}, {"6", "dleNevim"}, {"", "dleZast"}, {"x9", "dleNevim"}};
    for (const auto &c : cases) {
        row->FZPZADZAS = QString::fromLatin1(c.stored);
        EXPECT_EQ(row->GetPropertyStringByName(QStringLiteral("ZpZadZasT")), QString::fromLatin1(c.read)) << c.stored;
    }
    row->SetPropertyStringByName(QStringLiteral("ZpZadZasT"), QStringLiteral("DleKrZak"));
    EXPECT_EQ(row->FZPZADZAS, QStringLiteral("4"));
}

// The stored entry code of a row without a colour list: one digit of "0"
// to "5" names its mode; any other digit, of any script, names none; a
// longer or other text counts by its ASCII digits.
TEST_F(ZasobyAPrirusty, EntryModeOfEveryKindOfStoredCode)
{
    TDrevina *row = addRow("SM", 100);
    // The expectations hold for a row without this list, so the test stops here if the row has
    // one.
    ASSERT_EQ(row->GetVlastnostiMN(), nullptr);
    // The escapes u0663 and uFF13 are the digit three in other scripts: a single digit, but not an
    // ASCII one, so they name no mode. The escape u2162 is a Roman numeral, which is not a decimal
    // digit; it counts as text without ASCII digits and gives mode 0, like x or a blank. In longer
    // texts 03 gives 3, a5b gives 5, and 12 is out of range.
    const struct {
        const char16_t *stored;
        TZpZadZas mode;
    } cases[] = {{u"", dleZast},        {u"0", dleZast},      {u"1", dleVsHA},   {u"4", DleKrZak},
                 {u"5", dleZastVolne},  {u"6", dleNevim},     {u"9", dleNevim},  {u"\u0663", dleNevim},
                 {u"\uFF13", dleNevim}, {u"\u2162", dleZast}, {u"x", dleZast},   {u" ", dleZast},
                 {u" 1", dleVsHA},      {u"1x", dleVsHA},     {u"03", DleKmenu}, {u"12", dleNevim},
                 {u"a5b", dleZastVolne}};
    for (const auto &c : cases) {
        row->FZPZADZAS = QString::fromUtf16(c.stored);
        EXPECT_EQ(ZpZadZasT(*row), c.mode) << qPrintable(row->FZPZADZAS);
    }
}

// Entry code 0 takes the stock from the tables, which give 0 for QQ. Storing that 0 would wipe out
// the entered stock, so the row keeps 240 per hectare and only its total follows the area: 240 *
// 1.5 = 360 in place of 480.
TEST_F(ZasobyAPrirusty, AnUnknownSpeciesKeepsItsStockAndIsNamedOnce)
{
    TDrevina *known = addRow("SM", 50);
    TDrevina *unknown = addRow("QQ", 50);
    for (TDrevina *row : {known, unknown}) {
        row->FZPZADZAS = QStringLiteral("0");
        row->FDR_ZAS_HA2 = 240;
        row->FDR_ZAS_CEL2 = 480;
    }
    storey->FETAZ_PS = 1.5;
    upravZasobyZakmZastDleetaz_PS(*storey);
    EXPECT_EQ(unknown->FDR_ZAS_HA2, 240);
    EXPECT_EQ(unknown->FDR_ZAS_CEL2, 360); // the stored stock per hectare over the new area
    EXPECT_EQ(unknown->VypoctenaDR_ZAS_HAzTabulek(), 0);
    EXPECT_EQ(known->FDR_ZAS_HA2, known->VypoctenaDR_ZAS_HAzTabulek());
    EXPECT_GT(known->FDR_ZAS_HA2, 0);
    // The calculation for a single row has to spare the entered stock just as the one for the
    // whole storey does.
    vypoctiZasoby(*unknown);
    EXPECT_EQ(unknown->FDR_ZAS_HA2, 240);
    // False means the line is already in the protocol, posted by the calculations above.
    EXPECT_FALSE(ProtokolJednou(QStringLiteral("Dřevina \"QQ\" není v tabulkách zásob: její zásoba se z tabulek "
                                               "nepočítá.")));
}

TEST_F(ZasobyAPrirusty, BarkSwitchAndTinyStoreysAroundTheAreaRecomputation)
{
    TDrevina *row = addRow("SM", 100);
    row->FZPZADZAS = QStringLiteral("1");
    row->FDR_ZAS_HA2 = 300;
    row->FDR_ZAS_CEL2 = 7;
    storey->FETAZ_PS = 0.0005;
    BezKury = true;
    upravZasobyZakmZastDleetaz_PS(*storey);
    // For so small an area the total is left alone. Multiplying out would give 300 * 0.0005 = 0.15
    // and lose the stored 7.
    EXPECT_EQ(row->FDR_ZAS_CEL2, 7);
    EXPECT_TRUE(BezKury);
    storey->FETAZ_PS = 2.0;
    storey->FTO_ZPUSOB = QStringLiteral("4");
    storey->FTO_P = 1.0;
    // Felling method 4 with a felling area leads to a question during the recalculation, so its
    // answer has to be in place before the call. The stock is recomputed even after No: 300 * 2.0
    // = 600.
    host.answers = {port::MsgButton::No};
    upravZasobyZakmZastDleetaz_PS(*storey);
    EXPECT_EQ(row->FDR_ZAS_CEL2, 600);
    EXPECT_TRUE(BezKury);
    // The state of the question is global and outlives the test; a value left here could silence
    // the question in a later one.
    TOVolumeQuestionState[0] = 0;
}

// "Ne všem" to the felling-volume question silences it for the rest of the
// command or script run it was given in; the next run asks again. A run
// started inside a run (a script a command starts) is part of it.
TEST_F(ZasobyAPrirusty, AnAnswerForAllHoldsForTheRunItWasGivenIn)
{
    InitForestModelModule();
    TDrevina *row = addRow("SM", 100);
    row->FZPZADZAS = QStringLiteral("1");
    row->FDR_ZAS_HA2 = 300;
    storey->FETAZ_PS = 2.0;
    storey->FTO_ZPUSOB = QStringLiteral("4");
    storey->FTO_P = 1.0;
    // The count runs over all calls the host has recorded and is not reset between runs, so the
    // second command is expected to bring it to 2, not to 1.
    const auto questions = [this] {
        return std::count_if(host.calls.begin(), host.calls.end(),
                             [](const port::ScriptedHost::Call &c) { return c.kind == QLatin1String("ask"); });
    };
    {
        // The run lasts until the closing brace of this block, and the answer for all has to hold
        // until then.
        const RunScope command;
        host.answers = {port::MsgButton::NoToAll};
        upravZasobyZakmZastDleetaz_PS(*storey);
        EXPECT_EQ(questions(), 1);
        {
            // The inner run ends before the outer one. The call after its block checks that this
            // end does not clear the answer given in the outer run.
            const RunScope scriptOfTheCommand;
            upravZasobyZakmZastDleetaz_PS(*storey);
        }
        upravZasobyZakmZastDleetaz_PS(*storey);
        EXPECT_EQ(questions(), 1);
    }
    {
        const RunScope nextCommand;
        host.answers = {port::MsgButton::No};
        upravZasobyZakmZastDleetaz_PS(*storey);
        EXPECT_EQ(questions(), 2);
    }
    TOVolumeQuestionState[0] = 0;
}

TEST_F(ZasobyAPrirusty, IncrementsFromTheGrowthTableOfTheCodeLists)
{
    BoundCodeLists lists;
    // Spruce at site index 28: the current increment at decade 70 (key 70,
    // 75), the rotation values at decade 70 and rotation 100.
    lists.table(CodeList::TB_RustTab, "RustTab",
                "DR_ZKR TEXT, BONITA INTEGER, VEK INTEGER, VEK_PRED INTEGER, BEZNPRIR INTEGER, Z_HR_H INTEGER, "
                "CELKPROD INTEGER",
                {"'SM', 28, 70, 75, 12, 900, 1100", "'SM', 28, 70, 100, 11, 950, 1250",
                 "'SM', 28, 120, 125, 5, 1500, 1900"});
    // The share of 50, the site index 28 and the age of 70 select the spruce rows of decade 70.
    // The row of decade 120 is there to show that it is not picked.
    TDrevina *row = addRow("SM", 50);
    row->FBON_A = 28;
    storey->FOBMYTI = 100;
    row->FDR_ZAS_CEL2 = 400;
    // 0.8 * 2.0 * 0.5 gives a reduced area of 0.8, by which the increments per hectare are
    // multiplied.
    const double reduced = 8 / 10.0 * 2.0 * 50 / 100.0;
    EXPECT_DOUBLE_EQ(readReal(*row, QStringLiteral("RedukovanaPlocha")), reduced);
    struct Case {
        const char *name;
        int expected;
    };
    // The table production is divided by the rotation of 100 years and rounded half to even: 950 /
    // 100 = 9.5 gives 10, and 1250 / 100 = 12.5 gives 12. Over the reduced area these become 10 *
    // 0.8 = 8 and 12 * 0.8 = 9.6, rounded to 10.
    const Case cases[] = {
        {"BeznyPrirTab", 12},           {"PMPTab", rnd(950 / 100.0)},      {"CPPTab", rnd(1250 / 100.0)},
        {"BeznyPrirSkut", rnd(12 * reduced)}, {"PMPSkut", rnd(10 * reduced)}, {"CPPSkut", rnd(12 * reduced)},
        {"DR_PMP", rnd(10 * reduced)},  {"DR_CPP", rnd(12 * reduced)},     {"DR_CBP", rnd(12 * reduced)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readInt(*row, c.name), c.expected) << c.name;
    // No stock, no current increment; writing DR_CBP stores ffDR_CBP.
    row->FDR_ZAS_CEL2 = 0;
    EXPECT_EQ(readInt(*row, "BeznyPrirSkut"), 0);
    // The written 77 goes to the stored field only. DR_CBP itself is still computed on reading,
    // and without stock it is 0.
    row->SetPropertyIntByName(QStringLiteral("DR_CBP"), 77);
    EXPECT_EQ(readInt(*row, "ffDR_CBP"), 77);
    EXPECT_EQ(readInt(*row, "DR_CBP"), 0);
    // An increment of 1000 m3 and more reads 999 and is one protocol line.
    row->FDR_ZAS_CEL2 = 400;
    // The reduced area becomes 0.8 * 300 * 0.5 = 120, so the increment would be 12 * 120 = 1440
    // and is cut to 999. The second read has to give the same, and neither may open a message.
    storey->FETAZ_PP = 300.0;
    EXPECT_EQ(readInt(*row, "DR_CBP"), 999);
    EXPECT_EQ(readInt(*row, "DR_CBP"), 999);
    EXPECT_TRUE(host.messages().isEmpty());
    EXPECT_FALSE(ProtokolJednou(QStringLiteral("Ve dřevině ") + row->CeleOznaceni() +
                                QStringLiteral(" příliš velký CBP.")));
}

TEST_F(ZasobyAPrirusty, FellingMapAccumulatorByHatchCode)
{
    TPorostniSkupina *group = storey->OwnerPorostniSkupina();
    ASSERT_NE(group, nullptr);
    struct Case {
        int hatch;
        // A pointer to member lets each case name the field that its hatch code has to fill.
        double TPorostniSkupina::*accumulator; // null: none
    };
    const Case cases[] = {
        {1, &TPorostniSkupina::FTO_P_P0135},       {31105, &TPorostniSkupina::FTO_P_P0135},
        {31052, &TPorostniSkupina::FTO_P_P0135},   {31114, &TPorostniSkupina::FTO_P_P0135},
        {31106, &TPorostniSkupina::FTV_P_P0135},   {31104, &TPorostniSkupina::FPRO_P_P0135},
        {31046, &TPorostniSkupina::FTV_PRO_P_P0135}, {31108, &TPorostniSkupina::FPomRek_DomVyst_P0135},
        {31111, nullptr},                          {0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hatch);
        // Several cases share one accumulator, so it is cleared before each of them.
        Nuluj_P0135(*group);
        group->FSRAFA = c.hatch;
        // The write sets the area and Pripocti_Pl_P0135 adds to it: 1.5 + 0.25 = 1.75. For a hatch
        // code without an accumulator both writes have no effect and the area reads 0.
        writeReal(*group, QStringLiteral("Pl_Zasahu_P0135"), 1.5);
        writeReal(*group, QStringLiteral("Pripocti_Pl_P0135"), 0.25);
        EXPECT_DOUBLE_EQ(readReal(*group, QStringLiteral("Pl_Zasahu_P0135")), c.accumulator ? 1.75 : 0.0);
        if (c.accumulator) {
            EXPECT_DOUBLE_EQ(group->*c.accumulator, 1.75);
        }
    }
}

TEST_F(ZasobyAPrirusty, GroupRegenerationAreaOverItsStoreys)
{
    TPorostniSkupina *group = storey->OwnerPorostniSkupina();
    group->SetPSK_P(4.0);
    storey->FVEK = 40;
    group->EtazMN()->SetNovyPrvek(QStringLiteral("2"));
    TEtaz *second = group->Etaz();
    // Stops the test unless the group has moved on to the new storey; otherwise both pointers
    // would mean the same record and the shares below would prove nothing.
    ASSERT_NE(second, storey);
    second->FVEK = 90;
    struct Case {
        const char *name;
        double first, second, written;
        double expectedFirst, expectedSecond;
    };
    // In the first case 2.0 is split 1.0 to 0.5, giving 1.333 and 0.667, stored as 1.33 and 0.67
    // so that they still add up to 2.00. In the last case no storey has an area to share by, so
    // the one aged 90 takes it all, not the one aged 40.
    const Case cases[] = {
        {"two storeys share it by their areas", 1.0, 0.5, 2.0, 1.33, 0.67},
        {"one storey takes it", 0.0, 0.8, 1.2, 0.0, 1.2},
        {"none: the oldest takes it", 0.0, 0.0, 1.2, 0.0, 1.2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storey->FTO_P = c.first;
        second->FTO_P = c.second;
        writeReal(*group, QStringLiteral("Skup_TO_P"), c.written);
        EXPECT_NEAR(storey->FTO_P, c.expectedFirst, 1e-9);
        EXPECT_NEAR(second->FTO_P, c.expectedSecond, 1e-9);
        EXPECT_NEAR(readReal(*group, QStringLiteral("Skup_TO_P")), c.written, 1e-9);
    }
    // Tending felling is taken by a single storey only.
    storey->FTV_P = 0.5;
    // While two storeys have a tending area, the written 3.0 goes to neither. Once the second is
    // set to 0, the first takes the whole 3.0.
    second->FTV_P = 0.5;
    writeReal(*group, QStringLiteral("Skup_TV_P"), 3.0);
    EXPECT_DOUBLE_EQ(storey->FTV_P, 0.5);
    second->FTV_P = 0.0;
    writeReal(*group, QStringLiteral("Skup_TV_P"), 3.0);
    EXPECT_DOUBLE_EQ(storey->FTV_P, 3.0);
    // The felling map at percentage 0 loads as 100 and keeps 100.
    group->FSRAFA = 31006;
    group->FTV_P_P0135 = 2.5;
    group->FProc_P0135 = 0.0;
    VlozPlochyZasahu_P0135(*group);
    // The loaded area replaces the 3.0 written before and is not added to it; percentage 0 counts
    // as the full 2.5.
    EXPECT_DOUBLE_EQ(storey->FTV_P, 2.5);
    EXPECT_DOUBLE_EQ(group->FProc_P0135, 100.0);
}

TEST_F(ZasobyAPrirusty, AllowableCutByCoefficientOnlyInZoneZpb)
{
    TPorost *stand = storey->OwnerTypu<TPorost>();
    TDrevina *row = addRow("SM", 100);
    struct Case {
        const char *zone;
        int age;
        int expectedTv, expectedTo;
        const char *method;
    };
    // In the zone the cut is 0.1 * 500 = 50. It goes to tending up to age 80 and to regeneration
    // from 81, which also sets method 6; the other volume becomes 0. The zone is compared without
    // regard to case or outer blanks. Elsewhere the entered 7 and 9 and method 3 stay as they are.
    const Case cases[] = {
        {"ZPB", 80, 50, 0, ""},       {" zpb ", 81, 0, 50, "6"},
        {"ZPA", 81, 7, 9, "3"},       {"", 60, 7, 9, "3"},
    };
    TOddeleni *compartment = stand->OwnerTypu<TOddeleni>();
    ASSERT_NE(compartment, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.age));
        // The call overwrites volumes and method, so each case enters all its inputs again.
        stand->FZONACE = QString::fromLatin1(c.zone);
        storey->FVEK = c.age;
        storey->FTO_ZPUSOB = QStringLiteral("3");
        row->FDR_ZAS_CEL2 = 500;
        row->FDR_ZAS_HA2 = 250;
        row->FDR_TV2 = 7;
        row->FDR_TO2 = 9;
        EtatDleKoefDoTezbyObnovni(*compartment, 0.1);
        EXPECT_EQ(row->FDR_TV2, c.expectedTv);
        EXPECT_EQ(row->FDR_TO2, c.expectedTo);
        if (c.expectedTv == 50) {
            EXPECT_EQ(row->FN_ProcentoTV, 10);
        }
        if (*c.method) {
            EXPECT_EQ(storey->FTO_ZPUSOB, QString::fromLatin1(c.method));
        }
    }
}

TEST_F(ZasobyAPrirusty, UrgencyIntegersAndTransportCode)
{
    storey->FPRO_NAL = QStringLiteral(" 2 ");
    storey->FTV_NAL = QStringLiteral("   ");
    EXPECT_EQ(readInt(*storey, "PRO_NALi"), 2);
    EXPECT_EQ(readInt(*storey, "TV_NALi"), 0);
    storey->FTV_NAL = QStringLiteral("x");
    // Blanks count as 0, but text that is not a number throws, so callers of TV_NALi cannot rely
    // on a default.
    EXPECT_ANY_THROW(storey->TV_NALi());
    // Without a management-set list the set reads "D" and allows felling.
    EXPECT_EQ(storey->GetPropertyStringByName(QStringLiteral("ODVOZ_TEZzHS")), QStringLiteral("D"));
    EXPECT_TRUE(storey->PovolenaTezbaDleObmytiHS());
    TPorost *stand = storey->OwnerTypu<TPorost>();
    TPorostniSkupina *group = storey->OwnerPorostniSkupina();
    EXPECT_EQ(storey->ODVOZ_TEZ(), QStringLiteral("D"));
    group->FCHKO_Z_KOD = 1;
    EXPECT_EQ(storey->ODVOZ_TEZ(), QStringLiteral("I"));
    // Cleared so that the next "I" can come only from the stand category.
    group->FCHKO_Z_KOD = 0;
    stand->Kategorie1Mn()->SetNovyPrvek(QStringLiteral("21a"));
    // The leading blank checks that the category is recognised without regard to it.
    ChildrenOf<TKategorie1>(stand->Kategorie1Mn()).front()->FKATEGORIE = QStringLiteral(" 21a");
    EXPECT_EQ(storey->ODVOZ_TEZ(), QStringLiteral("I"));
    // With this global switch on, the value of the management set wins over the category, so "D"
    // comes back although 21a is still there. It is switched off again because it outlives the
    // test.
    ODVOZ_TEZzHS = true;
    EXPECT_EQ(storey->ODVOZ_TEZ(), QStringLiteral("D"));
    ODVOZ_TEZzHS = false;
}
