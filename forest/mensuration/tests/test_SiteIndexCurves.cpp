/*
 * Checks the three families of height curves, each in both directions: height from site index and
 * age, and site index from height and age. The polynomial curves and the four-variant constants
 * live in SiteCurves(), which the whole process shares; the fixture resets it around each test
 * because reading a coefficient file changes it. Spruce alone has built-in polynomials, so a file
 * must be read before another species gives heights from them. Expected numbers are fixed values,
 * joined by the rule that the height at age 100 equals the site index.
 */
#include "MensurationTestSupport.h"

#include "forest/codelists/ForestNumbers.h"
#include "forest/mensuration/SiteIndexCurves.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/ProgramPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using namespace pluvo;
using namespace pluvo::forest;
using namespace pluvo::forest::test;
using D = drevina;

namespace {

// Every test starts from the built-in coefficients and leaves them so.
class SiteIndexCurves : public ::testing::Test {
protected:
    void SetUp() override { SiteCurves().Reset(); }
    void TearDown() override { SiteCurves().Reset(); }
};

// A coefficient line of the file for the model species code: the spruce
// polynomials, which fit any species for the tests.
QString spruceLikeLine(const char *code)
{
    // The line is the mark P, the code and the coefficients, parted by tabs. Seventeen significant
    // digits bring a double back unchanged, which lets the heights read from the file be compared
    // as tightly as the built-in ones.
    QStringList cells{QStringLiteral("P"), QString::fromLatin1(code)};
    for (double c : SiteCurves().Row(D::sm).p)
        cells << QString::number(c, 'g', 17);
    return cells.join(QLatin1Char('\t'));
}

} // namespace

TEST_F(SiteIndexCurves, BuiltInCoefficientsAreTranscribedWhole)
{
    const SiteCurveRow &sm = SiteCurves().Row(D::sm);
    double sum = 0;
    // Each coefficient is weighted by its position, so two swapped coefficients change the sum; a
    // plain sum would miss that.
    for (std::size_t i = 0; i < sm.p.size(); ++i)
        sum += double(i + 1) * sm.p[i];
    EXPECT_EQ(sm.p.size(), 18u);
    EXPECT_DOUBLE_EQ(sum, -64.3957131292268);

    const FourVariantConstants &f = SiteCurves().FourVariant();
    const std::vector<FourVariantConstants::Four> rows{f.u1, f.s1, f.u2, f.z2, f.t2, f.a, f.b, f.c3, f.d3, f.w4};
    EXPECT_DOUBLE_EQ(WeightedSum(rows), 3626.84254903);

    struct Bounds {
        D species;
        int lowest, highest;
    };
    const Bounds bounds[] = {{D::sm, 14, 38}, {D::bo, 12, 34}, {D::md, 14, 40}, {D::jd, 18, 40}, {D::dbz, 12, 34},
                             {D::bk, 16, 38}, {D::js, 18, 34}, {D::br, 12, 30}, {D::ol, 16, 30}, {D::tp, 16, 30},
                             {D::hb, 10, 22}, {D::ak, 10, 24}, {D::dg, 26, 40}};
    // The bounds are built in for these 13 species although spruce alone has a curve. They take
    // effect for the others once a file supplies the polynomials.
    for (const Bounds &b : bounds) {
        EXPECT_EQ(SiteCurves().Row(b.species).lowest, b.lowest) << SpeciesName(b.species).toStdString();
        EXPECT_EQ(SiteCurves().Row(b.species).highest, b.highest) << SpeciesName(b.species).toStdString();
        EXPECT_EQ(SiteCurves().HasCurve(b.species), b.species == D::sm);
    }
    EXPECT_FALSE(SiteCurves().HasCurve(D::ker));
    EXPECT_FALSE(SiteCurves().HasCurve(D::neni));
}

TEST_F(SiteIndexCurves, PolynomialParameterCurveOfSpruce)
{
    // H(100) = S inside the bounds; outside, the nearest bound.
    for (int S = 14; S <= 38; S += 4)
        EXPECT_NEAR(HeightAtAge(D::sm, S, 100), S, 1e-9) << S;
    EXPECT_NEAR(HeightAtAge(D::sm, 50, 100), 38, 1e-9);
    EXPECT_NEAR(HeightAtAge(D::sm, 2, 100), 14, 1e-9);
    EXPECT_NEAR(HeightAtAge(D::sm, 30, 50), 20.692338150448762, 1e-11);
    EXPECT_NEAR(HeightAtAge(D::sm, 25, 20), 5.113912193877363, 1e-11);
    EXPECT_EQ(HeightAtAge(D::sm, 30, 0), 0);
    // SMP is resolved to spruce and must give the same height as D::sm above.
    EXPECT_NEAR(HeightAtAgeOfCode(QStringLiteral("SMP"), 30, 50), 20.692338150448762, 1e-11);
    EXPECT_EQ(HeightAtAge(D::ker, 30, 50), 0);
    EXPECT_EQ(HeightAtAge(D::bo, 30, 50), 0); // no coefficients loaded

    // best returns the height gap left at the chosen index. At age 100 index 30 has height 30, so
    // the gap is 0; at age 50 no index meets 15 exactly and 22 is left with about 0.56.
    double best = -1;
    EXPECT_EQ(AbsoluteSiteIndex(QStringLiteral("SM"), 100, 30, best), 30);
    EXPECT_NEAR(best, 0, 1e-9);
    EXPECT_EQ(AbsoluteSiteIndex(QStringLiteral("SM"), 50, 15, best), 22);
    EXPECT_NEAR(best, 0.5598463546258152, 1e-11);
    // Set back to -1 so that a write would show. Age 7 and a shrub both return 0 and leave best
    // alone, so a caller must test the result before using best.
    best = -1;
    EXPECT_EQ(AbsoluteSiteIndex(QStringLiteral("SM"), 7, 15, best), 0);
    EXPECT_EQ(AbsoluteSiteIndex(QStringLiteral("KR"), 100, 15, best), 0);
    EXPECT_EQ(best, -1); // left as it was

    double last = 0;
    // The index comes from a search by halving, which stops close to the height and not on it. For
    // height 30 at age 100 it gives 30.001953125, that is 30 + 1/512, so a result must not be
    // compared for equality with a whole index. last receives the small difference in height that
    // remains.
    EXPECT_NEAR(SiteIndexForHeightAtAge(D::sm, 20, 50, last), 29.123046875, 1e-12);
    EXPECT_NEAR(last, -0.001747654838492707, 1e-9);
    EXPECT_NEAR(SiteIndexForHeightAtAge(D::sm, 30, 100, last), 30.001953125, 1e-12);
    EXPECT_EQ(SiteIndexForHeightAtAge(D::neni, 30, 100, last), 0);
}

TEST_F(SiteIndexCurves, FourVariantCurve)
{
    // at50 holds the heights at age 50 for index 28, siteOf20 the indices that reach height 20 at
    // age 50.
    struct Case {
        int variant;
        std::array<double, 4> at50, siteOf20;
    };
    const Case cases[] = {
        {1, {14.800632183282053, 15.89100443902321, 16.443928326715906, 12.961543479372667},
         {34.05908203125, 32.5517578125, 32.7275390625, 39.1875}},
        {2, {16.4856256599059, 16.09855375348267, 15.388104798443255, 13.840574989021375},
         {33.1142578125, 34.1103515625, 35.9150390625, 39.4892578125}},
        {3, {16.617052599014556, 15.32995488238305, 13.853785030193288, 12.038277774816807},
         {32.876953125, 33.4658203125, 36.97265625, 38.6513671875}},
        {4, {16.85908110381382, 15.658106589588204, 14.653668772428082, 12.754320284231625},
         {32.6396484375, 33.26953125, 36.515625, 38.1767578125}},
    };
    // The order must match the four columns of at50 and siteOf20.
    const D species[] = {D::sm, D::bo, D::dbz, D::bk};
    for (const Case &c : cases)
        for (int s = 0; s < 4; ++s) {
            const std::string what = std::to_string(c.variant) + " " + SpeciesName(species[s]).toStdString();
            EXPECT_NEAR(HeightOfSiteIndexModel(100, c.variant, species[s], 28), 28, 1e-9) << what;
            EXPECT_NEAR(HeightOfSiteIndexModel(50, c.variant, species[s], 28), c.at50[std::size_t(s)], 1e-11)
                << what;
            EXPECT_NEAR(SiteValueForHeight(50, c.variant, species[s], 20), c.siteOf20[std::size_t(s)], 1e-9)
                << what;
            // Age 0 is answered with 0 in each variant.
            EXPECT_EQ(HeightOfSiteIndexModel(0, c.variant, species[s], 28), 0);
        }
    // At or above the asymptote the curve has no real value.
    EXPECT_THROW(HeightOfSiteIndexModel(50, 1, D::sm, 46.1221), EPluvoError);
    EXPECT_THROW(HeightOfSiteIndexModel(50, 1, D::sm, 60), EPluvoError);
    // A species outside the four and a variant outside 1 to 4 throw, whereas HeightAtAge answers 0
    // for a species without a curve.
    EXPECT_THROW(HeightOfSiteIndexModel(50, 1, D::jd, 28), EPluvoError);
    EXPECT_THROW(HeightOfSiteIndexModel(50, 5, D::sm, 28), EPluvoError);
}

TEST_F(SiteIndexCurves, GeneralCurveAndRelativeClasses)
{
    // The index is not held to bounds here: 10 gives 10, although the search below does not go
    // under 16.
    for (int S = 10; S <= 44; S += 2)
        EXPECT_NEAR(HeightOnGeneralCurve(100, S), S, 1e-9) << S;
    EXPECT_NEAR(HeightOnGeneralCurve(50, 30), 16.346385350828722, 1e-11);
    EXPECT_NEAR(HeightOnGeneralCurve(150, 20), 27.23682875829697, 1e-11);
    EXPECT_EQ(HeightOnGeneralCurve(0, 30), 0);

    // The search takes the even index from 16 to 44 whose height is nearest. At age 100 the height
    // 31 is 1 away from both 30 and 32. Height 100 is 56 away from 44 and still gets 44, but 600
    // is 556 away and gets 0, so a gap that large counts as no answer.
    EXPECT_EQ(SiteIndexOnGeneralCurve(50, 20), 34);
    EXPECT_EQ(SiteIndexOnGeneralCurve(100, 31), 30); // a tie: the first S wins
    EXPECT_EQ(SiteIndexOnGeneralCurve(100, 100), 44);
    EXPECT_EQ(SiteIndexOnGeneralCurve(100, 5), 16);
    EXPECT_EQ(SiteIndexOnGeneralCurve(100, 600), 0);
    for (int age = 10; age <= 200; age += 10)
        for (double h = 0; h <= 50; h += 2.5) {
            // An answer of 0 would fail here too: over this grid of ages and heights an index must
            // be found.
            const int S = SiteIndexOnGeneralCurve(age, h);
            EXPECT_TRUE(S % 2 == 0 && S >= 16 && S <= 44) << age << " " << h << " " << S;
        }

    struct Relative {
        D species;
        double index, expected;
    };
    // A class is half the distance from a top index of the species, 36 for spruce: 29 gives (36 -
    // 29) / 2 = 3.5. The result is limited: spruce 36 would be 0 and becomes 1, and Douglas fir 10
    // would be (40 - 10) / 2 = 15 and becomes 9. Species without classes give 0.
    const Relative relative[] = {{D::sm, 36, 1},  {D::sm, 20, 8},   {D::hb, 30, 1},   {D::dg, 10, 9},
                                 {D::sm, 29, 3.5}, {D::ak, 20, 3},  {D::ker, 20, 0},  {D::neni, 20, 0}};
    for (const Relative &r : relative)
        EXPECT_EQ(RelativeSiteClassOf(r.species, r.index), r.expected) << SpeciesName(r.species).toStdString();
    // The reverse: 36 - 2 * 3 = 30 for spruce, 40 - 2 * 12 = 16 for Douglas fir. Half classes are
    // allowed: pine 2.5 gives 32 - 5 = 27.
    EXPECT_EQ(AbsoluteIndexOfRelativeClass(D::sm, 3), 30);
    EXPECT_EQ(AbsoluteIndexOfRelativeClass(D::dg, 12), 16); // not limited
    EXPECT_EQ(AbsoluteIndexOfRelativeClass(D::bo, 2.5), 27);
    EXPECT_EQ(AbsoluteIndexOfRelativeClass(D::ker, 3), 0);

    // The general curve's power is the signed one, whose one special case is
    // the real cube root of a negative base.
    const long double third = 1.0L / 3.0L;
    // The exponent comes first, the base second. std::pow would give NaN for a negative base with
    // this exponent.
    EXPECT_NEAR(double(PowerOfSigned(third, -8)), -2.0, 1e-15);
}

TEST_F(SiteIndexCurves, CoefficientFileSuppliesTheOtherSpecies)
{
    // One text mixes good and bad lines, to show that a bad line is reported and the rest still
    // read. The dg line also has a lower-case code and decimal commas.
    const QString text = QStringLiteral("# bonitní křivky\n\n") + spruceLikeLine("BO") + QStringLiteral("\n") +
                         spruceLikeLine("dg").replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral("\n") +
                         QStringLiteral("V\tw4\t0.02\t0.018\t0.018\t0.018\n") +
                         QStringLiteral("P\tKR\t1\t2\n") +           // shrubs have no curve
                         QStringLiteral("P\tBK\t1\t2\t3\n") +        // too few coefficients
                         QStringLiteral("V\tq\t1\t2\t3\t4\n") +      // no such parameter
                         QStringLiteral("V\tu1\t1\tx\t3\t4\n") +     // not a number
                         QStringLiteral("X\n");
    const QStringList problems = SiteCurves().ReadText(text);
    ASSERT_EQ(problems.size(), 5) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(problems[0].contains(QStringLiteral("řádek 6"))) << problems[0].toStdString();

    EXPECT_TRUE(SiteCurves().HasCurve(D::bo));
    EXPECT_TRUE(SiteCurves().HasCurve(D::dg));
    EXPECT_FALSE(SiteCurves().HasCurve(D::bk));
    // Pine reads the same polynomials within its own bounds 12..34.
    EXPECT_NEAR(HeightAtAge(D::bo, 30, 50), 20.692338150448762, 1e-11);
    // Index 36 is brought down to pine's own upper bound of 34; by spruce's bound of 38 it would
    // have stayed 36.
    EXPECT_NEAR(HeightAtAge(D::bo, 36, 100), 34, 1e-9);
    EXPECT_NEAR(HeightAtAge(D::dg, 30, 100), 30, 1e-9);
    double best = 0;
    EXPECT_EQ(AbsoluteSiteIndex(QStringLiteral("BOK"), 100, 30, best), 30);
    // The full-precision constants replace the printed ones.
    EXPECT_EQ(SiteCurves().FourVariant().w4[0], 0.02);
    // The u1 line is refused as a whole: its first value 1 is a proper number, yet the built-in
    // one stays because the second cell is not.
    EXPECT_EQ(SiteCurves().FourVariant().u1[0], 0.670385);
    EXPECT_NEAR(HeightOfSiteIndexModel(100, 4, D::sm, 28), 28, 1e-9);

    // The file beside the program.
    QTemporaryDir dir;
    // The program folder is a setting outside the fixture, so the old one is kept and put back on
    // the last line.
    const QString before = ProgramFolder();
    SetProgramFolder(dir.path());
    // Drops the pine curve read above; without this the check that no file means no curve would
    // fail.
    SiteCurves().Reset();
    EXPECT_TRUE(LoadSiteCurvesOfProgram().isEmpty()); // no file: nothing to report
    EXPECT_FALSE(SiteCurves().HasCurve(D::bo));
    QFile f(dir.filePath(QString::fromLatin1(kSiteCurveFileName)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The line ends in CR LF, and the CR must not spoil the last coefficient.
    f.write(spruceLikeLine("JS").toUtf8() + "\r\n");
    // Closing writes the buffered bytes out, so the loader finds the complete line.
    f.close();
    EXPECT_TRUE(LoadSiteCurvesOfProgram().isEmpty());
    EXPECT_TRUE(SiteCurves().HasCurve(D::js));
    SetProgramFolder(before);
}
