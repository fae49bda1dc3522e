/*
 * Describes the Paradox tables of a generation-98 plan store in code and turns each description
 * into the schema a table is created with or checked against. The Cols builder collects a table's
 * columns, each tagged with an origin, and the make functions assemble them into lists that are
 * built on first use and then shared. schemaOf picks from such a description the columns that suit
 * a given age and set of versions. Column order carries meaning, because the primary key is given
 * only as a count of leading columns. Code lists are handled apart: they have their own
 * descriptions, a function that creates absent ones and a check of existing ones.
 */
#include "forest/stores/paradox/Gen98Schema.h"

#include "platform/port/bde/Database.h"
#include "platform/port/bde/Session.h"

#include <QDir>

namespace pluvo::gen98 {

using bde::FieldType;

namespace {

// Collects the columns of one table; `from` sets the origin of the columns
// that follow, a trailing twin adds the colour column "<name>_br".
class Cols {
public:
    // The origin sticks until the next call and replaces the former one instead of adding to it.
    // Columns added before the first call count as Template.
    Cols &from(ColumnOrigin origin)
    {
        origin_ = origin;
        return *this;
    }
    Cols &text(const QString &name, int size, bool twin = false)
    {
        return add({name, FieldType::String, size, 0, origin_}, twin);
    }
    // Keeps two widths for one text column: schemaOf uses oldSize for an old template and size
    // otherwise. The other adders pass 0 as the old width, which means that one width serves both
    // ages.
    Cols &widened(const QString &name, int size, int oldSize, bool twin)
    {
        return add({name, FieldType::String, size, oldSize, origin_}, twin);
    }
    Cols &integer(const QString &name, bool twin = false) { return add({name, FieldType::Integer, 0, 0, origin_}, twin); }
    Cols &integers(const QStringList &names, bool twin = false)
    {
        for (const QString &n : names)
            integer(n, twin);
        return *this;
    }
    Cols &number(const QString &name, bool twin = false) { return add({name, FieldType::Float, 0, 0, origin_}, twin); }
    Cols &date(const QString &name) { return add({name, FieldType::Date, 0, 0, origin_}, false); }
    // Adds a colour column under its full name, for cases the twin flag cannot express: the value
    // column is not in this table, stands elsewhere in it, or does not give the colour's name when
    // "_br" is appended.
    Cols &twin(const QString &name) { return integer(name); }
    // The nature-protection set of stand groups and land rows.
    Cols &protection(bool withLvs, int pltSize)
    {
        if (withLvs)
            integer("LVS", true);
        if (pltSize > 0)
            text("PLT", pltSize, true);
        text("EVL_KOD", 25, true);
        integers({"PO_KOD", "CHKO_KOD", "CHKO_Z_KOD", "NP_KOD", "NP_Z_KOD"}, true);
        text("NPP_KOD", 25, true).text("NPR_KOD", 25, true);
        return integers({"PP_KOD", "PR_KOD", "SCHU_KOD"}, true);
    }
    // The owner and parcel columns of the land rows.
    Cols &ownerColumns()
    {
        text("MAJ_KOD", 12, true).integer("MAJ_DRUH", true).integer("KU_KOD", true);
        integer("LES_URAD", true).integer("KVAL_P", true).integer("POT_VLAST", true);
        return text("SKUPPARC", 10, true);
    }
    // Moves the list out, so the builder is spent afterwards and should not be used to take
    // columns a second time.
    QList<ColumnDef> take() { return std::move(cols_); }

private:
    Cols &add(ColumnDef c, bool twin)
    {
        // The twin's name and the origin are copied out first, because the column is moved into
        // the list before its twin is built.
        const QString twinName = c.name + QStringLiteral("_br");
        const ColumnOrigin origin = c.origin;
        cols_.append(std::move(c));
        // The colour column follows its value column directly and shares its origin, so schemaOf
        // keeps or drops the two together. For example, integer("ODD", true) yields ODD and then
        // ODD_br.
        if (twin)
            cols_.append({twinName, FieldType::Integer, 0, 0, origin});
        return *this;
    }
    QList<ColumnDef> cols_;
    ColumnOrigin origin_ = ColumnOrigin::Template;
};

bde::IndexDef index(const QString &name, const QStringList &fields)
{
    bde::IndexDef d;
    d.name = name;
    d.fields = fields;
    return d;
}

// A data table keyed by ID, with VAZBA pointing to its parent row.
TableDef child(const QString &file, Cols cols, bool vazbaIndex = true)
{
    // A separate builder puts ID and VAZBA ahead of columns already collected and leaves them with
    // the Template origin, so they are present at every age.
    Cols head;
    head.number("ID").number("VAZBA");
    QList<ColumnDef> all = head.take();
    all += cols.take();
    TableDef t{file, false, all, 1, {}};
    if (vazbaIndex)
        t.indexes.append(index(kVazbaIndex, {"VAZBA"}));
    return t;
}

// Marks the table as one of the plan level and gives it no secondary index. keyFields counts
// columns from the front, so the key columns have to be added first; 0 means no primary key.
TableDef plan(const QString &file, Cols cols, int keyFields = 1)
{
    return {file, true, cols.take(), keyFields, {}};
}

// A protection table of the plan-level folder.
TableDef protectionTable(const QString &file, const QString &code, const QString &zone)
{
    Cols c;
    c.integer("ODDELENI").text("DILEC", 1).text("POROST", 1).text("PSKBzlJP", 12).integer("ID");
    c.number(code);
    if (!zone.isEmpty())
        c.integer(zone);
    c.text("NAZEV", 30).text("TEXT", 50);
    return plan(file, std::move(c), 5);
}

// Like the protection tables but without PSKBzlJP, so the key is the first four columns. The size
// counts only for a String code; with any other type the code becomes a Float column.
TableDef standKeyedTable(const QString &file, const QString &code, FieldType type, int size)
{
    Cols c;
    c.integer("ODDELENI").text("DILEC", 1).text("POROST", 1).integer("ID");
    if (type == FieldType::String)
        c.text(code, size);
    else
        c.number(code);
    c.text("TEXT", 50);
    return plan(file, std::move(c), 4);
}

QList<TableDef> makeDataTables()
{
    using O = ColumnOrigin;
    QList<TableDef> t;
    {
        Cols c;
        c.number("ID").integer("LHC_KOD").text("LHC_NAZ", 40).text("LHP_OD", 10).text("LHP_DO", 10);
        c.text("LHP_Z_OD", 10).text("LHP_Z_DO", 10).text("LHP_TAX", 20).text("LHP_Z_TAX", 20).text("Puv_Dat", 10);
        c.integers({"ETAT", "ETAT_TO", "ETAT_TV", "ETAT_TVYB", "LHC_IND", "LHC_MAX", "LHC_PN_PRO", "NOR_PAS",
                    "TEZ_PROC", "LHP_NEZDAR"});
        c.text("LHP_LIC", 20).text("LHP_Z_LIC", 20).number("MVYCH_DO40");
        c.from(O::Opening).integer("LHC_KOD_ID").date("KU_DATUM").integer("LHC_IND_TV").integer("LHC_IND_TO");
        c.from(O::Writer).text("LHO", 1);
        t.append({"LHC.DB", false, c.take(), 1, {}});
    }
    {
        Cols c;
        c.integer("ODD", true);
        // The last argument turns off the index on VAZBA that the other tables built by child
        // receive.
        t.append(child("ODDELENI.DB", std::move(c), false));
    }
    {
        Cols c;
        c.text("DIL", 3, true);
        t.append(child("DILEC.DB", std::move(c)));
    }
    {
        Cols c;
        c.text("POR", 3, true).text("MAJ_KOD", 12, true).integer("MAJ_DRUH", true).text("KATEGORIE", 3, true);
        c.text("PAS_OHR", 1, true).text("LES_OBL", 3, true).integer("KAT_SPEC", true).text("ZVL_STATUS", 4);
        // The colour column's name ends in STATUT while the text column's ends in STATUS, so the
        // twin flag, which would make ZVL_STATUS_br, cannot produce it.
        c.twin("ZVL_STATUT_br").text("OLH", 12, true);
        c.text("ORG_UROVEN1", 6, true).text("ORG_UROVEN2", 6, true).text("ORG_UROVEN3", 6, true);
        c.text("SDR_POR", 1, true).text("DRUH_POZ", 2, true).twin("KTG_STR_br");
        c.from(O::Opening).text("LES_PODOBL", 4, true);
        c.from(O::Zuru).text("Vyb_Les", 1).integer("BezPrir");
        c.from(O::Park).text("ZONACE", 3).integer("CISLO_ZONY");
        t.append(child("POROST.DB", std::move(c)));
    }
    {
        Cols c;
        c.text("PSK", 8, true).number("PSK_P", true).number("PSK_P0", true).number("PSK_V", true);
        c.integers({"LES_URAD", "KU_KOD", "PRIB_VZD"}, true).text("HOSP_TVAR", 1, true).integer("HOSP_ZP", true);
        c.text("TER_TYP", 3, true).text("Terenni_skupina", 3, true);
        c.integers({"Uzivatel", "KVAL_P", "POT_VLAST"}, true).text("SKUPPARC", 10, true).text("DAN", 1, true);
        // MAJ_KOD and OLH themselves are columns of POROST.DB; this table carries only a colour
        // for each of them.
        c.twin("MAJ_KOD_br").twin("OLH_br").text("LT", 5, true).text("SLT", 3, true);
        c.text("StareOzn", 25, true).integer("CIL_HS", true);
        c.text("NP_Z_KOD_2020", 3, true).text("Face", 1).text("BotanLok", 10).text("ZoolLok", 10);
        c.text("StupPrir", 3).text("KodLokDruh", 10);
        c.from(O::Opening).text("CISLO_TEL", 80).text("TXTNEPIS", 255, true).integer("PocCasti");
        // The Opening origin set above still applies, so an old template has none of the
        // protection columns.
        c.protection(true, 5);
        c.from(O::Park).text("MNG_REZIM", 4, true).integer("TYP_POR").text("STP", 3).text("DIL_PLO", 3);
        c.text("ST_PR", 4).text("SP_MNG", 4).text("NPS_Z_CIS", 5);
        // TYPMANAG depends on the vovAzor flag alone; the Park origin before it no longer counts,
        // so a store can have this column without the park ones.
        c.from(O::VovAzor).text("TYPMANAG", 12);
        t.append(child("PS.DB", std::move(c)));
    }
    {
        Cols c;
        c.text("ETAZ", 2, true).text("HS", 3, true).number("ETAZ_PP", true).number("ETAZ_PS", true);
        c.integers({"PODIL_ET", "OBMYTI", "OBN_DOBA", "POC_OBNOVY", "VEK", "ZAKM", "ZAKM_ET",
                    "Metoda_zjisteni_zasoby", "Rok_zjisteni_zasoby"},
                   true);
        c.text("MZD", 20, true).text("TO_ZPUSOB", 1, true).text("HOSP_TV", 1, true).text("EKOL_HOD", 3, true);
        // Colours without a value column in this table, hence named in full.
        c.twin("HOSP_ZP_br").twin("ZAL_P_QOB_br").integer("PROC_HS", true);
        c.from(O::Opening).number("TBH_P", true).integer("ProcentoTBH", true);
        c.integer("OMEZ_TEZ", true).integer("KVAL_HS", true).text("EtVedle", 1, true);
        c.from(O::Park).text("STR_VRS", 3).text("TL_TR", 5).integer("ZAP");
        t.append(child("ETAZ.DB", std::move(c)));
    }
    {
        Cols c;
        c.text("DR_ZKR", 3, true).integers({"ZAST", "TLOUSTKA", "VYSKA"}, true).number("Vi", true);
        c.integers({"ZAS_TAB_HA", "DR_ZAS_HA", "DR_ZAS_CELK", "POCET_KMENU"}, true);
        c.number("VYCETNI_ZAKLADNA", true).integers({"BON_A", "BON_R"}, true).text("GEN_KLAS", 1, true);
        c.number("PLOCHA_DREVINY", true).text("IMISE", 2, true).text("DR_KVAL", 1, true);
        c.integer("PROC_SOUS", true).text("VYB_STR", 1, true).text("PUVOD_DR", 1, true);
        c.integer("POC_JEHL", true).text("STAV_ZPRAC", 1, true).integer("DR_CBP");
        c.integer("METODA_ZJISTENI_PRIRUSTU").text("ZPZADZAS", 1).number("HMOT");
        c.from(O::Opening).integer("GEN_PUVOD").text("GEN_PUVOD_OBLAST", 10).integer("RS_KLON");
        // These colours stand together after all three value columns instead of each behind its
        // own, which the twin flag would have caused. They are still under Opening and so come and
        // go with their values.
        c.integers({"GEN_PUVOD_br", "GEN_PUVOD_OBLAST_br", "RS_KLON_br"});
        c.from(O::Zuru).integers({"TVyb", "TL8_16", "TL16_24", "TL24_36", "TL36_52", "TL52_72", "TL72_plus"});
        t.append(child("DREVINA.DB", std::move(c)));
    }
    {
        Cols c;
        c.integer("N_Druh_vykonu", true).text("N_Zkratka_dreviny", 3, true).text("N_Nalehavost", 1, true);
        c.integer("N_Objem", true).integer("N_ObjemHa", true).number("N_Plocha", true);
        c.integer("N_Procento", true).integer("Pocet_Zasahu", true).text("Duvod", 2, true);
        c.text("STAV_ZPRAC", 1).text("ZpZadTV", 1).twin("Druh_br");
        TableDef navrh = child("NAVRH.DB", std::move(c));
        // A second index beside the one on VAZBA that child has already added. It orders the rows
        // of one parent by N_Druh_vykonu and then by ID.
        navrh.indexes.append(index(kNavrhIndex, {"VAZBA", "N_Druh_vykonu", "ID"}));
        t.append(navrh);
    }
    {
        // One damage row per species and kind: the key refuses a second one.
        Cols c;
        // The key is the first two columns, so ID is an ordinary column here. The colour of
        // Druh_poskozeni is added by name because it stands after ID, not directly behind its
        // value.
        c.number("VAZBA").integer("Druh_poskozeni").number("ID").twin("Druh_poskozeni_br");
        c.integer("Stupen_poskozeni", true);
        t.append({"POSKOZ.DB", false, c.take(), 2, {}});
    }
    {
        // The kinds of land ("CES", "ROK", "TTP") have codes of three
        // characters; old templates gave them two, and a store made from
        // one keeps its column.
        Cols c;
        c.integer("BZL", true).widened("BZL_DRUH", 3, 2, true).number("BZL_P", true).number("BZL_P0", true);
        c.number("BZL_V", true).widened("BZL_VYUZ", 70, 50, true).ownerColumns();
        // VYUZITI_br is a Template column while Vyuziti comes only with Opening, so a table from
        // an old template has the colour without the value. JINE_POZ.DB is laid out the same way.
        c.twin("DRUH_POZ_br").twin("VYUZITI_br").text("NP_Z_KOD_2020", 3, true);
        c.from(O::Opening).text("CISLO_TEL", 80).text("Vyuziti", 2).text("INV_CIS", 6, true);
        c.protection(true, 5).text("LT", 5, true).text("SLT", 3, true).integer("CIL_HS", true);
        c.from(O::Park).text("MNG_REZIM", 4, true);
        t.append(child("BEZLESI.DB", std::move(c)));
    }
    {
        Cols c;
        c.integer("JP", true).text("JP_PUPFL", 1, true).widened("JP_DRUH", 3, 2, true).number("JP_P", true);
        c.number("JP_P0", true).number("JP_V", true).widened("JP_VYUZ", 70, 50, true).text("DRUH_POZ", 2, true);
        c.ownerColumns().twin("VYUZITI_br").text("Kategorie", 14).text("NP_Z_KOD_2020", 3, true);
        c.from(O::Opening).text("Vyuziti", 2).text("CISLO_TEL", 80).text("INV_CIS", 6, true);
        c.protection(true, 4).text("LT", 5, true).text("SLT", 3, true).integer("CIL_HS", true);
        c.from(O::Park).text("MNG_REZIM", 4, true);
        t.append(child("JINE_POZ.DB", std::move(c)));
    }
    {
        Cols c;
        c.integer("OST", true).number("OST_P", true).number("OST_P0", true).number("OST_V", true);
        c.widened("OST_VYUZ", 70, 50, true).text("DRUH_POZ", 2, true).text("VYUZITI", 2, true).ownerColumns();
        c.text("NP_Z_KOD_2020", 3, true);
        // Land rows of this kind have neither LVS nor PLT, so their protection columns begin with
        // EVL_KOD.
        c.from(O::Opening).text("CISLO_TEL", 80).text("INV_CIS", 6, true).protection(false, 0);
        t.append(child("OST_POZ.DB", std::move(c)));
    }
    {
        Cols c;
        c.text("KTG_STR", 4, true);
        t.append(child("PREKRYV.DB", std::move(c)));
    }
    for (const char *file : {"POR_POZN.DB", "PS_POZN.DB"}) {
        // Note rows are keyed by their owner and their piece number (ID
        // 0, 1, ...); they take no identifier from the counters.
        Cols head;
        // VAZBA comes before ID, the reverse of child, because the key of two fields is taken from
        // the front: owner first, then piece number.
        head.number("VAZBA").number("ID");
        QList<ColumnDef> all = head.take();
        Cols c;
        c.text("POZNAMKA", 80, true);
        all += c.take();
        TableDef notes{QString::fromLatin1(file), false, all, 2, {}};
        notes.indexes.append(index(kVazbaIndex, {"VAZBA"}));
        t.append(std::move(notes));
    }
    {
        Cols c;
        // The twin flag would write the suffix in lower case; the capital "_BR" has to be spelled
        // out. VAZBA and ID together are the key, so one parent can have several rows.
        c.number("VAZBA").number("ID").text("ZVL_STATUT", 4).twin("ZVL_STATUT_BR");
        c.from(O::Opening).integer("IZVL_STAT");
        t.append({"ZvlSt.DB", false, c.take(), 2, {}});
    }
    {
        Cols c;
        c.text("Tabulka", 8).number("ID");
        t.append({"ID.DB", false, c.take(), 1, {}});
    }
    return t;
}

QList<TableDef> makePlanTables()
{
    using O = ColumnOrigin;
    QList<TableDef> t;
    {
        Cols c;
        c.text("CISLO_HS", 3).text("NAZEV_HS", 60).integers({"OBMYTI", "OBN_DOBA", "POC_OBNOVY", "POD_MEL_DR"});
        c.from(O::Opening).text("ODVOZ_TEZ", 1).text("SEST_DTO", 2);
        t.append(plan("TAB_HS.DB", std::move(c)));
    }
    {
        Cols c;
        c.text("MAJ_KOD", 12).text("MAJ_NAZ", 60).text("MAJ_DRUH", 2);
        t.append(plan("MAJETKY.DB", std::move(c)));
    }
    {
        Cols c;
        c.text("KOD", 12).text("POPIS", 40).text("OLH_LIC", 20);
        c.from(O::Writer).text("ICO_RC", 12).text("OKR_URAD", 4).text("CIS_LIC", 12);
        t.append(plan("OLH.DB", std::move(c)));
    }
    for (const char *file : {"ORGUR1.DB", "ORGUR2.DB", "ORGUR3.DB"}) {
        Cols c;
        c.integer("KOD").text("POPIS", 20);
        TableDef s = plan(file, std::move(c));
        // The builder has no way to mark a column as required, so the flag is set on the finished
        // description. schemaOf carries it over to both KOD and POPIS.
        for (ColumnDef &col : s.columns)
            col.required = true;
        t.append(s);
    }
    {
        Cols c;
        c.text("KOD", 6).text("POPIS", 40).from(O::Opening).integer("ORP");
        t.append(plan("KATASTRY.DB", std::move(c)));
    }
    {
        Cols c;
        c.text("KOD", 4).text("POPIS", 60);
        t.append(plan("KATEGPOR.DB", std::move(c)));
    }
    {
        Cols c;
        c.text("KOD", 4).text("POPIS", 60);
        t.append(plan("ZvlStPOR.DB", std::move(c)));
    }
    {
        Cols c;
        c.text("DREVINA", 3).text("PODMINKA", 10);
        // Makes 19 columns, each spanning five numbers. The start is padded to two digits, so the
        // names run Proc06_10, Proc11_15 and so on to Proc96_100.
        for (int from = 6; from <= 96; from += 5)
            c.integer(QStringLiteral("Proc%1_%2").arg(from, 2, 10, QLatin1Char('0')).arg(from + 4));
        for (int i = 1; i <= 19; ++i)
            c.integer(QStringLiteral("ProcTV%1").arg(i));
        t.append(plan("Probir.DB", std::move(c), 2));
    }
    {
        // The key count of 0 at the end of this block gives the table no primary key, so equal
        // rows are not refused.
        Cols c;
        c.integer("oHS").text("LT", 60).text("hDR", 20).integer("p").text("DR", 60).integer("LVS");
        t.append(plan("MelDrVyhl.DB", std::move(c), 0));
    }
    t.append(protectionTable("PorPO.DB", "PO_KOD", {}));
    t.append(protectionTable("PorPP.DB", "PP_KOD", {}));
    t.append(protectionTable("PorPR.DB", "PR_KOD", {}));
    t.append(protectionTable("PorNPR.DB", "NPR_KOD", {}));
    t.append(protectionTable("PorNPP.DB", "NPP_KOD", {}));
    t.append(protectionTable("PorEVL.DB", "EVL_KOD", {}));
    t.append(protectionTable("PorSCHU.DB", "SCHU_KOD", {}));
    t.append(protectionTable("PorCHKO.DB", "CHKO_KOD", "CHKO_Z_KOD"));
    t.append(protectionTable("PorNP.DB", "NP_KOD", "NP_Z_KOD"));
    // The size of 0 has no effect, as a Float code ignores it.
    t.append(standKeyedTable("PorZvl.DB", "ZVL_KOD", FieldType::Float, 0));
    t.append(standKeyedTable("PorKtg.DB", "KTG", FieldType::String, 4));
    return t;
}

// Decides whether a column belongs to a table of the given age. Anything but Age::Current gets the
// Template columns alone, whatever the version flags say; the flags add their columns only to
// current tables.
bool wanted(ColumnOrigin origin, Age age, const Versions &v)
{
    switch (origin) {
    case ColumnOrigin::Template:
        return true;
    case ColumnOrigin::Opening:
    case ColumnOrigin::Writer:
        return age == Age::Current;
    case ColumnOrigin::Park:
        return age == Age::Current && v.park;
    case ColumnOrigin::Zuru:
        return age == Age::Current && v.zuru;
    case ColumnOrigin::VovAzor:
        return age == Age::Current && v.vovAzor;
    }
    return false;
}

QList<CodeListDef> makeCodeLists()
{
    using FT = FieldType;
    auto col = [](const char *name, FT type, int size = 0) {
        return ColumnDef{QString::fromLatin1(name), type, size, 0, ColumnOrigin::Template};
    };
    // Builds the usual two-column list, a code and its POPIS text. The code's size matters only
    // for String codes and is 0 for the numeric ones; the code column's name is a parameter
    // because its spelling differs between lists.
    auto kp = [&](const char *component, const char *file, FT kodType, int kodSize, int popis,
                  const char *kod = "Kod") {
        return CodeListDef{QString::fromLatin1(component), QString::fromLatin1(file),
                            {col(kod, kodType, kodSize), col("POPIS", FT::String, popis)}};
    };
    QList<CodeListDef> l{
        kp("TB_HZ", "ZPUSOB.DB", FT::Float, 0, 15),
        kp("TB_ZJZ", "CIS_ZJZ.DB", FT::SmallInt, 0, 30),
        kp("Tb_Zvl_Stat", "ZVL_STAT.DB", FT::SmallInt, 0, 40),
        kp("Tb_DRUH_VLA", "DRUH_VLA.DB", FT::SmallInt, 0, 40),
        kp("Tb_paoh", "CIS_PAOH.DB", FT::String, 1, 30),
        kp("Tb_leob98", "CIS_LEOB.DB", FT::String, 3, 40),
        kp("Tb_sdr_por", "SDR_POR.DB", FT::String, 1, 28),
        kp("Tb_druh_poz", "DRUH_POZ.DB", FT::SmallInt, 0, 30),
        kp("Tb_pot_vla", "POT_VLA.DB", FT::SmallInt, 0, 30),
        kp("Tb_LT", "CisLT.DB", FT::String, 3, 30),
        kp("Tb_tety1", "CIS_TETY.DB", FT::SmallInt, 0, 30),
        kp("Tb_kval_p", "KVAL_P.DB", FT::SmallInt, 0, 40),
        kp("Tb_duv_tezb", "DUV_TEZB.DB", FT::SmallInt, 0, 40),
        kp("Tb_OmezeniTO", "DUV_TEZB.DB", FT::SmallInt, 0, 40),
        kp("Tb_druh_zal", "DRUH_ZAL.DB", FT::SmallInt, 0, 40),
        kp("Tb_dan", "CIS_DAN.DB", FT::String, 1, 20),
        kp("Tb_tvar", "TVAR.DB", FT::String, 1, 15),
        kp("Tb_Nal", "CIS_NALEKomb.DB", FT::SmallInt, 0, 30, "KOD"),
        kp("TB_GenKL", "GEN_KLAS.DB", FT::String, 1, 40),
        kp("tb_imise98", "IMISE.DB", FT::String, 2, 40),
        kp("Tb_Puvod", "PUVOD_DR.DB", FT::SmallInt, 0, 40),
        kp("TB_POSK", "CISPOSK1.DB", FT::SmallInt, 0, 30, "KOD"),
        kp("Tb_SLT", "Cis_SLT.DB", FT::String, 2, 30, "KOD"),
        kp("TB_Cis_Jine", "Cis_jine.db", FT::String, 3, 40, "KOD"),
        kp("Tb_CIS_BEZL", "CIS_BEZL.DB", FT::String, 3, 40, "KOD"),
    };
    CodeListDef kategorie = kp("Tb_kategorie", "KATEGORI.DB", FT::String, 3, 45);
    // This list has a third column besides the usual pair, so missingDeclaredColumn also asks for
    // KATEGOR with 19 characters.
    kategorie.declared.append(col("KATEGOR", FT::String, 19));
    l.append(kategorie);
    l.append({QStringLiteral("Tb_DrevCis"), QStringLiteral("CIS_DREV.DB"),
              {col("CKOD", FT::String, 3), col("POPIS_CS", FT::String, 30), col("NKOD", FT::SmallInt),
               col("POPIS_INT", FT::String, 30), col("CISLO_SLHP", FT::SmallInt), col("POP_NEMEC", FT::String, 30),
               col("KOD_NEM", FT::String, 4), col("CISLO_SLHP186", FT::Integer)}});
    // With no declared columns these lists pass missingDeclaredColumn whatever their table looks
    // like, and createCodeLists gives them a stock pair of columns.
    const std::pair<const char *, const char *> undeclared[] = {
        {"Tb_ZP_TEZBY", "ZP_TEZBY.DB"}, {"Tb_ODVOZ_TEZ", "ODV_TEZ.DB"}, {"TB_Imise99", "IMISE99.DB"},
        {"Tb_leob99", "CISLOB99.DB"},   {"Tb_RustTab", "RustTab.db"},
    };
    for (const auto &[component, file] : undeclared)
        l.append({QString::fromLatin1(component), QString::fromLatin1(file), {}});
    const std::pair<const char *, const char *> cadastral[] = {
        {"Tb9_6Win", "9_6_WIN.db"}, {"TbKU", "KU.db"}, {"TbObce", "Obce.db"}, {"TbORP", "Orp.db"},
        {"Tb_KU6", "KU6.DB"},       {"TbKU6", "KU.db"}, {"TbObce6", "Obce.db"},
    };
    // The trailing true marks the list as optional, so createCodeLists never makes its table.
    for (const auto &[component, file] : cadastral)
        l.append({QString::fromLatin1(component), QString::fromLatin1(file), {}, true});
    return l;
}

} // namespace

// Built on the first call and kept for the life of the program, so references into the list stay
// valid.
const QList<CodeListDef> &codeLists()
{
    static const QList<CodeListDef> lists = makeCodeLists();
    return lists;
}

// Creates the folder if needed and then only the tables not yet there. An existing table is
// neither changed nor compared with its description, so a repeated call just fills gaps. Failure
// to make the folder raises a BdeError of kind IoFailure.
void createCodeLists(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw bde::BdeError(bde::BdeError::Kind::IoFailure, QStringLiteral("Nelze vytvořit adresář %1.").arg(folder),
                            folder);
    const bde::Database db(folder);
    for (const CodeListDef &c : codeLists()) {
        // Asked anew for each entry because several components can share a file. Tb_duv_tezb
        // creates DUV_TEZB.DB, and Tb_OmezeniTO then finds it present and passes on.
        if (c.optional || db.tableExists(c.file))
            continue;
        bde::TableSchema s;
        for (const ColumnDef &col : c.declared)
            s.fields.append(bde::FieldDef{col.name, col.type, col.size, 0, false});
        // Fallback for lists that declare nothing: a code of 10 characters and a text of 40.
        if (s.fields.isEmpty())
            s.fields = {bde::FieldDef{QStringLiteral("KOD"), FieldType::String, 10, 0, false},
                        bde::FieldDef{QStringLiteral("POPIS"), FieldType::String, 40, 0, false}};
        // The first column is the key in every list made here, for instance CKOD in CIS_DREV.DB.
        s.primaryKeyFields = 1;
        db.createTable(c.file, s);
    }
}

// Returns the first declared column that is absent, has another type or, for text, another width;
// an empty result means that all fit. With Kod declared as 3 characters, a table holding 4 gives
// "Kod". Widths of other types and additional columns in the table are ignored.
QString missingDeclaredColumn(const bde::TableSchema &have, const CodeListDef &def)
{
    for (const ColumnDef &c : def.declared) {
        const int i = have.fieldIndex(c.name);
        if (i < 0 || have.fields[i].type != c.type || (c.type == FieldType::String && have.fields[i].size != c.size))
            return c.name;
    }
    return {};
}

QString tablePassword()
{
    return QStringLiteral("71K8R20");
}

// Removes the password before adding it, so that a repeated call first takes out what the earlier
// one put in.
void registerTablePassword()
{
    bde::session::removePassword(tablePassword());
    bde::session::addPassword(tablePassword());
}

const QList<TableDef> &dataTables()
{
    static const QList<TableDef> tables = makeDataTables();
    return tables;
}

const QList<TableDef> &planTables()
{
    static const QList<TableDef> tables = makePlanTables();
    return tables;
}

// Ignores letter case and searches the data tables before the plan tables; code lists are not
// covered. Gives null for an unknown file. The pointer leads into lists kept for the whole run, so
// the caller does not own it and may keep it.
const TableDef *findTable(const QString &file)
{
    for (const QList<TableDef> *list : {&dataTables(), &planTables()})
        for (const TableDef &t : *list)
            if (t.file.compare(file, Qt::CaseInsensitive) == 0)
                return &t;
    return nullptr;
}

bde::TableSchema schemaOf(const TableDef &def, Age age, const Versions &versions)
{
    bde::TableSchema s;
    for (const ColumnDef &c : def.columns) {
        if (!wanted(c.origin, age, versions))
            continue;
        bde::FieldDef f;
        f.name = c.name;
        f.type = c.type;
        // For example, BZL_DRUH is 2 characters wide in an old template and 3 in a current table,
        // while a column with an old size of 0 has the same width in both.
        f.size = (age == Age::OldTemplate && c.oldSize > 0) ? c.oldSize : c.size;
        f.required = c.required;
        s.fields.append(f);
    }
    // The count and the indexes are copied without regard to the columns dropped above. Key and
    // index columns must therefore have the Template origin, or the key would slide onto the
    // columns that follow.
    s.primaryKeyFields = def.primaryKeyFields;
    s.indexes = def.indexes;
    return s;
}

} // namespace pluvo::gen98
