/*
 * Turns a plan held as an element tree into an exchange XML document: a DATAISLH root, one LHC
 * element for the unit and nested elements for its compartments. The compartments arrive one at a
 * time from a callback, and the tree under each is written recursively. A static table ties a
 * class to its element name and its store column map; it decides what is written, the order of
 * siblings and where the attributes come from. Geometry is not taken from the tree: two caller
 * hooks receive the open stream writer, and the vertex, ring and area functions write map elements
 * through it.
 */
#include "xml/import/tests/PlanFileWriter.h"

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen98RowMaps.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace pluvo::xmlimport::testing {

namespace {

using namespace pluvo::gen98;

// The map is held as a function, so the column map is fetched when an element is written and not
// when the table is built.
struct DocumentLevel {
    const ClassInfo *cls;
    const char *element;
    const LevelMap *(*map)();
};

const LevelMap *mapOfCompartment() { return &compartmentMap(); }
const LevelMap *mapOfSubCompartment() { return &subCompartmentMap(); }
const LevelMap *mapOfStand() { return &standMap(); }
const LevelMap *mapOfGroup() { return &standGroupMap(); }
const LevelMap *mapOfStorey() { return &storeyMap(); }
const LevelMap *mapOfSpecies() { return &speciesMap(); }
const LevelMap *mapOfDamage() { return &damageMap(); }
const LevelMap *mapOfAfforestation() { return &afforestationMap(); }
const LevelMap *mapOfNonStocked() { return &nonStockedMap(); }
const LevelMap *mapOfOtherLand() { return &otherLandMap(); }
const LevelMap *mapOfOtherArea() { return &otherAreaMap(); }
const LevelMap *mapOfCategory() { return &categoryMap(); }

// The levels the document carries, in the order a stand's children are
// written (categories, stand groups, non-stocked land, other land, other
// areas; afforestation rows before species).
const std::vector<DocumentLevel> &documentLevels()
{
    // The position in this list is the sort rank used by writeElement, and levelOf hands out
    // pointers into it, so it must stay unchanged once built.
    static const std::vector<DocumentLevel> all = {
        {&TOddeleni::staticClass(), "ODD", mapOfCompartment},
        {&TDilec::staticClass(), "DIL", mapOfSubCompartment},
        {&TPorost::staticClass(), "POR", mapOfStand},
        {&TKategorie1::staticClass(), "KAT", mapOfCategory},
        {&TPorostniSkupina::staticClass(), "PSK", mapOfGroup},
        {&TEtaz::staticClass(), "ETZ", mapOfStorey},
        {&TZalesneni::staticClass(), "ZAL", mapOfAfforestation},
        {&TDrevina::staticClass(), "DRV", mapOfSpecies},
        {&TPoskozeni::staticClass(), "POS", mapOfDamage},
        {&TBezlesi::staticClass(), "BZL", mapOfNonStocked},
        {&TJinyPozemek::staticClass(), "JP", mapOfOtherLand},
        {&TOstatni::staticClass(), "OP", mapOfOtherArea},
    };
    return all;
}

// The first entry the element's class equals or derives from wins; null means the document has no
// element for it.
const DocumentLevel *levelOf(const TElement &e)
{
    for (const DocumentLevel &l : documentLevels())
        if (e.classInfo().inheritsFrom(l.cls))
            return &l;
    return nullptr;
}

// A property with an "_xml" twin is written from the twin, which holds the value in its exchange
// form; otherwise the plain property is used.
QString valueOf(const TElement &e, const QString &name)
{
    const QString twin = name + QStringLiteral("_xml");
    return e.HasPropertyByName(twin) ? e.GetPropertyStringByName(twin) : e.GetPropertyStringByName(name);
}

void writeAttributes(QXmlStreamWriter &w, const TElement &e, const DocumentLevel &level)
{
    // The document's attributes are the plan's code names (capitals, digits
    // and "_"): columns the store keeps for itself under other names have no
    // place in it, and a column kept in its exchange form ("CISLO_TEL_XML")
    // is written under the code name without the suffix.
    static const QRegularExpression codeName(QStringLiteral("^[A-Z_][A-Z0-9_]*$"));
    // XML forbids repeating an attribute in one start tag and the stream writer does not check it,
    // so names already written are kept here and the first value wins.
    QStringList written;
    auto attribute = [&](QString name, const QString &value) {
        if (name.endsWith(QLatin1String("_XML"), Qt::CaseInsensitive))
            name.chop(4);
        if (!codeName.match(name).hasMatch() || written.contains(name, Qt::CaseInsensitive))
            return;
        written << name;
        w.writeAttribute(name, value);
    };
    // Other areas are written as "OP", their number in the attribute OP.
    if (QLatin1String(level.element) == QLatin1String("OP")) {
        attribute(QStringLiteral("OP"), valueOf(e, QStringLiteral("OST")));
        // Marking OST as written keeps the column loop below from writing the same number again
        // under its store name.
        written << QStringLiteral("OST");
    }
    // Columns carrying one of these flags are left out, as are those for which the element has no
    // property.
    auto add = [&](const LevelMap &m) {
        for (const ColumnMap &c : m.columns)
            if (!(c.flags & (NoRead | Park | Zuru | Ziduv | ZiduvOrAzor)) && e.HasPropertyByName(QLatin1String(c.property)))
                attribute(QLatin1String(c.property), valueOf(e, QLatin1String(c.property)));
    };
    const LevelMap &map = *level.map();
    add(map);
    // The level's own columns go first, so on a name found in both maps the shared column is
    // dropped.
    if (map.shared)
        add(*map.shared);
    for (const char *extra : {"POR_TEXT", "PSK_TEXT", "PRO_P", "TV_P", "TV_NAL", "ZAL_DRUH"})
        if (e.HasPropertyByName(QLatin1String(extra)))
            attribute(QLatin1String(extra), valueOf(e, QLatin1String(extra)));
}

void writeElement(QXmlStreamWriter &w, const TObecnyLesniPrvek &e, const PlanFile &options)
{
    const DocumentLevel *level = levelOf(e);
    if (!level)
        return;
    const QString name = QLatin1String(level->element);
    w.writeStartElement(name);
    writeAttributes(w, e, *level);
    // The start tag is still open here, so the hook can add attributes before it writes child
    // elements; both must precede the plan's own children.
    if (options.afterStart)
        options.afterStart(w, name, e);
    // The children in the document's order of levels.
    std::vector<const TObecnyLesniPrvek *> children;
    // Members are gathered from the element's sets. Those without a level are dropped here
    // together with everything below them, which also lets rank use levelOf without a null check.
    for (TElement *child : e.Children())
        if (auto *set = dynamic_cast<TLesniMnozina *>(child))
            for (int i = 0; i < set->GetCount(); ++i)
                if (auto *member = dynamic_cast<const TObecnyLesniPrvek *>(set->Get(i)); member && levelOf(*member))
                    children.push_back(member);
    // The rank is the index in the table: KAT gives 3, PSK 4 and BZL 9, so a stand's categories
    // precede its groups.
    auto rank = [](const TObecnyLesniPrvek *m) { return levelOf(*m) - documentLevels().data(); };
    // The sort has to be stable so that members of one level keep the order of their set.
    std::stable_sort(children.begin(), children.end(),
                     [&](const TObecnyLesniPrvek *a, const TObecnyLesniPrvek *b) { return rank(a) < rank(b); });
    for (const TObecnyLesniPrvek *child : children)
        writeElement(w, *child, options);
    w.writeEndElement();
}

} // namespace

void writeVertex(QXmlStreamWriter &w, double x, double y)
{
    w.writeEmptyElement(QStringLiteral("B"));
    // The order is y, then x, both without sign: x = -700000.5 and y = -1100000.25 give
    // "1100000.250000$700000.500000".
    w.writeAttribute(QStringLiteral("S"), QString::asprintf("%.6f$%.6f", std::abs(y), std::abs(x)));
}

void writeRing(QXmlStreamWriter &w, const std::vector<std::pair<double, double>> &ring)
{
    w.writeStartElement(QStringLiteral("L"));
    for (const auto &[x, y] : ring)
        writeVertex(w, x, y);
    // The first vertex is repeated to close the ring, so three corners give four B elements;
    // callers pass the ring unclosed. An empty ring leaves an empty L.
    if (!ring.empty())
        writeVertex(w, ring.front().first, ring.front().second);
    w.writeEndElement();
}

void writeArea(QXmlStreamWriter &w, const std::vector<std::vector<std::pair<double, double>>> &rings)
{
    w.writeStartElement(QStringLiteral("P"));
    for (const auto &ring : rings)
        writeRing(w, ring);
    w.writeEndElement();
}

void writePlanFile(QIODevice &out, const TLHC &lhc, const std::vector<const TOddeleni *> &compartments,
                   const PlanFile &options)
{
    writePlanFile(out, lhc, int(compartments.size()), [&](int i) { return compartments[size_t(i)]; }, options);
}

// A compartment is written out before the next is requested, so make may reuse or free the
// previous one. A null result skips that index.
void writePlanFile(QIODevice &out, const TLHC &lhc, int count, const std::function<const TOddeleni *(int index)> &make,
                   const PlanFile &options)
{
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    if (!options.dtdName.isEmpty())
        w.writeDTD(QStringLiteral("<!DOCTYPE DATAISLH SYSTEM \"") + options.dtdName + QStringLiteral("\">"));
    w.writeComment(QStringLiteral(" KYR xml ver.x "));
    w.writeStartElement(QStringLiteral("DATAISLH"));
    w.writeStartElement(QStringLiteral("LHC"));
    for (const char *name : {"LHC_KOD", "LHC_NAZ", "LHP_OD", "LHP_DO", "LHP_TAX"})
        if (lhc.HasPropertyByName(QLatin1String(name)))
            w.writeAttribute(QLatin1String(name), valueOf(lhc, QLatin1String(name)));
    for (int i = 0; i < count; ++i) {
        if (const TOddeleni *odd = make(i))
            writeElement(w, *odd, options);
    }
    // LHC is still open, so whatever the hook writes lands inside it, after the last compartment.
    if (options.beforeUnitEnd)
        options.beforeUnitEnd(w);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
}

bool writePlanFile(const QString &path, const TLHC &lhc, const std::vector<const TOddeleni *> &compartments,
                   const PlanFile &options)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // returns false and leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    writePlanFile(file, lhc, compartments, options);
    return file.commit();
}

} // namespace pluvo::xmlimport::testing
