/*
 * Defines the typed child sets of the forest hierarchy, from departments down to species, damage
 * and afforestation rows, plus sets for non-stand land, categories and owners. Each constructor
 * hands its base a short text code, and most sets add an accessor that returns the current row
 * already cast to its class. Sets whose rows carry normalized designations convert the text before
 * the base creates or renames a row. The membership tests search the children by the name of a
 * published property, so they depend on that name staying the same in the row class.
 */
#include "forest/model/levels/e_HierarchieMnoziny.h"

#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"

#include <typeinfo>

namespace pluvo {

namespace {
constexpr const char *kHierarchieMnozinyUnit = "e_HierarchieMnoziny";
}

PLUVO_DEFINE_CLASS_NOPROPS(TOddeleniMN, TLesniMnozina, kHierarchieMnozinyUnit)
TOddeleniMN::TOddeleniMN() : TypedSet("ODD") {}

TOddeleni *TOddeleniMN::Oddeleni() const
{
    return Aktualni();
}

PLUVO_DEFINE_CLASS_NOPROPS(TMajitelMN, TLesniMnozina, kHierarchieMnozinyUnit)
TMajitelMN::TMajitelMN() : TypedSet("MAJ") {}

TMajitel *TMajitelMN::Majitel() const
{
    return Aktualni();
}

PLUVO_DEFINE_CLASS_NOPROPS(TDilecMN, TLesniMnozina, kHierarchieMnozinyUnit)
TDilecMN::TDilecMN() : TypedSet("DIL") {}

TDilec *TDilecMN::Dilec() const
{
    return Aktualni();
}

PLUVO_DEFINE_CLASS_NOPROPS(TPorostMN, TLesniMnozina, kHierarchieMnozinyUnit)
TPorostMN::TPorostMN() : TypedSet("POR") {}

TPorost *TPorostMN::Porost() const
{
    return Aktualni();
}

// Tries the letters a to z in order and returns the first that no stand in the set bears: with
// stands a, b and d it gives "c". The comparison is exact, so a stand named "A" or "a1" does not
// occupy "a". With all 26 letters taken the result is a null string, which callers must test for.
QString TPorostMN::PrvniVolneOznPorostu() const
{
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
        const QString candidate(QChar{letter});
        bool taken = false;
        for (TElement *child : Children())
            if (auto *stand = dynamic_cast<TPorost *>(child); stand && stand->POR() == candidate) {
                taken = true;
                break;
            }
        if (!taken)
            return candidate;
    }
    return QString();
}

PLUVO_DEFINE_CLASS_NOPROPS(TPorostniSkupinaMN, TLesniMnozina, kHierarchieMnozinyUnit)
TPorostniSkupinaMN::TPorostniSkupinaMN() : TypedSet("SKUP") {}

TPorostniSkupina *TPorostniSkupinaMN::PorostniSkupina() const
{
    return Aktualni();
}

// Normalizes first so that a new group and a renamed one get their names in the same form;
// SetJmenoAktualnihoPrvku must keep using the same function.
void TPorostniSkupinaMN::SetNovyPrvek(const QString &designation)
{
    TLesniMnozina::SetNovyPrvek(forest::NormalizeDesignation(designation));
}

void TPorostniSkupinaMN::SetJmenoAktualnihoPrvku(const QString &designation)
{
    TLesniMnozina::SetJmenoAktualnihoPrvku(forest::NormalizeDesignation(designation));
}

PLUVO_DEFINE_CLASS_NOPROPS(TEtazMN, TLesniMnozina, kHierarchieMnozinyUnit)
TEtazMN::TEtazMN() : TypedSet("ETAZ") {}

TEtaz *TEtazMN::Etaz() const
{
    return Aktualni();
}

// Storeys have their own normal form, separate from the one for stand groups, and creating and
// renaming must both apply it.
void TEtazMN::SetNovyPrvek(const QString &designation)
{
    TLesniMnozina::SetNovyPrvek(forest::NormalizedStoreyCode(designation));
}

void TEtazMN::SetJmenoAktualnihoPrvku(const QString &designation)
{
    TLesniMnozina::SetJmenoAktualnihoPrvku(forest::NormalizedStoreyCode(designation));
}

PLUVO_DEFINE_CLASS(TDrevinaMN, TLesniMnozina, kHierarchieMnozinyUnit)
TDrevinaMN::TDrevinaMN() : TypedSet("DREV") {}

void TDrevinaMN::declareProperties(PropertyTable<TDrevinaMN> &t)
{
    declareAggregates(t);
}

TDrevina *TDrevinaMN::Drevina() const
{
    return Aktualni();
}

// Gives the storey only when the set has exactly one owner; with none or several there is no
// single answer and the result is null.
TEtaz *TDrevinaMN::SoleOwnerEtaz() const
{
    if (m_owners.count() != 1)
        return nullptr;
    // The storey's own class only, told by its dynamic type without a call.
    TElement *owner = m_owners.at(0);
    // The null test has to come first, because typeid on a dereferenced null pointer throws. An
    // exact type match is what makes the static_cast valid; an object of a class derived from
    // TEtaz yields null here, where dynamic_cast would accept it.
    return owner && typeid(*owner) == typeid(TEtaz) ? static_cast<TEtaz *>(owner) : nullptr;
}

PLUVO_DEFINE_CLASS_NOPROPS(TPoskozeniMN, TLesniMnozina, kHierarchieMnozinyUnit)
TPoskozeniMN::TPoskozeniMN() : TypedSet("POSK") {}

TPoskozeni *TPoskozeniMN::Poskozeni() const
{
    return Aktualni();
}

PLUVO_DEFINE_CLASS(TZalesneniMN, TLesniMnozina, kHierarchieMnozinyUnit)
TZalesneniMN::TZalesneniMN() : TypedSet("ZAL") {}

TZalesneni *TZalesneniMN::Zalesneni() const
{
    return Aktualni();
}

void TZalesneniMN::declareProperties(PropertyTable<TZalesneniMN> &t)
{
    declareAggregates(t);
    t.readOnly("Zalesneni", &Self::Zalesneni);
}

PLUVO_DEFINE_CLASS_NOPROPS(TBezlesiMN, TLesniMnozina, kHierarchieMnozinyUnit)
TBezlesiMN::TBezlesiMN() : TypedSet("BZL") {}

TBezlesi *TBezlesiMN::Bezlesi() const
{
    return Aktualni();
}

PLUVO_DEFINE_CLASS_NOPROPS(TJinyPozemekMN, TLesniMnozina, kHierarchieMnozinyUnit)
TJinyPozemekMN::TJinyPozemekMN() : TypedSet("JINE") {}

TJinyPozemek *TJinyPozemekMN::JinyPozemek() const
{
    return Aktualni();
}

PLUVO_DEFINE_CLASS_NOPROPS(TOstatniMN, TLesniMnozina, kHierarchieMnozinyUnit)
TOstatniMN::TOstatniMN() : TypedSet("OST") {}

TOstatni *TOstatniMN::Ostatni() const
{
    return Aktualni();
}

PLUVO_DEFINE_CLASS(TKategorie1MN, TLesniMnozina, kHierarchieMnozinyUnit)
TKategorie1MN::TKategorie1MN() : TypedSet("KTG") {}

// The property is looked up by its text name, so renaming KATEGORIE in the row class would break
// this test without a compile error.
bool TKategorie1MN::ObsahujeKategorii(const QString &code) const
{
    return HodnotaPropertyExistuje(QStringLiteral("KATEGORIE"), code);
}

TKategorie1 *TKategorie1MN::Kategorie1() const
{
    return Aktualni();
}

void TKategorie1MN::declareProperties(PropertyTable<TKategorie1MN> &t)
{
    declareOverlapTexts(t);
    t.readOnly("Kategorie1", &Self::Kategorie1);
}

PLUVO_DEFINE_CLASS(TZvlStMN, TLesniMnozina, kHierarchieMnozinyUnit)
TZvlStMN::TZvlStMN() : TypedSet("ZVLST") {}

bool TZvlStMN::ObsahujeZvlSt(const QString &code) const
{
    return HodnotaPropertyExistuje(QStringLiteral("ZVL_STATUT"), code);
}

TZvlSt *TZvlStMN::ZvlSt() const
{
    return Aktualni();
}

void TZvlStMN::declareProperties(PropertyTable<TZvlStMN> &t)
{
    declareOverlapTexts(t);
    t.readOnly("ZvlSt", &Self::ZvlSt);
}

PLUVO_DEFINE_CLASS_NOPROPS(TOrg_UrovenMN, TLesniMnozina, kHierarchieMnozinyUnit)
TOrg_UrovenMN::TOrg_UrovenMN() : TypedSet("ORGU") {}

TOrg_Uroven *TOrg_UrovenMN::Org_Uroven() const
{
    return Aktualni();
}

// Replaces the base behaviour instead of extending it: the row's name becomes the prefix, a blank
// and the designation, so "5" is stored as the prefix followed by " 5". The row is named and made
// current before it joins the set. If no row can be created, the set and its current row stay as
// they were.
void TOrg_UrovenMN::SetNovyPrvek(const QString &designation)
{
    TElement *row = createElement();
    if (!row)
        return;
    row->SetName(PredponaName() + QLatin1Char(' ') + designation);
    SetAktualniPrvek(row);
    AddElement(row);
}

PLUVO_DEFINE_CLASS_NOPROPS(TCastParcelyMN, TLesniMnozina, kHierarchieMnozinyUnit)
TCastParcelyMN::TCastParcelyMN() : TypedSet("CParc") {}

// Not const, unlike the other accessors, since it asks GetAktualniPrvekVzdyN for the row. The
// result is null when that row is missing or of another class.
TCastParcely *TCastParcelyMN::CastParcely()
{
    return dynamic_cast<TCastParcely *>(GetAktualniPrvekVzdyN());
}

PLUVO_DEFINE_CLASS_NOPROPS(TNasobny_VlastnikMN, TLesniMnozina, kHierarchieMnozinyUnit)
TNasobny_VlastnikMN::TNasobny_VlastnikMN() : TypedSet("NasVlast") {}

PLUVO_DEFINE_CLASS_NOPROPS(TNasobny_LongIntMN, TLesniMnozina, kHierarchieMnozinyUnit)
TNasobny_LongIntMN::TNasobny_LongIntMN() : TypedSet("NasLongInt") {}

bool TNasobny_LongIntMN::jeVSeznamu(const QString &code) const
{
    return HodnotaPropertyExistuje(QStringLiteral("CISLO_LongInt"), code);
}

} // namespace pluvo
