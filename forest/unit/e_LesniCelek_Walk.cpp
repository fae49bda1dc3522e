// The unit's header items read quickly for the catalogue, the header saved
// back, the steps over the whole source (compartment, sub-compartment,
// stand, and one step at any level climbing up at the end of a set), a
// compartment by number, and the counts over every compartment of a store.

#include "forest/unit/e_LesniCelek.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/sets/ForestWalk.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/stores/paradox/Gen97Compartment.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr97.h"
#include "forest/stores/paradox/Gen98Header.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/sources/PrenasecZeStandardu.h"

#include "platform/port/bde/Table.h"

#include <QDir>

#include <array>

namespace pluvo {

namespace {

// Keeps the digits 0 to 9 in their order and drops the rest, so "12-34a" gives "1234". Text
// without digits gives an empty string, which toInt turns into 0.
QString jenCislice(const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

// ------------------------------------------------------------ levels

template <typename Owner, auto Get> TLesniMnozina *mnozinaZ(TElement *element)
{
    // A null element or one of another class gives null, so a gap at a higher level passes down as
    // "no set" and callers need no check of their own.
    auto *owner = dynamic_cast<Owner *>(element);
    return owner ? (owner->*Get)() : nullptr;
}

// A level of the walk: the level above it and the set stepped, found in
// the current element of the level above. A level without a set in the
// model climbs at once; a level that does not step leaves everything.
struct UrovenKroku {
    // The level to climb to when this one has no next element. Following it must end at poOddeleni
    // or at a level that does not step, or the climb would never finish.
    TUrovenPlneni rodic;
    // Takes the current element of the level rodic, not of the level itself. Null means that the
    // level has no set.
    TLesniMnozina *(*mnozina)(TElement *);
    // False stops the climb at once, which also keeps the levels that are their own parent from
    // looping.
    bool krokuje;
};

// The table is indexed by the value of TUrovenPlneni, so its rows must stay in the order of the
// enum. A new level needs its row at the same position, and the array size has to grow with it.
const std::array<UrovenKroku, 16> &urovne()
{
    // PoEtaz and PoNavrh step the same set of storeys. The rows from PoJine to poKategorii1 hang
    // on the stand, beside the groups, so at their end the climb goes straight to the next stand.
    static const std::array<UrovenKroku, 16> table = {{
        /* poOddeleni   */ {poOddeleni, nullptr, true},
        /* poDilec      */ {poOddeleni, &mnozinaZ<TOddeleni, &TOddeleni::ExistujiciDilecMN>, true},
        /* poPorost     */ {poDilec, &mnozinaZ<TDilec, &TDilec::ExistujiciPorostMN>, true},
        /* poSkupinu    */ {poPorost, &mnozinaZ<TPorost, &TPorost::ExistujiciPorostniSkupinaMN>, true},
        /* PoEtaz       */ {poSkupinu, &mnozinaZ<TPorostniSkupina, &TPorostniSkupina::ExistujiciEtazMN>, true},
        /* PoNavrh      */ {poSkupinu, &mnozinaZ<TPorostniSkupina, &TPorostniSkupina::ExistujiciEtazMN>, true},
        /* PoDrevinu    */ {PoEtaz, &mnozinaZ<TEtaz, &TEtaz::ExistujiciDrevinaMN>, true},
        // Record-book rows are not kept below a storey: the step climbs.
        /* PoEvidenci   */ {PoEtaz, nullptr, true},
        /* PoPoskoz     */ {PoDrevinu, &mnozinaZ<TDrevina, &TDrevina::ExistujiciPoskozeniMN>, true},
        /* PoZalesneni  */ {PoEtaz, &mnozinaZ<TEtaz, &TEtaz::ExistujiciZalesneniMN>, true},
        /* PoJine       */ {poPorost, &mnozinaZ<TPorost, &TPorost::ExistujiciJinyPozemekMN>, true},
        /* PoOstatni    */ {poPorost, &mnozinaZ<TPorost, &TPorost::ExistujiciOstatniMN>, true},
        /* PoBezlesi    */ {poPorost, &mnozinaZ<TPorost, &TPorost::ExistujiciBezlesiMN>, true},
        /* poKategorii1 */ {poPorost, &mnozinaZ<TPorost, &TLesniPrvek::ExistujiciKategorie1Mn>, true},
        /* PoZvlSt      */ {PoZvlSt, nullptr, false},
        /* PoNeplnit    */ {PoNeplnit, nullptr, false},
    }};
    return table;
}

// Makes the next element of the set current; false at the end of the set,
// for an empty set and for none.
bool dalsiVMnozine(TLesniMnozina *set)
{
    if (!set || set->GetCount() == 0)
        return false;
    TElement *current = set->AktualniPrvek();
    // The position counts only if the current element belongs to this very set; otherwise the end
    // test is passed over and the set is stepped. In a set of three, index 2 is the end (2 >= 2)
    // and gives false, while index 1 moves on.
    if (current && current->IsMyOwner(set) && set->IndexOf(current) >= set->GetCount() - 1)
        return false;
    set->IncAktualniPrvek();
    return true;
}

// Elements of the class whose owner, or its owner, is of the class Holder.
template <typename T, typename Holder> int pocetPodrizenych(TOddeleni &odd)
{
    int n = 0;
    // The owner's owner is looked at as well because an element may sit in a set that in turn
    // belongs to the holder. Only the first owner is followed at both levels, and an element
    // without an owner is not counted.
    WalkPreOrder(&odd, [&](TElement *e) {
        if (!dynamic_cast<T *>(e) || e->GetOwnersCount() < 1)
            return;
        TElement *owner = e->GetOwnerEntity(0);
        if (dynamic_cast<Holder *>(owner) ||
            (owner && owner->GetOwnersCount() > 0 && dynamic_cast<Holder *>(owner->GetOwnerEntity(0))))
            ++n;
    });
    return n;
}

// The test is a dynamic_cast, so elements of classes derived from T are counted too.
template <typename T> int pocetTridy(TOddeleni &odd)
{
    int n = 0;
    WalkPreOrder(&odd, [&](TElement *e) { n += dynamic_cast<T *>(e) ? 1 : 0; });
    return n;
}

} // namespace

// ------------------------------------------------------------ quick header items

void TLesniCelek::NactiRychlePolozkyLHC()
{
    // Two ways by kind: the first row of LHC.DB for qob97 and qob98, text files of the standard
    // for the three IsHul kinds. For other kinds the header is left alone.
    const TTypDatLHP kind = GetTypDatLHP();
    const QDir dir(FAdresarObecnychDatLHP);
    if (kind == qob97 || kind == qob98) {
        // Any failure leaves the header as it was.
        try {
            // Opened read-only through a table of its own, so the position of the tables used by
            // the walk does not move.
            bde::Table t;
            t.setTableName(dir.filePath(QStringLiteral("LHC.DB")));
            t.setReadOnly(true);
            t.open();
            t.first();
            // An empty table changes nothing in the header.
            if (!t.eof()) {
                TLHC *lhc = LHC();
                // A column absent from the table is skipped and its header item keeps the value it
                // had, so tables with fewer columns can still be read.
                auto column = [&](const char *name, auto apply) {
                    const QString n = QString::fromLatin1(name);
                    if (t.findField(n))
                        apply(t.value(n));
                };
                column("LHC_KOD", [&](const QVariant &v) { lhc->FLHC_KOD = v.toInt(); });
                column("LHC_NAZ", [&](const QVariant &v) { lhc->FLHC_NAZ = v.toString(); });
                column("LHP_OD", [&](const QVariant &v) { lhc->FLHP_OD = v.toString(); });
                column("LHP_DO", [&](const QVariant &v) { lhc->FLHP_DO = v.toString(); });
            }
            t.close();
        } catch (const std::exception &) {
        }
        return;
    }
    if (kind != IsHul98 && kind != IsHul99a && kind != isHul2000)
        return;
    // The first file that exists and has a data row supplies the header, and the rest are not
    // opened. With LHC.FST missing and PP.FST holding no rows, the items come from JP.FST.
    for (const char *name : {"LHC.FST", "PP.FST", "JP.FST", "BZL.FST"}) {
        const QString path = SouborVAdresari(dir, QString::fromLatin1(name));
        if (path.isEmpty())
            continue;
        TPrenasecZeStandarduData r(path);
        if (r.FPocetDatovychRadku < 1)
            continue;
        // The row must be read before its values are asked for by item.
        r.NactiRadek();
        TLHC *lhc = LHC();
        // The code may carry other characters than digits, which would make toInt return 0 for the
        // whole text, so they are taken out first.
        lhc->FLHC_KOD = jenCislice(r.GetStringPodleHodnotyVListu(kStdLHC_KOD)).toInt();
        // The name is the one item here converted from code page 852; the two dates are taken as
        // they are.
        lhc->FLHC_NAZ = forest::ConvertFromCp852(r.GetStringPodleHodnotyVListu(kStdLHC_NAZ));
        lhc->FLHP_OD = r.GetStringPodleHodnotyVListu(kStdLHP_OD);
        lhc->FLHP_DO = r.GetStringPodleHodnotyVListu(kStdLHP_DO);
        return;
    }
}

// ------------------------------------------------------------ the header saved

void TLesniCelek::ulozSe()
{
    // Only the kinds qob98 and DBlite are saved; for others the call does nothing.
    if (GetTypDatLHP() == qob98)
        ulozSE_DB98();
    if (GetTypDatLHP() == DBlite)
        liteUlozSe();
}

void TLesniCelek::ulozSE_DB98()
{
    if (!vyzadujeOvr98("ulozSE_DB98"))
        return;
    // The header table is put on its first row before the save, as the walk or a reading may have
    // left it elsewhere.
    if (m_ovr98->TB_LHC.active())
        m_ovr98->TB_LHC.first();
    UlozLHC_DB98(LHC(), m_ovr98.get());
}

// ------------------------------------------------------------ whole-source steps

bool TLesniCelek::NastavDalsiOddeleniCel()
{
    // Moves to the compartment that follows the held one in the list of numbers. False means no
    // compartment held, the end of the list or a failed reading, and in each case the held one
    // stays.
    const TOddeleni *odd = AktualniOddeleni();
    if (!odd)
        return false;
    const QStringList &list = SeznamOddeleni();
    // The number is turned into the list's own text form, or the search would not match. In a list
    // of three, position 1 reads list[2] and position 2 is the end. A number not in the list gives
    // -1, so the first entry is read.
    const qsizetype at = list.indexOf(CisloOddeleniVSeznamu(odd->ODD()));
    if (list.isEmpty() || at == list.size() - 1)
        return false;
    auto next = OddeleniDleCislaBezTransformace(list[at + 1].trimmed().toInt());
    if (!next)
        return false;
    // The current elements are set while next still owns the compartment; the next line hands it
    // to the unit.
    next->nastavAktualniNaPrvni();
    drzOddeleni(std::move(next));
    return true;
}

// Tries the set of the held compartment first and goes on to the next compartment only when that
// set is missing, empty or at its end. Without a held compartment both halves give false.
bool TLesniCelek::NastavDalsiDilecCel()
{
    TOddeleni *odd = AktualniOddeleni();
    return (odd && dalsiVMnozine(odd->ExistujiciDilecMN())) || NastavDalsiOddeleniCel();
}

// The same pattern one level lower: the end of the stands passes the step to NastavDalsiDilecCel,
// which may pass it on to the compartments. The result is false only when no level could move.
bool TLesniCelek::NastavDalsiPorostCel()
{
    auto *dil = dynamic_cast<TDilec *>(AktualniPrvekUrovne(poDilec));
    return (dil && dalsiVMnozine(dil->ExistujiciPorostMN())) || NastavDalsiDilecCel();
}

// Finds the element by recursion from the top: for PoEtaz it asks for the current group, which
// asks for the stand, the sub-compartment and the compartment. A missing element anywhere on the
// way gives null for the level asked.
TElement *TLesniCelek::AktualniPrvekUrovne(TUrovenPlneni uroven)
{
    if (uroven == poOddeleni)
        return AktualniOddeleni();
    if (uroven < poOddeleni || uroven > PoNeplnit)
        return nullptr;
    // The range test above protects this index; a value outside the enum would read past the
    // table.
    const UrovenKroku &u = urovne()[size_t(uroven)];
    if (!u.mnozina)
        return nullptr;
    TLesniMnozina *set = u.mnozina(AktualniPrvekUrovne(u.rodic));
    return set ? set->AktualniPrvek() : nullptr;
}

// Steps at the wanted level and climbs while there is nothing further. If the current storey is
// the last of its group, the group is stepped; if that is the last too, the stand, and so on up to
// the compartment. VkonecOddeleni becomes true only when the climb reaches the compartments and
// they are at their end.
void TLesniCelek::nastavNaDalsiPodleUrovne1(TUrovenPlneni UrovenNastaveni, bool &VkonecOddeleni)
{
    VkonecOddeleni = false;
    TUrovenPlneni uroven = UrovenNastaveni;
    while (uroven >= poOddeleni && uroven <= PoNeplnit) {
        // The top level has no set in the model. Its step reads the next compartment from the
        // source, unless the source is at its end.
        if (uroven == poOddeleni) {
            if (KonecOddeleni())
                VkonecOddeleni = true;
            else
                nactiOddeleni(true);
            return;
        }
        const UrovenKroku &u = urovne()[size_t(uroven)];
        if (!u.krokuje)
            return;
        // One successful step ends the climb. A level without a set skips this and goes to its
        // parent at once.
        if (u.mnozina && dalsiVMnozine(u.mnozina(AktualniPrvekUrovne(u.rodic))))
            return;
        uroven = u.rodic;
    }
}

// ------------------------------------------------------------ by number

std::unique_ptr<TOddeleni> TLesniCelek::OddeleniDleCislaBezTransformace(int IOdd)
{
    // Chooses the reader by the kind of data. The caller owns the result, and the compartment held
    // by the unit is not replaced. A kind with no reader here gives null, as does a qob97 or qob98
    // store whose module is not at hand.
    if (JeStandard(GetTypDatLHP()))
        return NactiOddeleniZeStandardu_DleCisla(IOdd);
    if (GetTypDatLHP() == DBlite)
        return liteDleCisla(QString::number(IOdd));
    if (GetTypDatLHP() == OraIDC)
        return centralDleCisla(QString::number(IOdd));
    if (GetTypDatLHP() == OraLCR)
        return podnikDleCisla(QString::number(IOdd));
    if (GetTypDatLHP() == qob97) {
        TOvr *m = LOvr();
        return m ? NactiOddeleniDleCisla_db(QString::number(IOdd), *m) : nullptr;
    }
    if (GetTypDatLHP() == LHP160)
        return NactiOddeleniZVetyLHP_DleCisla(IOdd);
    if (GetTypDatLHP() != qob98 || !vyzadujeOvr98("OddeleniDleCislaBezTransformace"))
        return nullptr;
    return NactiOddeleniDleCisla_DB98(QString::number(IOdd), *m_ovr98, VcetneBarev);
}

// Reads the compartment and makes it the held one. If nothing is read, null is returned and the
// former one stays held.
TOddeleni *TLesniCelek::OddeleniDleCisla1(int IOdd)
{
    auto odd = OddeleniDleCislaBezTransformace(IOdd);
    if (!odd)
        return nullptr;
    // The address is taken before the move, which empties odd. The unit owns the compartment, so
    // the pointer is good only as long as the unit holds it.
    TOddeleni *held = odd.get();
    drzOddeleni(std::move(odd));
    return held;
}

// ------------------------------------------------------------ counts

int TLesniCelek::spocitejVeZdroji(const std::function<int(TOddeleni &)> &pocet)
{
    // Reads the compartments of the store one after another and adds up what pocet returns for
    // each; none of them becomes the held one. Kinds without a branch here give 0, which then does
    // not mean that the store has no such elements.
    if (GetTypDatLHP() == DBlite)
        return liteSpocitej(pocet);
    if (GetTypDatLHP() == LHP160)
        return lhp160Spocitej(pocet);
    if (GetTypDatLHP() == qob97) {
        // Counts read the unit's own kind, on its module's compartment table.
        TOvr *m = LOvr();
        if (!m)
            return 0;
        bde::Table &t = m->TB_ODD;
        // The place of the table is remembered as two values, since a table standing past its end
        // has no row number to return to.
        const bool naKonci = t.eof();
        const int radek = t.recNo();
        int n = 0;
        for (t.first(); !t.eof(); t.next())
            if (auto odd = NactiOddeleni_db(*m))
                n += pocet(*odd);
        // The state past the end is restored by going to the last row and one step further.
        if (naKonci) {
            t.last();
            t.next();
        } else if (radek > 0) {
            t.setRecNo(radek);
        }
        return n;
    }
    if (GetTypDatLHP() != qob98 || !vyzadujeOvr98("pocet"))
        return 0;
    // The walk's row of the compartment table is kept for the walk.
    bde::Table &t = m_ovr98->TB_ODD;
    const bool naKonci = t.eof();
    const int radek = t.recNo();
    int n = 0;
    for (t.first(); !t.eof();) {
        // The reading may move the table by itself. Only if it is still on the same row is it
        // moved here: from row 5, a reader that ends on row 6 needs no step, while one that stays
        // on 5 does. Without the test the loop would skip rows or never end.
        const int pred = t.recNo();
        auto odd = NactiOddeleni_DB98(*m_ovr98, VcetneBarev);
        // A compartment that could not be read adds nothing, and the count goes on with the
        // following row.
        if (odd)
            n += pocet(*odd);
        if (!t.eof() && t.recNo() == pred)
            t.next();
    }
    // Puts the walk back where it stood: past the end, on its former row, or on the first row when
    // there was no valid row number.
    if (naKonci) {
        t.last();
        t.next();
    } else if (radek > 0) {
        t.setRecNo(radek);
    } else {
        t.first();
    }
    return n;
}

int TLesniCelek::PocetDrevinAHolin()
{
    // Species rows, and one for every storey without species.
    return spocitejVeZdroji([](TOddeleni &odd) {
        // Two passes over the same compartment. With storeys of 3, 2 and 0 species the first gives
        // 5 and the second adds 1 for the bare storey, so the result is 6.
        int n = pocetTridy<TDrevina>(odd);
        WalkPreOrder(&odd, [&](TElement *e) {
            if (auto *etaz = dynamic_cast<TEtaz *>(e)) {
                const TDrevinaMN *species = etaz->ExistujiciDrevinaMN();
                // A storey with no species set and one with an empty set count alike. The
                // condition as a whole is tested before the choice of 1 or 0, as || binds more
                // tightly than the ?: operator.
                n += !species || species->GetCount() == 0 ? 1 : 0;
            }
        });
        return n;
    });
}

int TLesniCelek::PocetSkupin()
{
    return spocitejVeZdroji(&pocetTridy<TPorostniSkupina>);
}

int TLesniCelek::PocetBezlesi()
{
    return spocitejVeZdroji(&pocetTridy<TBezlesi>);
}

// Parcel parts are told apart by their holder, here a stand group; the next two methods count the
// same class under TBezlesi and TJinyPozemek.
int TLesniCelek::PocetCastParcelyVPsk()
{
    return spocitejVeZdroji(&pocetPodrizenych<TCastParcely, TPorostniSkupina>);
}

int TLesniCelek::PocetCastParcelyVBzl()
{
    return spocitejVeZdroji(&pocetPodrizenych<TCastParcely, TBezlesi>);
}

int TLesniCelek::PocetCastParcelyVJp()
{
    return spocitejVeZdroji(&pocetPodrizenych<TCastParcely, TJinyPozemek>);
}

int TLesniCelek::PocetJinychPozemku()
{
    return spocitejVeZdroji(&pocetTridy<TJinyPozemek>);
}

// Like the other counts, it reads the whole source anew at each call and keeps no result, so the
// cost grows with the number of compartments.
int TLesniCelek::PocetOstatnich()
{
    return spocitejVeZdroji(&pocetTridy<TOstatni>);
}

} // namespace pluvo
