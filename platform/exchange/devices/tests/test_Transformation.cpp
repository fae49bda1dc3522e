// The affine transformation of identical points: the weighted fit, its
// failures with the keys they leave, residuals and mean errors, and the
// inversion it rests on.

#include "platform/exchange/devices/e_Transformation.h"

#include "platform/core/testing/ObjectModelTest.h"
#include "platform/exchange/devices/DevicesRegistration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace pluvo;

namespace {

// One identical point: zx and zy are the source, cx and cy the target. The defaults let a pair be
// written with four numbers, or with weight and activity added.
struct Pair {
    double zx, zy, cx, cy;
    double vaha = 1.0;
    bool active = true;
};

// A map from tablet units to metres: scale, rotation, shear and a shift.
void affineMap(double x, double y, double &X, double &Y)
{
    // For x = 1000, y = 0 this gives X = 25.4 - 745000.25 = -744974.85 and Y = 2.9 - 1043000.5 =
    // -1042997.6. The shift is far larger than the scaled part, so the fit is tried at large
    // coordinates.
    X = 0.0254 * x - 0.0031 * y - 745000.25;
    Y = 0.0029 * x + 0.0251 * y - 1043000.5;
}

class TransformationTest : public test::ObjectModelTest {
protected:
    // Runs before each test, so any of them can run alone. The module is therefore initialised
    // repeatedly in one process and has to bear that.
    void SetUp() override { InitDevicesModule(); }
    // A transformation holding a table of the pairs.
    std::unique_ptr<TTransformation_Afinni2D> make(const std::vector<Pair> &pairs)
    {
        auto tr = std::make_unique<TTransformation_Afinni2D>();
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
        // The tests read Error() and the key right after this call without calling Initialize(),
        // so the table must already hold its points. The raw table and points are handed on and
        // not deleted here.
        tr->SetTransformationTable(table);
        return tr;
    }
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
    // An affine map has six unknowns and a pair gives two equations, so three pairs are the
    // minimum and fit exactly; four and nine leave redundancy.
    for (int count : {3, 4, 9}) {
        std::vector<Pair> pairs;
        // The first three points would share y = 2000 and lie on one line, which cannot be fitted.
        // The extra 500 lifts the third to (8444, 2500), and the 11 * i * i term makes the grid
        // uneven.
        for (int i = 0; i < count; ++i)
            pairs.push_back(exact(1000 + 3700.0 * (i % 3) + 11 * i * i, 2000 + 2900.0 * (i / 3) + 500 * (i == 2)));
        auto tr = make(pairs);
        ASSERT_EQ(tr->Error(), 0) << count;
        EXPECT_TRUE(tr->KlicVypocten());
        // Residuals and mean errors are read from the table further down, so they have to be
        // evaluated first.
        tr->EvaluateDifferences();
        for (const Pair &p : pairs) {
            double X, Y;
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
    // A copy, not a reference, because the same transformation is fitted again in each case below.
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
    // Error 3 means too few active pairs, 2 that the sources do not span a plane. The two cases
    // with error 3 come first, while the key is still the original one; after error 2 it is not
    // compared.
    for (const Case &c : cases) {
        auto *table = new TTransformationTable;
        for (const Pair &p : c.pairs) {
            auto *b = new TIDBod;
            b->zX = p.zx, b->zY = p.zy, b->cX = p.cx, b->cY = p.cy, b->Active = p.active;
            table->AddElement(b);
        }
        tr->SetTransformationTable(table);
        EXPECT_EQ(tr->Error(), c.error) << c.pairs.size();
        // After too few pairs the old key values are still there, but this flag is false, so it is
        // the flag that tells whether the key belongs to the current table.
        EXPECT_EQ(tr->KlicVypocten(), c.error == 0);
        if (c.error == 3) {
            EXPECT_EQ(tr->ForwardKey(), before);
        }
    }
    // One active point with the key from before: mean errors are 0.
    auto *one = new TTransformationTable;
    auto *b = new TIDBod;
    b->cX = 99;
    one->AddElement(b);
    tr->SetTransformationTable(one);
    // The fit of a single point has just failed, yet the evaluation must still run on the key at
    // hand and report 0 where there is no redundancy to divide by.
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
    // The tests refit by hand after switching a point on or off, and only then evaluate, so that
    // the residuals belong to the new key.
    tr->Initialize();
    tr->EvaluateDifferences();
    // The other three pairs fit exactly, so the whole shift of 0.5 shows up here. Its positive
    // sign shows that a residual is the given target minus the transformed point.
    EXPECT_NEAR(outlier->OdchX, 0.5, 1e-6);
    EXPECT_NEAR(tr->TransformationTable()->mP, 0, 1e-6);
    outlier->Active = true;
    tr->Initialize();
    tr->EvaluateDifferences();
    // Switching the point back on must give the first result again, so a refit may not keep
    // anything from the fit before it.
    EXPECT_NEAR(tr->TransformationTable()->mP, withOutlier, 1e-9);
}

TEST_F(TransformationTest, WeightsActInTheNormalEquationsOnly)
{
    std::vector<Pair> base{exact(0, 0), exact(1000, 0), exact(0, 1000), exact(900, 800)};
    base[3].cy -= 0.3;
    std::vector<Pair> zero = base, twice = base, doubled = base;
    // A grossly wrong pair, which would bend the fit visibly if its zero weight were not applied.
    zero.push_back({5000, 5000, 1, 1, 0.0});
    doubled[3].vaha = 2;
    // Entering a pair twice adds its equations twice, which must equal a single entry of weight 2.
    twice.push_back(base[3]);
    auto plain = make(base), withZero = make(zero), withDoubled = make(doubled), withTwice = make(twice);
    // The first position lies among the base points and the second far outside, where a small
    // difference in the key grows.
    for (auto [x, y] : {std::pair{10.0, 20.0}, std::pair{-300.0, 4000.0}}) {
        double a, b, c, d;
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
    // Each target is its source moved by (10, -5). The source centroid is (37.5, 42.5) and the
    // target centroid (47.5, 37.5), so their difference carries the shift and the key is left as
    // the identity.
    auto tr = make({{0, 0, 10, -5}, {100, 0, 110, -5}, {0, 100, 10, 95}, {50, 70, 60, 65}});
    ASSERT_EQ(tr->Error(), 0);
    const TTransformation::Key &k = tr->ForwardKey();
    EXPECT_NEAR(k[0], 1, 1e-12);
    EXPECT_NEAR(k[4], 1, 1e-12);
    for (int i : {1, 2, 3, 5})
        EXPECT_NEAR(k[size_t(i)], 0, 1e-12) << i;
    tr->X = 1;
    tr->Y = 2;
    // 1 - 37.5 + 47.5 = 11 and 2 - 42.5 + 37.5 = -3.
    tr->DoIt();
    EXPECT_NEAR(tr->Tr_X, 11, 1e-9);
    EXPECT_NEAR(tr->Tr_Y, -3, 1e-9);
    tr->Invert = true;
    // X and Y are still 1 and 2 but now count as target coordinates, so the centroids swap: 1 -
    // 47.5 + 37.5 = -9 and 2 - 37.5 + 42.5 = 7.
    tr->DoIt();
    EXPECT_NEAR(tr->Tr_X, -9, 1e-9);
    EXPECT_NEAR(tr->Tr_Y, 7, 1e-9);
}

TEST_F(TransformationTest, GaussJordanInversion)
{
    // The fixed seed repeats the same matrices on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-5, 5);
    for (int n : {1, 2, 6, 21}) {
        const size_t size = size_t(n);
        std::vector<std::vector<double>> m(size, std::vector<double>(size));
        for (auto &row : m)
            for (double &v : row)
                v = value(random);
        // The inversion overwrites its argument, and the original is needed below to check that
        // the product is the identity.
        auto inv = m;
        ASSERT_TRUE(TTransformation::InvertInPlace(inv)) << n;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double s = 0;
                for (int k = 0; k < n; ++k)
                    s += m[size_t(i)][size_t(k)] * inv[size_t(k)][size_t(j)];
                EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-9) << n;
            }
    }
    // The second row is twice the first, so the determinant 1 * 4 - 2 * 2 is 0 and there is no
    // inverse.
    std::vector<std::vector<double>> singular{{1, 2}, {2, 4}};
    EXPECT_FALSE(TTransformation::InvertInPlace(singular));
    std::vector<std::vector<double>> big(22, std::vector<double>(22, 1.0));
    EXPECT_FALSE(TTransformation::InvertInPlace(big));
}
