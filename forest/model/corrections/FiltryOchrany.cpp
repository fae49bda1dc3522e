// Subset filters by protected area and zone, by the rows of a query of
// stands, and by the total area of each stand's owner, with the fill-in
// that builds those totals over the compartments of a unit.

#include "forest/model/corrections/Protrideni.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/stored/HodnotyPrvku.h"
#include "platform/port/bde/Table.h"

#include <QHash>
#include <QMap>

#include <cmath>
#include <limits>

namespace pluvo {

using forest::StripBlanks;

namespace {

QString normalniOchrana(const QString &text)
{
    return StripBlanks(text.toUpper());
}

// ---- protected areas and their zones

// The selected kind of protection ("*" or empty: every element stays).
bool vseVybranoOchrana(const QString &kind)
{
    return kind.isEmpty() || kind == QLatin1String("*");
}

// An areal element of the selected protected area (or zone); the code is
// normalised for the areas, stripped of blanks for the zones.
using ShodaOchrany = bool (*)(const TLesniPlosnyPrvek &, const QString &, const QString &);

template <ShodaOchrany Shoda, bool NormalniKod> void smazJinouOchranu(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString kind = normalniOchrana(ctx.argumenty.text(0));
    if (vseVybranoOchrana(kind))
        return;
    const QString code =
        NormalniKod ? normalniOchrana(ctx.argumenty.text(1)) : StripBlanks(ctx.argumenty.text(1));
    protridPlosne(odd, ctx, [&](const TLesniPlosnyPrvek &e) { return Shoda(e, kind, code); });
}

// The report of the Brdy military area leaves out the stands of the
// statuses 20 to 22 and the elements of the protected landscape area 64
// and of the nature reserve 1895.
void smazProBrovesk(TOddeleni &odd, KontextOpravy &ctx)
{
    constexpr int kChkoBrdy = 64;
    constexpr int kPrBrdy = 1895;
    protridPlosne(odd, ctx, [&](const TLesniPlosnyPrvek &e) {
        const TPorost *stand = e.OwnerPorost();
        const TZvlStMN *statuses = stand ? stand->ExistujiciZvlStMn() : nullptr;
        if (statuses)
            for (const char *status : {"20", "21", "22"})
                if (statuses->ObsahujeZvlSt(QString::fromLatin1(status)))
                    return false;
        return e.FCHKO_KOD != kChkoBrdy && e.FPR_KOD != kPrBrdy;
    });
}

// ---- the rows of a query of stands

// The designation of an areal element in a query of stands: the stand
// group's designation, the number of the other rows.
QString oznaceniVDotazu(const TLesniPlosnyPrvek &e)
{
    if (auto *g = dynamic_cast<const TPorostniSkupina *>(&e))
        return g->PSK();
    if (auto *b = dynamic_cast<const TBezlesi *>(&e))
        return QString::number(b->BZL());
    if (auto *j = dynamic_cast<const TJinyPozemek *>(&e))
        return QString::number(j->JP());
    if (auto *o = dynamic_cast<const TOstatni *>(&e))
        return QString::number(o->OST());
    return QString();
}

QString klicDotazu(const QString &dilec, const QString &porost, const QString &skupina)
{
    auto bare = [](QString s) { return s.remove(QLatin1Char(' ')); };
    return bare(dilec) + QLatin1Char('\x1f') + bare(porost) + QLatin1Char('\x1f') + bare(skupina);
}

// The query read once: each stand row by sub-compartment, stand and
// designation (blanks removed, exact case) to its old designation, the
// last matching row winning as in a walk from the top.
QHash<QString, QString> radkyDotazu(bde::Table &query)
{
    QHash<QString, QString> rows;
    auto field = [&query](const char *name) { return query.value(QString::fromLatin1(name)).toString(); };
    for (query.first(); !query.eof(); query.next())
        rows.insert(klicDotazu(field("DILEC"), field("POROST"), field("SKUPINA")),
                    field("NODDELENI") + field("NDILEC") + field("NPOROST"));
    return rows;
}

void smazCoNejsouVQuery(TOddeleni &odd, KontextOpravy &ctx)
{
    const QHash<QString, QString> rows = radkyDotazu(ctx.argumenty.tabulka(0));
    ctx.filtrovano = true;
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN())) {
            auto keep = [&](TLesniPlosnyPrvek &e) {
                const auto it = rows.constFind(klicDotazu(dil->DIL(), por->POR(), oznaceniVDotazu(e)));
                if (it == rows.constEnd())
                    return false;
                if (auto *g = dynamic_cast<TPorostniSkupina *>(&e))
                    ctx.zurnal.pole(*g, "StareOzn", &TPorostniSkupina::FStareOzn, *it);
                return true;
            };
            protrid<TLesniPlosnyPrvek>(ctx.zurnal, *por, por->ExistujiciPorostniSkupinaMN(), keep);
            protrid<TLesniPlosnyPrvek>(ctx.zurnal, *por, por->ExistujiciBezlesiMN(), keep);
            protrid<TLesniPlosnyPrvek>(ctx.zurnal, *por, por->ExistujiciJinyPozemekMN(), keep);
            protrid<TLesniPlosnyPrvek>(ctx.zurnal, *por, por->ExistujiciOstatniMN(), keep);
        }
}

// ---- owners' total areas

// The owners' areas travel in the code-set argument as "code=area" items;
// an item without an area is an owner whose area is not known.
using PlochyMajitelu = QMap<QString, double>;

PlochyMajitelu plochyZArgumentu(const QStringList &items)
{
    PlochyMajitelu out;
    for (const QString &item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString code = StripBlanks(eq < 0 ? item : item.left(eq));
        bool ok = false;
        const double area = eq < 0 ? 0.0 : forest::StripBlanks(item.mid(eq + 1)).toDouble(&ok);
        out.insert(code, ok ? area : std::numeric_limits<double>::quiet_NaN());
    }
    return out;
}

QStringList plochyDoArgumentu(const PlochyMajitelu &areas)
{
    QStringList out;
    for (auto it = areas.constBegin(); it != areas.constEnd(); ++it)
        out << (std::isnan(*it) ? it.key() : QStringLiteral("%1=%2").arg(it.key()).arg(*it, 0, 'g', 12));
    return out;
}

// Adds each stand's area to its owner's total. The totals are written back
// to the argument once the walk is through, so a failed run adds nothing;
// the argument goes on to the next compartment of the unit.
void doplnPlochyMajitelu(TOddeleni &odd, KontextOpravy &ctx)
{
    ArgumentyOperace::Hodnota &arg = ctx.argumenty.hodnoty.at(0);
    PlochyMajitelu areas = plochyZArgumentu(arg.kody);
    ProjdiPorosty(odd, [&](TPorost &por) {
        double &total = areas[StripBlanks(por.FMAJ_KOD)];
        total = (std::isnan(total) ? 0.0 : total) + por.PlochaPUPFL();
    });
    arg.kody = plochyDoArgumentu(areas);
    arg.text = arg.kody.join(QLatin1Char(','));
    ctx.zurnal.zprava(QStringLiteral("KodPlochaMN = %1").arg(arg.text));
}

// Owners above or below 3 ha; the limit carries a tenth of a square metre
// so that an area rounded to 3 ha counts as 3 ha.
constexpr double kHraniceMajitelu = 3.0001;

void smazDlePlochyMajitelu(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString selection = ctx.argumenty.text(0);
    if (selection.isEmpty() || selection == QLatin1String("*"))
        return;
    const bool above = selection == QLatin1String("Nad3ha");
    const bool below = selection == QLatin1String("Pod3ha");
    const PlochyMajitelu areas = plochyZArgumentu(ctx.argumenty.kody(1));
    protridPorosty(odd, ctx, [&](const TPorost &por) {
        const auto it = areas.constFind(StripBlanks(por.FMAJ_KOD));
        if (it == areas.constEnd()) {
            ctx.zurnal.zprava(por.CeleOznaceni() + QStringLiteral(" nenalezen majitel"));
            return true;
        }
        // An unknown area compares false either way: above 3 ha keeps it,
        // below 3 ha drops it.
        if (above)
            return !(*it <= kHraniceMajitelu);
        if (below)
            return *it <= kHraniceMajitelu;
        return true;
    });
}

ParametrOperace textOchrany(const char *name)
{
    return {QString::fromLatin1(name), TypParametru::Text};
}

} // namespace

void PridejFiltryOchrany(std::vector<OperaceOddeleni> &t)
{
    auto filtr = [&t](const char *name, std::vector<ParametrOperace> parameters, FunkceOperace f) {
        t.push_back({QString::fromLatin1(name), std::move(parameters), f, true});
    };
    filtr("smazCoNejsouVQuery", {{QStringLiteral("Que1"), TypParametru::Dotaz}}, &smazCoNejsouVQuery);
    filtr("smazJinouOchrPrir", {textOchrany("sOchrPrir"), textOchrany("sSpecOchr")},
          &smazJinouOchranu<&KodVybraneOchrPrirOdpovida, true>);
    filtr("smazJinouZonu1", {textOchrany("sOchrPrir"), textOchrany("sZona")},
          &smazJinouOchranu<&KodVybraneZonyOdpovida1, false>);
    filtr("smazJinouZonu2020", {textOchrany("sOchrPrir"), textOchrany("sZona")},
          &smazJinouOchranu<&KodVybraneZonyOdpovida2020, false>);
    filtr("SmazProBrovesk", {}, &smazProBrovesk);
    filtr("smazDlePlochyMajitelu",
          {textOchrany("majitele3ha"), {QStringLiteral("KodPlochaMN"), TypParametru::KodPlochaMN}},
          &smazDlePlochyMajitelu);
    // Not a filter: it only adds up the owners' areas and changes nothing.
    t.push_back({QStringLiteral("DoplnPlochyMajitelu"),
                 {{QStringLiteral("KodPlochaMN"), TypParametru::KodPlochaMN}},
                 &doplnPlochyMajitelu});
}

} // namespace pluvo
