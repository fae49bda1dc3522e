// The commands of the flat view that correct typed designations and codes,
// fill derived values, add and remove rows, ask before replacing typed
// values, show the notices of the data-entry rules, move the current
// species and switch the view's program-wide flags.

#include "forest/views/PrikazyPohledu.h"

#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/computations/UpravaEtazi.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/derived/OchranaZTabulek.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/model/stored/HodnotyPrvku.h"
#include "forest/plan/SkupinyDlePlanu.h"
#include "platform/core/elements/PropertyText.h"

#include <QDate>

namespace pluvo {

using flatview::Prikaz;
using flatview::Rozsah;

namespace {

using namespace flatview;

// Copies the set's rows of type T into a vector in set order, skipping elements of other types; a
// null set gives an empty vector. Callers move, free or re-select rows while they walk the copy,
// which would upset a walk by index over the set itself.
template <typename T> std::vector<T *> rowsOfSet(TLesniMnozina *set)
{
    std::vector<T *> rows;
    for (int i = 0; set && i < set->GetCount(); ++i)
        if (auto *t = dynamic_cast<T *>(set->Get(i)))
            rows.push_back(t);
    return rows;
}

// The storey's current row of a set, else its first; none for an empty set.
template <typename T> T *currentOrFirstOf(TLesniMnozina *set)
{
    // A null set is accepted, so callers can pass what the Existujici... getters return without a
    // test of their own.
    if (!set || set->GetCount() == 0)
        return nullptr;
    // A current element that is missing or not a T falls back to the first one. That one is cast
    // as well, so the result can be null even for a set with elements, and callers test it.
    auto *current = dynamic_cast<T *>(set->AktualniPrvek());
    return current ? current : dynamic_cast<T *>(set->Get(0));
}

// Writes the corrected text when it differs and marks the element edited.
void correctedText(TObecnyLesniPrvek *element, const char *property, const QString &value)
{
    // The comparison comes before the write so that a text already correct leaves the element
    // unmarked; a null element is ignored.
    if (!element || Text(element, property) == value)
        return;
    NastavText(element, property, value);
    element->SetBylEditovan(true);
}

// The first character that is not a blank; empty for a blank text.
QString firstNonBlank(const QString &text)
{
    // Only the first character found is returned, so "  b2" gives "b" and the rest of the text is
    // dropped by the callers.
    for (const QChar c : text)
        if (!c.isSpace())
            return QString(c);
    return {};
}

const QString kAddStoreyFirst = QStringLiteral("Napřed přidej etáž");

// ------------------------------------------------------------ corrections

void correctSubCompartment(TLHCPrezCele &view)
{
    TDilec *sub = view.LHCpc->DilecVzdy();
    // The designation is cut down to one upper-case letter: " b2" becomes "B". A blank designation
    // stays as typed, because there is nothing to derive a letter from.
    const QString first = firstNonBlank(Text(sub, "DIL"));
    if (!first.isEmpty())
        correctedText(sub, "DIL", first.toUpper());
}

void correctStand(TLHCPrezCele &view)
{
    TPorost *stand = view.LHCpc->PorostVzdy();
    // Works like the sub-compartment's correction but in lower case: "B1" becomes "b", and a blank
    // text is left alone.
    const QString first = firstNonBlank(Text(stand, "POR"));
    if (!first.isEmpty())
        correctedText(stand, "POR", first.toLower());
}

void correctFiscalClass(TLHCPrezCele &view)
{
    TPorostniSkupina *group = view.LHCpc->PorostniSkupinaVzdy();
    const QString first = firstNonBlank(Text(group, "DAN"));
    // The group stores the class upper-cased: what it would store is what
    // is compared, so an unchanged class does not mark the group edited.
    if (!first.isEmpty() && Text(group, "DAN") != first.toUpper())
        correctedText(group, "DAN", first.toLower());
}

void correctGroupDesignation(TLHCPrezCele &view)
{
    TPorostniSkupina *group = view.LHCpc->PorostniSkupinaVzdy();
    // The normalised text is written back only when it differs from the stored one, so running the
    // command again on a corrected group marks nothing.
    correctedText(group, "PSK", forest::NormalizeDesignation(Text(group, "PSK")));
}

void correctStoreyDesignation(TLHCPrezCele &view)
{
    TEtaz *storey = view.LHCpc->EtazVzdy();
    correctedText(storey, "ETAZ", forest::NormalizeDesignation(Text(storey, "ETAZ")));
}

void correctForestType(TLHCPrezCele &view)
{
    TPorostniSkupina *group = view.LHCpc->PorostniSkupinaVzdy();
    QString type = Text(group, "LT");
    // Blanks go first because the two steps below address characters by position. Typed "1k 2A"
    // becomes "1k2A", then "1K2A" and finally "1K2a".
    type.remove(QLatin1Char(' '));
    if (type.size() > 1)
        type[1] = type[1].toUpper();
    // The size tests keep the index inside the text: a short type such as "3k" gets only its
    // second character raised and is not padded.
    if (type.size() > 3)
        type[3] = type[3].toLower();
    correctedText(group, "LT", type);
}

TDrevina *speciesToCorrect(TLHCPrezCele &view)
{
    // The species corrected is the current one of the storey, or the first when none is current. A
    // storey without a species set yields null, and the corrections then do nothing.
    return currentOrFirstOf<TDrevina>(view.LHCpc->EtazVzdy()->ExistujiciDrevinaMN());
}

void correctSpeciesCode(TLHCPrezCele &view)
{
    if (TDrevina *row = speciesToCorrect(view)) {
        // NormalizeSpeciesCode changes its argument in place, so it works on a copy; correctedText
        // can then compare the copy with the text still held by the row.
        QString code = Text(row, "DR_ZKR");
        forest::NormalizeSpeciesCode(code);
        correctedText(row, "DR_ZKR", code);
    }
}

void correctGeneticClass(TLHCPrezCele &view)
{
    if (TDrevina *row = speciesToCorrect(view))
        correctedText(row, "GEN_KLAS", Text(row, "GEN_KLAS").toUpper());
}

void correctAfforestationSpecies(TLHCPrezCele &view)
{
    // The same correction as for a species row, applied to the current or first afforestation row;
    // without such a row nothing happens.
    if (auto *row = currentOrFirstOf<TZalesneni>(view.LHCpc->EtazVzdy()->ExistujiciZalesneniMN())) {
        QString code = Text(row, "ZAL_DR");
        forest::NormalizeSpeciesCode(code);
        correctedText(row, "ZAL_DR", code);
    }
}

void correctAfforestationAreas(TLHCPrezCele &view)
{
    // The storey may be absent here, and the command then does nothing.
    if (TEtaz *storey = view.LHCpc->EtazkdyzJe())
        storey->upravPlochuZalesneni();
}

void correctAfforestationShares(TLHCPrezCele &view)
{
    if (TEtaz *storey = view.LHCpc->EtazkdyzJe())
        storey->upravProcentoZalesneni();
}

// A designation taken twice in its set gets the next free letter; the
// letters are stepped from A to Z (a to z for stands) round to A, and only
// letters are tried, so the search ends after one round.
void stepDuplicate(TObecnyLesniPrvek &element, TLesniMnozina &set, const char *property, bool lowerCase)
{
    const QString current = Text(&element, property);
    // The count includes the element itself, so 1 means that its designation is unique and it
    // keeps its name.
    if (set.PocetPrvkuPodleHodnotyProperty(QString::fromLatin1(property), current) <= 1)
        return;
    const QChar first = lowerCase ? QLatin1Char('a') : QLatin1Char('A');
    const QChar last = lowerCase ? QLatin1Char('z') : QLatin1Char('Z');
    // Only the first character is stepped and the rest is kept: "A1" gives "B1". The last letter,
    // a character outside the range and an empty text all lead to the first letter.
    const auto step = [&](const QString &text) {
        const QChar c = text.isEmpty() ? QChar() : text.at(0);
        const QChar next = c >= first && c < last ? QChar(c.unicode() + 1) : first;
        return next + text.mid(1);
    };
    QString candidate = current;
    bool free = false;
    // Starting from "C" the 26th step comes back to "C" and ends the search. Starting from a
    // character outside the range, such as "5", the 26 steps try the whole alphabet from its first
    // letter.
    for (int tries = 0; tries < 26; ++tries) {
        candidate = step(candidate);
        if (candidate == current)
            break;
        // Zero is the right test here, unlike the count of 1 above: the element still holds its
        // old designation, so it does not count for the candidate.
        if (set.PocetPrvkuPodleHodnotyProperty(QString::fromLatin1(property), candidate) == 0) {
            free = true;
            break;
        }
    }
    const QString quote = QStringLiteral("\"");
    if (free) {
        Upozorni((lowerCase ? QStringLiteral("Porost ") : QStringLiteral("Dilec ")) + quote + current + quote +
                 (lowerCase ? QStringLiteral(" existuje. Přejmenuji stávající porost na ")
                            : QStringLiteral(" existuje. Přejmenuji stávající dílec na ")) +
                 quote + candidate + quote);
        // Written after the notice, which quotes both the old and the new designation.
        NastavText(&element, property, candidate);
    } else {
        Upozorni((lowerCase ? QStringLiteral("Oddělení už obsahuje celou abecedu porostů. Přejmenovávám porost na ")
                            : QStringLiteral("Oddělení už obsahuje celou abecedu dílců. Přejmenovávám dílec na ")) +
                 quote + QStringLiteral("-") + quote + QStringLiteral("."));
        // The dash replaces the whole designation, not just its first letter. If a dash is itself
        // found twice later, the stepping starts again from the first letter.
        NastavText(&element, property, QStringLiteral("-"));
    }
    element.SetBylEditovan(true);
}

void duplicateSubCompartment(TLHCPrezCele &view)
{
    TDilec *sub = view.LHCpc->DilecVzdy();
    // Duplicates are looked for among the sub-compartments of the current compartment; with no set
    // there is nothing to compare with.
    if (TLesniMnozina *set = view.LHCpc->Oddeleni()->ExistujiciDilecMN())
        stepDuplicate(*sub, *set, "DIL", false);
}

void duplicateStand(TLHCPrezCele &view)
{
    TPorost *stand = view.LHCpc->PorostVzdy();
    // Stands are compared only within their own sub-compartment, so the same letter may occur in
    // another one.
    if (TLesniMnozina *set = view.LHCpc->DilecVzdy()->ExistujiciPorostMN())
        stepDuplicate(*stand, *set, "POR", true);
}

// ------------------------------------------------------------ fill-ins

void fillCategories(TLHCPrezCele &view)
{
    TPorost *stand = view.LHCpc->PorostVzdy();
    const QString own = KategorieVcetnePrekryvu(*stand);
    // The switch DoplnovatKtgZvlOchrZeSamostTabulek chooses the source of the wanted categories:
    // KTGDlePor when it is on, the stand's own table when it is off. The same switch must choose
    // the writer below, or the rows would not match the text compared here.
    const QString wanted =
        DoplnovatKtgZvlOchrZeSamostTabulek ? KTGDlePor(*stand, CelOddZahrn) : stand->KategorieVcetnePrekryvu_zTabulkyPorostu();
    // When the texts differ, the old rows are all moved to the deleted ones and the categories are
    // built anew; they are not merged row by row. Equal texts leave the rows as they are.
    if (own != wanted) {
        std::vector<TKategorie1 *> rows = rowsOfSet<TKategorie1>(stand->ExistujiciKategorie1Mn());
        // The walk runs backwards over a copy, so moving a row out of the stand's set disturbs
        // neither the iteration nor the rows still to be moved.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            stand->PresunDoSmazKategorie1(*it);
        if (!DoplnovatKtgZvlOchrZeSamostTabulek)
            NovaKategorieVcetnePrekryvu(*stand, wanted);
    }
    // Runs even when the categories already agreed, and after the old rows have been moved out, so
    // that it fills a stand already emptied of them.
    if (DoplnovatKtgZvlOchrZeSamostTabulek)
        DoplnKTGDlePor(*stand);
}

void fillSpecialStatuses(TLHCPrezCele &view)
{
    TPorost *stand = view.LHCpc->PorostVzdy();
    if (DoplnovatKtgZvlOchrZeSamostTabulek) {
        // With the switch on, the rows are cleared only on a difference, but DoplnZVLDlePor runs
        // either way. This branch gives no special treatment to a row being typed.
        if (ZvlStVcetnePrekryvu(*stand) != ZVLDlePor(*stand, CelOddZahrn)) {
            std::vector<TZvlSt *> rows = rowsOfSet<TZvlSt>(stand->ExistujiciZvlStMn());
            for (auto it = rows.rbegin(); it != rows.rend(); ++it)
                stand->PresunDoSmazZvlSt(*it);
        }
        DoplnZVLDlePor(*stand);
        return;
    }
    TLesniMnozina *set = stand->ExistujiciZvlStMn();
    // A row being typed (its status still blank) stays where it is.
    auto *typing = set ? dynamic_cast<TZvlSt *>(set->AktualniPrvek()) : nullptr;
    // A current row whose status is already filled in is no longer being typed; clearing the
    // pointer lets it be replaced along with the others.
    if (typing && !Text(typing, "ZVL_STATUT").trimmed().isEmpty())
        typing = nullptr;
    const QString wanted = stand->ZvlStVcetnePrekryvu_zTabulkyPorostu();
    // Blanks are left out of the comparison, so a difference in spacing alone does not replace the
    // rows. Returning here, before the typed row is taken out, also means there is nothing to put
    // back.
    if (forest::StripBlanks(ZvlStVcetnePrekryvu(*stand)) == forest::StripBlanks(wanted))
        return;
    // The typed row leaves the set without going to the deleted rows: it
    // comes back, and a row listed as deleted would be deleted by the save.
    if (typing)
        set->RemoveElement(typing);
    // The copy must be taken after the typed row has left the set; otherwise that row would be
    // moved to the deleted ones together with the rest.
    std::vector<TZvlSt *> rows = rowsOfSet<TZvlSt>(set);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        stand->PresunDoSmazZvlSt(*it);
    // The current element may be one of the rows just moved out, so the set is made to point at
    // none before new rows are written.
    if (set)
        set->SetAktualniPrvek(nullptr);
    NovaZvlStVcetnePrekryvu(*stand, wanted);
    if (typing) {
        // The typed row returns once the new rows exist and becomes current again, so the user
        // goes on typing in the same row.
        TLesniMnozina *now = stand->ExistujiciZvlStMn();
        now->AddElement(typing);
        now->SetAktualniPrvek(typing);
    }
}

// The storey's area in line with its share of the group, or the share in
// line with its area; then the storey's stocks and the group's real areas.
void storeyAreaAndShare(TLHCPrezCele &view, bool fromShare)
{
    TEtaz *storey = view.LHCpc->EtazVzdy();
    const char *given = fromShare ? "PODIL_ET" : "ETAZ_PS";
    const char *derived = fromShare ? "ETAZ_PS" : "PODIL_ET";
    // Blue marks a value entered by hand. Only such a value may drive the other one; a computed
    // value changes nothing.
    if (!JeModra(storey, given))
        return;
    const TPorostniSkupina *group = storey->OwnerTypu<TPorostniSkupina>();
    const double groupArea = group ? group->Plocha() : 0.0;
    // A share of a group without area would be no number: the share stays.
    if (!fromShare && groupArea <= 0.001)
        return;
    // The driven value loses its blue mark because it is now computed. A later call in the
    // opposite direction then stops at the test above, so the two values cannot keep overwriting
    // each other.
    if (JeModra(storey, derived))
        NastavBarvu(storey, derived, clYellow);
    // The share is in percent, so share times group area comes out in hundredths, is rounded there
    // and divided by 100. A share of 25 in a group of 2.4 gives 60, then 0.6; the other way 0.6 /
    // 2.4 * 100 gives 25. A given share in a group without area gives 0.
    if (fromShare)
        NastavRealnou(storey, "ETAZ_PS", double(Zaokrouhli(Realna(storey, "PODIL_ET") * groupArea)) / 100.0);
    else
        NastavRealnou(storey, "PODIL_ET", Zaokrouhli(Realna(storey, "ETAZ_PS") / groupArea * 100.0));
    // The stocks and the group's areas are recomputed last, once the storey's area and share
    // agree.
    upravZasobyZakmZastDleetaz_PS(*storey);
    ETAZ_PPzPSK_PdleLCR(*view.LHCpc->PorostniSkupinaVzdy());
}

void storeyAreaOfGroup(TLHCPrezCele &view)
{
    TEtaz *storey = view.LHCpc->EtazVzdy();
    const TPorostniSkupina *group = storey->OwnerTypu<TPorostniSkupina>();
    const double area = group ? group->Plocha() : 0.0;
    // The storey takes the whole area of its group, or 0 when it has no group. An area that is
    // already equal is not written, so the storey is not marked edited. The share is left
    // untouched.
    if (Realna(storey, "ETAZ_PS") == area)
        return;
    NastavRealnou(storey, "ETAZ_PS", area);
    storey->SetBylEditovan(true);
}

void groupDesignationFromStoreys(TLHCPrezCele &view)
{
    TPorostniSkupina *group = view.LHCpc->PorostniSkupinaVzdy();
    // The group's designation is composed by PSKzEtazi3 and written only if it differs.
    correctedText(group, "PSK", group->PSKzEtazi3());
}

void storeyDesignationFromGroup(TLHCPrezCele &view)
{
    const QString designation = Text(view.LHCpc->PorostniSkupinaVzdy(), "PSK");
    // The group's text is copied only when it also has the form of a storey designation; otherwise
    // the storey keeps what it has.
    if (forest::IsStoreyDesignation(designation))
        correctedText(view.LHCpc->EtazVzdy(), "ETAZ", designation);
}

template <typename T> void protectionOf(T *element)
{
    // The command table passes the getters that may find no element, so null is expected here and
    // means nothing to do.
    if (element)
        DoplnOchrPrirDleKategPor(*element, true);
}

template <typename T> void protectionNoteOf(T *element)
{
    if (element)
        DoplnPoznamkuDleKategPorPrvku(*element);
}

void ecologicalSeries(TLHCPrezCele &view)
{
    TPorostniSkupina *group = view.LHCpc->PorostniSkupinaVzdy();
    // The series is the first two characters of the forest type: "1K2a" gives "1K". The type
    // should be corrected by UpravLT beforehand, since a typed "1 K2" would give "1 " here.
    correctedText(group, "SLT", Text(group, "LT").left(2));
}

void fillTerrainGroup(TLHCPrezCele &view)
{
    TPorostniSkupina *group = view.LHCpc->PorostniSkupinaVzdy();
    const QString type = Text(group, "TER_TYP");
    bool keep = false;
    // An empty terrain type skips the lookup, so keep stays false and the group's value is
    // cleared. Otherwise the lookup may set keep, and the present value then stays whatever text
    // was returned.
    const QString value =
        type.isEmpty() ? QString() : TerenniSkupinaDleTypu(forest::DigitsToInt(type), view.LHCpc->FVerzeProZURUzezud, keep);
    if (!keep)
        correctedText(group, "Terenni_skupina", value);
}

void fillReinforcingPercent(TLHCPrezCele &view)
{
    TEtaz *storey = view.LHCpc->EtazVzdy();
    // Blue means the percentage was entered by hand, so it is replaced only with the user's
    // consent. A refusal leaves both value and colour; consent takes the mark off and the value is
    // then derived as for any other storey.
    if (JeModra(storey, "MZDs")) {
        if (!ZeptejSe(QStringLiteral("V etáži už je MZD zadáno ručně."),
                      QStringLiteral("Mám jej zrušit a navrhnout dle PHS?")))
            return;
        NastavBarvu(storey, "MZDs", clWhite);
    }
    // A storey that needs no such species has the value emptied, and MZDDleHS is not asked.
    if (!storey->MusiBytMZD()) {
        NastavText(storey, "MZDs", QString());
        return;
    }
    const int wanted = storey->MZDDleHS();
    // The value is read and written through the numeric property MZDi, while MZDs serves for the
    // colour and for emptying. An unchanged number does not mark the storey edited.
    if (Cela(storey, "MZDi") != wanted) {
        NastavCelou(storey, "MZDi", wanted);
        storey->SetBylEditovan(true);
    }
}

void fillStockYear(TLHCPrezCele &view)
{
    // Takes the year from the computer's clock and overwrites whatever year was there before.
    NastavCelou(view.LHCpc->EtazVzdy(), "Rok_zjisteni_zasoby", QDate::currentDate().year());
}

void firstPlaceByParkRule(TLHCPrezCele &view)
{
    if (TPorostniSkupina *group = view.LHCpc->PorostniSkupinakdyzJe())
        PrvniMistoPSKDleZiduvDoPozn(*group);
}

void stockSurveyFour(TLHCPrezCele &view)
{
    TEtaz *storey = view.LHCpc->EtazVzdy();
    // Fills in 4 only as a default: a non-zero value stays, and so does a 0 that was typed by
    // hand, which the blue colour shows.
    if (!JeModra(storey, "M_Z_ZASOBY") && Cela(storey, "M_Z_ZASOBY") == 0)
        NastavCelou(storey, "M_Z_ZASOBY", 4);
}

void managementFormV(TLHCPrezCele &view)
{
    TEtaz *storey = view.LHCpc->EtazVzdy();
    // A default in the same way: a form already filled in stays, and so does a field the user left
    // blank by hand.
    if (!JeModra(storey, "HOSP_TV") && Text(storey, "HOSP_TV").trimmed().isEmpty())
        NastavText(storey, "HOSP_TV", QStringLiteral("V"));
}

// ------------------------------------------------------------ rows

void addSpecies(TLHCPrezCele &view)
{
    if (TEtaz *storey = view.LHCpc->EtazkdyzJe())
        pridejDrevinuProKolDotAMaly(*storey);
    else
        Upozorni(kAddStoreyFirst);
}

void addAfforestation(TLHCPrezCele &view, bool byArea)
{
    TEtaz *storey = view.LHCpc->EtazkdyzJe();
    if (!storey) {
        Upozorni(kAddStoreyFirst);
        return;
    }
    TZalesneniMN *set = storey->ZalesneniMN();
    // Whether a new row was made is known only from the size of the set before and after the call,
    // so the count has to be taken first.
    const int before = set->GetCount();
    const QString blank = QStringLiteral("   ");
    set->SetNovyNeboAktualniPrvek(blank);
    // No growth means that a blank row was already there. The user is told so, and its values are
    // not filled in again.
    if (set->GetCount() <= before) {
        Upozorni(QStringLiteral("Prázdný řádek dřeviny zalesnění existuje. Zobrazuji existujicí dřevinný řádek."));
        return;
    }
    auto *row = dynamic_cast<TZalesneni *>(set->AktualniPrvek());
    if (!row)
        return;
    NastavText(row, "ZAL_DR", blank);
    // The row is tied to the storey by the storey's ID before its share or area is filled in.
    row->SetVazba(storey->RId());
    row->VlastnostiMNCreateKdyzNejsou();
    if (byArea) {
        // The new row is offered the area still unplanted. With ZAL_P_QOB at 1.5 and rows of 0.6
        // and 0.4 it gets 0.5. The sum runs over the whole set, the new row included, so it has to
        // be taken before an area is written to that row.
        double planted = 0.0;
        for (const TZalesneni *r : rowsOfSet<TZalesneni>(set))
            planted += Realna(r, "ZAL_P");
        NastavRealnou(row, "ZAL_P", Realna(storey, "ZAL_P_QOB") - planted);
        // The value goes in through ZAL_P, but the colour is set on ZAL_P_st. Aqua sets the
        // proposed number apart from the blue of typed ones.
        NastavBarvu(row, "ZAL_P_st", clAqua);
    } else {
        // Proposes the rest up to 100 percent: shares totalling 70 give 30.
        NastavCelou(row, "ZAL_DR_P", 100 - Cela(storey, "ZastoupeniDrevinZal"));
        NastavBarvu(row, "ZAL_DR_P", clAqua);
    }
}

void addDamage(TLHCPrezCele &view)
{
    TDrevina *species = view.LHCpc->DrevinakdyzJe();
    if (!species) {
        Upozorni(QStringLiteral("Napřed přidej dřevinu"));
        return;
    }
    TPoskozeniMN *set = species->PoskozeniMN();
    const int before = set->GetCount();
    set->SetNovyNeboAktualniPrvek(QStringLiteral("   "));
    // Only a row that has just been made is tied to the species. When the set did not grow, the
    // command ends without the notice that addAfforestation shows.
    if (set->GetCount() > before)
        if (auto *row = dynamic_cast<TObecnyLesniPrvek *>(set->AktualniPrvek()))
            row->SetVazba(species->RId());
}

void removeDamageOfKindZero(TLHCPrezCele &view)
{
    TDrevina *species = view.LHCpc->DrevinakdyzJe();
    TLesniMnozina *set = species ? species->ExistujiciPoskozeniMN() : nullptr;
    // The walk goes over a copy because FreeElement takes rows out of the set. A freed row is not
    // touched again, and a species without damage rows gives an empty walk.
    for (TElement *row : rowsOfSet<TElement>(set))
        if (Cela(row, "POSKOZ_D") == 0)
            set->FreeElement(row);
}

void cancelAfforestation(TLHCPrezCele &view)
{
    if (TEtaz *storey = view.LHCpc->EtazkdyzJe())
        ZrusZalesneni(*storey);
}

// ------------------------------------------------------------ questions

bool carriesIntervention(TEtaz &storey)
{
    // Texts count only when something other than blanks is in them, and areas only from 0.001 up,
    // so a rounding remainder does not cause a question. Afforestation rows count even when they
    // hold no area.
    const auto filled = [&storey](const char *p) { return !Text(&storey, p).trimmed().isEmpty(); };
    const TZalesneniMN *rows = storey.ExistujiciZalesneniMN();
    return Realna(&storey, "TV_P") >= 0.001 || Cela(&storey, "Etaz_TV") != 0 || Realna(&storey, "TO_P") >= 0.001 ||
           filled("TO_NAL") || filled("TO_ZPUSOB") || filled("TO_DUVOD") || Cela(&storey, "Etaz_TO") != 0 ||
           Realna(&storey, "ZAL_P_QOB") >= 0.001 || (rows && rows->GetCount() > 0);
}

void askCancelInterventions(TLHCPrezCele &view)
{
    TEtaz *storey = view.LHCpc->EtazkdyzJe();
    if (!storey)
        return;
    // The question is asked only when there is something to lose; a refusal leaves all three
    // interventions as they are. A storey without any is passed on to the cancelling calls
    // unasked.
    if (carriesIntervention(*storey) &&
        !ZeptejSe(QStringLiteral("V etáži už je hospodářský zásah."), QStringLiteral("Mám jej zrušit a navrhnout dle PHS?")))
        return;
    ZrusProbirku(*storey);
    ZrusTezbu(*storey);
    ZrusZalesneni(*storey);
}

void askAddSpecies(TLHCPrezCele &view)
{
    if (ZeptejSe(QStringLiteral("Mám přidat další dřevinu ?")))
        addSpecies(view);
}

void askSiteIndex(TLHCPrezCele &view)
{
    TDrevina *row = view.LHCpc->DrevinaVzdy();
    const int computed = BON_AVypoctena(*row);
    // If the computed index equals the present one there is nothing to ask, and the value also
    // keeps its colour as a typed one.
    if (computed == Cela(row, "BON_A"))
        return;
    // The code as the row keeps it, three characters: a two-letter code
    // ends with the blank that parts it from the next word.
    if (!ZeptejSe(QStringLiteral("Mám u dřeviny ") + row->FDR_ZKR +
                  QStringLiteral("znovu vypočítat bonitu, přestože byla zadána ručně?")))
        return;
    row->SetBylEditovan(true);
    NastavCelou(row, "BON_A", computed);
    // White takes away the mark of a hand-entered value, as the index is now computed.
    NastavBarvu(row, "BON_A", clWhite);
}

void askAllSiteIndexes(TLHCPrezCele &view)
{
    view.LHCpc->DrevinaVzdy();
    TDrevinaMN *set = view.LHCpc->EtazVzdy()->ExistujiciDrevinaMN();
    // A null set gives an empty list, so the loop body, which uses the set directly, is not
    // reached.
    for (TDrevina *row : rowsOfSet<TDrevina>(set)) {
        // The row must be made current first: askSiteIndex takes no row but asks the view for its
        // species, and the property below is set on the view as well. After the loop the last
        // species stays current.
        set->SetAktualniPrvek(row);
        // Only the value 5 of the index's colour property leads to a question; for other values
        // the computation is started at once by setting the view's VypoctiBonA property.
        if (Cela(&view, "BON_A_BAR") == 5)
            askSiteIndex(view);
        else
            SetPropertyTextByName(&view, QStringLiteral("VypoctiBonA"), QStringLiteral("True"));
    }
}

// ------------------------------------------------------------ notices

template <const char16_t *Text> void notice(TLHCPrezCele &)
{
    // Text is the template's parameter here and hides the function Text. The conversion reads up
    // to the terminating zero of the array.
    Upozorni(QString::fromUtf16(Text));
}

// The notices are named arrays at namespace scope because a string literal cannot itself be a
// template argument. Each one yields its own function with the signature that the command table
// needs.
constexpr char16_t kNaCiselnik[] = u"Hodnota není v číselníku!";
constexpr char16_t kNaOznSkupiny[] = u"Označení porostní skupiny není správné!";
constexpr char16_t kNaOznEtaze[] = u"Označení etáže není správné!";
constexpr char16_t kNaLT[] = u"Lesní typ není vyplněn správně!";
constexpr char16_t kNaSLTnaPOR[] = u"Soubor lesních typů neodpovídá porostu!";
constexpr char16_t kHolinaAVek0[] =
    u"Věk je roven 0 a etáž neni označena jako holina, nebo věk není roven 0 a etáž je označena jako holina.";
constexpr char16_t kZakmAVek0[] = u"Pokud je věk je roven 0 a musí být zakmenění rovno 0, a naopak.";
constexpr char16_t kZakmVetsi[] = u"Zakmenění příliš vysoké.";
constexpr char16_t kNaDR_ZKR[] = u"Zkratka dřeviny je chybně.";
constexpr char16_t kNaZnovuDR_ZKR[] = u"Zkratka dřeviny je chybně. Zadej ji znovu.";
constexpr char16_t kNaProcentaZalesneni[] = u"Plocha zalesnění není rovna součtu plochy dřevin zalesnění.";
constexpr char16_t kNaStihlKoef[] = u"Výška neodpovídá tloušťce.";
constexpr char16_t kNaVyskaAVek[] = u"Výška neodpovídá věku.";
constexpr char16_t kEtazVyplnena[] = u"Etáž vyplněna.";
constexpr char16_t kVypisHodnoty[] = u"Etáž VypisHodnoty...";
constexpr char16_t kMZDNesmiByt[] = u"MZD nesmí být vyplněno.";
constexpr char16_t kNaMZDzeZales[] = u"Navržené dřeviny k zalesnění nedosahují procenta MZD.";

void noticeSiteIndex(TLHCPrezCele &view)
{
    if (view.BON_AvPoradku() == 0)
        Upozorni(QStringLiteral("Absolutni bonita je chybně."));
}

void noticeColourConflict(TLHCPrezCele &view)
{
    // The species code is read from the view, not from a species row.
    Upozorni(QStringLiteral("Zásoba u dřeviny ") + Text(&view, "DR_ZKR") +
             QStringLiteral(" je zadána dvěma konfliktními způsoby. Změn tlačítkem $ modrou barvu jednoho z políček."));
}

void noticeSameSpecies(TLHCPrezCele &view)
{
    TEtaz *storey = view.LHCpc->EtazkdyzJe();
    TDrevinaMN *set = storey ? storey->ExistujiciDrevinaMN() : nullptr;
    // A row found also proves that the set exists, so the set is used below without another test.
    const TDrevina *row = currentOrFirstOf<TDrevina>(set);
    if (!row)
        return;
    const QString code = Text(row, "DR_ZKR");
    // The row counts itself, so only a count above 1 is a repetition. Just the current (or first)
    // species is checked; another species entered twice goes unreported until it is current.
    if (set->PocetPrvkuPodleHodnotyProperty(QStringLiteral("DR_ZKR"), code) > 1)
        Upozorni(QStringLiteral("Etáž obsahuje dvakrát dřevinu \"") + code.trimmed() + QStringLiteral("\"."));
}

// ------------------------------------------------------------ navigation and switches

void firstSpecies(TLHCPrezCele &view)
{
    TEtaz *storey = view.LHCpc->EtazkdyzJe();
    // An empty or absent set is left alone, since there is no first element to select.
    if (TDrevinaMN *set = storey ? storey->ExistujiciDrevinaMN() : nullptr; set && set->GetCount() > 0)
        set->SetAktualniPrvek(set->Get(0));
}

void nextSpecies(TLHCPrezCele &view)
{
    TEtaz *storey = view.LHCpc->EtazkdyzJe();
    if (TDrevinaMN *set = storey ? storey->ExistujiciDrevinaMN() : nullptr)
        set->IncAktualniPrvek();
}

void sideStorey(TLHCPrezCele &view)
{
    NastavText(view.LHCpc->EtazVzdy(), "EtVedle", QStringLiteral("A"));
}

// The flag's address is a template argument, so each combination of flag and value is a plain
// function that fits the table. The flags are program-wide: a change holds for other views too.
template <bool *Switch, bool On> void setSwitch(TLHCPrezCele &)
{
    *Switch = On;
}

// Gives a body to commands that must be found by name but change nothing in the view.
void noEffect(TLHCPrezCele &) {}

} // namespace

std::vector<Prikaz> flatview::PrikazyOprav()
{
    // Ties each command name to its function and its Rozsah. Commands that can change a storey,
    // stand or other element carry Rozsah::Porost; notices, moves of the current species, switches
    // and commands without effect carry Rozsah::Nic, and a new entry should follow this split.
    // Lambdas without captures adapt functions that need a further argument or a chosen element.
    // DoplnSLT and DoplnSLT1 are two names for the same function.
    return {
        {"UpravDIL", &correctSubCompartment, Rozsah::Porost},
        {"UpravPOR", &correctStand, Rozsah::Porost},
        {"UpravDAN", &correctFiscalClass, Rozsah::Porost},
        {"UpravPSK", &correctGroupDesignation, Rozsah::Porost},
        {"UpravETAZ", &correctStoreyDesignation, Rozsah::Porost},
        {"UpravLT", &correctForestType, Rozsah::Porost},
        {"UpravDR_ZKR", &correctSpeciesCode, Rozsah::Porost},
        {"UpravGEN_KLAS", &correctGeneticClass, Rozsah::Porost},
        {"UpravZAL_DR", &correctAfforestationSpecies, Rozsah::Porost},
        {"UpravPlochyZalesneni", &correctAfforestationAreas, Rozsah::Porost},
        {"UpravProcentaZalesneni", &correctAfforestationShares, Rozsah::Porost},
        {"DuplicitaDIL", &duplicateSubCompartment, Rozsah::Porost},
        {"DuplicitaPOR", &duplicateStand, Rozsah::Porost},
        {"DoplnKategorii", &fillCategories, Rozsah::Porost},
        {"DoplnZvlSt", &fillSpecialStatuses, Rozsah::Porost},
        {"DoplnEtaz_PSDlePODIL_ET", [](TLHCPrezCele &v) { storeyAreaAndShare(v, true); }, Rozsah::Porost},
        {"DoplnPODIL_ETdleETAZ_PS", [](TLHCPrezCele &v) { storeyAreaAndShare(v, false); }, Rozsah::Porost},
        {"DoplnEtaz_PS", &storeyAreaOfGroup, Rozsah::Porost},
        {"DoplnOznPSKdleEtazi", &groupDesignationFromStoreys, Rozsah::Porost},
        {"DoplnEtazZPSK", &storeyDesignationFromGroup, Rozsah::Porost},
        {"DoplnOchrPrirDleKategPor_PSK", [](TLHCPrezCele &v) { protectionOf(v.LHCpc->PorostniSkupinakdyzJe()); },
         Rozsah::Porost},
        {"DoplnOchrPrirDleKategPor_BZL", [](TLHCPrezCele &v) { protectionOf(v.LHCpc->BezlesikdyzJe()); },
         Rozsah::Porost},
        {"DoplnOchrPrirDleKategPor_JP", [](TLHCPrezCele &v) { protectionOf(v.LHCpc->JinyPozemekkdyzJe()); },
         Rozsah::Porost},
        {"DoplnOchrPrirDleKategPor_OST", [](TLHCPrezCele &v) { protectionOf(v.LHCpc->OstatnikdyzJe()); },
         Rozsah::Porost},
        {"DoplnOchrPrirDleKategPor_DoPorostu",
         [](TLHCPrezCele &v) {
             // For the stand itself DoplnOchrPrir is called, not the template used by the four
             // entries above, so the null test is made here.
             if (TPorost *stand = v.LHCpc->PorostkdyzJe())
                 DoplnOchrPrir(*stand);
         },
         Rozsah::Porost},
        {"DoplnPoznamkuDleKategPor_PSK", [](TLHCPrezCele &v) { protectionNoteOf(v.LHCpc->PorostniSkupinakdyzJe()); },
         Rozsah::Porost},
        {"DoplnPoznamkuDleKategPor_BZL", [](TLHCPrezCele &v) { protectionNoteOf(v.LHCpc->BezlesikdyzJe()); },
         Rozsah::Porost},
        {"DoplnPoznamkuDleKategPor_JP", [](TLHCPrezCele &v) { protectionNoteOf(v.LHCpc->JinyPozemekkdyzJe()); },
         Rozsah::Porost},
        {"DoplnPoznamkuDleKategPor_OST", [](TLHCPrezCele &v) { protectionNoteOf(v.LHCpc->OstatnikdyzJe()); },
         Rozsah::Porost},
        {"DoplnSLT", &ecologicalSeries, Rozsah::Porost},
        {"DoplnSLT1", &ecologicalSeries, Rozsah::Porost},
        {"DoplnTerenniSkupinu", &fillTerrainGroup, Rozsah::Porost},
        {"DoplnMZD", &fillReinforcingPercent, Rozsah::Porost},
        {"DoplnRok_zjisteni_zasoby", &fillStockYear, Rozsah::Porost},
        {"PrvniMistoPSKDleZiduvDoPozn", &firstPlaceByParkRule, Rozsah::Porost},
        {"M_Z_ZASOBYVypln4", &stockSurveyFour, Rozsah::Porost},
        {"HOSP_TVnaV", &managementFormV, Rozsah::Porost},
        {"PridejDrevinu", &addSpecies, Rozsah::Porost},
        {"PridejZalesneni", [](TLHCPrezCele &v) { addAfforestation(v, false); }, Rozsah::Porost},
        {"PridejZalesneniPL", [](TLHCPrezCele &v) { addAfforestation(v, true); }, Rozsah::Porost},
        {"PridejPoskozeni", &addDamage, Rozsah::Porost},
        {"SmazPoskozeni0", &removeDamageOfKindZero, Rozsah::Porost},
        {"ZrusZalesneni", &cancelAfforestation, Rozsah::Porost},
        {"ZeptejZrusZasahy", &askCancelInterventions, Rozsah::Porost},
        {"ZeptejSeAPridejDrevinu", &askAddSpecies, Rozsah::Porost},
        {"ZeptejSeAVypoctiBonA", &askSiteIndex, Rozsah::Porost},
        {"ZeptejSeAVypoctiVsechnyBonAvEtazi", &askAllSiteIndexes, Rozsah::Porost},
        {"OzviSeNaCiselnik", &notice<kNaCiselnik>, Rozsah::Nic},
        {"OzviSeNaOznSkupiny", &notice<kNaOznSkupiny>, Rozsah::Nic},
        {"OzviSeNaOznEtaze", &notice<kNaOznEtaze>, Rozsah::Nic},
        {"OzviSeNaLT", &notice<kNaLT>, Rozsah::Nic},
        {"OzviSeNaSLTnaPOR", &notice<kNaSLTnaPOR>, Rozsah::Nic},
        {"OzviSeHolinaAVek0", &notice<kHolinaAVek0>, Rozsah::Nic},
        {"OzviSeZakmAVek0", &notice<kZakmAVek0>, Rozsah::Nic},
        {"OzviSeZakmVetsi", &notice<kZakmVetsi>, Rozsah::Nic},
        {"OzviSeNaDR_ZKR", &notice<kNaDR_ZKR>, Rozsah::Nic},
        {"OzviSeNaZnovuDR_ZKR", &notice<kNaZnovuDR_ZKR>, Rozsah::Nic},
        {"OzviSeNaProcentaZalesneni", &notice<kNaProcentaZalesneni>, Rozsah::Nic},
        {"OzviSeNaBON_AvPoradku", &noticeSiteIndex, Rozsah::Nic},
        {"OzviSeNaStihlKoef", &notice<kNaStihlKoef>, Rozsah::Nic},
        {"OzviSeNaVyskaAVek", &notice<kNaVyskaAVek>, Rozsah::Nic},
        {"OzviSeNaKonfliktBarev", &noticeColourConflict, Rozsah::Nic},
        {"OzviSeEtazVyplnena", &notice<kEtazVyplnena>, Rozsah::Nic},
        {"VypisHodnoty", &notice<kVypisHodnoty>, Rozsah::Nic},
        {"OzviSeMZDNesmiByt", &notice<kMZDNesmiByt>, Rozsah::Nic},
        {"OzviSeNaMZDzeZales", &notice<kNaMZDzeZales>, Rozsah::Nic},
        {"OzviSeNaStejnouDR_ZKR", &noticeSameSpecies, Rozsah::Nic},
        {"NastavNaPrvniDrevinu", &firstSpecies, Rozsah::Nic},
        {"NastavNaDalsiDrevinu", &nextSpecies, Rozsah::Nic},
        {"NastavVedleDoEtaze", &sideStorey, Rozsah::Porost},
        {"NastavProvadetExitDreviny", &setSwitch<&ProvadetDrevinaExitVsude, true>, Rozsah::Nic},
        {"NastavNeProvadetExitDreviny", &setSwitch<&ProvadetDrevinaExitVsude, false>, Rozsah::Nic},
        {"NastavZobrazovatPoskozeni", &setSwitch<&ZobrazovatPoskozeniVsude, true>, Rozsah::Nic},
        {"NastavNeZobrazovatPoskozeni", &setSwitch<&ZobrazovatPoskozeniVsude, false>, Rozsah::Nic},
        {"NastavNabizetZast100", &noEffect, Rozsah::Nic},
        {"NastavNezobrazovatNMD_DTO", &noEffect, Rozsah::Nic},
        {"ObnovObrazovku", &noEffect, Rozsah::Nic},
    };
}

} // namespace pluvo
