/*
 * Builds a compartment with all its levels from the flat records of the old format, and fills the
 * unit header for it. Loader160 works on one shared cursor: each level looks at the current
 * record, creates its element and loops while the records still carry its designation, and the
 * cursor moves on mostly at the lowest level, once a record has been used up. Errors are shown to
 * the user and the load goes on with the next record. The species functions at the end translate
 * between old codes, abbreviations and table positions.
 */
#include "forest/unit/sources/Lhp160Oddeleni.h"

#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/unit/sources/StareLHP.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/Host.h"

#include <QDate>
#include <QDir>

#include <array>
#include <cmath>

namespace pluvo {

using gen98::propInt;
using gen98::propReal;
using gen98::propText;
using gen98::setProp;

namespace {

// Abbreviations are three characters wide, filled up with a blank. The codes have gaps (6 is
// followed by 9), so a code cannot serve as an index. Positions in the table are handed out by
// OldSpeciesCodePosition, so inserting or moving a row changes them.
struct OldSpecies {
    int code;
    const char *abbrev;
};
// The species abbreviation table in its order, with the old codes.
constexpr std::array<OldSpecies, 82> kOldSpecies = {{
    {1, "SM "},  {2, "SMP"},  {3, "SMC"},  {4, "SMS"},  {5, "SMO"},  {6, "SME"},  {9, "SMX"},  {10, "JD "},
    {11, "JDO"}, {12, "JDJ"}, {13, "JDK"}, {14, "JDV"}, {16, "JDX"}, {18, "DG "}, {20, "BO "}, {21, "BOC"},
    {22, "BKS"}, {23, "VJ "}, {24, "LMB"}, {25, "BOP"}, {27, "BOX"}, {28, "KOS"}, {29, "BL "}, {30, "MD "},
    {31, "MDX"}, {33, "TS "}, {35, "JAL"}, {39, "JX "}, {40, "DB "}, {41, "DBS"}, {42, "DBZ"}, {43, "DBC"},
    {44, "DBP"}, {45, "DBB"}, {47, "DBX"}, {48, "CER"}, {50, "BK "}, {51, "HB "}, {52, "JV "}, {53, "KL "},
    {54, "BB "}, {55, "JVJ"}, {56, "JVX"}, {57, "JS "}, {58, "JSA"}, {59, "JSU"}, {60, "JL "}, {61, "JLH"},
    {62, "JLV"}, {63, "AK "}, {64, "BR "}, {65, "BRP"}, {66, "JR "}, {67, "BRK"}, {68, "MK "}, {70, "OR "},
    {71, "ORC"}, {72, "PL "}, {74, "TR "}, {75, "STR"}, {76, "HR "}, {77, "JB "}, {79, "LTX"}, {80, "LP "},
    {81, "LPV"}, {82, "LPS"}, {83, "OL "}, {84, "OLS"}, {85, "OLZ"}, {86, "OS "}, {87, "TP "}, {88, "TPC"},
    {89, "TPX"}, {90, "TPS"}, {91, "JIV"}, {92, "VR "}, {93, "KS "}, {94, "KJ "}, {95, "PJ "}, {97, "LMX"},
    {98, "KR "}, {99, "SOU"},
}};

int digits160(const TUnivStareLHP &r, int n)
{
    return forest::DigitsToInt(r.D(n));
}

double hundredths160(const TUnivStareLHP &r, int n)
{
    // The field holds whole hundredths: 250 gives 2.5.
    return digits160(r, n) / 100.0;
}

QString designation160(const TObecnyLesniPrvek *e)
{
    // Messages may be built before an element exists, hence the empty text for null.
    if (!e)
        return {};
    return gen98::hasProp(*e, "CeleOznaceni") ? propText(*e, "CeleOznaceni") : e->GetName();
}

void progress160(const char *text, const TObecnyLesniPrvek *e)
{
    port::host().progressText(QString::fromUtf8(text) + designation160(e));
}

// An element added beside any of the same designation, named as the set
// names its elements.
template <typename T> T *addAlways160(TLesniMnozina *set, const QString &designation)
{
    return AlwaysCreate<T>(set, set->PredponaName() + QLatin1Char(' ') + designation);
}

QString withoutBlanks(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char(' '));
    return out;
}

bool notZero3(double v)
{
    // Compares to three decimals, so rounding residue in summed areas does not count as an area:
    // 0.0004 is zero, 0.0006 is not.
    return std::llround(v * 1000.0) != 0;
}

QString ownerKey160(const TUnivStareLHP &r)
{
    // Two numbers joined as text, not added: 345 in field 10 and 7 in field 31 give "45" and
    // "700", thus "45700". No zeros are filled in, so 305 contributes just "5".
    return QString::number(digits160(r, 10) % 100) + QString::number(digits160(r, 31) * 100);
}

int ownerKind160(const TUnivStareLHP &r)
{
    // The part of field 10 that ownerKey160 leaves out: 345 gives 3.
    return digits160(r, 10) / 100;
}

// Holds the reader by reference, so the reader must outlive it. The compartment number is fixed by
// the first record, which makes one loader good for one compartment.
class Loader160 {
public:
    explicit Loader160(TUnivStareLHP &r) : r(r) {}

    // Needs a current record; NactiOddeleni_LHP checks for that. Afterwards the cursor stands on
    // the first record with another compartment number, or at the end.
    std::unique_ptr<TOddeleni> compartment()
    {
        auto odd = std::make_unique<TOddeleni>();
        m_odd = digits160(r, 7);
        odd->SetName(QString::number(m_odd));
        setProp(*odd, "ODD", m_odd);
        port::host().progressText(QStringLiteral("Z lhp načítám oddělení ") + r.D(7));
        // The loop ends because subCompartment passes at least one record in each call.
        while (!r.Eof1() && digits160(r, 7) == m_odd)
            subCompartment(*odd);
        return odd;
    }

private:
    TUnivStareLHP &r;
    int m_odd = 0;

    bool sameCompartment() const { return !r.Eof1() && digits160(r, 7) == m_odd; }

    // Reads a run of records with the same field 8. The inner loop is entered at least once, since
    // the designation was taken from the current record.
    void subCompartment(TOddeleni &odd)
    {
        const QString designation = r.D(8);
        // Records of a sub-compartment that come back after another one
        // are added to the sub-compartment made before.
        TDilec *dil = CreateIfNew<TDilec>(odd.DilecMN(), designation);
        if (!dil)
            dil = dynamic_cast<TDilec *>(odd.DilecMN()->prvekDleJmena(designation));
        // Neither created nor found: the record is passed here, otherwise compartment() would come
        // back to it for ever.
        if (!dil) {
            port::showMessage(QStringLiteral("nelze přidat stejný dílec"));
            r.Next();
            return;
        }
        setProp(*dil, "DIL", designation);
        while (sameCompartment() && r.D(8) == designation) {
            // stand() can return or throw without having read a record; comparing the counter
            // afterwards shows it.
            const qsizetype before = consumed;
            try {
                stand(*dil);
            } catch (const std::exception &) {
                port::showMessage(QStringLiteral(" Bacha Bacha"));
            }
            if (consumed == before && !r.Eof1()) {
                // Nothing read: the record is passed so that the load moves on.
                r.Next();
                ++consumed;
            }
        }
    }

    // The old records are split into stands by owner, so the pair of key and kind identifies a
    // stand within its sub-compartment. Null means that the owner has none yet.
    TPorost *standOfOwner(TDilec &dil, const QString &key, int kind)
    {
        for (TPorost *por : ChildrenOf<TPorost>(dil.PorostMN()))
            if (propText(*por, "MAJ_KOD") == key && propInt(*por, "MAJ_DRUH") == kind)
                return por;
        return nullptr;
    }

    // Owners in the order A, B, A give two stands: the third run of records joins the stand made
    // for the first.
    void stand(TDilec &dil)
    {
        const QString key = ownerKey160(r);
        const int kind = ownerKind160(r);
        TPorost *por = standOfOwner(dil, key, kind);
        if (!por) {
            TPorostMN *set = dil.PorostMN();
            // The designation is supplied by the set and does not come from the record.
            const QString designation = set->PrvniVolneOznPorostu();
            por = addAlways160<TPorost>(set, designation);
            if (!por) {
                port::showMessage(QStringLiteral(" bacha porost je nil"));
                return;
            }
            setProp(*por, "POR", designation);
            // If a property fails, the rest of this block is left out, but the stand stays and its
            // groups are still read.
            try {
                setProp(*por, "PAS_OHR", r.D(14));
                setProp(*por, "KATEG_ST", r.D(9));
                setProp(*por, "DRUH_UZIV_ST", digits160(r, 10) / 100);
                setProp(*por, "TER_SK_POR_ST", r.D(13));
                setProp(*por, "DRUH_POZ", QStringLiteral("10"));
                setProp(*por, "SDR_POR", QStringLiteral("N"));
                // standOfOwner finds the stand again by these two values, so they must be exactly
                // the key and kind computed above.
                setProp(*por, "MAJ_DRUH", kind);
                setProp(*por, "MAJ_KOD", key);
                setProp(*por, "ORG_UROVEN1", QString::number(digits160(r, 6)));
                setProp(*por, "ORG_UROVEN2", QString::number(digits160(r, 64)));
                if (auto *ktg = CreateIfNew<TKategorie1>(por->Kategorie1Mn(), r.D(9)))
                    setProp(*ktg, "KATEGORIE", r.D(9));
            } catch (const std::exception &) {
                port::showMessage(QStringLiteral(" bacha plnění NactiPorost_LHP"));
            }
            if (r.maPopis()) {
                static const char *const labels[] = {"Popis porostu: ", nullptr, nullptr, "Zdravotní stav: ",
                                                     "Plán hosp.opatření: ", nullptr, "Perspektivní záměr: ", nullptr};
                QString text = propText(*por, "POR_TEXT");
                for (int line = 2; line <= TUnivStareLHP::kDescriptionLines; ++line) {
                    const char *label = labels[line - 2];
                    text += (label ? QString::fromUtf8(label) : QString(22, QLatin1Char(' '))) + r.popisRadek(line);
                }
                setProp(*por, "POR_TEXT", text);
            }
            progress160("Z lhp načítám porost   ", por);
        }
        // Stops at a change of compartment, sub-compartment or owner; the record that differs
        // stays current for the caller.
        while (sameCompartment() && r.D(8) == propText(dil, "DIL") && ownerKey160(r) == key &&
               ownerKind160(r) == kind)
            group(*por, dil);
    }

    // Blanks are dropped on both sides, so designations that differ only in blanks belong to one
    // group.
    bool sameGroup(const TDilec &dil, const QString &psk) const
    {
        return sameCompartment() && r.D(8) == propText(dil, "DIL") &&
               withoutBlanks(forest::NormalizeCodeDropZero(r.D(16))) == withoutBlanks(psk);
    }

    // Moves the cursor and the counter together. A plain r.Next() below stand() would look like no
    // progress to subCompartment, which would then pass one more record.
    void next()
    {
        r.Next();
        ++consumed;
    }

    // Makes a group with a single storey of the same designation. Both take their values from the
    // first record of the group, which is not used up here and goes on to record() as well.
    void group(TPorost &por, const TDilec &dil)
    {
        const QString designation = forest::NormalizeCodeDropZero(r.D(16));
        auto *psk = CreateIfNew<TPorostniSkupina>(por.PorostniSkupinaMN(), designation);
        // A designation already present in the stand is reported and its record passed, so the
        // loop in stand() moves on.
        if (!psk) {
            port::showMessage(designation160(&por) +
                              QStringLiteral(" vyskytuje se duplicitní označení porostní skupiny.") + r.D(16));
            next();
            return;
        }
        // Stays null when filling the group fails before the storey is made; the group's records
        // are then passed without being read.
        TEtaz *etaz = nullptr;
        try {
            setProp(*psk, "PSK", designation);
            setProp(*psk, "LT", r.D(21));
            // Taken from the LT just stored, so that line has to come first: "3K5" gives "3K".
            setProp(*psk, "SLT", propText(*psk, "LT").left(2));
            setProp(*psk, "PRIB_VZD", digits160(r, 60));
            setProp(*psk, "TER_TYP", r.D(38).trimmed());
            setProp(*psk, "Terenni_skupina", r.D(13));
            // The one area of the record fills all three: 250 gives 2.5 in each.
            for (const char *p : {"PSK_P", "PSK_P0", "PSK_V"})
                setProp(*psk, p, hundredths160(r, 17));
            progress160("Z lhp načítám porSkup    ", psk);
            etaz = CreateIfNew<TEtaz>(psk->EtazMN(), designation);
            if (etaz) {
                setProp(*etaz, "ETAZ", designation);
                setProp(*etaz, "VEK", digits160(r, 18));
                // The two parts of the management set form its code, blanks aside.
                setProp(*etaz, "HS", withoutBlanks(r.D(59) + r.D(19)));
                setProp(*etaz, "ETAZ_PP", hundredths160(r, 17));
                setProp(*etaz, "ETAZ_PS", hundredths160(r, 17));
                // One field carries both numbers: 11030 splits into 110 for OBMYTI and 30 for
                // OBN_DOBA.
                setProp(*etaz, "OBMYTI", digits160(r, 20) / 100);
                setProp(*etaz, "OBN_DOBA", digits160(r, 20) % 100);
                setProp(*etaz, "ZAKM", digits160(r, 22));
                setProp(*etaz, "ZP_TEZ_ST", digits160(r, 37));
                setProp(*etaz, "TER_TYP_ST", digits160(r, 38));
                setProp(*etaz, "NALEH_ST", digits160(r, 46));
                setProp(*etaz, "M_Z_ZASOBY", digits160(r, 62));
                setProp(*etaz, "HOSP_TV", QStringLiteral("V"));
                progress160("Z lhp načítám etáž      ", etaz);
            }
        } catch (const std::exception &) {
            port::showMessage(QStringLiteral(" bacha NactiEtazSkupina"));
        }
        const QString psk_ = designation;
        // The first record of the group is still current, so the loop runs at least once.
        while (sameGroup(dil, psk_)) {
            if (etaz)
                record(*etaz, dil, psk_);
            else
                next();
        }
        // Has to wait for the last record, as every record can still add afforestation rows and so
        // change the shares.
        if (etaz)
            etaz->ZalesneniMN()->ProcentaZalesneniDlePlochyZalesneni();
    }

    // Adds the record's area of a kind of felling to the storey; once the
    // storey has an area, its urgency and number of interventions follow
    // the record (urgency 3 means urgency 1 twice).
    void fellingArea(TEtaz &etaz, int field, const char *area, const char *urgency, const char *count)
    {
        // Records with 150 and then 50 in the field bring the area to 1.5 and then 2.0. The test
        // below looks at this running total, not at the record's own share.
        const double total = propReal(etaz, area) + hundredths160(r, field);
        setProp(etaz, area, total);
        if (notZero3(total)) {
            const bool urgent3 = withoutBlanks(r.D(46)) == QLatin1String("3");
            setProp(etaz, urgency, urgent3 ? QStringLiteral("1") : r.D(46));
            setProp(etaz, count, urgent3 ? 2 : 1);
        }
    }

    void thinning(TEtaz &etaz) { fellingArea(etaz, 47, "PRO_P", "PRO_NAL", "PRO_POC"); }

    // Each path moves the cursor by at least one record, which is what ends the loop in group().
    void record(TEtaz &etaz, const TDilec &dil, const QString &psk)
    {
        // Tells the error message how far the record got; keep the numbers rising when adding a
        // block.
        int step = 1;
        try {
            if (propInt(etaz, "VEK") <= 0) {
                // A storey without a stand of trees: every record of its
                // group is an afforestation record.
                while (sameGroup(dil, psk)) {
                    step = 2;
                    afforestation(etaz);
                    thinning(etaz);
                    next();
                }
                return;
            }
            step = 3;
            const QString code = r.D(23).trimmed();
            // Always a new element, so a species listed twice in a storey gives two rows. The name
            // uses the trimmed code, while DR_ZKR keeps the field as read.
            auto *dr = addAlways160<TDrevina>(etaz.DrevinaMN(), code);
            if (!dr) {
                next();
                return;
            }
            setProp(*dr, "DR_ZKR", r.D(23));
            step = 4;
            setProp(*dr, "ZAST", digits160(r, 24));
            setProp(*dr, "TLOUSTKA", digits160(r, 27));
            setProp(*dr, "VYSKA", digits160(r, 26));
            setProp(*dr, "BON_A", digits160(r, 28));
            setProp(*dr, "ZAS_TAB_HA", digits160(r, 30));
            setProp(*dr, "DR_ZAS_CEL", digits160(r, 32));
            const int area = digits160(r, 17);
            // Field 17 is in hundredths, hence the factor 100: a stock of 500 on 250 gives 500 /
            // 250 * 100 = 200. Without an area the result is 0, which avoids the division by zero.
            const int perHa = area <= 0 ? 0 : int(std::nearbyint(double(digits160(r, 32)) / area * 100.0));
            setProp(*dr, "DR_ZAS_HA", perHa);
            setProp(*dr, "POCET_KMENU", 0);
            setProp(*dr, "VYCETNI_ZAKLADNA", 0.0);
            setProp(*dr, "IMISE", r.D(61));
            setProp(*dr, "DR_KVAL", r.D(45).trimmed());
            setProp(*dr, "PLOCHA_DREVINY", hundredths160(r, 25));
            setProp(*dr, "ZPZADZAS", QStringLiteral("8"));
            step = 5;
            const int percent = digits160(r, 43);
            setProp(*dr, "DR_TV", digits160(r, 44));
            setProp(*dr, "N_ProcentoTV", percent);
            // Share of the stock per hectare: 200 at 15 percent gives 30.
            setProp(*dr, "N_ObjemHaTV", int(std::nearbyint(perHa * percent / 100.0)));
            setProp(*dr, "ZpZadTV", QStringLiteral("3"));
            setProp(*dr, "DR_TO", digits160(r, 40));
            setProp(*dr, "ZpZadTO", QStringLiteral("1"));
            progress160("Z lhp načítám drevinu  ", dr);
            step = 6;
            thinning(etaz);
            fellingArea(etaz, 42, "TV_P", "TV_NAL", "TV_POC");
            // Summed over the records like the other fellings, but kept apart from fellingArea:
            // the urgency is stored as read, without the rule for 3, and no number of
            // interventions is set.
            const double to = propReal(etaz, "TO_P") + hundredths160(r, 39);
            setProp(etaz, "TO_P", to);
            if (notZero3(to)) {
                setProp(etaz, "TO_NAL", r.D(46));
                setProp(etaz, "TO_DUVOD", QStringLiteral("1"));
            }
            step = 7;
            afforestation(etaz);
            damage(*dr);
        } catch (const std::exception &) {
            port::showMessage(QStringLiteral(" bacha NactiDrevinaZalesneni chyb=") + QString::number(step));
        }
        // Reached after an error too; values set before it stay, and the failed record is not
        // tried again.
        next();
    }

    void afforestation(TEtaz &etaz)
    {
        // A record has three slots of three fields each: code, kind and area, so the first slot is
        // 48, 49 and 50. Code 0 marks an empty slot.
        for (int first : {48, 51, 54}) {
            const int code = digits160(r, first);
            if (code == 0)
                continue;
            // An unknown code gives three blanks, and the row with its area is still added.
            const QString abbrev = SpeciesAbbrevOfOldCode(code);
            auto *zal = addAlways160<TZalesneni>(etaz.ZalesneniMN(), abbrev);
            if (!zal)
                continue;
            setProp(*zal, "ZAL_DR", abbrev);
            // The kind is held once per storey, so the last filled slot decides it.
            setProp(etaz, "ZAL_DRUH", r.D(first + 1));
            setProp(*zal, "ZAL_P", hundredths160(r, first + 2));
            setProp(*zal, "ZpZadZal", 2);
            progress160("Z lhp načítám zalesnění  ", zal);
        }
    }

    void damage(TDrevina &dr)
    {
        // Two slots of two fields: 33 with 34, and 35 with 36. A kind of 0 means an empty slot.
        for (int first : {33, 35}) {
            const int kind = digits160(r, first);
            if (kind == 0)
                continue;
            auto *e = addAlways160<TPoskozeni>(dr.PoskozeniMN(), r.D(first));
            if (!e)
                continue;
            setProp(*e, "POSKOZ_D", kind);
            setProp(*e, "POSKOZ_ST", kind);
            // The degree is stored ten times larger than recorded: 3 becomes 30.
            setProp(*e, "POSKOZ_R", digits160(r, first + 1) * 10);
            progress160(first == 33 ? "Z lhp načítám 1.poskozeni  " : "Z lhp načítám 2.poskozeni  ", e);
        }
    }

public:
    // Records passed through next(). Only a change between two readings has a meaning, not the
    // total.
    qsizetype consumed = 0;
};

} // namespace

// Code 10 gives "JD " with its blank. An unknown code such as 7 gives three blanks, so the width
// is the same in either case.
QString SpeciesAbbrevOfOldCode(int code)
{
    for (const OldSpecies &s : kOldSpecies)
        if (s.code == code)
            return QString::fromLatin1(s.abbrev);
    return QStringLiteral("   ");
}

// Positions count from 1: position 7 gives code 9. Outside the table the answer is 0, which no
// species uses.
int OldSpeciesCodeAt(int position)
{
    return position >= 1 && position <= int(kOldSpecies.size()) ? kOldSpecies[std::size_t(position - 1)].code : 0;
}

// The reverse of OldSpeciesCodeAt: code 9 gives 7. No code (0) stays 0, and an unknown one gives
// 83, one past the end, so the two cases can be told apart.
int OldSpeciesCodePosition(int code)
{
    if (code == 0)
        return 0;
    for (std::size_t i = 0; i < kOldSpecies.size(); ++i)
        if (kOldSpecies[i].code == code)
            return int(i) + 1;
    return int(kOldSpecies.size()) + 1;
}

// Needs the reader to stand on a record. The header first gets substitute values from that record
// and today's date; a matching row of the code list then replaces the dates and the name.
void NactiLHC_LHP160(TLHC &lhc, const TUnivStareLHP &reader, const QString &programFolder)
{
    const QString code = reader.D(2) + reader.D(3) + reader.D(4) + reader.D(5);
    lhc.FLHC_KOD = forest::DigitsToInt(code);
    lhc.FLHC_NAZ = QStringLiteral("Ze staré věty :") + code + QStringLiteral("  ") + reader.D(1);
    lhc.FLHP_OD = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    lhc.FLHP_DO.clear();
    lhc.FPUVOD_DAT = QStringLiteral("LHP 160");
    // If the table cannot be opened or read, the user is told and whatever the header holds by
    // then remains.
    try {
        bde::Table units;
        units.setTableName(DiskPath(QDir(programFolder).filePath(QStringLiteral("ciselnik/SEZLHC00.DB"))));
        units.setReadOnly(true);
        units.open();
        // The column A is optional. Where it exists, rows with something in it are passed over.
        const bool hasA = units.fieldIndex(QStringLiteral("A")) >= 0;
        for (units.first(); !units.eof(); units.next()) {
            if (units.value(QStringLiteral("LHC_KOD")).toString().trimmed() != QString::number(lhc.FLHC_KOD))
                continue;
            if (hasA && !units.value(QStringLiteral("A")).toString().trimmed().isEmpty())
                continue;
            lhc.FLHP_OD = units.value(QStringLiteral("LHP_OD")).toString();
            lhc.FLHP_DO = units.value(QStringLiteral("LHP_DO")).toString();
            lhc.FLHC_NAZ = units.value(QStringLiteral("LHC_NAZ")).toString();
            // The first matching row wins.
            break;
        }
    } catch (const std::exception &) {
        port::showMessage(QStringLiteral("Nebudou načteny položky LHP_OD,LHP_DO,LHC_NAZ z číselníku LHC"));
    }
}

// Can be called again and again: each call returns the next compartment, owned by the caller, and
// null comes once the reader is at its end.
std::unique_ptr<TOddeleni> NactiOddeleni_LHP(TUnivStareLHP &reader)
{
    if (reader.Eof1())
        return nullptr;
    return Loader160(reader).compartment();
}

} // namespace pluvo
