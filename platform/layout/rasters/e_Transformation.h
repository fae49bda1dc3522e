#pragma once

// Identical points and the plane transformations fitted to them by weighted
// least squares. An identical point pairs a source position (a picture
// pixel, a tablet position, a coordinate of an old drawing) with the map
// position of the same place. A transformation fits a forward key (source
// to map) and, on its own, an inverse key, both in coordinates reduced to
// the centroids of the active points, and gives every point its residual
// and the table its mean errors. The affine transformation has 6
// parameters, the collinear (plane projective) one 8.
//
// Everything is computed in extended precision (`long double`, the x87
// 80-bit reals on this platform): the map coordinates of the national grid
// are about a million metres, and the normal equations square them.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"

#include <array>
#include <vector>

namespace pluvo {

// A position of a transformation's working state.
struct TTrBod {
    long double x = 0, y = 0, z = 0;
};
using TExtVector = std::vector<long double>;
// The key of a transformation: the affine one uses entries 0 to 5, the
// collinear one 0 to 7.
using TKlic = std::array<long double, 21>;

class TIDBod : public TOwnerElement {
    PLUVO_CLASS(TIDBod, TOwnerElement)
public:
    // The point's number is its name.
    QString GetName() const override { return QString::number(m_cislo); }
    void SetName(const QString &name) override { m_cislo = name.trimmed().toInt(); }

    int Cislo() const { return m_cislo; }
    void SetCislo(int v) { m_cislo = v; }

    int m_cislo = 0;
    long double zX = 0, zY = 0, zZ = 0;
    long double cX = 0, cY = 0, cZ = 0;
    long double OdchX = 0, OdchY = 0, OdchZ = 0;
    long double Vaha = 1.0L;
    QString Comment;
    bool Active = true;
};

class TTransformationTable : public TOwnerEntity {
    PLUVO_CLASS(TTransformationTable, TOwnerEntity)
public:
    TIDBod *GetIDBod(int index) const;
    int ActivePointsCount() const;

    QString TransformationName;
    long double mX = 0, mY = 0, mZ = 0, mP = 0;
};

class TTransformation : public TTool {
    PLUVO_CLASS(TTransformation, TTool)
public:
    using Key = TKlic;

    TTransformationTable *TransformationTable() const { return m_table.get(); }
    // Frees a different table held before, holds the new one as a child
    // and initialises.
    void SetTransformationTable(TTransformationTable *table);

    virtual void Initialize();
    // Each answers false, leaving the destination as it was, when the point
    // cannot be mapped (a collinear denominator of 0); the base maps
    // nothing.
    virtual bool TransformXY(long double srcX, long double srcY, long double &destX, long double &destY) const;
    virtual bool InvTransformXY(long double srcX, long double srcY, long double &destX, long double &destY) const;
    virtual bool TransformXYZ(long double srcX, long double srcY, long double srcZ, long double &destX,
                              long double &destY, long double &destZ) const;
    virtual bool InvTransformXYZ(long double srcX, long double srcY, long double srcZ, long double &destX,
                                 long double &destY, long double &destZ) const;
    void EvaluateDifferences();
    // Maps (X, Y[, Z]) into (Tr_X, Tr_Y[, Tr_Z]). Without a computed key it
    // maps nothing and leaves a non-zero Error (1 when no key was ever
    // computed); a point the key cannot map sets Error 4.
    void DoIt() override;

    bool KlicVypocten() const { return !NelzeVypocistKlic; }
    const TKlic &ForwardKey() const { return Klic; }
    const TKlic &InverseKey() const { return InvKlic; }
    void SetEvalDiff(bool) { EvaluateDifferences(); }

    // Solves the weighted normal equations of the rows (r rows per pair,
    // n unknowns); false when the matrix cannot be inverted.
    static bool SolveWeighted(const TExtVector &w, const std::vector<TExtVector> &A, const TExtVector &L, int r,
                              int n, TExtVector &out);
    // Gauss-Jordan inversion with complete pivoting, in place; false on a
    // pivot of exactly 0 or n above 21.
    static bool InvertInPlace(std::vector<TExtVector> &N);

    long double X = 0, Y = 0, Z = 0;
    long double Tr_X = 0, Tr_Y = 0, Tr_Z = 0;
    QString TransformationName;
    QString TransformationTableName;
    bool Invert = false;
    quint8 Dimense = 0;
    int PocetIdentBodu = 0;
    int DostatecnyPocetDvojic = 0;
    // No key exists before the first initialisation that computes one.
    bool NelzeVypocistKlic = true;

protected:
    std::vector<TTrBod> Sta, Nov;
    TExtVector Vaha;
    TTrBod ZdrojStred, CilStred;
    TKlic Klic{};
    TKlic InvKlic{};

private:
    ChildField<TTransformationTable> m_table;
};

class TTransformation2D : public TTransformation {
    PLUVO_CLASS(TTransformation2D, TTransformation)
public:
    void Initialize() override;
    // The plane classes map a spatial point by its plane part, with Z 0.
    bool TransformXYZ(long double srcX, long double srcY, long double srcZ, long double &destX, long double &destY,
                      long double &destZ) const override;
    bool InvTransformXYZ(long double srcX, long double srcY, long double srcZ, long double &destX,
                         long double &destY, long double &destZ) const override;

protected:
    // The fit shared by the plane classes: the minimum number of active
    // pairs, then the forward and the inverse key from the rows that
    // `rows` appends for one pair (source, target, coefficients,
    // observations), n unknowns.
    using RowMaker = void (*)(const TTrBod &src, const TTrBod &dst, std::vector<TExtVector> &A, TExtVector &L);
    void FitPlaneKeys(int minimum, int n, RowMaker rows);
};

class TTransformation_Afinni2D : public TTransformation2D {
    PLUVO_CLASS(TTransformation_Afinni2D, TTransformation2D)
public:
    void Initialize() override;
    bool TransformXY(long double srcX, long double srcY, long double &destX, long double &destY) const override;
    bool InvTransformXY(long double srcX, long double srcY, long double &destX, long double &destY) const override;
};

class TTransformation_Kolinearni2D : public TTransformation2D {
    PLUVO_CLASS(TTransformation_Kolinearni2D, TTransformation2D)
public:
    void Initialize() override;
    bool TransformXY(long double srcX, long double srcY, long double &destX, long double &destY) const override;
    bool InvTransformXY(long double srcX, long double srcY, long double &destX, long double &destY) const override;
};

} // namespace pluvo
