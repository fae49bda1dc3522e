/*
 * Keeps a colour and an error number for each property of a forest element, and column definitions
 * for showing an element class in a grid. An element's colour list is a child set with one entry
 * per property name; it is built from the class description or from given names, then found
 * through a cached reference. The colour and error accessors go through that list and look entries
 * up by name, which also moves the set's current element. Free functions at the top translate
 * colours to numeric codes and sort them into groups.
 */
#include "forest/model/e_Vlastnosti.h"

#include "platform/port/ui/Host.h"

namespace pluvo {

// While this is true, a colour without a code of its own is coded 0, the same as clInfoBk, so the
// two can no longer be told apart.
bool NeznamaBarvaJakoNula = false;

namespace {

void reportOddColour()
{
    port::showMessage(QStringLiteral("To je ale divná barva políčka."));
}

} // namespace

// Five colours have a code; anything else falls to the default. With the flag off, cl3DLight gives
// -1, which BarvaZKodu turns back into cl3DLight; with it on, it gives 0 and comes back as
// clInfoBk.
int KodZBarvy(TColor colour)
{
    switch (colour) {
    case clInfoBk:
        return 0;
    case clWhite:
        return 1;
    case clYellow:
        return 2;
    case clAqua:
        return 5;
    case clFuchsia:
        return 42;
    default:
        return NeznamaBarvaJakoNula ? 0 : -1;
    }
}

// Not every code survives a round trip: 3 is unlisted and becomes clBlack, which KodZBarvy then
// codes as -1 or 0, not 3.
TColor BarvaZKodu(int code)
{
    switch (code) {
    case 0:
        return clInfoBk;
    case 1:
        return clWhite;
    case 2:
        return clYellow;
    case 5:
        return clAqua;
    case 42:
        return clFuchsia;
    case -1:
        return cl3DLight;
    default:
        return clBlack;
    }
}

// A colour outside the six listed shows a message and counts as not blue, so clBlack from an
// unknown code is reported here on each test.
bool JeModraBarva(TColor colour)
{
    switch (colour) {
    case clAqua:
    case clFuchsia:
        return true;
    case clYellow:
    case clWhite:
    case cl3DLight:
    case clInfoBk:
        return false;
    default:
        reportOddColour();
        return false;
    }
}

// Accepts clInfoBk, clYellow and clWhite. cl3DLight, which GetBarva returns for a property without
// an entry, is refused without a message.
bool JeBarvaKPrepoctu(TColor colour)
{
    switch (colour) {
    case clInfoBk:
    case clYellow:
    case clWhite:
        return true;
    case clAqua:
    case clFuchsia:
    case cl3DLight:
        return false;
    default:
        reportOddColour();
        return false;
    }
}

// ------------------------------------------------------------ TVlastnosti

PLUVO_DEFINE_CLASS(TVlastnosti, TOwnerEntity, "e_ObecnyLesniPrvek")

void TVlastnosti::declareProperties(PropertyTable<TVlastnosti> &t)
{
    t.add("UklBarva", &Self::UklBarva, &Self::SetUklBarva);
    t.readOnly("barva_cis", &Self::barva_cis);
}

// ------------------------------------------------------------ TVlastnostiMN

PLUVO_DEFINE_CLASS_NOPROPS(TVlastnostiMN, TLesniMnozina, "e_ObecnyLesniPrvek")

TVlastnostiMN::TVlastnostiMN()
{
    // Polozka and the loops cast elements to this class, so the two must agree.
    SetElementClass(&TVlastnosti::staticClass());
    SetPredponaName(QStringLiteral("VLAS"));
}

// The colour set is clInfoBk (code 0), not clWhite (code 1).
void TVlastnostiMN::dejVsechyBarvyBile()
{
    for (TElement *child : Children())
        if (auto *entry = dynamic_cast<TVlastnosti *>(child))
            entry->SetUklBarva(clInfoBk);
}

// The search works by making the named element current, so a caller relying on the set's current
// element must select it again afterwards. The result is null when the current element is not a
// TVlastnosti.
TVlastnosti *TVlastnostiMN::Polozka(const QString &property)
{
    SetJmenoAktualnihoPrvku(property.toUpper());
    return dynamic_cast<TVlastnosti *>(AktualniPrvek());
}

// ------------------------------------------------------------ TVlastnostiSloupcu

PLUVO_DEFINE_CLASS(TVlastnostiSloupcu, TOwnerEntity, "e_ObecnyLesniPrvek")

void TVlastnostiSloupcu::declareProperties(PropertyTable<TVlastnostiSloupcu> &t)
{
    t.add("Nadpis", &Self::Nadpis, &Self::SetNadpis);
    t.add("NazevProperty", &Self::NazevProperty, &Self::SetNazevProperty);
    t.add("IndexVGridu", &Self::IndexVGridu, &Self::SetIndexVGridu);
    t.add("IndexPropertyVElementu", &Self::IndexPropertyVElementu, &Self::SetIndexPropertyVElementu);
    t.add("Sirka", &Self::Sirka, &Self::SetSirka);
    t.add("viditelny", &Self::viditelny, &Self::Setviditelny);
    t.add("PoziceTisku", &Self::PoziceTisku, &Self::SetPoziceTisku);
    t.add("PocetZnaku", &Self::PocetZnaku, &Self::SetPocetZnaku);
    t.add("DesMista", &Self::DesMista, &Self::SetDesMista);
    t.add("TypPolozky", &Self::TypPolozky, &Self::SetTypPolozky);
}

// ------------------------------------------------------------ TVlastnostiSloupcuMN

PLUVO_DEFINE_CLASS_NOPROPS(TVlastnostiSloupcuMN, TLesniMnozina, "e_ObecnyLesniPrvek")

TVlastnostiSloupcuMN::TVlastnostiSloupcuMN()
{
    SetElementClass(&TVlastnostiSloupcu::staticClass());
    SetPredponaName(QStringLiteral("SLOUP"));
}

TVlastnostiSloupcuMN *TVlastnostiSloupcuMN::CreatePodle(const ClassInfo &elementClass)
{
    auto *set = new TVlastnostiSloupcuMN;
    // The class's own description lists its properties; no element of it is
    // needed to read them.
    const auto &props = elementClass.properties();
    int column = 0;
    // Two indexes run side by side: i counts in the class's property table, column in the grid. If
    // the data properties began at 3, the first would get grid index 0 and property index 3. A
    // skipped definition uses up no grid index.
    for (int i = FirstDataPropertyIndex(elementClass); i < int(props.size()); ++i) {
        const QString &name = props[size_t(i)]->name;
        set->SetNovyPrvekVzdy(name);
        auto *definition = dynamic_cast<TVlastnostiSloupcu *>(set->AktualniPrvek());
        if (!definition)
            continue;
        definition->SetNadpis(name);
        definition->SetNazevProperty(name);
        definition->SetIndexVGridu(column++);
        definition->SetIndexPropertyVElementu(i);
        definition->SetSirka(80);
        definition->Setviditelny(true);
        definition->SetPoziceTisku(naLevo);
    }
    // Every definition made here starts visible, so the next free column is also the visible
    // count.
    set->m_pocetViditelnych = column;
    return set;
}

// Numbers the visible columns without gaps in child order and gives hidden ones -1. Visible,
// hidden, visible becomes 0, -1, 1 with a count of 2. Needed again after visibility or order
// changes.
void TVlastnostiSloupcuMN::IndexujSe()
{
    int visible = 0;
    for (TElement *child : Children())
        if (auto *definition = dynamic_cast<TVlastnostiSloupcu *>(child))
            definition->SetIndexVGridu(definition->viditelny() ? visible++ : -1);
    m_pocetViditelnych = visible;
}

// ------------------------------------------------------------ colours of a forest element

TVlastnostiMN *TObecnyLesniPrvek::GetVlastnostiMN() const
{
    if (TVlastnostiMN *list = m_vlastnostiMN.get())
        return list;
    // A list read back from a model file is found by its name.
    auto *list = dynamic_cast<TVlastnostiMN *>(FindElementName(QStringLiteral("TVlastnostiMN")));
    // A failed search stores null, so the next call searches again and can find a list added
    // meanwhile.
    m_vlastnostiMN = list;
    return list;
}

void TObecnyLesniPrvek::VlastnostiMNCreate()
{
    QStringList names;
    const auto &props = classInfo().properties();
    // Properties before the first data property get no entry, so GetBarva answers cl3DLight for
    // them.
    for (int i = FirstDataPropertyIndex(classInfo()); i < int(props.size()); ++i)
        names << props[size_t(i)]->name;
    createColourList(names);
}

void TObecnyLesniPrvek::createColourList(const QStringList &properties)
{
    if (GetVlastnostiMN())
        port::showMessage(QStringLiteral("Pozor, Vlastnosti už jsou vytvořené"));
    auto *list = new TVlastnostiMN;
    m_vlastnostiMN = list;
    // Appended as a plain child: a set takes it beside its elements.
    InsertElement(GetCount(), list);
    for (const QString &name : properties)
        list->SetNovyPrvek(name);
}

void TObecnyLesniPrvek::appendNatureProtectionColours()
{
    // Extends an existing list and does not create one, so the list must be made first.
    TVlastnostiMN *list = GetVlastnostiMN();
    if (!list) {
        port::showMessage(QStringLiteral("Pozor, vlastnosti nejdou doplnit, protože jsou nil"));
        return;
    }
    for (const char *name : {"EVL_KOD", "PO_KOD", "CHKO_KOD", "CHKO_Z_KOD", "NP_KOD", "NP_Z_KOD_2020",
                             "NPP_KOD", "NPR_KOD", "PP_KOD", "PR_KOD", "SCHU_KOD", "MNG_REZIM"})
        list->SetNovyPrvek(QString::fromLatin1(name));
}

void TObecnyLesniPrvek::VlastnostiMNCreateKdyzNejsou()
{
    if (!GetVlastnostiMN())
        VlastnostiMNCreate();
}

TColor TObecnyLesniPrvek::GetBarva(const QString &property) const
{
    TVlastnostiMN *list = GetVlastnostiMN();
    TVlastnosti *entry = list ? list->Polozka(property) : nullptr;
    // No list and no entry look the same to the caller: both give cl3DLight, which is neither blue
    // nor accepted by JeBarvaKPrepoctu.
    return entry ? entry->UklBarva() : cl3DLight;
}

void TObecnyLesniPrvek::SetBarva(const QString &property, TColor colour)
{
    TVlastnostiMN *list = GetVlastnostiMN();
    // A colour for a property without an entry is dropped silently; no entry is made for it.
    if (TVlastnosti *entry = list ? list->Polozka(property) : nullptr)
        entry->SetUklBarva(colour);
}

int TObecnyLesniPrvek::GetChyba(const QString &property) const
{
    TVlastnostiMN *list = GetVlastnostiMN();
    TVlastnosti *entry = list ? list->Polozka(property) : nullptr;
    // 0 is also the answer when there is no list or entry, so it does not prove that the property
    // was checked.
    return entry ? entry->Chyba() : 0;
}

void TObecnyLesniPrvek::SetChyba(const QString &property, int error)
{
    TVlastnostiMN *list = GetVlastnostiMN();
    if (TVlastnosti *entry = list ? list->Polozka(property) : nullptr)
        entry->SetChyba(error);
}

bool TObecnyLesniPrvek::MaModrouBarvu() const
{
    TVlastnostiMN *list = GetVlastnostiMN();
    if (!list)
        return false;
    for (TElement *child : list->Children())
        if (auto *entry = dynamic_cast<TVlastnosti *>(child); entry && JeModraBarva(entry->UklBarva()))
            return true;
    return false;
}

// Resets every entry, not just the blue ones, so yellow and white marks are lost too. Without a
// list nothing happens.
void TObecnyLesniPrvek::smazModrouBarvu()
{
    if (TVlastnostiMN *list = GetVlastnostiMN())
        list->dejVsechyBarvyBile();
}

} // namespace pluvo
