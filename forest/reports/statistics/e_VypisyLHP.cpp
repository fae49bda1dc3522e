/*
 * Copies the plan's values into flat lists, one with a row per storey and one with a row per
 * species of a storey. Both walk the compartment through proKazdouEtazVypisu, read the values
 * common to a storey into SpolecneHodnoty and assign them to the row found by key. Volumes come
 * from the storey in the first list and from the species in the second. Areas belong to the storey
 * or group, so in the second list they are put on the first species row and left at 0 on the
 * others. A storey without species still gets one row there, filled by the storey list's own
 * nastavEtaz.
 */
#include "forest/reports/statistics/e_VypisyLHP.h"

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"

namespace pluvo {

namespace {

// The readers of the values the lists copy, looked up once.
struct CteniVypisu {
    // Each reader is tied to the class named in its lookup and may only be given an object of that
    // level. The same kind of value exists on two levels under different names, such as
    // Etaz_ZAS_HA for the storey and DR_ZAS_HA for one species.
    const CteniHodnoty &psk = cteni(TPorostniSkupina::staticClass(), "PSK");
    const CteniHodnoty &kuKod = cteni(TPorostniSkupina::staticClass(), "KU_KOD");
    const CteniHodnoty &cilHS = cteni(TPorostniSkupina::staticClass(), "CIL_HS");
    const CteniHodnoty &lesObl = cteni(TPorost::staticClass(), "LES_OBL");
    const CteniHodnoty &etaz = cteni(TEtaz::staticClass(), "ETAZ");
    const CteniHodnoty &etazPP = cteni(TEtaz::staticClass(), "ETAZ_PP");
    const CteniHodnoty &etazPS = cteni(TEtaz::staticClass(), "ETAZ_PS");
    const CteniHodnoty &hs = cteni(TEtaz::staticClass(), "HS");
    const CteniHodnoty &vek = cteni(TEtaz::staticClass(), "VEK");
    const CteniHodnoty &zakm = cteni(TEtaz::staticClass(), "ZAKM");
    const CteniHodnoty &zasHa = cteni(TEtaz::staticClass(), "Etaz_ZAS_HA");
    const CteniHodnoty &zasCel = cteni(TEtaz::staticClass(), "Etaz_ZAS_CELK");
    const CteniHodnoty &proNal = cteni(TEtaz::staticClass(), "PRO_NAL");
    const CteniHodnoty &proPoc = cteni(TEtaz::staticClass(), "PRO_POC");
    const CteniHodnoty &proP = cteni(TEtaz::staticClass(), "PRO_P");
    const CteniHodnoty &tvNal = cteni(TEtaz::staticClass(), "TV_NAL");
    const CteniHodnoty &tvPoc = cteni(TEtaz::staticClass(), "TV_POC");
    const CteniHodnoty &tvZas = cteni(TEtaz::staticClass(), "Etaz_TV");
    const CteniHodnoty &tvP = cteni(TEtaz::staticClass(), "TV_P");
    const CteniHodnoty &tezProc = cteni(TEtaz::staticClass(), "M_TEZ_PROC");
    const CteniHodnoty &obmyti = cteni(TEtaz::staticClass(), "OBMYTI");
    const CteniHodnoty &obnDoba = cteni(TEtaz::staticClass(), "OBN_DOBA");
    const CteniHodnoty &toZas = cteni(TEtaz::staticClass(), "Etaz_TO");
    const CteniHodnoty &toP = cteni(TEtaz::staticClass(), "TO_P");
    const CteniHodnoty &mzd = cteni(TEtaz::staticClass(), "MZD_xml");
    const CteniHodnoty &zalDruh = cteni(TEtaz::staticClass(), "ZAL_DRUH");
    const CteniHodnoty &zalP = cteni(TEtaz::staticClass(), "ZAL_P");
    const CteniHodnoty &drZast = cteni(TDrevina::staticClass(), "ZAST");
    const CteniHodnoty &drTloustka = cteni(TDrevina::staticClass(), "TLOUSTKA");
    const CteniHodnoty &drVyska = cteni(TDrevina::staticClass(), "VYSKA");
    const CteniHodnoty &drGenKlas = cteni(TDrevina::staticClass(), "GEN_KLAS");
    const CteniHodnoty &drZasHa = cteni(TDrevina::staticClass(), "DR_ZAS_HA");
    const CteniHodnoty &drZasCel = cteni(TDrevina::staticClass(), "DR_ZAS_CEL");
    const CteniHodnoty &drTV = cteni(TDrevina::staticClass(), "DR_TV");
    const CteniHodnoty &drTO = cteni(TDrevina::staticClass(), "DR_TO");
};

const CteniVypisu &cteniVypisu()
{
    // Built on the first call, not at program start, so the lookups by class and property name
    // wait until a list is really being filled.
    static const CteniVypisu c;
    return c;
}

// The values of a storey row that every species row of the storey
// repeats, read once per storey.
struct SpolecneHodnoty {
    int oddeleni = 0;
    QString dilec, porost, psk, etaz, kateg, zvlSt, lt, kuNaz, hs, proNal, tvNal, mzd, zalDruh;
    int kuKod = 0, vek = 0, zakm = 0, proPoc = 0, tvPoc = 0, tezProc = 0, obmyti = 0, obnDoba = 0;
    // The stand's and group's values of the species list.
    int cilHS = 0, orp = 0;
    QString lesObl, orgUroven;

    // Reads everything through the five levels at once, so that the species loop only copies. The
    // values are copies, not references, and later changes to the storey do not reach them.
    SpolecneHodnoty(TOddeleni &odd, TDilec &dil, TPorost &por, TPorostniSkupina &skupina, TEtaz &e)
    {
        const CteniVypisu &c = cteniVypisu();
        oddeleni = odd.ODD();
        dilec = dil.DIL();
        porost = por.POR();
        psk = c.psk.text(skupina);
        etaz = c.etaz.text(e);
        // The category set and the special-status set may both be missing from a stand; the column
        // is then left empty.
        TKategorie1MN *kategorie = por.ExistujiciKategorie1Mn();
        kateg = kategorie ? kategorie->KategorieVcetnePrekryvu() : QString();
        TZvlStMN *statuty = por.ExistujiciZvlStMn();
        zvlSt = statuty ? statuty->ZvlStVcetnePrekryvu() : QString();
        lt = skupina.LT();
        kuKod = int(c.kuKod.cele(skupina));
        kuNaz = skupina.NazevKatastru();
        hs = c.hs.text(e);
        vek = int(c.vek.cele(e));
        zakm = int(c.zakm.cele(e));
        proNal = c.proNal.text(e);
        proPoc = int(c.proPoc.cele(e));
        tvNal = c.tvNal.text(e);
        tvPoc = int(c.tvPoc.cele(e));
        tezProc = int(c.tezProc.cele(e));
        obmyti = int(c.obmyti.cele(e));
        obnDoba = int(c.obnDoba.cele(e));
        mzd = c.mzd.text(e);
        zalDruh = c.zalDruh.text(e);
        cilHS = int(c.cilHS.cele(skupina));
        lesObl = c.lesObl.text(por);
        // The hyphens are written even when a part is empty, so three empty levels give "--" and
        // the position of each level stays recognisable.
        orgUroven = por.ORG_UROVEN1() + QLatin1Char('-') + por.ORG_UROVEN2() + QLatin1Char('-') + por.ORG_UROVEN3();
        orp = skupina.LES_URAD();
    }

    // Leaves out the areas and volumes on purpose: they would be repeated on every species row,
    // and a sum over the column would count them several times. The caller sets them where they
    // belong.
    void prirad(TVybLHPZurnak &row) const
    {
        row.nOddeleni = oddeleni;
        row.nDilec = dilec;
        row.nPorost = porost;
        row.nPsk = psk;
        row.nEtaz = etaz;
        row.nKateg = kateg;
        row.nZvl_St = zvlSt;
        row.nLT = lt;
        row.nKU_KOD = kuKod;
        row.nKU_NAZ = kuNaz;
        row.nHS = hs;
        row.nVek = vek;
        row.nZakm = zakm;
        row.nPRO_NAL = proNal;
        row.nPRO_POC = proPoc;
        row.nTV_NAL = tvNal;
        row.nTV_POC = tvPoc;
        row.nTEZ_PROC = tezProc;
        row.nOBMYTI = obmyti;
        row.nOBN_DOBA = obnDoba;
        row.nMZD = mzd;
        row.nZAL_DRUH = zalDruh;
    }

    void prirad(TVybLHPZurnakDreviny &row) const
    {
        // The cast selects the overload for the base row; without it the method would call itself
        // without end.
        prirad(static_cast<TVybLHPZurnak &>(row));
        row.nCIL_HS = cilHS;
        row.nLES_OBL = lesObl;
        row.nORG_UROVEN = orgUroven;
        row.nORP = orp;
    }
};

// The storey's areas, which only one row of the storey carries.
void nastavPlochyEtaze(TVybLHPZurnak &row, TEtaz &etaz)
{
    // The group's area is not set here, because it belongs to a level above the storey and the two
    // lists place it by different rules.
    const CteniVypisu &c = cteniVypisu();
    row.nEtaz_PP = c.etazPP.realne(etaz);
    row.nEtaz_PS = c.etazPS.realne(etaz);
    row.nPRO_P = c.proP.realne(etaz);
    row.nTV_P = c.tvP.realne(etaz);
    row.nTO_P = c.toP.realne(etaz);
    row.nZAL_P = c.zalP.realne(etaz);
}

// Every storey of a compartment with its sub-compartment, stand and group.
template <typename Fn> void proKazdouEtazVypisu(TOddeleni &odd, Fn &&fn)
{
    // The sub-compartment and stand come from the outer walk, the group and storey from the inner
    // one, and the callback receives all four together. The storeys of a group need to arrive one
    // after another, since the species list recognises a new group by the change from one storey
    // to the next.
    TStatistickaMnozina::proKazdyPorost(odd, [&](TDilec &dil, TPorost &por) {
        TStatistickaMnozina::proKazdouEtazPorostu(por, [&](TPorostniSkupina &psk, TEtaz &etaz) {
            fn(dil, por, psk, etaz);
        });
    });
}

} // namespace

PLUVO_DEFINE_CLASS(TVybLHPZurnak, TOwnerEntity, "LesVypoc")
void TVybLHPZurnak::declareProperties(PropertyTable<TVybLHPZurnak> &t)
{
    t.field("nOddeleni", &Self::nOddeleni);
    t.field("nDilec", &Self::nDilec);
    t.field("nPorost", &Self::nPorost);
    t.field("nPsk", &Self::nPsk);
    t.field("nEtaz", &Self::nEtaz);
    t.field("nPSK_P", &Self::nPSK_P);
    t.field("nEtaz_PP", &Self::nEtaz_PP);
    t.field("nEtaz_PS", &Self::nEtaz_PS);
    t.field("nKateg", &Self::nKateg);
    t.field("nZvl_St", &Self::nZvl_St);
    t.field("nLT", &Self::nLT);
    t.field("nKU_KOD", &Self::nKU_KOD);
    t.field("nKU_NAZ", &Self::nKU_NAZ);
    t.field("nHS", &Self::nHS);
    t.field("nVek", &Self::nVek);
    t.field("nZakm", &Self::nZakm);
    t.field("nZAS_HA", &Self::nZAS_HA);
    t.field("nZAS_CEL", &Self::nZAS_CEL);
    t.field("nPRO_NAL", &Self::nPRO_NAL);
    t.field("nPRO_POC", &Self::nPRO_POC);
    t.field("nPRO_P", &Self::nPRO_P);
    t.field("nTV_NAL", &Self::nTV_NAL);
    t.field("nTV_POC", &Self::nTV_POC);
    t.field("nTV_ZAS", &Self::nTV_ZAS);
    t.field("nTV_P", &Self::nTV_P);
    t.field("nTEZ_PROC", &Self::nTEZ_PROC);
    t.field("nOBMYTI", &Self::nOBMYTI);
    t.field("nOBN_DOBA", &Self::nOBN_DOBA);
    t.field("nTO_ZAS", &Self::nTO_ZAS);
    t.field("nTO_P", &Self::nTO_P);
    t.field("nMZD", &Self::nMZD);
    t.field("nZAL_DRUH", &Self::nZAL_DRUH);
    t.field("nZAL_P", &Self::nZAL_P);
}

// Only the values added to the storey row are registered here; the storey values belong to the
// base class named in the definition above.
PLUVO_DEFINE_CLASS(TVybLHPZurnakDreviny, TVybLHPZurnak, "LesVypoc")
void TVybLHPZurnakDreviny::declareProperties(PropertyTable<TVybLHPZurnakDreviny> &t)
{
    t.field("nDR_ZKR", &Self::nDR_ZKR);
    t.field("nZAST", &Self::nZAST);
    t.field("nTLOUSTKA", &Self::nTLOUSTKA);
    t.field("nVYSKA", &Self::nVYSKA);
    t.field("nCIL_HS", &Self::nCIL_HS);
    t.field("nLES_OBL", &Self::nLES_OBL);
    t.field("nORG_UROVEN", &Self::nORG_UROVEN);
    t.field("nORP", &Self::nORP);
    t.field("nGen_KLAS", &Self::nGen_KLAS);
    t.field("nBON_A", &Self::nBON_A);
    t.field("nSkody", &Self::nSkody);
}

// ------------------------------------------------------------ storeys

PLUVO_DEFINE_CLASS_NOPROPS(TVybLHPZurnakMN, TStatistickaMnozina, "LesVypoc")

TVybLHPZurnakMN::TVybLHPZurnakMN()
{
    SetElementClass(&TVybLHPZurnak::staticClass());
    SetPredponaName(QStringLiteral("VybLHPZrk"));
}

// Fills all the values of a storey row, with volumes of the whole storey. The species list calls
// it too, for storeys that have no species, so a change here affects both lists.
void TVybLHPZurnakMN::nastavEtaz(TVybLHPZurnak &row, TOddeleni &odd, TDilec &dil, TPorost &por,
                                 TPorostniSkupina &psk, TEtaz &etaz)
{
    const CteniVypisu &c = cteniVypisu();
    SpolecneHodnoty(odd, dil, por, psk, etaz).prirad(row);
    nastavPlochyEtaze(row, etaz);
    // The group's area goes on every storey row of this list: a group of area 5 with two storeys
    // gives two rows of 5. Adding up this column therefore does not give the total area.
    row.nPSK_P = psk.Plocha();
    row.nZAS_HA = int(c.zasHa.cele(etaz));
    row.nZAS_CEL = int(c.zasCel.cele(etaz));
    row.nTV_ZAS = int(c.tvZas.cele(etaz));
    row.nTO_ZAS = int(c.toZas.cele(etaz));
}

void TVybLHPZurnakMN::pripocti(TOddeleni &odd)
{
    proKazdouEtazVypisu(odd, [&](TDilec &dil, TPorost &por, TPorostniSkupina &psk, TEtaz &etaz) {
        infoPrubehu([&] { return etaz.CeleOznaceni(); });
        // The key joins the group's designation and the storey's code. The row is filled by
        // assignment, not by adding, so meeting the same key again rewrites the values and does
        // not double them.
        auto *row = radekTypu<TVybLHPZurnak>(psk.CeleOznaceniKratce() + cteniVypisu().etaz.text(etaz));
        nastavEtaz(*row, odd, dil, por, psk, etaz);
    });
}

PopisTabulky TVybLHPZurnakMN::popisTabulky() const
{
    using bde::FieldType;
    // The order of these 33 columns is the order of the values in zaznam, and nothing but the
    // position ties the two together. A column added here needs its value at the same place there.
    return {QStringLiteral("VybLHPZrk.db"),
            {{QStringLiteral("Oddeleni"), FieldType::Integer},  {QStringLiteral("Dilec"), FieldType::String, 2},
             {QStringLiteral("Porost"), FieldType::String, 2},  {QStringLiteral("Psk"), FieldType::String, 15},
             {QStringLiteral("Etaz"), FieldType::String, 4},    {QStringLiteral("PSK_P"), FieldType::Float},
             {QStringLiteral("Etaz_PP"), FieldType::Float},     {QStringLiteral("Etaz_PS"), FieldType::Float},
             {QStringLiteral("Kateg"), FieldType::String, 15},  {QStringLiteral("Zvl_St"), FieldType::String, 15},
             {QStringLiteral("LT"), FieldType::String, 4},      {QStringLiteral("KU_KOD"), FieldType::Float},
             {QStringLiteral("KU_NAZ"), FieldType::String, 15}, {QStringLiteral("HS"), FieldType::String, 6},
             {QStringLiteral("Vek"), FieldType::Integer},       {QStringLiteral("Zakm"), FieldType::Integer},
             {QStringLiteral("ZAS_HA"), FieldType::Integer},    {QStringLiteral("ZAS_CEL"), FieldType::Integer},
             {QStringLiteral("PRO_NAL"), FieldType::String, 2}, {QStringLiteral("PRO_POC"), FieldType::Integer},
             {QStringLiteral("PRO_P"), FieldType::Float},       {QStringLiteral("TV_NAL"), FieldType::String, 2},
             {QStringLiteral("TV_POC"), FieldType::Integer},    {QStringLiteral("TV_ZAS"), FieldType::Integer},
             {QStringLiteral("TV_P"), FieldType::Float},        {QStringLiteral("TEZ_PROC"), FieldType::Integer},
             {QStringLiteral("OBMYTI"), FieldType::Integer},    {QStringLiteral("OBN_DOBA"), FieldType::Integer},
             {QStringLiteral("TO_ZAS"), FieldType::Integer},    {QStringLiteral("TO_P"), FieldType::Float},
             {QStringLiteral("MZD"), FieldType::String, 4},     {QStringLiteral("ZAL_DRUH"), FieldType::String, 2},
             {QStringLiteral("ZAL_P"), FieldType::Float}},
            0,
            {}};
}

bde::Row TVybLHPZurnakMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TVybLHPZurnak &>(row);
    // KU_KOD is an integer in the row but a Float column in the table, which is why it alone is
    // converted.
    return {r.nOddeleni, r.nDilec,   r.nPorost, r.nPsk,      r.nEtaz,    r.nPSK_P,    r.nEtaz_PP,
            r.nEtaz_PS,  r.nKateg,   r.nZvl_St, r.nLT,       double(r.nKU_KOD),       r.nKU_NAZ,
            r.nHS,       r.nVek,     r.nZakm,   r.nZAS_HA,   r.nZAS_CEL, r.nPRO_NAL,  r.nPRO_POC,
            r.nPRO_P,    r.nTV_NAL,  r.nTV_POC, r.nTV_ZAS,   r.nTV_P,    r.nTEZ_PROC, r.nOBMYTI,
            r.nOBN_DOBA, r.nTO_ZAS,  r.nTO_P,   r.nMZD,      r.nZAL_DRUH, r.nZAL_P};
}

// ------------------------------------------------------------ species

PLUVO_DEFINE_CLASS_NOPROPS(TVybLHPZurnakDrevinyMN, TStatistickaMnozina, "LesVypoc")

TVybLHPZurnakDrevinyMN::TVybLHPZurnakDrevinyMN()
{
    SetElementClass(&TVybLHPZurnakDreviny::staticClass());
    SetPredponaName(QStringLiteral("VybLHPZrkDrev"));
}

// Writes the number of rows to the protocol. Storeys without species are included, so it is not a
// count of species.
void TVybLHPZurnakDrevinyMN::ProtokolujPocet() const
{
    ProtokolRadek(QStringLiteral("VybLHPZurnakDrevinyMN.count=") + QString::number(radky().size()));
}

void TVybLHPZurnakDrevinyMN::pripocti(TOddeleni &odd)
{
    const CteniVypisu &c = cteniVypisu();
    TPorostniSkupina *skupina = nullptr; // the group whose first storey is being visited
    proKazdouEtazVypisu(odd, [&](TDilec &dil, TPorost &por, TPorostniSkupina &psk, TEtaz &etaz) {
        infoPrubehu([&] { return etaz.CeleOznaceni(); });
        // The comparison must come before skupina is updated in the next line. Groups are told
        // apart by address, and as skupina starts as null, the first storey of a compartment opens
        // a new group.
        const bool prvniEtazSkupiny = skupina != &psk;
        skupina = &psk;
        const QString klic = psk.CeleOznaceniKratce() + c.etaz.text(etaz);
        // Built before the check for species, because both the single row of an empty storey and
        // the species rows take their values from it.
        const SpolecneHodnoty spolecne(odd, dil, por, psk, etaz);
        TDrevinaMN *dreviny = etaz.ExistujiciDrevinaMN();
        // A missing species set and an empty one are treated alike. The storey still appears, with
        // its key alone and no species code, so its areas are not lost from the list.
        if (!dreviny || dreviny->GetCount() == 0) {
            auto *row = radekTypu<TVybLHPZurnakDreviny>(klic);
            TVybLHPZurnakMN::nastavEtaz(*row, odd, dil, por, psk, etaz);
            // nastavEtaz knows only the storey row, so this second call adds the values that exist
            // in the species list alone: nCIL_HS, nLES_OBL, nORG_UROVEN and nORP.
            spolecne.prirad(*row);
            // Ends the work on this storey only; the walk goes on with the next one.
            return;
        }
        int j = 0;
        proKazdouDrevinu(etaz, [&](TDrevina &dr) {
            const QString kod = dr.DR_ZKRVystup();
            // The species code after the hyphen gives each species of the storey its own row, next
            // to the plain key used when there is none.
            auto *row = radekTypu<TVybLHPZurnakDreviny>(klic + QLatin1Char('-') + kod);
            spolecne.prirad(*row);
            // The first species row carries the storey's areas. A storey of area 3 with two
            // species gives rows with 3 and 0, so the column adds up to 3.
            if (j == 0) {
                nastavPlochyEtaze(*row, etaz);
                // The group's area is narrower still: it goes only on the first species row of the
                // group's first storey. If that storey has no species, nastavEtaz has already put
                // the area on its single row.
                if (prvniEtazSkupiny)
                    row->nPSK_P = psk.Plocha();
            }
            ++j;
            row->nDR_ZKR = kod;
            row->nZAST = int(c.drZast.cele(dr));
            row->nTLOUSTKA = int(c.drTloustka.cele(dr));
            row->nVYSKA = int(c.drVyska.cele(dr));
            row->nGen_KLAS = c.drGenKlas.text(dr);
            row->nBON_A = dr.BON_A();
            // These four volumes are those of the one species, whereas the row of a storey without
            // species holds the storey's own figures in the same fields.
            row->nZAS_HA = int(c.drZasHa.cele(dr));
            row->nZAS_CEL = int(c.drZasCel.cele(dr));
            row->nTV_ZAS = int(c.drTV.cele(dr));
            row->nTO_ZAS = int(c.drTO.cele(dr));
            // Damage of the two kinds tested here is added into one figure, so extents of 10 and
            // 20 give 30. Other kinds of damage are passed over, and a species without either kind
            // keeps 0.
            proKazdePoskozeni(dr, [&](int druh, int rozsah) {
                if (druh == kSkodyDruh7 || druh == kSkodyLoupani)
                    row->nSkody += rozsah;
            });
        });
    });
}

} // namespace pluvo
