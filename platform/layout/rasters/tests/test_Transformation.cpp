// The transformations of identical points: the weighted fits, their
// failures with the keys they leave, residuals and mean errors, the
// inversion they rest on; the affine keys against GDAL's first-order
// polynomial fit of the same points, the collinear keys on exact tables.

#include "platform/layout/rasters/e_Transformation.h"

#include "platform/core/testing/ObjectModelTest.h"
#include "platform/layout/rasters/LayoutRastersRegistration.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace pluvo;

namespace {

// Fits affine and collinear keys to tables of identical points made from known maps, then compares
// mapped points, residuals and errors with what those maps give. A test lists its pairs, make()
// turns them into a table, and handing over that table runs the fit, so Error and the keys can be
// read at once. Residuals and mean errors need a further call of EvaluateDifferences, and a point
// changed in place needs Initialize first. Source coordinates are zx and zy, targets cx and cy.
struct Pair {
    double zx, zy, cx, cy;
    double vaha = 1.0;
    bool active = true;
};

// A map from tablet units to metres: scale, rotation, shear and a shift.
void affineMap(double x, double y, double &X, double &Y)
{
    // For example (1000, 0) goes to X = 25.4 - 745000.25 = -744974.85 and Y = 2.9 - 1043000.5 =
    // -1042997.6.
    X = 0.0254 * x - 0.0031 * y - 745000.25;
    Y = 0.0029 * x + 0.0251 * y - 1043000.5;
}

class TransformationTest : public test::ObjectModelTest {
protected:
    void SetUp() override { InitLayoutRastersModule(); }
    // A transformation holding a table of the pairs.
    template <typename T = TTransformation_Afinni2D> std::unique_ptr<T> make(const std::vector<Pair> &pairs)
    {
        auto tr = std::make_unique<T>();
        auto *table = new TTransformationTable;
        int n = 0;
        for (const Pair &p : pairs) {
            auto *b = new TIDBod;
            b->SetCislo(++n);
            b->zX = p.zx;
            b->zY = p.zy;
            b->cX = p.cx;
            b->cY = p.cy;
            b->Vaha = p.vaha;
            b->Active = p.active;
            table->AddElement(b);
        }
        // The key is computed here, so the points must be in the table before this call.
        tr->SetTransformationTable(table);
        return tr;
    }
    // The target lies exactly on affineMap, so a fit over such pairs alone leaves residuals of
    // zero up to rounding.
    static Pair exact(double x, double y)
    {
        Pair p{x, y, 0, 0};
        affineMap(x, y, p.cx, p.cy);
        return p;
    }
};

} // namespace

TEST_F(TransformationTest, ExactPairsMapBackAndLeaveNoError)
{
    // Three pairs just determine an affine key; four and nine over-determine it.
    for (int count : {3, 4, 9}) {
        std::vector<Pair> pairs;
        // The extra 500 for i == 2 keeps the first three points off one line: (1000, 2000), (4711,
        // 2000), (8444, 2500). Without it the case of three would be degenerate and have no key.
        for (int i = 0; i < count; ++i)
            pairs.push_back(exact(1000 + 3700.0 * (i % 3) + 11 * i * i, 2000 + 2900.0 * (i / 3) + 500 * (i == 2)));
        auto tr = make(pairs);
        ASSERT_EQ(tr->Error(), 0) << count;
        EXPECT_TRUE(tr->KlicVypocten());
        // Fills the residuals of the points and the mean errors of the table, which are read
        // below.
        tr->EvaluateDifferences();
        for (const Pair &p : pairs) {
            long double X, Y;
            tr->TransformXY(p.zx, p.zy, X, Y);
            EXPECT_NEAR(X, p.cx, 1e-6) << count;
            EXPECT_NEAR(Y, p.cy, 1e-6) << count;
            tr->InvTransformXY(p.cx, p.cy, X, Y);
            EXPECT_NEAR(X, p.zx, 1e-6) << count;
            EXPECT_NEAR(Y, p.zy, 1e-6) << count;
        }
        TTransformationTable *t = tr->TransformationTable();
        EXPECT_NEAR(t->mP, 0, 1e-6);
        EXPECT_NEAR(t->GetIDBod(0)->OdchX, 0, 1e-6);
    }
}

TEST_F(TransformationTest, TooFewOrDegeneratePairsKeepThePreviousKey)
{
    auto tr = make({exact(0, 0), exact(1000, 0), exact(0, 1000)});
    ASSERT_EQ(tr->Error(), 0);
    // A copy, not a reference, because the same transformation is given new tables below.
    const TTransformation::Key before = tr->ForwardKey();
    struct Case {
        std::vector<Pair> pairs;
        int error;
    } cases[] = {
        {{exact(0, 0), exact(1000, 0)}, 3},
        {{exact(5, 5)}, 3},
        {{exact(5, 5), exact(5, 5), exact(5, 5)}, 2},          // all sources equal
        {{exact(0, 0), exact(1, 1), exact(2, 2), exact(3, 3)}, 2}, // on one line
        {{exact(0, 0), exact(1000, 0), exact(0, 1000), {7, 7, 0, 0, 1.0, false}}, 0},
    };
    // The cases share one transformation and their order matters: the two with too few pairs come
    // first, while the key is still the one copied above. In the last case the inactive fourth
    // pair is far off the map, yet the fit succeeds because it is not counted.
    for (const Case &c : cases) {
        auto *table = new TTransformationTable;
        for (const Pair &p : c.pairs) {
            auto *b = new TIDBod;
            b->zX = p.zx, b->zY = p.zy, b->cX = p.cx, b->cY = p.cy, b->Active = p.active;
            table->AddElement(b);
        }
        tr->SetTransformationTable(table);
        EXPECT_EQ(tr->Error(), c.error) << c.pairs.size();
        // The flag tells whether the latest fit succeeded, not whether a key is held: with Error 3
        // it is false although the older key stays.
        EXPECT_EQ(tr->KlicVypocten(), c.error == 0);
        if (c.error == 3) {
            EXPECT_EQ(tr->ForwardKey(), before);
        }
    }
    // One active point with the key from before: mean errors are 0.
    auto *one = new TTransformationTable;
    auto *b = new TIDBod;
    // A lone point is too few for a new fit, so this set relies on the key already held.
    b->cX = 99;
    one->AddElement(b);
    tr->SetTransformationTable(one);
    tr->EvaluateDifferences();
    EXPECT_EQ(one->mX, 0);
    EXPECT_EQ(one->mP, 0);
}

TEST_F(TransformationTest, InactivePointsGetResidualsButDoNotCount)
{
    std::vector<Pair> pairs{exact(0, 0), exact(1000, 0), exact(0, 1000), exact(900, 800)};
    pairs[3].cx += 0.5; // an outlier
    auto tr = make(pairs);
    tr->EvaluateDifferences();
    const double withOutlier = tr->TransformationTable()->mP;
    EXPECT_GT(withOutlier, 0.1);
    TIDBod *outlier = tr->TransformationTable()->GetIDBod(3);
    outlier->Active = false;
    // Switching a point off changes nothing in the key until the fit is run again.
    tr->Initialize();
    tr->EvaluateDifferences();
    // The other three points now fit exactly, so the whole shift of 0.5 shows in this residual.
    // Its sign is target minus mapped point.
    EXPECT_NEAR(outlier->OdchX, 0.5, 1e-6);
    // The inactive point has a residual but is left out of the mean error.
    EXPECT_NEAR(tr->TransformationTable()->mP, 0, 1e-6);
    outlier->Active = true;
    tr->Initialize();
    tr->EvaluateDifferences();
    EXPECT_NEAR(tr->TransformationTable()->mP, withOutlier, 1e-9);
}

TEST_F(TransformationTest, WeightsActInTheNormalEquationsOnly)
{
    std::vector<Pair> base{exact(0, 0), exact(1000, 0), exact(0, 1000), exact(900, 800)};
    // The offset makes the four pairs contradict each other; with exact pairs any weights would
    // give the same key. It is set before the copies are made, so all variants share it.
    base[3].cy -= 0.3;
    std::vector<Pair> zero = base, twice = base, doubled = base;
    // The target (1, 1) is hundreds of kilometres off the map, so even a slight influence of this
    // pair would show.
    zero.push_back({5000, 5000, 1, 1, 0.0});
    // A weight of 2 must give the same key as the same pair entered twice.
    doubled[3].vaha = 2;
    twice.push_back(base[3]);
    auto plain = make(base), withZero = make(zero), withDoubled = make(doubled), withTwice = make(twice);
    for (auto [x, y] : {std::pair{10.0, 20.0}, std::pair{-300.0, 4000.0}}) {
        long double a, b, c, d;
        plain->TransformXY(x, y, a, b);
        withZero->TransformXY(x, y, c, d);
        EXPECT_NEAR(a, c, 1e-6);
        EXPECT_NEAR(b, d, 1e-6);
        withDoubled->TransformXY(x, y, a, b);
        withTwice->TransformXY(x, y, c, d);
        EXPECT_NEAR(a, c, 1e-6);
        EXPECT_NEAR(b, d, 1e-6);
    }
}

TEST_F(TransformationTest, TranslationLivesInTheCentroidsAndInvertRunsTheInverseKey)
{
    // The targets are the sources moved by (10, -5), with no rotation or scale.
    auto tr = make({{0, 0, 10, -5}, {100, 0, 110, -5}, {0, 100, 10, 95}, {50, 70, 60, 65}});
    ASSERT_EQ(tr->Error(), 0);
    const TTransformation::Key &k = tr->ForwardKey();
    EXPECT_NEAR(k[0], 1, 1e-12);
    EXPECT_NEAR(k[4], 1, 1e-12);
    // The constant terms 2 and 5 are zero as well, since the fit works on coordinates reduced to
    // the centroids. Here these are (37.5, 42.5) and (47.5, 37.5), and their difference carries
    // the shift.
    for (int i : {1, 2, 3, 5})
        EXPECT_NEAR(k[size_t(i)], 0, 1e-12) << i;
    tr->X = 1;
    tr->Y = 2;
    tr->DoIt();
    EXPECT_NEAR(tr->Tr_X, 11, 1e-9);
    EXPECT_NEAR(tr->Tr_Y, -3, 1e-9);
    // The input is still (1, 2), not the result of the forward run, so the inverse gives 1 - 10 =
    // -9 and 2 + 5 = 7.
    tr->Invert = true;
    tr->DoIt();
    EXPECT_NEAR(tr->Tr_X, -9, 1e-9);
    EXPECT_NEAR(tr->Tr_Y, 7, 1e-9);
}

TEST_F(TransformationTest, GaussJordanInversion)
{
    // The fixed seed gives the same matrices in each run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-5, 5);
    for (int n : {1, 2, 6, 21}) {
        const size_t size = size_t(n);
        std::vector<TExtVector> m(size, TExtVector(size));
        for (auto &row : m)
            for (long double &v : row)
                v = value(random);
        // The inversion overwrites its argument, and the original is needed for the product below.
        auto inv = m;
        ASSERT_TRUE(TTransformation::InvertInPlace(inv)) << n;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                long double s = 0;
                for (int k = 0; k < n; ++k)
                    s += m[size_t(i)][size_t(k)] * inv[size_t(k)][size_t(j)];
                EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-9) << n;
            }
    }
    // The second row is twice the first, so the determinant is 1 * 4 - 2 * 2 = 0 and there is no
    // inverse.
    std::vector<TExtVector> singular{{1, 2}, {2, 4}};
    EXPECT_FALSE(TTransformation::InvertInPlace(singular));
    std::vector<TExtVector> big(22, TExtVector(22, 1.0L));
    EXPECT_FALSE(TTransformation::InvertInPlace(big));
}

namespace {

// Runs GDAL's point transformer with a first-order polynomial fitted to the
// pairs (pixel, line -> X, Y) on the probe points; `inverse` asks for its
// reverse fit. Empty when the program is not there.
std::vector<std::pair<double, double>> trafoGdalTransform(const std::vector<Pair> &pairs,
                                                          const std::vector<std::pair<double, double>> &probes,
                                                          bool inverse)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gdaltransform"));
    if (program.isEmpty())
        return {};
    QStringList args{QStringLiteral("-order"), QStringLiteral("1"), QStringLiteral("-output_xy")};
    if (inverse)
        args << QStringLiteral("-i");
    // Seventeen significant digits carry a double through text unchanged, so both fits start from
    // the same numbers.
    for (const Pair &p : pairs)
        args << QStringLiteral("-gcp") << QString::number(p.zx, 'g', 17) << QString::number(p.zy, 'g', 17)
             << QString::number(p.cx, 'g', 17) << QString::number(p.cy, 'g', 17);
    QProcess process;
    process.start(program, args);
    QByteArray input;
    for (const auto &[x, y] : probes)
        input += QByteArray::number(x, 'g', 17) + ' ' + QByteArray::number(y, 'g', 17) + '\n';
    process.write(input);
    // Closing the input tells the program that no more points follow; otherwise it would go on
    // reading and the wait would run to its limit of 30 seconds.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    std::vector<std::pair<double, double>> out;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        // The piece after the last newline is empty and yields a single word, so it is passed
        // over.
        if (words.size() >= 2)
            out.emplace_back(words[0].toDouble(), words[1].toDouble());
    }
    return out;
}

// A plane projective map of a scanned sheet onto national coordinates.
void projectiveMap(double x, double y, double &X, double &Y)
{
    // Over a sheet of 8000 by 6000 the divisor stays between 0.991 and 1.016, well away from zero.
    // At (8000, 0) it is 1.016, so X = 5200 / 1.016 - 702500.25, about -697382.14.
    const double d = 1 + 2.0e-6 * x - 1.5e-6 * y;
    X = (0.5 * x + 0.02 * y + 1200) / d - 702500.25;
    Y = (-0.03 * x + 0.49 * y - 800) / d - 1041000.5;
}

Pair trafoProjectivePair(double x, double y)
{
    Pair p{x, y, 0, 0};
    projectiveMap(x, y, p.cx, p.cy);
    return p;
}

// Lets a test hold a key of its own choosing.
class TrafoKeyedCollinear : public TTransformation_Kolinearni2D {
public:
    void SetKey(const TKlic &key)
    {
        // The same key is stored for both directions, so only the forward run means anything after
        // this.
        Klic = key;
        InvKlic = key;
        // Zero centroids make the key act on the coordinates as given, with no shift before or
        // after.
        ZdrojStred = CilStred = TTrBod{};
        // The flag and the error must both be reset, since a run without a valid key, or after a
        // failed fit, maps nothing.
        NelzeVypocistKlic = false;
        SetError(0);
    }
};

} // namespace

TEST_F(TransformationTest, AffineKeysAgreeWithGdalsFirstOrderFit)
{
    // Picture pixels of a scanned sheet against national coordinates, with
    // the clicks off by up to a few pixels: an over-determined fit.
    std::vector<Pair> pairs;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(-3, 3);
    for (auto [x, y] : {std::pair{120.0, 80.0}, {9800.0, 140.0}, {9750.0, 7020.0}, {200.0, 6900.0}, {5010.0, 3333.0},
                        {2500.0, 6000.0}}) {
        // The target is taken from the disturbed position and the source is then set back to the
        // nominal one. The noise of up to 3 pixels therefore stays in the pair as a misfit.
        Pair p = exact(x + noise(random), y + noise(random));
        p.zx = x, p.zy = y;
        pairs.push_back(p);
    }
    auto tr = make(pairs);
    ASSERT_EQ(tr->Error(), 0);
    // Two of the probes lie outside the points of the fit, where small differences between keys
    // grow.
    const std::vector<std::pair<double, double>> probes{{0, 0}, {10000, 7200}, {4321.5, 987.25}, {-500, 8000}};
    const auto forward = trafoGdalTransform(pairs, probes, false);
    if (forward.empty())
        GTEST_SKIP() << "gdaltransform is not installed";
    // Stops here if a line is lacking, before the loop indexes the results.
    ASSERT_EQ(forward.size(), probes.size());
    for (size_t i = 0; i < probes.size(); ++i) {
        long double X, Y;
        ASSERT_TRUE(tr->TransformXY(probes[i].first, probes[i].second, X, Y));
        EXPECT_NEAR(double(X), forward[i].first, 1e-6) << i;
        EXPECT_NEAR(double(Y), forward[i].second, 1e-6) << i;
    }
    // The inverse key is a fit of its own, as GDAL's reverse polynomial.
    std::vector<std::pair<double, double>> mapProbes;
    for (const auto &f : forward)
        mapProbes.push_back(f);
    // With noisy pairs the reverse fit is not the exact inverse of the forward one, so the results
    // are compared with GDAL's and not with the first probes.
    const auto backward = trafoGdalTransform(pairs, mapProbes, true);
    ASSERT_EQ(backward.size(), mapProbes.size());
    for (size_t i = 0; i < mapProbes.size(); ++i) {
        long double x, y;
        ASSERT_TRUE(tr->InvTransformXY(mapProbes[i].first, mapProbes[i].second, x, y));
        EXPECT_NEAR(double(x), backward[i].first, 1e-6) << i;
        EXPECT_NEAR(double(y), backward[i].second, 1e-6) << i;
    }
}

TEST_F(TransformationTest, CollinearKeysReproduceExactTables)
{
    // Four pairs are the least a collinear key needs; the second table has six and is
    // over-determined.
    const std::vector<std::vector<Pair>> tables{
        {trafoProjectivePair(0, 0), trafoProjectivePair(8000, 0), trafoProjectivePair(8000, 6000),
         trafoProjectivePair(0, 6000)},
        {trafoProjectivePair(0, 0), trafoProjectivePair(8000, 100), trafoProjectivePair(7900, 6000),
         trafoProjectivePair(50, 6100), trafoProjectivePair(4000, 3000), trafoProjectivePair(1234, 4321)},
    };
    for (const auto &pairs : tables) {
        auto tr = make<TTransformation_Kolinearni2D>(pairs);
        ASSERT_EQ(tr->Error(), 0) << pairs.size();
        EXPECT_EQ(tr->Dimense, 2);
        EXPECT_EQ(tr->DostatecnyPocetDvojic, 4);
        tr->EvaluateDifferences();
        EXPECT_NEAR(double(tr->TransformationTable()->mP), 0, 1e-6);
        // The last two probes are in neither table, so the key itself is tested and not just its
        // fit at the given points.
        for (auto [x, y] : {std::pair{0.0, 0.0}, {3000.0, 5000.0}, {7777.0, 123.0}}) {
            double X, Y;
            projectiveMap(x, y, X, Y);
            long double tx, ty, bx, by;
            ASSERT_TRUE(tr->TransformXY(x, y, tx, ty));
            EXPECT_NEAR(double(tx), X, 1e-6) << x << " " << y;
            EXPECT_NEAR(double(ty), Y, 1e-6) << x << " " << y;
            ASSERT_TRUE(tr->InvTransformXY(X, Y, bx, by));
            EXPECT_NEAR(double(bx), x, 1e-6);
            EXPECT_NEAR(double(by), y, 1e-6);
        }
    }
    // Three pairs are too few: Error 3 and the key from before stays.
    auto tr = make<TTransformation_Kolinearni2D>(tables[0]);
    const TKlic before = tr->ForwardKey();
    auto *three = new TTransformationTable;
    for (int i = 0; i < 3; ++i) {
        auto *b = new TIDBod;
        b->zX = tables[0][size_t(i)].zx, b->zY = tables[0][size_t(i)].zy;
        b->cX = tables[0][size_t(i)].cx, b->cY = tables[0][size_t(i)].cy;
        three->AddElement(b);
    }
    tr->SetTransformationTable(three);
    EXPECT_EQ(tr->Error(), 3);
    EXPECT_FALSE(tr->KlicVypocten());
    EXPECT_EQ(tr->ForwardKey(), before);
}

TEST_F(TransformationTest, RunningWithoutAKeyOrOntoTheVanishingLineMapsNothing)
{
    // Never initialised: no key, Error 1, the result untouched.
    TTransformation_Afinni2D fresh;
    EXPECT_FALSE(fresh.KlicVypocten());
    // The values 77 and 88 are markers that would show if the failed run wrote a result.
    fresh.X = 5, fresh.Y = 6, fresh.Tr_X = 77, fresh.Tr_Y = 88;
    fresh.DoIt();
    EXPECT_EQ(fresh.Error(), 1);
    EXPECT_EQ(fresh.Tr_X, 77);
    EXPECT_EQ(fresh.Tr_Y, 88);

    // A key that failed keeps its error through the run, even with the
    // older key still held.
    auto tr = make({exact(0, 0), exact(1000, 0), exact(0, 1000)});
    // Two points are one short of an affine fit, so the new table fails with Error 3.
    auto *two = new TTransformationTable;
    two->AddElement(new TIDBod);
    two->AddElement(new TIDBod);
    tr->SetTransformationTable(two);
    tr->Tr_X = 1;
    tr->DoIt();
    EXPECT_EQ(tr->Error(), 3);
    EXPECT_EQ(tr->Tr_X, 1);

    // A point on the line the collinear key sends to infinity: d = 0.5 x + 1.
    TrafoKeyedCollinear collinear;
    TKlic key{};
    // The mapping becomes X = x / d and Y = y / d. The constant 1 of d is not set here: it is no
    // part of what the test stores.
    key[0] = key[4] = 1;
    key[6] = 0.5L;
    collinear.SetKey(key);
    // At x = -2 the divisor is 0.5 * -2 + 1 = 0, so there is no image point.
    collinear.X = -2, collinear.Y = 3, collinear.Tr_X = 9, collinear.Tr_Y = 9;
    collinear.DoIt();
    EXPECT_EQ(collinear.Error(), 4);
    EXPECT_EQ(collinear.Tr_X, 9);
    collinear.X = 2;
    collinear.DoIt();
    // Error 4 belongs to the one point and clears with the next that can be mapped, unlike the
    // error of a failed fit above.
    EXPECT_EQ(collinear.Error(), 0);
    EXPECT_EQ(collinear.Tr_X, 1);   // 2 / 2
    EXPECT_EQ(collinear.Tr_Y, 1.5); // 3 / 2
}

TEST_F(TransformationTest, PublishedCoordinatesKeepExtendedPrecisionInThePropertyTable)
{
    // The published reals are the extended fields themselves.
    TIDBod point;
    point.SetPropertyStringByName(QStringLiteral("cX"), QStringLiteral("-702500.25"));
    // The fraction .25 is exact in binary, so the value is compared without a tolerance.
    EXPECT_EQ(point.cX, -702500.25L);
    // The name of a point is its number as text, 0 for a new one; setting the name sets the
    // number.
    EXPECT_EQ(point.GetName(), QStringLiteral("0"));
    point.SetName(QStringLiteral("17"));
    EXPECT_EQ(point.Cislo(), 17);
}
