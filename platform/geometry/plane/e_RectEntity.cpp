#include "platform/geometry/plane/e_RectEntity.h"

#include "platform/geometry/plane/VertexPool.h"

#include "platform/core/elements/OldStream.h"

#include <algorithm>
#include <typeinfo>

namespace pluvo {

namespace {

// What a size of exactly 0 reads as.
constexpr double kZeroSize = 0.00001;
// Below this a size is too small to divide a reference offset by.
constexpr double kTinySize = 1e-20;

// The reference positions 1..9 on the 3 x 3 grid: RelRefX by rows,
// RelRefY by columns.
constexpr double kGrid[3] = {0.0, 0.5, 1.0};

int gridIndex(double v)
{
    for (int i = 0; i < 3; ++i)
        if (v == kGrid[i])
            return i;
    return -1;
}

} // namespace

PLUVO_DEFINE_CLASS(TRectEntity, TOwnerEntity, "e_RectEntity")

void TRectEntity::declareProperties(PropertyTable<TRectEntity> &t)
{
    // A rect entity is stored by its Min corner, its size and its absolute
    // reference point: loading sets them in this order, and each of them
    // keeps what the ones before it set. A class whose box lives elsewhere
    // (a map object's is its geometry's) leaves them out.
    t.add("Index", &Self::Index, &Self::SetIndex);
    t.add("MinX", &Self::MinX, &Self::SetMinX).storedWhen(&Self::StoresOwnBox);
    t.add("MinY", &Self::MinY, &Self::SetMinY).storedWhen(&Self::StoresOwnBox);
    t.add("MaxX", &Self::MaxX, &Self::SetMaxX).stored(false);
    t.add("MaxY", &Self::MaxY, &Self::SetMaxY).stored(false);
    t.readOnly("IsValid", &Self::IsValid);
    t.add("Width", &Self::Width, &Self::SetWidth).storedWhen(&Self::StoresOwnBox);
    t.add("Height", &Self::Height, &Self::SetHeight).storedWhen(&Self::StoresOwnBox);
    t.readOnly("CenterX", &Self::CenterX);
    t.readOnly("CenterY", &Self::CenterY);
    t.add("X", &Self::GetX, &Self::SetX).stored(false);
    t.add("Y", &Self::GetY, &Self::SetY).stored(false);
    t.add("RelRefX", &Self::RelRefX, &Self::SetRelRefX).stored(false);
    t.add("RelRefY", &Self::RelRefY, &Self::SetRelRefY).stored(false);
    t.add("DeltaRefX", &Self::DeltaRefX, &Self::SetDeltaRefX).stored(false);
    t.add("DeltaRefY", &Self::DeltaRefY, &Self::SetDeltaRefY).stored(false);
    t.add("AbsRefX", &Self::AbsRefX, &Self::SetAbsRefX).storedWhen(&Self::StoresOwnBox);
    t.add("AbsRefY", &Self::AbsRefY, &Self::SetAbsRefY).storedWhen(&Self::StoresOwnBox);
    t.add("HorizAllign", &Self::HorizAllign, &Self::SetHorizAllign).stored(false);
    t.add("VertAllign", &Self::VertAllign, &Self::SetVertAllign).stored(false);
    t.add("RefPosition", &Self::RefPosition, &Self::SetRefPosition).stored(false);
    t.writeOnly("DeltaX", &Self::SetDeltaX);
    t.writeOnly("DeltaY", &Self::SetDeltaY);
    t.writeOnly("UpdateNoReset", &Self::SetUpdateNoReset);
    t.writeOnly("UpdateByElement", &Self::SetUpdateByElement);
}

TRectEntity::TRectEntity() = default;

// The reference coordinate is freed here, before the owner entity lets go
// of its children and owners (nothing of that reads it); the box goes with
// the element's members.
TRectEntity::~TRectEntity()
{
    m_refCoord.reset();
}

namespace {

// The element is a plain vertex (of the class itself, not a descendant, so
// its memory is one slot of the pool). The type's record is compared by
// address: a compare of the names would cost a string compare for every
// child that is no vertex. A type told apart by its name only (one record
// per shared library) then takes the usual free, which is as right.
bool isPlainVertex(const TElement *e)
{
    return e && &typeid(*e) == &typeid(T2DCoordinate);
}

// The vertex is a plain one, it has one owner, and it holds no reference
// number: when that owner is the holder, no other line, weak reference,
// script or text can reach it, and its free tells nobody anything. The
// class is told by the dynamic type alone, and the owners are read without
// a virtual call: the test runs once for every vertex of a layer that goes.
bool rectEntityHoldsVertexOnce(const TElement *e)
{
    if (!isPlainVertex(e))
        return false;
    // A vertex whose own free has begun (a handler of it freeing this
    // holder) is left to that free.
    const quint32 f = e->flags();
    if (f & TElement::FlagFreeing)
        return false;
    if ((f & (TElement::FlagHasHandle | TElement::FlagDying)) == TElement::FlagHasHandle)
        return false;
    return static_cast<const T2DCoordinate *>(e)->T2DCoordinate::KeptOwners()->count() == 1;
}

} // namespace

// The free lets go of the vertices the entity alone holds (the vertices of
// a line, nearly all of them) first, at once: their owner lists are emptied
// in place, their destructors are called directly and their slots go back
// to the pool in runs. What the free would do one by one for each (ask
// whether it may go, look for the entity among its owners, dispatch its
// destructor, pass its slot through the batch) is not done for them.
// Shared and numbered vertices and children of other kinds stay in the list
// and are freed as before, in their order. A list with child fields or
// held-back removals is left to the usual free.
void TRectEntity::beforeFree()
{
    VertexPool::ReleaseBatch batch;
    freeSoleVertices();
    TOwnerEntity::beforeFree();
}

// A living entity (a line emptied to be drawn again) frees its sole
// vertices the same way; one being freed has done so in beforeFree, whose
// batch still gathers the slots of the children freed here.
void TRectEntity::FreeAll()
{
    if (IsBeingFreed()) {
        TOwnerEntity::FreeAll();
        return;
    }
    VertexPool::ReleaseBatch batch;
    freeSoleVertices();
    TOwnerEntity::FreeAll();
}

void TRectEntity::freeSoleVertices()
{
    settleRemovals();
    // A list that does not begin with a vertex (a layer's records, the parts
    // of a multi-line) is no vertex list: its children are not looked at
    // twice, and a vertex among them takes the usual free.
    if (!m_elements.fields() && !(flags() & FlagHeldChildren) && !m_elements.empty() &&
        isPlainVertex(m_elements.front())) {
        TSuperList &l = m_elements;
        constexpr int kRun = 256;
        void *gone[kRun];
        int waiting = 0;
        auto kept = l.begin();
        for (auto it = l.begin(); it != l.end(); ++it) {
            TElement *e = *it;
            if (!rectEntityHoldsVertexOnce(e)) {
                *kept++ = e;
                continue;
            }
            // The one owner is this entity when taking it out leaves none.
            auto *vertex = static_cast<T2DCoordinate *>(e);
            vertex->T2DCoordinate::RemoveOwner(this);
            if (vertex->T2DCoordinate::KeptOwners()->count() != 0) {
                *kept++ = e;
                continue;
            }
            vertex->T2DCoordinate::~T2DCoordinate();
            if constexpr (kVerticesPooled) {
                gone[waiting++] = vertex;
                if (waiting == kRun) {
                    VertexPool::ReleaseRun(gone, waiting);
                    waiting = 0;
                }
            } else {
                T2DCoordinate::operator delete(vertex, sizeof(T2DCoordinate));
            }
        }
        l.erase(kept, l.end());
        if (waiting > 0)
            VertexPool::ReleaseRun(gone, waiting);
    }
}

// ------------------------------------------------------- virtual operations

void TRectEntity::SetMinX(double v)
{
    GetRect()->SetMinX(v);
}

void TRectEntity::SetMinY(double v)
{
    GetRect()->SetMinY(v);
}

void TRectEntity::SetRefPosition(TRefPosition position)
{
    if (position < 1 || position > 9)
        return;
    SetRelRefCoords(kGrid[(position - 1) / 3], kGrid[(position - 1) % 3]);
}

TRectangle *TRectEntity::GetRect() const
{
    return &m_rect;
}

void TRectEntity::SetRect(TRectangle *rect)
{
    if (rect == &m_rect)
        return;
    if (!rect) {
        m_rect.Reset();
        return;
    }
    m_rect.Assign(rect);
    delete rect;
}

T2DCoordinate *TRectEntity::GetRefCoordinate() const
{
    if (!m_refCoord)
        m_refCoord = std::make_unique<T2DCoordinate>();
    return m_refCoord.get();
}

void TRectEntity::SetRefCoordinate(T2DCoordinate *coordinate)
{
    if (coordinate != m_refCoord.get())
        m_refCoord.reset(coordinate);
    if (coordinate)
        SetRelRefCoords(coordinate->x(), coordinate->y());
}

bool TRectEntity::IsOverRegionEx(double minX, double minY, double maxX, double maxY) const
{
    return IsOverRegion(minX, minY, maxX, maxY);
}

bool TRectEntity::IsHit(const TCoordinate *c, double) const
{
    return c && PointIsInside(c->GetX(), c->GetY());
}

bool TRectEntity::IsHitByXY(double x, double y, double) const
{
    return PointIsInside(x, y);
}

void TRectEntity::Update()
{
    for (TElement *child : Children())
        UpdateRect(child);
}

void TRectEntity::ResetAndUpdate()
{
    GetRect()->Reset();
    Update();
}

// ------------------------------------------------------------------ values

double TRectEntity::Width() const
{
    const double w = MaxX() - MinX();
    return w == 0 ? kZeroSize : w;
}

double TRectEntity::Height() const
{
    const double h = MaxY() - MinY();
    return h == 0 ? kZeroSize : h;
}

void TRectEntity::SetWidth(double w)
{
    const double x = GetX();
    GetRect()->SetWidth(w);
    SetAbsRefX(x);
}

void TRectEntity::SetHeight(double h)
{
    const double y = GetY();
    GetRect()->SetHeight(h);
    SetAbsRefY(y);
}

double TRectEntity::CenterX() const
{
    return (MaxX() - MinX()) / 2 + MinX();
}

double TRectEntity::CenterY() const
{
    return (MaxY() - MinY()) / 2 + MinY();
}

double TRectEntity::GetX() const
{
    return MinX() + Width() * RelRefX();
}

double TRectEntity::GetY() const
{
    return MinY() + Height() * RelRefY();
}

void TRectEntity::SetX(double v)
{
    if (IsValid()) {
        Move(v - GetX(), 0);
    } else {
        SetMinX(v);
        SetMaxX(v);
    }
}

void TRectEntity::SetY(double v)
{
    if (IsValid()) {
        Move(0, v - GetY());
    } else {
        SetMinY(v);
        SetMaxY(v);
    }
}

void TRectEntity::SetAbsRefX(double v)
{
    const double w = Width();
    GetRefCoordinate()->SetX(w < kTinySize ? 0.0 : (v - MinX()) / w);
}

void TRectEntity::SetAbsRefY(double v)
{
    const double h = Height();
    GetRefCoordinate()->SetY(h < kTinySize ? 0.0 : (v - MinY()) / h);
}

void TRectEntity::SetRelRefX(double v)
{
    if (v == RelRefX())
        return;
    const double d = DeltaRefX();
    GetRefCoordinate()->SetX(v);
    Move(d - DeltaRefX(), 0);
}

void TRectEntity::SetRelRefY(double v)
{
    if (v == RelRefY())
        return;
    const double d = DeltaRefY();
    GetRefCoordinate()->SetY(v);
    Move(0, d - DeltaRefY());
}

void TRectEntity::SetDeltaRefX(double v)
{
    const double w = Width();
    SetRelRefX((v == 0 || w < kTinySize) ? 0.0 : v / w);
}

void TRectEntity::SetDeltaRefY(double v)
{
    const double h = Height();
    SetRelRefY((v == 0 || h < kTinySize) ? 0.0 : v / h);
}

QString TRectEntity::HorizAllign() const
{
    switch (gridIndex(RelRefX())) {
    case 0:
        return QStringLiteral("LEFT");
    case 1:
        return QStringLiteral("CENTER");
    case 2:
        return QStringLiteral("RIGHT");
    default:
        return QStringLiteral("OTHER");
    }
}

QString TRectEntity::VertAllign() const
{
    switch (gridIndex(RelRefY())) {
    case 0:
        return QStringLiteral("DOWN");
    case 1:
        return QStringLiteral("CENTER");
    case 2:
        return QStringLiteral("TOP");
    default:
        return QStringLiteral("OTHER");
    }
}

void TRectEntity::SetHorizAllign(const QString &text)
{
    const QString t = text.toUpper();
    if (t == QLatin1String("LEFT"))
        SetRelRefX(0.0);
    else if (t == QLatin1String("CENTER"))
        SetRelRefX(0.5);
    else if (t == QLatin1String("RIGHT"))
        SetRelRefX(1.0);
}

void TRectEntity::SetVertAllign(const QString &text)
{
    const QString t = text.toUpper();
    if (t == QLatin1String("DOWN"))
        SetRelRefY(0.0);
    else if (t == QLatin1String("CENTER"))
        SetRelRefY(0.5);
    else if (t == QLatin1String("TOP"))
        SetRelRefY(1.0);
}

TRefPosition TRectEntity::RefPosition() const
{
    const int row = gridIndex(RelRefX());
    const int column = gridIndex(RelRefY());
    return (row < 0 || column < 0) ? 0 : TRefPosition(row * 3 + column + 1);
}

void TRectEntity::SetUpdateNoReset(bool update)
{
    if (update)
        Update();
    else
        GetRect()->Reset();
}

// -------------------------------------------------------------- operations

void TRectEntity::SetRelRefCoords(double x, double y)
{
    if (x == RelRefX() && y == RelRefY())
        return;
    const double dx = DeltaRefX();
    const double dy = DeltaRefY();
    GetRefCoordinate()->setXY(x, y);
    Move(dx - DeltaRefX(), dy - DeltaRefY());
}

void TRectEntity::SetBoxAndAbsRef(const TDoubleRect &box, double x, double y, T2DCoordinate *made)
{
    std::unique_ptr<T2DCoordinate> coordinate(made);
    // The four values as given, as a new box of them reads.
    m_rect.SetMinX(box.MinX);
    m_rect.SetMinY(box.MinY);
    m_rect.SetMaxX(box.MaxX);
    m_rect.SetMaxY(box.MaxY);
    // As Width, Height and SetAbsRefX/Y work them out.
    const double w0 = box.MaxX - box.MinX, h0 = box.MaxY - box.MinY;
    const double w = w0 == 0 ? kZeroSize : w0, h = h0 == 0 ? kZeroSize : h0;
    const double rx = w < kTinySize ? 0.0 : (x - box.MinX) / w;
    const double ry = h < kTinySize ? 0.0 : (y - box.MinY) / h;
    if (coordinate) {
        coordinate->setXY(rx, ry);
        m_refCoord = std::move(coordinate);
    } else if (m_refCoord) {
        m_refCoord->setXY(rx, ry);
    } else {
        m_refCoord = std::make_unique<T2DCoordinate>(rx, ry);
    }
}

void TRectEntity::SetByDoubleRect(const TDoubleRect &r)
{
    SetMinX(r.MinX);
    SetMinY(r.MinY);
    SetMaxX(r.MaxX);
    SetMaxY(r.MaxY);
}

void TRectEntity::UpdateRect(const TElement *e)
{
    if (auto *c = ElementAs<const TCoordinate>(e))
        GetRect()->UpdateByCoordinate(c);
    else if (auto *r = ElementAs<const TRectEntity>(e))
        GetRect()->UpdateByRectangle(r->GetRect());
}

void TRectEntity::AddAndUpdateRect(TElement *e)
{
    UpdateRect(e);
    AddElement(e);
}

void TBoxRun::Take(const TElement *e)
{
    if (auto *c = ElementAs<const TCoordinate>(e)) {
        TakeXY(c->GetX(), c->GetY());
    } else if (auto *r = ElementAs<const TRectEntity>(e)) {
        const TRectangle *box = r->GetRect();
        if (box->IsValid()) {
            TakeXY(box->MinX(), box->MinY());
            TakeXY(box->MaxX(), box->MaxY());
        }
    }
}

void TBoxRun::PutOn(TRectEntity &entity)
{
    if (!m_any)
        return;
    TRectangle *box = entity.GetRect();
    box->UpdateByXY(m_minX, m_minY);
    box->UpdateByXY(m_maxX, m_maxY);
    *this = TBoxRun();
}

void TRectEntity::AddAndUpdateRectRun(TElement *const *elements, int count)
{
    if (count <= 0)
        return;
    auto extendBy = [&](int end) {
        TBoxRun run;
        for (int i = 0; i < end; ++i)
            run.Take(elements[i]);
        run.PutOn(*this);
    };
    const int before = GetCount();
    try {
        AddElementsRun(elements, count);
    } catch (...) {
        // The refused element is the first one not added (nil ones are
        // skipped by the run).
        int added = GetCount() - before, end = 0;
        while (end < count && (added > 0 || !elements[end])) {
            if (elements[end])
                --added;
            ++end;
        }
        extendBy(std::min(end + 1, count));
        throw;
    }
    extendBy(count);
}

void TRectEntity::Move(double dx, double dy)
{
    GetRect()->Move(dx, dy);
}

// The box is fetched once: a map object answers GetRect through its
// geometry, which it looks up among its children.
bool TRectEntity::IsInsideRegion(double minX, double minY, double maxX, double maxY) const
{
    const TRectangle *r = GetRect();
    return r->MinX() >= minX && r->MaxX() <= maxX && r->MinY() >= minY && r->MaxY() <= maxY;
}

bool TRectEntity::RegionIsInside(double minX, double minY, double maxX, double maxY) const
{
    const TRectangle *r = GetRect();
    return minX >= r->MinX() && maxX <= r->MaxX() && minY >= r->MinY() && maxY <= r->MaxY();
}

bool TRectEntity::IsOverRegion(double minX, double minY, double maxX, double maxY) const
{
    const TRectangle *r = GetRect();
    return r->MinX() <= maxX && minX <= r->MaxX() && r->MinY() <= maxY && minY <= r->MaxY();
}

bool TRectEntity::PointIsInside(double x, double y) const
{
    const TRectangle *r = GetRect();
    return r->MinX() <= x && x <= r->MaxX() && r->MinY() <= y && y <= r->MaxY();
}

TDoubleRect TRectEntity::InterSectByRect(const TDoubleRect &r) const
{
    TDoubleRect out{std::max(MinX(), r.MinX), std::max(MinY(), r.MinY), std::min(MaxX(), r.MaxX),
                    std::min(MaxY(), r.MaxY)};
    if (!(out.MaxX > out.MinX && out.MaxY > out.MinY))
        out = {};
    return out;
}

double TRectEntity::GetMaxLength() const
{
    return std::max(MaxX() - MinX(), MaxY() - MinY());
}

void TRectEntity::CopyStoredRectTo(TRectEntity &to) const
{
    if (StoreName())
        to.SetName(GetName());
    to.SetIndex(m_index);
    if (!StoresOwnBox())
        return;
    to.SetMinX(MinX());
    to.SetMinY(MinY());
    to.SetWidth(Width());
    to.SetHeight(Height());
    to.SetAbsRefX(AbsRefX());
    to.SetAbsRefY(AbsRefY());
}

void TRectEntity::Assign(const TElement *source)
{
    auto *from = ElementAs<const TRectEntity>(source);
    if (!from || from == this)
        return;
    m_index = from->m_index;
    SetRect(from->GetRect()->CreateDuplicate());
}

TElement *TRectEntity::CreateEnvelope()
{
    auto *env = static_cast<TRectEntity *>(TOwnerEntity::CreateEnvelope());
    if (env)
        env->GetRect()->Assign(GetRect());
    return env;
}

int TRectEntity::GetSize() const
{
    int size = TOwnerEntity::GetSize();
    // The box is counted in the element's own size; its corners count as
    // the vertices they are.
    size += m_rect.GetSize() - int(sizeof(TRectangle));
    if (m_refCoord)
        size += m_refCoord->GetSize();
    return size;
}

void TRectEntity::Save(TValueWriter &writer)
{
    TOwnerEntity::Save(writer);
    writer.WriteFloat(MinX());
    writer.WriteFloat(MinY());
    writer.WriteFloat(MaxX());
    writer.WriteFloat(MaxY());
}

void TRectEntity::Load(TValueReader &reader, TEntity *index)
{
    TOwnerEntity::Load(reader, index);
    const double minX = reader.ReadFloat();
    const double minY = reader.ReadFloat();
    const double maxX = reader.ReadFloat();
    const double maxY = reader.ReadFloat();
    TRectangle *r = GetRect();
    r->SetMinX(minX);
    r->SetMinY(minY);
    r->SetMaxX(maxX);
    r->SetMaxY(maxY);
}

} // namespace pluvo
