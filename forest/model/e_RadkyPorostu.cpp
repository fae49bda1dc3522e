/*
 * Keeps the small rows that hang on a stand and the single-value rows of the multi-value sets. The
 * former derive from TLesniPrvek, find their stand through the owners and put its short
 * designation before their own value. The latter just hold a number and pass it to
 * NameByDesignation, which names them after the set they lie in.
 */
#include "forest/model/e_RadkyPorostu.h"

#include "forest/model/ForestProperties.h"
#include "forest/model/HierarchyHelpers.h"
#include "forest/model/e_Oddeleni.h"

namespace pluvo {

namespace {

constexpr const char *kUnit = "e_RadkyPorostu";

// "<stand> <tag><value>" of a row of a stand; the tag alone outside one.
QString standRowDesignation(const TPorost *stand, const QString &tag, const QString &value)
{
    // The tag carries the blanks, so no separator is added: value 10 with the tag of TKategorie1
    // gives the stand followed by " Ktg: 10".
    return (stand ? stand->CeleOznaceniKratce() : QString()) + tag + value;
}

} // namespace

// ------------------------------------------------------------ TKategorie1

PLUVO_DEFINE_CLASS(TKategorie1, TLesniPrvek, kUnit)

void TKategorie1::declareProperties(PropertyTable<TKategorie1> &table)
{
    ForestProperties<TKategorie1>(table)
        .field("KATEGORIE", &TKategorie1::FKATEGORIE)
        .readOnly("CeleOznaceni", &TKategorie1::CeleOznaceni);
}

TPorost *TKategorie1::OwnerPorost() const
{
    return OwnerTypu<TPorost>();
}

QString TKategorie1::CeleOznaceni() const
{
    return standRowDesignation(OwnerPorost(), QStringLiteral(" Ktg: "), FKATEGORIE);
}

void TKategorie1::VlastnostiMNCreate()
{
    createColourList(PropertyNames({"KATEGORIE"}));
}

// ------------------------------------------------------------ TZvlSt

PLUVO_DEFINE_CLASS(TZvlSt, TLesniPrvek, kUnit)

void TZvlSt::declareProperties(PropertyTable<TZvlSt> &table)
{
    // The property name Z_Porostu and the member FZ_porostu differ in case, so a case-sensitive
    // search for one spelling misses the other.
    ForestProperties<TZvlSt>(table)
        .field("ZVL_STATUT", &TZvlSt::FZVL_STATUT)
        .field("Z_Porostu", &TZvlSt::FZ_porostu)
        .readOnly("CeleOznaceni", &TZvlSt::CeleOznaceni);
}

TPorost *TZvlSt::OwnerPorost() const
{
    return OwnerTypu<TPorost>();
}

QString TZvlSt::CeleOznaceni() const
{
    return standRowDesignation(OwnerPorost(), QStringLiteral(" zvl.st.: "), FZVL_STATUT);
}

void TZvlSt::VlastnostiMNCreate()
{
    createColourList(PropertyNames({"ZVL_STATUT"}));
}

// ------------------------------------------------------------ TOrg_Uroven

PLUVO_DEFINE_CLASS(TOrg_Uroven, TLesniPrvek, kUnit)

void TOrg_Uroven::declareProperties(PropertyTable<TOrg_Uroven> &table)
{
    ForestProperties<TOrg_Uroven>(table)
        .field("ORG_UROVEN", &TOrg_Uroven::FORG_UROVEN)
        .readOnly("CeleOznaceni", &TOrg_Uroven::CeleOznaceni);
}

TPorost *TOrg_Uroven::OwnerPorost() const
{
    return OwnerTypu<TPorost>();
}

QString TOrg_Uroven::CeleOznaceni() const
{
    // FORG_UROVEN is a number, unlike the values of the other stand rows, so it is turned into
    // decimal text first.
    return standRowDesignation(OwnerPorost(), QStringLiteral(" Org_U: "), QString::number(FORG_UROVEN));
}

// ------------------------------------------------------------ multi-value rows

PLUVO_DEFINE_CLASS(TNasobny_Vlastnik, TObecnyLesniPrvek, kUnit)

void TNasobny_Vlastnik::declareProperties(PropertyTable<TNasobny_Vlastnik> &table)
{
    // Bound through the setter, so that a value written by property name renames the row too.
    ForestProperties<TNasobny_Vlastnik>(table).add("CISLO_TEL", &TNasobny_Vlastnik::CISLO_TEL,
                                                   &TNasobny_Vlastnik::SetCISLO_TEL);
}

void TNasobny_Vlastnik::SetCISLO_TEL(int number)
{
    FCISLO_TEL = number;
    NameByDesignation(this, QString::number(number));
}

PLUVO_DEFINE_CLASS(TNasobny_LongInt, TObecnyLesniPrvek, kUnit)

void TNasobny_LongInt::declareProperties(PropertyTable<TNasobny_LongInt> &table)
{
    ForestProperties<TNasobny_LongInt>(table).add("CISLO_LongInt", &TNasobny_LongInt::CISLO_LongInt,
                                                  &TNasobny_LongInt::SetCISLO_LongInt);
}

void TNasobny_LongInt::SetCISLO_LongInt(int code)
{
    // The member is set before the naming, as NameByDesignation ends with ValueWritten. Code 300
    // in a set with prefix P gives the name "P 300"; outside a set the old name stays.
    FCISLO_LongInt = code;
    NameByDesignation(this, QString::number(code));
}

} // namespace pluvo
