/*
 * Walks the compartments of an opened forest unit, finds the parcels lying under each stand's
 * elements in the forest map, and records them on the stand's owner. The owners collection held by
 * the unit's code lists is the shared state: the walk changes it in place, and the output
 * functions then read it. The source must therefore be opened and the owners loaded before the
 * walk, and the walk must finish before anything is written. The owners list writes a model file,
 * a dBASE table and a workbook in that order, the filling saves an owners file, and the separates
 * fill one copy of a template per chosen owner.
 */
#include "gis/models/reports/plan/VlastniciParcel.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/Owners.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/unit/e_LesniCelek.h"
#include "gis/models/forest/lookup/ForestModelLookup.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/reports/plan/PlochovkaParcely.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/Host.h"
#include "platform/port/ui/SaveTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace pluvo {

namespace {

// The longest text dBASE keeps in a character field.
constexpr int kMajiteleNejdelsiText = 254;

// The kind decides both the dBASE field type and how the property is read: text is cut to the
// field width, whole numbers are asked for as int, and decimals are parsed from the property's
// text.
enum class MajiteleDruhPole { Text, Cele, Desetinne };

// One field of "Majitele.DBF": its name, kind, width (0: as wide as its
// longest value) and the owner's property it takes.
struct MajitelePole {
    const char *jmeno;
    MajiteleDruhPole druh;
    // Counts for text fields only; the numeric entries carry 0 and no width is worked out for
    // them.
    int sirka;
    const char *vlastnost;
};

// The order here is the order of the fields in the table. Properties are found by their name as
// text, so renaming one on the owner has to be repeated here by hand, as the compiler cannot
// notice it. A dBASE field name holds at most 10 characters. The widths of 255 end up as 254 in
// the table.
const MajitelePole kMajitelePole[] = {
    {"MAJ_DRUH", MajiteleDruhPole::Text, 2, "MAJ_DRUH_C"},
    {"MAJ_KOD", MajiteleDruhPole::Text, 10, "MAJ_KOD_C"},
    {"KU_KOD", MajiteleDruhPole::Text, 255, "KU_KOD_C"},
    {"MAJ_NAZ", MajiteleDruhPole::Text, 255, "MAJ_NAZ_C1"},
    {"MAJ_NAZ2", MajiteleDruhPole::Text, 255, "MAJ_NAZ_C2"},
    {"CJOU", MajiteleDruhPole::Text, 100, "CjOU_C"},
    {"LV", MajiteleDruhPole::Text, 50, "LV_C"},
    {"PARCIS", MajiteleDruhPole::Text, 50, "PARCIS_C"},
    {"PARPOD", MajiteleDruhPole::Text, 50, "PARPOD_C"},
    {"PARDIL", MajiteleDruhPole::Text, 50, "PARDIL_C"},
    {"PARVYM", MajiteleDruhPole::Text, 50, "PARVYM_C"},
    {"DRUH_POZ", MajiteleDruhPole::Text, 25, "DRUH_POZ_C"},
    {"PUPFL", MajiteleDruhPole::Text, 25, "PUPFL_C"},
    {"TEZB_VYP", MajiteleDruhPole::Cele, 0, "TEZB_VYP_C"},
    {"TEZB_MAX", MajiteleDruhPole::Cele, 0, "TEZB_MAX_C"},
    {"LesniPoz", MajiteleDruhPole::Desetinne, 0, "LesniPoz_C"},
    {"JinePoz", MajiteleDruhPole::Desetinne, 0, "JinePoz_C"},
    {"RodneCis", MajiteleDruhPole::Text, 100, "RodneCis_C"},
    {"JmePrijm", MajiteleDruhPole::Text, 255, "JmePrijm_C"},
    {"ICO", MajiteleDruhPole::Text, 14, "ICO_C"},
    {"ObchodJm", MajiteleDruhPole::Text, 30, "ObchodJm_C"},
    {"Zastupce", MajiteleDruhPole::Text, 30, "Zastupce_C"},
    {"PSC", MajiteleDruhPole::Cele, 0, "PSC_C"},
    {"AdrObec", MajiteleDruhPole::Text, 255, "AdrObec_C"},
    {"AdrUlice", MajiteleDruhPole::Text, 255, "AdrUlice_C"},
    {"AdrCDomu", MajiteleDruhPole::Text, 255, "AdrCDomu_C"},
    {"Obec", MajiteleDruhPole::Text, 255, "Obec_C"},
    {"OSTATNI", MajiteleDruhPole::Text, 100, "OSTATNI_C"},
    {"KOD", MajiteleDruhPole::Cele, 0, "KOD_C"},
    {"DOPLKOD", MajiteleDruhPole::Cele, 0, "DOPLKOD_C"},
    {"CISJEDN", MajiteleDruhPole::Text, 15, "CISJEDN_C"},
    {"DATVYDANI", MajiteleDruhPole::Text, 0, "DATVYDANI_C"},
    {"UZIVATEL", MajiteleDruhPole::Text, 255, "UZIVATEL_C"},
    {"ZADATEL", MajiteleDruhPole::Text, 255, "ZADATEL_C"},
    {"CISORG", MajiteleDruhPole::Text, 12, "CISORG_C"},
    {"ODB_SPR", MajiteleDruhPole::Text, 12, "ODB_SPR_C"},
    {"NAJDATE", MajiteleDruhPole::Text, 0, "NAJDATE_C"},
    {"NAJPLAT", MajiteleDruhPole::Text, 0, "NAJPLAT_C"},
    {"CJ_ROZHOD", MajiteleDruhPole::Text, 15, "CJ_ROZHOD_C"},
    {"NAHRADA", MajiteleDruhPole::Text, 15, "NAHRADA_C"},
    {"POZN", MajiteleDruhPole::Text, 80, "POZN_C"},
    {"UZIV", MajiteleDruhPole::Text, 15, "UZIV_C"},
    {"DOHODA", MajiteleDruhPole::Text, 50, "DOHODA_C"},
    {"TEZB_VYCH", MajiteleDruhPole::Cele, 0, "TEZB_VYCH_C"},
    {"ZAS_CEL", MajiteleDruhPole::Cele, 0, "ZAS_CEL_C"},
    {"POROSTY", MajiteleDruhPole::Text, 255, "NamePorostu"},
};

// Gives the owners in the order of the collection, leaving out children of another class. The
// table, the workbook and the separates all go through this list, so an owner's place is the same
// in each of them. The pointers still belong to the collection.
std::vector<Tmajetky *> majiteleVPoradi(const TmajetkyMN &majetky)
{
    std::vector<Tmajetky *> out;
    for (TElement *e : majetky.Children())
        if (auto *m = ElementAs<Tmajetky>(e))
            out.push_back(m);
    return out;
}

// The width of a text field: as given, at most dBASE's longest; a field
// given no width is as wide as its longest value (at least 1).
int majiteleSirkaPole(const MajitelePole &pole, const std::vector<Tmajetky *> &majitele)
{
    // A given width wins over the data: 100 stays 100 even if all values are shorter, and 255
    // becomes 254.
    if (pole.sirka > 0)
        return std::min(pole.sirka, kMajiteleNejdelsiText);
    // Starting at 1 keeps the field usable when there are no owners or all values are empty.
    // Values of 0, 8 and 10 characters give a width of 10.
    qsizetype nejdelsi = 1;
    for (const Tmajetky *m : majitele)
        nejdelsi = std::max(nejdelsi, m->GetPropertyStringByName(QString::fromLatin1(pole.vlastnost)).size());
    return int(std::min<qsizetype>(nejdelsi, kMajiteleNejdelsiText));
}

// The chosen folder, or false after a message when the chooser was left.
bool majiteleVyberSlozku(const QString &zacatek, QString &slozka)
{
    // The same variable carries the starting folder in and the choice out. After a refusal it may
    // still hold the start, so callers must go by the result and not by whether the text is empty.
    slozka = zacatek;
    if (port::host().chooseFolder(QStringLiteral("Najdi prazdný adresář do kterého budou uloženy výsledky"),
                                  slozka) &&
        !slozka.isEmpty())
        return true;
    port::showMessage(QStringLiteral("Nebyl vybrán adresář pro výsledky; nic nebylo uloženo."));
    return false;
}

// The common start of the owners list and the separates: the source, the
// output folder and the unit's owners with their stands, then the
// compartment walk collecting the parcels. None after a message when
// something was left or failed.
TmajetkyMN *majiteleProjdiZdroj(TLesniCelek &celek, const PrubehSestavy &prubeh, const QString &sestava,
                                bool separaty, QString &slozka)
{
    // The order of the two conditions matters: the person is asked for a folder only once the
    // source is open, and the chooser starts from that source's name. Leaving either one ends the
    // run before the owners are loaded.
    if (!OtevriZdrojPlanu(celek, sestava) || !majiteleVyberSlozku(celek.ZdrojNazev(), slozka))
        return nullptr;
    celek.NactiSeznamMajitelu();
    // Fetched after the loading above, so that the walk fills the collection the loading left in
    // place. The unit's code lists keep it; callers only borrow the pointer that is returned.
    TmajetkyMN *majetky = celek.CiselPluvo()->majetkyMN();
    if (!majetky) {
        port::showMessage(QStringLiteral("Zdroj nemá seznam majitelů; nic nebylo uloženo."));
        return nullptr;
    }
    // One step object serves the whole walk, so its map lookup is created once and not for each
    // compartment. A walk that ends early returns nothing to the caller, so no output is written
    // from half-collected owners.
    ParcelyDoMajitelu krok(*majetky, prubeh, separaty);
    if (!ProjdiOddeleniZdroje(celek, prubeh, [&](TOddeleni &odd) { krok.AddCompartmentParcelsToOwners(odd); }))
        return nullptr;
    return majetky;
}

// Points the collection at the path and makes it writable before saving, because the save takes
// its target from the collection itself and not from an argument. The progress line appears only
// after a successful save.
bool majiteleUlozZuk(TmajetkyMN &majetky, const QString &cesta, const PrubehSestavy &prubeh)
{
    majetky.SetAdresaZuku(cesta);
    majetky.SetPouzeCteni(false);
    if (!majetky.UlozDoZukuPodleAdresy(3))
        return false;
    prubeh.radek(QStringLiteral("provedVypoctyVrudelMajit hotovo - majety uloženy ") + cesta + QLatin1Char('"'));
    return true;
}

} // namespace

QString PripojKSeznamuMajetku(const QString &seznam, const QString &polozka)
{
    // An empty list is handled apart because splitting an empty text yields one empty item, and
    // joining onto it would leave a leading ", ".
    if (seznam.isEmpty())
        return polozka;
    // Whole items are compared, not pieces of text: adding "2" to "12, 7" gives "12, 7, 2",
    // although "12" contains a 2.
    if (seznam.split(QStringLiteral(", ")).contains(polozka))
        return seznam;
    return seznam + QStringLiteral(", ") + polozka;
}

// Takes the whole list apart, adds the new parcel, then sorts and writes it again. Items already
// in the list go through the same reading as the new one, so an older list with repeated or
// differently written parcels is also put in order.
QString PripojParceluKSeznamu(const QString &seznam, const QString &parcela)
{
    struct Polozka {
        QString text;
        // The parcel's number and sub-number, used to find duplicates and to sort. Empty when the
        // text could not be read as a parcel; such an item is compared by its text alone.
        std::optional<std::pair<int, int>> cisla;
    };
    std::vector<Polozka> polozky;
    const auto pridej = [&](const QString &text) {
        int cislo = 0, podlomeni = 0;
        if (!ParcelNumberKind::ReadCadastreText(text, cislo, podlomeni)) {
            if (std::none_of(polozky.begin(), polozky.end(), [&](const Polozka &p) { return p.text == text; }))
                polozky.push_back({text, std::nullopt});
            return;
        }
        const std::pair cisla(cislo, podlomeni);
        // Comparing numbers and not texts is what catches one parcel written in two ways. The text
        // kept is built anew from the numbers, so the spelling that came in does not matter.
        if (std::none_of(polozky.begin(), polozky.end(), [&](const Polozka &p) { return p.cisla == cisla; }))
            polozky.push_back({ParcelNumberKind::CadastreText(cislo, podlomeni), cisla});
    };
    if (!seznam.isEmpty())
        for (const QString &text : seznam.split(QStringLiteral(", ")))
            pridej(text);
    pridej(parcela);
    // The stable sort is needed for the items without numbers: the comparison calls two of them
    // equal, and only stability keeps them in their incoming order.
    std::stable_sort(polozky.begin(), polozky.end(), [](const Polozka &a, const Polozka &b) {
        // Reached when at least one side has no numbers. The result is true only for a readable
        // parcel against an unreadable item, and false for two unreadable ones, which keeps the
        // ordering consistent as the sort requires.
        if (!a.cisla || !b.cisla)
            return a.cisla.has_value() && !b.cisla.has_value();
        return ParcelNumberKind::ListedBefore(a.cisla->first, a.cisla->second, b.cisla->first, b.cisla->second);
    });
    QStringList texty;
    for (const Polozka &p : polozky)
        texty << p.text;
    return texty.join(QStringLiteral(", "));
}

// ------------------------------------------------------------------ the step

ParcelyDoMajitelu::ParcelyDoMajitelu(TmajetkyMN &majetky, const PrubehSestavy &prubeh, bool separaty)
    : m_majetky(majetky), m_prubeh(prubeh), m_mapa(std::make_unique<ForestModelLookup>()), m_separaty(separaty)
{}

// Defined here and not in the header because the header only declares ForestModelLookup, and
// unique_ptr needs the complete class to delete it.
ParcelyDoMajitelu::~ParcelyDoMajitelu() = default;

// Goes down from the compartment through its parts and stands to the three kinds of elements. On
// the way it stores the current place and owner in the members, which AddElementParcelsToOwner
// reads, so these must be set before any element is handed over.
void ParcelyDoMajitelu::AddCompartmentParcelsToOwners(TOddeleni &oddeleni)
{
    m_odd = QString::number(oddeleni.ODD());
    for (TDilec *dilec : ChildrenOf<TDilec>(oddeleni.ExistujiciDilecMN())) {
        m_dil = dilec->DIL();
        for (TPorost *porost : ChildrenOf<TPorost>(dilec->ExistujiciPorostMN())) {
            m_por = porost->POR();
            // Looked up once per stand by kind and code, as all elements of the stand share the
            // owner. It may be null; the elements are still walked then, so that their parcels are
            // reported in the progress log.
            m_majitel = m_majetky.NajdiMAJ_DRUH_MAJ_KOD(QString::number(porost->FMAJ_DRUH), porost->FMAJ_KOD);
            for (TPorostniSkupina *e : ChildrenOf<TPorostniSkupina>(porost->ExistujiciPorostniSkupinaMN()))
                AddElementParcelsToOwner(forest::StripBlanks(e->PSK()), QString::number(e->FKU_KOD1),
                                         e->CeleOznaceni(), false);
            for (TBezlesi *e : ChildrenOf<TBezlesi>(porost->ExistujiciBezlesiMN()))
                AddElementParcelsToOwner(QString::number(e->BZL()), QString::number(e->FKU_KOD1),
                                         e->CeleOznaceni(), true);
            for (TJinyPozemek *e : ChildrenOf<TJinyPozemek>(porost->ExistujiciJinyPozemekMN()))
                AddElementParcelsToOwner(QString::number(e->JP()), QString::number(e->FKU_KOD1),
                                         e->CeleOznaceni(), false);
        }
    }
    // The owner belongs to the last stand walked, so the pointer is not kept beyond this
    // compartment.
    m_majitel = nullptr;
    m_prubeh.radek(QStringLiteral(" dokonceno "));
}

// Finds the element's counterpart in the forest map, sums its overlay areas by parcel and passes
// the result to the current owner. In list mode the owner's text lists grow; in separates mode the
// owner gets parcel objects with areas.
void ParcelyDoMajitelu::AddElementParcelsToOwner(const QString &oznaceni, const QString &kuKod,
                                                 const QString &uplne, bool bezlesi)
{
    QString duvod;
    // An element without a counterpart adds no parcels. The lookup fills in the reason, which goes
    // to the log, and the walk carries on with the next element.
    Tgis_PorostniSkupina *protejsek = m_mapa->FindSkupina(m_odd, duvod, oznaceni, m_por, m_dil);
    if (!protejsek) {
        m_prubeh.radek(RadekBezProtejsku(m_odd, m_dil, m_por, oznaceni, duvod));
        return;
    }
    TPoleOvrlParCisParPodl parcely;
    SumOverlayParcelAreas(protejsek, parcely);
    // The breakdown is logged only when an element lies on two or more parcels. It comes before
    // the small pieces are dropped, so the log shows them as well.
    if (parcely.A.size() >= 2) {
        const QString zacatek =
            m_separaty && bezlesi ? QStringLiteral("bezlesí ") + uplne + QLatin1Char(' ') : QString();
        for (const TPoleOvrlParCisParPodlPolozka &p : parcely.A)
            m_prubeh.radek(zacatek + QString::number(p.Plocha, 'f', 2) + p.ParCis + QLatin1Char(' ') + p.ParPodl +
                           QLatin1Char(' ') + p.LV);
        m_prubeh.radek(QStringLiteral("----------"));
    }
    for (const TPoleOvrlParCisParPodlPolozka &p : parcely.A) {
        // Tested ahead of the owner check, so tiny overlaps neither reach an owner nor produce a
        // line about a missing one.
        if (JePlochaParcelyMala(p.Plocha))
            continue;
        if (!m_majitel) {
            m_prubeh.radek((m_separaty ? uplne : m_odd + m_dil + m_por + oznaceni) + QStringLiteral("nil Vmaj"));
            continue;
        }
        Tmajetky &m = *m_majitel;
        m.SetTextValue(Tmajetky::KU_KOD_C, kuKod);
        if (m_separaty) {
            // A parcel with the same five identifying values is found again and not created twice,
            // so its area adds up over all elements: pieces of 0.50 and 0.25 leave 0.75. The deed
            // and the land use are simply overwritten by the latest piece.
            TParcely *parcela =
                m.ParcelyMN()->NajdiNeboVytvorParcelu(p.ParCis, p.ParPodl, p.Par_SKU_KN, p.PkParCis, p.PkParPodl);
            parcela->FLV = p.LV;
            parcela->FKultura = p.Kultura;
            parcela->FPlocha += p.Plocha;
            m.SetTextValue(Tmajetky::LV_C, PripojKSeznamuMajetku(m.TextValue(Tmajetky::LV_C), p.LV));
            continue;
        }
        // In list mode the sub-number is written into PARCIS_C together with the number, so the
        // separate property is emptied.
        m.SetTextValue(Tmajetky::PARPOD_C, QString());
        // A lone "0" is treated as no deed at all; otherwise adding deed 45 would give "0, 45".
        if (m.TextValue(Tmajetky::LV_C) == QLatin1String("0"))
            m.SetTextValue(Tmajetky::LV_C, QString());
        // A blank or "0" sub-number means the parcel has none: 12 with 3 becomes "12/3", while 12
        // with 0 stays "12".
        const QString podlomeni = forest::StripBlanks(p.ParPodl);
        const QString parcela = podlomeni.isEmpty() || podlomeni == QLatin1String("0")
                                    ? p.ParCis
                                    : p.ParCis + QLatin1Char('/') + p.ParPodl;
        m.SetTextValue(Tmajetky::PARCIS_C, PripojParceluKSeznamu(m.TextValue(Tmajetky::PARCIS_C), parcela));
        m.SetTextValue(Tmajetky::LV_C, PripojKSeznamuMajetku(m.TextValue(Tmajetky::LV_C), p.LV));
    }
}

// ------------------------------------------------------------------ outputs

bool WriteOwnersTable(const TmajetkyMN &majetky, const QString &slozka)
{
    const QString cesta = QDir(slozka).filePath(QStringLiteral("Majitele.DBF"));
    const std::vector<Tmajetky *> majitele = majiteleVPoradi(majetky);
    bde::TableSchema schema;
    // Runs parallel to kMajitelePole, so one index serves both when the records are written.
    // Numeric fields get an entry too, unused, to keep the indexes aligned.
    std::vector<int> sirky;
    for (const MajitelePole &pole : kMajitelePole) {
        bde::FieldDef f;
        f.name = QString::fromLatin1(pole.jmeno);
        switch (pole.druh) {
        case MajiteleDruhPole::Text:
            f.type = bde::FieldType::String;
            // Measured over all owners before the table exists, because the field widths are part
            // of the schema.
            f.size = majiteleSirkaPole(pole, majitele);
            break;
        case MajiteleDruhPole::Cele:
            f.type = bde::FieldType::Integer;
            break;
        case MajiteleDruhPole::Desetinne:
            f.type = bde::FieldType::Float;
            f.decimals = 4;
            break;
        }
        sirky.push_back(f.size);
        schema.fields.push_back(f);
    }
    // The table is made beside the target and put in its place only when
    // every record is written, so a failure leaves an older table whole.
    const QString docasna = QDir(slozka).filePath(QStringLiteral("Majitele.tmp.DBF"));
    try {
        // Clears away a working table left by an interrupted run before a new one is created under
        // the same name.
        QFile::remove(docasna);
        {
            // The inner block ends the table's life before the files are exchanged, since Windows
            // refuses to rename a file that is still open.
            bde::Table table;
            table.setTableName(docasna);
            table.setSchema(schema);
            table.setExclusive(true);
            table.createTable();
            table.open();
            for (const Tmajetky *m : majitele) {
                table.append();
                for (size_t i = 0; i < std::size(kMajitelePole); ++i) {
                    const MajitelePole &pole = kMajitelePole[i];
                    const QString jmeno = QString::fromLatin1(pole.jmeno);
                    const QString vlastnost = QString::fromLatin1(pole.vlastnost);
                    switch (pole.druh) {
                    case MajiteleDruhPole::Text:
                        // Cut to the width the field was created with, so a name of 300 characters
                        // is stored as its first 254.
                        table.setValue(jmeno, m->GetPropertyStringByName(vlastnost).left(sirky[i]));
                        break;
                    case MajiteleDruhPole::Cele:
                        table.setValue(jmeno, m->GetPropertyIntByName(vlastnost));
                        break;
                    case MajiteleDruhPole::Desetinne:
                        // Text that does not parse as a number, an empty one included, is stored
                        // as 0.
                        table.setValue(jmeno, m->GetPropertyStringByName(vlastnost).toDouble());
                        break;
                    }
                }
                table.post();
            }
            table.close();
        }
        // The table has no memo fields: its one file is the table.
        if (QFileInfo::exists(cesta) && !QFile::remove(cesta))
            throw std::runtime_error("starou tabulku nelze nahradit");
        // QFile::rename does not overwrite an existing file, which is why the old table has to be
        // removed first.
        if (!QFile::rename(docasna, cesta))
            throw std::runtime_error("tabulku nelze přejmenovat");
    } catch (const std::exception &e) {
        // The table object of the try block is already destroyed here, so a new one is pointed at
        // the working file to delete whatever was left of it.
        bde::Table zbytek;
        zbytek.setTableName(docasna);
        if (zbytek.exists())
            zbytek.deleteTable();
        port::showError(QStringLiteral("Tabulku ") + cesta + QStringLiteral(" nelze zapsat: ") +
                        QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool WriteOwnersParcelWorkbook(const TmajetkyMN &majetky, const QString &slozka, const QString &slozkaProgramu)
{
    const QString sablona = QDir(slozkaProgramu).filePath(QStringLiteral("sablony/MajitLvParc.xltx"));
    if (!OtevriSablonuSestavyParcel(sablona, slozka))
        return false;
    int i = 0;
    for (const Tmajetky *m : majiteleVPoradi(majetky)) {
        // Row 1 is left as the template has it; the first owner, with i = 0, goes to row 2.
        const int radek = i + 2;
        // The position in this array is the column: the first value goes to column 1, the last to
        // column 7. Adding a value also means raising the limit of the loop below.
        const QString hodnoty[] = {m->MAJ_KOD_C(),
                                   m->TextValue(Tmajetky::MAJ_DRUH_C),
                                   m->FMAJ_NAZ_C,
                                   m->TextValue(Tmajetky::KU_KOD_C),
                                   m->TextValue(Tmajetky::LV_C),
                                   m->TextValue(Tmajetky::PARCIS_C),
                                   m->NamePorostu()};
        for (int c = 0; c < 7; ++c)
            ZapisTextDoBunkyListu1(radek, c + 1, hodnoty[c]);
        ++i;
    }
    const QString cil = port::PathToSave(QDir(slozka).filePath(QStringLiteral("Majitele.xlsx")));
    // The result is kept so that the workbooks can be closed after a failed save as well as after
    // a good one.
    const bool ulozeno = UlozSestavuParcel(cil);
    ZavriVsechnySesity();
    return ulozeno;
}

// ------------------------------------------------------------------ the runs

bool CreateOwnersWithParcelsReport(TLesniCelek &celek, const PrubehSestavy &prubeh)
{
    QString slozka;
    TmajetkyMN *majetky =
        majiteleProjdiZdroj(celek, prubeh, QStringLiteral("sestava majitelů s parcelami"), false, slozka);
    if (!majetky)
        return false;
    // The choice may turn out to be an existing file. That file is then itself the target of the
    // owners model, and the table and workbook go into its folder. For a real folder,
    // "majetky.zuk" is placed inside it.
    const QString zuk =
        QFileInfo(slozka).isFile() ? slozka : QDir(slozka).filePath(QStringLiteral("majetky.zuk"));
    const QString vysledky = QFileInfo(slozka).isFile() ? QFileInfo(slozka).absolutePath() : slozka;
    // Each output is tried only after the one before it succeeded. Those already written stay in
    // the folder when a later one fails.
    if (!majiteleUlozZuk(*majetky, zuk, prubeh))
        return false;
    if (!WriteOwnersTable(*majetky, vysledky))
        return false;
    if (!WriteOwnersParcelWorkbook(*majetky, vysledky, celek.ProgramovyAdresar()))
        return false;
    prubeh.radek(QStringLiteral("sestava v excelu uložena \"") + vysledky + QLatin1Char('"'));
    return true;
}

bool FillOwnerParcelNumbersIntoOwnersMap(TLesniCelek &celek, const PrubehSestavy &prubeh)
{
    if (!OtevriZdrojPlanu(celek, QStringLiteral("doplnění čísel parcel do majitelů")))
        return false;
    QString soubor;
    if (!port::host().chooseFile(QStringLiteral("Vyber soubor Majetky.ZUK kam bude doplněn LV a ParCis."),
                                 celek.ZdrojNazev(), QStringLiteral("Majetky.ZUK"), false, soubor) ||
        soubor.isEmpty()) {
        port::showMessage(QStringLiteral("Nebyl vybrán soubor majetků; nic nebylo doplněno."));
        return false;
    }
    // An existing file supplies the owners and replaces the collection held by the unit. A name
    // that does not exist yet is allowed: the unit's present owners are then filled and saved
    // under it.
    if (QFileInfo::exists(soubor)) {
        // The cast gives null both when nothing could be loaded and when the file holds another
        // kind of collection, so one message covers the two cases.
        auto *nacteny = dynamic_cast<TmajetkyMN *>(TLesniMnozina::OtevriLesniMnozinuZeSouboru(soubor));
        if (!nacteny) {
            port::showMessage(QStringLiteral("Soubor ") + soubor + QStringLiteral(" neobsahuje seznam majetků."));
            return false;
        }
        celek.CiselPluvo()->SetmajetkyMN(nacteny);
        nacteny->setridPodlePropertyString(QStringLiteral("MAJ_NAZ_C"), true);
        nacteny->FTridenoPodle = QStringLiteral("MAJ_NAZ");
    }
    // Asked for again because it is either the collection just loaded or the one the unit had
    // before.
    TmajetkyMN *majetky = celek.CiselPluvo()->majetkyMN();
    if (!majetky) {
        port::showMessage(QStringLiteral("Zdroj nemá seznam majitelů; nic nebylo doplněno."));
        return false;
    }
    ParcelyDoMajitelu krok(*majetky, prubeh);
    if (!ProjdiOddeleniZdroje(celek, prubeh,
                              [&](TOddeleni &odd) { krok.AddCompartmentParcelsToOwners(odd); }))
        return false;
    // The result goes back to the chosen file. Parcels and deeds it listed before are kept, as the
    // walk only merges new ones into the lists.
    return majiteleUlozZuk(*majetky, soubor, prubeh);
}

// ------------------------------------------------------------------ separates

namespace {

// Holding the function in a local static means it is constructed on first use, so installing the
// window does not depend on the order in which global objects are set up.
ShowFdotazNaDveCisla &separatyFormular()
{
    static ShowFdotazNaDveCisla show;
    return show;
}

// The rows of the separate's template: the list's pattern line, the block
// after the list, and the template rows that go when it is filled.
constexpr int kSeparatVzorRadku = 20;
// Must be the row right after the last one deleted at the end (34), so that the filled list moves
// up to row 19.
constexpr int kSeparatPrvniRadek = 35;
constexpr int kSeparatPatickaOd = 23;
constexpr int kSeparatPatickaDo = 32;

void separatZapisPlochu(int radek, int sloupec, double plocha)
{
    ZapisCisloDoBunkyListu1(radek, sloupec, true, plocha);
}

} // namespace

void SetShowFdotazNaDveCisla(ShowFdotazNaDveCisla show)
{
    separatyFormular() = std::move(show);
}

void ShowDotazNaDveCisla(TFdotazNaDveCisla &form)
{
    // Reset first, so that a form used before, or one for which no window is installed, counts as
    // unanswered. The caller reads the answer as soon as this returns, so the installed function
    // has to wait for the person.
    form.ok = false;
    if (separatyFormular())
        separatyFormular()(form);
}

// Collects the parcels of all owners in one walk, then asks for a range and fills the template
// once per owner in it. An empty answer means that a step before the first save was left or
// failed, the range held nobody, or no save succeeded.
QStringList WriteParcelSeparatesReport(TLesniCelek &celek, const PrubehSestavy &prubeh)
{
    QStringList zapsane;
    QString slozka;
    TmajetkyMN *majetky = majiteleProjdiZdroj(celek, prubeh, QStringLiteral("separáty dle parcel"), true, slozka);
    if (!majetky)
        return zapsane;

    TFdotazNaDveCisla dotaz;
    dotaz.Label1 = QStringLiteral("Zadej pořadí majitale od kterého chceš tisknout:");
    dotaz.Label2 = QStringLiteral("Zadej počet majitelů (řádků):");
    ShowDotazNaDveCisla(dotaz);
    if (!dotaz.ok) {
        port::showMessage(QStringLiteral("Rozsah majitelů nebyl zadán; separáty nebudou vytvořeny."));
        return zapsane;
    }
    const std::vector<Tmajetky *> majitele = majiteleVPoradi(*majetky);
    const int pocetMajitelu = int(majitele.size());
    const int od = std::max(0, CisloZCislicTextu(dotaz.Edit1));
    int pocet = std::max(0, CisloZCislicTextu(dotaz.Edit2));
    // Cuts the range to the owners there are: of 10 owners, a start of 8 with a count of 5 leaves
    // 2. A start of 12 would give -2, which becomes 0, so nothing is made.
    if (od + pocet > pocetMajitelu)
        pocet = std::max(0, pocetMajitelu - od);

    const QString sablona = QDir(celek.ProgramovyAdresar()).filePath(QStringLiteral("sablony/zelbov-protokol.xltx"));
    TElement *lhc = celek.LHC();
    for (int i = od; i < od + pocet; ++i) {
        Tmajetky &m = *majitele[size_t(i)];
        prubeh.radek(QString::number(pocetMajitelu) + QStringLiteral("  MAJ_KOD=") + m.MAJ_KOD_C() +
                     QStringLiteral("  MAJ_DRUH=") + m.TextValue(Tmajetky::MAJ_DRUH_C) + QStringLiteral("  MAJ_NAZ=") +
                     m.FMAJ_NAZ_C + QStringLiteral("  KU_KOD=") + m.TextValue(Tmajetky::KU_KOD_C) +
                     QStringLiteral("  LVc=") + m.TextValue(Tmajetky::LV_C));
        try {
            // Leftover workbooks are closed first, as the cell functions below take no workbook
            // and work on whichever one is current.
            ZavriVsechnySesity();
            OtevriSablonu(sablona, true);
        } catch (const excel::ExcelError &) {
            // Without the template no separate can be made.
            port::showMessage(QStringLiteral("nepodařilo se připojit k souboru") + sablona);
            return zapsane;
        }
        UlozSesitDoSouboru(AktualniSesit(), CestaSestavy(slozka, QStringLiteral("zzz")));

        ZapisTextDoBunkyListu1(2, 5, QStringLiteral(" 6109 - Zelbov "));
        ZapisTextDoBunkyListu1(3, 5, lhc->GetPropertyStringByName(QStringLiteral("LHC_KOD")) + QStringLiteral("  ") +
                                         lhc->GetPropertyStringByName(QStringLiteral("LHC_NAZ")));
        ZapisTextDoBunkyListu1(4, 5, lhc->GetPropertyStringByName(QStringLiteral("LHP_OD")) + QStringLiteral(" - ") +
                                         lhc->GetPropertyStringByName(QStringLiteral("LHP_DO")));
        ZapisTextDoBunkyListu1(7, 4, m.MAJ_KOD_C());
        ZapisTextDoBunkyListu1(8, 3, m.FMAJ_NAZ_C);
        ZapisTextDoBunkyListu1(11, 4, m.TextValue(Tmajetky::LV_C));
        ZapisTextDoBunkyListu1(12, 4, m.TextValue(Tmajetky::KU_KOD_C));
        ZapisTextDoBunkyListu1(15, 5, QString::number(m.NumberValue(Tmajetky::TEZB_MAX_C)));

        // The parcels as the cadastre lists them, whatever order the
        // walk found them in.
        std::vector<TParcely *> parcely = ChildrenOf<TParcely>(m.ParcelyMN());
        // The sort key joins the number read from FParCis with the sub-number from FParPodl. An
        // empty sub-number turns into 0.
        const auto cisla = [](const TParcely *p) {
            int cislo = 0, podlomeni = 0;
            ParcelNumberKind::ReadCadastreText(p->FParCis, cislo, podlomeni);
            return std::pair(cislo, p->FParPodl.trimmed().toInt());
        };
        // Sorts a separate vector of pointers; the owner's own collection keeps its order.
        std::stable_sort(parcely.begin(), parcely.end(), [&](const TParcely *a, const TParcely *b) {
            const auto [ca, pa] = cisla(a);
            const auto [cb, pb] = cisla(b);
            return ParcelNumberKind::ListedBefore(ca, pa, cb, pb);
        });
        const std::vector<TMajPoPorostech *> porosty = ChildrenOf<TMajPoPorostech>(m.MajPoPorostechMN());
        // Parcels and stands share rows side by side without belonging together, so the longer
        // list sets the count: 5 parcels and 2 stands take 5 rows, 35 to 39, with stands in the
        // first two only.
        const int n = int(std::max(parcely.size(), porosty.size()));
        double soucet = 0;
        for (int j = 0; j < n; ++j) {
            const int radek = kSeparatPrvniRadek + j;
            // The pattern line has to be copied before the values are written, or it would cover
            // them.
            KopirujRadekListu1(kSeparatVzorRadku, radek);
            if (j < int(parcely.size())) {
                const TParcely &p = *parcely[size_t(j)];
                ZapisTextDoBunkyListu1(radek, 2, p.FParCis);
                ZapisTextDoBunkyListu1(radek, 3, p.FParPodl);
                ZapisTextDoBunkyListu1(radek, 4, p.FPkParCis);
                ZapisTextDoBunkyListu1(radek, 5, p.FPkParPodl);
                separatZapisPlochu(radek, 6, p.FPlocha);
                soucet += p.FPlocha;
                prubeh.radek(QStringLiteral("    ParCIS=") + p.FParCis + QStringLiteral(" ParPodl=") + p.FParPodl +
                             QStringLiteral(" plocha=") + QString::number(p.FPlocha, 'f', 2));
            }
            if (j < int(porosty.size())) {
                const TMajPoPorostech &por = *porosty[size_t(j)];
                ZapisTextDoBunkyListu1(radek, 9, QString::number(por.FODD));
                ZapisTextDoBunkyListu1(radek, 10, por.FDIL);
                ZapisTextDoBunkyListu1(radek, 11, por.FPOR);
                prubeh.radek(QStringLiteral("  oddeleni=") + QString::number(por.FODD) + QStringLiteral(" dil=") +
                             por.FDIL + QStringLiteral(" Por=") + por.FPOR);
            }
        }
        double vyska = 0;
        // The closing block lands right under the list; with n = 5 it starts at row 40. The sum
        // then goes into its first row and the sentence into its second, both after the copy so
        // that they are not overwritten.
        KopirujBlokRadkuListu1(kSeparatPatickaOd, kSeparatPatickaDo, kSeparatPrvniRadek + n, vyska, true);
        separatZapisPlochu(kSeparatPrvniRadek + n, 6, soucet);
        // The sentence needs a total above 3.0; exactly 3.0 writes an empty text into the cell.
        ZapisTextDoBunkyListu1(kSeparatPrvniRadek + n + 1, 2,
                               soucet > 3.0 ? QStringLiteral("Podíl melioračních a zpevňujících dřevin je závazný.")
                                            : QString());
        int radek = 0;
        // Comes after all the writing, because the row numbers above count on the full template.
        // It removes 16 rows, among them the pattern line and the original closing block, so row
        // 35 becomes row 19 and a closing block at row 40 moves to row 24.
        SmazRadkyListu1(19, 34, radek);
        const QString cil =
            port::PathToSave(QDir(slozka).filePath(port::SafeFileName(m.MAJ_KOD_C(), QStringLiteral(".xlsx")) + QStringLiteral(".xlsx")));
        // A failed save only leaves its path out of the answer; the loop goes on to the next
        // owner.
        if (UlozSesitDoSouboru(AktualniSesit(), cil))
            zapsane << cil;
        ZavriVsechnySesity();
    }
    return zapsane;
}

} // namespace pluvo
