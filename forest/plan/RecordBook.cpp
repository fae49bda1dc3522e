/*
 * Derives keys and texts from the rows of a forest record book and condenses the rows into two
 * summaries, the annual report and the bark-beetle balance. The key from StoreyRecordBookKey ties
 * the parts together: it groups rows into report columns, finds the current row and picks the rows
 * of one storey. The book owns both summaries and builds them on first request. The getters then
 * reuse them until the year, or for the report also the owner code, changes; the aktualizuj
 * methods rebuild them unconditionally.
 */
#include "forest/plan/RecordBook.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/text/TextHelpers.h"

#include <QHash>

namespace pluvo {

namespace {

constexpr const char *kRecordBookUnit = "RecordBook";

// The fixed width lets joined numbers compare as text in the same order as their values, as long
// as they are not negative and fit the width.
QString padded(int number, int width, QChar fill = QLatin1Char('0'))
{
    return forest::PadLeft(QString::number(number), width, fill);
}

// The storey as read: its normal form, or that of the group's first part.
QString storeyOf(const QString &storey, const QString &group)
{
    // The group stands in when the storey has no normal form: an empty storey in group "4/2" gives
    // the normal form of "4". A group without a slash is used whole.
    const QString own = forest::NormalizedStoreyCode(storey);
    return own.isEmpty() ? forest::NormalizedStoreyCode(group.section(QLatin1Char('/'), 0, 0)) : own;
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The summaries round each row
// before adding, so two rows of 2.5 count as 4, not 5.
int rounded(double quantity)
{
    return int(RoundHalfEven(quantity));
}

} // namespace

// ------------------------------------------------------------ rows

PLUVO_DEFINE_CLASS(TRadekLHEvidence, TObecnyLesniPrvek, kRecordBookUnit)

void TRadekLHEvidence::declareProperties(PropertyTable<TRadekLHEvidence> &t)
{
    t.field("ODD", &Self::FODD);
    t.field("DIL", &Self::FDIL);
    t.field("POR", &Self::FPOR);
    // PSK and ETAZ go through accessors because reading normalises: the fields keep the text as it
    // was set, while readers of the property get the normal form.
    t.add("PSK", &Self::PSK, &Self::SetPSK);
    t.add("ETAZ", &Self::ETAZ, &Self::SetETAZ);
    t.field("MAJ_KOD", &Self::FMAJ_KOD);
    t.field("MAJ_DRUH", &Self::FMAJ_DRUH);
    t.field("CisloDokladu", &Self::FCisloDokladu);
    t.field("DruhUkonu", &Self::FDruhUkonu);
    t.field("DruhPohybu", &Self::FDruhPohybu);
    t.field("Vykon", &Self::FVykon);
    t.field("PodVykon", &Self::FPodVykon);
    t.field("Rok", &Self::FRok);
    t.field("Mesic", &Self::FMesic);
    t.field("Den", &Self::FDen);
    t.field("Drevina", &Self::FDrevina);
    t.field("JeMZD", &Self::FJeMZD);
    t.field("RokZadani", &Self::FRokZadani);
    t.field("MesicZadani", &Self::FMesicZadani);
    t.field("DenZadani", &Self::FDenZadani);
    t.field("ZadaniHodina", &Self::FZadaniHodina);
    t.field("ZadaniMinuta", &Self::FZadaniMinuta);
    t.field("ZadaniVterina", &Self::FZadaniVterina);
    t.field("Plocha", &Self::FPlocha);
    t.field("Mnozstvi", &Self::FMnozstvi);
    t.field("Poznamka", &Self::FPoznamka);
    t.field("PrirustekHoliny", &Self::FPrirustekHoliny);
    t.readOnly("OddDilPorPskEt", &Self::OddDilPorPskEt);
    t.readOnly("OddDilPorPskEtMinus", &Self::OddDilPorPskEtMinus);
    t.readOnly("VykPodvykDat", &Self::VykPodvykDat);
    t.readOnly("RokMesicVykon", &Self::RokMesicVykon);
    t.readOnly("CasZadani", &Self::CasZadani);
    t.readOnly("Kod", &Self::Kod);
    t.readOnly("NazevCinnosti", &Self::NazevCinnosti);
    t.readOnly("Srafa", &Self::Srafa);
}

QString TRadekLHEvidence::PSK() const
{
    return forest::NormalizeDesignation(FPSK);
}

// Passes the raw FPSK, since storeyOf takes the part before the slash itself and normalises it
// afterwards.
QString TRadekLHEvidence::ETAZ() const
{
    return storeyOf(FETAZ, FPSK);
}

QString TRadekLHEvidence::OddDilPorPskEt() const
{
    return padded(FODD, 4, QLatin1Char(' ')) + FDIL + FPOR + PSK() + ETAZ();
}

// Built by the same function that makes a storey's key, so that rows and storeys match by plain
// text comparison. Changing the format in one place alone would leave storeys without their rows.
QString TRadekLHEvidence::OddDilPorPskEtMinus() const
{
    return StoreyRecordBookKey(FODD, FDIL, FPOR, FPSK, FETAZ);
}

// Sorts by activity, then sub-activity, then date. Activity 111, sub-activity 5 on 7 March 2024
// gives "0111" "005" "02024" "003" "007", joined without separators.
QString TRadekLHEvidence::VykPodvykDat() const
{
    return padded(FVykon, 4) + padded(FPodVykon, 3) + padded(FRok, 5) + padded(FMesic, 3) + padded(FDen, 3);
}

// Year and month lead here, so sorting by this key puts the rows of a month together and orders
// them by activity within it.
QString TRadekLHEvidence::RokMesicVykon() const
{
    return padded(FRok, 5) + padded(FMesic, 3) + padded(FVykon, 4);
}

// Runs from the year of entry down to the second, largest unit first, so text order is the order
// of entry.
QString TRadekLHEvidence::CasZadani() const
{
    return padded(FRokZadani, 5) + padded(FMesicZadani, 3) + padded(FDenZadani, 3) + padded(FZadaniHodina, 3) +
           padded(FZadaniMinuta, 3) + padded(FZadaniVterina, 3);
}

TRadekLHEvidenceMN *TRadekLHEvidence::OwnerRadekLHEvidenceMN() const
{
    return OwnerTypu<TRadekLHEvidenceMN>();
}

// Looks up the combined code in the book's activity table; activity 111 with sub-activity 5 is
// searched as "111005". A row outside a book has no table to ask and gives an empty text.
QString TRadekLHEvidence::NazevCinnosti() const
{
    const TRadekLHEvidenceMN *book = OwnerRadekLHEvidenceMN();
    if (!book)
        return {};
    return LookupCodeText(book->CiselVykonPodVykon(), QStringLiteral("Kod"), QString::number(Kod()),
                          QStringLiteral("POPIS"));
}

QString TRadekLHEvidence::Srafa() const
{
    const TRadekLHEvidenceMN *book = OwnerRadekLHEvidenceMN();
    if (!book)
        return {};
    // A book without an activity table answers "*", which keeps this case apart from a row without
    // a book, whose answer is empty.
    if (!book->CiselVykonPodVykon())
        return QStringLiteral("*");
    return LookupCodeText(book->CiselVykonPodVykon(), QStringLiteral("Kod"), QString::number(Kod()),
                          QStringLiteral("SRAFA"));
}

// ------------------------------------------------------------ annual report

PLUVO_DEFINE_CLASS(TSloupecRocniVykaz, TObecnyLesniPrvek, kRecordBookUnit)

void TSloupecRocniVykaz::declareProperties(PropertyTable<TSloupecRocniVykaz> &t)
{
    t.field("Odd", &Self::FOdd);
    t.field("DIL", &Self::FDIL);
    t.field("POR", &Self::FPOR);
    t.field("PSK", &Self::FPSK);
    t.add("Etaz", &Self::Etaz, &Self::SetEtaz);
    t.field("ZalesneniNelesnichPud", &Self::FZalesneniNelesnichPud);
    t.field("VznikHoliny", &Self::FVznikHoliny);
    t.field("Zalesneni", &Self::FZalesneni);
    t.field("ZalesneniMZD", &Self::FZalesneniMZD);
    t.field("Prorezavky", &Self::FProrezavky);
    t.field("Probirky40", &Self::FProbirky40);
    t.field("PU", &Self::FPU);
    t.field("MU", &Self::FMU);
    t.field("PN", &Self::FPN);
    t.field("MN", &Self::FMN);
    t.field("Kurovec", &Self::FKurovec);
    t.readOnly("TezbaCelkem", &Self::TezbaCelkem);
    t.readOnly("OddDilPorPskEtMinus", &Self::OddDilPorPskEtMinus);
    t.readOnly("OddDilPorPskEt", &Self::OddDilPorPskEt);
}

// The fallback to the group's first part does no normalising. Columns made by aktualizujRocniVykaz
// already carry normalised values from the row.
QString TSloupecRocniVykaz::Etaz() const
{
    return FEtaz.isEmpty() ? FPSK.section(QLatin1Char('/'), 0, 0) : FEtaz;
}

QString TSloupecRocniVykaz::OddDilPorPskEt() const
{
    return padded(FOdd, 4, QLatin1Char(' ')) + FDIL + FPOR + FPSK + Etaz();
}

QString TSloupecRocniVykaz::OddDilPorPskEtMinus() const
{
    return padded(FOdd, 4, QLatin1Char('-')) + FDIL + FPOR + FPSK + Etaz();
}

// Leaves the stand designations alone, so a totals column keeps them blank. TezbaCelkem needs no
// adding because it is computed from the summed parts.
void TSloupecRocniVykaz::Pricti(const TSloupecRocniVykaz &o)
{
    FZalesneniNelesnichPud += o.FZalesneniNelesnichPud;
    FVznikHoliny += o.FVznikHoliny;
    FZalesneni += o.FZalesneni;
    FZalesneniMZD += o.FZalesneniMZD;
    FProrezavky += o.FProrezavky;
    FProbirky40 += o.FProbirky40;
    FPU += o.FPU;
    FMU += o.FMU;
    FPN += o.FPN;
    FMN += o.FMN;
    FKurovec += o.FKurovec;
}

PLUVO_DEFINE_CLASS_NOPROPS(TSloupecRocniVykazMN, TLesniMnozina, kRecordBookUnit)
TSloupecRocniVykazMN::TSloupecRocniVykazMN() : TypedSet("RocniVyk") {}

// ------------------------------------------------------------ bark-beetle months

PLUVO_DEFINE_CLASS(TMesicKurovce, TObecnyLesniPrvek, kRecordBookUnit)

void TMesicKurovce::declareProperties(PropertyTable<TMesicKurovce> &t)
{
    t.field("KonecnyStav", &Self::FKonecnyStav);
    t.field("Prirustek", &Self::FPrirustek);
    t.field("Ubytek", &Self::FUbytek);
}

PLUVO_DEFINE_CLASS_NOPROPS(TMesicKurovceMN, TLesniMnozina, kRecordBookUnit)

TMesicKurovceMN::TMesicKurovceMN() : TypedSet("Kurovec")
{
    // Index 0 is the carried-over state, hence thirteen elements. aktualizujKurovce addresses
    // indexes 0 to 12 without a null check and depends on all of them being present.
    for (int month = 0; month <= 12; ++month)
        AddElement(new TMesicKurovce);
}

// ------------------------------------------------------------ the book

PLUVO_DEFINE_CLASS(TRadekLHEvidenceMN, TLesniMnozina, kRecordBookUnit)

void TRadekLHEvidenceMN::declareProperties(PropertyTable<TRadekLHEvidenceMN> &table)
{
    table.field("Druhtrideni", &Self::FDruhtrideni);
}

TRadekLHEvidenceMN::TRadekLHEvidenceMN() : TypedSet("R_LHEVID") {}
TRadekLHEvidenceMN::~TRadekLHEvidenceMN() = default;

TSloupecRocniVykazMN *TRadekLHEvidenceMN::GetRocniVykaz(int year, const QString &ownerCode)
{
    if (!m_report)
        m_report = std::make_unique<TSloupecRocniVykazMN>();
    // The test compares year and owner, not the rows, so after a change to the rows
    // aktualizujRocniVykaz has to be called to bring the report up to date. The returned set stays
    // the book's property, and a later call for another year or owner refills the same object.
    if (!m_report->FSpocteno || m_report->FRok != year || m_report->FMAJ_KOD != ownerCode)
        aktualizujRocniVykaz(year, ownerCode);
    return m_report.get();
}

void TRadekLHEvidenceMN::aktualizujRocniVykaz(int year, const QString &ownerCode)
{
    if (!m_report)
        m_report = std::make_unique<TSloupecRocniVykazMN>();
    TSloupecRocniVykazMN &report = *m_report;
    report.FreeAll();
    report.FRok = year;
    report.FMAJ_KOD = ownerCode;
    report.FSpocteno = true;
    QHash<QString, TSloupecRocniVykaz *> columns;
    auto columnOf = [&](const TRadekLHEvidence &row) {
        const QString key = row.OddDilPorPskEtMinus();
        // The reference points into the hash, so assigning the new column also records it for
        // later rows with the same key. Columns are made on demand: a stand whose rows match none
        // of the cases below gets no column.
        TSloupecRocniVykaz *&column = columns[key];
        if (!column) {
            column = new TSloupecRocniVykaz;
            column->FOdd = row.FODD;
            column->FDIL = row.FDIL;
            column->FPOR = row.FPOR;
            column->FPSK = row.PSK();
            column->FEtaz = row.ETAZ();
            report.AddElement(column);
        }
        return column;
    };
    for (TElement *child : Children()) {
        const auto *row = ElementAs<TRadekLHEvidence>(child);
        if (!row || row->FRok != year || (!ownerCode.isEmpty() && row->FMAJ_KOD != ownerCode))
            continue;
        const int v = row->FVykon, p = row->FPodVykon;
        const int q = rounded(row->FMnozstvi);
        if (v == 11 && p == 51)
            columnOf(*row)->FZalesneniNelesnichPud += row->FPlocha;
        if (v == 10)
            columnOf(*row)->FVznikHoliny += row->FPlocha;
        // Sub-activity 51 is counted above as FZalesneniNelesnichPud and must stay out of here.
        // FZalesneniMZD is a part of FZalesneni: a row of 2.0 with "ANO" adds 2.0 to both.
        if (v == 11 && p != 51) {
            columnOf(*row)->FZalesneni += row->FPlocha;
            if (row->FJeMZD == QLatin1String("ANO"))
                columnOf(*row)->FZalesneniMZD += row->FPlocha;
        }
        if (v == 25)
            columnOf(*row)->FProrezavky += row->FPlocha;
        if (v == 111) {
            // The cases overlap on purpose of the sums: sub-activity 2 adds its area to
            // FProbirky40 and its quantity to FPU. Sub-activity 5 with quantity 12 adds 12 to both
            // FMN and FKurovec, and TezbaCelkem still counts it once because it leaves FKurovec
            // out.
            if (p == 2)
                columnOf(*row)->FProbirky40 += row->FPlocha;
            if (p == 1 || p == 2 || p == 3)
                columnOf(*row)->FPU += q;
            if (p == 13 || p == 15 || p == 16 || p == 19)
                columnOf(*row)->FMU += q;
            if (p == 5 || p == 6 || p == 8 || p == 10 || p == 11)
                columnOf(*row)->FMN += q;
            if (p == 5)
                columnOf(*row)->FKurovec += q;
        }
    }
    auto *totals = new TSloupecRocniVykaz;
    for (TElement *child : report.Children())
        if (const auto *column = ElementAs<TSloupecRocniVykaz>(child))
            totals->Pricti(*column);
    // The totals go in after the summing loop, otherwise they would be added to themselves. They
    // take index 0 ahead of the stands, and a year without matching rows still gets this one
    // column, filled with zeros.
    report.InsertElement(0, totals);
}

TMesicKurovceMN *TRadekLHEvidenceMN::GetSoucetKurovce(int year)
{
    if (!m_months || m_months->FRok != year)
        aktualizujKurovce(year);
    return m_months.get();
}

void TRadekLHEvidenceMN::aktualizujKurovce(int year)
{
    if (!m_months)
        m_months = std::make_unique<TMesicKurovceMN>();
    TMesicKurovceMN &months = *m_months;
    months.FRok = year;
    // The thirteen elements are reused, so the old figures must be cleared before anything is
    // added.
    for (int m = 0; m <= 12; ++m) {
        TMesicKurovce *month = months.getMesicKurovce(m);
        month->FKonecnyStav = month->FPrirustek = month->FUbytek = 0;
    }
    for (TElement *child : Children()) {
        const auto *row = ElementAs<TRadekLHEvidence>(child);
        if (!row)
            continue;
        const bool felling = row->FVykon == 111 && row->FPodVykon == 5;
        const bool recorded = row->FVykon == 700;
        const int q = rounded(row->FMnozstvi);
        // Earlier years collapse into the carried-over state: 30 recorded and 20 felled leave 10
        // at index 0. Rows of later years match neither branch and are ignored.
        if (row->FRok < year) {
            if (felling)
                months.getMesicKurovce(0)->FKonecnyStav -= q;
            if (recorded)
                months.getMesicKurovce(0)->FKonecnyStav += q;
        } else if (row->FRok == year) {
            // The second half of a month counts in the next one.
            const int index = row->FMesic + (row->FDen > 15 && row->FMesic != 12 ? 1 : 0);
            // By the rule above 15 March gives 3, 20 March gives 4 and 20 December stays at 12. A
            // month that leads outside 0 to 12 has no element to add to, so the row is skipped.
            if (index < 0 || index > 12)
                continue;
            if (felling)
                months.getMesicKurovce(index)->FUbytek += q;
            if (recorded)
                months.getMesicKurovce(index)->FPrirustek += q;
        }
    }
    // Must run upwards, because each month starts from the finished state of the one before. With
    // 10 carried over, January at +5 and -3 ends at 12, and February at -4 ends at 8.
    for (int m = 1; m <= 12; ++m) {
        TMesicKurovce *month = months.getMesicKurovce(m);
        month->FKonecnyStav = months.getMesicKurovce(m - 1)->FKonecnyStav + month->FPrirustek - month->FUbytek;
    }
}

void TRadekLHEvidenceMN::nastavAktualDleOddDilPorPskEtMinus(const QString &key)
{
    const QString property = QStringLiteral("OddDilPorPskEtMinus");
    // Several rows can share a key, so a current row that already has it is kept instead of
    // jumping to another row of the same storey.
    if (const auto *current = ElementAs<TRadekLHEvidence>(AktualniPrvek()); current && current->OddDilPorPskEtMinus() == key)
        return;
    const int index = GetIndexNejblizsihoPrvkuPodleSetridenePropertyString(property, key);
    const auto *row = index >= 0 && index < GetCount() ? ElementAs<TRadekLHEvidence>(Get(index)) : nullptr;
    // The search answers the nearest row, which may belong to another storey, so the key is
    // compared again before the row becomes current.
    if (!row || row->OddDilPorPskEtMinus() != key)
        SetAktualniPrvek(GetPrazdny());
    else
        SetAktualniPrvek(Get(index));
}

// Expects group and storey as stored, since both are normalised here. Compartment 12 starts the
// key with "--12"; an empty storey in group "4/2" ends it with the normal forms of "4/2" and "4".
QString StoreyRecordBookKey(int compartment, const QString &dil, const QString &por, const QString &psk,
                            const QString &etaz)
{
    return padded(compartment, 4, QLatin1Char('-')) + dil + por + forest::NormalizeDesignation(psk) +
           storeyOf(etaz, psk);
}

TRadekLHEvidenceMN *RecordBookOfStorey(TRadekLHEvidenceMN *unitBook, const QString &storeyKey)
{
    auto *view = new TRadekLHEvidenceMN;
    // Even without a unit book the caller gets a new set to dispose of, never null; it has no rows
    // and no activity table.
    if (!unitBook)
        return view;
    for (TElement *child : unitBook->Children())
        if (const auto *row = ElementAs<TRadekLHEvidence>(child); row && row->OddDilPorPskEtMinus() == storeyKey)
            view->AddElement(child);
    // Cleared first, so the view has a current row only if the unit's own current row carries the
    // key.
    view->SetAktualniPrvek(nullptr);
    view->SetCiselVykonPodVykon(unitBook->CiselVykonPodVykon());
    if (const auto *current = ElementAs<TRadekLHEvidence>(unitBook->AktualniPrvek());
        current && current->OddDilPorPskEtMinus() == storeyKey)
        view->SetAktualniPrvek(unitBook->AktualniPrvek());
    return view;
}

} // namespace pluvo
