// The imission damage zone of every species row (IMISE: "0", "0/1", "1",
// "2", "3a", "3b") from the species, the age of its storey and the danger
// belt of its stand (PAS_OHR, "A" to "D"), by the zone tables of the
// mountain regions and their revisions.

#include "forest/model/corrections/ProchazeniOddeleni.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/sets/e_Vlastnosti.h"

#include <initializer_list>

namespace pluvo {

using forest::StripBlanks;

namespace {

// Whole codes are compared, case included, so "DB" does not cover "DBP", and an empty code is in
// none of the lists below.
bool jeZ(const QString &code, std::initializer_list<const char *> codes)
{
    for (const char *c : codes)
        if (code == QLatin1String(c))
            return true;
    return false;
}

// The groups are not interchangeable. This one serves doplnImisZiduv1 and lacks "BKS", "BOC" and
// "VJ", which jehlicnany has for the revisions.
bool smrkJedleBorovice(const QString &c) { return jeZ(c, {"JD", "BO", "SM"}); }
bool listnace(const QString &c) { return jeZ(c, {"DB", "BK", "JV", "OL", "BR"}); }
bool duby(const QString &c) { return jeZ(c, {"DB", "DBP", "DBZ"}); }
// Without "DBP", unlike duby, so the revisions give such rows no oak zone.
bool dubyKratce(const QString &c) { return jeZ(c, {"DB", "DBZ"}); }
bool jehlicnany(const QString &c) { return jeZ(c, {"BO", "BKS", "BOC", "SM", "VJ", "JD"}); }

// The zone of an age by four inclusive bands: up to `a`, up to `b`, up to
// `c`, above `c`.
QString pasmo(int age, int a, int b, int c)
{
    // The tests run upwards and rely on a <= b <= c. With 20, 80, 120 an age of 20 gives "0", 80
    // gives "0/1", 81 gives "1" and 121 gives "2".
    if (age <= a)
        return QStringLiteral("0");
    if (age <= b)
        return QStringLiteral("0/1");
    if (age <= c)
        return QStringLiteral("1");
    return QStringLiteral("2");
}

// The stored zone in the form the tables use ("01" is "0/1").
QString ulozenaZona(const TDrevina &row)
{
    const QString zone = StripBlanks(row.FIMISE);
    return zone == QLatin1String("01") ? QStringLiteral("0/1") : zone;
}

// Writes through the journal, and only when the value changes, so repeating an operation adds no
// entries for rows already right.
void zapisZonu(ZurnalOprav &z, TDrevina &row, const QString &zone)
{
    const QString old = row.FIMISE;
    TDrevina *r = &row;
    // A zone of "0/1" is looked for as "01", the form it has in the field; comparing the two texts
    // directly would never find it unchanged.
    if (StripBlanks(zone) == QLatin1String("0/1") ? old == QLatin1String("01") : old == zone)
        return;
    // The old text goes back straight into the field, not through SetIMISE, so it returns exactly
    // as it was. The lambdas hold their own copies of both texts but only a pointer to the row.
    z.setterem(
        row, "IMISE", [r, zone] { r->SetIMISE(zone); }, [r, old] { r->FIMISE = old; });
}

// Raises the stored zone to t, or fills an empty one.
void zvysZonu(ZurnalOprav &z, TDrevina &row, const QString &t)
{
    if (forest::NumberIsAboveOrZero(t, ulozenaZona(row)))
        zapisZonu(z, row, t);
}

// Calls `zone` for each species row with its stripped species code, the age of its storey and the
// belt of its stand. The age is the storey's, so all rows of a storey share it.
template <typename Zone> void projdiZony(TOddeleni &odd, KontextOpravy &ctx, Zone &&zone)
{
    ProjdiEtaze(odd, [&](TPorost &por, TPorostniSkupina &, TEtaz &etaz) {
        const QString belt = por.PAS_OHR();
        for (TDrevina *row : DrevinyEtaze(etaz))
            zone(*row, StripBlanks(row->DR_ZKR()), etaz.FVEK, belt);
    });
}

// Only belts "B" and "C" have limits here; for other belts or species t stays empty.
void doplnImisZiduv(TOddeleni &odd, KontextOpravy &ctx)
{
    projdiZony(odd, ctx, [&](TDrevina &row, const QString &c, int age, const QString &belt) {
        QString t;
        if (belt == QLatin1String("C")) {
            if (c == QLatin1String("SM"))
                t = pasmo(age, 20, 80, 120);
            else if (c == QLatin1String("BO"))
                t = pasmo(age, 20, 70, 120);
            else if (duby(c))
                t = pasmo(age, 40, 100, 130);
        } else if (belt == QLatin1String("B")) {
            // The limits are tighter than in belt "C": "SM" aged 70 gets "1" here (70 > 60) but
            // "0/1" there (70 <= 80).
            if (c == QLatin1String("SM"))
                t = pasmo(age, 20, 60, 120);
            else if (c == QLatin1String("BO"))
                t = pasmo(age, 20, 60, 110);
            else if (duby(c))
                t = pasmo(age, 40, 90, 120);
        }
        // Goes through zvysZonu, so a computed "1" does not replace a stored "2".
        zvysZonu(ctx.zurnal, row, t);
    });
}

void doplnImisZiduv1(TOddeleni &odd, KontextOpravy &ctx)
{
    projdiZony(odd, ctx, [&](TDrevina &row, const QString &c, int age, const QString &belt) {
        QString t;
        if (belt == QLatin1String("D")) {
            // Both ends are included: 61 and 100 give "0/1", while 101 falls to the next test and
            // gives "1".
            if (age >= 61 && age <= 100 && smrkJedleBorovice(c))
                t = QStringLiteral("0/1");
            if (age > 100 && smrkJedleBorovice(c))
                t = QStringLiteral("1");
            if (age > 100 && listnace(c))
                t = QStringLiteral("0/1");
        } else if (belt == QLatin1String("C")) {
            // A default for species outside both groups. The groups below start at 21 and 41, so
            // over 50 they always replace it.
            if (age > 50)
                t = QStringLiteral("0/1");
            if (smrkJedleBorovice(c) && age >= 21) {
                t = age <= 70 ? QStringLiteral("0/1") : age <= 120 ? QStringLiteral("1") : QStringLiteral("2");
            } else if (listnace(c) && age >= 41) {
                t = age <= 100 ? QStringLiteral("0/1") : age <= 130 ? QStringLiteral("1") : QStringLiteral("2");
            }
        } else if (belt == QLatin1String("A") || belt == QLatin1String("B")) {
            // Holds for every species and age in these belts until a group limit below raises it.
            // "SM" at 50 keeps "0/1", at 51 gets "1", at 121 "3a" and at 141 "3b".
            t = QStringLiteral("0/1");
            if (smrkJedleBorovice(c) && age >= 51)
                t = age <= 80    ? QStringLiteral("1")
                    : age <= 120 ? QStringLiteral("2")
                    : age <= 140 ? QStringLiteral("3a")
                                 : QStringLiteral("3b");
            else if (listnace(c) && age >= 61)
                t = age <= 100 ? QStringLiteral("1") : QStringLiteral("2");
        }
        // Must come after the belts, because it overrides their result and applies in any belt,
        // even an unknown one.
        if (c == QLatin1String("KOS"))
            t = age > 30 ? QStringLiteral("1") : QStringLiteral("0/1");
        zvysZonu(ctx.zurnal, row, t);
    });
}

// The revisions 2 and 3 differ only in the belt "C" limits.
struct MezeC {
    // The structure is filled by position, so the order matters. The "Half" limits are included in
    // their band, while the others must be exceeded.
    int conifersOne, conifersHalf, oaksTwo, oaksOne, oaksHalf;
};

void doplnImisZiduvRevize(TOddeleni &odd, KontextOpravy &ctx, const MezeC &m)
{
    projdiZony(odd, ctx, [&](TDrevina &row, const QString &c, int age, const QString &belt) {
        const QString stored = ulozenaZona(row);
        // Only rows with no zone or "0" are worked out; any other stored zone stays, even if the
        // table would give a higher one.
        if (!stored.isEmpty() && stored != QLatin1String("0"))
            return;
        QString t;
        if (belt == QLatin1String("C")) {
            // Tested from the highest zone down, so the first hit decides. In revision 2 "SM" gets
            // "0/1" from 40 to 60 and "1" from 61.
            if (jehlicnany(c) && age > m.conifersOne)
                t = QStringLiteral("1");
            else if (jehlicnany(c) && age >= m.conifersHalf)
                t = QStringLiteral("0/1");
            else if (dubyKratce(c) && age > m.oaksTwo)
                t = QStringLiteral("2");
            else if (dubyKratce(c) && age > m.oaksOne)
                t = QStringLiteral("1");
            else if (dubyKratce(c) && age >= m.oaksHalf)
                t = QStringLiteral("0/1");
        } else if (belt == QLatin1String("D")) {
            if ((jehlicnany(c) && age > 60) || (dubyKratce(c) && age > 70))
                t = QStringLiteral("0/1");
        }
        zapisZonu(ctx.zurnal, row, t);
    });
}

void doplnImisZiduv2(TOddeleni &odd, KontextOpravy &ctx)
{
    doplnImisZiduvRevize(odd, ctx, {60, 40, 120, 70, 50});
}

void doplnImisZiduv3(TOddeleni &odd, KontextOpravy &ctx)
{
    // For "DB" aged 80 in belt "C" this gives "0/1" (80 is not over 90 but at least 60), where
    // revision 2 gives "1" (80 > 70).
    doplnImisZiduvRevize(odd, ctx, {90, 60, 140, 90, 60});
}

void doplnImisOrlHor(TOddeleni &odd, KontextOpravy &ctx)
{
    projdiZony(odd, ctx, [&](TDrevina &row, const QString &c, int age, const QString &belt) {
        // The order of the exits matters: "BO" is left untouched, every other species but "SM" is
        // set to "0", and only then does the colour of the field protect a row.
        if (c == QLatin1String("BO"))
            return;
        if (c != QLatin1String("SM")) {
            zapisZonu(ctx.zurnal, row, QStringLiteral("0"));
            return;
        }
        if (JeModraBarva(row.GetBarva(QStringLiteral("IMISE"))))
            return;
        QString t = QStringLiteral("0");
        struct Limit {
            const char *belt;
            int one, two;
        };
        // The higher limit is tested first. In belt "B" an age of 100 stays "0", 101 gives "1" and
        // 121 gives "2"; a belt not listed keeps "0".
        for (const Limit &l : {Limit{"A", 90, 110}, Limit{"B", 100, 120}, Limit{"C", 110, 130}})
            if (belt == QLatin1String(l.belt)) {
                if (age > l.two)
                    t = QStringLiteral("2");
                else if (age > l.one)
                    t = QStringLiteral("1");
            }
        // Written directly, so unlike zvysZonu this can also lower a stored zone.
        zapisZonu(ctx.zurnal, row, t);
    });
}

} // namespace

// The parameter lists are empty because none of these operations reads ctx.argumenty; the limits
// are fixed in the code.
void PridejImisniZony(std::vector<OperaceOddeleni> &t)
{
    t.push_back({QStringLiteral("DoplnImisZiduv"), {}, &doplnImisZiduv});
    t.push_back({QStringLiteral("DoplnImisZiduv1"), {}, &doplnImisZiduv1});
    t.push_back({QStringLiteral("DoplnImisZiduv2"), {}, &doplnImisZiduv2});
    t.push_back({QStringLiteral("DoplnImisZiduv3"), {}, &doplnImisZiduv3});
    t.push_back({QStringLiteral("DoplnImisOrlHor"), {}, &doplnImisOrlHor});
}

} // namespace pluvo
