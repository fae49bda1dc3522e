#pragma once

// Identical points and the plane affine transformation fitted to them by
// weighted least squares. An identical point pairs a source position (a
// tablet position, a picture pixel) with the map position of the same
// place. The transformation fits a forward key (source to map) and, on its
// own, an inverse key, both in coordinates reduced to the centroids of the
// active points, and gives every point its residual and the table its
// mean errors.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"

#include <array>
#include <vector>

namespace pluvo {

class TIDBod : public TOwnerElement {
    PLUVO_CLASS(TIDBod, TOwnerElement)
public:
    // The point's number is its name.
    QString GetName() const override { return QString::number(m_cislo); }
    void SetName(const QString &name) override { m_cislo = name.trimmed().toInt(); }

    int Cislo() const { return m_cislo; }
    void SetCislo(int v) { m_cislo = v; }

    int m_cislo = 0;
    double zX = 0, zY = 0, zZ = 0;
    double cX = 0, cY = 0, cZ = 0;
    double OdchX = 0, OdchY = 0, OdchZ = 0;
    double Vaha = 1.0;
    QString Comment;
    bool Active = true;
};

class TTransformationTable : public TOwnerEntity {
    PLUVO_CLASS(TTransformationTable, TOwnerEntity)
public:
    TIDBod *GetIDBod(int index) const;
    int ActivePointsCount() const;

    QString TransformationName;
    double mX = 0, mY = 0, mZ = 0, mP = 0;
};

class TTransformation : public TTool {
    PLUVO_CLASS(TTransformation, TTool)
public:
    using Key = std::array<double, 21>;

    TTransformationTable *TransformationTable() const { return m_table.get(); }
    // Frees a different table held before, holds the new one as a child
    // and initialises.
    void SetTransformationTable(TTransformationTable *table);

    virtual void Initialize();
    virtual void TransformXY(double srcX, double srcY, double &destX, double &destY) const;
    virtual void InvTransformXY(double srcX, double srcY, double &destX, double &destY) const;
    virtual void TransformXYZ(double srcX, double srcY, double srcZ, double &destX, double &destY,
                              double &destZ) const;
    virtual void InvTransformXYZ(double srcX, double srcY, double srcZ, double &destX, double &destY,
                                 double &destZ) const;
    void EvaluateDifferences();
    void DoIt() override;

    bool KlicVypocten() const { return !NelzeVypocistKlic; }
    const Key &ForwardKey() const { return Klic; }
    void SetEvalDiff(bool) { EvaluateDifferences(); }

    // Solves the weighted normal equations of the rows (r rows per pair,
    // n unknowns); false when the matrix cannot be inverted.
    static bool SolveWeighted(const std::vector<double> &w, const std::vector<std::vector<double>> &A,
                              const std::vector<double> &L, int r, int n, std::vector<double> &out);
    // Gauss-Jordan inversion with complete pivoting, in place; false on a
    // pivot of exactly 0 or n above 21.
    static bool InvertInPlace(std::vector<std::vector<double>> &N);

    double X = 0, Y = 0, Z = 0;
    double Tr_X = 0, Tr_Y = 0, Tr_Z = 0;
    QString TransformationName;
    QString TransformationTableName;
    bool Invert = false;
    quint8 Dimense = 0;
    int PocetIdentBodu = 0;
    int DostatecnyPocetDvojic = 0;
    bool NelzeVypocistKlic = false;

protected:
    struct TrBod {
        double x = 0, y = 0, z = 0;
    };
    std::vector<TrBod> Sta, Nov;
    std::vector<double> Vahy;
    TrBod ZdrojStred, CilStred;
    Key Klic{};
    Key InvKlic{};

private:
    ChildField<TTransformationTable> m_table;
};

class TTransformation2D : public TTransformation {
    PLUVO_CLASS(TTransformation2D, TTransformation)
public:
    void Initialize() override;
};

class TTransformation_Afinni2D : public TTransformation2D {
    PLUVO_CLASS(TTransformation_Afinni2D, TTransformation2D)
public:
    void Initialize() override;
    void TransformXY(double srcX, double srcY, double &destX, double &destY) const override;
    void InvTransformXY(double srcX, double srcY, double &destX, double &destY) const override;
    void TransformXYZ(double srcX, double srcY, double srcZ, double &destX, double &destY,
                      double &destZ) const override;
    void InvTransformXYZ(double srcX, double srcY, double srcZ, double &destX, double &destY,
                         double &destZ) const override;
};

} // namespace pluvo
