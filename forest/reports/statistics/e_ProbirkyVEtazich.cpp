/*
 * Picks the storeys with a prescribed cleaning or thinning and writes one table of them.
 * TypProbirkyVEtazich chooses one of six selections and also names the table, so it has to be set
 * before compartments are added and kept until the table is written. pripocti asks bereEtaz about
 * each storey and stores the area it hands back; at writing, zaznamy turns a row into one record,
 * or into none when m_klice refuses its key.
 */
#include "forest/reports/statistics/e_ProbirkyVEtazich.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TProbirkyVEtazich, TSeznEtazi, "LesVypoc")
void TProbirkyVEtazich::declareProperties(PropertyTable<TProbirkyVEtazich> &t)
{
    t.field("NPlochaProb", &Self::NPlochaProb);
}

PLUVO_DEFINE_CLASS(TProbirkyVEtazichMN, TStatistickaMnozina, "LesVypoc")
void TProbirkyVEtazichMN::declareProperties(PropertyTable<TProbirkyVEtazichMN> &t)
{
    t.field("TypProbirkyVEtazich", &Self::TypProbirkyVEtazich);
}

TProbirkyVEtazichMN::TProbirkyVEtazichMN()
{
    SetElementClass(&TProbirkyVEtazich::staticClass());
    SetPredponaName(QStringLiteral("ProbVEt"));
}

namespace {

// Above this area (ha) a cleaning or thinning area is a prescription by
// itself.
constexpr double kPlochaZasahu = 0.005;

// An urgency of "10" or "1a" does not count: the whole text left after the blanks are gone must be
// "1".
bool jeNalehavost1(const QString &nalehavost)
{
    return forest::StripBlanks(nalehavost) == QLatin1String("1");
}

} // namespace

// Sets plocha only when it returns true; otherwise the caller's value stays untouched. With FTV_P
// 0.004 and FTV_POC 1 the storey is a thinning by its count alone: at FVEK 40 it belongs to
// ProbirkaDo40 with plocha 0.004, at FVEK 41 to ProbirkaNad40.
bool TProbirkyVEtazichMN::bereEtaz(TTypProbirkyVEtazich typ, const TEtaz &etaz, double &plocha)
{
    const bool prorezavka = etaz.FPRO_P > kPlochaZasahu || etaz.FPRO_POC > 0;
    const bool probirka = etaz.FTV_P > kPlochaZasahu || etaz.FTV_POC > 0;
    bool bere = false;
    switch (typ) {
    case PlanovaneProrezavky:
        bere = prorezavka;
        break;
    case PlanovaneProrezavkyNal1:
        bere = prorezavka && jeNalehavost1(etaz.FPRO_NAL);
        break;
    case ProbirkaDo40:
        bere = probirka && etaz.FVEK <= 40;
        break;
    case ProbirkaDo40Nal1:
        bere = probirka && etaz.FVEK <= 40 && jeNalehavost1(etaz.FTV_NAL);
        break;
    case ProbirkaNad40:
        bere = probirka && etaz.FVEK > 40;
        break;
    case ProbirkaNad40Nal1:
        bere = probirka && etaz.FVEK > 40 && jeNalehavost1(etaz.FTV_NAL);
        break;
    }
    // The area follows the kind of list, so a storey with both interventions gives FPRO_P to a
    // cleaning list and FTV_P to a thinning list.
    if (bere)
        plocha = typ == PlanovaneProrezavky || typ == PlanovaneProrezavkyNal1 ? etaz.FPRO_P : etaz.FTV_P;
    return bere;
}

QString TProbirkyVEtazichMN::nazevTabulky(TTypProbirkyVEtazich typ)
{
    switch (typ) {
    case PlanovaneProrezavky:
        return QStringLiteral("Pror");
    case PlanovaneProrezavkyNal1:
        return QStringLiteral("ProrNal");
    case ProbirkaDo40:
        return QStringLiteral("Do40");
    case ProbirkaDo40Nal1:
        return QStringLiteral("Do40Nal");
    case ProbirkaNad40:
        return QStringLiteral("Nad40");
    case ProbirkaNad40Nal1:
        return QStringLiteral("Nad40Nal");
    }
    return {};
}

void TProbirkyVEtazichMN::pripocti(TOddeleni &odd)
{
    ProKazdouEtazSeznamu(odd, [&](const EtazSOznacenim &e) {
        double plocha = 0.0;
        if (!bereEtaz(TypProbirkyVEtazich, e.etaz, plocha))
            return;
        auto *row = NovyRadekSeznamu<TProbirkyVEtazich>(*this, e.klic());
        NastavOznaceniEtaze(*row, e);
        row->NPlochaProb = plocha;
    });
}

PopisTabulky TProbirkyVEtazichMN::popisTabulky() const
{
    using bde::FieldType;
    // The 5 key fields are the designation columns that PoleOznaceniEtaze puts first; a column
    // added in front of them would shift the key.
    return {nazevTabulky(TypProbirkyVEtazich) + QStringLiteral(".db"),
            PoleOznaceniEtaze() + QList<bde::FieldDef>{{QStringLiteral("PLOPROB"), FieldType::Float},
                                                       {QStringLiteral("PLOPSK"), FieldType::Float}},
            5,
            QStringLiteral("AAA")};
}

void TProbirkyVEtazichMN::predZaznamy()
{
    m_klice.zacni();
}

std::vector<bde::Row> TProbirkyVEtazichMN::zaznamy(TElement &row) const
{
    const auto &r = static_cast<const TProbirkyVEtazich &>(row);
    const QString tabulka = nazevTabulky(TypProbirkyVEtazich);
    // The designation is the table's whole key, so a second row with the same one must not reach
    // it; an empty result adds no record.
    if (!m_klice.prijmi(tabulka, KlicOznaceniEtaze(r)))
        return {};
    return {ZkratTextyNaPole(ZaznamOznaceniEtaze(r) + bde::Row{r.NPlochaProb, r.NPSK_P}, popisTabulky().pole, tabulka)};
}

} // namespace pluvo
