/*
 * Answers the rule lookups a plan makes: from a forest type to a grid column, from a row number to
 * a grid row, from both to a management set, and from age to a thinning percentage or a
 * silvicultural measure. The row classes publish their fields by name through property tables,
 * while the set classes search their children linearly and mostly let the last match win. A column
 * found in the forest-type grid is only meaningful as an index into the management-set grid, so
 * both grids share one column numbering. The regeneration functions at the end work on plain
 * numbers and feed the measure rule of the code list.
 */
#include "forest/plan/ManagementSets.h"

#include "forest/codelists/ForestTexts.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/text/TextHelpers.h"

namespace pluvo {

namespace {

constexpr const char *kManagementSetsUnit = "ManagementSets";

// The position in the array is the column the name is bound to. declareCells receives a bare
// pointer and reads kGridColumns entries from it, so this array and the next must keep 36 names in
// column order.
constexpr const char *kHospSoubNames[] = {"SlHospSoub0", "SlHospSoub1", "SlHospSoub2", "SlHospSoub3", "SlHospSoub4", "SlHospSoub5", "SlHospSoub6", "SlHospSoub7", "SlHospSoub8", "SlHospSoub9", "SlHospSoub10", "SlHospSoub11", "SlHospSoub12", "SlHospSoub13", "SlHospSoub14", "SlHospSoub15", "SlHospSoub16", "SlHospSoub17", "SlHospSoub18", "SlHospSoub19", "SlHospSoub20", "SlHospSoub21", "SlHospSoub22", "SlHospSoub23", "SlHospSoub24", "SlHospSoub25", "SlHospSoub26", "SlHospSoub27", "SlHospSoub28", "SlHospSoub29", "SlHospSoub30", "SlHospSoub31", "SlHospSoub32", "SlHospSoub33", "SlHospSoub34", "SlHospSoub35"};
constexpr const char *kLesTypNames[] = {"SlLesTyp0", "SlLesTyp1", "SlLesTyp2", "SlLesTyp3", "SlLesTyp4", "SlLesTyp5", "SlLesTyp6", "SlLesTyp7", "SlLesTyp8", "SlLesTyp9", "SlLesTyp10", "SlLesTyp11", "SlLesTyp12", "SlLesTyp13", "SlLesTyp14", "SlLesTyp15", "SlLesTyp16", "SlLesTyp17", "SlLesTyp18", "SlLesTyp19", "SlLesTyp20", "SlLesTyp21", "SlLesTyp22", "SlLesTyp23", "SlLesTyp24", "SlLesTyp25", "SlLesTyp26", "SlLesTyp27", "SlLesTyp28", "SlLesTyp29", "SlLesTyp30", "SlLesTyp31", "SlLesTyp32", "SlLesTyp33", "SlLesTyp34", "SlLesTyp35"};
// The names count from 1 but the storage from 0: "ProcTV1" at position 0 is bound to FProcTV[0],
// which GetProcTV reaches as number 1.
constexpr const char *kProcTVNames[] = {"ProcTV1", "ProcTV2", "ProcTV3", "ProcTV4", "ProcTV5", "ProcTV6", "ProcTV7", "ProcTV8", "ProcTV9", "ProcTV10", "ProcTV11", "ProcTV12", "ProcTV13", "ProcTV14", "ProcTV15", "ProcTV16", "ProcTV17", "ProcTV18", "ProcTV19"};

// The regeneration felling table: row the decade of age relative to the
// rotation, column the regeneration period in decades (1..6).
constexpr int kRegenerationFelling[8][6] = {
    {0, 0, 0, 0, 0, 0},          {0, 0, 0, 0, 2, 8},          {0, 0, 4, 12, 18, 18},
    {12, 25, 30, 29, 25, 22},    {86, 67, 50, 40, 33, 29},    {100, 100, 88, 67, 50, 40},
    {100, 100, 100, 100, 88, 67}, {100, 100, 100, 100, 100, 100}};

} // namespace

// ------------------------------------------------------------ THospSoubPhs

PLUVO_DEFINE_CLASS(THospSoubPhs, TObecnyLesniPrvek, kManagementSetsUnit)

void THospSoubPhs::declareProperties(PropertyTable<THospSoubPhs> &t)
{
    t.field("CisRad1", &Self::FCisRad1);
    declareCells(t, kHospSoubNames, std::make_integer_sequence<int, kGridColumns>());
}

QString THospSoubPhs::nejblizsiLevyHS(int column) const
{
    // The column must lie in 0..35, because the array access is not checked; setFromGrid turns a
    // column of -1 away before it calls this. With "421" in column 0 and blanks in columns 1 to 3,
    // a request for column 3 steps 3, 2, 1, 0 and returns "421". The loop stops at column 0
    // without testing it, so a blank cell there is returned as it stands.
    int c = column;
    while (c > 0 && forest::StripBlanks(FSloupce[size_t(c)]).isEmpty())
        --c;
    return FSloupce[size_t(c)];
}

PLUVO_DEFINE_CLASS_NOPROPS(THospSoubPhsMN, TLesniMnozina, kManagementSetsUnit)
THospSoubPhsMN::THospSoubPhsMN() : TypedSet("HospSoubPhs") {}

int THospSoubPhsMN::radekDleCisRadku(int rowNumber) const
{
    // The index counts every child, also one that is not a grid row, so that it stays a valid
    // position in Children() for the caller. There is no early exit: with row numbers 1, 2, 2 a
    // search for 2 returns index 2.
    int found = -1, index = 0;
    for (TElement *child : Children()) {
        if (const auto *row = ElementAs<THospSoubPhs>(child); row && row->FCisRad1 == rowNumber)
            found = index;
        ++index;
    }
    return found;
}

// ------------------------------------------------------------ TLesTypPhs

PLUVO_DEFINE_CLASS(TLesTypPhs, TObecnyLesniPrvek, kManagementSetsUnit)

void TLesTypPhs::declareProperties(PropertyTable<TLesTypPhs> &t)
{
    declareCells(t, kLesTypNames, std::make_integer_sequence<int, kGridColumns>());
}

PLUVO_DEFINE_CLASS_NOPROPS(TLesTypPhsMN, TLesniMnozina, kManagementSetsUnit)
TLesTypPhsMN::TLesTypPhsMN() : TypedSet("LesTypPhs") {}

int TLesTypPhsMN::CisloSloupeckuDleLT(const QString &forestType) const
{
    // The key must already be upper case, since only the cell is converted here. Rows are scanned
    // in order and columns within them, so with several matches the column comes from the last
    // matching row.
    auto scan = [this](const QString &key) {
        int found = -1;
        for (TElement *child : Children())
            if (const auto *row = ElementAs<TLesTypPhs>(child))
                for (int c = 0; c < kGridColumns; ++c)
                    if (row->FSloupce[size_t(c)].toUpper() == key)
                        found = c;
        return found;
    };
    QString key = forest::StripBlanks(forestType).toUpper();
    int column = scan(key);
    // The shortened key leaves out the third character: "3K1A" is retried as "3KA". The first two
    // characters survive the shortening, so the last retry below looks for "3K" whichever key was
    // tried before it.
    if (column < 0 && key.size() > 3) {
        key = key.left(2) + key.mid(3, 1);
        column = scan(key);
    }
    if (column < 0)
        column = scan(key.left(2));
    return column;
}

// ------------------------------------------------------------ TSpecPodHSPhs

PLUVO_DEFINE_CLASS(TSpecPodHSPhs, TObecnyLesniPrvek, kManagementSetsUnit)

void TSpecPodHSPhs::declareProperties(PropertyTable<TSpecPodHSPhs> &t)
{
    t.field("ZastoupHS", &Self::FZastoupHS);
    t.field("MinZastoupHS", &Self::FMinZastoupHS);
    t.field("UrciHS", &Self::FUrciHS);
    t.field("PodminHS", &Self::FPodminHS);
}

PLUVO_DEFINE_CLASS_NOPROPS(TSpecPodHSPhsMN, TLesniMnozina, kManagementSetsUnit)
TSpecPodHSPhsMN::TSpecPodHSPhsMN() : TypedSet("SpecPodHSPhs") {}

bool TSpecPodHSPhsMN::jeVUrciHS(const QString &managementSet) const
{
    for (TElement *child : Children())
        if (const auto *c = ElementAs<TSpecPodHSPhs>(child); c && c->FUrciHS == managementSet)
            return true;
    return false;
}

// ------------------------------------------------------------ TProbirkaPhs

PLUVO_DEFINE_CLASS(TProbirkaPhs, TObecnyLesniPrvek, kManagementSetsUnit)

template <int... N>
void TProbirkaPhs::declarePercents(PropertyTable<TProbirkaPhs> &t, std::integer_sequence<int, N...>)
{
    (t.add(kProcTVNames[N], &Self::percent<N>, &Self::setPercent<N>), ...);
}

void TProbirkaPhs::declareProperties(PropertyTable<TProbirkaPhs> &t)
{
    t.field("Drevina", &Self::FDrevina);
    t.field("Podminka", &Self::FPodminka);
    declarePercents(t, std::make_integer_sequence<int, kThinningClasses>());
}

bool TProbirkaPhs::obsahujeDrevinu(const QString &species) const
{
    return CommaListContains(FDrevina, species);
}

// The clamping lets the two age rules ask for a neighbouring class beyond either end: number 0
// reads class 1 and number 20 reads class 19.
int TProbirkaPhs::GetProcTV(int n) const
{
    return FProcTV[size_t(std::clamp(n, 1, kThinningClasses) - 1)];
}

int TProbirkaPhs::ProcTVPodleVeku(int age) const
{
    // Class i belongs to age 5 + 5 * i, and r is the number of years past it. With 10 % in class 1
    // and 20 % in class 2, age 12 gives v = 7, i = 1, r = 2 and (10 * 3 + 20 * 2) / 5 = 14. The
    // weights add up to 5, so below age 10 and above age 100, where both classes clamp to the same
    // one, the end value is returned unchanged.
    const int v = age - 5, i = v / 5, r = v % 5;
    return int(RoundHalfEven((GetProcTV(i) * (5 - r) + GetProcTV(i + 1) * r) / 5.0));
}

int TProbirkaPhs::ProcTVPodleVekuPostaru(int age) const
{
    // Continues the slope between the class below and class i: with 10 % in class 1 and 20 % in
    // class 2, age 17 gives i = 2, r = 2 and (20 * 7 - 10 * 2) / 5 = 24. From age 10 to 14 the
    // class below clamps to class 1 itself, so the slope is zero and the value of class 1 is
    // returned.
    const int v = age - 5, i = v / 5, r = v % 5;
    return int(RoundHalfEven((GetProcTV(i) * (r + 5) - GetProcTV(i - 1) * r) / 5.0));
}

PLUVO_DEFINE_CLASS_NOPROPS(TProbirkaPhsMN, TLesniMnozina, kManagementSetsUnit)
TProbirkaPhsMN::TProbirkaPhsMN() : TypedSet("ProbirkaPhs") {}

// ------------------------------------------------------------ TCisHs

PLUVO_DEFINE_CLASS(TCisHs, TObecnyLesniPrvek, kManagementSetsUnit)

void TCisHs::declareProperties(PropertyTable<TCisHs> &t)
{
    t.readOnly("LHC_KOD", &Self::LHC_KODProp);
    t.field("CISLO_HS", &Self::FCISLO_HS);
    t.field("NAZEV_HS", &Self::FNAZEV_HS);
    t.field("HOSP_ZP", &Self::FHOSP_ZP);
    t.field("OBMYTI", &Self::FOBMYTI);
    t.field("OBN_DOBA", &Self::FOBN_DOBA);
    t.readOnly("POC_OBNOVY", &Self::POC_OBNOVY);
    t.field("MZD", &Self::FMZD);
    t.field("POC_PROR", &Self::FPOC_PROR);
    t.field("POC_PROB", &Self::FPOC_PROB);
    t.field("POC_MYTKLID", &Self::FPOC_MYTKLID);
    t.field("ODVOZ_TEZ", &Self::FODVOZ_TEZ);
    // Goes through the setter and not straight to the field, so that the value is reduced to "A"
    // or "N" whoever writes the property.
    t.add("JdeDoSestavDTO", &Self::JdeDoSestavDTO, &Self::SetJdeDoSestavDTO);
    t.field("PovolenaTezbaPod80DleObmyti", &Self::FPovolenaTezbaPod80DleObmyti);
    // second names of the same values
    t.field("POD_MEL_DR", &Self::FMZD).stored(false);
    // The second name uses the same setter as the first and so normalises in the same way; the
    // other two second names write their field as given.
    t.add("SEST_DTO", &Self::JdeDoSestavDTO, &Self::SetJdeDoSestavDTO).stored(false);
    t.field("PovTezPod80", &Self::FPovolenaTezbaPod80DleObmyti).stored(false);
}

int TCisHs::POC_OBNOVY() const
{
    // The integer divisions do the rounding down: rotation 110 and period 30 give 110 - 15 = 95,
    // then 9 * 10 + 1 = 91, the first year of a decade.
    return (FOBMYTI - FOBN_DOBA / 2) / 10 * 10 + 1;
}

void TCisHs::SetJdeDoSestavDTO(const QString &value)
{
    // Anything that does not begin with N counts as "A", the empty text included: " ne" is stored
    // as "N" and "" as "A". HScoNejdouDoSestavDTO compares with exactly "N" and depends on this
    // reduction.
    const QString v = forest::StripBlanks(value).toUpper();
    FJdeDoSestavDTO = v.startsWith(QLatin1Char('N')) ? QStringLiteral("N") : QStringLiteral("A");
}

QString TCisHs::zasahDlePHS(int age) const
{
    // The tests run from the latest phase of a stand's life to the earliest, and the first that
    // applies decides, so their order matters. Rotation 110 and period 30 at age 91 give "t30".
    // With FPOC_PROB 41, FPOC_PROR 11 and FPOC_MYTKLID 0, age 45 gives "v10", age 20 gives "p1"
    // and age 5 gives "o".
    const int share = RegenerationFellingPercent(age, FOBMYTI, FOBN_DOBA);
    if (share > 0)
        return QStringLiteral("t") + QString::number(share);
    // A start age of 0 means the phase is not used; without the first half of the test every age
    // would satisfy it.
    if (FPOC_MYTKLID > 0 && age >= FPOC_MYTKLID)
        return QStringLiteral("o");
    if (FPOC_PROB > 0 && age >= FPOC_PROB)
        return QStringLiteral("v10");
    if (FPOC_PROR <= 0 || age < FPOC_PROR)
        return QStringLiteral("o");
    return QStringLiteral("p1");
}

PLUVO_DEFINE_CLASS(TCisHsMN, TLesniMnozina, kManagementSetsUnit)
TCisHsMN::TCisHsMN() : TypedSet("CiHS") {}

void TCisHsMN::declareProperties(PropertyTable<TCisHsMN> &table)
{
    table.readOnly("HScoNejdouDoSestavDTO", &Self::HScoNejdouDoSestavDTO);
}

QString TCisHsMN::HScoNejdouDoSestavDTO() const
{
    QStringList sets;
    for (TElement *child : Children())
        if (const auto *row = ElementAs<TCisHs>(child); row && row->FJdeDoSestavDTO == QLatin1String("N"))
            sets.append(row->FCISLO_HS);
    return sets.join(QLatin1Char(','));
}

// ------------------------------------------------------------ code operations

int RegenerationFellingPercent(int age, int rotation, int regenerationPeriod)
{
    // The period is rounded to whole decades, with halves going to the even number: 25 years give
    // 2 and 35 give 4. A period of 5 gives 0 and is refused by the next test, which also keeps k -
    // 1 inside the six columns.
    const int k = int(RoundHalfEven(regenerationPeriod / 10.0));
    if (k < 1 || k > 6)
        return 0;
    // Row 4 is the decade that ends with the rotation age, row 3 the one before it. Age 91 with
    // rotation 110 gives 30 / 10 = 3, and a period of 30 then reads 30 %. The clamp holds ages
    // long before the rotation in the all-zero row 0, and those more than 20 years past it in row
    // 7, where everything is felled.
    const int d = std::clamp((age - rotation + 49) / 10, 0, 7);
    return kRegenerationFelling[d][k - 1];
}

double RemainingStockPercent(int age, int rotation, int regenerationPeriod)
{
    // Each felling takes its share of what the earlier ones left, so the remainders are
    // multiplied, one factor per full decade starting at ages 1, 11, 21 and so on. For age 101,
    // rotation 110 and period 30, the decade from 81 fells 4 % and that from 91 fells 30 %,
    // leaving 0.96 * 0.70 = 67.2 %. Up to age 10 the loop does not run and the result is 100.
    double x = 1;
    for (int a = 1; a <= age - 10; a += 10)
        x *= 1 - RegenerationFellingPercent(a, rotation, regenerationPeriod) / 100.0;
    return x * 100;
}

bool CommaListContains(const QString &list, const QString &value)
{
    // Only the list loses its blanks; the value has to arrive without them, as the tending
    // proposal passes it. An empty list is answered first because splitting it would give one
    // empty item, which an empty value would equal.
    const QString items = forest::StripBlanks(list);
    if (items.isEmpty())
        return false;
    for (const QString &item : items.split(QLatin1Char(',')))
        if (item == value)
            return true;
    return false;
}

} // namespace pluvo
