/*
 * Writes a forest plan together with its map areas into a GeoPackage file. DoIt runs the exchange
 * XML writer into a temporary folder to collect the elements it emits as rows, then pairs those
 * rows with the stand groups of the map model through a normalised text key. The outcome is held
 * in five in-memory tables, which are stored through gpkg::WriteWhole, followed by the extra
 * layers queued through NextLayer. The unit, the map model and the file name must be set before
 * DoIt. Plan rows without an area of their own and map areas without a plan row are posted to the
 * protocol and counted.
 */
#include "xml/geopackage/t_ExportLesniMapaGPKG.h"

#include "forest/unit/e_LesniCelek.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/exchange/geopackage/GeoPackageFile.h"
#include "platform/exchange/geopackage/t_ExportGPKGFile.h"
#include "platform/geometry/shapes/AreaUnion.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/port/ui/Host.h"
#include "xml/core/XmlText.h"
#include "xml/core/e_DTDModel.h"
#include "xml/export/ExchangeSchema.h"
#include "xml/export/TExportLHCtoXML.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <set>

namespace pluvo {

PLUVO_DEFINE_CLASS(TExportLesniMapaGPKG, TTool, "t_ExportLesniMapaGPKG")

void TExportLesniMapaGPKG::declareProperties(PropertyTable<TExportLesniMapaGPKG> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("LesniCelek", &Self::LesniCelek, &Self::SetLesniCelek);
    t.add("ForestModel", &Self::ForestModel, &Self::SetForestModel);
    // Setting this property appends, so a caller assigns it once for each extra layer.
    t.writeOnly("NextLayer", &Self::SetNextLayer);
    t.add("DTDFileName", &Self::DTDFileName, &Self::SetDTDFileName);
    // These two describe the latest DoIt, which resets both as it starts.
    t.readOnly("ErrorText", &Self::ErrorText);
    t.readOnly("Disagreements", &Self::Disagreements);
}

TExportLesniMapaGPKG::TExportLesniMapaGPKG() = default;
TExportLesniMapaGPKG::~TExportLesniMapaGPKG() = default;

TLesniCelek *TExportLesniMapaGPKG::LesniCelek() const
{
    // DoIt asks for the unit again after the XML run and takes null to mean that the plan was
    // closed meanwhile, so callers should not keep the pointer across code that lets messages run.
    return m_unit.get();
}

void TExportLesniMapaGPKG::SetLesniCelek(TLesniCelek *unit)
{
    m_unit = unit;
}

Tgis_ForestModel *TExportLesniMapaGPKG::ForestModel() const
{
    return m_model.get();
}

void TExportLesniMapaGPKG::SetForestModel(Tgis_ForestModel *model)
{
    m_model = model;
}

void TExportLesniMapaGPKG::SetNextLayer(TEntity *layer)
{
    // A null layer is ignored. DoIt does not empty the list, so a second run exports the same
    // layers again.
    if (layer)
        m_layers.emplace_back(layer);
}

// Keeps the reason for ErrorText and shows it at once. It does not stop the export, so the caller
// has to return after it.
void TExportLesniMapaGPKG::refuse(const QString &why)
{
    m_errorText = QStringLiteral("Lesní mapa do GeoPackage: ") + why;
    port::showError(m_errorText);
}

namespace {

// One element the exchange XML wrote: its name, its attributes as texts
// and the designation of the group it belongs to.
struct LesniMapaRow {
    QString element;
    std::vector<std::pair<QString, QString>> attributes;
    QString odd, dil, por, psk, etaz;

    // Finds the first attribute of that name in any letter case. A missing attribute and an empty
    // one both give an empty text, which later becomes NULL in the file.
    QString value(const QString &name) const
    {
        for (const auto &[n, v] : attributes)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        return QString();
    }
};

// Removes blanks inside the text as well as around it, so "3 a" and "3a" become the same part of a
// key.
QString lesniMapaKeyPart(const QString &text)
{
    QString out = text;
    out.remove(u' ');
    return out;
}

// The key of a group ("12|A|1|3"), a stand ("12|A|1") or a compartment
// ("12"): compartment numbers as numbers, the other parts without blanks.
QString lesniMapaKey(const QString &odd, const QString &dil = QString(), const QString &por = QString(),
                     const QString &psk = QString(), int depth = 4)
{
    // The flag is needed because toInt gives 0 for text that is no number. "012" and " 12" both
    // give "12", while "12a" fails to convert and stays "12a".
    bool ok = false;
    const int number = odd.trimmed().toInt(&ok);
    QStringList parts{ok ? QString::number(number) : lesniMapaKeyPart(odd)};
    // The depth alone decides how many parts the key has, and an empty part still takes its place:
    // without a second part, depth 4 gives "12||1|3". That keeps the positions fixed for the
    // prefix comparison in DoIt.
    if (depth > 1)
        parts << lesniMapaKeyPart(dil);
    if (depth > 2)
        parts << lesniMapaKeyPart(por);
    if (depth > 3)
        parts << lesniMapaKeyPart(psk);
    return parts.join(u'|');
}

// The table of the file that takes the rows of an element of the
// exchange XML; empty for one whose attributes are not written.
QString lesniMapaTableOf(const QString &element)
{
    // Used to name the field of an emptied value; DoIt sorts the rows into tables by its own
    // comparisons. A new element therefore has to be added here, to the kept list below and to
    // DoIt.
    static const QHash<QString, QString> tables{{QStringLiteral("PSK"), QStringLiteral("skupiny")},
                                                {QStringLiteral("BZL"), QStringLiteral("skupiny")},
                                                {QStringLiteral("JP"), QStringLiteral("skupiny")},
                                                {QStringLiteral("OP"), QStringLiteral("skupiny")},
                                                {QStringLiteral("ETZ"), QStringLiteral("etaze")},
                                                {QStringLiteral("DRV"), QStringLiteral("dreviny")},
                                                {QStringLiteral("POR"), QStringLiteral("porosty")},
                                                {QStringLiteral("ODD"), QStringLiteral("oddeleni")}};
    return tables.value(element);
}

// The exchange XML writer run over the plan, taking down every element it
// writes with the attributes it gives it (the document itself goes to a
// work file). A value that is a code-list look-up's marker is taken down
// empty, as the writer writes it, and counted for its table's field; the
// writer's own lines of values are not said, the file takes the values
// as they are.
class LesniMapaXmlRows : public TExportLHCtoXML {
public:
    // Rows stand in the order the writer emitted them. DoIt depends on that order to find the
    // storeys and species that follow a group.
    std::vector<LesniMapaRow> rows;
    QString lhcKod;
    // Values written empty for a marker, by "table.field" in the order
    // first met.
    std::vector<std::pair<QString, int>> markers;

    void ValueProtocol(const QString &, bool) override {}
    void SayMarkerCounts() override {}

    // Records one element after the base class has written it. The m_ members remember the
    // designation of the enclosing elements, so a row also carries parts that its own attributes
    // lack. After ODD 12, DIL A, POR 1, PSK 3 and ETZ 1, a DRV row gets 12, A, 1, 3 and 1. This
    // works only while parents are emitted before their children.
    void SaveDTDElementSTART(TDTDModelElement *element) override
    {
        TExportLHCtoXML::SaveDTDElementSTART(element);
        if (!element || element->NoAttributes())
            return;
        const QString name = element->GetName();
        static const QStringList kept{QStringLiteral("ODD"), QStringLiteral("DIL"), QStringLiteral("POR"),
                                      QStringLiteral("PSK"), QStringLiteral("BZL"), QStringLiteral("JP"),
                                      QStringLiteral("OP"),  QStringLiteral("ETZ"), QStringLiteral("DRV")};
        LesniMapaRow row;
        row.element = name;
        const QString table = lesniMapaTableOf(name);
        Txs_Attributes *attributes = element->Attributes();
        for (int i = 0; i < attributes->GetCount(); ++i)
            if (Txs_Attribute *a = attributes->GetAttribute(i)) {
                QString value = XMLToStr(a->Value());
                if (xml::HoldsCodeListMarker(value)) {
                    value.clear();
                    // DIL and LHC have no table, so their markers are emptied but not counted.
                    if (!table.isEmpty())
                        countMarker(table + u'.' + a->GetName());
                }
                row.attributes.emplace_back(a->GetName(), value);
            }
        // The code of the whole plan is kept once, outside the rows, and DoIt copies it into the
        // tables that have an LHC_KOD field.
        if (name == QLatin1String("LHC")) {
            lhcKod = row.value(QStringLiteral("LHC_KOD"));
            return;
        }
        if (!kept.contains(name))
            return;
        // A new compartment, DIL or stand clears the parts below it; otherwise an element directly
        // under the new parent would inherit the designation of the previous branch.
        if (name == QLatin1String("ODD")) {
            m_odd = row.value(QStringLiteral("ODD"));
            m_dil.clear();
            m_por.clear();
            m_psk.clear();
        } else if (name == QLatin1String("DIL")) {
            m_dil = row.value(QStringLiteral("DIL"));
            m_por.clear();
            m_psk.clear();
        } else if (name == QLatin1String("POR")) {
            m_por = row.value(QStringLiteral("POR"));
            m_psk.clear();
        } else if (name == QLatin1String("PSK") || name == QLatin1String("BZL") || name == QLatin1String("JP")) {
            // For these three elements the designation is in the attribute named like the element
            // itself, so a BZL row reads BZL. OP below keeps it in OST instead. Either way it ends
            // up in psk and is matched with the map alike.
            m_psk = lesniMapaKeyPart(row.value(name));
            m_etaz.clear();
        } else if (name == QLatin1String("OP")) {
            m_psk = lesniMapaKeyPart(row.value(QStringLiteral("OST")));
            m_etaz.clear();
        } else if (name == QLatin1String("ETZ")) {
            m_etaz = row.value(QStringLiteral("ETAZ"));
        }
        // Copied after the update above, so the row of a parent element includes its own part of
        // the designation.
        row.odd = m_odd;
        row.dil = m_dil;
        row.por = m_por;
        row.psk = m_psk;
        row.etaz = m_etaz;
        rows.push_back(std::move(row));
    }

private:
    void countMarker(const QString &field)
    {
        // The map holds the position of a field in markers, which keeps the order of first
        // meeting. The first field met gets index 0 and the second index 1; meeting the first
        // again leaves the map alone and only raises its count.
        auto [at, added] = m_markerAt.try_emplace(field, markers.size());
        if (added)
            markers.emplace_back(field, 0);
        ++markers[at->second].second;
    }

    QString m_odd, m_dil, m_por, m_psk, m_etaz;
    std::map<QString, size_t> m_markerAt;
};

// A table of the file: its fields by name, rows of texts (an empty text is
// NULL) and each row's geometry.
struct LesniMapaTable {
    LesniMapaTable(const QString &tableName, gpkg::GeometryKind geometryKind) : name(tableName), kind(geometryKind) {}
    // The destructor destroys the geometries still held, so a copy would destroy the same ones
    // twice.
    LesniMapaTable(const LesniMapaTable &) = delete;
    LesniMapaTable &operator=(const LesniMapaTable &) = delete;

    QString name;
    gpkg::GeometryKind kind = gpkg::GeometryKind::None;
    // Only names listed here reach the file. A row may hold values under other names, and write
    // passes over them, as with the LHC_KOD that DoIt also puts into etaze rows.
    QStringList fields;
    std::vector<QHash<QString, QString>> rows;
    // Runs parallel to rows, index by index. The entry is null for a row without geometry or one
    // already handed to the writer.
    std::vector<OGRGeometryH> geometries;

    ~LesniMapaTable()
    {
        // Geometries never handed to the writer.
        for (OGRGeometryH g : geometries)
            if (g)
                gpkg::DestroyGeometry(g);
    }
    void addFields(const QStringList &names)
    {
        for (const QString &n : names)
            if (!fields.contains(n, Qt::CaseInsensitive))
                fields << n;
    }
    void addFieldsOf(const LesniMapaRow &row)
    {
        for (const auto &[n, v] : row.attributes)
            if (!fields.contains(n, Qt::CaseInsensitive))
                fields << n;
    }
    // Takes over the geometry, which may be null, and returns the new row for filling. The
    // reference holds only until the next add on the same table, since growing the vector may move
    // the rows.
    QHash<QString, QString> &add(OGRGeometryH geometry = nullptr)
    {
        rows.emplace_back();
        geometries.push_back(geometry);
        return rows.back();
    }
    // Goes through the rows twice, because the layer has to be declared with its field kinds
    // before the first feature is added. It gives the geometries away, so a table can be written
    // with them only once.
    bool write(gpkg::Writer &writer)
    {
        // Each field's kind is the one all its values allow.
        std::vector<gpkg::Field> defs;
        for (const QString &n : fields) {
            gpkg::Field f{n, gpkg::FieldKind::Text};
            // The first filled value sets the kind and later ones are joined to it. Without this
            // flag the initial Text would take part in the join. Empty values have no say, and a
            // field with no filled value stays Text.
            bool seen = false;
            for (const auto &row : rows) {
                const QString text = row.value(n);
                if (text.isEmpty())
                    continue;
                const gpkg::FieldKind k = gpkg::KindOfText(text, true);
                f.kind = seen ? gpkg::JoinKinds(f.kind, k) : k;
                seen = true;
            }
            defs.push_back(f);
        }
        if (!writer.AddLayer(name, kind, defs))
            return false;
        std::vector<QVariant> values;
        for (size_t r = 0; r < rows.size(); ++r) {
            // Values go in the order of defs, the order in which the layer was declared.
            values.clear();
            for (const gpkg::Field &f : defs)
                values.push_back(gpkg::TextValue(rows[r].value(f.name), f.kind));
            OGRGeometryH g = geometries[r];
            // Cleared before the call, so that the destructor does not destroy a geometry the
            // writer has taken, even when AddFeature fails.
            geometries[r] = nullptr;
            if (!writer.AddFeature(g, values))
                return false;
        }
        return true;
    }
};

// Every stand group of the map model, found down through its units.
void lesniMapaGroups(TElement *element, std::vector<Tgis_PorostniSkupina *> &out, std::set<const TElement *> &seen)
{
    auto *entity = ElementAs<TEntity>(element);
    // The set stops the walk from entering an element twice, which also ends it if the units form
    // a cycle. Groups go into the same set, so one reachable by two ways is listed once.
    if (!entity || !seen.insert(element).second)
        return;
    for (TElement *child : entity->Children()) {
        if (auto *group = ElementAs<Tgis_PorostniSkupina>(child)) {
            if (seen.insert(group).second)
                out.push_back(group);
        } else if (child && (child->Is<Tgis_ForestUnit>() || child->Is<Tgis_ForestModelCollection>())) {
            lesniMapaGroups(child, out, seen);
        }
    }
}

// A group's map area for the file: parts that share a border merged, as
// a valid multipolygon must have them.
OGRGeometryH lesniMapaGroupArea(const TGeometry *area)
{
    // The merged copy lives only for this call. Where merging returns nothing, the original area
    // is converted. DoIt passes null here for a plan row that has no area.
    const std::unique_ptr<TAreaElement> merged = MergedAreaParts(area);
    return gpkg::ToOgr(merged ? merged.get() : area, gpkg::GeometryKind::Area);
}

QString lesniMapaDesignation(const QString &odd, const QString &dil, const QString &por, const QString &psk)
{
    // Parts "12", "A", "1" and "3" give "12A1 3". Without the last part the text is "12A1", with
    // no blank at the end, which is the form used for stands.
    QString text = odd.trimmed() + dil.trimmed() + por.trimmed();
    if (!psk.isEmpty())
        text += u' ' + psk;
    return text;
}

} // namespace

void TExportLesniMapaGPKG::DoIt()
{
    m_errorText.clear();
    m_disagreements = 0;
    TLesniCelek *unit = LesniCelek();
    Tgis_ForestModel *model = ForestModel();
    if (!unit) {
        refuse(QStringLiteral("chybí data LHP."));
        return;
    }
    if (!model) {
        refuse(QStringLiteral("chybí lesní mapa."));
        return;
    }
    if (m_fileName.isEmpty()) {
        refuse(QStringLiteral("chybí jméno souboru."));
        return;
    }
    // The plan's elements with the attributes the exchange XML gives them.
    QTemporaryDir work;
    // The template is the file set by the property, else DATAISLH.dtd in the program folder. If
    // the chosen one does not exist, a schema is generated into the work folder.
    QString dtd = m_dtdFileName;
    if (dtd.isEmpty())
        dtd = ResolveCaseInsensitive(QDir(ProgramFolder()).filePath(QStringLiteral("DATAISLH.dtd")));
    if (!QFileInfo::exists(dtd)) {
        dtd = work.filePath(QStringLiteral("DATAISLH.dtd"));
        xml::WriteExchangeSchemas(dtd, work.filePath(QStringLiteral("DATAISLH.xsd")));
    }
    // Declared after the work folder, so it is destroyed first and the folder with its plan.xml is
    // removed only afterwards. The rows live in this object and are used until the end of DoIt.
    LesniMapaXmlRows xml;
    xml.DTD()->SetTemplateDTDFileName(dtd);
    xml.SetLesniCelek(unit);
    xml.SetQOB(true);
    xml.SetFileName(work.filePath(QStringLiteral("plan.xml")));
    StartProgress(QStringLiteral("Lesní mapa do GeoPackage"), 0, 0);
    SetProgressText(QStringLiteral("Čtení dat LHP…"));
    xml.DoIt();
    EndProgress();
    // The plan and the map may have gone while the writer let messages run.
    unit = LesniCelek();
    model = ForestModel();
    if (!unit || !model) {
        refuse(QStringLiteral("data LHP nebo lesní mapa byla během exportu zavřena."));
        return;
    }
    // The writer's errors, each a line; but its missing map source ("- KYR"):
    // it runs without the map on purpose.
    QStringList xmlErrors = xml.ErrorLines();
    xmlErrors.removeAll(QStringLiteral("- KYR"));
    // Without any plan row the export stops before the output file is touched, and the writer's
    // own errors are added to the message because they may explain the empty result.
    if (xml.rows.empty()) {
        refuse(QStringLiteral("v datech LHP nejsou žádná oddělení.") +
               (xmlErrors.isEmpty() ? QString() : u' ' + xmlErrors.join(u' ')));
        return;
    }

    // The map's groups by designation.
    std::vector<Tgis_PorostniSkupina *> groups;
    std::set<const TElement *> seen;
    lesniMapaGroups(model, groups, seen);
    std::map<QString, Tgis_PorostniSkupina *> mapGroups;
    std::vector<QString> mapOrder;
    auto unitName = [](const Tgis_ForestUnit *u) { return u ? u->GetName() : QString(); };
    for (Tgis_PorostniSkupina *group : groups) {
        const QString key = lesniMapaKey(unitName(group->Get_Oddeleni()), unitName(group->Get_Dilec()),
                                         unitName(group->Get_Porost()), group->GetName());
        // When several map groups share a key, the first one found represents it and the later
        // ones are left out. mapOrder keeps the order of the walk, which the sorted map would
        // lose.
        if (mapGroups.emplace(key, group).second)
            mapOrder.push_back(key);
    }
    // Counts as well as posts, so it is meant for differences between plan and map. Other notices
    // call PostTextMsg directly and leave the count unchanged.
    auto protocol = [&](const QString &line) {
        ++m_disagreements;
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Lesní mapa do GeoPackage: ") + line);
    };

    const QStringList keys{QStringLiteral("ODD"), QStringLiteral("DIL"), QStringLiteral("POR"), QStringLiteral("PSK"),
                           QStringLiteral("OZNACENI")};
    // The fixed fields are added first and so lead the table. Plan attributes come after them, and
    // one with the name of a fixed field adds no second column.
    LesniMapaTable skupiny{QStringLiteral("skupiny"), gpkg::GeometryKind::Area};
    skupiny.addFields({QStringLiteral("LHC_KOD")});
    skupiny.addFields(keys);
    skupiny.addFields({QStringLiteral("DRUH"), QStringLiteral("VEK"), QStringLiteral("ZAKM"), QStringLiteral("HS"),
                       QStringLiteral("DREVINY")});
    LesniMapaTable etaze{QStringLiteral("etaze"), gpkg::GeometryKind::None};
    etaze.addFields(keys);
    LesniMapaTable dreviny{QStringLiteral("dreviny"), gpkg::GeometryKind::None};
    dreviny.addFields(keys);
    dreviny.addFields({QStringLiteral("ETAZ")});
    LesniMapaTable porosty{QStringLiteral("porosty"), gpkg::GeometryKind::Area};
    porosty.addFields({QStringLiteral("LHC_KOD"), QStringLiteral("ODD"), QStringLiteral("DIL"), QStringLiteral("POR"),
                       QStringLiteral("OZNACENI")});
    LesniMapaTable oddeleni{QStringLiteral("oddeleni"), gpkg::GeometryKind::Area};
    oddeleni.addFields({QStringLiteral("LHC_KOD"), QStringLiteral("ODD")});
    // The fields are the union over all rows, so an attribute that occurs on a single element
    // still gets a column. The last branch takes the four group elements, PSK, BZL, JP and OP; DIL
    // has no table.
    for (const LesniMapaRow &row : xml.rows) {
        if (row.element == QLatin1String("ETZ"))
            etaze.addFieldsOf(row);
        else if (row.element == QLatin1String("DRV"))
            dreviny.addFieldsOf(row);
        else if (row.element == QLatin1String("POR"))
            porosty.addFieldsOf(row);
        else if (row.element == QLatin1String("ODD"))
            oddeleni.addFieldsOf(row);
        else if (row.element != QLatin1String("DIL"))
            skupiny.addFieldsOf(row);
    }

    std::set<QString> planGroups;
    auto keyValues = [&](QHash<QString, QString> &values, const LesniMapaRow &row) {
        values.insert(QStringLiteral("LHC_KOD"), xml.lhcKod);
        values.insert(QStringLiteral("ODD"), row.odd);
        values.insert(QStringLiteral("DIL"), row.dil);
        values.insert(QStringLiteral("POR"), row.por);
        values.insert(QStringLiteral("PSK"), row.psk);
        values.insert(QStringLiteral("OZNACENI"), lesniMapaDesignation(row.odd, row.dil, row.por, row.psk));
    };
    // Fills only names not yet set, so it has to run after the key values. For a PSK attribute "3
    // a" the row already holds "3a" and keeps it, while other attributes are stored as the writer
    // gave them.
    auto attributeValues = [](QHash<QString, QString> &values, const LesniMapaRow &row) {
        for (const auto &[n, v] : row.attributes)
            if (!values.contains(n))
                values.insert(n, v);
    };
    for (size_t i = 0; i < xml.rows.size(); ++i) {
        const LesniMapaRow &row = xml.rows[i];
        const QString &e = row.element;
        if (e == QLatin1String("ETZ")) {
            keyValues(etaze.add(), row);
            attributeValues(etaze.rows.back(), row);
        } else if (e == QLatin1String("DRV")) {
            QHash<QString, QString> &values = dreviny.add();
            keyValues(values, row);
            values.insert(QStringLiteral("ETAZ"), row.etaz);
            attributeValues(values, row);
        } else if (e == QLatin1String("PSK") || e == QLatin1String("BZL") || e == QLatin1String("JP") ||
                   e == QLatin1String("OP")) {
            const QString key = lesniMapaKey(row.odd, row.dil, row.por, row.psk);
            // A map area is the first row's of its designation: bare or
            // other land numbered like a stand group of its stand has no
            // area of its own.
            const bool taken = !planGroups.insert(key).second;
            // The lookup is made for a repeated designation too, because the message below differs
            // between an area that belongs to an earlier row and one the map does not have.
            const auto found = mapGroups.find(key);
            const TGeometry *area = found != mapGroups.end() && !taken ? found->second->Geometry() : nullptr;
            const QString what = e == QLatin1String("PSK") ? QStringLiteral("skupina") : e;
            const QString designation = lesniMapaDesignation(row.odd, row.dil, row.por, row.psk);
            if (taken && found != mapGroups.end())
                protocol(QStringLiteral("%1 %2 nemá v mapě plochu vlastní, plocha %2 patří řádku plánu před ním.")
                             .arg(what, designation));
            else if (!area)
                protocol(QStringLiteral("%1 %2 je v plánu, ale nemá plochu v mapě.").arg(what, designation));
            // The row is added even without an area, so the group's plan data still reach the
            // file.
            QHash<QString, QString> &values = skupiny.add(lesniMapaGroupArea(area));
            keyValues(values, row);
            values.insert(QStringLiteral("DRUH"), e);
            // The first storey of the group and its species rows.
            QStringList mix;
            bool storey = false;
            // Looks ahead from the group's row until a second storey or an element other than ETZ
            // and DRV. With PSK, ETZ, DRV "SM" 70, DRV "BK" 30, ETZ, the scan stops at the second
            // ETZ and DREVINY becomes "SM 70, BK 30". A species row without a share gives its code
            // alone.
            for (size_t j = i + 1; j < xml.rows.size(); ++j) {
                const LesniMapaRow &next = xml.rows[j];
                if (next.element == QLatin1String("ETZ")) {
                    if (storey)
                        break;
                    storey = true;
                    // Set before the group's own attributes are added, so the storey's value holds
                    // even when it is empty. A group with no storey can still get these fields
                    // from its own attributes.
                    for (const char *name : {"VEK", "ZAKM", "HS"})
                        values.insert(QString::fromLatin1(name), next.value(QString::fromLatin1(name)));
                } else if (next.element == QLatin1String("DRV")) {
                    const QString species = next.value(QStringLiteral("DR_ZKR")).trimmed();
                    const QString share = next.value(QStringLiteral("ZAST")).trimmed();
                    if (!species.isEmpty())
                        mix << (share.isEmpty() ? species : species + u' ' + share);
                } else {
                    break;
                }
            }
            values.insert(QStringLiteral("DREVINY"), mix.join(QStringLiteral(", ")));
            attributeValues(values, row);
        }
    }
    // Map areas the plan does not know: their designation only.
    for (const QString &key : mapOrder) {
        // planGroups holds the keys of all group rows of the plan, including those the map lacks,
        // so what passes here exists only in the map.
        if (planGroups.count(key))
            continue;
        Tgis_PorostniSkupina *group = mapGroups[key];
        const QString odd = unitName(group->Get_Oddeleni()), dil = unitName(group->Get_Dilec()),
                      por = unitName(group->Get_Porost()), psk = lesniMapaKeyPart(group->GetName());
        protocol(QStringLiteral("plocha %1 mapy nemá v plánu skupinu.").arg(lesniMapaDesignation(odd, dil, por, psk)));
        QHash<QString, QString> &values = skupiny.add(lesniMapaGroupArea(group->Geometry()));
        values.insert(QStringLiteral("LHC_KOD"), xml.lhcKod);
        values.insert(QStringLiteral("ODD"), odd);
        values.insert(QStringLiteral("DIL"), dil);
        values.insert(QStringLiteral("POR"), por);
        values.insert(QStringLiteral("PSK"), psk);
        values.insert(QStringLiteral("OZNACENI"), lesniMapaDesignation(odd, dil, por, psk));
    }
    // Stands and compartments: the outline of their groups' areas.
    auto outline = [&](const QString &prefix, int depth, const QString &what) -> OGRGeometryH {
        std::vector<const TGeometry *> areas;
        for (const auto &[key, group] : mapGroups)
            if (key.section(u'|', 0, depth - 1) == prefix && group->Geometry())
                areas.push_back(group->Geometry());
        bool unioned = true;
        // The flag tells whether the areas could be joined into one. If not, the geometry is still
        // used and a notice is posted without counting it as a disagreement.
        OGRGeometryH g = gpkg::OutlineOf(areas, unioned);
        if (!unioned)
            PostTextMsg(tm_AddToProtocol, QStringLiteral("Lesní mapa do GeoPackage: plochy skupin %1 nelze sjednotit, "
                                                         "zapsány jednotlivě.")
                                              .arg(what));
        return g;
    };
    for (const LesniMapaRow &row : xml.rows) {
        if (row.element == QLatin1String("POR")) {
            const QString designation = lesniMapaDesignation(row.odd, row.dil, row.por, QString());
            // Depth 3 leaves the group out of the key, so the stand "12|A|1" collects "12|A|1|3"
            // and "12|A|1|4" alike.
            QHash<QString, QString> &values =
                porosty.add(outline(lesniMapaKey(row.odd, row.dil, row.por, QString(), 3), 3, designation));
            keyValues(values, row);
            // The empty group part is taken out again, since its presence would keep
            // attributeValues from storing an attribute of that name.
            values.remove(QStringLiteral("PSK"));
            values.insert(QStringLiteral("OZNACENI"), designation);
            attributeValues(values, row);
        } else if (row.element == QLatin1String("ODD")) {
            QHash<QString, QString> &values = oddeleni.add(outline(lesniMapaKey(row.odd, {}, {}, {}, 1), 1, row.odd));
            values.insert(QStringLiteral("LHC_KOD"), xml.lhcKod);
            values.insert(QStringLiteral("ODD"), row.odd);
            attributeValues(values, row);
        }
    }

    // Works on a copy of the weak references, and a layer that no longer exists by the time of
    // writing is skipped.
    std::vector<WeakRef<TEntity>> layers = m_layers;
    QString error;
    // A failure the layer export said itself is not said again.
    bool said = false;
    const QString written = gpkg::WriteWhole(
        m_fileName,
        [&](gpkg::Writer &writer, QString &why) {
            for (LesniMapaTable *table : {&skupiny, &porosty, &oddeleni, &etaze, &dreviny})
                if (!table->write(writer))
                    return false;
            // The names of the five tables written above are passed on as already taken when the
            // extra layers are written into the same file.
            std::set<QString> taken{QStringLiteral("skupiny"), QStringLiteral("porosty"), QStringLiteral("oddeleni"),
                                    QStringLiteral("etaze"), QStringLiteral("dreviny")};
            TExportGPKGFile lines;
            lines.SetComment(QStringLiteral("Lesní mapa do GeoPackage"));
            for (const WeakRef<TEntity> &layer : layers)
                if (layer)
                    lines.SetNextLayer(layer.get());
            // With no live layer the layer export is not run at all, and the file holds just the
            // five tables.
            if (lines.LayerCount() > 0 && !lines.WriteLayers(writer, taken)) {
                why = lines.ErrorText();
                // Set only when there is a text to show for it; a layer failure without one is
                // still reported through refuse below.
                said = !why.isEmpty();
                return false;
            }
            return true;
        },
        error);
    // An empty name means failure. FileName then keeps the value the caller set, and ErrorText is
    // filled in either branch.
    if (written.isEmpty()) {
        if (said)
            m_errorText = error;
        else
            refuse(error);
        return;
    }
    // FileName afterwards gives the name WriteWhole returned, which a caller should read instead
    // of the one it set.
    m_fileName = written;
    // Errors of the XML writer do not stop the export once there are rows. They are posted only
    // after the file has been written, and they do not add to Disagreements.
    for (const QString &line : xmlErrors)
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Lesní mapa do GeoPackage: ") + line);
    // A name or code the installed code lists cannot give is NULL in the
    // file: a line for each field with the number of its values.
    for (const auto &[field, values] : xml.markers)
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Lesní mapa do GeoPackage: ") + field +
                                          QStringLiteral(": ") + xml::CodeListMarkerCountText(values));
}

} // namespace pluvo
