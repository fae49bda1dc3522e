/*
 * Lets map objects answer for the one geometry they hold: box, reference point, hit tests, angle
 * and index are asked of it. The geometry's field shares its room with coordinates kept as values,
 * and FlagHeldChildren tells which of the two is alive, so the flag must be tested before either
 * is touched. Geometry() is the common way in and may turn kept coordinates into an element, even
 * on a read. A cut travels from the geometry's message to a copy of the object and on to the
 * owners, and the derived class has its property list copied along.
 */
#include "platform/geometry/shapes/e_GeometryElement.h"

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/geometry/shapes/GeometryKinds.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <stdexcept>

namespace pluvo {

namespace {
} // namespace

// --------------------------------------------------------- TGeometryElement

PLUVO_DEFINE_CLASS(TGeometryElement, TRectEntity, "e_GeometryElement")

void TGeometryElement::declareProperties(PropertyTable<TGeometryElement> &t)
{
    declareIdentity(t);
    t.readOnly("SpaceID", &TGeometryElement::SpaceID);
    t.add("Group", &TGeometryElement::Group, &TGeometryElement::SetGroupProp).stored(false);
    t.add("Geometry", &TGeometryElement::Geometry, &TGeometryElement::SetGeometry).stored(false);
    t.writeOnly("NextGeometry", &TGeometryElement::SetNextGeometry);
    t.readOnly("NoGeometry", &TGeometryElement::NoGeometry);
    t.readOnly("MultiElement", &TGeometryElement::MultiElement);
    // The geometry's own table stores both values, so here they are published without being stored
    // a second time.
    t.add("Angle", &TGeometryElement::Angle, &TGeometryElement::SetAngle).stored(false);
    t.add("GIndex", &TGeometryElement::GIndex, &TGeometryElement::SetGIndex).stored(false);
}

// A union starts none of its members that have constructors, so the field is built in place here.
// From then on one member's life must be ended before the other's begins.
TGeometryElement::TGeometryElement()
{
    ::new (&m_geometry) ChildField<TGeometry>;
}

TGeometryElement::~TGeometryElement()
{
    // Taking the coordinates out puts an empty geometry field back in their room, so the
    // destructor call below meets a live field in both cases.
    if (flags() & FlagHeldChildren)
        (void)TakeKeptCoords();
    m_geometry.~ChildField<TGeometry>();
}

void TGeometryElement::KeepCoords(HeldCoords &&coords)
{
    // The flag is tested first because the geometry field may not be read while the coordinates
    // occupy its room.
    if ((flags() & FlagHeldChildren) || m_geometry.element() || !m_elements.empty())
        throw std::logic_error("TGeometryElement::KeepCoords: the object has a geometry");
    // The field is ended before the coordinates are built over it, and the flag is set only once
    // they are in place.
    m_geometry.~ChildField<TGeometry>();
    ::new (&m_kept) HeldCoords(std::move(coords));
    setFlag(FlagHeldChildren, true);
}

// Call this only while FlagHeldChildren is set: nothing here tests it, and without the flag the
// move would read a member that is not alive.
HeldCoords TGeometryElement::TakeKeptCoords()
{
    // The values are moved to a local first, since the next two steps destroy their place and
    // build the geometry field over it.
    HeldCoords coords(std::move(m_kept));
    m_kept.~HeldCoords();
    ::new (&m_geometry) ChildField<TGeometry>;
    setFlag(FlagHeldChildren, false);
    return coords;
}

TGeometry *TGeometryElement::Geometry() const
{
    // Kept as values, the geometry is made now (the field's room is the
    // coordinates' until then).
    if (flags() & FlagHeldChildren) {
        // When the flag is still set after this call, the coordinates still occupy the field's
        // room, so the answer must be null and the field stays unread.
        makeHeldChildren();
        if (flags() & FlagHeldChildren)
            return nullptr;
    }
    return const_cast<ChildField<TGeometry> &>(m_geometry).getOrFind(*this);
}

void TGeometryElement::SetGeometry(TGeometry *geometry)
{
    // This call also turns kept coordinates into an element, so the field is alive for the
    // exchange below. Leaving early for the same geometry keeps it from being released and taken
    // again.
    if (Geometry() == geometry)
        return;
    if (geometry) {
        // Both setters are named through the base class: the virtual ones would forward to the
        // present geometry and clear its box instead of the object's own.
        TRectEntity::SetRect(nullptr);
        TRectEntity::SetRefCoordinate(nullptr);
    }
    m_geometry.exchange(*this, geometry);
}

void TGeometryElement::AdoptNewGeometry(TGeometry *geometry)
{
    // Every condition of the short way is tested here, the flag before the field it guards. If one
    // fails, SetGeometry does the work, so the result does not depend on the caller having judged
    // the object rightly.
    if (!geometry || (flags() & FlagHeldChildren) || !m_elements.empty() || m_geometry.element() ||
        GetOwnersCount() != 0 || geometry->GetOwnersCount() != 0) {
        SetGeometry(geometry);
        return;
    }
    TRectEntity::SetRect(nullptr);
    TRectEntity::SetRefCoordinate(nullptr);
    // Held by nothing, the object is owned by nothing the geometry could be.
    const KnownNotOwnerScope unowned(geometry, this);
    TElement *made[1] = {geometry};
    AdoptNewElements(made, 1);
    // The field is set after the geometry has become a child, because it may only refer to one of
    // the children.
    m_geometry.hold(*this, geometry);
}

double TGeometryElement::Angle() const
{
    const TGeometry *g = Geometry();
    return g ? g->Angle() : 0.0;
}

void TGeometryElement::SetAngle(double v)
{
    if (TGeometry *g = Geometry())
        g->SetAngle(v);
}

int TGeometryElement::GIndex() const
{
    const TGeometry *g = Geometry();
    return g ? g->GIndex() : 0;
}

void TGeometryElement::SetGIndex(int v)
{
    if (TGeometry *g = Geometry())
        g->SetGIndex(v);
}

TRectangle *TGeometryElement::GetRect() const
{
    const TGeometry *g = Geometry();
    return g ? g->GetRect() : TRectEntity::GetRect();
}

void TGeometryElement::SetRect(TRectangle *rect)
{
    if (TGeometry *g = Geometry())
        g->SetRect(rect);
    else
        TRectEntity::SetRect(rect);
}

T2DCoordinate *TGeometryElement::GetRefCoordinate() const
{
    const TGeometry *g = Geometry();
    return g ? g->GetRefCoordinate() : TRectEntity::GetRefCoordinate();
}

void TGeometryElement::SetRefCoordinate(T2DCoordinate *coordinate)
{
    if (TGeometry *g = Geometry())
        g->SetRefCoordinate(coordinate);
    else
        TRectEntity::SetRefCoordinate(coordinate);
}

// Without a geometry the object's own box answers here, unlike the hit tests below, which then
// find nothing.
bool TGeometryElement::IsOverRegionEx(double minX, double minY, double maxX, double maxY) const
{
    const TGeometry *g = Geometry();
    return g ? g->IsOverRegionEx(minX, minY, maxX, maxY)
             : TRectEntity::IsOverRegionEx(minX, minY, maxX, maxY);
}

bool TGeometryElement::IsHit(const TCoordinate *c, double tolerance) const
{
    const TGeometry *g = Geometry();
    return g && g->IsHit(c, tolerance);
}

bool TGeometryElement::IsHitByXY(double x, double y, double tolerance) const
{
    const TGeometry *g = Geometry();
    return g && g->IsHitByXY(x, y, tolerance);
}

TGeometry *TGeometryElement::GetSimpleGeometryByXY(double x, double y, double tolerance)
{
    TGeometry *g = Geometry();
    return g ? g->GetSimpleGeometryByXY(x, y, tolerance) : nullptr;
}

void TGeometryElement::Update()
{
    if (NoGeometry())
        TRectEntity::Update();
}

TElement *TGeometryElement::FindElementName(const QString &name) const
{
    // For this name the answer is final even when it is null: the base class's search is not
    // tried.
    if (name.compare(QLatin1String("GEOMETRY"), Qt::CaseInsensitive) == 0)
        return Geometry();
    return TRectEntity::FindElementName(name);
}

void TGeometryElement::AfterCopy(TGeometryElement *) {}

void TGeometryElement::AddGeometry(TGeometry *geometry)
{
    TGeometry *present = Geometry();
    const ClassInfo *multiClass = GetMultiElementClass();
    // When replacing, a null geometry removes the present one; when gathering, further down, null
    // is ignored.
    if (!present || !GetMultiElement() || !multiClass) {
        SetGeometry(geometry);
        return;
    }
    if (!geometry || geometry == present)
        return;
    if (!present->InheritsFrom(*multiClass)) {
        // The present geometry becomes the first part of a new multi
        // geometry; holding it there keeps it alive when it leaves this
        // object.
        TElement *made = multiClass->create ? multiClass->create() : nullptr;
        auto *multi = ElementAs<TGeometry>(made);
        // If the class makes nothing, or something that is not a geometry, the object keeps its
        // present geometry and the new one is not added.
        if (!multi) {
            delete made;
            return;
        }
        multi->AddAndUpdateRect(present);
        // The multi geometry takes over the reference point of its first part before it is put in
        // place, since from then on the object's own reference point is read from it.
        multi->SetAbsRefX(present->GetX());
        multi->SetAbsRefY(present->GetY());
        SetGeometry(multi);
        present = multi;
    }
    // A geometry of the multi class gives its parts and not itself, so that it is not nested:
    // adding one with parts a and b to one holding c leaves c, a and b side by side.
    if (geometry->InheritsFrom(*multiClass)) {
        // The count is taken first: a geometry given its own parts again
        // adds each once.
        const std::vector<TElement *> parts = geometry->Children();
        for (TElement *part : parts)
            present->AddAndUpdateRect(part);
    } else {
        present->AddAndUpdateRect(geometry);
    }
    Update();
}

void TGeometryElement::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    HandleWithDivide<TRectEntity>(*this, message, handled);
}

void TGeometryElement::on_tm_DivideGeometry(TPluvoMessage *&message, bool &)
{
    TGeometry *geometry = Geometry();
    // Only a message sent by this object's own geometry counts; a cut in another geometry must not
    // make a copy of this object.
    if (!message || !geometry || message->Sender() != geometry)
        return;
    auto *piece = ElementAs<TGeometry>(message->Data());
    // Without a holder nothing would keep the copy: an object kept in no
    // layer is not copied.
    if (!piece || piece == geometry || NoOwners())
        return;
    TGeometryElement *copy = CopyFor(piece);
    if (!copy)
        return;
    // One message per holder, in the order of the holders; each adds the
    // copy to itself.
    const qint32 copyRef = ElementHandles::refOf(copy);
    PostMsgToOwners(tm_DivideGeometry, copy, false);
    // The messages are handled at once, so the holders have had their chance to take the copy
    // before the test below. The copy is then looked up again by its reference, as handling them
    // may have ended it.
    ProcessPendingMessages();
    // The posts could not be delivered (no world, or no holder took the
    // copy): nothing holds the copy, so it goes.
    if (TElement *left = ElementHandles::elementOf(copyRef); left && left->NoOwners())
        delete left;
}

TGeometryElement *TGeometryElement::CopyFor(TGeometry *piece)
{
    auto *copy = ElementAs<TGeometryElement>(CopyElement(this));
    if (!copy)
        return nullptr;
    copy->SetGeometry(piece);
    // AfterCopy runs on the original, with the copy as its argument, after the piece is in place;
    // an override can thus read its own data and write to the copy.
    AfterCopy(copy);
    return copy;
}

// ------------------------------------------------- TPropertyGeometryElement

PLUVO_DEFINE_CLASS(TPropertyGeometryElement, TGeometryElement, "e_GeometryElement")

void TPropertyGeometryElement::declareProperties(PropertyTable<TPropertyGeometryElement> &t)
{
    t.add("Properties", &TPropertyGeometryElement::Properties, &TPropertyGeometryElement::SetProperties).stored(false);
}

TProperties *TPropertyGeometryElement::Properties() const
{
    // Without a field nor a list among the children, nothing is made.
    if (!PropertiesField() && !FindElementClass(TProperties::staticClass()))
        return nullptr;
    auto *self = const_cast<TPropertyGeometryElement *>(this);
    return self->MakePropertiesField().getOrFind(*this);
}

void TPropertyGeometryElement::SetProperties(TProperties *properties)
{
    if (!PropertiesField() && !properties)
        return;
    MakePropertiesField().exchange(*this, properties);
}

bool TPropertyGeometryElement::HasPropertyByName(const QString &name) const
{
    if (TGeometryElement::HasPropertyByName(name))
        return true;
    const TProperties *list = Properties();
    return list && list->HasPropertyByName(name);
}

QString TPropertyGeometryElement::GetPropertyStringByName(const QString &name) const
{
    // An empty text decides, not a missing property: if the object's Name is empty and the list
    // has Name as Oak, Oak is returned. A write to Name still goes to the object's own property.
    const QString own = TGeometryElement::GetPropertyStringByName(name);
    if (!own.isEmpty())
        return own;
    const TProperties *list = Properties();
    return list ? list->GetPropertyStringByName(name) : own;
}

void TPropertyGeometryElement::SetPropertyStringByName(const QString &name, const QString &value)
{
    // The own property looked up once for the test and the write.
    if (const PropInfo *own = classInfo().property(name))
        SetPropertyText(this, *own, value);
    else if (TProperties *list = Properties())
        list->SetPropertyStringByName(name, value);
}

void TPropertyGeometryElement::AfterCopy(TGeometryElement *copy)
{
    auto *target = ElementAs<TPropertyGeometryElement>(copy);
    const TProperties *list = Properties();
    if (!target || !list)
        return;
    TElement *listCopy = nullptr;
    // A dynamic list makes its own copy; CopyElement serves the other kinds.
    if (auto *dynamic = ElementAs<const TDynamicProperties>(list))
        listCopy = dynamic->MakeSelfCopy();
    else
        listCopy = CopyElement(list);
    // Once set, the list copy belongs to the target. A result of another class has no holder and
    // is deleted here; for null the delete does nothing.
    if (auto *properties = ElementAs<TProperties>(listCopy))
        target->SetProperties(properties);
    else
        delete listCopy;
}

} // namespace pluvo
