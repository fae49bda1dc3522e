/*
 * Fills four check lists from the storeys of a compartment and describes the table of each. Every
 * pripocti tests the storeys or their species rows and makes a row for those listed; predZaznamy
 * then resets the state kept for one writing, and zaznam or zaznamy turns rows into records in the
 * column order of popisTabulky. The three storey lists refuse repeated keys through m_klice, while
 * the species list numbers its records instead. Columns and record values are matched by position,
 * so both have to change together.
 */
#include "forest/reports/statistics/e_SeznamyEtazi.h"

#include "forest/model/levels/e_Drevina.h"
#include "forest/reports/statistics/e_EtazeDleStupnu.h"
#include "forest/reports/statistics/e_ProbirkyVEtazich.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

namespace {

// The designation texts behind a sort key's padded numbers.
QString OznaceniRadkuSeznamu(const TSeznEtazi &r)
{
    // Only the compartment is padded, so that as text compartment 7 sorts before 12. Compartment 7
    // with the texts "B", "a", "5" and "5" gives "0007Ba55".
    return forest::PadLeft(QString::number(r.NOdd), 4, QLatin1Char('0')) + r.NDil + r.NPor + r.NPSK + r.NEtaz;
}

} // namespace

// ------------------------------------------------------------ rows

PLUVO_DEFINE_CLASS(TSeznDrevinHmotn, TOwnerEntity, "LesVypoc")
void TSeznDrevinHmotn::declareProperties(PropertyTable<TSeznDrevinHmotn> &t)
{
    t.field("NOdd", &Self::NOdd);
    t.field("NDil", &Self::NDil);
    t.field("NPor", &Self::NPor);
    t.field("NPSK", &Self::NPSK);
    t.field("NEtaz", &Self::NEtaz);
    t.field("NDR_ZKR", &Self::NDR_ZKR);
    t.field("NZAST", &Self::NZAST);
    t.field("NHmotnatost", &Self::NHmotnatost);
}

PLUVO_DEFINE_CLASS(TZpusobZjZasob, TSeznEtazi, "LesVypoc")
void TZpusobZjZasob::declareProperties(PropertyTable<TZpusobZjZasob> &t)
{
    t.field("NM_Z_ZASOBY", &Self::NM_Z_ZASOBY);
    // Computed from the fields at each read, so it follows any change of them and cannot be set.
    t.readOnly("M_Z_ZASOBYOddDilPorPSK", &Self::M_Z_ZASOBYOddDilPorPSK);
}

QString TZpusobZjZasob::M_Z_ZASOBYOddDilPorPSK() const
{
    // Method 3 in front of "0007Ba55" gives "030007Ba55", so sorting by this text groups the rows
    // by method first.
    return forest::PadLeft(QString::number(NM_Z_ZASOBY), 2, QLatin1Char('0')) + OznaceniRadkuSeznamu(*this);
}

PLUVO_DEFINE_CLASS_NOPROPS(THoliny_vxyz, TSeznEtazi, "LesVypoc")

PLUVO_DEFINE_CLASS(TMytEtZakm6, TSeznEtazi, "LesVypoc")
void TMytEtZakm6::declareProperties(PropertyTable<TMytEtZakm6> &t)
{
    t.field("NHS", &Self::NHS);
    t.field("NZAKM", &Self::NZAKM);
    t.field("NZas_Celk", &Self::NZas_Celk);
    t.field("NPlochaTezby", &Self::NPlochaTezby);
    t.field("NObjemTezby", &Self::NObjemTezby);
    t.readOnly("HSODDDILPOR", &Self::HSODDDILPOR);
}

QString TMytEtZakm6::HSODDDILPOR() const
{
    // The set "45" becomes "0045" before the designation, so rows sort by management set and then
    // by storey.
    return forest::PadLeft(NHS, 4, QLatin1Char('0')) + OznaceniRadkuSeznamu(*this);
}

// ------------------------------------------------------------ mean stem volumes

PLUVO_DEFINE_CLASS_NOPROPS(TSeznDrevinHmotnMN, TStatistickaMnozina, "LesVypoc")

TSeznDrevinHmotnMN::TSeznDrevinHmotnMN()
{
    SetElementClass(&TSeznDrevinHmotn::staticClass());
    // The base set names each row with this prefix, a blank and the row's key, and checks those
    // names when it looks a row up.
    SetPredponaName(QStringLiteral("DrevHmotn"));
}

// Lists species rows, not storeys: a storey gives as many rows as it has species that pass
// jeVSeznamu, and none when no species does.
void TSeznDrevinHmotnMN::pripocti(TOddeleni &odd)
{
    ProKazdouEtazSeznamu(odd, [&](const EtazSOznacenim &e) {
        QString klic;
        proKazdouDrevinu(e.etaz, [&](TDrevina &dr) {
            const double hmotnatost = dr.HMOT();
            if (!jeVSeznamu(hmotnatost))
                return;
            // The storey's key is built at its first listed species and reused for the others;
            // storeys with nothing to list never pay for it.
            if (klic.isEmpty())
                klic = e.klic();
            auto *row = NovyRadekSeznamu<TSeznDrevinHmotn>(*this, klic + dr.DR_ZKR());
            row->NOdd = e.odd.ODD();
            row->NDil = e.dil.DIL();
            row->NPor = e.por.POR();
            row->NPSK = e.psk.PSK();
            row->NEtaz = e.etaz.ETAZ();
            row->NDR_ZKR = dr.DR_ZKR();
            row->NZAST = dr.FZAST;
            row->NHmotnatost = hmotnatost;
        });
    });
}

PopisTabulky TSeznDrevinHmotnMN::popisTabulky() const
{
    using bde::FieldType;
    // The 7 key fields are the five designation columns, ID and DR_ZKR. ID differs in every record
    // of one writing, so a species that occurs twice in a storey keeps both its records without a
    // key check.
    return {QStringLiteral("DrevHmot.db"),
            PoleOznaceniEtaze() + QList<bde::FieldDef>{{QStringLiteral("ID"), FieldType::Integer},
                                                       {QStringLiteral("DR_ZKR"), FieldType::String, 4},
                                                       {QStringLiteral("ZAST"), FieldType::Integer},
                                                       {QStringLiteral("Hmotnat"), FieldType::Float}},
            7,
            QStringLiteral("AAA")};
}

void TSeznDrevinHmotnMN::predZaznamy()
{
    // Each writing numbers its records from 0; without the reset a second table of the same set
    // would carry on where the first ended.
    m_pozice = 0;
}

bde::Row TSeznDrevinHmotnMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TSeznDrevinHmotn &>(row);
    // Each call uses up one number, so it must run once per record and in set order for ID to give
    // the row's position. The counter is mutable because the method is const.
    return ZkratTextyNaPole({r.NOdd, r.NDil, r.NPor, r.NPSK, r.NEtaz, m_pozice++, r.NDR_ZKR, r.NZAST, r.NHmotnatost},
                            popisTabulky().pole, QStringLiteral("DrevHmot"));
}

// ------------------------------------------------------------ stock methods

PLUVO_DEFINE_CLASS_NOPROPS(TZpusobZjZasobMN, TStatistickaMnozina, "LesVypoc")

TZpusobZjZasobMN::TZpusobZjZasobMN()
{
    SetElementClass(&TZpusobZjZasob::staticClass());
    SetPredponaName(QStringLiteral("ZpZZasob"));
}

// One row per storey whose method passes jeVSeznamu; methods 0 and 4 leave no row at all.
void TZpusobZjZasobMN::pripocti(TOddeleni &odd)
{
    ProKazdouEtazSeznamu(odd, [&](const EtazSOznacenim &e) {
        if (!jeVSeznamu(e.etaz.FM_Z_ZASOBY))
            return;
        auto *row = NovyRadekSeznamu<TZpusobZjZasob>(*this, e.klic());
        NastavOznaceniEtaze(*row, e);
        row->NM_Z_ZASOBY = e.etaz.FM_Z_ZASOBY;
    });
}

PopisTabulky TZpusobZjZasobMN::popisTabulky() const
{
    using bde::FieldType;
    // The method stands before the designation and is part of the 6 key fields, so a keyed table
    // is ordered by method and then by storey.
    return {QStringLiteral("ZpZZasob.db"),
            QList<bde::FieldDef>{{QStringLiteral("M_Z_ZASOBY"), FieldType::Integer}} + PoleOznaceniEtaze() +
                QList<bde::FieldDef>{{QStringLiteral("PSK_P"), FieldType::Float}},
            6,
            QStringLiteral("AAA")};
}

void TZpusobZjZasobMN::predZaznamy()
{
    m_klice.zacni();
}

std::vector<bde::Row> TZpusobZjZasobMN::zaznamy(TElement &row) const
{
    const auto &r = static_cast<const TZpusobZjZasob &>(row);
    const QString tabulka = QStringLiteral("ZpZZasob");
    // The method belongs to the checked key because it belongs to the table's key: one designation
    // under methods 1 and 2 gives two records. The bar keeps method 1 before "12" apart from
    // method 11 before "2".
    if (!m_klice.prijmi(tabulka, QString::number(r.NM_Z_ZASOBY) + QLatin1Char('|') + KlicOznaceniEtaze(r)))
        return {};
    return {ZkratTextyNaPole(bde::Row{r.NM_Z_ZASOBY} + ZaznamOznaceniEtaze(r) + bde::Row{r.NPSK_P},
                             popisTabulky().pole, tabulka)};
}

// ------------------------------------------------------------ clear-cut storeys

PLUVO_DEFINE_CLASS_NOPROPS(THoliny_vxyzMN, TStatistickaMnozina, "LesVypoc")

THoliny_vxyzMN::THoliny_vxyzMN()
{
    SetElementClass(&THoliny_vxyz::staticClass());
    SetPredponaName(QStringLiteral("Hol_vxyz"));
}

void THoliny_vxyzMN::pripocti(TOddeleni &odd)
{
    ProKazdouEtazSeznamu(odd, [&](const EtazSOznacenim &e) {
        // A storey may have no species set at all, and a null pointer counts here the same as an
        // empty set.
        const TDrevinaMN *dreviny = e.etaz.ExistujiciDrevinaMN();
        if ((dreviny && dreviny->GetCount() > 0) || !e.etaz.JeIndex_vxyz() || e.etaz.FVEK != 0)
            return;
        auto *row = NovyRadekSeznamu<THoliny_vxyz>(*this, e.klic());
        NastavOznaceniEtaze(*row, e);
        // Set after NastavOznaceniEtaze, so the value written as ETAZ_PP is the storey's own
        // FETAZ_PP whatever that call left in the field.
        row->NEtaz_PP1 = e.etaz.FETAZ_PP;
    });
}

PopisTabulky THoliny_vxyzMN::popisTabulky() const
{
    using bde::FieldType;
    return {QStringLiteral("Hol_vxyz.db"),
            PoleOznaceniEtaze() + QList<bde::FieldDef>{{QStringLiteral("ETAZ_PP"), FieldType::Float}},
            5,
            QStringLiteral("AAA")};
}

void THoliny_vxyzMN::predZaznamy()
{
    m_klice.zacni();
}

std::vector<bde::Row> THoliny_vxyzMN::zaznamy(TElement &row) const
{
    const auto &r = static_cast<const THoliny_vxyz &>(row);
    const QString tabulka = QStringLiteral("Hol_vxyz");
    // All 5 key fields are designation columns, so the designation alone decides whether a record
    // would repeat.
    if (!m_klice.prijmi(tabulka, KlicOznaceniEtaze(r)))
        return {};
    return {ZkratTextyNaPole(ZaznamOznaceniEtaze(r) + bde::Row{r.NEtaz_PP1}, popisTabulky().pole, tabulka)};
}

// ------------------------------------------------------------ low stocking

PLUVO_DEFINE_CLASS_NOPROPS(TMytEtZakm6MN, TStatistickaMnozina, "LesVypoc")

TMytEtZakm6MN::TMytEtZakm6MN()
{
    SetElementClass(&TMytEtZakm6::staticClass());
    SetPredponaName(QStringLiteral("MytZakm6"));
}

void TMytEtZakm6MN::pripocti(TOddeleni &odd)
{
    ProKazdouEtazSeznamu(odd, [&](const EtazSOznacenim &e) {
        // FZAKM 6 with FVEK 21 gets as far as the MZD question, while FZAKM 7 or FVEK 20 drops out
        // before it. The first two limits repeat those in jeVSeznamu and must change with them, or
        // a limit loosened only there would have no effect.
        const TEtaz &etaz = e.etaz;
        // The cheap tests first: whether MZD is required asks the unit's rule.
        if (etaz.FZAKM > 6 || etaz.FVEK <= 20 || !jeVSeznamu(etaz.FZAKM, etaz.FVEK, etaz.MusiBytMZD()))
            return;
        auto *row = NovyRadekSeznamu<TMytEtZakm6>(*this, e.klic());
        NastavOznaceniEtaze(*row, e);
        row->NHS = etaz.FHS;
        row->NZAKM = etaz.FZAKM;
        row->NPlochaTezby = etaz.FTO_P;
        // Kept on the row for readers of its properties; the table has no column for it.
        row->NZas_Celk = etaz.Etaz_ZAS_CELK();
        row->NObjemTezby = etaz.SoucetDrevin("DR_TO");
    });
}

PopisTabulky TMytEtZakm6MN::popisTabulky() const
{
    using bde::FieldType;
    // The management set leads the 6 key fields, so storeys of one set stand together in a keyed
    // table.
    return {QStringLiteral("MytZakm6.db"),
            QList<bde::FieldDef>{{QStringLiteral("HS"), FieldType::String, 6}} + PoleOznaceniEtaze() +
                QList<bde::FieldDef>{{QStringLiteral("ZAKM"), FieldType::Integer},
                                     {QStringLiteral("PSK_P"), FieldType::Float},
                                     {QStringLiteral("PL_TEZBY"), FieldType::Float},
                                     {QStringLiteral("OBJ_TEZBY"), FieldType::Integer}},
            6,
            QStringLiteral("AAA")};
}

void TMytEtZakm6MN::predZaznamy()
{
    m_klice.zacni();
}

std::vector<bde::Row> TMytEtZakm6MN::zaznamy(TElement &row) const
{
    const auto &r = static_cast<const TMytEtZakm6 &>(row);
    const QString tabulka = QStringLiteral("MytZakm6");
    // The management set is checked along with the designation, matching the table's key fields.
    if (!m_klice.prijmi(tabulka, r.NHS + QLatin1Char('|') + KlicOznaceniEtaze(r)))
        return {};
    return {ZkratTextyNaPole(bde::Row{r.NHS} + ZaznamOznaceniEtaze(r) +
                                 bde::Row{r.NZAKM, r.NPSK_P, r.NPlochaTezby, r.NObjemTezby},
                             popisTabulky().pole, tabulka)};
}

// ------------------------------------------------------------ registration

void InitSeznamyEtazi()
{
    // One call also covers the classes of the two other list headers included above, each set
    // class together with the row class it creates.
    RegisterElementClasses<TViceEtazStup1, TEtazStup1Drev, TViceEtazStupMN, TEtazStup1MN, TViceEtazStup1aMN,
                           TViceEtazStup2aMN, TViceEtazStup3aMN, TViceEtazStup4aMN, TViceEtazStupVseMN,
                           TEtazStup1DrevMN, TProbirkyVEtazich, TProbirkyVEtazichMN, TSeznDrevinHmotn,
                           TZpusobZjZasob, THoliny_vxyz, TMytEtZakm6, TSeznDrevinHmotnMN, TZpusobZjZasobMN,
                           THoliny_vxyzMN, TMytEtZakm6MN>();
}

} // namespace pluvo
