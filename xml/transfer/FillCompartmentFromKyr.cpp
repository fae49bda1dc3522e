/*
 * Copies values of the forest map into one plan compartment, as far as the chosen options ask for
 * them. A run first prepares the whole compartment, optionally removing rows and adding those the
 * map holds, and then walks its sub-compartments and stands. Each stand group or row is matched to
 * one map element through KyrMapQueries; without a match an error row is written and the walk goes
 * on. In a stand the groups come before the other rows, because the rows supply the stand's own
 * values only when no group was matched. The option blocks run in a fixed order, and some read or
 * overwrite what an earlier block stored.
 */
#include "xml/transfer/FillCompartmentFromKyr.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/computations/UpravaEtazi.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "xml/transfer/KyrMapQueries.h"
#include "xml/transfer/StandGroupNotes.h"
#include "xml/transfer/TransferOptionsForm.h"

#include <optional>

namespace pluvo {

namespace {

using S = SPozadovaneNacteniZKyru;

// One plan row's place, as the error rows name it.
struct MistoVPlanu {
    int odd = 0;
    QString dil;
    QString por;
};

// The non-stocked, other-land and other-areal rows differ in their class,
// their quality setter and the names of their kind and use fields; the rest
// of their values is shared.
enum class DruhRadku { Bezlesi, JinyPozemek, Ostatni };

// The options of one row kind, and how its use protocol line separates the
// property name.
struct VolbyRadku {
    // The table in volbyRadku fills these by position. They all have the same type, so a changed
    // order here or there still compiles and silently ties an option to the wrong value.
    S plocha0, vymera, quality, use, kuKod, orp, skupParc, potVlast, lt, slt;
    // Left empty for Bezlesi, which has no branch in druhPozOf; the check for it in rowValues
    // keeps that function from being called for such a row.
    std::optional<S> culture;
    // The texts put before and after the property name in the protocol line. Bezlesi gives
    // "designation name=value", while Ostatni has two blanks on both sides of the name.
    QString beforeName, afterName;
};

// The enum value is the index into the table, so its entries must stay in the order Bezlesi (0),
// JinyPozemek (1), Ostatni (2). The table is static, so the returned reference stays valid after
// the call.
const VolbyRadku &volbyRadku(DruhRadku kind)
{
    static const VolbyRadku options[] = {
        {S::PLOCHAdoPlocha0BZL, S::VYMERAdoVymeraBZL, S::KVAL_PdoBZL_KVAL_Vypocet, S::PoznamkaDoBZL_VYUZ,
         S::KU_KODdoKU_KODBZL, S::KU_KODdoORPzKU6BZL, S::SK_PARCdoSKUPPARCBZL, S::KATPAR_KODdoPOT_VLASTBZL,
         S::LTdoLTBzl, S::SLTDoSLTBzl, std::nullopt, QStringLiteral(" "), QStringLiteral("=")},
        {S::PLOCHAdoPlocha0JP, S::VYMERAdoVymeraJP, S::KVAL_PdoJP_KVAL_Vypocet, S::PoznamkaDoJP_VYUZ,
         S::KU_KODdoKU_KODJP, S::KU_KODdoORPzKU6JP, S::SK_PARCdoSKUPPARCJP, S::KATPAR_KODdoPOT_VLASTJP,
         S::LTdoLTJP, S::SLTDoSLTJP, S::KULTURAdoDRUH_POZJP, QStringLiteral(" "), QStringLiteral(" ")},
        {S::PLOCHAdoPlocha0OST, S::VYMERAdoVymeraOST, S::KVAL_PdoOST_KVAL_Vypocet, S::PoznamkaDoOST_VYUZ,
         S::KU_KODdoKU_KODOST, S::KU_KODdoORPzKU6OST, S::SK_PARCdoSKUPPARCOST, S::KATPAR_KODdoPOT_VLASTOST,
         S::LTdoLTOst, S::SLTDoSLTOst, S::KULTURAdoDRUH_POZOST, QStringLiteral("  "), QStringLiteral("  ")},
    };
    return options[int(kind)];
}

// The work of one fill over one compartment. It keeps references to the compartment, the error
// rows, the output and the settings, so all of them must outlive the object; only the map queries
// belong to it.
class Plneni {
public:
    Plneni(TOddeleni &oddeleni, TOznaceniPorSkupinyHlaskaChybyMN &errors, const KyrFillOutput &out,
           const KyrFillSettings &settings)
        : m_odd(oddeleni), m_errors(errors), m_out(out), m_settings(settings), m_options(settings.options),
          m_map(settings.lookup, settings.forestModel)
    {}

    // Preparation has to come first: rows completed from the map are then already in the stands
    // when the walk reaches them, and get their values in the same run.
    void run()
    {
        prepare();
        for (TDilec *sub : ChildrenOf<TDilec>(m_odd.ExistujiciDilecMN()))
            for (TPorost *stand : ChildrenOf<TPorost>(sub->ExistujiciPorostMN()))
                fillStand(*sub, *stand);
        m_out.progress(QStringLiteral("nacteno ODD ") + QString::number(m_odd.ODD()));
    }

private:
    bool on(S option) const { return m_options.ma(option); }

    void prepare()
    {
        // Both calls take the whole compartment, so they are made once here, before groupValues
        // sets the first quality value. Either of the two group quality options is enough to
        // trigger them.
        if (on(S::KVAL_PdoPSK_KVAL_Vypocet1) || on(S::KVAL_PdoPSK_KVAL_BezVypoctu)) {
            nastavZdaMenitPlochy(m_odd);
            NastavZdaMenitPodleBarev(m_odd);
        }
        // Removal must precede completion. With SmazADoplnBezlJinOST the old rows go and the map's
        // rows are then added; the other way round the rows just added would be removed again.
        // With DoplnBezlJinOSTKdyzNeni alone nothing is removed.
        if (on(S::SmazADoplnBezlJinOST))
            deleteRows();
        if (on(S::DoplnBezlJinOSTKdyzNeni) || on(S::SmazADoplnBezlJinOST))
            m_map.completeRowsOf(m_odd, m_out);
    }

    // Every non-stocked, other-land and other-areal row of the compartment
    // is removed for the store (rows it holds are deleted on the save).
    void deleteRows()
    {
        for (TDilec *sub : ChildrenOf<TDilec>(m_odd.ExistujiciDilecMN()))
            for (TPorost *stand : ChildrenOf<TPorost>(sub->ExistujiciPorostMN())) {
                for (TBezlesi *row : ChildrenOf<TBezlesi>(stand->ExistujiciBezlesiMN()))
                    stand->PresunDoSmazBezlesi(row);
                for (TJinyPozemek *row : ChildrenOf<TJinyPozemek>(stand->ExistujiciJinyPozemekMN()))
                    stand->PresunDoSmazJinyPozemek(row);
                for (TOstatni *row : ChildrenOf<TOstatni>(stand->ExistujiciOstatniMN()))
                    stand->PresunDoSmazOstatni(row);
            }
    }

    // Stand groups and the three row kinds are looked up in the same way: a group passes its PSK
    // as the designation, a row its number written as text. The result is null without a match, so
    // callers must test it.
    Tgis_PorostniSkupina *find(const MistoVPlanu &place, const QString &designation, QString &message)
    {
        return m_map.findGroup(place.odd, place.dil, place.por, designation, message);
    }

    // Splits the place into the separate columns of an error row, so that code 1 (no match in the
    // map) and code 2 (trouble with a note) name the place alike.
    void error(const MistoVPlanu &place, const QString &psk, int code, const QString &text)
    {
        PridejChybuPrenosu(m_errors, place.odd, place.dil, place.por, psk, code, text);
    }

    // Every matched group writes the stand's values, so for plain fields the last matched one
    // wins: with groups A and C in the map and B missing, the stand ends with the values of C. If
    // no group matches, the matched rows do the same in the order Bezlesi, JinyPozemek, Ostatni.
    void fillStand(TDilec &sub, TPorost &stand)
    {
        const MistoVPlanu place{m_odd.ODD(), sub.DIL(), stand.POR()};
        // Becomes true with the first group found in the map, and from then on keeps the rows of
        // this stand from writing the stand's values. Rows never set it.
        bool groupMark = false;
        for (TPorostniSkupina *group : ChildrenOf<TPorostniSkupina>(stand.ExistujiciPorostniSkupinaMN())) {
            m_out.progress(QStringLiteral("nacitam ") + group->CeleOznaceni());
            // The same stripped text serves the look-up and the error rows, so an error names
            // exactly what was searched for.
            const QString designation = forest::StripBlanks(group->PSK());
            QString message;
            Tgis_PorostniSkupina *mapGroup = find(place, designation, message);
            // A group without a match leaves groupMark as it was, so a stand whose groups are all
            // missing can still take its values from its rows.
            if (!mapGroup) {
                error(place, designation, 1, QStringLiteral("Plocha není v KYRu. ") + message);
                continue;
            }
            groupValues(*group, *mapGroup, place, designation);
            m_out.progress(QStringLiteral("porost ") + stand.CeleOznaceni());
            groupMark = true;
            standValues(stand, *mapGroup, true);
        }
        for (TBezlesi *row : ChildrenOf<TBezlesi>(stand.ExistujiciBezlesiMN())) {
            m_out.progress(QStringLiteral("nact bezl ") + QString::number(row->BZL()));
            fillRow(stand, *row, DruhRadku::Bezlesi, QString::number(row->BZL()), place, groupMark);
        }
        for (TJinyPozemek *row : ChildrenOf<TJinyPozemek>(stand.ExistujiciJinyPozemekMN())) {
            m_out.progress(QStringLiteral("nacitam JP ") + row->CeleOznaceni());
            fillRow(stand, *row, DruhRadku::JinyPozemek, QString::number(row->JP()), place, groupMark);
        }
        for (TOstatni *row : ChildrenOf<TOstatni>(stand.ExistujiciOstatniMN())) {
            m_out.progress(QStringLiteral("nacitam OST ") + row->CeleOznaceni());
            fillRow(stand, *row, DruhRadku::Ostatni, QString::number(row->OST()), place, groupMark);
        }
    }

    // ---------------------------------------------------------------- groups

    void noteError(const MistoVPlanu &place, const QString &designation, const UpravaPoznamky &edit)
    {
        // An empty error text means there is nothing to report. The callers store edit.note in
        // either case, so an error row does not keep the note from being replaced.
        if (!edit.error.isEmpty())
            error(place, designation, 2, edit.error);
    }

    // The blocks are independent options, but those that edit the note form a chain: each takes
    // FPSK_TEXT as the one before left it and stores its result there. Moving a block therefore
    // changes the text of the note.
    void groupValues(TPorostniSkupina &group, Tgis_PorostniSkupina &map, const MistoVPlanu &place,
                     const QString &designation)
    {
        // Stored before the next block, which hands group.LT() to the note. With this option off,
        // that block works with the forest type the plan already holds.
        if (on(S::LTdoLTPSK))
            group.SetLT(m_map.dominantValue(map, QStringLiteral("LT"), m_out));
        if (on(S::DalsiLTdoPSK_TEXT)) {
            const UpravaPoznamky edit = PoznamkaSDalsimiLT(
                group.FPSK_TEXT, m_map.sortedValues(map, QStringLiteral("LT"), m_out), group.LT());
            noteError(place, designation, edit);
            group.FPSK_TEXT = edit.note;
        }
        // The count goes into its own field as well as into the note, so the field changes even
        // when the edit of the note reports an error.
        if (on(S::PocetCastitezbyDoPSK_TEXT)) {
            group.FPocetCastiTezby = m_map.fellingAreaCount(map);
            const UpravaPoznamky edit =
                PoznamkaSPoctemTezebnichPloch(group.FPSK_TEXT, group.FPocetCastiTezby);
            noteError(place, designation, edit);
            group.FPSK_TEXT = edit.note;
        }
        // This option and the two after it store the same count in FPocetCasti, so switching on
        // several does not alter the number. The first two also edit the note, and with both on
        // the second works on the text the first produced.
        if (on(S::PocetCastiDoPSK_TEXT1)) {
            group.FPocetCasti = m_map.areaPartCount(map);
            const UpravaPoznamky edit = PoznamkaSPoctemCasti(group.FPSK_TEXT, group.FPocetCasti);
            noteError(place, designation, edit);
            group.FPSK_TEXT = edit.note;
        }
        if (on(S::PocetCastiDoPSK_TEXTDobrevan)) {
            group.FPocetCasti = m_map.areaPartCount(map);
            const UpravaPoznamky edit = PoznamkaSPoctemCastiNaZacatku(group.FPSK_TEXT, group.FPocetCasti);
            noteError(place, designation, edit);
            group.FPSK_TEXT = edit.note;
        }
        // Sets only the field and leaves the note alone.
        if (on(S::PocetCastiDoPocetCasti)) {
            group.FPocetCasti = m_map.areaPartCount(map);
            m_out.line(QStringLiteral("--------- PocetCasti ---") + QString::number(group.FPocetCasti));
        }
        // The line shows the field after the setter beside the value from the map, so a value that
        // SetLVS stored differently can be seen in the protocol.
        if (on(S::LVSdoLVSPSK)) {
            group.SetLVS(map.LVS());
            m_out.line(QStringLiteral("LVS=") + QString::number(group.FLVS) + QLatin1Char(' ') +
                       QString::number(map.LVS()));
        }
        if (on(S::LVdoCislo_Tel))
            group.SetCISLO_TEL_XML(QString::number(map.LV()));
        if (on(S::SLTDoSLTPsk))
            group.SetSLT(m_map.dominantValue(map, QStringLiteral("SLT"), m_out));
        if (on(S::PLOCHAdoPlocha0PSK))
            group.FPlocha0 = map.GetPlocha();
        if (on(S::VYMERAdoVymeraPSK))
            group.FVymera = map.GetVymera();
        // Nothing here makes the two quality options exclude each other; with both on, both
        // setters run and the one without calculation comes last.
        if (on(S::KVAL_PdoPSK_KVAL_Vypocet1))
            group.SetPSK_KVAL_Vypocet(map.KVAL_P());
        if (on(S::KVAL_PdoPSK_KVAL_BezVypoctu))
            group.SetPSK_KVAL_BezVypoctu(map.KVAL_P());
        if (on(S::KU_KODdoKU_KODPSK)) {
            group.FKU_KOD1 = map.KU_KOD();
            m_out.line(QStringLiteral("načtení katastru ") + group.CeleOznaceniKratce() +
                       QString::number(map.KU_KOD()));
        }
        // Takes the cadastral code straight from the map and not from FKU_KOD1, so it works with
        // the previous option switched off.
        if (on(S::KU_KODdoORPzKU6PSK))
            group.SetNactiORPzKU6(map.KU_KOD());
        if (on(S::SK_PARCdoSKUPPARCPSK))
            group.FSKUPPARC = QString::number(map.SK_PARC());
        if (on(S::KATPAR_KODdoPOT_VLASTPSK))
            group.FPOT_VLAST = map.KATPAR_KOD();
    }

    // ---------------------------------------------------------------- stands

    void standValues(TPorost &stand, Tgis_PorostniSkupina &map, bool fromGroup)
    {
        // fromGroup tells whether the map element belongs to a stand group or to another row of
        // the stand. It decides the source of the category, the form of LES_PODOBL, the parcel
        // note and the LES_OBL protocol lines. The first two options write the same field, so with
        // both on the owner replaces MAJ_KOD.
        if (on(S::MAJ_KODdoMAJ_KOD1))
            stand.FMAJ_KOD = map.MAJ_KOD();
        if (on(S::VLASTNIKdoMAJ_KOD))
            stand.FMAJ_KOD = map.VLASTNIK();
        if (on(S::MAJ_DRUHdoMAJ_DRUH))
            stand.FMAJ_DRUH = map.MAJ_DRUH();
        // Whether the map element has the property decides only about the protocol line; the
        // stand's value is set in both cases.
        if (on(S::PAS_OHRdoPAS_OHR)) {
            const QString belt = map.GetPropertyStringByName(QStringLiteral("PAS_OHR"));
            if (map.HasPropertyByName(QStringLiteral("PAS_OHR")))
                m_out.line(QLatin1Char('*') + belt + QLatin1Char('*'));
            stand.SetPAS_OHR(belt);
        }
        // The chosen level says where the map's LS code is stored: with orgUroven 2 it becomes the
        // stand's unit of level 2. For a level outside 1 to 3, such as 0 or 4, the stand is left
        // unchanged.
        if (on(S::LS_KODDoOrgUr) && m_settings.orgUroven >= 1 && m_settings.orgUroven <= 3)
            stand.SetOrgUrovenNa(m_settings.orgUroven, QString::number(map.LS_Kod()));
        if (on(S::ZVL_STATUTdoZvlStVcetnePrekryvu))
            stand.ZvlStMn()->SetNovaZvlStVcetnePrekryvuSCarkama(map.ZVL_STATUT());
        // A stand group gives its category list from KATS, any other row from KAT.
        if (on(S::KATSdoKategorieVcetnePrekryvu))
            stand.Kategorie1Mn()->SetNovaKategorieVcetnePrekryvuSCarkama(fromGroup ? map.KATS() : map.KAT());
        if (on(S::LES_OBLDoLES_OBL)) {
            const QString region = m_map.dominantValue(map, QStringLiteral("LES_OBL"), m_out);
            stand.SetLES_OBL(region);
            if (fromGroup)
                m_out.line(stand.CeleOznaceni() + QStringLiteral("LES_OBL= ") + region);
        }
        // Reads the region from the map element's own property, where the block above takes the
        // prevailing value of its overlays. Running second, it replaces that value when both
        // options are on.
        if (on(S::LES_OBLDoLES_OBLzGisSk)) {
            stand.SetLES_OBL(map.GetPropertyStringByName(QStringLiteral("LES_OBL")));
            if (fromGroup)
                m_out.line(stand.CeleOznaceni() + QStringLiteral("  LES_OBL= ") +
                           map.GetPropertyStringByName(QStringLiteral("LES_OBL")));
        }
        // Must stay below the two region options, because it reads the stand's LES_OBL. For a
        // group, a part made of letters is joined to the region, so "10" and "a" give "10a", and
        // an empty part gives the region alone. Other texts, and whatever comes from a row, are
        // stored as they are.
        if (on(S::LO_CASTDoLES_PODOBL)) {
            const QString part = m_map.dominantValue(map, QStringLiteral("LO_CAST"), m_out);
            if (fromGroup && (part.isEmpty() || forest::IsLettersText(part)))
                stand.SetLES_PODOBL(stand.LES_OBL() + part);
            else
                stand.SetLES_PODOBL(part);
        }
        if (on(S::OLH_IDDoOLH))
            stand.FOLH_98 = m_map.dominantManager(map, m_out);
        // The id and title are taken as a prevailing pair, not each on its own, so they come from
        // the same overlay. Both are empty when no overlay gives the pair.
        if (on(S::OLH_IDaOLH_PR_TITDoOLHdleTab1)) {
            const auto [id, title] = m_map.dominantManagerAndTitle(map, m_out);
            stand.dejOLH_98dleTb_OLH(id, title);
        }
        // Unlike the plain fields, the note is passed in and stored back, so the parcels of
        // several matched groups gather in it one after another.
        if (fromGroup && on(S::PARCISPARPODdoPRIDPOZNpor))
            stand.FPOR_TEXT = m_map.noteWithParcels(map, stand.FPOR_TEXT, m_out);
    }

    // ---------------------------------------------------------------- rows

    void fillRow(TPorost &stand, TLesniPlosnyNeporostniPrvek &row, DruhRadku kind, const QString &number,
                 const MistoVPlanu &place, bool groupMark)
    {
        // Needed for the call only. A missing row is reported with the fixed text of its kind, not
        // with the reason given by the look-up.
        QString message;
        Tgis_PorostniSkupina *map = find(place, number, message);
        if (!map) {
            // Indexed by the enum value, so the texts must keep the order of DruhRadku.
            static const QString texts[] = {QStringLiteral("Bezlesí není v KYRu"),
                                            QStringLiteral("Jiný pozemek není v KYRu"),
                                            QStringLiteral("Ostatní není v KYRu")};
            error(place, number, 1, texts[int(kind)]);
            return;
        }
        rowValues(row, kind, *map);
        // Runs for each matched row of a stand without a matched group, so a later row replaces
        // the plain fields set by an earlier one.
        if (!groupMark)
            standValues(stand, *map, false);
    }

    // The values of a non-stocked, other-land or other-areal row, by the
    // options of its kind.
    void rowValues(TLesniPlosnyNeporostniPrvek &row, DruhRadku kind, Tgis_PorostniSkupina &map)
    {
        const VolbyRadku &o = volbyRadku(kind);
        if (on(o.plocha0))
            row.FPlocha0 = map.GetPlocha();
        // One option serves all three kinds. The map property to read is named by the text in the
        // options, and its value is stored in capitals.
        if (on(S::BLABLABLAdoBZL_DRUH))
            row.FVYUZITI = map.GetPropertyStringByName(m_options.TxtBLABLABLAdoBZL_DRUH).toUpper();
        // The option is tested for presence before it is read, since Bezlesi has none.
        if (o.culture && on(*o.culture))
            *druhPozOf(row, kind) = m_map.dominantCulture(map, m_out);
        if (on(o.vymera))
            row.FVymera = map.GetVymera();
        if (on(o.quality))
            setQuality(row, kind, map.KVAL_P());
        if (on(o.use)) {
            // The protocol line separates name and value the way each row
            // kind always has.
            const QString &name = m_options.TxtPoznamkaDoBZL_VYUZ;
            // A reference into the row itself, so the assignment below changes the plan, and the
            // protocol line then shows the stored text.
            QString &field = *useOf(row, kind);
            field = map.GetPropertyStringByName(name);
            m_out.line(shortDesignation(row, kind) + o.beforeName + name + o.afterName + field);
        }
        if (on(o.kuKod))
            row.FKU_KOD1 = map.KU_KOD();
        if (on(o.orp))
            row.SetNactiORPzKU6(map.KU_KOD());
        if (on(o.skupParc))
            row.FSKUPPARC = QString::number(map.SK_PARC());
        if (on(o.potVlast))
            row.FPOT_VLAST = map.KATPAR_KOD();
        // A forest type from the overlay only where there is one.
        if (on(o.lt)) {
            const QString lt = forest::StripBlanks(m_map.dominantValue(map, QStringLiteral("LT"), m_out));
            // "0" counts as no type, as does a text of blanks; the row then keeps the type it had.
            // For stand groups the prevailing value is set without this test. The SLT block below
            // follows the same rule.
            if (!lt.isEmpty() && lt != QLatin1String("0"))
                row.SetLT(lt);
        }
        if (on(o.slt)) {
            const QString slt = forest::StripBlanks(m_map.dominantValue(map, QStringLiteral("SLT"), m_out));
            if (!slt.isEmpty() && slt != QLatin1String("0"))
                row.SetSLT(slt);
        }
        // This option and the next are not in the table of kinds: they apply to all three alike,
        // and the last one is also the option used for stand groups.
        if (on(S::LVSdoLVSBzlJPOst))
            row.SetLVS(map.LVS());
        if (on(S::LVdoCislo_Tel))
            row.SetCISLO_TEL_XML(QString::number(map.LV()));
    }

    // What differs between the three row kinds beside their options.
    static void setQuality(TLesniPlosnyNeporostniPrvek &row, DruhRadku kind, int quality)
    {
        // The casts here and in the helpers below are unchecked and rely on kind naming the real
        // type of the row. fillStand pairs the two, and a new caller has to do the same.
        switch (kind) {
        case DruhRadku::Bezlesi:
            static_cast<TBezlesi &>(row).SetBZL_KVAL_Vypocet(quality);
            break;
        case DruhRadku::JinyPozemek:
            static_cast<TJinyPozemek &>(row).SetJP_KVAL_Vypocet(quality);
            break;
        case DruhRadku::Ostatni:
            static_cast<TOstatni &>(row).SetOST_KVAL_Vypocet(quality);
            break;
        }
    }
    // Returns a pointer into the row, so the caller can both write and read the field; it is valid
    // as long as the row exists.
    static QString *useOf(TLesniPlosnyNeporostniPrvek &row, DruhRadku kind)
    {
        switch (kind) {
        case DruhRadku::Bezlesi:
            return &static_cast<TBezlesi &>(row).FBZL_VYUZ;
        case DruhRadku::JinyPozemek:
            return &static_cast<TJinyPozemek &>(row).FJP_VYUZ;
        case DruhRadku::Ostatni:
            break;
        }
        return &static_cast<TOstatni &>(row).FOST_VYUZ;
    }
    // Meant for JinyPozemek and Ostatni only. Any kind but JinyPozemek is cast to TOstatni, so it
    // must not be called for Bezlesi.
    static QString *druhPozOf(TLesniPlosnyNeporostniPrvek &row, DruhRadku kind)
    {
        return kind == DruhRadku::JinyPozemek ? &static_cast<TJinyPozemek &>(row).FDRUH_POZ
                                              : &static_cast<TOstatni &>(row).FDRUH_POZ;
    }
    static QString shortDesignation(TLesniPlosnyNeporostniPrvek &row, DruhRadku kind)
    {
        switch (kind) {
        case DruhRadku::Bezlesi:
            return static_cast<TBezlesi &>(row).CeleOznaceniKratce();
        case DruhRadku::JinyPozemek:
            return static_cast<TJinyPozemek &>(row).CeleOznaceniKratce();
        case DruhRadku::Ostatni:
            break;
        }
        return static_cast<TOstatni &>(row).CeleOznaceniKratce();
    }

    TOddeleni &m_odd;
    TOznaceniPorSkupinyHlaskaChybyMN &m_errors;
    const KyrFillOutput &m_out;
    const KyrFillSettings &m_settings;
    // Refers to the options inside m_settings and is not a copy.
    const TPozadovaneNacteniZKyru1 &m_options;
    // Lives for the whole run, so when no lookup was given, the index it builds serves every row
    // of the compartment.
    KyrMapQueries m_map;
};

} // namespace

// Leaves forestModel null, so without a lookup the fill falls back to the project's map. The
// lookup is kept as a plain pointer and must stay alive while the settings are in use.
KyrFillSettings KyrFillSettingsFromForm(const TFSPPolNactKYR &form, const ForestModelLookup *lookup)
{
    KyrFillSettings settings;
    // The program-wide options are the starting point; the two property names are then replaced by
    // those of the form, in these settings only.
    settings.options = PozadovaneNacteniZKyru();
    settings.options.TxtBLABLABLAdoBZL_DRUH = form.Ed1BLABLABLAdoBZL_DRUH;
    settings.options.TxtPoznamkaDoBZL_VYUZ = form.PoznamkaDoBZL_VYUZ;
    settings.orgUroven = form.OrgUroven();
    settings.lookup = lookup;
    return settings;
}

// The worker lives for this one call. Without a lookup in the settings it indexes the map anew
// each time, so a run over many compartments should pass one.
void FillCompartmentFromKyr(TOddeleni &oddeleni, TOznaceniPorSkupinyHlaskaChybyMN &errors,
                            const KyrFillOutput &out, const KyrFillSettings &settings)
{
    Plneni(oddeleni, errors, out, settings).run();
}

} // namespace pluvo
