#include "forest/model/levels/e_RadkyPorostu.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Oddeleni.h"

namespace pluvo {

namespace {

constexpr const char *kUnit = "e_RadkyPorostu";

// "<stand> <tag><value>" of a row of a stand; the tag alone outside one.
QString standRowDesignation(const TPorost *stand, const QString &tag, const QString &value)
{
    return (stand ? stand->CeleOznaceniKratce() : QString()) + tag + value;
}

} // namespace

// ------------------------------------------------------------ TKategorie1

PLUVO_DEFINE_CLASS(TKategorie1, TLesniPrvek, kUnit)

void TKategorie1::declareProperties(PropertyTable<TKategorie1> &t)
{
    t.field("KATEGORIE", &Self::FKATEGORIE);
    t.readOnly("CeleOznaceni", &Self::CeleOznaceni);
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

void TZvlSt::declareProperties(PropertyTable<TZvlSt> &t)
{
    t.add("ZVL_STATUT", &Self::ZVL_STATUT, &Self::SetZVL_STATUT);
    t.field("Z_Porostu", &Self::FZ_porostu);
    t.readOnly("CeleOznaceni", &Self::CeleOznaceni);
    t.readOnly("ZVL_STATUT_P", &Self::ZVL_STATUT_P);
    t.readOnly("ZVL_STATUT_XML", &Self::ZVL_STATUT_XML);
    t.readOnly("CisloZvlStInduktDopredu", &Self::CisloZvlStInduktDopredu);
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

void TOrg_Uroven::declareProperties(PropertyTable<TOrg_Uroven> &t)
{
    t.field("ORG_UROVEN", &Self::FORG_UROVEN);
    t.readOnly("CeleOznaceni", &Self::CeleOznaceni);
}

TPorost *TOrg_Uroven::OwnerPorost() const
{
    return OwnerTypu<TPorost>();
}

QString TOrg_Uroven::CeleOznaceni() const
{
    return standRowDesignation(OwnerPorost(), QStringLiteral(" Org_U: "), QString::number(FORG_UROVEN));
}

// ------------------------------------------------------------ multi-value rows

PLUVO_DEFINE_CLASS(TNasobny_Vlastnik, TObecnyLesniPrvek, kUnit)

void TNasobny_Vlastnik::declareProperties(PropertyTable<TNasobny_Vlastnik> &t)
{
    t.add("CISLO_TEL", &Self::CISLO_TEL, &Self::SetCISLO_TEL);
}

void TNasobny_Vlastnik::SetCISLO_TEL(int number)
{
    FCISLO_TEL = number;
    NameByDesignation(this, QString::number(number));
}

PLUVO_DEFINE_CLASS(TNasobny_LongInt, TObecnyLesniPrvek, kUnit)

void TNasobny_LongInt::declareProperties(PropertyTable<TNasobny_LongInt> &t)
{
    t.add("CISLO_LongInt", &Self::CISLO_LongInt, &Self::SetCISLO_LongInt);
}

void TNasobny_LongInt::SetCISLO_LongInt(int code)
{
    FCISLO_LongInt = code;
    NameByDesignation(this, QString::number(code));
}

} // namespace pluvo
