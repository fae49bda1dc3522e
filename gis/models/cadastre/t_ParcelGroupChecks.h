#pragma once

// The parcel-group walker and the checks built on it. TFindSKPInParcelModel
// walks a parcel model (its input) cadastral area by cadastral area and
// group by group, optionally sums the groups' cadastral areas from their
// parcels, and sorts suspicious groups into named collections under its
// output "SKP". TKontrola_SKP checks the parcel layer, the cadastral areas
// and the groups, one collection per kind of error. The area balancing
// builds on the same walk.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TRectEntity;
class Tgis_Katastr;
class Tgis_SkupinaParcel;

// Half away from zero to a power of ten (digit -2: hundredths).
double RoundToDigit(double value, int digit);

class TFindSKPInParcelModel : public TTool {
    PLUVO_CLASS(TFindSKPInParcelModel, TTool)
public:
    void DoIt() override;

    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    int aPlochaDigit() const { return m_plochaDigit; }
    void SetaPlochaDigit(int v) { m_plochaDigit = v; }
    int aSKPDigit() const { return m_skpDigit; }
    void SetaSKPDigit(int v) { m_skpDigit = v; }
    bool ByZeroParcela() const { return m_byZero; }
    void SetByZeroParcela(bool v) { m_byZero = v; }
    bool ByMultiParcela() const { return m_byMultiParcela; }
    void SetByMultiParcela(bool v) { m_byMultiParcela = v; }
    bool ByMultiArea() const { return m_byMultiArea; }
    void SetByMultiArea(bool v) { m_byMultiArea = v; }
    bool ByDeviation() const { return m_byDeviation; }
    void SetByDeviation(bool v) { m_byDeviation = v; }
    bool Reset_KVALP_Vymera() const { return m_resetKvalp; }
    void SetReset_KVALP_Vymera(bool v) { m_resetKvalp = v; }
    bool DontUsePARVYM() const { return m_dontUseParvym; }
    void SetDontUsePARVYM(bool v) { m_dontUseParvym = v; }
    QString PText() const { return m_pText; }

    // The output "SKP" and its collections, made on first use.
    TEntity *OE();
    TRectEntity *SKPZero();
    TRectEntity *SKPMulti();
    TRectEntity *SKPDeviation();
    // The collection of that name under OE, made when missing.
    TRectEntity *Collection(const QString &name);
    // Adds the element to the collection and widens its box by it.
    static void Collect(TRectEntity *collection, TElement *element);

    virtual void ProcessSKP(Tgis_SkupinaParcel *group);
    virtual void ProcessKU(Tgis_Katastr *) {}
    virtual void ProcessBefore() {}

    // Whether the map area deviates from the cadastral area (both in
    // hectares, rounded to the digits first).
    bool Deviates(double vymera, double plochaHa) const;

protected:
    ChildField<TEntity> m_oe;
    QString m_comment;
    int m_plochaDigit = 0;
    int m_skpDigit = 0;
    bool m_byZero = false;
    bool m_byMultiParcela = false;
    bool m_byMultiArea = false;
    bool m_byDeviation = false;
    bool m_resetKvalp = false;
    bool m_dontUseParvym = false;
    QString m_pText;
};

class TKontrola_SKP : public TFindSKPInParcelModel {
    PLUVO_CLASS(TKontrola_SKP, TFindSKPInParcelModel)
public:
    TEntity *ARE_PAR() const { return m_arePar.get(); }
    void SetARE_PAR(TEntity *v) { m_arePar = v; }
    TEntity *ARE_DET() const { return m_areDet.get(); }
    void SetARE_DET(TEntity *v) { m_areDet = v; }

    void DoIt() override;
    void ProcessSKP(Tgis_SkupinaParcel *group) override;
    void ProcessKU(Tgis_Katastr *area) override;
    void ProcessBefore() override;

    // The names of the error collections, in the order of their
    // properties (Er_PARNoKU ... Er_SKP_DETCheckSum).
    static const QStringList &ErrorNames();
    TRectEntity *ErrorCollection(int index) { return Collection(ErrorNames().at(index)); }
#define VOREM_SKP_ERROR(Name, index)                                                                         \
    TRectEntity *Name()                                                                                      \
    {                                                                                                        \
        return ErrorCollection(index);                                                                       \
    }
    VOREM_SKP_ERROR(Er_PARNoKU, 0)
    VOREM_SKP_ERROR(Er_PARNoSKP, 1)
    VOREM_SKP_ERROR(Er_EmptyKU, 2)
    VOREM_SKP_ERROR(Er_KUNoPAR, 3)
    VOREM_SKP_ERROR(Er_KUNoSKP, 4)
    VOREM_SKP_ERROR(Er_KUNumbering, 5)
    VOREM_SKP_ERROR(Er_MultiPARCheckSum, 6)
    VOREM_SKP_ERROR(Er_EmptySKP, 7)
    VOREM_SKP_ERROR(Er_SKPNoPar, 8)
    VOREM_SKP_ERROR(Er_SKPNoDET, 9)
    VOREM_SKP_ERROR(Er_SKPParzar, 10)
    VOREM_SKP_ERROR(Er_SKP_PARCheckSum, 11)
    VOREM_SKP_ERROR(Er_SKPKvalp, 12)
    VOREM_SKP_ERROR(Er_SKP0Parzar, 13)
    VOREM_SKP_ERROR(Er_SKP0Geometry, 14)
    VOREM_SKP_ERROR(Er_SKP0DET, 15)
    VOREM_SKP_ERROR(Er_SKPDETKvalp, 16)
    VOREM_SKP_ERROR(Er_SKPPart, 17)
    VOREM_SKP_ERROR(Er_SKP_DETCheckSum, 18)
#undef VOREM_SKP_ERROR

private:
    WeakRef<TEntity> m_arePar;
    WeakRef<TEntity> m_areDet;
};

} // namespace pluvo
