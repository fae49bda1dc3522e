#include "platform/geometry/GeometryRegistration.h"

#include "platform/core/condition/e_Selectors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/geometry/spatial/SpatialRegistration.h"
#include "platform/geometry/shapes/e_BGIText.h"
#include "platform/geometry/coords/e_ColorPalette.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_InstanceProperties.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"
#include "platform/geometry/shapes/e_OverlayGeometryElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/geometry/coords/e_WCS.h"
#include "platform/geometry/shapes/t_SortElements.h"

#include <QList>
#include <QSet>

namespace pluvo {

namespace {

// A grouping tool filed an element into a group: a group that keeps a
// rectangle grows by the element, and so do its owners that keep one, up
// the whole chain (each owner once, as an element may have several).
void extendGroupRectangles(TElement *group, TElement *element)
{
    auto *rectGroup = dynamic_cast<TRectEntity *>(group);
    if (!rectGroup)
        return;
    rectGroup->UpdateRect(element);
    QList<TElement *> pending{group};
    QSet<TElement *> seen{group};
    while (!pending.isEmpty()) {
        TElement *current = pending.takeLast();
        for (int i = 0; i < current->GetOwnersCount(); ++i) {
            TElement *owner = current->GetOwnerEntity(i);
            auto *rectOwner = dynamic_cast<TRectEntity *>(owner);
            if (!rectOwner || seen.contains(owner))
                continue;
            seen.insert(owner);
            rectOwner->UpdateRect(current);
            pending.append(owner);
        }
    }
}

} // namespace

void RegisterCoordinateClasses()
{
    SetGroupFiledHook(&extendGroupRectangles);
    RegisterElementClasses<TCoordinate, T2DCoordinate, T3DCoordinate, TRectangle, TRectEntity, TText,
                           TDrawRectangle, TSelectedElement, TPathRectInfoElement>();
}

void RegisterGeometryClasses()
{
    RegisterElementClasses<TGeometry, TPointElement, TTextElement, TPolyElement, TPolyLineElement,
                           TMultiPolyLineElement, TGeometryString, TPolyLineString, TPointString, TTextString,
                           TAreaString>();
}

void RegisterAreaClasses()
{
    RegisterElementClass<TAreaElement>();
    RegisterElementClass<THolesEntity>();
    RegisterElementClass<TMultiAreaElement>();
    RegisterElementClass<TPolyLineAreaElement>();
}

void RegisterGeometryElementClasses()
{
    RegisterElementClass<TGeometryElement>();
    RegisterElementClass<TPropertyGeometryElement>();
    RegisterElementClass<TProperties>();
    RegisterElementClass<TDynamicProperties>();
    RegisterElementClass<TProperty>();
    RegisterElementClass<TInstanceProperties>();
    RegisterElementClass<TGeometryElementCollection>();
    RegisterElementClass<TPointCollection>();
    RegisterElementClass<TPolyLineCollection>();
    RegisterElementClass<TTextCollection>();
    RegisterElementClass<TAreaCollection>();
    RegisterElementClass<TComplicatedGECollection>();
}

void RegisterPaletteClasses()
{
    RegisterElementClass<TColorPalette>();
}

void RegisterCoordinateSystemClasses()
{
    RegisterElementClass<TWCS>();
    RegisterElementClass<TGeographic_WCS>();
    RegisterElementClass<TJTSK>();
    RegisterElementClass<TGauss_Kruger>();
    RegisterElementClass<TWCSLibrary>();
    RegisterElementClass<TWCSWorld>();
}

void RegisterBGITextClasses()
{
    RegisterElementClasses<TBGIBaseElement, TRectBGIElement, TBGIText>();
}

void RegisterOverlayClasses()
{
    RegisterElementClass<TOverlayGeometryElement>();
    // The sort tools by a named property are made by name from scripts and
    // by the map models; their base compares nothing and is never made.
    RegisterElementClasses<TSortElementsByString, TSortElementsByInteger, TSortElementsBy2Integers,
                           TSortElementsByFloat>();
    LeaveUnregistered<TSortElements>();
}

void InitGeometryModule()
{
    // Module order: each module after the modules it builds on. The
    // palette module comes before the world that holds the palette; the
    // overlay pieces belong to the map models above the geometry; the
    // quadtree, picking and snapping and the relations come after every
    // kind of geometry they index.
    RegisterCoordinateClasses();
    RegisterGeometryClasses();
    RegisterAreaClasses();
    RegisterGeometryElementClasses();
    RegisterPaletteClasses();
    RegisterCoordinateSystemClasses();
    RegisterBGITextClasses();
    RegisterOverlayClasses();
    RegisterQuadTreeClasses();
    RegisterPickAndSnapClasses();
    RegisterSpatialRelationClasses();
    // The vertex records of a model file are taken by their lines into
    // their blocks of coordinates (TPolyElement::TakeChildRecord).
    KeepRecordsAsValues(T2DCoordinate::staticClass());
}

} // namespace pluvo
