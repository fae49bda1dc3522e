#include "gis/models/forest/build/t_CreateForestModel.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <algorithm>

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCreateForestModel, TCreateModelFromLayer, "t_CreateForestModel")

void TCreateForestModel::declareProperties(PropertyTable<TCreateForestModel> &t)
{
    t.add("ForestModel", &Self::ForestModel, &Self::SetForestModel);
    t.add("ParcelModel", &Self::ParcelModel, &Self::SetParcelModel);
    t.add("SkupinaGroup", &Self::SkupinaGroup, &Self::SetSkupinaGroup);
    t.add("PorostGroup", &Self::PorostGroup, &Self::SetPorostGroup);
    t.add("LHCPropertyName", &Self::LHCPropertyName, &Self::SetLHCPropertyName);
    t.add("LSPropertyName", &Self::LSPropertyName, &Self::SetLSPropertyName);
    t.add("OddeleniPropertyName", &Self::OddeleniPropertyName, &Self::SetOddeleniPropertyName);
    t.add("DilecPropertyName", &Self::DilecPropertyName, &Self::SetDilecPropertyName);
    t.add("PorostPropertyName", &Self::PorostPropertyName, &Self::SetPorostPropertyName);
    t.add("SkupinaPropertyName", &Self::SkupinaPropertyName, &Self::SetSkupinaPropertyName);
    t.add("KatastrPropertyName", &Self::KatastrPropertyName, &Self::SetKatastrPropertyName);
    t.add("SkupinaParcelPropertyName", &Self::SkupinaParcelPropertyName, &Self::SetSkupinaParcelPropertyName);
    t.add("LHCTranslate", &Self::LHCTranslate, &Self::SetLHCTranslate);
    t.add("LHCTranslateString", &Self::LHCTranslateString, &Self::SetLHCTranslateString);
    t.add("JPRL_Translate_SK", &Self::JPRL_Translate_SK, &Self::SetJPRL_Translate_SK);
    t.add("CreateByLinesAndPoints", &Self::CreateByLinesAndPoints, &Self::SetCreateByLinesAndPoints);
    t.add("UseAttributes", &Self::UseAttributes, &Self::SetUseAttributes);
    t.add("SKPByComment", &Self::SKPByComment, &Self::SetSKPByComment);
}

TCreateForestModel::TCreateForestModel() = default;
TCreateForestModel::~TCreateForestModel() = default;

Tgis_ForestModel *TCreateForestModel::ForestModel() const
{
    return ElementAs<Tgis_ForestModel>(Output());
}

void TCreateForestModel::SetForestModel(Tgis_ForestModel *model)
{
    SetOutput(model);
}

void TCreateForestModel::SetParcelModel(Tgis_ParcelModel *model)
{
    m_parcelModel = model;
}

TEntity *TCreateForestModel::BuiltAreas() const
{
    return m_areasTool.get() ? ElementAs<TEntity>(m_areasTool->Output()) : nullptr;
}

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

QString asciiCase(const QString &text, bool upper)
{
    // A text with no letter to change is shared, not copied.
    const auto changes = [upper](QChar c) { return isAsciiLetter(c) && (upper ? c.isLower() : c.isUpper()); };
    if (std::none_of(text.begin(), text.end(), changes))
        return text;
    QString out = text;
    for (QChar &c : out)
        if (isAsciiLetter(c))
            c = upper ? c.toUpper() : c.toLower();
    return out;
}

bool sameName(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Two shapes with the same box and area: the same area built again.
bool sameShape(TElement *a, TElement *b)
{
    auto *ra = ElementAs<TRectEntity>(a);
    auto *rb = ElementAs<TRectEntity>(b);
    if (!ra || !rb || ra->MinX() != rb->MinX() || ra->MinY() != rb->MinY() || ra->MaxX() != rb->MaxX() ||
        ra->MaxY() != rb->MaxY())
        return false;
    auto *aa = ElementAs<TAreaElement>(a);
    auto *ab = ElementAs<TAreaElement>(b);
    return !aa || !ab || std::abs(aa->GetArea() - ab->GetArea()) <= 1e-6 * std::max(1.0, std::abs(aa->GetArea()));
}

} // namespace

void TCreateForestModel::addGeometryOnce(TGeometryElement *unit, TElement *geometry)
{
    auto *shape = ElementAs<TGeometry>(geometry);
    if (!unit || !shape)
        return;
    if (TGeometry *present = unit->Geometry()) {
        if (present == shape || sameShape(present, shape))
            return;
        if (present->InheritsFrom(*unit->GetMultiElementClass()))
            for (TElement *part : present->Children())
                if (part == shape || sameShape(part, shape))
                    return;
    }
    unit->AddGeometry(shape);
}

int TCreateForestModel::translatedLhc(const QString &text)
{
    if (TStringListElement *list = m_translation.get())
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetNameAtIndex(i).trimmed().compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
                if (const int n = WholeNumberOf(list->GetString(i)); n != 0)
                    return n;
                break;
            }
    return WholeNumberOf(text);
}

QString TCreateForestModel::Designation::label() const
{
    QString text = oddeleniText + dilecText + porostText;
    if (ofGroup)
        text += QLatin1Char('/') + skupina;
    return text;
}

std::array<QString, TCreateForestModel::DesignationNames>
TCreateForestModel::readAttributes(const TElement *source, bool withSkupina)
{
    // A read by name goes through the attribute table, the class's
    // properties (looked up twice on the way) and the attached list. A map
    // object of the point or area class without a property of the name
    // reads a value from its attached list alone: whether the class has the
    // property is looked up once per class and name. A list of named values
    // is walked once for all the names, each taking its first value as a
    // look-up by name would. An empty value takes the whole way, which may
    // end in the attribute table.
    const std::array<const QString *, DesignationNames> names{&m_lhcName,   &m_lsName,     &m_oddeleniName,
                                                              &m_dilecName, &m_porostName, &m_skupinaName};
    const std::size_t count = withSkupina ? DesignationNames : SkupinaName;
    const ClassInfo &kind = source->classInfo();
    if (&kind != m_readClass) {
        m_readClass = &kind;
        m_listOnly.fill(Unknown);
        // Names equal but for letter case read the same value: the list
        // is searched for the first of them only.
        for (std::size_t i = 0; i < DesignationNames; ++i) {
            m_sameNameAs[i] = qint8(i);
            for (std::size_t j = 0; j < i; ++j)
                if (names[j]->compare(*names[i], Qt::CaseInsensitive) == 0) {
                    m_sameNameAs[i] = qint8(j);
                    break;
                }
        }
    }
    const bool mapObject =
        &kind == &TTopolPointElement::staticClass() || &kind == &TTopolAreaElement::staticClass();
    std::array<QString, DesignationNames> texts;
    std::array<bool, DesignationNames> wanted{};
    int listed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (names[i]->isEmpty())
            continue;
        if (m_listOnly[i] == Unknown)
            m_listOnly[i] = mapObject && !kind.property(*names[i]) ? 1 : 0;
        wanted[i] = m_listOnly[i] == 1 && m_sameNameAs[i] == qint8(i);
        listed += wanted[i] ? 1 : 0;
    }
    const TProperties *list =
        listed > 0 ? static_cast<const TPropertyGeometryElement *>(source)->Properties() : nullptr;
    // A list of values (a GeoPackage feature's one too: it only adds its
    // table's columns) is walked; another list is asked by name.
    if (list && list->Is<TDynamicProperties>()) {
        std::array<bool, DesignationNames> found{};
        for (const TElement *child : list->Children()) {
            if (!child)
                continue;
            const QString name = child->GetName();
            for (std::size_t i = 0; i < count; ++i)
                if (wanted[i] && !found[i] && name.compare(*names[i], Qt::CaseInsensitive) == 0) {
                    found[i] = true;
                    if (auto *value = ElementAs<const TTypeElement>(child))
                        texts[i] = value->GetAsString();
                    --listed;
                    break;
                }
            if (listed == 0)
                break;
        }
    } else if (list) {
        for (std::size_t i = 0; i < count; ++i)
            if (wanted[i])
                texts[i] = list->GetPropertyStringByName(*names[i]);
    }
    for (std::size_t i = 0; i < count; ++i)
        if (const auto first = std::size_t(m_sameNameAs[i]); first != i && m_listOnly[i] == 1)
            texts[i] = texts[first];
    // Attribute tables pad their values to the column's width: the blanks
    // around a text are no part of a designation.
    for (std::size_t i = 0; i < count; ++i)
        if (!names[i]->isEmpty())
            texts[i] = (texts[i].isEmpty() ? source->GetPropertyStringByName(*names[i]) : texts[i]).trimmed();
    return texts;
}

TCreateForestModel::Designation TCreateForestModel::readDesignation(const TElement *source, bool fromPoint,
                                                                    bool stand)
{
    // Every attribute is read once.
    std::array<QString, DesignationNames> texts = readAttributes(source, !stand);
    Designation d;
    const QString &lhcText = texts[LhcName];
    d.lhc = !fromPoint && m_lhcTranslate ? translatedLhc(lhcText) : WholeNumberOf(lhcText);
    d.ls = std::max(1, WholeNumberOf(texts[LsName]));
    d.oddeleniText = texts[OddeleniName];
    d.oddeleni = WholeNumberOf(d.oddeleniText);
    d.dilec = texts[DilecName];
    d.porost = texts[PorostName];
    d.dilecText = d.dilec;
    d.porostText = d.porost;
    if (d.porost.isEmpty())
        d.porost = QStringLiteral("a");
    const bool translate = !fromPoint && m_jprlTranslate;
    if (translate) {
        if (d.dilec.isEmpty() || d.dilec == QLatin1String("_"))
            d.dilec = QStringLiteral("-");
    } else if (d.dilec.isEmpty() || !isAsciiLetter(d.dilec.at(0))) {
        d.dilec = asciiCase(d.porost, true);
    }
    if (fromPoint)
        d.porost = asciiCase(d.porost, false);
    if (!stand) {
        d.skupina = texts[SkupinaName];
        if (translate && d.skupina.isEmpty())
            d.skupina = QStringLiteral("0");
        d.ofGroup = true;
    }
    return d;
}

Tgis_ForestUnit *TCreateForestModel::unitFor(const Designation &d, bool stand)
{
    Tgis_ForestModel *model = ForestModel();
    if (!model)
        return nullptr;
    if (d.lhc == 0) {
        postProtocol(QStringLiteral(": plocha %1 nemá číslo lesního celku, vynechána").arg(d.label()));
        return nullptr;
    }
    placeCompartment(model, d);
    Tgis_Porost *porost = model->CreatePorost(d.lhc, d.ls, d.oddeleni, d.dilec, d.porost);
    if (stand || !porost)
        return porost;
    return model->CreateSkupinaName(d.skupina);
}

void TCreateForestModel::stopCompartmentList()
{
    m_listCompartments = false;
    m_districts.clear();
}

void TCreateForestModel::placeCompartment(Tgis_ForestModel *model, const Designation &d)
{
    // The model finds a compartment by a scan of its district's compartments
    // whenever its current compartment is another. Here the compartments
    // of each district are listed by number once a run (the first of each
    // number, as the scan finds it) and the one found, or made as the model
    // would make it, becomes current: the model then finds it current.
    if (!m_listCompartments)
        return;
    Tgis_Oddeleni *current = model->ActualOddeleni();
    if (current && current->Cislo() == d.oddeleni) {
        const Tgis_LS *ls = model->ActualLS();
        const Tgis_LHC *lhc = model->ActualLHC();
        if (ls && ls->Cislo() == d.ls && lhc && lhc->Cislo() == d.lhc)
            return;
    }
    model->CreateLHCCislo(d.lhc);
    Tgis_LS *ls = model->CreateLSCislo(d.ls);
    current = model->ActualOddeleni();
    if (!ls || (current && current->Cislo() == d.oddeleni))
        return;
    const ClassInfo *itemClass = ls->GetItemClass();
    if (!itemClass || !itemClass->inheritsFrom(Tgis_Oddeleni::staticClass())) {
        stopCompartmentList();
        return;
    }
    auto district =
        std::find_if(m_districts.begin(), m_districts.end(),
                     [ls](const DistrictCompartments &listed) { return listed.district.get() == ls; });
    if (district == m_districts.end()) {
        district = m_districts.insert(m_districts.end(), DistrictCompartments{ls, {}});
        if (const Tgis_ForestModelCollection *items = ls->Items())
            for (TElement *e : items->Children())
                if (auto *u = ElementAs<Tgis_CisloForestUnit>(e))
                    district->byNumber.try_emplace(u->Cislo(), ElementAs<Tgis_Oddeleni>(u));
    }
    std::unordered_map<int, WeakRef<Tgis_Oddeleni>> &compartments = district->byNumber;
    const auto it = compartments.find(d.oddeleni);
    if (it == compartments.end()) {
        auto *made = ElementAs<Tgis_Oddeleni>(ls->CreateItemCislo(d.oddeleni));
        model->SetActualOddeleni(made);
        compartments.try_emplace(d.oddeleni, made);
        return;
    }
    // A unit of the number that is no compartment, or one freed or moved
    // since: the model looks for itself from now on.
    Tgis_Oddeleni *found = it->second.get();
    if (!found || found->Cislo() != d.oddeleni || found->Get_LS() != ls) {
        stopCompartmentList();
        return;
    }
    model->SetActualOddeleni(found);
}

std::array<WeakRef<Tgis_ForestUnit>, 5> TCreateForestModel::chainAbove(Tgis_ForestUnit *unit)
{
    // A stand group's or a stand's units above are those above its stand,
    // sub-compartment, compartment and district in turn: each is read from
    // the one below it rather than by a walk up from the unit. Only the
    // model's own classes answer so; any other unit is asked itself.
    Tgis_Porost *porost = unit->Get_Porost();
    const ClassInfo &kind = unit->classInfo();
    const bool group = &kind == &Tgis_PorostniSkupina::staticClass() && porost &&
                       &porost->classInfo() == &Tgis_Porost::staticClass();
    if (group || (&kind == &Tgis_Porost::staticClass() && !porost)) {
        Tgis_Dilec *dilec = group ? porost->Get_Dilec() : unit->Get_Dilec();
        if (!dilec || &dilec->classInfo() == &Tgis_Dilec::staticClass()) {
            Tgis_Oddeleni *oddeleni = dilec ? dilec->Get_Oddeleni() : nullptr;
            if (!oddeleni || &oddeleni->classInfo() == &Tgis_Oddeleni::staticClass()) {
                Tgis_LS *ls = oddeleni ? oddeleni->Get_LS() : nullptr;
                return {porost, dilec, oddeleni, ls, ls ? ls->Get_LHC() : nullptr};
            }
        }
    }
    return {porost, unit->Get_Dilec(), unit->Get_Oddeleni(), unit->Get_LS(), unit->Get_LHC()};
}

void TCreateForestModel::widenBoxes(Tgis_ForestUnit *unit)
{
    // The units above a stand group follow from its stand, those above a
    // stand from its sub-compartment. Units read one after another mostly
    // share that unit, so the chain above it is walked once for them.
    Tgis_ForestUnit *parent = unit->Get_Porost();
    if (!parent)
        parent = unit->Get_Dilec();
    if (!parent || m_chainOf.get() != parent) {
        m_chainOf = parent;
        m_chain = chainAbove(unit);
    }
    // The unit's box is read once and put on each box above as UpdateRect
    // would.
    TBoxRun box;
    box.Take(unit);
    auto widen = [&box](TRectEntity &above) {
        TBoxRun run = box;
        run.PutOn(above);
    };
    for (const WeakRef<Tgis_ForestUnit> &ref : m_chain)
        if (Tgis_ForestUnit *e = ref.get(); e && e != unit)
            widen(*e);
    if (Tgis_ForestModel *model = ForestModel())
        widen(*model);
}

TCreateForestModel::TransferTexts TCreateForestModel::applyTransfer(Tgis_ForestUnit *unit, const TElement *source,
                                                                    TElement *area)
{
    TransferTexts texts;
    TStringListElement *list = TransferModel();
    for (int i = 0; i < list->GetCount(); ++i) {
        const QString name = list->GetNameAtIndex(i), target = list->GetString(i);
        if (sameName(name, "DYNAMIC")) {
            if (!ElementAs<TDynamicProperties>(unit->Properties()))
                unit->SetProperties(new TDynamicProperties);
            unit->SetPropertyStringByName(target, source->GetPropertyStringByName(target));
            stopCompartmentList();
        } else if (sameName(target, "FIXEDAREA")) {
            texts.fixedArea = source->GetPropertyStringByName(name);
            if (area)
                area->SetPropertyStringByName(QStringLiteral("FixedArea"), texts.fixedArea);
        } else if (sameName(target, "FIXEDAREAINDEX")) {
            texts.fixedAreaIndex = source->GetPropertyStringByName(name);
            if (area)
                area->SetPropertyStringByName(QStringLiteral("FixedAreaIndex"), texts.fixedAreaIndex);
        } else if (sameName(target, "KATPAR_KOD")) {
            texts.parcelCategory = source->GetPropertyStringByName(name);
        } else {
            unit->SetPropertyStringByName(target, source->GetPropertyStringByName(name));
            stopCompartmentList();
        }
    }
    // A property written by name may move a unit: the chain above is
    // looked up again.
    if (list->GetCount() > 0)
        m_chainOf = nullptr;
    return texts;
}

void TCreateForestModel::linkParcelGroup(Tgis_ForestUnit *unit, const TElement *source, TElement *area,
                                         const TransferTexts &texts, bool fillEmpty)
{
    Tgis_ParcelModel *parcels = m_parcelModel.get();
    if (!parcels || m_katastrName.isEmpty() || m_skupinaParcelName.isEmpty())
        return;
    const int code = WholeNumberOf(source->GetPropertyStringByName(m_katastrName));
    const int number = WholeNumberOf(source->GetPropertyStringByName(m_skupinaParcelName));
    if (code < 1 || number < 1)
        return;
    parcels->CreateKatastrCislo(code);
    Tgis_SkupinaParcel *group = parcels->CreateSkupinaParcelCislo(number);
    if (!group)
        return;
    if (fillEmpty) {
        group->SetPropertyStringByName(QStringLiteral("AddVymera"), texts.fixedArea);
        group->SetPropertyStringByName(QStringLiteral("KVAL_P"), texts.fixedAreaIndex);
        group->SetPropertyStringByName(QStringLiteral("KATPAR_KOD"), texts.parcelCategory);
        addGeometryOnce(group, area);
    }
    if (auto *skupina = ElementAs<Tgis_PorostniSkupina>(unit))
        skupina->SetSkupinaParcel(group);
    else if (auto *porost = ElementAs<Tgis_Porost>(unit))
        porost->SetSkupinaParcel(group);
}

void TCreateForestModel::CreateModel()
{
    // Units may have been moved and attribute names changed since the last
    // run.
    m_chainOf = nullptr;
    m_districts.clear();
    m_listCompartments = true;
    m_readClass = nullptr;
    if (m_byLinesAndPoints)
        CreateModelFromLinesAndPoints();
    else
        createFromAreas();
}

void TCreateForestModel::createFromAreas()
{
    SetError(1);
    if (noData())
        return;
    TEntity *lines = readLayerOf<TPolyLineCollection>(QStringLiteral("LIN"));
    if (!lines)
        return;
    copyLines(lines);
    SetProgress(0);
    processMessages();
    TEntity *areas = readLayerOf<TAreaCollection>(QStringLiteral("ARE"));
    if (!areas)
        return;
    Tgis_ForestModel *model = ForestModel();
    if (!model) {
        showCommentMessage(QStringLiteral(": Není nastaven model lesa"));
        return;
    }
    const bool emptyParcels = m_parcelModel.get() && m_parcelModel->GetCount() == 0;
    const std::vector<TElement *> all = areas->Children();
    startWalkProgress(int(all.size()));
    if (m_lhcTranslate) {
        auto *list = new TStringListElement;
        list->SetName(QStringLiteral("LHCTranslate"));
        for (const QString &item : m_lhcTranslateString.split(QLatin1Char(','), Qt::SkipEmptyParts))
            list->AddNameIsValue(item);
        m_translation.replace(*this, list);
    }
    const bool transfer = !NoTransferModel();
    for (std::size_t i = 0; i < all.size(); ++i) {
        walkProgress(int(i));
        auto *area = ElementAs<TGeometryElement>(all[i]);
        if (!area)
            continue;
        const int group = area->GetGroup();
        const bool isGroup = group == m_skupinaGroup;
        if (!isGroup && group != m_porostGroup)
            continue;
        Tgis_ForestUnit *unit = unitFor(readDesignation(area, false, !isGroup), !isGroup);
        if (!unit)
            continue;
        addGeometryOnce(unit, area->Geometry());
        widenBoxes(unit);
        if (!transfer)
            continue;
        const TransferTexts texts = applyTransfer(unit, area, area->Geometry());
        if (TEntity *layer = AreasLayer(); layer && !unit->IsMyOwner(layer))
            addToLayer(layer, unit);
        linkParcelGroup(unit, area, area->Geometry(), texts, emptyParcels);
    }
    model->SetUpdateAll(true);
    SetError(0);
}

namespace {

// The built areas by the cells of a grid over their boxes: the areas whose
// box holds a point are those listed in the point's cell whose box holds
// it. A point hit by one area alone lies in that area whatever order a
// search takes; between two areas that share the point (a border, a corner)
// the quadtree's order decides, so those points are left to it. Areas are
// referred to by their reference numbers: message pumps run between the
// look-ups.
class AreaBoxGrid {
public:
    // Only plain areas are placed: their hit test starts with the box. With
    // any other element among the areas the grid is not usable.
    explicit AreaBoxGrid(const TEntity *areas)
    {
        if (!areas)
            return;
        for (TElement *child : areas->Children()) {
            auto *entity = ElementAs<TRectEntity>(child);
            if (!entity || !entity->IsValid())
                continue;
            const ClassInfo &kind = entity->classInfo();
            if (&kind != &TPolyLineAreaElement::staticClass() && &kind != &TAreaElement::staticClass())
                return;
            const TRectangle *r = entity->GetRect();
            const Box box{r->MinX(), r->MinY(), r->MaxX(), r->MaxY()};
            if (!std::isfinite(box.minX) || !std::isfinite(box.minY) || !std::isfinite(box.maxX) ||
                !std::isfinite(box.maxY))
                return;
            m_boxes.push_back(box);
            m_areas.emplace_back(entity);
        }
        if (m_boxes.empty()) {
            m_usable = true;
            return;
        }
        m_all = m_boxes.front();
        for (const Box &b : m_boxes) {
            m_all.minX = std::min(m_all.minX, b.minX);
            m_all.minY = std::min(m_all.minY, b.minY);
            m_all.maxX = std::max(m_all.maxX, b.maxX);
            m_all.maxY = std::max(m_all.maxY, b.maxY);
        }
        // About one area a cell.
        m_side = std::max(1, int(std::ceil(std::sqrt(double(m_boxes.size())))));
        m_cellW = (m_all.maxX - m_all.minX) / m_side;
        m_cellH = (m_all.maxY - m_all.minY) / m_side;
        std::vector<int> counts(std::size_t(m_side) * m_side + 1, 0);
        forEachCellOf(counts, [](std::vector<int> &c, int cell, int) { ++c[std::size_t(cell) + 1]; });
        for (std::size_t i = 1; i < counts.size(); ++i)
            counts[i] += counts[i - 1];
        m_start = counts;
        m_listed.resize(std::size_t(counts.back()));
        forEachCellOf(counts, [this](std::vector<int> &next, int cell, int area) {
            m_listed[std::size_t(next[std::size_t(cell)]++)] = area;
        });
        m_usable = true;
    }

    bool usable() const { return m_usable; }

    // The one area hit at (x, y); none when no area is hit. False when more
    // than one area is hit.
    bool onlyAreaAt(double x, double y, TRectEntity *&found) const
    {
        found = nullptr;
        if (!(x >= m_all.minX && x <= m_all.maxX && y >= m_all.minY && y <= m_all.maxY) || m_boxes.empty())
            return std::isfinite(x) && std::isfinite(y);
        const int cell = row(y) * m_side + column(x);
        for (int k = m_start[std::size_t(cell)]; k < m_start[std::size_t(cell) + 1]; ++k) {
            const int i = m_listed[std::size_t(k)];
            const Box &b = m_boxes[std::size_t(i)];
            if (x < b.minX || x > b.maxX || y < b.minY || y > b.maxY)
                continue;
            TRectEntity *area = m_areas[std::size_t(i)].get();
            if (!area)
                return false;
            if (area->IsHitByXY(x, y, 0)) {
                if (found)
                    return false;
                found = area;
            }
        }
        return true;
    }

private:
    struct Box {
        double minX, minY, maxX, maxY;
    };
    // Cell indices grow with the coordinate: a point inside a box falls in
    // a cell between those of the box's corners.
    int column(double x) const
    {
        return m_cellW > 0 ? std::clamp(int((x - m_all.minX) / m_cellW), 0, m_side - 1) : 0;
    }
    int row(double y) const
    {
        return m_cellH > 0 ? std::clamp(int((y - m_all.minY) / m_cellH), 0, m_side - 1) : 0;
    }
    template <typename Visit> void forEachCellOf(std::vector<int> &cells, Visit &&visit) const
    {
        for (std::size_t i = 0; i < m_boxes.size(); ++i) {
            const Box &b = m_boxes[i];
            for (int r = row(b.minY); r <= row(b.maxY); ++r)
                for (int c = column(b.minX); c <= column(b.maxX); ++c)
                    visit(cells, r * m_side + c, int(i));
        }
    }

    bool m_usable = false;
    std::vector<Box> m_boxes;
    std::vector<WeakRef<TRectEntity>> m_areas;
    Box m_all{};
    int m_side = 1;
    double m_cellW = 0, m_cellH = 0;
    std::vector<int> m_start, m_listed;
};

} // namespace

void TCreateForestModel::CreateModelFromLinesAndPoints()
{
    SetError(1);
    if (noData())
        return;
    TEntity *linesLayer = LinesLayer();
    if (!linesLayer || linesLayer->GetCount() == 0)
        showCommentMessage(QStringLiteral(": Vrstva linií chybí nebo je prázdná!"));
    SetProgress(0);
    processMessages();
    TEntity *points = readLayerOf<TPointCollection>(QStringLiteral("PNT"));
    if (!points)
        return;
    Tgis_ForestModel *model = ForestModel();
    if (!model) {
        showCommentMessage(QStringLiteral(": Není nastaven model lesa"));
        return;
    }
    auto *solved = new TAreaCollection;
    solved->SetName(QStringLiteral("SolvedA"));
    m_solved.replace(*this, solved);
    auto *areasTool = new TAreasFromClearLines;
    m_areasTool.replace(*this, areasTool);
    areasTool->SetNoProgress(true);
    areasTool->SetInput(linesLayer);
    if (linesLayer && linesLayer->GetCount() > 0)
        areasTool->DoIt();
    const std::vector<TElement *> all = points->Children();

    // Every point placed in one pass before the walk: the area hit by it
    // alone, or left to the quadtree when areas share it. The quadtree is
    // built only when a point needs it.
    const AreaBoxGrid grid(BuiltAreas());
    std::vector<WeakRef<TRectEntity>> placed(all.size());
    std::vector<bool> byTree(all.size(), !grid.usable());
    bool treeNeeded = !grid.usable();
    if (grid.usable())
        for (std::size_t i = 0; i < all.size(); ++i)
            if (auto *point = ElementAs<TGeometryElement>(all[i])) {
                TRectEntity *area = nullptr;
                if (grid.onlyAreaAt(point->AbsRefX(), point->AbsRefY(), area))
                    placed[i] = area;
                else
                    byTree[i] = treeNeeded = true;
            }
    auto *treeTool = new TAddEntityToQTree;
    m_treeTool.replace(*this, treeTool);
    treeTool->SetNoProgress(true);
    treeTool->SetInput(BuiltAreas());
    if (treeNeeded)
        treeTool->DoIt();
    else if (TEntity *built = BuiltAreas(); built && !built->NoElements())
        ProcessPendingMessages(); // as the tree's making would
    TFindRectEntityInQTreeByXY finder;
    finder.SetInput(treeTool->Output());
    finder.SetTolerance(0);

    const bool transfer = !NoTransferModel();
    startWalkProgress(int(all.size()));
    auto errorList = [this](const char *name) {
        return static_cast<TEntity *>(Errs()->FindOrCreateElementName(TOwnerEntity::staticClass(), QLatin1String(name)));
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
        walkProgress(int(i));
        auto *point = ElementAs<TGeometryElement>(all[i]);
        if (!point)
            continue;
        TRectEntity *area = placed[i].get();
        if (byTree[i]) {
            finder.SetX(point->AbsRefX());
            finder.SetY(point->AbsRefY());
            finder.DoIt();
            area = ElementAs<TRectEntity>(finder.Output());
        }
        const int group = point->GetGroup();
        const bool isGroup = group == m_skupinaGroup;
        if (!area || area->IsMyOwner(solved)) {
            const Designation d = readDesignation(point, true, true);
            point->SetName(d.label());
            errorList(area ? "Ax" : "A0")->AddElement(point);
            continue;
        }
        solved->AddElement(area);
        if (!isGroup && group != m_porostGroup)
            continue;
        Tgis_ForestUnit *unit = unitFor(readDesignation(point, true, !isGroup), !isGroup);
        if (!unit)
            continue;
        addGeometryOnce(unit, area);
        widenBoxes(unit);
        TransferTexts texts;
        if (transfer)
            texts = applyTransfer(unit, point, area);
        if (TEntity *layer = AreasLayer(); layer && !unit->IsMyOwner(layer))
            addToLayer(layer, unit);
        linkParcelGroup(unit, point, area, texts, false);
    }
    model->SetUpdateAll(true);
    SetError(0);
}

} // namespace pluvo
