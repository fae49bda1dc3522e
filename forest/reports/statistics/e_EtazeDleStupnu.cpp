/*
 * Collects storeys by age degree into lists for printing and tables, and works out the species
 * composition of the first degree by area. The lists take rows compartment by compartment in
 * pripocti; when a table is written, predZaznamy restarts the record number and zaznam gives one
 * record per row. DrevinyPlZast works on the finished species rows: it sums the area of each
 * species, turns the sums into percentages and offers the species worth listing through uvedene.
 */
#include "forest/reports/statistics/e_EtazeDleStupnu.h"

#include "forest/model/levels/e_Drevina.h"
#include "forest/reports/statistics/SeznamyEtaziPomoc.h"

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TViceEtazStup1, TSeznEtazi, "LesVypoc")

PLUVO_DEFINE_CLASS(TEtazStup1Drev, TSeznEtazi, "LesVypoc")
void TEtazStup1Drev::declareProperties(PropertyTable<TEtazStup1Drev> &t)
{
    t.field("tisknoutVse", &Self::tisknoutVse);
    t.field("StZakm", &Self::StZakm);
    t.field("StDrev", &Self::StDrev);
    t.field("StZast", &Self::StZast);
    t.field("StVyska", &Self::StVyska);
}

// ------------------------------------------------------------ storey lists

PLUVO_DEFINE_CLASS_NOPROPS(TViceEtazStupMN, TStatistickaMnozina, "LesVypoc")
PLUVO_DEFINE_CLASS_NOPROPS(TEtazStup1MN, TViceEtazStupMN, "LesVypoc")
PLUVO_DEFINE_CLASS_NOPROPS(TViceEtazStup1aMN, TViceEtazStupMN, "LesVypoc")
PLUVO_DEFINE_CLASS_NOPROPS(TViceEtazStup2aMN, TViceEtazStupMN, "LesVypoc")
PLUVO_DEFINE_CLASS_NOPROPS(TViceEtazStup3aMN, TViceEtazStupMN, "LesVypoc")
PLUVO_DEFINE_CLASS_NOPROPS(TViceEtazStup4aMN, TViceEtazStupMN, "LesVypoc")
PLUVO_DEFINE_CLASS_NOPROPS(TViceEtazStupVseMN, TViceEtazStupMN, "LesVypoc")

TViceEtazStupMN::TViceEtazStupMN() : TViceEtazStupMN(kZadnyStupen, true) {}

// These two values are all that tells one storey list from another: the degree to take, and
// whether only stand groups with more than one storey count. The default constructor passes
// kZadnyStupen, with which pripocti collects nothing.
TViceEtazStupMN::TViceEtazStupMN(int stupen, bool jenViceEtazi) : m_stupen(stupen), m_jenViceEtazi(jenViceEtazi)
{
    SetElementClass(&TViceEtazStup1::staticClass());
    SetPredponaName(QStringLiteral("VicEtSt1"));
}

void TViceEtazStupMN::pripocti(TOddeleni &odd)
{
    if (m_stupen == kZadnyStupen)
        return;
    ProKazdouEtazSeznamu(odd, [&](const EtazSOznacenim &e) {
        if (m_stupen != kKazdyStupen && e.etaz.VekovyStupen() != m_stupen)
            return;
        // The number of storeys is that of the whole stand group, not of its storeys in the wanted
        // degree: a group with one storey in degree 1 and another in degree 4 passes for either.
        if (m_jenViceEtazi && e.pocetEtaziSkupiny() <= 1)
            return;
        auto *row = NovyRadekSeznamu<TViceEtazStup1>(*this, e.klic());
        NastavOznaceniEtaze(*row, e);
        if (m_jenViceEtazi)
            row->NStareOzn = e.psk.FStareOzn;
        else
            row->NVek = e.etaz.FVEK;
    });
}

PopisTabulky TViceEtazStupMN::popisTabulky() const
{
    using bde::FieldType;
    // The six lists write one label, whatever their table's name.
    return {QStringLiteral("VicEtSt1.db"),
            PoleOznaceniEtaze() + QList<bde::FieldDef>{{QStringLiteral("ID"), FieldType::Integer},
                                                       {QStringLiteral("PSK_P"), FieldType::Float},
                                                       {QStringLiteral("ETAZ_PS"), FieldType::Float},
                                                       {QStringLiteral("STARE_OZN"), FieldType::String, 12}},
            6,
            QStringLiteral("AAA")};
}

void TViceEtazStupMN::predZaznamy()
{
    // zaznam raises this number with each record. Without the reset a second writing would go on
    // from the last ID instead of starting at 0.
    m_pozice = 0;
}

bde::Row TViceEtazStupMN::zaznam(TElement &row) const
{
    // The order has to match popisTabulky: the storey's designation, ID, the two areas, the old
    // label. Texts are cut to the widths of that same description, so a changed field width takes
    // effect here by itself.
    const auto &r = static_cast<const TSeznEtazi &>(row);
    return ZkratTextyNaPole(ZaznamOznaceniEtaze(r) + bde::Row{m_pozice++, r.NPSK_P, r.NEtaz_PS1, r.NStareOzn},
                            popisTabulky().pole, QStringLiteral("VicEtSt1"));
}

// ------------------------------------------------------------ species list

PLUVO_DEFINE_CLASS_NOPROPS(TEtazStup1DrevMN, TStatistickaMnozina, "LesVypoc")

TEtazStup1DrevMN::TEtazStup1DrevMN()
{
    SetElementClass(&TEtazStup1Drev::staticClass());
    SetPredponaName(QStringLiteral("EtSt1Dr"));
}

// Makes one row per species of each storey in age degree 1, all of them with the key of their
// storey. A storey without species leaves no row.
void TEtazStup1DrevMN::pripocti(TOddeleni &odd)
{
    ProKazdouEtazSeznamu(odd, [&](const EtazSOznacenim &e) {
        if (e.etaz.VekovyStupen() != 1)
            return;
        bool prvni = true;
        const QString klic = e.klic();
        proKazdouDrevinu(e.etaz, [&](TDrevina &dr) {
            auto *row = NovyRadekSeznamu<TEtazStup1Drev>(*this, klic);
            NastavOznaceniEtaze(*row, e);
            // True on the first species row of a storey only, so a reader can tell where a new
            // storey begins although its data are repeated on each row.
            row->tisknoutVse = prvni;
            row->NVek = e.etaz.FVEK;
            row->StZakm = e.etaz.FZAKM;
            row->StDrev = dr.DR_ZKR();
            row->StZast = dr.FZAST;
            row->StVyska = dr.FVYSKA;
            prvni = false;
        });
    });
}

PopisTabulky TEtazStup1DrevMN::popisTabulky() const
{
    using bde::FieldType;
    return {QStringLiteral("EtSt1Dr.db"),
            PoleOznaceniEtaze() + QList<bde::FieldDef>{{QStringLiteral("ID"), FieldType::Integer},
                                                       {QStringLiteral("VEK"), FieldType::Integer},
                                                       {QStringLiteral("ZAKM"), FieldType::Integer},
                                                       {QStringLiteral("PSK_P"), FieldType::Float},
                                                       {QStringLiteral("ETAZ_PS"), FieldType::Float},
                                                       {QStringLiteral("STARE_OZN"), FieldType::String, 12},
                                                       {QStringLiteral("DREV"), FieldType::String, 4},
                                                       {QStringLiteral("ZAST"), FieldType::Integer},
                                                       {QStringLiteral("VYSKA"), FieldType::Integer}},
            6,
            QStringLiteral("AAA")};
}

void TEtazStup1DrevMN::predZaznamy()
{
    m_pozice = 0;
}

bde::Row TEtazStup1DrevMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TEtazStup1Drev &>(row);
    return ZkratTextyNaPole(ZaznamOznaceniEtaze(r) + bde::Row{m_pozice++, r.NVek, r.StZakm, r.NPSK_P, r.NEtaz_PS1,
                                                              r.NStareOzn, r.StDrev, r.StZast, r.StVyska},
                            popisTabulky().pole, QStringLiteral("EtSt1Dr"));
}

// ------------------------------------------------------------ composition

const QStringList &DrevinyPlZast::PredvoleneKody()
{
    // Codes are padded to three characters, "SM" to "SM ". Their order here is also the order in
    // which uvedene gives the species.
    static const QStringList kody = [] {
        const char *const zkratky[] = {
            "SM", "SMP", "SMC", "SMS", "SMO", "SME", "SMX", "JD",  "JDO", "JDJ", "JDK", "JDV", "JDX", "DG",
            "BO", "BOC", "BKS", "VJ",  "LMB", "BOP", "BOX", "KOS", "BL",  "MD",  "MDX", "TS",  "JAL", "JX",
            "DB", "DBS", "DBZ", "DBC", "DBP", "DBB", "DBX", "CER", "BK",  "HB",  "JV",  "KL",  "BB",  "JVJ",
            "JVX", "JS", "JSA", "JSU", "JL",  "JLH", "JLV", "AK",  "BR",  "BRP", "JR",  "BRK", "MK",  "OR",
            "ORC", "PL", "TR",  "STR", "HR",  "JB",  "LTX", "LP",  "LPV", "LPS", "OL",  "OLS", "OLZ", "OS",
            "TP",  "TPC", "TPX", "TPS", "JIV", "VR",  "KS",  "KJ",  "PJ",  "LMX", "KR",  "SOU", "SOL", "SOJ"};
        QStringList out;
        for (const char *z : zkratky)
            out << forest::PadRight(QString::fromLatin1(z), 3, QLatin1Char(' '));
        return out;
    }();
    return kody;
}

void DrevinyPlZast::NulujDrevinyPlZast()
{
    // Every listed species starts with no area and no rows, which also drops species added by an
    // earlier calculation. The flag is raised again because an earlier run with a zero sum may
    // have lowered it.
    m_polozky.clear();
    for (const QString &kod : PredvoleneKody())
        m_polozky.push_back({kod});
    m_maPodily = true;
}

void DrevinyPlZast::PripoctiDoDrevinyPlZast(const TEtazStup1Drev &row)
{
    // The species' share of the storey's area: 40 percent of 2.5 gives 1.0.
    const double a = row.StZast * row.NEtaz_PS1 / 100.0;
    // Blanks are stripped on both sides of the comparison, since the listed codes are padded and
    // "SM " has to meet "SM".
    const QString kod = forest::StripBlanks(row.StDrev);
    bool nalezeno = false;
    for (TDrevinaPlZast &p : m_polozky) {
        if (forest::StripBlanks(p.dDR_ZKR) != kod)
            continue;
        p.plocha += a;
        ++p.pocetRadku;
        nalezeno = true;
    }
    // A species outside the list is added after the listed ones, with its area and a row count of
    // 1, so no area drops out of the sum.
    if (!nalezeno)
        m_polozky.push_back({row.StDrev, a, 0.0, 1});
}

// Starts from empty sums, so a repeated call replaces the result. The shares are rounded to
// hundredths and the largest one then takes up the difference, which makes them add up to 100.
void DrevinyPlZast::SpocitejDrevinyPlZast(const std::vector<TEtazStup1Drev *> &rows)
{
    NulujDrevinyPlZast();
    for (const TEtazStup1Drev *row : rows)
        PripoctiDoDrevinyPlZast(*row);
    double s = 0.0;
    for (const TDrevinaPlZast &p : m_polozky)
        s += p.plocha;
    if (s == 0.0) {
        // No species row has an area: the shares would divide by zero.
        m_maPodily = false;
        // Leaving here keeps the row counts, by which uvedene still lists the species that occur.
        ProtokolRadek(QStringLiteral("Dřeviny prvního věkového stupně: součet ploch je nulový, "
                                     "podíly dřevin se neuvádějí."));
        return;
    }
    double soucet = 0.0;
    TDrevinaPlZast *nejvetsi = nullptr;
    for (TDrevinaPlZast &p : m_polozky) {
        p.zastoup = std::nearbyint(p.plocha / s * 10000.0) / 100.0;
        soucet += p.zastoup;
        // On equal shares the earlier species stays the largest. Three species of equal area get
        // 33.33 each, 99.99 together, and the first is raised to 33.34. The pointer is set by the
        // loop, as the listed codes are always present, and stays valid because nothing is added
        // to the items meanwhile.
        if (!nejvetsi || p.zastoup > nejvetsi->zastoup)
            nejvetsi = &p;
    }
    // Kept to hundredths: the remainder of a sum of hundredths is one.
    nejvetsi->zastoup = std::nearbyint((nejvetsi->zastoup + 100.0 - soucet) * 100.0) / 100.0;
}

// With shares, a species needs an area above a tiny threshold; without them, one row is enough.
// The pointers lead into the object's own items and must not be used after the next calculation.
std::vector<const TDrevinaPlZast *> DrevinyPlZast::uvedene() const
{
    std::vector<const TDrevinaPlZast *> out;
    for (const TDrevinaPlZast &p : m_polozky)
        if (m_maPodily ? p.plocha > 1e-7 : p.pocetRadku > 0)
            out.push_back(&p);
    return out;
}

DrevinyPlZast &DrevinyPlZastJednotky()
{
    // One composition is shared by the whole program, made on the first call. Whoever calculates
    // anew replaces the result for all its readers.
    static DrevinyPlZast slozeni;
    return slozeni;
}

} // namespace pluvo
