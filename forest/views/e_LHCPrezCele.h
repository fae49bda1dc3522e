#pragma once

// The flat view of a forest management unit (TLHCPrezCele): the values of
// the unit's current element chain (compartment, sub-compartment, stand,
// stand group, storey, species row and the rows hanging off them) as one
// record of named columns. Reports, queries, the data-entry grid and its
// cursor rules ask for any plan value by its column name alone.
//
// The view holds no data: every access walks from the bound unit down the
// chain of current elements. A read never adds an element: it walks the
// chain without creating (a set with elements and none current makes its
// last element current), and a level that is missing reads as the
// column's blank (0, the empty text, no; "   " for DR_ZKR, yes for
// Jehlicnaty and Jehlicnaty_ZAL). A write walks the chain creating what is
// missing (the "Vzdy" elements) and assigns the model property through its
// own setter, so a value read back can differ from the value written.
//
// Most columns are one property of one level (SloupceHodnot.inc); the
// others (colour codes, status flags, checks, damage sums, the bark-beetle
// balance) are computed here on each read. No value is cached: a view
// keeps only the elements of the chain found by its earlier reads and, per
// value column, the model property it reads on the class it last read it
// from, with the way its value is turned into the column's type.

#include "forest/model/levels/e_LHC.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"
#include "platform/core/elements/RememberedRef.h"
#include "platform/core/elements/WeakRef.h"

#include <memory>
#include <utility>

namespace pluvo {

class TDrevina;
class TEtaz;
class TLHC;
class TLesniMnozina;
class TPorost;
class TPorostniSkupina;
class TRadekLHEvidenceMN;
class Tmajetky;
class TmajetkyMN;

namespace flatview {

// The level of the chain a column reads.
enum class Uroven : quint8 {
    Celek,       // the unit itself
    Oddeleni,
    Dilec,
    Porost,
    Kategorie,   // the stand's current category row
    ZvlSt,       // the stand's current special-status row
    Skupina,     // stand group
    Bezlesi,
    JinyPozemek,
    Ostatni,
    Etaz,
    Drevina,
    Poskozeni,
    Zalesneni,
    Evidence,    // the current row of the unit's record book
    Majetek,     // the owner record of the current stand
};

// The column's published type; PodleModelu takes the type of the model
// property it forwards to.
enum class Druh : quint8 { Cele, Text, Realne, AnoNe, PodleModelu };
enum class Rezim : quint8 { CteniZapis, JenCteni, JenZapis };

struct SloupecHodnoty {
    const char *nazev;      // the column's name
    Uroven uroven;
    const char *vlastnost;  // the model property read and written
    Druh druh;
    Rezim rezim;
    const char *zapisDo;    // the model property a write goes to, when another
};

// The table of value columns, in the order they are published.
const SloupecHodnoty *SloupceHodnot();
int PocetSloupcuHodnot();
// The element class of a level.
const ClassInfo &TridaUrovne(Uroven level);

// The two switches every view shares for the whole run (ProvadetDrevinaExit
// on, ZobrazovatPoskozeni off at start); only the view's commands change
// them.
extern bool ProvadetDrevinaExitVsude;
extern bool ZobrazovatPoskozeniVsude;

} // namespace flatview

class TLHCPrezCele : public TObecnyLesniPrvek {
    PLUVO_CLASS(TLHCPrezCele, TObecnyLesniPrvek)
public:
    TLHCPrezCele();
    ~TLHCPrezCele() override;

    // The bound unit (not owned; not published): the unit open in the
    // program when the view is made, until its creator binds another. Every
    // read of the view starts from it, so its address is remembered until
    // an element is freed.
    RememberedRef<TLHC> LHCpc;
    // The unit's record book, where the record-book and bark-beetle columns
    // read (not owned; none: those columns read their blanks).
    WeakRef<TRadekLHEvidenceMN> RadekLHEvidenceMNpc;
    // The set of recognised seed stands the view is built for (not owned;
    // none: ZkrUznDr reads "nil"). Its species codes are read by the name
    // "ZkrUznanychDrevin", the statistics being a layer above the view.
    WeakRef<TElement> UznanePorostyMNpc;
    // The year of the bark-beetle balance columns.
    int RokKurovce() const { return m_rokKurovce; }
    void SetRokKurovce(int year) { m_rokKurovce = year; }

    // ---- the walks of the chain
    // The element of a level without creating anything; none when a set on
    // the way is empty.
    TElement *PrvekKdyzJe(flatview::Uroven level) const;
    // The element of a level, every missing level on the way created.
    TElement *PrvekVzdy(flatview::Uroven level);

    // ---- the value columns by their index in the table
    PropValue CtiSloupec(int index) const;
    void ZapisSloupec(int index, const PropValue &value);

    // ---- computed columns
    QString MAJ_NAZ1() const { return ownerNamePart(0); }
    QString MAJ_NAZ2() const { return ownerNamePart(1); }
    QString MAJ_NAZ3() const { return ownerNamePart(2); }
    bool ExistujeZVL_ST(int code) const;
    bool PSK_TEXTobsahujePastev() const;
    QString PSK_CELEOZNACENI() const;
    QString KategorieVcetnePrekryvu() const;
    void SetKategorieVcetnePrekryvu(const QString &text);
    int POSKOZ_R26() const;
    int POSKOZ_R26ZaEtaz() const { return damageOverStorey(26, 26); }
    int POSKOZ_R26_17ZaEtaz() const { return damageOverStorey(26, 17); }
    int POSKOZ_RZaEtaz() const;
    int SediBarvaZasob_a_M_Z_ZASOBY() const;
    int PredchZadZasob() const;
    int KonfliktBarevVZasobach() const;
    int AlesponJednoZAL_P_st_BAR() const;
    int Vyberny_LES() const;
    int JeToHolina() const;
    int MusiBytMZDi() const;
    int MusiBytDTOi() const;
    double StihlKoef() const;
    QString OddDilPorPskEtMinus() const;
    QString ZkrUznDr() const;
    int ProvadetDrevinaExit() const;
    int ZobrazovatPoskozeni() const;
    int PosledniDrevina() const;
    // Record checks: 1 passes, 0 fails.
    int OznSkupinyvPoradku() const;
    int OznEtazevPoradku() const;
    int HolinaAVek0vPoradku() const;
    int Vek0aZakmvPoradku() const;
    int LTvPoradku() const;
    int SLTnaPORSumava() const;
    int BON_AvPoradku() const;
    int DR_ZKRvPoradku() const;
    int ZAL_DRvPoradku() const;
    int VyskaAVekVPoradku() const;
    // The bark-beetle balance: kind 0 increase, 1 decrease, 2 state at the
    // end of the month (month 0: the state carried over).
    int Kurovec(int kind, int month) const;

    // The colour code of a property of a level's element; -1 without one.
    int BarvaSloupce(flatview::Uroven level, const char *property) const;
    // A code check: 1 passes, 0 fails (its rule by the check's index).
    int KontrolaCiselniku(int index) const;

    // One value of a level's element by property name; the blank of its
    // type when the element or the property is missing.
    PropValue Hodnota(flatview::Uroven level, const QString &property) const;
    QString HodnotaText(flatview::Uroven level, const QString &property) const;
    qint64 HodnotaCele(flatview::Uroven level, const QString &property) const;

    // The owner record of the current stand: the last one whose kind and
    // code equal the stand's, both trimmed; none without.
    Tmajetky *MajetekPorostu() const;

    // ---- commands (PrikazyPohledu.cpp, OpravyPohledu.cpp); the published
    // ones are write-only and run whatever value is written.
    // Walks the current compartment and, where the condition holds on the
    // view, writes the text to the view's property (which may be a command).
    void ZmenHodnotyPodlePodminek(const QString &PodminHS, const QString &JmenoProperty,
                                  const QString &AStringProperty);
    // The regeneration proposal for a storey with a percentage only.
    void NavrhniTOJenDlePROC_HS();
    // Stored in the unit's rule for the required reinforcing species.
    void SetZpusobVyplneniPovinnehoMZD(TZpusobVyplneniPovinnehoMZD way);

private:
    template <int I> void prikaz(bool);
    static void declareCommands(PropertyTable<TLHCPrezCele> &t);
    template <size_t... I> static void declareCommandRange(PropertyTable<TLHCPrezCele> &t, std::index_sequence<I...>);
    // The published accessors of the table-driven columns; the template's
    // number picks the column of its table.
    template <int I> qint32 celeSloupec() const { return qint32(cteniCisla(I)); }
    template <int I> void setCeleSloupec(qint32 v);
    template <int I> QString textSloupec() const { return cteniTextu(I); }
    template <int I> void setTextSloupec(const QString &v);
    template <int I> double realnySloupec() const { return cteniRealneho(I); }
    template <int I> void setRealnySloupec(double v);
    template <int I> bool anoNeSloupec() const { return cteniCisla(I) != 0; }
    template <int I> void setAnoNeSloupec(bool v);
    template <int I> int barvaSloupce() const;
    template <int I> int kontrolaCiselniku() const { return KontrolaCiselniku(I); }
    template <int N> bool existujeZvlSt() const { return ExistujeZVL_ST(N); }
    template <int Kind, int Month> int kurovecSloupec() const { return Kurovec(Kind, Month); }
    template <int I> static void declareValueColumn(PropertyTable<TLHCPrezCele> &t);
    template <size_t... I> static void declareValueColumns(PropertyTable<TLHCPrezCele> &t, std::index_sequence<I...>);
    template <size_t... I> static void declareColourColumns(PropertyTable<TLHCPrezCele> &t, std::index_sequence<I...>);
    template <size_t... I> static void declareCodeChecks(PropertyTable<TLHCPrezCele> &t, std::index_sequence<I...>);
    template <size_t... N> static void declareStatusFlags(PropertyTable<TLHCPrezCele> &t, std::index_sequence<N...>);
    template <size_t... M> static void declareBarkBeetle(PropertyTable<TLHCPrezCele> &t, std::index_sequence<M...>);

    // A value column read as a whole number (whole and yes/no columns), a
    // text or a real, through the model property's own reader of that type
    // where it has one; a missing level or property reads the blank.
    qint64 cteniCisla(int index) const;
    QString cteniTextu(int index) const;
    double cteniRealneho(int index) const;
    // How a value column reads on one class of element: the model property
    // (none: the column reads its blank) and the kind of value it holds.
    enum class DruhModelu : quint8 { Zadny, Radovy, Realny, Textovy, Jiny };
    struct CteniSloupce {
        const ClassInfo *trida = nullptr;
        const PropInfo *prop = nullptr;
        DruhModelu druh = DruhModelu::Zadny;
    };
    // The element of a column's level and how the column reads on it; none
    // (the blank) when the level is missing.
    const TElement *prvekSloupce(int index, const CteniSloupce *&cteni) const;
    QString ownerNamePart(int part) const;
    int damageOverStorey(int kind, int otherKind) const;
    TDrevina *currentOrFirstSpecies(TEtaz *storey) const;
    TElement *prvekRetezu(TLHC *unit, flatview::Uroven level) const;

    int m_rokKurovce;
    // The elements of the chain found by earlier reads: every column of a
    // level reads the same element, and the chain from the unit down is
    // walked again only after a set's current element moved, an element
    // gained or lost an owner or ended, or another unit was bound. Not
    // owned; read only while that holds.
    static constexpr int kRetezUrovni = int(flatview::Uroven::Zalesneni) + 1;
    // The plan's owner list (MajetekPorostu) is kept beside them under the
    // bit past the levels'.
    static constexpr quint32 kZnamyMajetkyBit = quint32(1) << kRetezUrovni;
    struct ZnamyRetez {
        const TLHC *unit = nullptr;
        qint32 unitRef = 0;
        quint64 epoch = 0;
        quint64 aktualni = 0;
        quint32 znamo = 0;
        TElement *prvky[kRetezUrovni] = {};
        TmajetkyMN *majetky = nullptr;
    };
    mutable ZnamyRetez m_retez;
    // Forgets what the chain knows when the unit, an owner or a current
    // element changed since it was last compared.
    void overRetez(const TLHC *unit) const;
    // Per value column, how it read on the class of its last element; made
    // on the first read of a column.
    mutable std::unique_ptr<CteniSloupce[]> m_cteniSloupcu;
};

// The code checks of the view, by name, for tests and the catalogue.
int PocetKontrolCiselniku();
const char *NazevKontrolyCiselniku(int index);

} // namespace pluvo
