/*
 * Computes tree heights from site index and age, and site indexes from heights, by three families
 * of curves. The polynomial and four-variant curves take their constants from the one object
 * SiteCurves(), which LoadSiteCurvesOfProgram fills from a file and which should be loaded before
 * the curves are used; the general curve and the relative site class use built-in numbers only. A
 * species without a polynomial curve gives 0, and CurveForStoredValues tells callers beforehand
 * and reports the gap. The four-variant curve throws instead for species or variants it does not
 * have.
 */
#include "forest/mensuration/SiteIndexCurves.h"

#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace pluvo::forest {

namespace {

using D = drevina;

// Lowest and highest site index of sm .. dg.
constexpr std::array<std::array<int, 2>, kSiteCurveSpecies> kBounds{{
    {14, 38}, {12, 34}, {14, 40}, {18, 40}, {12, 34}, {16, 38}, {18, 34},
    {12, 30}, {16, 30}, {16, 30}, {10, 22}, {10, 24}, {26, 40},
}};

// Three groups of six coefficients, for P1, P2 and P3 in turn, each from the fifth power down to
// the constant. A "P" line of the coefficient file has the same order.
constexpr std::array<double, 18> kSprucePolynomials{
    -2.304044e-08, -3.298132e-05, 0.003637155, -0.1307877,    3.066846,     -11.53434,
    6.613055e-10,  -5.04623e-08,  5.442134e-07, 7.075253e-05, -0.004124547, 0.09686884,
    4.50891e-08,   -8.505454e-06, 0.0005286943, -0.01380787,  0.1783321,    -0.7748832,
};

// The published (rounded) four-variant constants of sm, bo, dbz, bk.
const FourVariantConstants kFourVariantPublished{
    {0.670385, 0.751328, 0.990771, 0.677029},
    {46.1221, 43.47, 54.4084, 71.2237},
    {0.782496, 0.9, 0.9, 0.75},
    {1.00607, 1.16, 1.6, 1.6},
    {13.2426, 18.5, 17, 23},
    {0.527199, 0.143628, 0.39595, 0.175762},
    {0.00518823, 0.0158335, 0.00467562, 0.00921755},
    {4.69937, 13.5814, 14.9862, 21.5162},
    {1.16735, 0.916981, 0.997249, 0.883101},
    {0.018, 0.018, 0.018, 0.018},
};

// K of the relative site class, sm .. dg.
constexpr std::array<int, kSiteCurveSpecies> kClassK{36, 32, 34, 38, 32, 36, 34, 30, 30, 32, 24, 26, 40};

// The species with curves come first in the enumeration, so one comparison is enough; ker and neni
// fall outside.
bool hasRow(D s)
{
    return int(s) < kSiteCurveSpecies;
}

double poly(const SiteCurveRow &row, int which, double S)
{
    // `which` is 0, 1 or 2 and picks the group of six. PowerOf takes the exponent first:
    // PowerOf(5, S) is S to the fifth.
    const double *c = row.p.data() + 6 * which;
    return c[0] * PowerOf(5, S) + c[1] * PowerOf(4, S) + c[2] * PowerOf(3, S) + c[3] * PowerOf(2, S) + c[4] * S +
           c[5];
}

struct Params {
    double p1, p2, p3;
};

Params paramsAt(const SiteCurveRow &row, double S)
{
    return {poly(row, 0, S), poly(row, 1, S), poly(row, 2, S)};
}

// The curve's height without the guard: (1 - e^(-P2 t))^(1/P3) * S * P1 / a.
double curveHeight(const Params &q, double S, double t)
{
    // Dividing by the value at age 100 makes the curve pass through S at that age, so the site
    // index is the height at 100 years. P1 cancels out, leaving P2 and P3 to shape the curve.
    const double a = PowerOf(1 / q.p3, 1 - std::exp(-100 * q.p2)) * q.p1;
    return PowerOf(1 / q.p3, 1 - std::exp(-q.p2 * t)) * (S * q.p1 / a);
}

[[noreturn]] void noRealValue(const char *what)
{
    throw EPluvoError(QStringLiteral("Neplatná operace s reálným číslem: %1 nemá reálnou hodnotu.")
                          .arg(QString::fromUtf8(what)));
}

double checkedLn(double x)
{
    // Written as a negation so that a NaN is refused too.
    if (!(x > 0))
        noRealValue("logaritmus nekladného čísla");
    return std::log(x);
}

// The column order sm, bo, dbz, bk is also the order of the four numbers in a "V" line of the
// file.
int fourVariantColumn(D species)
{
    switch (species) {
    case D::sm: return 0;
    case D::bo: return 1;
    case D::dbz: return 2;
    case D::bk: return 3;
    default:
        throw EPluvoError(QStringLiteral("Výšková křivka čtyř variant není pro dřevinu %1 definována.")
                              .arg(ModelSpeciesCode(species).trimmed()));
    }
}

D speciesOfModelCode(const QString &code)
{
    // Only species with a row are tried, so "KR" gives neni and its line is refused by the caller.
    for (int i = 0; i < kSiteCurveSpecies; ++i)
        if (ModelSpeciesCode(D(i)).trimmed() == code)
            return D(i);
    return D::neni;
}

// Returns a pointer into the constants given, through which the caller overwrites them; null for
// an unknown name. The names are matched with their case.
FourVariantConstants::Four *fourVariantParameter(FourVariantConstants &f, const QString &name)
{
    struct Named {
        const char *name;
        FourVariantConstants::Four FourVariantConstants::*member;
    };
    static const Named names[] = {
        {"u1", &FourVariantConstants::u1}, {"s1", &FourVariantConstants::s1}, {"u2", &FourVariantConstants::u2},
        {"z2", &FourVariantConstants::z2}, {"t2", &FourVariantConstants::t2}, {"a", &FourVariantConstants::a},
        {"b", &FourVariantConstants::b},   {"c3", &FourVariantConstants::c3}, {"d3", &FourVariantConstants::d3},
        {"w4", &FourVariantConstants::w4},
    };
    for (const Named &n : names)
        if (name == QLatin1String(n.name))
            return &(f.*(n.member));
    return nullptr;
}

// Cells as numbers; false when a cell is empty or no number.
bool readNumbers(const QStringList &cells, qsizetype from, double *out, qsizetype count)
{
    // The count must be exact: a missing number or one extra tab at the end refuses the line.
    if (cells.size() != from + count)
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        bool ok = false;
        const QString cell = StripBlanks(cells[from + i]);
        // A decimal comma is accepted, so "0,5" reads as 0.5. Texts such as "inf" convert without
        // an error and are caught by the isfinite() test.
        out[i] = QString(cell).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        // The numbers before the bad cell are already written, so callers read into a temporary
        // array and copy it only on success.
        if (!ok || !std::isfinite(out[i]))
            return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- coefficients

void SiteCurveCoefficients::Reset()
{
    for (int i = 0; i < kSiteCurveSpecies; ++i) {
        m_rows[std::size_t(i)] = SiteCurveRow{kBounds[std::size_t(i)][0], kBounds[std::size_t(i)][1], false, {}};
    }
    // Has to follow the loop, which marks every row as unknown. Spruce is thus the only species
    // with a curve before a file is read.
    SetRow(D::sm, kSprucePolynomials);
    m_four = kFourVariantPublished;
    // With these cleared, missing coefficients are reported once more after a reset.
    m_fileRead = false;
    m_fileReported = false;
    m_speciesReported.fill(false);
}

bool SiteCurveCoefficients::CurveForStoredValues(drevina species)
{
    // A species without a row has no curve that could be missing, so it passes without a report.
    if (!hasRow(species) || HasCurve(species))
        return true;
    const QString file = QString::fromLatin1(kSiteCurveFileName);
    // A missing file is reported once for all species; a file that was read but lacks a species is
    // reported once for that species.
    if (!m_fileRead) {
        if (!m_fileReported)
            report(QStringLiteral("Soubor %1 nebyl nalezen: bonitní křivky dřevin kromě smrku chybí, "
                                  "výšky a bonity těchto dřevin zůstávají, jak byly.")
                       .arg(file));
        m_fileReported = true;
    } else if (!m_speciesReported[std::size_t(species)]) {
        report(QStringLiteral("Soubor %1 nemá koeficienty bonitní křivky dřeviny %2: "
                              "její výšky a bonity zůstávají, jak byly.")
                   .arg(file, ModelSpeciesCode(species).trimmed()));
        m_speciesReported[std::size_t(species)] = true;
    }
    return false;
}

void SiteCurveCoefficients::report(const QString &line)
{
    PostTextMessageByRefs(tm_AddToProtocol, 0, 0, line);
}

const SiteCurveRow &SiteCurveCoefficients::Row(drevina species) const
{
    // Stands in for species without a row. It is marked unknown, so callers need to test only one
    // flag.
    static const SiteCurveRow none;
    return hasRow(species) ? m_rows[std::size_t(species)] : none;
}

bool SiteCurveCoefficients::HasCurve(drevina species) const
{
    return Row(species).known;
}

void SiteCurveCoefficients::SetRow(drevina species, const std::array<double, 18> &p)
{
    if (!hasRow(species))
        return;
    // Only the polynomials are replaced; the lowest and highest site index stay those of kBounds.
    SiteCurveRow &row = m_rows[std::size_t(species)];
    row.p = p;
    row.known = true;
}

QStringList SiteCurveCoefficients::ReadText(const QString &text)
{
    QStringList problems;
    const QStringList lines = SplitTextLines(text);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n];
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // The untrimmed line is split, so that empty cells at its end still count and refuse it.
        const QStringList cells = line.split(QLatin1Char('\t'));
        const QString kind = cells[0].trimmed();
        const QString key = cells.size() > 1 ? cells[1].trimmed() : QString();
        bool done = false;
        // A "P" line holds a species code and 18 numbers, a "V" line a parameter name and four.
        // Good lines take effect at once even when others fail, and a later line replaces an
        // earlier one for the same key.
        if (kind == QLatin1String("P")) {
            const D species = speciesOfModelCode(key.toUpper());
            std::array<double, 18> p{};
            if (hasRow(species) && readNumbers(cells, 2, p.data(), 18)) {
                SetRow(species, p);
                done = true;
            }
        } else if (kind == QLatin1String("V")) {
            FourVariantConstants::Four *target = fourVariantParameter(m_four, key);
            FourVariantConstants::Four values{};
            if (target && readNumbers(cells, 2, values.data(), 4)) {
                *target = values;
                done = true;
            }
        }
        if (!done)
            problems << QStringLiteral("Koeficienty bonitních křivek, řádek %1: nesrozumitelný řádek \"%2\"")
                            .arg(n + 1)
                            .arg(line.left(60));
    }
    return problems;
}

QStringList SiteCurveCoefficients::ReadFile(const QString &path)
{
    // A missing file is no load problem. m_fileRead stays false, and the gap is reported only when
    // a curve is asked for.
    if (!QFileInfo::exists(path))
        return {};
    // Set before the reading, so a file that is there but cannot be read is not reported as
    // missing later on.
    m_fileRead = true;
    DecodedText decoded;
    if (!ReadTextFile(path, decoded))
        return {QStringLiteral("Soubor %1 nelze přečíst.").arg(path)};
    return ReadText(decoded.text);
}

SiteCurveCoefficients &SiteCurves()
{
    static SiteCurveCoefficients curves;
    return curves;
}

bool SiteCurveForStoredValues(const QString &speciesCode)
{
    return SiteCurves().CurveForStoredValues(ModelSpeciesOfCode(speciesCode));
}

QStringList LoadSiteCurvesOfProgram()
{
    return SiteCurves().ReadFile(
        ResolveCaseInsensitive(QDir(ProgramFolder()).filePath(QString::fromLatin1(kSiteCurveFileName))));
}

// ---------------------------------------------------------------- polynomial-parameter curve

int AbsoluteSiteIndex(const QString &speciesCode, int age, int height, double &bestDifference)
{
    const D species = ModelSpeciesOfCode(speciesCode);
    const SiteCurveRow &row = SiteCurves().Row(species);
    // bestDifference is left untouched here, so the caller may use it only when the result is not
    // 0.
    if (!row.known || age < 8)
        return 0;
    double best = 1e20;
    int result = 0;
    // Every second index is tried, for spruce 14, 16 up to 38, and the curve nearest to the height
    // wins.
    for (int S = row.lowest; S <= row.highest; S += 2) {
        const Params q = paramsAt(row, S);
        // The same scaling as in curveHeight: the curve is fixed to reach S at age 100.
        const double A = q.p1 * S / (q.p1 * PowerOf(1 / q.p3, 1 - std::exp(-100 * q.p2)));
        const double H = A * PowerOf(1 / q.p3, 1 - std::exp(-q.p2 * age));
        // The strict comparison gives the lower index when two curves are equally near.
        if (std::abs(H - height) < best) {
            best = std::abs(H - height);
            result = S;
        }
    }
    bestDifference = best;
    return result;
}

double HeightAtAge(drevina species, double siteIndex, double age)
{
    const SiteCurveRow &row = SiteCurves().Row(species);
    if (!row.known)
        return 0;
    // The polynomials are used only within the species' bounds: index 40 for spruce is computed as
    // 38.
    const double S = std::clamp(siteIndex, double(row.lowest), double(row.highest));
    const Params q = paramsAt(row, S);
    const double a = PowerOf(1 / q.p3, 1 - std::exp(-100 * q.p2)) * q.p1;
    // Prevents a division by a scale that is practically zero.
    if (std::abs(a) < 1e-20)
        return 0;
    return PowerOf(1 / q.p3, 1 - std::exp(-q.p2 * age)) * (S * q.p1 / a);
}

double HeightAtAgeOfCode(const QString &speciesCode, double siteIndex, double age)
{
    return HeightAtAge(ModelSpeciesOfCode(speciesCode), siteIndex, age);
}

double SiteIndexForHeightAtAge(drevina species, double height, double age, double &lastDifference)
{
    const SiteCurveRow &row = SiteCurves().Row(species);
    if (!row.known)
        return 0;
    lastDifference = 1e20;
    const double lo = row.lowest, hi = row.highest;
    // Halving search from the middle of the bounds: for spruce S starts at 26 with step 12, then
    // 6, 3 and so on. It relies on the height growing with the site index.
    double S = (lo + hi) / 2, step = (hi - lo) / 2, H = 0;
    for (int i = 0; i < 12; ++i) {
        H = curveHeight(paramsAt(row, S), S, age);
        lastDifference = height - H;
        S += lastDifference > 0 ? step : -step;
        S = std::clamp(S, lo, hi);
        step /= 2;
    }
    // H belongs to S before its last move, but by then the step is tiny, about 0.006 for spruce.
    if (std::abs(height - H) <= 0.1)
        return S;
    // The height lies beyond the outermost curve, so the index is scaled in proportion and may
    // leave the bounds: S 38 with H 36 and height 40 gives 42.2.
    return H > 0 ? height * S / H : 0;
}

// ---------------------------------------------------------------- four-variant curve

double HeightOfSiteIndexModel(int age, int variant, drevina species, double siteValue)
{
    // Comes before the species and variant are checked, so age 0 gives 0 even for those that would
    // throw.
    if (age == 0)
        return 0;
    const int c = fourVariantColumn(species);
    const FourVariantConstants &f = SiteCurves().FourVariant();
    const double x = siteValue;
    double u = 0, s = 0, w = 0;
    switch (variant) {
    case 1:
        u = f.u1[c];
        s = f.s1[c];
        // This w makes the curve reach x at age 100. It needs x below s, otherwise the logarithm
        // has no value and checkedLn throws; for spruce the limit here is 46.1221.
        w = -checkedLn(1 - PowerOf(u, x / s)) / 100;
        break;
    case 2:
        u = f.u2[c];
        // Here s grows with x: for spruce at x = 30 it is 1.00607 * 30 + 13.2426 = 43.42.
        s = f.z2[c] * x + f.t2[c];
        w = -checkedLn(1 - PowerOf(u, x / s)) / 100;
        break;
    case 3:
        // Both the exponent and s depend on x: for spruce at x = 30, u is about 0.683 and s about
        // 39.72.
        u = f.a[c] + f.b[c] * x;
        s = f.c3[c] + f.d3[c] * x;
        w = -checkedLn(1 - PowerOf(u, x / s)) / 100;
        break;
    case 4:
        u = f.a[c] + f.b[c] * x;
        w = f.w4[c];
        // The other way round: w is fixed and s is solved so that the height at age 100 is x.
        s = x / PowerOf(1 / u, 1 - std::exp(-100 * w));
        break;
    default:
        throw EPluvoError(QStringLiteral("Výšková křivka nemá variantu %1.").arg(variant));
    }
    return s * PowerOf(1 / u, 1 - std::exp(-w * age));
}

double SiteValueForHeight(int age, int variant, drevina species, double height)
{
    // The steps 12, 6, 3 and so on add up to less than 24, so x stays between 6 and 54, and the
    // loop ends after 14 halvings at the latest. An exception from the curve passes on to the
    // caller.
    double x = 30, step = 12;
    for (;;) {
        const double H = HeightOfSiteIndexModel(age, variant, species, x);
        if (std::abs(height - H) <= 0.001 || step <= 0.001)
            break;
        x += height - H < 0 ? -step : step;
        step /= 2;
    }
    return x;
}

// ---------------------------------------------------------------- general curve

double HeightOnGeneralCurve(int age, int siteIndex)
{
    constexpr double A = 142.606860434086;
    constexpr double c = 1.21322695218141 - 1;
    constexpr double k = 1.17560680218945;
    if (age <= 0)
        return 0;
    // At age 100 both terms are equal and E is 1, so the height is the site index itself. At
    // younger ages E exceeds 1 and, with siteIndex below A, lowers the height.
    const double E = std::exp(k / (c * PowerOf(c, age)) - k / (c * PowerOf(c, 100)));
    return double(PowerOfSigned(E, siteIndex / A) * A);
}

int SiteIndexOnGeneralCurve(int age, double height)
{
    double best = 500;
    int result = 0;
    // Tries 16 to 44 by twos; the lower index wins a tie. At age 0 every curve gives height 0, so
    // all tie and 16 is returned.
    for (int S = 16; S <= 44; S += 2) {
        const double d = std::abs(HeightOnGeneralCurve(age, S) - height);
        if (d < best) {
            best = d;
            result = S;
        }
    }
    return result;
}

// ---------------------------------------------------------------- relative site class

double RelativeSiteClassOf(drevina species, double absoluteIndex)
{
    if (!hasRow(species))
        return 0;
    // Two units of the index make one class: spruce with index 30 gives (36 - 30) / 2 = 3, and
    // index 38 would give -1 and is held at 1.
    return std::clamp((kClassK[std::size_t(species)] - absoluteIndex) / 2, 1.0, 9.0);
}

double AbsoluteIndexOfRelativeClass(drevina species, double relativeClass)
{
    if (!hasRow(species))
        return 0;
    // Not limited, and it cannot restore what the limit above cut off: spruce index 38 becomes
    // class 1, which comes back as 34.
    return kClassK[std::size_t(species)] - 2 * relativeClass;
}

} // namespace pluvo::forest
