/*
 * Maintains a catalogue of forest units, where an entry keeps its settings in identifi.ini in a
 * folder of its own and its map rectangles in a set file in a shared folder. The catalogue is
 * filled either by searching disks for data sources and probing each one, or by reading the *.pom
 * folders back. Saving goes through the entries, and an entry without a folder is given one first.
 * Entries can also be compared by graded similarity and searched for rectangles that overlap a
 * given one. Scripts reach the loading and saving through write-only boolean properties.
 */
#include "forest/unit/SeznamCelku.h"

#include "forest/codelists/LesniStringList.h"
#include "forest/model/sets/SouboryMnozin.h"
#include "forest/stores/paradox/JoqIni.h"
#include "forest/unit/e_LesniCelek.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <memory>

namespace pluvo {

namespace {

constexpr const char *kCatalogueUnit = "SeznamCelku";
const QString kIdentifi = QStringLiteral("identifi.ini");
const QString kObdelni = QStringLiteral("Obdelni.Zuk");
const QString kSekce = QStringLiteral("LHC_pomocnych_Souboru");

// The number formed by the digits of a text; 0 when it has none or they
// do not fit.
int catalogueDigits(const QString &text)
{
    QString digits;
    // Everything but 0 to 9 is dropped, signs and blanks included: "5 000" gives 5000 and "-12"
    // gives 12.
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? value : 0;
}

// The print colours by their texts (red, green and blue components).
struct CatalogueColour {
    const char16_t *text;
    TColor colour;
};
// Red sits in the lowest byte: yellow is 0x00FFFF, with red and green full and blue zero. These
// texts are also what identifi.ini holds, so changing one alters how existing files are read.
constexpr CatalogueColour kCatalogueColours[] = {
    {u"zelená", 0x008000}, {u"žlutá", 0x00FFFF}, {u"šedá", 0xC0C0C0}, {u"bílá", 0xFFFFFF}};

// Empty means that all four bounds are inverted beyond 1e29, the minima hugely positive and the
// maxima hugely negative. A rectangle inverted on one axis only does not count as empty here.
bool emptyRect(const TRectEntity &r)
{
    return r.MinX() > 1e29 && r.MinY() > 1e29 && r.MaxX() < -1e29 && r.MaxY() < -1e29;
}

QString inCatalogueFolder(const QString &folder, const QString &name)
{
    return QDir(QDir::fromNativeSeparators(folder)).filePath(name);
}

} // namespace

// ------------------------------------------------------------ raster folders

PLUVO_DEFINE_CLASS(TAdresarRastru, TObecnyLesniPrvek, kCatalogueUnit)

void TAdresarRastru::declareProperties(PropertyTable<TAdresarRastru> &t)
{
    t.field("adresarRastru", &Self::FadresarRastru);
    t.add("BarvaRastru", &Self::BarvaRastru, &Self::SetBarvaRastru);
    t.field("VrstvaRastru", &Self::FVrstvaRastru);
}

// The getter also changes the row: a colour without the leading "$" gets it in the stored field,
// so "FF0000" becomes "$FF0000" and later calls leave it so. An empty colour stays empty.
QString TAdresarRastru::BarvaRastru()
{
    if (!FBarvaRastru.isEmpty() && !FBarvaRastru.startsWith(QLatin1Char('$')))
        FBarvaRastru.prepend(QLatin1Char('$'));
    return FBarvaRastru;
}

PLUVO_DEFINE_CLASS_NOPROPS(TAdresarRastruMN, TLesniMnozina, kCatalogueUnit)

TAdresarRastruMN::TAdresarRastruMN() : TypedSet("AdrRastr") {}

// ------------------------------------------------------------ rectangles

PLUVO_DEFINE_CLASS(TObdelniky, TObecnyLesniPrvek, kCatalogueUnit)

void TObdelniky::declareProperties(PropertyTable<TObdelniky> &t)
{
    t.field("AdresarMapy1", &Self::FAdresarMapy1);
    t.add("RecEnti", &Self::RecEnti, &Self::SetRecEnti).stored(false);
    t.readOnly("OwnerpolozkaSeznamuCelku", &Self::OwnerpolozkaSeznamuCelku);
}

// The rectangle is looked for first and created only when none is found, so merely reading the
// property can add one to the row. That is why the getter is not const.
TRectEntity *TObdelniky::RecEnti()
{
    if (!m_rect.getOrFind(*this))
        m_rect.getOrCreate(*this);
    return m_rect.get();
}

void TObdelniky::SetRecEnti(TRectEntity *rect)
{
    m_rect.exchange(*this, rect);
}

TpolozkaSeznamuCelku *TObdelniky::OwnerpolozkaSeznamuCelku() const
{
    return OwnerTypu<TpolozkaSeznamuCelku>();
}

// Closed intervals are compared on both axes, so rectangles that only touch do overlap: x from 0
// to 10 meets x from 10 to 20 if their y ranges meet as well. A null or empty rectangle overlaps
// nothing.
bool TObdelniky::PrekryvaSe(TObdelniky *other)
{
    if (!other)
        return false;
    const TRectEntity *mine = RecEnti();
    const TRectEntity *theirs = other->RecEnti();
    if (!mine || !theirs || emptyRect(*mine) || emptyRect(*theirs))
        return false;
    return theirs->MaxX() >= mine->MinX() && theirs->MinX() <= mine->MaxX() && theirs->MaxY() >= mine->MinY() &&
           theirs->MinY() <= mine->MaxY();
}

PLUVO_DEFINE_CLASS_NOPROPS(TObdelnikyMN, TLesniMnozina, kCatalogueUnit)

TObdelnikyMN::TObdelnikyMN() : TypedSet("OBDEL") {}

// The test is whether the given folder contains a stored one as a substring, ignoring case:
// "C:\Mapy\A1" matches a stored "c:\mapy", but not the other way round.
bool TObdelnikyMN::AdresarJeVObdelnikach(const QString &VAdresar) const
{
    const QString folder = VAdresar.toUpper();
    // Rows without a folder have to be skipped, because every text contains the empty string and
    // one such row would match any folder.
    for (const TElement *e : Children())
        if (const auto *r = ElementAs<const TObdelniky>(e); r && !r->FAdresarMapy1.isEmpty())
            if (folder.contains(r->FAdresarMapy1.toUpper()))
                return true;
    return false;
}

// ------------------------------------------------------------ the entry

PLUVO_DEFINE_CLASS(TpolozkaSeznamuCelku, TObecnyLesniPrvek, kCatalogueUnit)

void TpolozkaSeznamuCelku::declareProperties(PropertyTable<TpolozkaSeznamuCelku> &t)
{
    t.field("LHC_KOD_Sc", &Self::FLHC_KOD_Sc);
    t.field("LHC_NAZ_Sc", &Self::FLHC_NAZ_Sc);
    t.field("LHP_OD_Sc", &Self::FLHP_OD_Sc);
    t.field("LHP_DO_Sc", &Self::FLHP_DO_Sc);
    t.field("adresarObecnychDat_Sc", &Self::FadresarObecnychDat_Sc);
    t.field("AdresarMapy_SC", &Self::FAdresarMapy_SC);
    t.field("AdresarRastru_SC", &Self::FAdresarRastru_SC);
    t.field("AdresarVrstevnic_SC", &Self::FAdresarVrstevnic_SC);
    t.field("TypDatLHP_St_SC", &Self::FTypDatLHP_St_SC);
    t.field("TypMapyLHP_St_SC", &Self::FTypMapyLHP_St_SC);
    t.field("LHC_KOD_ID_Sc", &Self::FLHC_KOD_ID_Sc);
    t.field("AdresarPomDat_SC", &Self::FAdresarPomDat_SC);
    t.field("AdresarSpolecnychPomDat_SC", &Self::FAdresarSpolecnychPomDat_SC);
    t.field("NasobneRastry_SC", &Self::FNasobneRastry_SC);
    t.field("ZobrazovatRastry_SC", &Self::FZobrazovatRastry_SC);
    t.field("ZobrazovatRastryNahore_SC", &Self::FZobrazovatRastryNahore_SC);
    t.field("ZobrazovatVrstevnice_SC", &Self::FZobrazovatVrstevnice_SC);
    t.field("NacitatMapuCelLHC_SC", &Self::FNacitatMapuCelLHC_SC);
    t.field("NacitatVrstevnice_SC", &Self::FNacitatVrstevnice_SC);
    t.field("SouvisleZobrazeni_SC", &Self::FSouvisleZobrazeni_SC);
    t.field("VirtualScale_SC", &Self::FVirtualScale_SC);
    t.field("Osnovy_SC", &Self::FOsnovy_SC);
    t.field("LHEvidence_SC", &Self::FLHEvidence_SC);
    t.field("Odkornene_SC1", &Self::FOdkornene_SC1);
    t.field("Viditelny", &Self::FViditelny);
    t.field("VychDo40_SC", &Self::FVychDo40_SC);
    t.field("RamcSmern_SC", &Self::FRamcSmern_SC);
    t.field("AdresaNeniSoucastiJmena_SC", &Self::FAdresaNeniSoucastiJmena_SC);
    t.field("Color_SC", &Self::FColor_SC);
    t.add("ObdelnikyMN", &Self::ObdelnikyMN, &Self::SetObdelnikyMN).stored(false);
    t.add("AdresarRastruMN", &Self::AdresarRastruMN, &Self::SetAdresarRastruMN).stored(false);
    t.field("LHC_KOD_P0110_SC", &Self::FLHC_KOD_P0110_SC);
    t.readOnly("LHC_KOD_nebo_P0110_KOD_SC", &Self::LHC_KOD_nebo_P0110_KOD_SC);
    // These text forms are views of the coded fields registered above, so the two must be changed
    // together. UlozDoPomDat writes the texts to identifi.ini, not the codes.
    t.add("VychDo40Str_SC", &Self::VychDo40Str_SC, &Self::SetVychDo40Str_SC).stored(false);
    t.add("RamcSmerStr_SC", &Self::RamcSmerStr_SC, &Self::SetRamcSmerStr_SC).stored(false);
    t.add("AdresaNeniSoucastiJmenaStr_SC", &Self::AdresaNeniSoucastiJmenaStr_SC,
          &Self::SetAdresaNeniSoucastiJmenaStr_SC)
        .stored(false);
    t.add("ColorStr_SC", &Self::ColorStr_SC, &Self::SetColorStr_SC).stored(false);
    t.writeOnly("NactizAdresarePomDat", &Self::SetNactizAdresarePomDatSkript);
    t.writeOnly("UlozDoPomDat", &Self::SetUlozDoPomDatSkript);
    t.writeOnly("UlozDoPomDatVcetneAdresare", &Self::SetUlozDoPomDatVcetneAdresareSkript);
}

TpolozkaSeznamuCelku::TpolozkaSeznamuCelku() = default;

// A colour outside the table reads as "neznam". Saved in that form, it comes back as white, since
// the setter does not know the word.
QString TpolozkaSeznamuCelku::ColorStr_SC() const
{
    for (const CatalogueColour &c : kCatalogueColours)
        if (c.colour == FColor_SC)
            return QString::fromUtf16(c.text);
    return QStringLiteral("neznam");
}

// White is set first and stays when the text matches no row of the table. The comparison is exact,
// including case and accents.
void TpolozkaSeznamuCelku::SetColorStr_SC(const QString &text)
{
    FColor_SC = clWhite;
    for (const CatalogueColour &c : kCatalogueColours)
        if (text == QString::fromUtf16(c.text))
            FColor_SC = c.colour;
}

// The result can be null: a set is taken over if one is found by its name, but none is created.
// Callers have to test it, unlike the result of AdresarRastruMN.
TObdelnikyMN *TpolozkaSeznamuCelku::ObdelnikyMN()
{
    if (!m_obdelniky.get())
        if (auto *found = dynamic_cast<TObdelnikyMN *>(FindElementName(QStringLiteral("TObdelnikyMN"))))
            m_obdelniky.exchange(*this, found);
    return m_obdelniky.get();
}

TAdresarRastruMN *TpolozkaSeznamuCelku::AdresarRastruMN()
{
    if (!m_rastry.get()) {
        // A set already present under this name is adopted before a new one is made, so the entry
        // does not end up with two. UlozDoPomDat uses the result without a null test and relies on
        // the creation here.
        if (auto *found = dynamic_cast<TAdresarRastruMN *>(FindElementName(QStringLiteral("TAdresarRastruMN"))))
            m_rastry.exchange(*this, found);
        else
            m_rastry.getOrCreate(*this, QStringLiteral("TAdresarRastruMN"));
    }
    return m_rastry.get();
}

// Fills the entry from identifi.ini in FAdresarPomDat_SC, which must be set beforehand. Nearly
// every setting is overwritten, a missing key giving its default, so unsaved changes are lost.
void TpolozkaSeznamuCelku::NactizAdresarePomDat()
{
    const IniFile ini(inCatalogueFolder(FAdresarPomDat_SC, kIdentifi));
    const auto text = [&](const char *key, const QString &def = QString()) {
        return ini.ReadString(kSekce, QString::fromLatin1(key), def);
    };
    // Only the exact text "ANO" means true; "ano" or any other word means false. The second
    // argument decides what a missing key means, so it is "ANO" for settings that are on by
    // default and "NE" for the others.
    const auto exactlyAno = [&](const char *key, const char *def) {
        return text(key, QString::fromLatin1(def)) == QLatin1String("ANO");
    };
    // A file without this key uses the entry's own folder as the shared one. The value has to be
    // known before the path of the rectangles is built at the end.
    FAdresarSpolecnychPomDat_SC = text("AdresarSpolecnychPomDat", FAdresarPomDat_SC);
    FLHC_KOD_Sc = catalogueDigits(text("LHC_KOD", QStringLiteral("0")));
    FLHC_NAZ_Sc = text("LHC_NAZ");
    FLHP_OD_Sc = text("LHP_OD");
    FLHP_DO_Sc = text("LHP_DO");
    FadresarObecnychDat_Sc = text("AdresarObecnychDat");
    FAdresarMapy_SC = text("AdresarMapy");
    // Unlike the flags read through exactlyAno, this one ignores case.
    FNasobneRastry_SC = text("NasobneRastry", QStringLiteral("NE")).toUpper() == QLatin1String("ANO");
    FAdresarRastru_SC = text("AdresarRastru");
    // Reading replaces the raster folders with the indexed keys, from 0 up
    // to the first empty folder.
    auto *rastry = new TAdresarRastruMN;
    rastry->SetName(QStringLiteral("TAdresarRastruMN"));
    // The numbering must have no gaps: with keys 0, 1 and 3 present, the loop stops at 2 and
    // folder 3 is not read.
    for (int i = 0;; ++i) {
        const QString n = QString::number(i);
        const QString folder = ini.ReadString(kSekce, QStringLiteral("AdresarRastru") + n);
        if (folder.isEmpty())
            break;
        auto *r = new TAdresarRastru;
        r->SetName(n);
        r->FadresarRastru = folder;
        r->FBarvaRastru = ini.ReadString(kSekce, QStringLiteral("BarvaRastru") + n);
        r->FVrstvaRastru = ini.ReadString(kSekce, QStringLiteral("VrstvaRastru") + n);
        rastry->AddElement(r);
    }
    // The list is swapped in only once it is complete, and also when it is empty, so a file
    // without indexed folders clears those held before.
    m_rastry.replace(*this, rastry);
    FAdresarVrstevnic_SC = text("AdresarVrstevnic");
    FTypDatLHP_St_SC = text("TypDatLHP_St");
    FTypMapyLHP_St_SC = text("TypMapyLHP_St");
    // A missing map type is filled in as "Topol" only if there is a map folder. Without a folder
    // the type stays empty.
    if (FTypMapyLHP_St_SC.isEmpty() && !FAdresarMapy_SC.isEmpty())
        FTypMapyLHP_St_SC = QStringLiteral("Topol");
    FLHC_KOD_ID_Sc = catalogueDigits(text("LHC_KOD_ID", QStringLiteral("0")));
    FZobrazovatRastry_SC = exactlyAno("ZobrazovatRastry", "ANO");
    FZobrazovatRastryNahore_SC = exactlyAno("ZobrazovatRastryNahore", "ANO");
    FZobrazovatVrstevnice_SC = exactlyAno("ZobrazovatVrstevnice", "ANO");
    FNacitatMapuCelLHC_SC = exactlyAno("NacitatMapuCelLHC", "NE");
    FNacitatVrstevnice_SC = exactlyAno("NacitatVrstevnice", "ANO");
    FSouvisleZobrazeni_SC = exactlyAno("SouvisleZobrazeni", "NE");
    FVirtualScale_SC = catalogueDigits(text("VirtualScale", QStringLiteral("5000")));
    FLHC_KOD_P0110_SC = catalogueDigits(text("LHC_KOD_P0110", QStringLiteral("0")));
    // These settings are words in the file and are turned into values by the same setters that
    // scripts use. UlozDoPomDat writes them with the matching getters, so a new word has to be
    // known to both.
    SetVychDo40Str_SC(text("Zavazna_vychova_do_40", QStringLiteral("tisknout")));
    SetRamcSmerStr_SC(text("Ramcove_Smernice", QStringLiteral("tisknout")));
    SetAdresaNeniSoucastiJmenaStr_SC(text("AdresaNeniSoucastiJmena", QStringLiteral("podle dat")));
    SetColorStr_SC(text("Barva_tisku_v_sep_HK", QStringLiteral("bílá")));
    FViditelny = exactlyAno("Viditelny", "ANO");
    FOsnovy_SC = exactlyAno("Pracovat_s_majetky_osnovy", "ANO");
    FOdkornene_SC1 = text("Zobrazovat_Odkornene", QStringLiteral("VYBRAT"));
    FLHEvidence_SC = exactlyAno("Vest_Lesni_hospodarskou_Evidenci", "NE");

    // The old rectangles go first; otherwise the early return below would leave the entry holding
    // those of an earlier read.
    m_obdelniky.replace(*this, nullptr);
    const QString rectPath = inCatalogueFolder(FAdresarSpolecnychPomDat_SC, kObdelni);
    // An empty folder would make the path relative to the working directory, so it is tested too.
    // An entry without a rectangle file is normal and raises no message.
    if (FAdresarSpolecnychPomDat_SC.isEmpty() || !QFileInfo::exists(rectPath))
        return;
    TElement *read = NactiElementZeSouboru(rectPath, false);
    if (auto *set = dynamic_cast<TObdelnikyMN *>(read)) {
        // The name is the one ObdelnikyMN searches for, so the set can be found again by that
        // getter.
        set->SetName(QStringLiteral("TObdelnikyMN"));
        m_obdelniky.replace(*this, set);
        return;
    }
    // The file held some other kind of element. It is deleted only if nothing owns it; an owned
    // element is left to its owner.
    if (read && read->NoOwners())
        delete read;
    port::showError(QStringLiteral("Soubor obdélníků mapy ") + rectPath +
                    QStringLiteral(" nelze přečíst: neobsahuje seznam obdélníků (TObdelnikyMN)."));
}

// Writes identifi.ini first and the rectangles second, so a false result does not mean that
// nothing was saved: the settings may already be on disk. FAdresarPomDat_SC must be set, which
// UlozDoPomDatVcetneAdresare takes care of.
bool TpolozkaSeznamuCelku::UlozDoPomDat()
{
    const QString path = inCatalogueFolder(FAdresarPomDat_SC, kIdentifi);
    // The same fallback as in reading, but here it is stored in the entry and written out, so the
    // file then names the shared folder explicitly.
    if (FAdresarSpolecnychPomDat_SC.isEmpty())
        FAdresarSpolecnychPomDat_SC = FAdresarPomDat_SC;
    // The section is written whole: keys of an earlier, longer raster list
    // do not survive, and the file is replaced only once it is complete.
    IniFile ini(path);
    ini.EraseSection(kSekce);
    const auto put = [&](const char *key, const QString &value) {
        ini.WriteString(kSekce, QString::fromLatin1(key), value);
    };
    put("AdresarSpolecnychPomDat", FAdresarSpolecnychPomDat_SC);
    put("LHC_KOD", QString::number(FLHC_KOD_Sc));
    put("LHC_NAZ", FLHC_NAZ_Sc);
    put("LHP_OD", FLHP_OD_Sc);
    put("LHP_DO", FLHP_DO_Sc);
    put("AdresarObecnychDat", FadresarObecnychDat_Sc);
    put("AdresarMapy", FAdresarMapy_SC);
    put("AdresarRastru", FAdresarRastru_SC);
    put("NasobneRastry", AnoNe(FNasobneRastry_SC));
    // With the flag off, the indexed folders are not written. As the section was erased above,
    // their earlier keys disappear as well, and the next read gives an empty list.
    if (FNasobneRastry_SC) {
        int i = 0;
        for (TElement *e : AdresarRastruMN()->Children())
            if (auto *r = ElementAs<TAdresarRastru>(e)) {
                // The counter advances only for raster rows, not for other children, which keeps
                // the keys free of the gaps that would end the reading early.
                const QString n = QString::number(i++);
                ini.WriteString(kSekce, QStringLiteral("AdresarRastru") + n, r->FadresarRastru);
                ini.WriteString(kSekce, QStringLiteral("BarvaRastru") + n, r->BarvaRastru());
                ini.WriteString(kSekce, QStringLiteral("VrstvaRastru") + n, r->FVrstvaRastru);
            }
        // An empty folder closes the list, the mark at which reading stops: two rasters give keys
        // 0 and 1 with values and an empty AdresarRastru2.
        ini.WriteString(kSekce, QStringLiteral("AdresarRastru") + QString::number(i), QString());
    }
    put("AdresarVrstevnic", FAdresarVrstevnic_SC);
    put("TypDatLHP_St", FTypDatLHP_St_SC);
    put("TypMapyLHP_St", FTypMapyLHP_St_SC);
    put("LHC_KOD_ID", QString::number(FLHC_KOD_ID_Sc));
    put("ZobrazovatRastry", AnoNe(FZobrazovatRastry_SC));
    put("ZobrazovatRastryNahore", AnoNe(FZobrazovatRastryNahore_SC));
    put("ZobrazovatVrstevnice", AnoNe(FZobrazovatVrstevnice_SC));
    put("NacitatMapuCelLHC", AnoNe(FNacitatMapuCelLHC_SC));
    put("NacitatVrstevnice", AnoNe(FNacitatVrstevnice_SC));
    put("SouvisleZobrazeni", AnoNe(FSouvisleZobrazeni_SC));
    put("VirtualScale", QString::number(FVirtualScale_SC));
    put("LHC_KOD_P0110", QString::number(FLHC_KOD_P0110_SC));
    put("Zavazna_vychova_do_40", VychDo40Str_SC());
    put("Ramcove_Smernice", RamcSmerStr_SC());
    put("AdresaNeniSoucastiJmena", AdresaNeniSoucastiJmenaStr_SC());
    put("Barva_tisku_v_sep_HK", ColorStr_SC());
    put("Pracovat_s_majetky_osnovy", AnoNe(FOsnovy_SC));
    put("Vest_Lesni_hospodarskou_Evidenci", AnoNe(FLHEvidence_SC));
    put("Zobrazovat_Odkornene", FOdkornene_SC1);
    put("Viditelny", AnoNe(FViditelny));
    // A failed save ends here, before the shared folder is created or the rectangles are touched.
    if (!ini.save()) {
        port::showError(QStringLiteral("chyba v UlozDoPomDat ") + path +
                        QStringLiteral(": soubor nelze zapsat, zůstává v něm, co v něm bylo."));
        return false;
    }
    const QString shared = QDir::fromNativeSeparators(FAdresarSpolecnychPomDat_SC);
    // mkpath also succeeds when the folder already exists, so only a real failure gets into this
    // branch.
    if (!QDir().mkpath(shared)) {
        port::showError(QStringLiteral("chyba v UlozDoPomDat ") + path + QStringLiteral(": nelze vytvořit adresář ") +
                        shared);
        return false;
    }
    // An entry with no set of rectangles counts as saved, and a rectangle file already in the
    // shared folder is left as it is.
    if (TObdelnikyMN *rects = ObdelnikyMN())
        return UlozDoSouboruSeZalohami(rects, inCatalogueFolder(shared, kObdelni), 0);
    return true;
}

// Creates a folder named after the unit's code and the first free number: for code 123, with
// 123_1.pom present, it is 123_2.pom. An entry outside a catalogue gets it in the program folder.
bool TpolozkaSeznamuCelku::ZalozAdresarPomDat()
{
    const auto *set = OwnerTypu<TpolozkaSeznamuCelkuMN>();
    const QString base = set ? set->ZakladPomDat() : ProgramFolder();
    QString folder;
    for (int n = 1;; ++n) {
        folder = inCatalogueFolder(base, QString::number(FLHC_KOD_Sc) + QLatin1Char('_') + QString::number(n) +
                                              QStringLiteral(".pom"));
        // A plain file of that name also counts as taken, since exists does not distinguish files
        // from folders.
        if (!QFileInfo::exists(folder))
            break;
    }
    if (!QDir().mkpath(folder)) {
        port::showError(QStringLiteral("UlozDoPomDatVcetneAdresare \"") + folder + QStringLiteral("\" 11a  11b"));
        return false;
    }
    // The field is set only after the folder exists, so after a failure the entry still has none
    // and the next save tries again.
    FAdresarPomDat_SC = folder;
    return true;
}

bool TpolozkaSeznamuCelku::UlozDoPomDatVcetneAdresare()
{
    // A folder of blanks counts as missing. An entry that has one keeps it, so repeated saves go
    // to the same place and create no further folders.
    if (FAdresarPomDat_SC.trimmed().isEmpty() && !ZalozAdresarPomDat())
        return false;
    return UlozDoPomDat();
}

void TpolozkaSeznamuCelku::SetNactizAdresarePomDatSkript(bool on)
{
    if (on)
        NactizAdresarePomDat();
}

// The result of the save is dropped, as a property write cannot return it; a script learns of a
// failure only through the messages shown. Writing FALSE does nothing.
void TpolozkaSeznamuCelku::SetUlozDoPomDatSkript(bool on)
{
    if (on)
        UlozDoPomDat();
}

void TpolozkaSeznamuCelku::SetUlozDoPomDatVcetneAdresareSkript(bool on)
{
    if (on)
        UlozDoPomDatVcetneAdresare();
}

// ------------------------------------------------------------ similarity

TPodobnostPolozkyCelku PodobnostPolozek(const TpolozkaSeznamuCelku &A, const TpolozkaSeznamuCelku &B)
{
    // Grades how close two entries are, from the equality of code, name, data folder, type,
    // identifier and validity dates. PodobnaPolozka takes the smaller enum value as the closer
    // match, so the order of the enum matters as much as the tests here.
    const bool K = A.FLHC_KOD_Sc == B.FLHC_KOD_Sc;
    const bool N = A.FLHC_NAZ_Sc == B.FLHC_NAZ_Sc;
    const bool D = A.FadresarObecnychDat_Sc == B.FadresarObecnychDat_Sc;
    const bool T = A.FTypDatLHP_St_SC == B.FTypDatLHP_St_SC;
    const bool I = A.FLHC_KOD_ID_Sc == B.FLHC_KOD_ID_Sc;
    const bool P = A.FLHP_OD_Sc == B.FLHP_OD_Sc && A.FLHP_DO_Sc == B.FLHP_DO_Sc;
    // Taken from A alone, yet the result does not depend on the order of the arguments: it matters
    // only where T holds, and then both entries have the same type.
    const bool O = A.FTypDatLHP_St_SC == QLatin1String("OraIDC");
    // With code and name equal, the first difference decides, in the order type, folder,
    // identifier, and the dates choose between two grades. Shodna therefore needs all six
    // comparisons to hold.
    if (K && N) {
        if (!T)
            return P ? LisiSeTypShodnyLHC_KOD_LHC_NAZ_LHP_OD_DO : LisiSeTypShodnyLHC_KOD_LHC_NAZ;
        if (!D)
            return P ? LisiSeAdresar : LisiSeAdresarLHP_OD_DO;
        if (I)
            return P ? Shodna : lisiSeLHP_OD_DO;
        if (P)
            return LisiSeLHC_KOD_ID;
        // Here both the identifier and the dates differ while the folder and type agree. "OraIDC"
        // entries are graded as differing in dates, others as sharing folder and type.
        return O ? lisiSeLHP_OD_DO : ShodnyAdresarATypANeniOracle;
    }
    // Outside "OraIDC", a shared folder and type outweigh a match in code or name alone, so this
    // test has to come before the two below.
    if (D && T && !O)
        return ShodnyAdresarATypANeniOracle;
    // Code and name cannot both match at this point, as that case returned above, so the order of
    // these two tests does not affect the grade.
    if (K)
        return T ? (P ? ShodnyLHC_KODATypaLHP_OD_DO : ShodnyLHC_KODATyp) : ShodnyLHC_KOD;
    if (N)
        return T ? (P ? ShodnyLHC_NAZATypaLHP_OD_DO : ShodnyLHC_NAZATyp) : ShodnyLHC_NAZ;
    return LisiSeUplne;
}

// ------------------------------------------------------------ the catalogue

PLUVO_DEFINE_CLASS(TpolozkaSeznamuCelkuMN, TLesniMnozina, kCatalogueUnit)

void TpolozkaSeznamuCelkuMN::declareProperties(PropertyTable<TpolozkaSeznamuCelkuMN> &t)
{
    t.field("AdresarPomDatu", &Self::FAdresarPomDatu);
    t.readOnly("ProhledavaneDisky", &Self::ProhledavaneDisky);
    t.readOnly("NacitaneFormaty", &Self::NacitaneFormaty);
    t.field("TriditLHC", &Self::FTriditLHC);
    t.field("AdresaMojeMapSQL", &Self::FAdresaMojeMapSQL);
    t.field("MistoRozhodnutiDokumenty", &Self::FMistoRozhodnutiDokumenty);
    t.writeOnly("nactiZPocitace", &Self::SetNactiZPocitaceSkript);
    t.writeOnly("NactizAdresaruPomDat", &Self::NactizAdresaruPomDat);
    t.writeOnly("UlozAdresarePomDat", &Self::SetUlozAdresarePomDatSkript);
}

TpolozkaSeznamuCelkuMN::TpolozkaSeznamuCelkuMN() : TypedSet("POL_LHC") {}

QString TpolozkaSeznamuCelkuMN::ProgramovyAdresar() const
{
    return m_programovyAdresar.isEmpty() ? ProgramFolder() : m_programovyAdresar;
}

// The configured folder wins over the program folder, and one of blanks only counts as not
// configured. New .pom folders are created here and existing ones are read from here, so both
// directions use the same place.
QString TpolozkaSeznamuCelkuMN::ZakladPomDat() const
{
    return FAdresarPomDatu.trimmed().isEmpty() ? ProgramovyAdresar() : QDir::fromNativeSeparators(FAdresarPomDatu);
}

TLesniStringListElement *TpolozkaSeznamuCelkuMN::ProhledavaneDisky()
{
    // The section of joq.ini is read on first use and the list is then kept. While it is held,
    // later changes to the file or to the program folder have no effect on it.
    if (!m_disky.get()) {
        TLesniStringListElement *list =
            CreateIniSectionList(JoqIniPath(ProgramovyAdresar()), QStringLiteral("ProhledavaneDisky"));
        list->SetName(QStringLiteral("ProhledavaneDisky"));
        m_disky.replace(*this, list);
    }
    return m_disky.get();
}

TLesniStringListElement *TpolozkaSeznamuCelkuMN::NacitaneFormaty()
{
    if (!m_formaty.get()) {
        TLesniStringListElement *list =
            CreateIniSectionList(JoqIniPath(ProgramovyAdresar()), QStringLiteral("NacitaneFormaty"));
        list->SetName(QStringLiteral("NacitaneFormaty"));
        m_formaty.replace(*this, list);
    }
    return m_formaty.get();
}

QStringList TpolozkaSeznamuCelkuMN::ProhledavaneSlozky()
{
    QStringList folders;
    const TStringListElement *lines = ProhledavaneDisky()->StringListElement();
    for (int i = 0; lines && i < lines->GetCount(); ++i) {
        const QString name = lines->GetNameAtIndex(i).trimmed();
        const QString value = lines->GetString(i).trimmed();
        // The value is used if it holds a slash of either kind, otherwise the name: name "1" with
        // value "D:/lhp" gives "D:/lhp", while name "C:" with value "ANO" gives "C:".
        const bool valueIsPath = value.contains(QLatin1Char('/')) || value.contains(QLatin1Char('\\'));
        const QString folder = QDir::fromNativeSeparators(valueIsPath ? value : name);
        if (!folder.isEmpty())
            folders << folder;
    }
    return folders;
}

void NajdiZdrojeKatalogu(const QString &folder, const std::function<void(const QString &filePath)> &visit)
{
    if (folder.isEmpty())
        return;
    // Hidden and system files are included and subfolders are searched to any depth. Links to
    // folders are not followed, as that would need a flag of its own.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        // A cheap filter ahead of the comparisons: both names sought have six characters. Adding a
        // name of another length means changing this test too.
        if (name.size() != 6)
            continue;
        if (name.compare(QLatin1String("LHC.DB"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("PP.FST"), Qt::CaseInsensitive) == 0)
            visit(it.filePath());
    }
}

// Searches the configured places and appends an entry for each source whose format is wanted. The
// set is not emptied first, so entries already present stay and a repeated run adds to them.
void TpolozkaSeznamuCelkuMN::nactiZPocitace()
{
    const QStringList places = ProhledavaneSlozky();
    const TStringListElement *formats = NacitaneFormaty()->StringListElement();
    // The formats are the names in the list, compared without case. With no list or an empty one,
    // no source is accepted.
    const auto kept = [&](const QString &kind) {
        for (int i = 0; formats && i < formats->GetCount(); ++i)
            if (formats->GetNameAtIndex(i).trimmed().compare(kind, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const QString &place : places) {
        // A configured place that is absent, such as a drive that is not connected, is passed over
        // without a message.
        if (!QFileInfo(place).isDir())
            continue;
        port::host().progressText(QStringLiteral("Načítám LHP z disku ") + place);
        QStringList found;
        // All paths are collected before any is probed, so that the progress text can show a
        // total, such as (3/12).
        NajdiZdrojeKatalogu(place, [&](const QString &path) { found << path; });
        for (qsizetype i = 0; i < found.size(); ++i) {
            port::host().progressText(QStringLiteral("Načítám LHP z disku ") + place + QStringLiteral(" (") +
                                      QString::number(i + 1) + QLatin1Char('/') + QString::number(found.size()) +
                                      QLatin1Char(')'));
            // A probe per source: it records nothing in joq.ini and never
            // writes into the source.
            auto probe = std::make_unique<TLesniCelek>();
            probe->SetProgramovyAdresar(ProgramovyAdresar());
            probe->FJenSonda = true;
            const QString sourceFolder = QFileInfo(found[i]).absolutePath();
            try {
                probe->NajdiTypDatLHP(false, sourceFolder, true, true, true, false);
            } catch (const std::exception &e) {
                port::showMessage(QStringLiteral("Zdroj ") + sourceFolder + QStringLiteral(" nelze rozpoznat: ") +
                                  QString::fromUtf8(e.what()));
                // One unrecognisable source is reported and skipped, and the search goes on. The
                // probe is released on this path as well, since a unique_ptr holds it.
                continue;
            }
            const QString kind = probe->TypDatLHP_nazev();
            // The format is checked before the unit's data are read, so sources of unwanted kinds
            // cost only the recognition.
            if (kind.isEmpty() || !kept(kind))
                continue;
            probe->NactiRychlePolozkyLHC();
            const TLHC *lhc = probe->LHC();
            auto *entry = new TpolozkaSeznamuCelku;
            // The name is the count before adding, so the first entry of an empty set is "0".
            entry->SetName(QString::number(GetCount()));
            entry->FLHC_KOD_Sc = lhc->FLHC_KOD;
            entry->FLHC_KOD_ID_Sc = lhc->FLHC_KOD_ID;
            entry->FLHC_NAZ_Sc = lhc->FLHC_NAZ.trimmed();
            entry->FLHP_OD_Sc = lhc->FLHP_OD.trimmed();
            entry->FLHP_DO_Sc = lhc->FLHP_DO.trimmed();
            entry->FadresarObecnychDat_Sc = probe->FAdresarObecnychDatLHP.trimmed();
            entry->FAdresarMapy_SC = probe->AdresarMapy().trimmed();
            entry->FTypDatLHP_St_SC = kind;
            // Saved as "ANO", this lets the entry survive a later NactizAdresaruPomDat(false),
            // which frees entries not marked visible. No .pom folder is set here; saving creates
            // it.
            entry->FViditelny = true;
            AddElement(entry);
        }
    }
    port::host().progressText(QString());
}

// Both values load the catalogue, unlike the other script properties, where FALSE does nothing.
// The argument only decides what happens to entries marked as not visible. The entries held before
// are freed first, including any that were not saved.
void TpolozkaSeznamuCelkuMN::NactizAdresaruPomDat(bool INeviditelne)
{
    FreeAll();
    const QString base = ZakladPomDat();
    const QStringList names =
        QDir(base).entryList({QStringLiteral("*.pom")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        auto *entry = new TpolozkaSeznamuCelku;
        entry->SetName(QString::number(GetCount()));
        AddElement(entry);
        // The folder must be set before the next call, which builds the path of identifi.ini from
        // it.
        entry->FAdresarPomDat_SC = QDir(base).filePath(name);
        entry->NactizAdresarePomDat();
        if (!entry->FViditelny) {
            if (INeviditelne)
                entry->FViditelny = true;
            else
                FreeElement(entry);
        }
    }
}

bool TpolozkaSeznamuCelkuMN::UlozAdresarePomDat()
{
    bool all = true;
    // The loop runs over a copy of the list of children, so a change to the set during a save
    // cannot invalidate the iteration.
    for (TElement *e : std::vector<TElement *>(Children().begin(), Children().end()))
        if (auto *entry = ElementAs<TpolozkaSeznamuCelku>(e))
            all = entry->UlozDoPomDatVcetneAdresare() && all;
    return all;
}

TpolozkaSeznamuCelku *TpolozkaSeznamuCelkuMN::PodobnaPolozka(const TpolozkaSeznamuCelku *Pol1,
                                                             TPodobnostPolozkyCelku &podobnost) const
{
    // Starting from the grade for wholly different entries, with a strict comparison below, means
    // that such an entry is never returned: the result is null and the grade stays LisiSeUplne.
    // Among equal grades the first entry wins.
    podobnost = LisiSeUplne;
    TpolozkaSeznamuCelku *best = nullptr;
    if (!Pol1)
        return nullptr;
    for (TElement *e : Children()) {
        // Nothing can be closer than Shodna, so the search stops there.
        if (podobnost == Shodna)
            break;
        auto *entry = ElementAs<TpolozkaSeznamuCelku>(e);
        if (!entry)
            continue;
        const TPodobnostPolozkyCelku grade = PodobnostPolozek(*entry, *Pol1);
        if (grade < podobnost) {
            podobnost = grade;
            best = entry;
        }
    }
    return best;
}

// All four values must be equal, the texts including case. The loop does not stop at a match, so
// of several matching entries the last is returned; without one the result is null.
TpolozkaSeznamuCelku *TpolozkaSeznamuCelkuMN::VyhovujiciPolozka(int VLHC_KOD, int VLHC_KOD_ID,
                                                                const QString &VAdresarObecnychDat,
                                                                const QString &VLHP_OD) const
{
    TpolozkaSeznamuCelku *match = nullptr;
    for (TElement *e : Children())
        if (auto *entry = ElementAs<TpolozkaSeznamuCelku>(e))
            if (entry->FLHC_KOD_Sc == VLHC_KOD && entry->FLHC_KOD_ID_Sc == VLHC_KOD_ID &&
                entry->FadresarObecnychDat_Sc == VAdresarObecnychDat && entry->FLHP_OD_Sc == VLHP_OD)
                match = entry;
    return match;
}

// Returns a new set, empty when nothing overlaps or VObdelnik is null, but never null; the caller
// has to dispose of it. If VObdelnik belongs to one of the entries searched and is not empty, it
// overlaps itself and is in the result.
TObdelnikyMN *TpolozkaSeznamuCelkuMN::PrekryvajiciSeObdelniky(TObdelniky *VObdelnik,
                                                              bool rozlisovatSouvisleZobrazeni) const
{
    auto *overlapping = new TObdelnikyMN;
    for (TElement *e : Children()) {
        auto *entry = ElementAs<TpolozkaSeznamuCelku>(e);
        // With rozlisovatSouvisleZobrazeni set, only entries with FSouvisleZobrazeni_SC take part;
        // otherwise all entries do.
        if (!entry || (rozlisovatSouvisleZobrazeni && !entry->FSouvisleZobrazeni_SC))
            continue;
        TObdelnikyMN *rects = entry->ObdelnikyMN();
        if (!rects)
            continue;
        for (TElement *r : rects->Children())
            if (auto *rect = ElementAs<TObdelniky>(r); rect && VObdelnik && VObdelnik->PrekryvaSe(rect))
                overlapping->AddElement(rect);
    }
    return overlapping;
}

void TpolozkaSeznamuCelkuMN::SetNactiZPocitaceSkript(bool on)
{
    if (on)
        nactiZPocitace();
}

void TpolozkaSeznamuCelkuMN::SetUlozAdresarePomDatSkript(bool on)
{
    if (on)
        UlozAdresarePomDat();
}

void RegisterCatalogueClasses()
{
    // Each class defined in this file is listed here, the items as well as their sets; a new one
    // has to be added too.
    RegisterElementClasses<TAdresarRastru, TAdresarRastruMN, TObdelniky, TObdelnikyMN, TpolozkaSeznamuCelku,
                           TpolozkaSeznamuCelkuMN>();
}

} // namespace pluvo
