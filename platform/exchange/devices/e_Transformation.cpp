/*
 * Fits a coordinate transformation to pairs of identical points and applies it in both directions.
 * The table holds the pairs; Initialize collects the active ones with their weights, moves both
 * sets to their centroids and, in the affine class, solves a weighted least squares problem for
 * the forward key and another for the inverse. The transform methods depend on those centroids and
 * keys, so Initialize has to succeed before they are used. EvaluateDifferences then writes the
 * residuals back into the points and the mean errors into the table, while DoIt converts the
 * single point held in the tool's own fields.
 */
#include "platform/exchange/devices/e_Transformation.h"

#include <cmath>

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

// Answers null both for an index out of range and for an element that is not a TIDBod, so callers
// must test the result. The const_cast is there because the element is fetched through a non-const
// self.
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
    t.writeOnly("EvalDiff", &Self::SetEvalDiff);
}

// Setting the table that is already set still runs Initialize, which is how a key is brought up to
// date after points were edited. Setting null skips Initialize, so the key and centroids computed
// earlier stay in place.
void TTransformation::SetTransformationTable(TTransformationTable *table)
{
    if (table != m_table.get())
        m_table.replace(*this, table);
    if (table)
        Initialize();
}

// Loads the active pairs and reduces them to their centroids. Sta, Nov and Vahy are filled in the
// same pass, so one index means the same pair in all three; SolveWeighted relies on that. Error 1
// means there is no table.
void TTransformation::Initialize()
{
    SetError(0);
    TTransformationTable *table = m_table.get();
    if (!table) {
        SetError(1);
        return;
    }
    NelzeVypocistKlic = false;
    ZdrojStred = CilStred = TrBod{};
    PocetIdentBodu = table->ActivePointsCount();
    Sta.clear();
    Nov.clear();
    Vahy.clear();
    const bool spatial = Dimense == 3;
    for (int i = 0; i < table->GetCount(); ++i) {
        const TIDBod *p = table->GetIDBod(i);
        if (!p || !p->Active)
            continue;
        Vahy.push_back(p->Vaha);
        // In the plane case z is forced to 0, so heights stored in the table cannot enter the
        // centroids.
        Sta.push_back({p->zX, p->zY, spatial ? p->zZ : 0.0});
        Nov.push_back({p->cX, p->cY, spatial ? p->cZ : 0.0});
    }
    // Leaving here on an empty set avoids a division by zero in the means; the centroids then stay
    // at the zeros set above.
    const double n = double(Sta.size());
    if (n == 0)
        return;
    for (size_t i = 0; i < Sta.size(); ++i) {
        ZdrojStred.x += Sta[i].x / n;
        ZdrojStred.y += Sta[i].y / n;
        ZdrojStred.z += Sta[i].z / n;
        CilStred.x += Nov[i].x / n;
        CilStred.y += Nov[i].y / n;
        CilStred.z += Nov[i].z / n;
    }
    // Source x values 100, 200 and 300 have the mean 200 and become -100, 0 and 100. Small numbers
    // around zero keep the normal equations well conditioned when the coordinates themselves are
    // large. The transform methods must subtract and add the same centroids.
    for (size_t i = 0; i < Sta.size(); ++i) {
        Sta[i] = {Sta[i].x - ZdrojStred.x, Sta[i].y - ZdrojStred.y, Sta[i].z - ZdrojStred.z};
        Nov[i] = {Nov[i].x - CilStred.x, Nov[i].y - CilStred.y, Nov[i].z - CilStred.z};
    }
}

// The base versions leave the destination arguments as they were; a derived class supplies the
// real mapping.
void TTransformation::TransformXY(double, double, double &, double &) const {}
void TTransformation::InvTransformXY(double, double, double &, double &) const {}
void TTransformation::TransformXYZ(double, double, double, double &, double &, double &) const {}
void TTransformation::InvTransformXYZ(double, double, double, double &, double &, double &) const {}

// Residuals are target minus transformed source. Inactive points get theirs too, which shows how
// well they would fit, but only active points enter the mean errors.
void TTransformation::EvaluateDifferences()
{
    TTransformationTable *table = m_table.get();
    if (!table)
        return;
    const bool spatial = Dimense == 3;
    double sx = 0, sy = 0, sz = 0;
    int active = 0;
    for (int i = 0; i < table->GetCount(); ++i) {
        TIDBod *p = table->GetIDBod(i);
        if (!p)
            continue;
        double tx = 0, ty = 0, tz = 0;
        TransformXYZ(p->zX, p->zY, p->zZ, tx, ty, tz);
        p->OdchX = p->cX - tx;
        p->OdchY = p->cY - ty;
        if (spatial)
            p->OdchZ = p->cZ - tz;
        if (!p->Active)
            continue;
        ++active;
        sx += p->OdchX * p->OdchX;
        sy += p->OdchY * p->OdchY;
        sz += p->OdchZ * p->OdchZ;
    }
    // The divisor is the number of active points less one. Four active points with x residuals of
    // 0.1, -0.1, 0.1 and -0.1 give sx = 0.04 and mX = sqrt(0.04 / 3), about 0.115. With fewer than
    // two active points all means are set to 0.
    const int f = active - 1;
    if (f < 1) {
        table->mX = table->mY = table->mZ = table->mP = 0;
        return;
    }
    table->mX = std::sqrt(sx / f);
    table->mY = std::sqrt(sy / f);
    double sum = table->mX * table->mX + table->mY * table->mY;
    if (spatial) {
        table->mZ = std::sqrt(sz / f);
        sum += table->mZ * table->mZ;
    }
    table->mP = std::sqrt(sum);
}

// Dimense chooses the spatial or the plane methods and Invert the direction. The plane calls do
// not write Tr_Z.
void TTransformation::DoIt()
{
    TTool::DoIt();
    if (Dimense == 3) {
        if (Invert)
            InvTransformXYZ(X, Y, Z, Tr_X, Tr_Y, Tr_Z);
        else
            TransformXYZ(X, Y, Z, Tr_X, Tr_Y, Tr_Z);
    } else if (Invert) {
        InvTransformXY(X, Y, Tr_X, Tr_Y);
    } else {
        TransformXY(X, Y, Tr_X, Tr_Y);
    }
}

// Gauss-Jordan inversion with full pivoting, done inside the matrix itself. The matrix must be
// square and smaller than 22 rows. On a zero pivot it answers false and leaves the matrix partly
// reduced, so its contents are then of no use.
bool TTransformation::InvertInPlace(std::vector<std::vector<double>> &a)
{
    const int n = int(a.size());
    if (n >= 22)
        return false;
    std::vector<int> pivotRow(size_t(n), 0), pivotCol(size_t(n), 0);
    for (int k = 0; k < n; ++k) {
        int pr = k, pc = k;
        // The largest absolute value of the block not yet reduced becomes the pivot, which limits
        // rounding errors. Its row and column are recorded so that the interchanges can be undone
        // at the end.
        double best = std::fabs(a[k][k]);
        for (int i = k; i < n; ++i)
            for (int j = k; j < n; ++j)
                if (std::fabs(a[i][j]) > best) {
                    best = std::fabs(a[i][j]);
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
        const double p = a[k][k];
        if (p == 0.0)
            return false;
        // The order of the next steps matters: the pivot column is divided by -p first, the rest
        // is updated with the still undivided pivot row, and only then are that row and the pivot
        // replaced. For rows (4, 2) and (2, 3) the first pass gives (0.25, 0.5) and (-0.5, 2), the
        // second (0.375, -0.25) and (-0.25, 0.5), which is the inverse.
        for (int i = 0; i < n; ++i)
            if (i != k)
                a[i][k] /= -p;
        for (int i = 0; i < n; ++i)
            if (i != k)
                for (int j = 0; j < n; ++j)
                    if (j != k)
                        a[i][j] += a[i][k] * a[k][j];
        for (int j = 0; j < n; ++j)
            if (j != k)
                a[k][j] /= p;
        a[k][k] = 1.0 / p;
    }
    // A row interchange of the matrix is a column interchange of its
    // inverse and the other way round.
    for (int k = n - 1; k >= 0; --k) {
        // Undone from the last interchange to the first, since each one was made on top of those
        // before it.
        const int pr = pivotRow[size_t(k)], pc = pivotCol[size_t(k)];
        if (pr != k)
            for (int i = 0; i < n; ++i)
                std::swap(a[size_t(i)][size_t(pr)], a[size_t(i)][size_t(k)]);
        if (pc != k)
            std::swap(a[size_t(pc)], a[size_t(k)]);
    }
    return true;
}

// Builds the normal equations N = A'WA and u = A'WL, inverts N and answers N^-1 * u in out. Each
// group of r consecutive rows of A shares one weight, so w needs an entry per group. On failure
// out is not touched.
bool TTransformation::SolveWeighted(const std::vector<double> &w, const std::vector<std::vector<double>> &A,
                                    const std::vector<double> &L, int r, int n, std::vector<double> &out)
{
    if (n >= 22 || r < 1)
        return false;
    std::vector<std::vector<double>> N(size_t(n), std::vector<double>(size_t(n), 0.0));
    std::vector<double> u(size_t(n), 0.0);
    for (size_t k = 0; k < A.size(); ++k) {
        // With r = 2, rows 4 and 5 both belong to the third pair and use w[2].
        const double wk = w[k / size_t(r)];
        for (int i = 0; i < n; ++i) {
            u[size_t(i)] += wk * A[k][size_t(i)] * L[k];
            for (int j = 0; j < n; ++j)
                N[size_t(i)][size_t(j)] += wk * A[k][size_t(i)] * A[k][size_t(j)];
        }
    }
    if (!InvertInPlace(N))
        return false;
    out.assign(size_t(n), 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            out[size_t(i)] += N[size_t(i)][size_t(j)] * u[size_t(j)];
    return true;
}

PLUVO_DEFINE_CLASS_NOPROPS(TTransformation2D, TTransformation, "e_Transformation")

void TTransformation2D::Initialize()
{
    Dimense = 2;
    TTransformation::Initialize();
}

PLUVO_DEFINE_CLASS_NOPROPS(TTransformation_Afinni2D, TTransformation2D, "e_Transformation")

namespace {

// The two rows of each pair (x, y) -> (X, Y) and their observations.
bool fitAffineKey(const std::vector<double> &w, const std::vector<std::array<double, 4>> &pairs,
                  TTransformation::Key &key)
{
    // Each pair gives one row for X and one for Y, hence the 2 rows per weight and 6 unknowns
    // passed below. The key is written only after the solution succeeds.
    std::vector<std::vector<double>> A;
    std::vector<double> L;
    for (const auto &p : pairs) {
        A.push_back({p[0], p[1], 1, 0, 0, 0});
        L.push_back(p[2]);
        A.push_back({0, 0, 0, p[0], p[1], 1});
        L.push_back(p[3]);
    }
    std::vector<double> solution;
    if (!TTransformation::SolveWeighted(w, A, L, 2, 6, solution))
        return false;
    for (size_t i = 0; i < 6; ++i)
        key[i] = solution[i];
    return true;
}

} // namespace

void TTransformation_Afinni2D::Initialize()
{
    // An affine key has six unknowns and each pair gives two equations, so three pairs are the
    // minimum. Fewer set error 3 before anything is recomputed; a missing table falls through to
    // the base class, which sets error 1.
    DostatecnyPocetDvojic = 3;
    TTransformationTable *table = TransformationTable();
    if (table && table->ActivePointsCount() < DostatecnyPocetDvojic) {
        NelzeVypocistKlic = true;
        SetError(3);
        return;
    }
    TTransformation2D::Initialize();
    if (Error() != 0)
        return;
    std::vector<std::array<double, 4>> forward, inverse;
    for (size_t i = 0; i < Sta.size(); ++i) {
        forward.push_back({Sta[i].x, Sta[i].y, Nov[i].x, Nov[i].y});
        // The inverse key is fitted on its own with source and target exchanged, not derived from
        // the forward key. When the points do not fit exactly, going there and back need not
        // return precisely the starting point.
        inverse.push_back({Nov[i].x, Nov[i].y, Sta[i].x, Sta[i].y});
    }
    Key k = Klic;
    if (!fitAffineKey(Vahy, forward, k)) {
        NelzeVypocistKlic = true;
        SetError(2);
        return;
    }
    Klic = k;
    k = InvKlic;
    if (!fitAffineKey(Vahy, inverse, k)) {
        NelzeVypocistKlic = true;
        SetError(2);
        return;
    }
    InvKlic = k;
}

// The key works on centred coordinates. With centroids (100, 200) and (500, 700) and a key that
// only doubles, (110, 205) is reduced to (10, 5), scaled to (20, 10) and moved to (520, 710).
void TTransformation_Afinni2D::TransformXY(double srcX, double srcY, double &destX, double &destY) const
{
    const double x = srcX - ZdrojStred.x, y = srcY - ZdrojStred.y;
    destX = Klic[0] * x + Klic[1] * y + Klic[2] + CilStred.x;
    destY = Klic[3] * x + Klic[4] * y + Klic[5] + CilStred.y;
}

// Mirrors TransformXY: the target centroid is subtracted first and the source centroid added last.
void TTransformation_Afinni2D::InvTransformXY(double srcX, double srcY, double &destX, double &destY) const
{
    const double x = srcX - CilStred.x, y = srcY - CilStred.y;
    destX = InvKlic[0] * x + InvKlic[1] * y + InvKlic[2] + ZdrojStred.x;
    destY = InvKlic[3] * x + InvKlic[4] * y + InvKlic[5] + ZdrojStred.y;
}

// Lets EvaluateDifferences, which calls the spatial form in every case, work with a plane key; the
// source height is ignored and the result height is 0.
void TTransformation_Afinni2D::TransformXYZ(double srcX, double srcY, double, double &destX, double &destY,
                                            double &destZ) const
{
    destZ = 0;
    TransformXY(srcX, srcY, destX, destY);
}

void TTransformation_Afinni2D::InvTransformXYZ(double srcX, double srcY, double, double &destX, double &destY,
                                               double &destZ) const
{
    destZ = 0;
    InvTransformXY(srcX, srcY, destX, destY);
}

} // namespace pluvo
