#include "platform/exchange/geopackage/t_ExportGPKGFile.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/TopolAttributes.h"
#include "platform/exchange/dbase/e_DatasetElement.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/geopackage/GeoPackageFile.h"
#include "platform/exchange/geopackage/e_GPKGProperties.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/port/ui/Host.h"

#include <algorithm>
#include <optional>
#include <set>

namespace pluvo {

PLUVO_DEFINE_CLASS(TExportGPKGFile, TTool, "t_ExportGPKGFile")

void TExportGPKGFile::declareProperties(PropertyTable<TExportGPKGFile> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("Layer", &Self::Layer, &Self::SetLayer);
    t.writeOnly("NextLayer", &Self::SetNextLayer);
    t.readOnly("LayerCount", &Self::LayerCount);
    t.add("LayerName", &Self::LayerName, &Self::SetLayerName);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.readOnly("TransferModel", &Self::TransferModel);
    t.readOnly("FeatureCount", &Self::FeatureCount);
    t.readOnly("ErrorText", &Self::ErrorText);
}

TExportGPKGFile::TExportGPKGFile() = default;
TExportGPKGFile::~TExportGPKGFile() = default;

void TExportGPKGFile::SetLayer(TEntity *layer)
{
    m_layers.clear();
    if (layer)
        m_layers.emplace_back(layer);
}

void TExportGPKGFile::SetNextLayer(TEntity *layer)
{
    if (layer)
        m_layers.emplace_back(layer);
}

TStringListElement *TExportGPKGFile::TransferModel()
{
    return m_transferModel.getOrCreate(*this, QStringLiteral("T_Model"));
}

// One table of the file: the objects of one kind of one layer, named by
// their index among the layer's children (read again after every message
// pump), and its fields with where each takes its value.
struct TExportGPKGFile::Table {
    QString name;
    gpkg::GeometryKind kind = gpkg::GeometryKind::None;
    WeakRef<TEntity> layer;
    size_t layerSize = 0;
    std::vector<int> objects;
    std::vector<gpkg::Field> fields;
    // The source of each field: a property name, "RecNo" or "G_" and a
    // property of the geometry (transfer model), or the attached
    // property of that name.
    std::vector<QString> sources;
    // Whether the field is a code the objects' class publishes.
    std::vector<bool> published;
    // Whether the field is one of the objects' attribute records.
    std::vector<bool> record;
};

namespace {

QString gpkgKindSuffix(gpkg::GeometryKind kind)
{
    switch (kind) {
    case gpkg::GeometryKind::Area:
        return QStringLiteral("_plochy");
    case gpkg::GeometryKind::Line:
        return QStringLiteral("_linie");
    case gpkg::GeometryKind::Point:
        return QStringLiteral("_body");
    case gpkg::GeometryKind::None:
        break;
    }
    return QString();
}

// The kind of an attached value; in a list read from a GeoPackage a text
// in a column of whole numbers or dates that is one (a whole number beyond
// 32 bits is kept as its digits, a date as its ISO text) is of the
// column's kind.
gpkg::FieldKind gpkgKindOfValue(const TElement *value, const TGPKGProperties *read = nullptr,
                                gpkg::FieldKind column = gpkg::FieldKind::Text)
{
    if (read && value->Is<TStringElement>()) {
        const QString text = static_cast<const TStringElement *>(value)->ValueRef();
        gpkg::DateTimeParts parts;
        if (column == gpkg::FieldKind::Integer && gpkg::KindOfText(text) == gpkg::FieldKind::Integer)
            return column;
        if (gpkg::ParseIsoDateTime(text, column, parts))
            return column;
    }
    if (value->Is<TIntegerElement>() || value->Is<TByteElement>())
        return gpkg::FieldKind::Integer;
    if (value->Is<TFloatElement>())
        return gpkg::FieldKind::Real;
    if (value->Is<TBooleanElement>())
        return gpkg::FieldKind::Boolean;
    return gpkg::FieldKind::Text;
}

// The geometry of a layer's child: a map object's, or the child itself
// when it is a plain geometry (a line drawn without an object); none.
TGeometry *gpkgGeometryOf(TElement *child)
{
    if (auto *object = ElementAs<TGeometryElement>(child))
        return object->Geometry();
    return ElementAs<TGeometry>(child);
}

// The text of a transfer model's source for the object, the recNo-th of
// its table: its number ("RecNo"), a property of its geometry ("G_" and
// the name) or a property of its own.
QString gpkgSourceText(TElement &object, const QString &source, int recNo)
{
    if (source.compare(QStringLiteral("RecNo"), Qt::CaseInsensitive) == 0)
        return QString::number(recNo);
    if (source.startsWith(QStringLiteral("G_"), Qt::CaseInsensitive))
        return gpkgGeometryOf(&object)->GetPropertyStringByName(source.mid(2));
    return object.GetPropertyStringByName(source);
}

TDynamicProperties *gpkgPropertiesOf(TElement *object)
{
    auto *withList = ElementAs<TPropertyGeometryElement>(object);
    return withList ? ElementAs<TDynamicProperties>(withList->Properties()) : nullptr;
}

// The attribute table of a TopoL object, switched to the object's file
// (with its record current when `cislo` is given); none for an object
// without one. An engine failure is raised.
bde::Table *gpkgAttributeTable(TElement *object, std::optional<int> cislo)
{
    auto *topol = ElementAs<TTopoLElement>(object);
    auto *owner = topol ? dynamic_cast<TopolAttributeTableOwner *>(topol->GetObjectRegister()) : nullptr;
    TopolAttributeTable *attributes = owner ? owner->AttributeTable() : nullptr;
    const QString file = topol ? topol->DBFName() : QString();
    if (!attributes || file.isEmpty())
        return nullptr;
    if (!(cislo ? attributes->SetForNameCislo(file, *cislo) : attributes->SetForName(file)))
        return nullptr;
    auto *dataset = ElementAs<TDatasetElement>(attributes->TableElement());
    bde::Table *table = dataset ? dataset->Table() : nullptr;
    if (!table || !table->active())
        return nullptr;
    TakeTransliterationSwitch(*table);
    return table;
}

// The kind of field a dBASE field's values take.
gpkg::FieldKind gpkgKindOfField(const bde::FieldDef &def)
{
    switch (def.type) {
    case bde::FieldType::SmallInt:
    case bde::FieldType::Integer:
    case bde::FieldType::AutoInc:
        return gpkg::FieldKind::Integer;
    case bde::FieldType::Float:
        // A number without decimals that fits a 64-bit whole number.
        return def.decimals == 0 && def.size <= 18 ? gpkg::FieldKind::Integer : gpkg::FieldKind::Real;
    case bde::FieldType::Money:
    case bde::FieldType::Bcd:
        return gpkg::FieldKind::Real;
    case bde::FieldType::Logical:
        return gpkg::FieldKind::Boolean;
    default:
        return gpkg::FieldKind::Text;
    }
}

// The value of the record's field in a field of the kind; a blank or
// missing field is NULL.
QVariant gpkgRecordValue(bde::Table &table, const QString &name, gpkg::FieldKind kind)
{
    const std::optional<bde::Field> field = table.findField(name);
    if (!field || field->isNull())
        return QVariant();
    // dBASE pads texts and numbers with blanks.
    const QString text = field->asString().trimmed();
    if (text.isEmpty())
        return QVariant();
    switch (kind) {
    case gpkg::FieldKind::Integer:
        return QVariant(qint64(field->asLargeInt()));
    case gpkg::FieldKind::Real:
        return QVariant(field->asFloat());
    case gpkg::FieldKind::Boolean:
        return QVariant(field->asBoolean());
    case gpkg::FieldKind::Text:
    case gpkg::FieldKind::Date:
    case gpkg::FieldKind::DateTime:
        break;
    }
    QString kept = field->asString();
    while (!kept.isEmpty() && kept.back() == u' ')
        kept.chop(1);
    return QVariant(kept);
}

QVariant gpkgPropertyValue(TDynamicProperties *list, const QString &name, gpkg::FieldKind kind)
{
    auto *value = list ? ElementAs<TTypeElement>(list->FindElementName(name)) : nullptr;
    if (!value)
        return QVariant();
    switch (kind) {
    case gpkg::FieldKind::Integer:
        // A whole number kept as its digits, every one of them.
        if (auto *text = ElementAs<TStringElement>(value))
            return QVariant(text->ValueRef().toLongLong());
        return QVariant(qint64(value->GetAsNativeInt()));
    case gpkg::FieldKind::Real:
        return QVariant(value->GetAsFloat());
    case gpkg::FieldKind::Boolean:
        return QVariant(value->GetAsBoolean());
    case gpkg::FieldKind::Text:
    case gpkg::FieldKind::Date:
    case gpkg::FieldKind::DateTime:
        break;
    }
    const QString text = value->GetAsString();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

std::vector<TExportGPKGFile::Table> TExportGPKGFile::plan(std::set<QString> &names)
{
    std::vector<Table> tables;
    const TStringListElement *model = m_transferModel.get();
    const int items = model ? model->GetCount() : 0;
    for (size_t l = 0; l < m_layers.size(); ++l) {
        TEntity *layer = m_layers[l].get();
        if (!layer)
            continue;
        // An unnamed layer answers its class name: "vrstva" then.
        QString base = l == 0 && !m_layerName.isEmpty() ? m_layerName : layer->StoreName() ? layer->GetName() : QString();
        if (base.isEmpty())
            base = QStringLiteral("vrstva");
        // The kinds in the order the layer first shows them.
        std::vector<Table> kinds;
        const auto &children = layer->Children();
        for (size_t i = 0; i < children.size(); ++i) {
            const gpkg::GeometryKind kind = gpkg::KindOf(gpkgGeometryOf(children[i]));
            if (kind == gpkg::GeometryKind::None)
                continue;
            auto it = std::find_if(kinds.begin(), kinds.end(), [&](const Table &t) { return t.kind == kind; });
            if (it == kinds.end()) {
                kinds.push_back({});
                it = kinds.end() - 1;
                it->kind = kind;
                it->layer = layer;
                it->layerSize = children.size();
            }
            it->objects.push_back(int(i));
        }
        if (kinds.empty()) {
            PostTextMsg(tm_AddToProtocol,
                        m_comment + QStringLiteral(": vrstva %1 nemá žádné plochy, linie ani body, nezapíše se.")
                                        .arg(base));
            continue;
        }
        for (Table &table : kinds) {
            QString name = kinds.size() > 1 ? base + gpkgKindSuffix(table.kind) : base;
            // Table names are told apart whatever their letter case.
            for (int n = 2; names.count(name.toLower()); ++n)
                name = (kinds.size() > 1 ? base + gpkgKindSuffix(table.kind) : base) + QStringLiteral("_%1").arg(n);
            names.insert(name.toLower());
            table.name = name;
            if (items > 0) {
                for (int i = 0; i < items; ++i) {
                    const QString source = model->GetNameAtIndex(i);
                    const QString field = model->GetString(i).isEmpty() ? source : model->GetString(i);
                    table.sources.push_back(source);
                    table.fields.push_back({field, gpkg::FieldKind::Integer});
                }
                // The kind every value of the field allows.
                std::vector<bool> seen(table.fields.size(), false);
                int recNo = 0;
                for (int index : table.objects) {
                    ++recNo;
                    TElement *object = children[size_t(index)];
                    for (size_t f = 0; f < table.fields.size(); ++f) {
                        const QString text = gpkgSourceText(*object, table.sources[f], recNo);
                        if (text.isEmpty())
                            continue;
                        const gpkg::FieldKind kind = gpkg::KindOfText(text);
                        table.fields[f].kind = seen[f] ? gpkg::JoinKinds(table.fields[f].kind, kind) : kind;
                        seen[f] = true;
                    }
                }
                for (size_t f = 0; f < table.fields.size(); ++f)
                    if (!seen[f])
                        table.fields[f].kind = gpkg::FieldKind::Text;
            } else {
                // The codes of the map objects of the exchange formats
                // (number, kind, colour, symbol) when their class publishes
                // them.
                for (const char *code : {"Cislo", "Druh", "Barva", "Znacka"}) {
                    const QString name = QString::fromLatin1(code);
                    const bool carried = std::any_of(table.objects.begin(), table.objects.end(), [&](int index) {
                        return children[size_t(index)]->classInfo().property(name) != nullptr;
                    });
                    if (carried) {
                        table.fields.push_back({name, gpkg::FieldKind::Integer});
                        table.sources.push_back(name);
                    }
                }
                table.published.assign(table.fields.size(), true);
                // The fields of the TopoL objects' attribute tables (each
                // file's once); the object number is the code Cislo.
                const size_t codes = table.fields.size();
                std::set<QString> files;
                for (int index : table.objects) {
                    auto *topol = ElementAs<TTopoLElement>(children[size_t(index)]);
                    if (!topol || !files.insert(topol->DBFName().toUpper()).second)
                        continue;
                    bde::Table *attributes = nullptr;
                    try {
                        attributes = gpkgAttributeTable(topol, std::nullopt);
                    } catch (const std::exception &) {
                        // A table that cannot be read gives no fields; the
                        // records are read again when written.
                    }
                    for (int f = 0; attributes && f < attributes->fieldCount(); ++f) {
                        const bde::FieldDef &def = attributes->fieldDef(f);
                        const gpkg::FieldKind kind = gpkgKindOfField(def);
                        auto it = std::find_if(table.fields.begin(), table.fields.end(), [&](const gpkg::Field &field) {
                            return field.name.compare(def.name, Qt::CaseInsensitive) == 0;
                        });
                        if (it == table.fields.end()) {
                            table.fields.push_back({def.name, kind});
                            table.sources.push_back(def.name);
                            table.published.push_back(false);
                        } else if (!table.published[size_t(it - table.fields.begin())]) {
                            it->kind = gpkg::JoinKinds(it->kind, kind);
                        }
                    }
                }
                table.record.assign(table.fields.size(), true);
                std::fill_n(table.record.begin(), codes, false);
                // The attached properties of the objects, in the order of
                // first appearance; one name in any letter case is one field.
                // A list read from a GeoPackage gives its table's columns
                // first, in their order and kinds, NULL ones included.
                QString columnsText;
                std::vector<gpkg::Field> columns;
                for (int index : table.objects) {
                    TDynamicProperties *list = gpkgPropertiesOf(children[size_t(index)]);
                    if (!list)
                        continue;
                    auto *read = ElementAs<TGPKGProperties>(list);
                    if (read && read->Sloupce() != columnsText) {
                        columnsText = read->Sloupce();
                        columns = TGPKGProperties::ColumnsOf(columnsText);
                    }
                    auto addField = [&](const QString &name, auto kindIn) {
                        auto it = std::find_if(table.fields.begin(), table.fields.end(), [&](const gpkg::Field &f) {
                            return f.name.compare(name, Qt::CaseInsensitive) == 0;
                        });
                        const size_t at = size_t(it - table.fields.begin());
                        if (it == table.fields.end()) {
                            table.fields.push_back({name, kindIn(gpkg::FieldKind::Text)});
                            table.sources.push_back(name);
                            table.published.push_back(false);
                            table.record.push_back(false);
                        } else if (!table.record[at] &&
                                   (!table.published[at] ||
                                    !children[size_t(index)]->classInfo().property(table.sources[at]))) {
                            // An object without the code of that name
                            // gives its own value of the name to the column.
                            it->kind = gpkg::JoinKinds(it->kind, kindIn(it->kind));
                        }
                    };
                    if (read)
                        for (const gpkg::Field &column : columns)
                            addField(column.name, [&](gpkg::FieldKind) { return column.kind; });
                    for (TElement *value : list->Children()) {
                        if (!value || !value->Is<TTypeElement>())
                            continue;
                        addField(value->GetName(),
                                 [&](gpkg::FieldKind column) { return gpkgKindOfValue(value, read, column); });
                    }
                }
            }
        }
        for (Table &table : kinds)
            tables.push_back(std::move(table));
    }
    return tables;
}

void TExportGPKGFile::refuse(const QString &why)
{
    m_errorText = m_comment + QStringLiteral(": ") + why;
    port::showError(m_errorText);
}

void TExportGPKGFile::DoIt()
{
    m_featureCount = 0;
    m_errorText.clear();
    if (m_comment.isEmpty())
        m_comment = QStringLiteral("Export GeoPackage");
    if (m_fileName.isEmpty()) {
        refuse(QStringLiteral("chybí jméno souboru pro export."));
        return;
    }
    std::set<QString> taken;
    std::vector<Table> tables = plan(taken);
    if (tables.empty()) {
        refuse(QStringLiteral("vrstva pro export není definována nebo je prázdná."));
        return;
    }
    int total = 0;
    for (const Table &table : tables)
        total += int(table.objects.size());
    StartProgress(m_comment, 0, total);
    SetProgressText(QStringLiteral("Export do souboru ") + m_fileName);
    QString error;
    const QString written = gpkg::WriteWhole(
        m_fileName,
        [&](gpkg::Writer &writer, QString &) {
            int done = 0;
            return writeTables(writer, tables, done);
        },
        error);
    EndProgress();
    if (written.isEmpty()) {
        // A failure inside the tables was said already.
        if (m_errorText.isEmpty())
            refuse(error);
        return;
    }
    m_fileName = written;
}

bool TExportGPKGFile::WriteLayers(gpkg::Writer &writer, std::set<QString> &taken)
{
    if (m_comment.isEmpty())
        m_comment = QStringLiteral("Export GeoPackage");
    m_errorText.clear();
    std::vector<Table> tables = plan(taken);
    int done = 0;
    if (writeTables(writer, tables, done))
        return true;
    if (m_errorText.isEmpty())
        refuse(QStringLiteral("export selhal: ") + writer.Error());
    return false;
}

bool TExportGPKGFile::writeTables(gpkg::Writer &writer, std::vector<Table> &tables, int &done)
{
    std::vector<QVariant> values;
    for (Table &table : tables) {
        if (!writer.AddLayer(table.name, table.kind, table.fields))
            return false;
        int recNo = 0;
        for (int index : table.objects) {
            if (done % 256 == 0) {
                SetProgress(done);
                ProcessPendingMessages();
                // The layer is read by index: one changed meanwhile stops
                // the export.
                TEntity *layer = table.layer.get();
                if (!layer || layer->Children().size() != table.layerSize) {
                    refuse(QStringLiteral("vrstva %1 se během exportu změnila.").arg(table.name));
                    return false;
                }
            }
            ++done;
            ++recNo;
            TElement *object = table.layer.get()->Children()[size_t(index)];
            values.clear();
            TDynamicProperties *list = m_transferModel && m_transferModel->GetCount() > 0 ? nullptr
                                                                                           : gpkgPropertiesOf(object);
            bde::Table *attributes = nullptr;
            if (std::find(table.record.begin(), table.record.end(), true) != table.record.end()) {
                auto *topol = ElementAs<TTopoLElement>(object);
                try {
                    attributes = topol ? gpkgAttributeTable(topol, topol->OrigNo()) : nullptr;
                } catch (const std::exception &e) {
                    refuse(QStringLiteral("atributy objektu %1 nelze přečíst: %2")
                               .arg(topol->Cislo())
                               .arg(QString::fromUtf8(e.what())));
                    return false;
                }
            }
            for (size_t f = 0; f < table.fields.size(); ++f) {
                const QString &source = table.sources[f];
                const gpkg::FieldKind kind = table.fields[f].kind;
                const bool code = f < table.published.size() && table.published[f];
                if (code) {
                    if (object->classInfo().property(source))
                        values.push_back(gpkg::TextValue(object->GetPropertyStringByName(source), kind));
                    else
                        values.push_back(list ? gpkgPropertyValue(list, source, kind) : QVariant());
                    continue;
                }
                if (f < table.record.size() && table.record[f]) {
                    values.push_back(attributes ? gpkgRecordValue(*attributes, source, kind) : QVariant());
                    continue;
                }
                if (list) {
                    values.push_back(gpkgPropertyValue(list, source, kind));
                    continue;
                }
                // An object without an attached list has no value of the
                // list's fields.
                const bool transfer = m_transferModel && m_transferModel->GetCount() > 0;
                values.push_back(transfer ? gpkg::TextValue(gpkgSourceText(*object, source, recNo), kind) : QVariant());
            }
            if (!writer.AddFeature(gpkg::ToOgr(gpkgGeometryOf(object), table.kind), values))
                return false;
            ++m_featureCount;
        }
    }
    return true;
}

} // namespace pluvo
