/*
 * Implements the small rows a stand keeps in sets below it, together with the stand's own readers
 * and writers for those sets. A row reaches its stand through its owners, while the stand reads
 * its rows as an ordered list. That order carries meaning: the first category or status row is the
 * main one, and the position of an organisational row is its level. The readers ask for existing
 * rows and give an empty or zero value when there are none, while the writers replace rows or add
 * missing ones.
 */
#include "forest/model/levels/e_RadkyPorostu.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"

namespace pluvo {

namespace {

constexpr const char *kRadkyPorostuUnit = "e_RadkyPorostu";

// "<stand> <tag><value>" of a row of a stand; the tag alone outside one.
QString standRowDesignation(const TPorost *stand, const QString &tag, const QString &value)
{
    return (stand ? stand->CeleOznaceniKratce() : QString()) + tag + value;
}

} // namespace

// ------------------------------------------------------------ TKategorie1

PLUVO_DEFINE_CLASS(TKategorie1, TLesniPrvek, kRadkyPorostuUnit)

void TKategorie1::declareProperties(PropertyTable<TKategorie1> &t)
{
    t.field("KATEGORIE", &Self::FKATEGORIE);
    t.readOnly("CeleOznaceni", &Self::CeleOznaceni);
    t.readOnly("KAT_SPEC", &Self::KAT_SPEC);
}

TPorost *TKategorie1::OwnerPorost() const
{
    return OwnerTypu<TPorost>();
}

QString TKategorie1::CeleOznaceni() const
{
    return standRowDesignation(OwnerPorost(), QStringLiteral(" Ktg: "), FKATEGORIE);
}

int TKategorie1::KAT_SPEC() const
{
    const TPorost *stand = OwnerPorost();
    return stand ? stand->FKAT_SPEC : 0;
}

void TKategorie1::VlastnostiMNCreate()
{
    createColourList(PropertyNames({"KATEGORIE"}));
}

// ------------------------------------------------------------ TZvlSt

PLUVO_DEFINE_CLASS(TZvlSt, TLesniPrvek, kRadkyPorostuUnit)

void TZvlSt::declareProperties(PropertyTable<TZvlSt> &t)
{
    declareCodeListNames(t);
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

PLUVO_DEFINE_CLASS(TOrg_Uroven, TLesniPrvek, kRadkyPorostuUnit)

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

// ------------------------------------------------------------ the levels of a stand

namespace {

std::vector<TOrg_Uroven *> levelRows(const TPorost &stand)
{
    return ChildrenOf<TOrg_Uroven>(stand.ExistujiciOrg_UrovenMn());
}

// A new level row at the end of the stand's rows, named after the text.
TOrg_Uroven *addLevelRow(TPorost &stand, const QString &designation, int value)
{
    TOrg_UrovenMN *set = stand.Org_UrovenMn();
    if (!set)
        return nullptr;
    // The set makes the new row its current one, so Org_Uroven returns it for the value to be
    // filled in. A repeated designation still gives a further row, so equal levels keep their
    // places.
    set->SetNovyPrvek(designation);
    TOrg_Uroven *row = set->Org_Uroven();
    if (row)
        row->FORG_UROVEN = value;
    return row;
}

} // namespace

// Joins the values in row order, so rows 3, 0 and 7 read as 3$0$7, the form SetORG_UROVEN takes
// apart again. No rows give an empty text.
QString TPorost::ORG_UROVEN() const
{
    QStringList values;
    for (const TOrg_Uroven *row : levelRows(*this))
        values << QString::number(row->FORG_UROVEN);
    return values.join(QLatin1Char('$'));
}

// Replaces the rows as a whole: 3$0$7 leaves three new rows with these values, and a blank text
// leaves none.
void TPorost::SetORG_UROVEN(const QString &text)
{
    // The old rows go to the deleted rows so that a store removes them.
    const std::vector<TOrg_Uroven *> old = levelRows(*this);
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        PresunDoSmazOrg_Uroven(*it);
    QString rest = text.trimmed();
    while (!rest.isEmpty()) {
        const auto [part, after] = forest::SplitAtFirst(rest, QStringLiteral("$"));
        addLevelRow(*this, part, forest::DigitsToInt(part));
        rest = after;
    }
}

QString TPorost::OrgUrovenNa(int level) const
{
    const std::vector<TOrg_Uroven *> rows = levelRows(*this);
    // Levels count from 1. A level without a row gives an empty text, which differs from a row
    // holding 0.
    if (level < 1 || level > int(rows.size()))
        return {};
    return QString::number(rows[size_t(level - 1)]->FORG_UROVEN);
}

void TPorost::SetOrgUrovenNa(int level, const QString &text)
{
    if (text.trimmed().isEmpty() || level < 1)
        return;
    // Levels below the wanted one must have rows first, since a row's position is its level: level
    // 3 on an empty stand gets two rows of 0 and then its own. The loop ends when no row can be
    // made, as the count would never grow.
    while (int(levelRows(*this).size()) < level - 1) {
        TOrg_Uroven *placeholder = addLevelRow(*this, QStringLiteral("0"), 0);
        if (!placeholder)
            return;
        placeholder->SetPuvodni_oznaceni(QStringLiteral("0"));
    }
    const std::vector<TOrg_Uroven *> rows = levelRows(*this);
    if (int(rows.size()) >= level) {
        rows[size_t(level - 1)]->FORG_UROVEN = forest::DigitsToInt(text);
        return;
    }
    // A row given its loaded designation does not count as newly made.
    if (TOrg_Uroven *row = addLevelRow(*this, text, forest::DigitsToInt(text)))
        row->SetPuvodni_oznaceni(text);
}

std::array<int, 3> TPorost::OrgUrovne() const
{
    // Missing levels stay 0 and rows after the third are left out: rows 5 and 8 give 5, 8, 0.
    std::array<int, 3> levels{0, 0, 0};
    const std::vector<TOrg_Uroven *> rows = levelRows(*this);
    for (size_t i = 0; i < levels.size() && i < rows.size(); ++i)
        levels[i] = rows[i]->FORG_UROVEN;
    return levels;
}

// ------------------------------------------------------------ main category and status

QString TPorost::HlavniKATEGORIE() const
{
    const std::vector<TKategorie1 *> rows = ChildrenOf<TKategorie1>(ExistujiciKategorie1Mn());
    if (rows.empty())
        return {};
    const QString first = rows.front()->FKATEGORIE;
    const QString lower = first.toLower();
    const TLHC *unit = HlavickaCelku(*this);
    // Under this flag a row 31c anywhere in the stand outranks a leading 31a or 31b, in either
    // letter case, and is returned in lower case. Without it the first row is returned as stored.
    if (unit && unit->FVerzeProVovAzor && (lower == QStringLiteral("31a") || lower == QStringLiteral("31b")))
        for (const TKategorie1 *row : rows)
            if (row->FKATEGORIE.toLower() == QStringLiteral("31c"))
                return QStringLiteral("31c");
    return first;
}

// Turns the code into a number text: two characters give the number times ten, and a third adds
// the letter's place in the alphabet. So 10 gives 100, and 31b gives 31 * 10 + 66 - 64 = 312.
// Other lengths give an empty text.
QString TPorost::CisHlKATEG() const
{
    const QString main = HlavniKATEGORIE().trimmed().toUpper();
    if (main.size() == 2)
        return QString::number(forest::DigitsToInt(main) * 10);
    if (main.size() == 3)
        return QString::number(forest::DigitsToInt(main.left(2)) * 10 + main.at(2).unicode() - 64);
    return {};
}

QString TPorost::HlavniZVL_STATUT() const
{
    const std::vector<TZvlSt *> rows = ChildrenOf<TZvlSt>(ExistujiciZvlStMn());
    return rows.empty() ? QString() : rows.front()->ZVL_STATUT();
}

void TPorost::PRIDPOZN(const QString &text)
{
    // Looks for the text anywhere in the note, so adding the same text twice leaves one copy and
    // an empty text adds nothing.
    if (!FPOR_TEXT.contains(text))
        FPOR_TEXT += QLatin1Char(' ') + text;
}

// ------------------------------------------------------------ multi-value rows

PLUVO_DEFINE_CLASS(TNasobny_Vlastnik, TObecnyLesniPrvek, kRadkyPorostuUnit)

void TNasobny_Vlastnik::declareProperties(PropertyTable<TNasobny_Vlastnik> &t)
{
    t.add("CISLO_TEL", &Self::CISLO_TEL, &Self::SetCISLO_TEL);
}

void TNasobny_Vlastnik::SetCISLO_TEL(int number)
{
    // The row's name is built from its number, so writing FCISLO_TEL directly would leave the row
    // under its old name.
    FCISLO_TEL = number;
    NameByDesignation(this, QString::number(number));
}

PLUVO_DEFINE_CLASS(TNasobny_LongInt, TObecnyLesniPrvek, kRadkyPorostuUnit)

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
