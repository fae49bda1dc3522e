/*
 * Answers the questions of the fill by calling the look-up and overlay functions of the forest map
 * and turning their output parameters into return values. Queries that produce protocol lines
 * collect them in a MemoLines object, which passes them to the output when its scope ends. All
 * look-ups go through m_lookup, whether it points to the lookup of the run or to one that this
 * object built and owns.
 */
#include "xml/transfer/KyrMapQueries.h"

#include "forest/model/levels/e_Oddeleni.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/lookup/ForestModelLookup.h"
#include "platform/geometry/shapes/e_OverlayGeometryElement.h"
#include "xml/transfer/FillCompartmentFromKyr.h"
#include "xml/transfer/MapCodeTables.h"
#include "xml/transfer/StandGroupNotes.h"

namespace pluvo {

namespace {

// The memo lines of a look-up, handed on.
class MemoLines {
public:
    explicit MemoLines(const KyrFillOutput &out) : m_out(out) {}
    // Writes the lines in their order at the end of the scope, whichever way it is left. As this
    // happens in a destructor, the memo function must not throw.
    ~MemoLines()
    {
        for (const QString &line : m_lines)
            m_out.line(line);
    }
    QStringList *list() { return &m_lines; }

private:
    const KyrFillOutput &m_out;
    QStringList m_lines;
};

using DominantOf = void (*)(const TElement *, QString &, double &, QStringList *);

// Shared by the queries whose functions have the same signature. The share has to be supplied but
// is not used, and the value stays empty unless the function sets it.
QString dominantBy(DominantOf dominant, const Tgis_PorostniSkupina &group, const KyrFillOutput &out)
{
    QString value;
    double share = 0;
    MemoLines memo(out);
    dominant(&group, value, share, memo.list());
    return value;
}

// Id "12" and title "Ing." give "12Ing.". The result is compared with the key from
// DominantOlhAndTitle, so both must join the parts in the same way.
QString managerKey(const TOverlayGeometryElement &overlay)
{
    return overlay.A2()->GetPropertyStringByName(QStringLiteral("OLH_ID")) +
           overlay.A2()->GetPropertyStringByName(QStringLiteral("OLH_PR_TIT"));
}

} // namespace

// Takes the given lookup first, then the given model, then the project's map, and at last an empty
// lookup. m_lookup is therefore never null, and the other methods use it unchecked.
KyrMapQueries::KyrMapQueries(const ForestModelLookup *lookup, Tgis_ForestModel *model) : m_lookup(lookup)
{
    if (!m_lookup) {
        if (!model)
            model = MapaLesaProjektu();
        m_own = model ? std::make_unique<ForestModelLookup>(model) : std::make_unique<ForestModelLookup>();
        m_lookup = m_own.get();
    }
}

// Defined here because the header only declares ForestModelLookup, while destroying the unique_ptr
// needs the complete type.
KyrMapQueries::~KyrMapQueries() = default;

Tgis_PorostniSkupina *KyrMapQueries::findGroup(int odd, const QString &dil, const QString &por,
                                               const QString &designation, QString &message) const
{
    // The arguments change order here: the stand comes before the sub-compartment. Both are
    // strings, so a swap would go unnoticed by the compiler.
    return m_lookup->FindSkupina(QString::number(odd), message, designation, por, dil);
}

QString KyrMapQueries::dominantValue(Tgis_PorostniSkupina &group, const QString &property,
                                     const KyrFillOutput &out) const
{
    QString value;
    double share = 0;
    MemoLines memo(out);
    DominantA2PropertyValue(&group, property, value, memo.list(), share);
    return value;
}

std::vector<HodnotaPrekryvu> KyrMapQueries::sortedValues(Tgis_PorostniSkupina &group, const QString &property,
                                                         const KyrFillOutput &out) const
{
    // The inner block ends the life of the memo object, so the lines are written before the tally
    // is copied. The copy keeps the order of the tally.
    TPoleOvrl tally;
    {
        MemoLines memo(out);
        SortedTallyByA2Property(&group, property, tally, memo.list());
    }
    std::vector<HodnotaPrekryvu> values;
    values.reserve(tally.A.size());
    for (const TPoleOvrlPolozka &entry : tally.A)
        values.push_back({entry.NAZEV, entry.Plocha});
    return values;
}

QString KyrMapQueries::dominantCulture(Tgis_PorostniSkupina &group, const KyrFillOutput &out) const
{
    return dominantBy(&DominantParcelKultura, group, out);
}

QString KyrMapQueries::dominantManager(Tgis_PorostniSkupina &group, const KyrFillOutput &out) const
{
    return dominantBy(&DominantOlh, group, out);
}

std::pair<QString, QString> KyrMapQueries::dominantManagerAndTitle(Tgis_PorostniSkupina &group,
                                                                   const KyrFillOutput &out) const
{
    const QString key = dominantBy(&DominantOlhAndTitle, group, out);
    // The prevailing key is the id and the title joined; an overlay that
    // gives it tells where the id ends.
    for (int i = 0; i < group.GetOwnersCount(); ++i) {
        // Only full parcel overlays are considered, and the first one whose joined key equals the
        // prevailing key supplies both parts.
        const auto *overlay = ElementAs<const TOverlayGeometryElement>(group.GetOwnerEntity(i));
        if (overlay && overlay->IsFull() && overlay->FindOwnerName(QStringLiteral("OverlayPAR")) &&
            managerKey(*overlay) == key)
            return {overlay->A2()->GetPropertyStringByName(QStringLiteral("OLH_ID")),
                    overlay->A2()->GetPropertyStringByName(QStringLiteral("OLH_PR_TIT"))};
    }
    return {};
}

QString KyrMapQueries::noteWithParcels(Tgis_PorostniSkupina &group, const QString &note,
                                       const KyrFillOutput &out) const
{
    // The function extends the text in place, so it works on a copy and the caller's note stays as
    // it was.
    QString result = note;
    MemoLines memo(out);
    AppendParcelListToNote(&group, memo.list(), result);
    return result;
}

int KyrMapQueries::areaPartCount(const Tgis_PorostniSkupina &group) const
{
    return CountAreaParts(&group);
}

int KyrMapQueries::fellingAreaCount(const Tgis_PorostniSkupina &group) const
{
    return CountTezAreas(&group);
}

void KyrMapQueries::completeRowsOf(TOddeleni &compartment, const KyrFillOutput &out) const
{
    // Several map compartments may carry the same number; each adds its rows in turn, and its
    // lines are written before the next one starts.
    for (TElement *mapCompartment : m_lookup->Oddeleni(QString::number(compartment.ODD()))) {
        MemoLines memo(out);
        CompleteBzlJpOstFromForestModel(compartment, mapCompartment, QString(), memo.list());
    }
}

} // namespace pluvo
