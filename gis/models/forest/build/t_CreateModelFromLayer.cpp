/*
 * Imports layers of map data into the layers of a model in three steps: a script is made from the
 * data model, the script is run to read the raw layers, and their elements are then moved to the
 * target layers with attributes renamed on the way. DoIt runs the steps in this order and stops at
 * the first one that leaves a positive error, since each step works on what the one before it
 * stored in the tool. Transfer lists tell which source attribute fills which target attribute,
 * either one list per kind of element or one per value of the Group attribute. Derived tools
 * override CreateModel and reuse the reading, progress and message helpers.
 */
#include "gis/models/forest/build/t_CreateModelFromLayer.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/e_World.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/display/scripts/t_ModelByScript.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/port/ui/Host.h"

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCreateModelFromLayer, TTool, "t_CreateModelFromLayer")

void TCreateModelFromLayer::declareProperties(PropertyTable<TCreateModelFromLayer> &t)
{
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
    t.add("DataModel", &Self::DataModel, &Self::SetDataModel);
    t.add("LinesLayer", &Self::LinesLayer, &Self::SetLinesLayer);
    t.add("AreasLayer", &Self::AreasLayer, &Self::SetAreasLayer);
    t.add("PointsLayer", &Self::PointsLayer, &Self::SetPointsLayer);
    t.add("TextsLayer", &Self::TextsLayer, &Self::SetTextsLayer);
    t.add("TransferModel", &Self::TransferModel, &Self::SetTransferModel);
    t.add("AreaTransferModel", &Self::AreaTransferModel, &Self::SetAreaTransferModel);
    t.add("LineTransferModel", &Self::LineTransferModel, &Self::SetLineTransferModel);
    t.add("PointTransferModel", &Self::PointTransferModel, &Self::SetPointTransferModel);
    t.add("AreaGroupTransferModel", &Self::AreaGroupTransferModel, &Self::SetAreaGroupTransferModel);
    t.add("LineGroupTransferModel", &Self::LineGroupTransferModel, &Self::SetLineGroupTransferModel);
    t.add("PointGroupTransferModel", &Self::PointGroupTransferModel, &Self::SetPointGroupTransferModel);
    // The No... properties are worked out from the lists at each reading, so they have no setter
    // and can't disagree with the list contents.
    t.readOnly("NoTransferModel", &Self::NoTransferModel);
    t.readOnly("NoAreaTransferModel", &Self::NoAreaTransferModel);
    t.readOnly("NoLineTransferModel", &Self::NoLineTransferModel);
    t.readOnly("NoPointTransferModel", &Self::NoPointTransferModel);
    t.readOnly("NoAreaGroupTransferModel", &Self::NoAreaGroupTransferModel);
    t.readOnly("NoLineGroupTransferModel", &Self::NoLineGroupTransferModel);
    t.readOnly("NoPointGroupTransferModel", &Self::NoPointGroupTransferModel);
    t.add("UseRectFilter", &Self::UseRectFilter, &Self::SetUseRectFilter);
    t.add("FilterMinX", &Self::FilterMinX, &Self::SetFilterMinX);
    t.add("FilterMinY", &Self::FilterMinY, &Self::SetFilterMinY);
    t.add("FilterMaxX", &Self::FilterMaxX, &Self::SetFilterMaxX);
    t.add("FilterMaxY", &Self::FilterMaxY, &Self::SetFilterMaxY);
    t.add("FreeRegisterIfPossible", &Self::FreeRegisterIfPossible, &Self::SetFreeRegisterIfPossible);
    t.readOnly("Errs", &Self::Errs);
}

TCreateModelFromLayer::TCreateModelFromLayer() = default;
TCreateModelFromLayer::~TCreateModelFromLayer() = default;

// This and the getters below make their list on first use and keep it in the tool. A caller that
// only wants to know whether there is anything to transfer should ask the No... functions, which
// look at the field without creating a list.
TStringListElement *TCreateModelFromLayer::TransferModel()
{
    return m_transfer.getOrCreate(*this, QStringLiteral("TransferModel"));
}
TStringListElement *TCreateModelFromLayer::AreaTransferModel()
{
    return m_areaTransfer.getOrCreate(*this, QStringLiteral("AreaTransferModel"));
}
TStringListElement *TCreateModelFromLayer::LineTransferModel()
{
    return m_lineTransfer.getOrCreate(*this, QStringLiteral("LineTransferModel"));
}
TStringListElement *TCreateModelFromLayer::PointTransferModel()
{
    return m_pointTransfer.getOrCreate(*this, QStringLiteral("PointTransferModel"));
}
TEntity *TCreateModelFromLayer::AreaGroupTransferModel()
{
    return m_areaGroupTransfer.getOrCreate(*this, QStringLiteral("AreaGroupTransferModel"));
}
TEntity *TCreateModelFromLayer::LineGroupTransferModel()
{
    return m_lineGroupTransfer.getOrCreate(*this, QStringLiteral("LineGroupTransferModel"));
}
TEntity *TCreateModelFromLayer::PointGroupTransferModel()
{
    return m_pointGroupTransfer.getOrCreate(*this, QStringLiteral("PointGroupTransferModel"));
}
// The group lists come in as a plain TEntity, but the field holds a TOwnerEntity; an entity of
// another class arrives at replace as null. The same holds for the two setters below.
void TCreateModelFromLayer::SetAreaGroupTransferModel(TEntity *v)
{
    m_areaGroupTransfer.replace(*this, ElementAs<TOwnerEntity>(v));
}
void TCreateModelFromLayer::SetLineGroupTransferModel(TEntity *v)
{
    m_lineGroupTransfer.replace(*this, ElementAs<TOwnerEntity>(v));
}
void TCreateModelFromLayer::SetPointGroupTransferModel(TEntity *v)
{
    m_pointGroupTransfer.replace(*this, ElementAs<TOwnerEntity>(v));
}

namespace {
// A list not yet made and a list without entries count the same. The cast is needed because
// GetCount is not const; the list is only counted.
bool emptyList(const TEntity *list)
{
    return !list || const_cast<TEntity *>(list)->GetCount() == 0;
}
} // namespace

bool TCreateModelFromLayer::NoTransferModel() const { return emptyList(m_transfer.get()); }
bool TCreateModelFromLayer::NoAreaTransferModel() const { return emptyList(m_areaTransfer.get()); }
bool TCreateModelFromLayer::NoLineTransferModel() const { return emptyList(m_lineTransfer.get()); }
bool TCreateModelFromLayer::NoPointTransferModel() const { return emptyList(m_pointTransfer.get()); }
bool TCreateModelFromLayer::NoAreaGroupTransferModel() const { return emptyList(m_areaGroupTransfer.get()); }
bool TCreateModelFromLayer::NoLineGroupTransferModel() const { return emptyList(m_lineGroupTransfer.get()); }
bool TCreateModelFromLayer::NoPointGroupTransferModel() const { return emptyList(m_pointGroupTransfer.get()); }

// Reading the collection creates it when it is not there yet, under the name "Errors", which
// differs from the property name.
TOwnerEntity *TCreateModelFromLayer::Errs()
{
    return m_errs.getOrCreate(*this, QStringLiteral("Errors"));
}

// Gives the world a chance to handle waiting messages during a long run; a tool outside a world
// skips it.
void TCreateModelFromLayer::processMessages()
{
    if (TWorld *world = World())
        world->ProcessMessages();
}

// The tool's comment goes in front of the text, which is why the callers' texts start with a
// colon. With the comment "Import" and the text ": done" the line reads "Import: done".
void TCreateModelFromLayer::postProtocol(const QString &text) const
{
    TPluvoTextMessage::CreateText(tm_AddToProtocol, nullptr, nullptr, m_comment + text)->Post();
}

void TCreateModelFromLayer::showCommentMessage(const QString &text) const
{
    port::showMessage(m_comment + text);
}

// A layer with a box of its own is widened as the element goes in; any other entity just gets the
// element. Code that calls AddElement directly has to call resetLayerRect afterwards to bring the
// box up to date.
void TCreateModelFromLayer::addToLayerOf(TEntity *layer, TElement *element)
{
    if (auto *rect = ElementAs<TRectEntity>(layer))
        rect->AddAndUpdateRect(element);
    else
        layer->AddElement(element);
}

void TCreateModelFromLayer::resetLayerRect(TEntity *layer)
{
    if (auto *rect = ElementAs<TRectEntity>(layer))
        rect->ResetAndUpdate();
}

// Sets the range for walkProgress, whose last index is count - 1. Walks of 50 elements or fewer
// leave the range alone, as they would report index 0 and nothing more.
void TCreateModelFromLayer::startWalkProgress(int count)
{
    if (count > 50) {
        SetMaxProgress(count - 1);
        processMessages();
    }
}

// Reports every fiftieth element so that the display and the message handling don't slow the walk:
// for 120 elements these are the indexes 0, 50 and 100.
void TCreateModelFromLayer::walkProgress(int index)
{
    if (index % 50 == 0) {
        SetProgress(index);
        processMessages();
    }
}

bool TCreateModelFromLayer::noData() const
{
    return !m_data.get() || m_data->GetCount() == 0;
}

// Finds a layer by the kind name ReadData gave it and answers the collection inside it, not the
// layer itself. The answer is null when there is no such layer, when it is empty, or when its
// first element is not of the asked class.
TEntity *TCreateModelFromLayer::readLayer(const QString &kind, const ClassInfo &collectionClass) const
{
    if (!m_data.get())
        return nullptr;
    for (TElement *child : m_data->Children()) {
        if (!child || child->GetName().compare(kind, Qt::CaseInsensitive) != 0)
            continue;
        // Only the first layer of the name counts.
        auto *layer = ElementAs<TEntity>(child);
        if (!layer || layer->GetCount() == 0)
            return nullptr;
        TElement *first = layer->Get(0);
        return first && first->InheritsFrom(collectionClass) ? static_cast<TEntity *>(first) : nullptr;
    }
    return nullptr;
}

// An error of zero or below lets the run go on. The register is released after CreateModel
// whatever error that leaves, but not when an earlier step failed; EndProgress is reached in every
// case so that the progress display gets closed.
void TCreateModelFromLayer::DoIt()
{
    StartProgress(m_comment, 0, 0);
    SetProgressText(QStringLiteral("čtení dat..."));
    processMessages();
    CreateModelScript();
    if (Error() <= 0) {
        ReadData();
        if (Error() <= 0) {
            SetProgressText(QStringLiteral("přenos do modelu..."));
            processMessages();
            CreateModel();
            releaseRegister();
        }
    }
    EndProgress();
}

void TCreateModelFromLayer::releaseRegister()
{
    if (!m_freeRegister)
        return;
    TWorld *world = World();
    TEntity *model = world ? world->ObjectModel() : nullptr;
    if (!model)
        return;
    // The register is known by its name, letter case aside, and the walk ends with the first one
    // freed. It goes over a copy of the child list, which freeing a child can't change.
    for (TElement *child : std::vector<TElement *>(model->Children()))
        if (child && child->GetName().compare(QLatin1String("TRegister"), Qt::CaseInsensitive) == 0) {
            model->FreeElement(child);
            return;
        }
}

void TCreateModelFromLayer::CreateModelScript()
{
    // The error is set first and cleared at the end, so an early return leaves it at 1 and DoIt
    // stops. ReadData and CreateModel follow the same pattern.
    SetError(1);
    if (!m_dataModel.get())
        return;
    TModelScriptCreator creator;
    creator.SetInput(m_dataModel.get());
    creator.SetDataDirectory(m_directory);
    creator.DoIt();
    // An output that is not a TModelScript becomes null here while the error is still cleared;
    // ReadData then finds no script and sets the error itself.
    SetModelScript(ElementAs<TModelScript>(creator.Output()));
    SetError(0);
}

void TCreateModelFromLayer::ReadData()
{
    SetError(1);
    if (!m_modelScript.get())
        return;
    // The data entity is emptied and used again on a repeated run, so elements of the previous
    // reading don't mix with the new ones.
    if (TRectEntity *data = m_data.get())
        data->FreeAll();
    else
        m_data.getOrCreate(*this, QStringLiteral("Data"));
    TModelByScriptCreator builder;
    builder.SetInput(m_modelScript.get());
    builder.SetOutput(m_data.get());
    // Without the filter the builder gets neither limits nor the order to cut, and the four limit
    // properties have no effect.
    if (m_useRectFilter) {
        builder.SetMinX(m_filterMinX);
        builder.SetMinY(m_filterMinY);
        builder.SetMaxX(m_filterMaxX);
        builder.SetMaxY(m_filterMaxY);
        builder.SetCutLayer(true);
    }
    builder.DoIt();
    // Layers are renamed by what their first element is, because CreateModel looks them up by
    // these four names and the names from the script may be anything. If two layers hold the same
    // kind they get the same name, and readLayer uses the first of them.
    for (TElement *child : m_data->Children()) {
        auto *layer = ElementAs<TEntity>(child);
        if (!layer || layer->GetCount() == 0)
            continue;
        TElement *first = layer->Get(0);
        if (first->Is<TAreaCollection>())
            layer->SetName(QStringLiteral("ARE"));
        else if (first->Is<TPolyLineCollection>())
            layer->SetName(QStringLiteral("LIN"));
        else if (first->Is<TPointCollection>())
            layer->SetName(QStringLiteral("PNT"));
        else if (first->Is<TTextCollection>())
            layer->SetName(QStringLiteral("TXT"));
    }
    SetError(0);
}

void TCreateModelFromLayer::CreateModel()
{
    SetError(1);
    // With nothing read the error stays at 1 and a protocol line is written. Later on, a missing
    // target layer brings up a message but the other kinds are still transferred and the error is
    // cleared.
    if (noData()) {
        postProtocol(QStringLiteral(": Nebyla nalezena žádná data která by stála za import"));
        return;
    }
    if (TEntity *lines = readLayerOf<TPolyLineCollection>(QStringLiteral("LIN"))) {
        if (LinesLayer())
            CreateSimpleModel(lines, LinesLayer(), NoLineTransferModel(), m_lineTransfer.get(),
                              NoLineGroupTransferModel(), m_lineGroupTransfer.get());
        else
            showCommentMessage(QStringLiteral(": Není nastavena entita pro linie"));
    }
    if (TEntity *areas = readLayerOf<TAreaCollection>(QStringLiteral("ARE"))) {
        if (AreasLayer())
            CreateSimpleModel(areas, AreasLayer(), NoAreaTransferModel(), m_areaTransfer.get(),
                              NoAreaGroupTransferModel(), m_areaGroupTransfer.get());
        else
            showCommentMessage(QStringLiteral(": Není nastavena entita pro plochy"));
    }
    if (TEntity *points = readLayerOf<TPointCollection>(QStringLiteral("PNT"))) {
        if (PointsLayer())
            CreateSimpleModel(points, PointsLayer(), NoPointTransferModel(), m_pointTransfer.get(),
                              NoPointGroupTransferModel(), m_pointGroupTransfer.get());
        else
            showCommentMessage(QStringLiteral(": Není nastavena entita pro body"));
    }
    if (TEntity *texts = readLayerOf<TTextCollection>(QStringLiteral("TXT"))) {
        if (TEntity *target = TextsLayer()) {
            // Texts have no transfer lists, so they are added as they are and the box is reset
            // once at the end.
            for (TElement *text : std::vector<TElement *>(texts->Children()))
                target->AddElement(text);
            resetLayerRect(target);
        } else {
            showCommentMessage(QStringLiteral(": Není nastavena entita pro texty"));
        }
    }
    SetError(0);
}

// Moves lines by the line transfer list alone; the group lists play no part here. Without a list
// the lines are added in one go and the box is reset once.
void TCreateModelFromLayer::copyLines(TEntity *lines)
{
    TEntity *target = LinesLayer();
    if (!target) {
        showCommentMessage(QStringLiteral(": Není nastavena entita pro linie"));
        return;
    }
    const std::vector<TElement *> all = lines->Children();
    if (NoLineTransferModel()) {
        for (TElement *line : all)
            target->AddElement(line);
        resetLayerRect(target);
        return;
    }
    TStringListElement *list = LineTransferModel();
    startWalkProgress(int(all.size()));
    for (std::size_t i = 0; i < all.size(); ++i) {
        walkProgress(int(i));
        // Entries are taken as plain pairs of source and target attribute names; the special names
        // ApplyTransferList knows have no special meaning here.
        for (int k = 0; k < list->GetCount(); ++k) {
            all[i]->SetPropertyStringByName(list->GetString(k), all[i]->GetPropertyStringByName(list->GetNameAtIndex(k)));
            processMessages();
        }
        // A line the target already owns has just had its attributes rewritten in place and must
        // not be added a second time.
        if (!all[i]->IsMyOwner(target))
            addToLayer(target, all[i]);
    }
}

// The lists are named after the values of the Group attribute, so the value selects the list,
// letter case aside. The first match decides; null means there is no list for the value.
TStringListElement *TCreateModelFromLayer::GetGroupTransferModel(TEntity *lists, const QString &value)
{
    if (!lists)
        return nullptr;
    for (TElement *child : lists->Children())
        if (child && child->GetName().compare(value, Qt::CaseInsensitive) == 0)
            return ElementAs<TStringListElement>(child);
    return nullptr;
}

// Reads an attribute as a whole number and answers 0 for empty or unreadable text, so callers
// can't tell that from a real 0. Fractions are cut towards zero: "12.7" gives 12 and "-3.9" gives
// -3.
int TCreateModelFromLayer::WholeNumberOf(const QString &text)
{
    // The usual attribute, a sign and at most nine decimal digits, is read
    // here as the conversions below would read it; anything else goes
    // through them.
    if (const qsizetype size = text.size(); size > 0 && size <= 10) {
        const QChar *c = text.constData();
        const bool negative = c[0] == QLatin1Char('-');
        const qsizetype first = negative ? 1 : 0;
        // Nine digits give at most 999999999, which fits an int, so the loop needs no overflow
        // check. A lone "-" fails the first condition, and text with blanks, a plus or a decimal
        // point leaves the loop early; both go on to the conversions below.
        if (size > first && size - first <= 9) {
            int n = 0;
            qsizetype i = first;
            for (; i < size && c[i] >= QLatin1Char('0') && c[i] <= QLatin1Char('9'); ++i)
                n = n * 10 + (c[i].unicode() - u'0');
            if (i == size)
                return negative ? -n : n;
        }
    }
    const QString t = text.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok)
        return n;
    const double d = t.toDouble(&ok);
    // The limit keeps the cast within the range of int, since casting a larger double is
    // undefined. "3000000000" is too big for toInt, reads as 3e9 here and so gives 0.
    return ok && std::isfinite(d) && std::abs(d) < 2e9 ? int(d) : 0;
}

// Entries are applied in list order, and each one reads the element as the entries before it left
// it. A null element or list changes nothing.
void ApplyTransferList(TElement *element, TStringListElement *list)
{
    if (!element || !list)
        return;
    for (int i = 0; i < list->GetCount(); ++i) {
        const QString name = list->GetNameAtIndex(i), target = list->GetString(i);
        // Two forms write to the attached dynamic properties instead of the element's own.
        // "DYNAMIC" with the target "AGE" copies AGE under the same name, while "@AGE" with the
        // target "YEARS" reads AGE and stores it as YEARS. Elements that can't carry such
        // properties skip the entry.
        const bool dynamic = name.compare(QLatin1String("DYNAMIC"), Qt::CaseInsensitive) == 0;
        if (dynamic || name.startsWith(QLatin1Char('@'))) {
            auto *owner = ElementAs<TPropertyGeometryElement>(element);
            if (!owner)
                continue;
            const QString source = dynamic ? target : name.mid(1);
            // The value is read before the property object may be replaced below, because it can
            // come from the object that is about to be replaced.
            const QString value = element->GetPropertyStringByName(source);
            auto *values = ElementAs<TDynamicProperties>(owner->Properties());
            if (!values) {
                values = new TDynamicProperties;
                owner->SetProperties(values);
            }
            values->SetPropertyStringByName(target, value);
            continue;
        }
        element->SetPropertyStringByName(target, element->GetPropertyStringByName(name));
    }
}

// Moves the elements of one kind to their target layer. With neither list nor group lists the
// elements go in untouched and the box is reset once; otherwise attributes are rewritten first and
// elements are added one by one.
void TCreateModelFromLayer::CreateSimpleModel(TEntity *from, TEntity *to, bool noTransfer, TStringListElement *transfer,
                                              bool noGroupTransfer, TEntity *groupTransfer)
{
    if (!from || !to)
        return;
    const std::vector<TElement *> elements = from->Children();
    if (noTransfer && noGroupTransfer) {
        for (TElement *e : elements)
            to->AddElement(e);
        resetLayerRect(to);
        return;
    }
    startWalkProgress(int(elements.size()));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        walkProgress(int(i));
        TElement *e = elements[i];
        TStringListElement *list = noTransfer ? nullptr : transfer;
        // Once there are group lists they replace the general list altogether. An element whose
        // Group matches none of them gets a null list and is added with its attributes unchanged;
        // the general list is not a fallback.
        if (!noGroupTransfer)
            list = GetGroupTransferModel(groupTransfer, e->GetPropertyStringByName(QStringLiteral("Group")));
        ApplyTransferList(e, list);
        addToLayer(to, e);
    }
}

} // namespace pluvo
