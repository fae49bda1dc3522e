#pragma once

// Areas under nature protection: what of a management unit lies in sites of
// European importance and bird areas, national and other nature reserves
// and monuments, contractually protected areas, protected landscape areas
// and national parks by zone, and under the special statuses of stands.
//
// `TPlochyOchrPrirMN` sums each designation over the whole unit (with the
// unit's total area, so shares can be given); `TSkupinyOchrPrirMN` keeps
// the designations compartment by compartment and by the organisational
// levels of the stands, each row with a short text naming the
// sub-compartments, stands and stand groups it covers.

#include "forest/reports/statistics/e_StatistickaMnozina.h"
#include "platform/core/elements/ChildField.h"

#include <QHash>

#include <memory>
#include <vector>

namespace pluvo {

class TLesniPlosnyPrvek;

// One protection designation of an areal element: its kind ("EVL",
// "CHKO", ...), the code of the protected area within the kind, the area's
// name from the code lists and the zone ("0" but for CHKO and NP).
struct OznaceniOchrany {
    QString druh;
    int kod = 0;
    QString jmeno;
    QString zona;
};

// The designations of an areal element in their fixed order: every EVL,
// NPP and NPR code of its code sets, every special status of its stand,
// then PO, CHKO, NP, PP, PR and SCHU when their code is above 0. A repeated
// code is a repeated designation.
std::vector<OznaceniOchrany> OznaceniOchranyPrvku(TLesniPlosnyPrvek &prvek);

// The kinds of designation in the order the workbooks show them.
const QStringList &DruhyOchranyVSestavach();

// The areas of one designation, shared by the rows of both sets.
class TPlochyOchrPrir : public TOwnerEntity {
    PLUVO_CLASS(TPlochyOchrPrir, TOwnerEntity)
public:
    QString OchrPrir;
    int SpecOchr = 0;
    QString OchrJmeno;
    QString Zona;
    double porPuda = 0.0;
    double Bzl_Pl = 0.0;
    double Jine_Pl = 0.0;
    double Ost_PL = 0.0;

    // The kind padded to 5 and the code to 10 with "-", then the zone: "-"
    // sorts before digits and letters, so codes sort by value.
    QString OchrPrir_SpecOchr_Zona() const;
};

// Areas by protection designation over the whole unit.
class TPlochyOchrPrirMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyOchrPrirMN, TStatistickaMnozina)
public:
    TPlochyOchrPrirMN();

    // The unit's total area (every areal element, with or without a
    // designation), in hectares.
    double plochaLHC() const { return m_plochaLHC; }
    void SetplochaLHC(double plocha) { m_plochaLHC = plocha; }

    // Adds one areal element: its area to the row of each of its
    // designations.
    void PripoctiLesniPlosnyPrvek(TLesniPlosnyPrvek &VPrv);
    // The row of the designation (kind, code and zone, compared exactly),
    // made and appended when missing; an existing row keeps its name. None
    // after an error, which is one protocol line naming the step reached
    // and `prvek` (when given); nothing is added then.
    TPlochyOchrPrir *najdiNeboVytvorPrvekOchr(const QString &VOchrPrir, int VSpecOchr,
                                              const QString &VOchrJmeno, const QString &VZona,
                                              const TLesniPlosnyPrvek *prvek = nullptr);
    // A new set with the rows of one kind (compared upper-cased without
    // blanks), sorted ascending by their key. The rows are shared with
    // this set, which keeps owning them: freeing the selection frees none
    // of them while this set holds them.
    std::unique_ptr<TPlochyOchrPrirMN> vyberPodleOchrPrir(const QString &VOchrPrir);

protected:
    void pripravRadky() override;
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
    void predZaznamy() override;

private:
    double m_plochaLHC = 0.0;
    QHash<QString, WeakRef<TPlochyOchrPrir>> m_radkyDleOznaceni;
};

// One covered element of a row of the stand-group set: sub-compartment,
// stand and the stand group (or the number of a non-stocked, other-land or
// other-area row).
class TDilPorPSK : public TOwnerEntity {
    PLUVO_CLASS(TDilPorPSK, TOwnerEntity)
public:
    QString Dil;
    QString Por;
    QString Psk;
    QString DilPor() const { return Dil + Por; }
};

class TDilPorPskMN : public TLesniMnozina {
    PLUVO_CLASS(TDilPorPskMN, TLesniMnozina)
public:
    TDilPorPskMN();
};

// A designation within one compartment and one set of organisational
// levels.
class TSkupinyOchrPrir : public TOwnerEntity {
    PLUVO_CLASS(TSkupinyOchrPrir, TOwnerEntity)
public:
    TSkupinyOchrPrir();

    QString OchrPrir;
    int SpecOchr = 0;
    QString OchrJmeno;
    QString Zona;
    QString OrgUR1Och;
    QString OrgUR2Och;
    QString OrgUR3Och;
    QString OrgUR1OchNazev;
    QString OrgUR2OchNazev;
    QString OrgUR3OchNazev;
    int OddOch = 0;
    QString ZkrDilPorPSK;
    double porPuda = 0.0;
    double Bzl_Pl = 0.0;
    double Jine_Pl = 0.0;
    double Ost_PL = 0.0;

    // The three level names joined with ",", leaving out an empty name and
    // a code-list placeholder (beginning with "*").
    QString OrgUROchNazvy() const;
    // The designation key, then the three levels padded to 5 and the
    // compartment to 4 with "-".
    QString OchrPrir_SpecOchr_Zona_Orgur_ODD() const;
    // The covered elements, made with the row.
    TDilPorPskMN *DilPorPskMN() const { return m_dilPorPskMN.get(); }

private:
    ChildField<TDilPorPskMN> m_dilPorPskMN;
};

// Protection designations by compartment and organisational levels.
class TSkupinyOchrPrirMN : public TStatistickaMnozina {
    PLUVO_CLASS(TSkupinyOchrPrirMN, TStatistickaMnozina)
public:
    TSkupinyOchrPrirMN();

    // The index of the first row of the compartment being added.
    int IPrvnihoRadkuODD() const { return m_prvniRadekOdd; }

    // Adds one areal element of the compartment being added: its area and
    // its designation to the row of each designation.
    void PripoctiLesniPlosnyPrvek(TLesniPlosnyPrvek &VPrv);
    // The row of the identity among the rows of the compartment being
    // added, made when missing (an existing row keeps its names); none
    // after an error, named in one protocol line with `prvek`.
    TSkupinyOchrPrir *najdiNeboVytvorPrvekOchr(const QString &VOchrPrir, int VSpecOchr,
                                               const QString &VOchrJmeno, const QString &VZona,
                                               const QString &VOrgUR1Och, const QString &VOrgUR2Och,
                                               const QString &VOrgUR3Och, int VOddOch,
                                               const QString &VOrgUR1OchNazev, const QString &VOrgUR2OchNazev,
                                               const QString &VOrgUR3OchNazev,
                                               const TLesniPlosnyPrvek *prvek = nullptr);
    // A new set with the rows of one kind, sorted ascending by their key;
    // the rows are shared as in TPlochyOchrPrirMN::vyberPodleOchrPrir.
    std::unique_ptr<TSkupinyOchrPrirMN> vyberPodleOchrPrir(const QString &VOchrPrir);

    // The group changes of a set sorted by the key, for row `iv` against
    // the row before it; true at 0 and past the last row.
    bool ZmenaOchrLokality(int iv);
    bool ZmenaOchrLokalityCiZony(int iv);
    bool ZmenaOrgUr(int iv);

    // The coverage text of every row of the compartment from row `odRadku`
    // on: the compartment's sub-compartments, stands and their element
    // counts indexed once, then each row's entries counted against them.
    void SestavZkratkyPokryti(TOddeleni &odd, int odRadku);

protected:
    void pripravRadky() override;
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
    void predZaznamy() override;

private:
    // A stand's levels, their names and its place, read once for all the
    // areal elements of the stand.
    struct UdajePorostu;
    void pripoctiPrvek(TLesniPlosnyPrvek &VPrv, UdajePorostu &udaje);
    TSkupinyOchrPrir *radekSkupiny(int i);
    int m_prvniRadekOdd = 0;
    // The rows of the compartment being added by their identity.
    QHash<QString, WeakRef<TSkupinyOchrPrir>> m_radkyOddeleni;
};

// Registers the classes of the nature-protection sets.
void InitOchranaPrirodyStatistics();

} // namespace pluvo
