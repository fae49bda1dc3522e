/*
 * Compares the stand tables and volume equations with fixed numbers: first the printed tables by
 * size and weighted sum, then tree volumes, stocks, basal areas and percentages at chosen points.
 * Most points are a large tree, height 25 and diameter 30, and a small one, 12 and 14, with
 * further cases at the limits where an equation stops or is replaced. Stand-table values feed the
 * basal areas, so a fault in the former shows up in both tests. Inputs outside a table's range
 * give 0 in some lookups and the nearest row in others.
 */
#include "MensurationTestSupport.h"

#include "forest/mensuration/StandTables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pluvo::forest;
using namespace pluvo::forest::test;
using D = drevina;

namespace {

// The tolerance is relative for large values and absolute for small ones. A stock of 526 may
// differ by about 5e-9, a tree volume of 0.08 by 1e-11, and an expected 0 still has a usable
// margin.
void expectClose(double actual, double expected, const QString &what)
{
    EXPECT_NEAR(actual, expected, 1e-11 * std::max(1.0, std::abs(expected))) << what.toStdString();
}

} // namespace

TEST(StandTables, PrintedTablesAreTranscribedWhole)
{
    // The three integer tables can be compared exactly, because sums of whole numbers of this size
    // are exact in a double. The coefficient tables further down hold fractions and get the margin
    // of a few last digits that EXPECT_DOUBLE_EQ allows.
    EXPECT_EQ(RegenerationPercentTable().size(), 8u);
    EXPECT_EQ(WeightedSum(RegenerationPercentTable()), 44961.0);
    EXPECT_EQ(OakStockTableValues().size(), 9u);
    EXPECT_EQ(WeightedSum(OakStockTableValues()), 315404.0);
    EXPECT_EQ(PercentByGroupClassDecadeTable().size(), 20u);
    EXPECT_EQ(WeightedSum(PercentByGroupClassDecadeTable()), 48725.0);

    // The coefficients are copied into arrays of numbers, the form WeightedSum takes. Their order
    // belongs to the expected sum and must stay as it is.
    std::vector<std::array<double, 3>> main;
    for (const MainSpeciesCoefficients &c : MainSpeciesTable())
        main.push_back({c.c, c.p, c.q});
    EXPECT_DOUBLE_EQ(WeightedSum(main), 77.83641046868355);
    std::vector<std::array<double, 6>> stock;
    for (const StockPolynomial &p : StockPolynomials())
        stock.push_back({p.a5, p.a4, p.a3, p.a2, p.a1, p.a0});
    EXPECT_EQ(stock.size(), 13u);
    EXPECT_DOUBLE_EQ(WeightedSum(stock), 1914.3535229993904);
}

// Each equation at two points, against values worked out independently
// from the published equations.
TEST(StandTables, MeanTreeVolumeOfEverySpecies)
{
    // The names give height first, then diameter, which is also the argument order of
    // MeanTreeVolume.
    struct Case {
        const char *code;
        double at25x30, at12x14;
    };
    const Case cases[] = {
        {"SM", 0.7246535963244547, 0.07735817079093053},  {"JD", 0.7823075130833967, 0.08398834091321963},
        {"DG", 0.7383851120908362, 0.08187951960697529},  {"BO", 0.7034756602835334, 0.06986062414176422},
        {"MD", 0.6204519420962624, 0.06333839177405415},  {"DB", 0.7052657258574732, 0.06139893909097219},
        {"BK", 0.8015866900769272, 0.08226381523597891},  {"AK", 0.6269527146776294, 0.06498836414707242},
        {"JS", 0.6872123775153468, 0.05976384617022801},  {"BR", 0.5774494475324613, 0.047510371239422346},
        {"HB", 0.8451982688997234, 0.0677756685190988},   {"OL", 0.7242024481590421, 0.07231147403512521},
        {"TP", 0.6183464727571412, 0.048419391385703905},
        // Table B: KR is beech there, KOS pine.
        {"KR", 0.8015866900769272, 0.08226381523597891},  {"KOS", 0.7034756602835334, 0.06986062414176422},
        {"XYZ", 0, 0},
    };
    for (const Case &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        expectClose(MeanTreeVolume(code, 25, 30), c.at25x30, code + QStringLiteral(" 25/30"));
        expectClose(MeanTreeVolume(code, 12, 14), c.at12x14, code + QStringLiteral(" 12/14"));
    }
    // Below 4.51 m a birch and below 3.1 m a hornbeam have no volume; no
    // height or no diameter gives none; a negative volume becomes 0.
    EXPECT_EQ(MeanTreeVolume(QStringLiteral("BR"), 4.5, 10), 0);
    EXPECT_EQ(MeanTreeVolume(QStringLiteral("HB"), 3.0, 10), 0);
    // A height or a diameter of 0 is answered before it can yield a volume, so callers may pass a
    // stand with missing measurements.
    EXPECT_EQ(MeanTreeVolume(QStringLiteral("DB"), 0, 10), 0);
    EXPECT_EQ(MeanTreeVolume(QStringLiteral("SM"), 10, 0), 0);
    EXPECT_EQ(MeanTreeVolume(QStringLiteral("OL"), 1, 1), 0);  // gross volume below 0.011
    EXPECT_EQ(MeanTreeVolume(QStringLiteral("SM"), 1, 1), 0);  // A - B negative
}

TEST(StandTables, StandTableValuesOfEverySpecies)
{
    // The braces below fill treeVolume, grossTreeVolume, stock and netStock, in that order.
    struct Case {
        const char *code;
        StandTableValues at25x30, at12x14;
    };
    // netStock is stock times treeVolume over grossTreeVolume: for spruce 25/30, 525.99 * 0.79502
    // / 0.80002 = 522.70. Where the tree volume is the larger one, as with hornbeam, the net stock
    // exceeds the stock. DG has the tree volumes of JD but stocks of its own.
    const Case cases[] = {
        {"SM", {0.79502359264695, 0.8000210502078537, 525.98958828125, 522.7039114303349},
         {0.08744136454623792, 0.092871403671834, 187.218740006144, 176.27236638536417}},
        {"BO", {0.7769631892922083, 0.7810146086108946, 438.90125915625003, 436.6245116783713},
         {0.08069659659507507, 0.08761282237500294, 155.02527175487998, 142.78745368229002}},
        {"MD", {0.8035335794729017, 0.8074143761810884, 474.0530415, 471.77452932926},
         {0.09083316666901076, 0.09581723051863962, 170.253597013696, 161.397624099929}},
        {"JD", {0.872074069973237, 0.8757878369653557, 571.6717198593749, 569.2475533273322},
         {0.09670429079557674, 0.10225419927675714, 209.96669545497596, 198.57062612859997}},
        {"DB", {0.8792996776140174, 0.8486583484857695, 379.269299140625, 392.9630493334361},
         {0.08703276784331707, 0.09331127907928721, 134.46865038400003, 125.42083815109397}},
        {"BK", {0.8767491532753567, 0.8334557807806696, 378.4197632875, 398.0765563041752},
         {0.09194046479742787, 0.09665485412993133, 145.96115551728002, 138.84182642900143}},
        {"JS", {0.8181796803373617, 0.7491101102355024, 290.32504865625, 317.0936451903222},
         {0.07427151778697799, 0.08210190982471603, 106.258812289536, 96.12447851498837}},
        {"BR", {0.6990845904456083, 0.6654349108507149, 323.7997546171875, 340.1736445621018},
         {0.06049612097721073, 0.07317197452277023, 106.53221621498881, 88.07724381015294}},
        {"OL", {0.7448554024979768, 0.747956801048902, 297.94586954999994, 296.7104387246091},
         {0.07539359571733352, 0.08436526054294158, 93.35275115072001, 83.42532855423129}},
        {"TP", {0.8767338874922047, 0.8364787733653041, 319.21694618437505, 334.57909882836196},
         {0.07033388906706273, 0.08089425162568657, 65.65081679696002, 57.08041267413424}},
        {"HB", {1.6291991216222708, 1.2493370917167603, 328.13846175000015, 427.90924659009823},
         {0.137794431812871, 0.13419819098905525, 108.59572923648, 111.50587572872385}},
        {"AK", {0.9038488589338471, 0.7712464676928519, 313.988854734375, 367.9737670871678},
         {0.07371503787269691, 0.07934020712070049, 91.055099632512, 84.59935210027406}},
        {"DG", {0.872074069973237, 0.8757878369653557, 499.810676028125, 497.6912353227442},
         {0.09670429079557674, 0.10225419927675714, 198.42122599134083, 187.65179399965277}},
    };
    // The suffix V, G, S or N tells in a failure which of the four values is off.
    auto check = [](const StandTableValues &a, const StandTableValues &e, const QString &what) {
        expectClose(a.treeVolume, e.treeVolume, what + QStringLiteral(" V"));
        expectClose(a.grossTreeVolume, e.grossTreeVolume, what + QStringLiteral(" G"));
        expectClose(a.stock, e.stock, what + QStringLiteral(" S"));
        expectClose(a.netStock, e.netStock, what + QStringLiteral(" N"));
    };
    for (const Case &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        check(ComputeStandTableValues(code, 25, 30), c.at25x30, code + QStringLiteral(" 25/30"));
        check(ComputeStandTableValues(code, 12, 14), c.at12x14, code + QStringLiteral(" 12/14"));
    }

    // The gate: d >= 6 and h >= 6, or d >= 10 and h >= 4.
    const StandTableValues zero;
    check(ComputeStandTableValues(QStringLiteral("SM"), 30, 5), zero, QStringLiteral("d 5"));
    // Height 5 misses the first pair of limits and diameter 8 the second, so neither lets the tree
    // in.
    check(ComputeStandTableValues(QStringLiteral("SM"), 5, 8), zero, QStringLiteral("d 8 h 5"));
    // The same height with diameter 12 passes by the second pair.
    EXPECT_GT(ComputeStandTableValues(QStringLiteral("SM"), 5, 12).stock, 0);
    // KR has no stand table, though MeanTreeVolume above gives it the volume of beech: the two
    // functions do not treat shrubs alike.
    check(ComputeStandTableValues(QStringLiteral("KR"), 25, 30), zero, QStringLiteral("shrubs"));
    check(ComputeStandTableValues(QStringLiteral("XYZ"), 25, 30), zero, QStringLiteral("unknown"));
    // Spruce above 45 m: the polynomial at 45 m plus 38 per metre.
    const StandTableValues at45 = ComputeStandTableValues(QStringLiteral("SM"), 45, 40);
    // The five metres above 45 add 5 * 38 = 190 to the stock.
    expectClose(ComputeStandTableValues(QStringLiteral("SM"), 50, 40).stock, at45.stock + 5 * 38,
                QStringLiteral("sm 50"));
    // The fixed value is needed as well, since the comparison with 45 m would still hold if both
    // stocks were wrong by the same amount.
    expectClose(ComputeStandTableValues(QStringLiteral("SM"), 50, 40).stock, 1437.5601585562501,
                QStringLiteral("sm 50 value"));
    // Beech leaves its polynomial at 40 m already and gains 32 per metre, so 42 m adds 64.
    expectClose(ComputeStandTableValues(QStringLiteral("BK"), 42, 40).stock,
                ComputeStandTableValues(QStringLiteral("BK"), 40, 40).stock + 2 * 32, QStringLiteral("bk 42"));
    // A low thick birch is computed as h 5, d 10.
    check(ComputeStandTableValues(QStringLiteral("BR"), 4.4, 12),
          {0.001719813341196482, 0.013667507336883175, 29.573609518437497, 3.7213141316478535},
          QStringLiteral("birch 4.4/12"));
    // A birch of 4 to 4.5 m that is not replaced has no tree volume (the
    // equation's power has no real value there); its stock stays.
    const StandTableValues lowBirch = ComputeStandTableValues(QStringLiteral("BR"), 4.2, 10.5);
    EXPECT_EQ(lowBirch.treeVolume, 0);
    // The net stock scales with the tree volume and so falls to 0 with it, while the stock comes
    // from its own polynomial.
    EXPECT_EQ(lowBirch.netStock, 0);
    EXPECT_GT(lowBirch.stock, 0);
    // Alder and poplar below their gross-volume thresholds: the stock stays.
    check(ComputeStandTableValues(QStringLiteral("OL"), 6, 6), {0, 0.009221074804950607, 25.57377528896, 0},
          QStringLiteral("ol 6/6"));
    // Height 6 and diameter 6 lie exactly on the gate, so the limits are inclusive; beyond it the
    // stock would be 0 as well.
    check(ComputeStandTableValues(QStringLiteral("TP"), 6, 6), {0, 0.00795260763821175, 18.601726230079997, 0},
          QStringLiteral("tp 6/6"));
}

TEST(StandTables, BasalAreasAndMainSpeciesStock)
{
    // basal is the number of trees, net stock over tree volume, times the cross-section of one
    // stem. For spruce: 522.70 / 0.79502 = 657.5 trees, times 0.070686 for diameter 30, gives
    // 46.47.
    struct Case {
        const char *code;
        double basal, basalNew;
    };
    // basalNew takes the stock from VolumeOfMainSpecies for SM, BO, DB and BK: 575.99 / 0.79502 *
    // 0.070686 = 51.21 for spruce. JD and TP have no such stock and fall back to the table's, so
    // both columns agree up to the last digit.
    const Case cases[] = {
        {"SM", 46.47375425925521, 51.2115809344589},  {"BO", 39.72278534855387, 41.23112175716391},
        {"DB", 31.589796284094938, 35.11959464408573}, {"BK", 32.093957304176, 40.26841630270931},
        {"JD", 46.1402372335542, 46.1402372335542},   {"TP", 26.975098415703282, 26.975098415703286},
        {"KR", 0, 0},
    };
    for (const Case &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        expectClose(TableBasalArea(code, 25, 30), c.basal, code);
        expectClose(TableBasalAreaNew(code, 25, 30), c.basalNew, code + QStringLiteral(" new"));
    }
    // The tree volume is the divisor, so 0 has to be caught and answered with 0.
    EXPECT_EQ(TableBasalArea(QStringLiteral("OL"), 6, 6), 0); // tree volume 0

    // The diameter comes first here and the height second, the reverse of the functions above. A
    // species outside the four, such as jd, gives 0.
    expectClose(VolumeOfMainSpecies(D::sm, 30, 25), 575.9916342381981, QStringLiteral("sm"));
    expectClose(VolumeOfMainSpecies(D::bo, 30, 25), 453.20382861391045, QStringLiteral("bo"));
    expectClose(VolumeOfMainSpecies(D::dbz, 30, 25), 436.87217475481526, QStringLiteral("dbz"));
    expectClose(VolumeOfMainSpecies(D::bk, 30, 25), 499.4682437469203, QStringLiteral("bk"));
    EXPECT_EQ(VolumeOfMainSpecies(D::jd, 30, 25), 0);
}

TEST(StandTables, RegenerationOakAndPercentTables)
{
    struct Regeneration {
        int age, rotation, period, expected;
    };
    // Periods of 1 to 6 decades have percentages; 0 decades, or 7 and more, give 0. So 15, 20 and
    // 25 years all count as 2 decades and give 67, while 66 years rounds to 7 and gives 0. In the
    // last case age minus rotation is -4294967294, which does not fit a 32-bit int, so the
    // difference needs a wider type.
    const Regeneration regeneration[] = {
        // Periods in decades round half to even: 5 years is 0, 25 is 2, 65 is 6.
        {100, 100, 20, 67}, {100, 100, 4, 0},  {100, 100, 75, 0},  {100, 100, 5, 0},   {100, 100, 15, 67},
        {100, 100, 25, 67}, {0, 100, 60, 0},   {200, 100, 10, 100}, {90, 100, 60, 22}, {61, 100, 50, 2},
        {60, 100, 50, 0},   {100, 100, 65, 29}, {100, 100, 66, 0},  {100, 100, 10, 86},
        {2147483647, 0, 10, 100}, {-2147483647, 2147483647, 10, 0},
    };
    for (const Regeneration &r : regeneration)
        EXPECT_EQ(RegenerationPercent(r.age, r.rotation, r.period), r.expected)
            << r.age << " " << r.rotation << " " << r.period;

    struct Oak {
        int age, height, expected;
    };
    // Ages off the table are held to it: 10 answers as 20, and 95 as 80. A height that is too low
    // is not: 7 gives 0, not the value for 8.
    const Oak oak[] = {
        {65, 15, 137}, {50, 26, 337}, {20, 8, 30},   {10, 8, 30},   {80, 22, 251}, {95, 22, 251},
        {50, 7, 0},    {25, 8, 36},   {20, 9, 41},   {80, 23, 271}, {35, 10, 69},  {80, 24, 290},
    };
    for (const Oak &o : oak)
        EXPECT_EQ(OakStockByAgeAndHeight(o.age, o.height), o.expected) << o.age << " " << o.height;

    // The arguments are group, class and decade. A decade past the last is limited to 9, but
    // groups 1 and 6 have no rows and give 0.
    EXPECT_EQ(PercentByGroupClassDecade(2, 9, 1), 38);
    EXPECT_EQ(PercentByGroupClassDecade(5, 10, 9), 6);
    EXPECT_EQ(PercentByGroupClassDecade(5, 10, 12), 6); // above 9 counts as 9
    EXPECT_EQ(PercentByGroupClassDecade(4, 9, 3), 13);
    EXPECT_EQ(PercentByGroupClassDecade(1, 6, 3), 0);
    EXPECT_EQ(PercentByGroupClassDecade(6, 8, 3), 0);
}
