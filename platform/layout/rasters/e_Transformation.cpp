/*
 * Fits plane transformations to pairs of identical points and applies them to single positions.
 * Assigning a table runs the virtual Initialize: a plane class hands its row builder to
 * FitPlaneKeys, which collects the active pairs reduced to their centroids and solves for a
 * forward and an inverse key through SolveWeighted and InvertInPlace. The mapping methods then
 * combine a key with both centroids, so keys and centroids belong together and neither can be used
 * alone. NelzeVypocistKlic records whether a key is usable, and DoIt asks it before mapping.
 * Changed points take effect only after another Initialize, and residuals only after
 * EvaluateDifferences.
 */
#include "platform/layout/rasters/e_Transformation.h"

#include <cmath>
#include <limits>

namespace pluvo {

PLUVO_DEFINE_CLASS(TIDBod, TOwnerElement, "e_Transformation")

void TIDBod::declareProperties(PropertyTable<TIDBod> &t)
{
    t.field("Cislo", &Self::m_cislo);
    t.field("zX", &Self::zX);
    t.field("zY", &Self::zY);
    t.field("zZ", &Self::zZ);
    t.field("cX", &Self::cX);
    t.field("cY", &Self::cY);
    t.field("cZ", &Self::cZ);
    t.field("OdchX", &Self::OdchX);
    t.field("OdchY", &Self::OdchY);
    t.field("OdchZ", &Self::OdchZ);
    t.field("Vaha", &Self::Vaha);
    t.field("Comment", &Self::Comment);
    t.field("Active", &Self::Active);
}

PLUVO_DEFINE_CLASS(TTransformationTable, TOwnerEntity, "e_Transformation")

void TTransformationTable::declareProperties(PropertyTable<TTransformationTable> &t)
{
    t.field("TransformationName", &Self::TransformationName);
    t.readOnly("ActivePointsCount", &Self::ActivePointsCount);
    t.field("mX", &Self::mX);
    t.field("mY", &Self::mY);
    t.field("mZ", &Self::mZ);
    t.field("mP", &Self::mP);
}

// Gives null for an index out of range and for a child of another class, so callers test each
// result. The const_cast is there because the lookup goes through a non-const pointer to the
// table.
TIDBod *TTransformationTable::GetIDBod(int index) const
{
    auto *self = const_cast<TTransformationTable *>(this);
    return index >= 0 && index < GetCount() ? dynamic_cast<TIDBod *>(self->Get(index)) : nullptr;
}

int TTransformationTable::ActivePointsCount() const
{
    int n = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (TIDBod *p = GetIDBod(i); p && p->Active)
            ++n;
    return n;
}

PLUVO_DEFINE_CLASS(TTransformation, TTool, "e_Transformation")

void TTransformation::declareProperties(PropertyTable<TTransformation> &t)
{
    t.field("X", &Self::X);
    t.field("Y", &Self::Y);
    t.field("Z", &Self::Z);
    t.field("Tr_X", &Self::Tr_X);
    t.field("Tr_Y", &Self::Tr_Y);
    t.field("Tr_Z", &Self::Tr_Z);
    t.field("TransformationName", &Self::TransformationName);
    t.field("TransformationTableName", &Self::TransformationTableName);
    t.add("TransformationTable", &Self::TransformationTable, &Self::SetTransformationTable);
    t.field("Invert", &Self::Invert);
    t.field("Dimense", &Self::Dimense);
    // Writing either value runs EvaluateDifferences; the value itself is ignored.
    t.writeOnly("EvalDiff", &Self::SetEvalDiff);
}

void TTransformation::SetTransformationTable(TTransformationTable *table)
{
    if (table != m_table.get())
        m_table.replace(*this, table);
    // Assigning the table already held also fits again, which is a way to take over edited points.
    // The call is virtual, so the derived class computes its own keys.
    if (table)
        Initialize();
}

// Gathers the active pairs into Sta (source), Nov (target) and Vaha (weight), which share one
// index, and reduces the positions to their centroids. It computes no key itself; FitPlaneKeys
// does that from this state.
void TTransformation::Initialize()
{
    SetError(0);
    TTransformationTable *table = m_table.get();
    if (!table) {
        SetError(1);
        return;
    }
    // Cleared in advance; FitPlaneKeys sets it again when the solution fails.
    NelzeVypocistKlic = false;
    ZdrojStred = CilStred = TTrBod{};
    PocetIdentBodu = table->ActivePointsCount();
    Sta.clear();
    Nov.clear();
    Vaha.clear();
    const bool spatial = Dimense == 3;
    for (int i = 0; i < table->GetCount(); ++i) {
        const TIDBod *p = table->GetIDBod(i);
        if (!p || !p->Active)
            continue;
        Vaha.push_back(p->Vaha);
        Sta.push_back({p->zX, p->zY, spatial ? p->zZ : 0.0L});
        Nov.push_back({p->cX, p->cY, spatial ? p->cZ : 0.0L});
    }
    // With no active point the centroids stay 0 and the division by the count is avoided.
    if (Sta.empty())
        return;
    for (size_t i = 0; i < Sta.size(); ++i) {
        ZdrojStred.x += Sta[i].x;
        ZdrojStred.y += Sta[i].y;
        ZdrojStred.z += Sta[i].z;
        CilStred.x += Nov[i].x;
        CilStred.y += Nov[i].y;
        CilStred.z += Nov[i].z;
    }
    // The centroids are plain means, without the weights. Sources with x of 10, 20 and 30 have the
    // centre 20 and become -10, 0 and 10, which keeps the products in the normal equations small.
    const long double n = static_cast<long double>(Sta.size());
    ZdrojStred = {ZdrojStred.x / n, ZdrojStred.y / n, ZdrojStred.z / n};
    CilStred = {CilStred.x / n, CilStred.y / n, CilStred.z / n};
    for (size_t i = 0; i < Sta.size(); ++i) {
        Sta[i] = {Sta[i].x - ZdrojStred.x, Sta[i].y - ZdrojStred.y, Sta[i].z - ZdrojStred.z};
        Nov[i] = {Nov[i].x - CilStred.x, Nov[i].y - CilStred.y, Nov[i].z - CilStred.z};
    }
}

bool TTransformation::TransformXY(long double, long double, long double &, long double &) const { return false; }
bool TTransformation::InvTransformXY(long double, long double, long double &, long double &) const { return false; }
bool TTransformation::TransformXYZ(long double, long double, long double, long double &, long double &,
                                   long double &) const
{
    return false;
}
bool TTransformation::InvTransformXYZ(long double, long double, long double, long double &, long double &,
                                      long double &) const
{
    return false;
}

// Stores in each point the target minus the mapped source, then derives the mean errors. Inactive
// points get residuals too, so they can be compared with the fit, but only active ones enter the
// sums.
void TTransformation::EvaluateDifferences()
{
    TTransformationTable *table = m_table.get();
    if (!table)
        return;
    const bool spatial = Dimense == 3;
    long double sx = 0, sy = 0, sz = 0;
    int active = 0;
    for (int i = 0; i < table->GetCount(); ++i) {
        TIDBod *p = table->GetIDBod(i);
        if (!p)
            continue;
        long double tx = 0, ty = 0, tz = 0;
        if (TransformXYZ(p->zX, p->zY, p->zZ, tx, ty, tz)) {
            p->OdchX = p->cX - tx;
            p->OdchY = p->cY - ty;
            if (spatial)
                p->OdchZ = p->cZ - tz;
        } else {
            // A point the key cannot map is as far off as can be.
            p->OdchX = p->OdchY = std::numeric_limits<long double>::infinity();
            if (spatial)
                p->OdchZ = std::numeric_limits<long double>::infinity();
        }
        if (!p->Active)
            continue;
        ++active;
        sx += p->OdchX * p->OdchX;
        sy += p->OdchY * p->OdchY;
        sz += p->OdchZ * p->OdchZ;
    }
    // The divisor is the number of active points less one: 4 points with a sum of squares of 0.12
    // in X give mX = sqrt(0.12 / 3) = 0.2. With fewer than two active points the mean errors are
    // all set to 0.
    const int f = active - 1;
    if (f < 1) {
        table->mX = table->mY = table->mZ = table->mP = 0;
        return;
    }
    table->mX = std::sqrt(sx / f);
    table->mY = std::sqrt(sy / f);
    long double sum = table->mX * table->mX + table->mY * table->mY;
    if (spatial) {
        table->mZ = std::sqrt(sz / f);
        sum += table->mZ * table->mZ;
    }
    // The position error joins the axes as a root of squares: mX 0.3 and mY 0.4 give mP 0.5.
    table->mP = std::sqrt(sum);
}

void TTransformation::DoIt()
{
    TTool::DoIt();
    if (!KlicVypocten()) {
        // An error code already present is kept, as it tells more than the general 1.
        if (Error() == 0)
            SetError(1);
        return;
    }
    bool mapped = false;
    if (Dimense == 3) {
        // The mapping works on copies, so Tr_X, Tr_Y and Tr_Z change only when it succeeds.
        long double x = Tr_X, y = Tr_Y, z = Tr_Z;
        mapped = Invert ? InvTransformXYZ(X, Y, Z, x, y, z) : TransformXYZ(X, Y, Z, x, y, z);
        if (mapped)
            Tr_X = x, Tr_Y = y, Tr_Z = z;
    } else {
        long double x = Tr_X, y = Tr_Y;
        mapped = Invert ? InvTransformXY(X, Y, x, y) : TransformXY(X, Y, x, y);
        if (mapped)
            Tr_X = x, Tr_Y = y;
    }
    SetError(mapped ? 0 : 4);
}

// Expects a square matrix and replaces it step by step with its inverse, without a second matrix.
// On failure the content is left partly transformed. For rows (4, 2) and (2, 3) the first step
// gives (0.25, 0.5) and (-0.5, 2), the second (0.375, -0.25) and (-0.25, 0.5), which is the
// inverse.
bool TTransformation::InvertInPlace(std::vector<TExtVector> &a)
{
    const int n = int(a.size());
    if (n >= 22)
        return false;
    std::vector<int> pivotRow(size_t(n), 0), pivotCol(size_t(n), 0);
    for (int k = 0; k < n; ++k) {
        int pr = k, pc = k;
        // The largest absolute value of the remaining square becomes the pivot, which limits
        // rounding errors. The strict comparison below keeps the diagonal element on a tie and so
        // saves an interchange.
        long double best = std::fabs(a[size_t(k)][size_t(k)]);
        for (int i = k; i < n; ++i)
            for (int j = k; j < n; ++j)
                if (std::fabs(a[size_t(i)][size_t(j)]) > best) {
                    best = std::fabs(a[size_t(i)][size_t(j)]);
                    pr = i;
                    pc = j;
                }
        pivotRow[size_t(k)] = pr;
        pivotCol[size_t(k)] = pc;
        if (pr != k)
            std::swap(a[size_t(pr)], a[size_t(k)]);
        if (pc != k)
            for (int i = 0; i < n; ++i)
                std::swap(a[size_t(i)][size_t(pc)], a[size_t(i)][size_t(k)]);
        const long double p = a[size_t(k)][size_t(k)];
        // The pivot is the largest remaining element, so 0 means that the whole remaining square
        // is 0 and the matrix is singular.
        if (p == 0.0L)
            return false;
        // The order of these steps matters. The update of the other elements needs the pivot
        // column already divided by -p but the pivot row still undivided, so the row is divided
        // only afterwards and the pivot replaced last.
        for (int i = 0; i < n; ++i)
            if (i != k)
                a[size_t(i)][size_t(k)] /= -p;
        for (int i = 0; i < n; ++i)
            if (i != k)
                for (int j = 0; j < n; ++j)
                    if (j != k)
                        a[size_t(i)][size_t(j)] += a[size_t(i)][size_t(k)] * a[size_t(k)][size_t(j)];
        for (int j = 0; j < n; ++j)
            if (j != k)
                a[size_t(k)][size_t(j)] /= p;
        a[size_t(k)][size_t(k)] = 1.0L / p;
    }
    // A row interchange of the matrix is a column interchange of its
    // inverse and the other way round.
    for (int k = n - 1; k >= 0; --k) {
        const int pr = pivotRow[size_t(k)], pc = pivotCol[size_t(k)];
        if (pr != k)
            for (int i = 0; i < n; ++i)
                std::swap(a[size_t(i)][size_t(pr)], a[size_t(i)][size_t(k)]);
        if (pc != k)
            std::swap(a[size_t(pc)], a[size_t(k)]);
    }
    return true;
}

// Builds N = A'WA and u = A'WL and answers out = inverse(N) * u. Two rows with coefficient 1,
// observations 10 and 20, weights 1 and 3 and r = 1 give N = 4, u = 70 and out = 17.5. On failure
// out is not touched.
bool TTransformation::SolveWeighted(const TExtVector &w, const std::vector<TExtVector> &A, const TExtVector &L,
                                    int r, int n, TExtVector &out)
{
    if (n >= 22 || r < 1)
        return false;
    std::vector<TExtVector> N(size_t(n), TExtVector(size_t(n), 0.0L));
    TExtVector u(size_t(n), 0.0L);
    for (size_t k = 0; k < A.size(); ++k) {
        // The rows of one pair lie together and share its weight: with r = 2, rows 0 and 1 take
        // w[0], rows 2 and 3 take w[1]. A therefore must not hold more than r rows per weight.
        const long double wk = w[k / size_t(r)];
        for (int i = 0; i < n; ++i) {
            u[size_t(i)] += wk * A[k][size_t(i)] * L[k];
            for (int j = 0; j < n; ++j)
                N[size_t(i)][size_t(j)] += wk * A[k][size_t(i)] * A[k][size_t(j)];
        }
    }
    if (!InvertInPlace(N))
        return false;
    out.assign(size_t(n), 0.0L);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            out[size_t(i)] += N[size_t(i)][size_t(j)] * u[size_t(j)];
    return true;
}

PLUVO_DEFINE_CLASS_NOPROPS(TTransformation2D, TTransformation, "e_Transformation")

void TTransformation2D::Initialize()
{
    // Set before the base call, which reads Dimense to decide whether Z takes part.
    Dimense = 2;
    TTransformation::Initialize();
}

bool TTransformation2D::TransformXYZ(long double srcX, long double srcY, long double, long double &destX,
                                     long double &destY, long double &destZ) const
{
    destZ = 0;
    return TransformXY(srcX, srcY, destX, destY);
}

bool TTransformation2D::InvTransformXYZ(long double srcX, long double srcY, long double, long double &destX,
                                        long double &destY, long double &destZ) const
{
    destZ = 0;
    return InvTransformXY(srcX, srcY, destX, destY);
}

void TTransformation2D::FitPlaneKeys(int minimum, int n, RowMaker rows)
{
    DostatecnyPocetDvojic = minimum;
    TTransformationTable *table = TransformationTable();
    // Too few pairs are refused before the collected state is touched. A missing table passes this
    // test and gets its error 1 from Initialize.
    if (table && table->ActivePointsCount() < DostatecnyPocetDvojic) {
        NelzeVypocistKlic = true;
        SetError(3);
        return;
    }
    // The qualified name is essential: a plain Initialize() would reach the override of the
    // derived class, which calls this method again without end.
    TTransformation2D::Initialize();
    if (Error() != 0)
        return;
    // Both keys come from the same row builder; for the inverse the source and target of each pair
    // trade places. The inverse key is thus a fit of its own, and mapping there and back need not
    // return exactly to the start. A key is written only when its solution succeeded.
    auto fit = [&](bool inverse, TKlic &key) {
        std::vector<TExtVector> A;
        TExtVector L;
        for (size_t i = 0; i < Sta.size(); ++i)
            rows(inverse ? Nov[i] : Sta[i], inverse ? Sta[i] : Nov[i], A, L);
        TExtVector solution;
        if (!SolveWeighted(Vaha, A, L, 2, n, solution))
            return false;
        for (size_t i = 0; i < size_t(n); ++i)
            key[i] = solution[i];
        return true;
    };
    if (!fit(false, Klic) || !fit(true, InvKlic)) {
        NelzeVypocistKlic = true;
        SetError(2);
    }
}

PLUVO_DEFINE_CLASS_NOPROPS(TTransformation_Afinni2D, TTransformation2D, "e_Transformation")

void TTransformation_Afinni2D::Initialize()
{
    // Each pair gives two equations, so 3 pairs suffice for the 6 unknowns. For the source (2, 3)
    // and the target (5, 7) the rows are (2, 3, 1, 0, 0, 0) with 5 and (0, 0, 0, 2, 3, 1) with 7.
    FitPlaneKeys(3, 6, [](const TTrBod &s, const TTrBod &d, std::vector<TExtVector> &A, TExtVector &L) {
        A.push_back({s.x, s.y, 1, 0, 0, 0});
        L.push_back(d.x);
        A.push_back({0, 0, 0, s.x, s.y, 1});
        L.push_back(d.y);
    });
}

namespace {

// The key holds for reduced coordinates, so the centroid of the origin side is subtracted first
// and that of the destination side added last. With an identity key, from (100, 200) and to (1000,
// 2000), the point (110, 205) becomes (1010, 2005).
bool trafoAffineApply(const TKlic &k, const TTrBod &from, const TTrBod &to, long double srcX, long double srcY,
                      long double &destX, long double &destY)
{
    const long double x = srcX - from.x, y = srcY - from.y;
    destX = k[0] * x + k[1] * y + k[2] + to.x;
    destY = k[3] * x + k[4] * y + k[5] + to.y;
    return true;
}

bool trafoCollinearApply(const TKlic &k, const TTrBod &from, const TTrBod &to, long double srcX, long double srcY,
                         long double &destX, long double &destY)
{
    const long double x = srcX - from.x, y = srcY - from.y;
    const long double d = k[6] * x + k[7] * y + 1;
    // Points on the line where the denominator vanishes have no image. With k[6] = 0.5 and k[7] =
    // 0, a reduced x of 2 gives d = 2, while x = -2 gives 0 and is refused; the finite test also
    // catches overflow and NaN.
    if (d == 0.0L || !std::isfinite(d))
        return false;
    destX = (k[0] * x + k[1] * y + k[2]) / d + to.x;
    destY = (k[3] * x + k[4] * y + k[5]) / d + to.y;
    return true;
}

} // namespace

bool TTransformation_Afinni2D::TransformXY(long double srcX, long double srcY, long double &destX,
                                           long double &destY) const
{
    return trafoAffineApply(Klic, ZdrojStred, CilStred, srcX, srcY, destX, destY);
}

bool TTransformation_Afinni2D::InvTransformXY(long double srcX, long double srcY, long double &destX,
                                              long double &destY) const
{
    // The inverse key was fitted from target to source, so the centroids are passed in the
    // opposite order too.
    return trafoAffineApply(InvKlic, CilStred, ZdrojStred, srcX, srcY, destX, destY);
}

PLUVO_DEFINE_CLASS_NOPROPS(TTransformation_Kolinearni2D, TTransformation2D, "e_Transformation")

void TTransformation_Kolinearni2D::Initialize()
{
    // The fraction x' = (k0 x + k1 y + k2) / (k6 x + k7 y + 1) is multiplied by its denominator
    // and the terms with x' moved over, which makes it linear in the 8 unknowns; hence the
    // products with the target in the last two columns. Two equations a pair make 4 pairs the
    // minimum.
    FitPlaneKeys(4, 8, [](const TTrBod &s, const TTrBod &d, std::vector<TExtVector> &A, TExtVector &L) {
        A.push_back({s.x, s.y, 1, 0, 0, 0, -s.x * d.x, -s.y * d.x});
        L.push_back(d.x);
        A.push_back({0, 0, 0, s.x, s.y, 1, -s.x * d.y, -s.y * d.y});
        L.push_back(d.y);
    });
}

bool TTransformation_Kolinearni2D::TransformXY(long double srcX, long double srcY, long double &destX,
                                               long double &destY) const
{
    return trafoCollinearApply(Klic, ZdrojStred, CilStred, srcX, srcY, destX, destY);
}

bool TTransformation_Kolinearni2D::InvTransformXY(long double srcX, long double srcY, long double &destX,
                                                  long double &destY) const
{
    return trafoCollinearApply(InvKlic, CilStred, ZdrojStred, srcX, srcY, destX, destY);
}

} // namespace pluvo
