// Names and derived codes of stands and areal elements: cadastral area,
// forest office and region, owner, management set and species number from
// the code lists (the plan-level lists first where a plan has them), the
// stand-category table's texts, the multi-row category and status texts
// written and read as one separated text, and the 2020 national-park zone
// shared between a stand and its areal elements. Getters never block: what
// they have to say goes to the protocol, once per distinct text and run.

#include "forest/model/levels/CodeListAccess.h"
#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/LoginForms.h"
#include "forest/codelists/StandCategoryTable.h"
#include "forest/mensuration/BarkAndSiteClass.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "platform/core/elements/PropertyText.h"

#include <utility>

namespace pluvo {

namespace {

const QString kOdvKod = QStringLiteral("Kod");
const QString kOdvPopis = QStringLiteral("POPIS");

// The office code as the ORP list keys it.
int officeKey(const TLesniPlosnyPrvek &element)
{
    const int code = element.LES_URAD();
    return code < 200000 ? code + 200000 : code;
}

// The owner's name (the plan's enterprise link, then its owner list, then
// the owners' table); `found` tells whether any source was there to ask.
QString ownerName(const TObecnyLesniPrvek &element, const QString &code, int kind, bool &found)
{
    found = true;
    if (TOwnerEntity *plan = PlanListsOf(element)) {
        if (TElement *link = GetObjectPropertyByName(plan, QStringLiteral("LOraLCR"))) {
            if (auto *holder = dynamic_cast<OraLCRHolder *>(link))
                return holder->OraLCR().MAJ_NAZ(code, QString::number(kind));
            return QLatin1Char('-') + code + QLatin1Char('-');
        }
        TLesniMnozina *owners = PlanListOf(plan, "majetkyMN");
        if (owners && owners->GetCount() > 0)
            return owners->jakoPodleCiselniku(QStringLiteral("MAJ_KOD_C"), code, QStringLiteral("MAJ_NAZ_C"));
    }
    if (!FacadeOfElement(element)) {
        found = false;
        return {};
    }
    return LookupForElement(element, CodeList::TB_Majetky, QStringLiteral("MAJ_KOD"), code, QStringLiteral("MAJ_NAZ"));
}

} // namespace

// ------------------------------------------------------------ areal elements

QString TLesniPlosnyPrvek::NazevKatastru() const
{
    if (!FacadeOfElement(*this))
        return QStringLiteral("xx");
    return LookupForElement(*this, CodeList::TB_KU6a, kOdvKod, QString::number(FKU_KOD1), kOdvPopis);
}

QString TLesniPlosnyPrvek::LES_URAD_Nazev() const
{
    return LookupForElement(*this, CodeList::TB_ORP, kOdvKod, QString::number(officeKey(*this)), kOdvPopis);
}

QString TLesniPlosnyPrvek::LES_URAD_NazevBezCisla() const
{
    const QString name = LES_URAD_Nazev();
    return name.contains(QLatin1Char('-')) ? forest::TextAfterLast(name, QLatin1Char('-')) : name;
}

QString TLesniPlosnyPrvek::KRAJ() const
{
    QString region = LookupForElement(*this, CodeList::TB_ORP, kOdvKod, QString::number(officeKey(*this)),
                               QStringLiteral("KN"));
    if (region.startsWith(QLatin1Char('*')))
        return QStringLiteral("*++");
    // The regions renumbered since the list was made.
    static const std::pair<const char *, const char *> renamed[] = {{"CZ011", "CZ010"}, {"CZ021", "CZ020"},
                                                                    {"CZ081", "CZ080"}, {"CZ061", "CZ063"},
                                                                    {"CZ062", "CZ064"}};
    region = region.trimmed();
    for (const auto &[old, current] : renamed)
        if (region == QLatin1String(old))
            return QString::fromLatin1(current);
    return region;
}

QString TLesniPlosnyPrvek::KRAJ_nazev() const
{
    static const std::pair<const char *, const char *> regions[] = {
        {"CZ020", "Středočeský"},    {"CZ031", "Jihočeský"},     {"CZ032", "Plzeňský"},
        {"CZ041", "Karlovarský"},    {"CZ042", "Ústecký"},       {"CZ051", "Liberecký"},
        {"CZ052", "Královéhradecký"}, {"CZ053", "Pardubický"},   {"CZ063", "Vysočina"},
        {"CZ064", "Jihomoravský"},   {"CZ071", "Olomoucký"},     {"CZ072", "Zlínský"},
        {"CZ080", "Moravskoslezský"}};
    const QString region = KRAJ();
    for (const auto &[code, name] : regions)
        if (region == QLatin1String(code))
            return QString::fromUtf8(name);
    return {};
}

QString TLesniPlosnyPrvek::NP_ZONA_2020() const
{
    const TPorost *stand = OwnerPorost();
    if (!stand)
        return FNP_ZONA_2020;
    const QString standZone = forest::StripBlanks(stand->FZONACE);
    if (standZone.isEmpty() || standZone == QStringLiteral("0"))
        return FNP_ZONA_2020;
    const QString own = forest::StripBlanks(FNP_ZONA_2020);
    if (own.isEmpty() || own == QStringLiteral("0"))
        return stand->FZONACE;
    if (own == standZone)
        return FNP_ZONA_2020;
    ProtokolJednou(QStringLiteral("Chyba : NP_ZONA_2020 v porostu ") + stand->CeleOznaceni() + QStringLiteral(" = ") +
                   standZone + QStringLiteral(" se liší od NP_ZONA_2020 v  lesním plosnym Prvku =") + own);
    return {};
}

void TLesniPlosnyPrvek::SetNP_ZONA_2020(const QString &zone)
{
    if (TPorost *stand = OwnerPorost())
        stand->FZONACE = zone;
    FNP_ZONA_2020 = zone;
}

QString TLesniPlosnyPrvek::NP_ZONA_2020_XML() const
{
    const QString zone = NP_ZONA_2020();
    return forest::StripBlanks(zone).isEmpty() ? QStringLiteral("0") : zone;
}

void TLesniPlosnyNeporostniPrvek::declareCodeListNames(PropertyTable<Self> &t)
{
    t.readOnly("MAJ_NAZ", &Self::MAJ_NAZ);
}

QString TLesniPlosnyNeporostniPrvek::MAJ_NAZ() const
{
    bool found = false;
    return ownerName(*this, GetPropertyStringByName(QStringLiteral("MAJ_KOD")),
                     GetPropertyStringByName(QStringLiteral("MAJ_DRUH")).toInt(), found);
}

// ------------------------------------------------------------ stands

QString TPorost::MAJ_NAZ() const
{
    bool found = false;
    const QString name = ownerName(*this, FMAJ_KOD, FMAJ_DRUH, found);
    if (!found)
        ProtokolJednou(QStringLiteral("Jak muze byt tady nil???"));
    return name;
}

void TPorost::SetMAJ_NAZ_xml(const QString &name)
{
    TLesniMnozina *owners = PlanListOf(PlanListsOf(*this), "majetkyMN");
    if (!owners)
        return;
    // A row of that owner code is made; one there already keeps its name
    // (the set is then left without a current row).
    owners->SetNovyPrvek(FMAJ_KOD);
    TElement *row = owners->AktualniPrvek();
    if (!row)
        return;
    row->SetPropertyStringByName(QStringLiteral("MAJ_KOD_C"), FMAJ_KOD);
    row->SetPropertyStringByName(QStringLiteral("MAJ_DRUH_C"), QString::number(FMAJ_DRUH));
    row->SetPropertyStringByName(QStringLiteral("MAJ_NAZ_C"), name);
}

QString TPorost::MAJ_DR_NAZ() const
{
    return LookupIfFacade(*this, CodeList::TB_Druh_vla, QStringLiteral("KOD"), QString::number(FMAJ_DRUH),
                             kOdvPopis);
}

QString TPorost::OlH_DleTb_Majetky() const
{
    return LookupIfFacade(*this, CodeList::TB_Majetky, QStringLiteral("MAJ_KOD"), FMAJ_KOD,
                             QStringLiteral("OLH"));
}

QString TPorost::SDR_POR_nazev() const
{
    return LookupIfFacade(*this, CodeList::TB_sdr_por, kOdvKod, FSDR_POR, kOdvPopis);
}

QString TPorost::PAS_OHR_nazev() const
{
    return LookupIfFacade(*this, CodeList::TB_PaOh, kOdvKod, FPAS_OHR, kOdvPopis);
}

QString TPorost::ZVL_STATUT_nazev() const
{
    const TZvlStMN *rows = ExistujiciZvlStMn();
    return rows ? rows->ZaSebouStr(QStringLiteral("ZVL_STATUT_nazevZkr"), QStringLiteral(" /")) : QString();
}

namespace {

// The stand's place as the stand-category table keys it.
struct StandKey {
    QString compartment, dil, por;
};

StandKey standKeyOf(const TPorost &stand)
{
    const TDilec *sub = stand.OwnerDilec();
    const TOddeleni *compartment = sub ? sub->OwnerOddeleni() : nullptr;
    return {QString::number(compartment ? compartment->FODD : 0), sub ? sub->FDIL : QString(), stand.FPOR};
}

template <typename Read>
QString fromCategoryTable(const TPorost &stand, Read read)
{
    TMujTFDQueryTTable *table = ListOfElement(stand, CodeList::TB_PorKtg1);
    if (!table)
        return {};
    const StandKey key = standKeyOf(stand);
    try {
        return read(key.compartment, key.dil, key.por, table);
    } catch (const std::exception &e) {
        ProtokolJednou(QStringLiteral("Tabulku kategorií porostů nelze číst: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

} // namespace

QString TPorost::KategorieVcetnePrekryvu_zTabulkyPorostu() const
{
    return fromCategoryTable(*this, &StandCategoriesFromTable);
}

QString TPorost::Texty_Z_KategPor() const
{
    return fromCategoryTable(*this, &StandNotesFromTable);
}

QString TPorost::ZvlStVcetnePrekryvu_zTabulkyPorostu() const
{
    return fromCategoryTable(*this, &StandSpecialStatusesFromTable);
}

void TPorost::Texty_Z_KategPor_do_Poznamky()
{
    QString notes = Texty_Z_KategPor();
    if (notes.isEmpty())
        return;
    QString text = FPOR_TEXT;
    if (!text.isEmpty() && !text.startsWith(QLatin1Char(';')))
        text.prepend(QLatin1Char(';'));
    while (!notes.isEmpty()) {
        auto [piece, rest] = forest::SplitAtFirst(notes, QStringLiteral(";"));
        notes = rest;
        // The last note of the description counts as closed by ";" too, so
        // that a note already there is never repeated.
        const QString closed = text.endsWith(QLatin1Char(';')) ? text : text + QLatin1Char(';');
        if (piece.isEmpty() || closed.contains(QLatin1Char(';') + piece + QLatin1Char(';')))
            continue;
        if (text.isEmpty())
            text = QStringLiteral(";");
        if (!text.endsWith(QLatin1Char(';')))
            text += QLatin1Char(';');
        text += piece + QLatin1Char(';');
    }
    if (text.startsWith(QLatin1Char(';')))
        text.remove(0, 1);
    if (text != FPOR_TEXT) {
        FPOR_TEXT = text;
        SetBylEditovan(true);
    }
}

int TPorost::GetMAJ_DRUHdleTab() const
{
    const QString kind = LookupForElement(*this, CodeList::TB_Majetky, QStringLiteral("MAJ_KOD"), FMAJ_KOD,
                                   QStringLiteral("MAJ_DRUH"))
                             .trimmed();
    bool digits = !kind.isEmpty() && kind.size() < 3;
    for (QChar c : kind)
        digits = digits && c.isDigit();
    if (digits)
        return kind.toInt();
    ProtokolJednou(QStringLiteral("Pro majitele ") + FMAJ_KOD + QStringLiteral(" v porostu ") + CeleOznaceni() +
                   QStringLiteral("nemohu najít MAJ_DRUH"));
    return 0;
}

void TPorost::SetLES_OBL(const QString &code)
{
    QString normal = code;
    forest::NormalizeRegionCode(normal);
    FLES_OBL = normal;
}

void TPorost::SetLES_PODOBL(const QString &code)
{
    QString normal = code;
    forest::NormalizeRegionCode(normal);
    FLES_PODOBL = normal;
}

// ------------------------------------------------------------ status rows, storeys, species

void TZvlSt::declareCodeListNames(PropertyTable<Self> &t)
{
    t.readOnly("ZVL_STATUT_nazevZkr", &Self::ZVL_STATUT_nazevZkr);
    t.readOnly("ZVL_ST_Zkr", &Self::ZVL_STATUT_nazevZkr);
    t.readOnly("ZVL_STATUT_nazev", &Self::ZVL_STATUT_nazev);
    t.readOnly("ZVL_ST_naz", &Self::ZVL_STATUT_nazev);
}

QString TZvlSt::ZVL_STATUT_nazevZkr() const
{
    return LookupIfFacade(*this, CodeList::TB_ZVL_StatZkr, kOdvKod, FZVL_STATUT, kOdvPopis);
}

QString TZvlSt::ZVL_STATUT_nazev() const
{
    return LookupIfFacade(*this, CodeList::TB_ZVL_Stat, kOdvKod, FZVL_STATUT, kOdvPopis);
}

namespace {

// The management set's field from the plan's sets when it has any, else
// from the management-set table.
QString managementSetField(const TEtaz &storey, const char *planField, const char *tableField)
{
    TLesniMnozina *sets = PlanListOf(PlanListsOf(storey), "cisHsMN");
    if (sets && sets->GetCount() > 0)
        return sets->jakoPodleCiselniku(QStringLiteral("CISLO_HS"), storey.FHS, QString::fromLatin1(planField));
    return LookupForElement(storey, CodeList::TB_HS, QStringLiteral("CISLO_HS"), storey.FHS,
                     QString::fromLatin1(tableField));
}

} // namespace

QString TEtaz::HS_nazev() const
{
    return managementSetField(*this, "NAZEV_HS", "NAZEV_HS");
}

bool TEtaz::HS_JdeDoSestavDTO() const
{
    return managementSetField(*this, "JdeDoSestavDTO", "SEST_DTO") != QStringLiteral("N");
}

namespace {

// The species list's numeric code of the row's species as the list holds
// it, or the look-up's marker.
QString speciesNumberText(const TDrevina &row)
{
    return LookupForElement(row, CodeList::TB_DrevCis, QStringLiteral("CKOD"), forest::TrimText(row.DR_ZKR()),
                            QStringLiteral("NKOD"));
}

bool isLookupMarker(const QString &text)
{
    return text.startsWith(QLatin1Char('*')) || text.contains(QStringLiteral("*zz"));
}

} // namespace

int TDrevina::DR_KOD() const
{
    const QString number = speciesNumberText(*this);
    // A marker (no list, no species, no field) is a failure like a text
    // that is no number: -1, never a valid-looking code.
    if (isLookupMarker(number))
        return -1;
    bool ok = false;
    const int value = forest::StripBlanksOrZero(number).toInt(&ok);
    return ok ? value : -1;
}

QString TDrevina::CodeListMarker(const QString &property) const
{
    if (property.compare(QLatin1String("DR_KOD"), Qt::CaseInsensitive) != 0)
        return TLesniPrvek::CodeListMarker(property);
    const QString number = speciesNumberText(*this);
    if (isLookupMarker(number))
        return number;
    bool ok = false;
    forest::StripBlanksOrZero(number).toInt(&ok);
    // The species' field holds no number: a failure reading the found
    // record, with the marker of that step.
    return ok ? QString() : QStringLiteral("i2*zz3*") + forest::TrimText(FDR_ZKR);
}

// ------------------------------------------------------------ rows as one separated text

namespace {

using DeletedRows = TLesniMnozina *(*)(TLesniPrvek &owner);

TLesniMnozina *deletedCategories(TLesniPrvek &owner)
{
    return owner.SmazanyKategorie1Mn();
}

TLesniMnozina *deletedStatuses(TLesniPrvek &owner)
{
    return owner.SmazanyZvlStMn();
}

// Takes a row out of its set for good: into the owner's deleted rows so
// that a store deletes it, or freed at once when it was never stored.
void dropRow(TLesniMnozina &set, TElement *row, DeletedRows deleted)
{
    TLesniPrvek *owner = set.OwnerTypu<TLesniPrvek>();
    auto *forestRow = dynamic_cast<TObecnyLesniPrvek *>(row);
    if (!owner || owner->GetBylNoveVytvoren() || !forestRow || forestRow->GetBylNoveVytvoren()) {
        set.FreeElement(row);
        return;
    }
    set.RemoveElement(row);
    if (TLesniMnozina *target = deleted(*owner))
        target->AddElement(row);
}

// Replaces every row of the class by one row per piece of the text.
template <typename Row>
void replaceRows(TLesniMnozina &set, DeletedRows deleted, const QString &text, const QString &separator,
                 const char *property)
{
    const std::vector<Row *> rows = ChildrenOf<Row>(&set);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        dropRow(set, *it, deleted);
    set.SetStringNasobnychPrvku(text, separator);
    set.SetStringNasobnychHodnot(QString::fromLatin1(property), text, separator);
}

} // namespace

void TKategorie1MN::declareOverlapTexts(PropertyTable<Self> &t)
{
    t.readOnly("KategorieVcetnePrekryvu", &Self::KategorieVcetnePrekryvu);
    t.readOnly("KategorieVcetnePrekryvuSMezerama", &Self::KategorieVcetnePrekryvuSMezerama);
    t.writeOnly("NovaKategorieVcetnePrekryvu", &Self::SetNovaKategorieVcetnePrekryvu);
    t.writeOnly("NovaKategorieVcetnePrekryvuSCarkama", &Self::SetNovaKategorieVcetnePrekryvuSCarkama);
    t.readOnly("KATEGORIEint", &Self::KATEGORIEint);
}

QString TKategorie1MN::KategorieVcetnePrekryvu() const
{
    return ZaSebouStr(QStringLiteral("KATEGORIE"), QStringLiteral("/"));
}

QString TKategorie1MN::KategorieVcetnePrekryvuSMezerama() const
{
    return ZaSebouStr(QStringLiteral("KATEGORIE"), QStringLiteral(" "));
}

void TKategorie1MN::SetNovaKategorieVcetnePrekryvu(const QString &text)
{
    replaceRows<TKategorie1>(*this, &deletedCategories, text, QStringLiteral("/"), "kategorie");
}

void TKategorie1MN::SetNovaKategorieVcetnePrekryvuSCarkama(const QString &text)
{
    replaceRows<TKategorie1>(*this, &deletedCategories, text, QStringLiteral(","), "kategorie");
}

int TKategorie1MN::KATEGORIEint() const
{
    const std::vector<TKategorie1 *> rows = ChildrenOf<TKategorie1>(const_cast<TKategorie1MN *>(this));
    if (rows.empty())
        return 0;
    const TPorost *stand = rows.front()->OwnerPorost();
    return stand ? forest::DesignationSortKey(stand->HlavniKATEGORIE()) : 0;
}

void TZvlStMN::declareOverlapTexts(PropertyTable<Self> &t)
{
    t.readOnly("ZvlStVcetnePrekryvu", &Self::ZvlStVcetnePrekryvu);
    t.writeOnly("NovaZvlStVcetnePrekryvu", &Self::SetNovaZvlStVcetnePrekryvu);
    t.writeOnly("NovaZvlStVcetnePrekryvuSCarkama", &Self::SetNovaZvlStVcetnePrekryvuSCarkama);
    t.writeOnly("ZvlStVcetnePrekryvuBezMazani", &Self::SetZvlStVcetnePrekryvuBezMazani);
}

QString TZvlStMN::ZvlStVcetnePrekryvu() const
{
    return ZaSebouStr(QStringLiteral("ZVL_STATUT"), QStringLiteral("/"));
}

void TZvlStMN::SetNovaZvlStVcetnePrekryvu(const QString &text)
{
    replaceRows<TZvlSt>(*this, &deletedStatuses, text, QStringLiteral("/"), "ZVL_STATUT");
}

void TZvlStMN::SetNovaZvlStVcetnePrekryvuSCarkama(const QString &text)
{
    replaceRows<TZvlSt>(*this, &deletedStatuses, text, QStringLiteral(","), "ZVL_STATUT");
}

void TZvlStMN::SetZvlStVcetnePrekryvuBezMazani(const QString &text)
{
    // The rows there are wait aside (last first) while the listed ones are
    // made; each then takes the place of a new row of its status.
    std::vector<TZvlSt *> kept = ChildrenOf<TZvlSt>(this);
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        RemoveElement(*it);
    SetStringNasobnychPrvku(text, QStringLiteral("/"));
    SetStringNasobnychHodnot(QStringLiteral("ZVL_STATUT"), text, QStringLiteral("/"));
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        const QString status = forest::TrimText((*it)->FZVL_STATUT);
        for (TZvlSt *made : ChildrenOf<TZvlSt>(this))
            if (forest::TrimText(made->FZVL_STATUT) == status) {
                FreeElement(made);
                break;
            }
        AddElement(*it);
    }
    setridPodlePropertyString(QStringLiteral("ZVL_STATUT"), true);
}

} // namespace pluvo
