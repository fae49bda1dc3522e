/*
 * Gives map coordinates their property table, copying, old-stream storage and memory. X, Y and Z
 * go through virtual getters and setters, so the base class's copying serves plain vertices and
 * those with a height alike. Save and Load each run the base class's part first, so the record
 * grows outwards from the element to the height, and both sides must keep the same order. Vertices
 * made or loaded here bump VertexGeneration, which tells holders of derived values that positions
 * have changed.
 */
#include "platform/geometry/plane/e_Coordinate.h"

#include "platform/core/elements/OldStream.h"
#include "platform/core/elements/RequiredNumbers.h"
#include "platform/geometry/plane/VertexPool.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace pluvo {

// -------------------------------------------------------------- TCoordinate

PLUVO_DEFINE_CLASS(TCoordinate, TElement, "e_Coordinate")

void TCoordinate::declareProperties(PropertyTable<TCoordinate> &t)
{
    t.add("CS", &Self::CS, &Self::SetCS);
    t.add("X", &Self::GetX, &Self::SetX);
    t.add("Y", &Self::GetY, &Self::SetY);
    // A coordinate given as text must be a number: "nan" or a misspelt
    // value taken as 0 would put a vertex at the origin of the system.
    RequireNumberText(QStringLiteral("TCoordinate"), {QStringLiteral("X"), QStringLiteral("Y")});
}

TCoordinate *TCoordinate::CreateDuplicate() const
{
    // Created through the class record, so a T3DCoordinate copies to a T3DCoordinate. On a plain
    // vertex GetZ gives -1 and SetZ ignores it.
    auto *copy = static_cast<TCoordinate *>(classInfo().create());
    copy->SetX(GetX());
    copy->SetY(GetY());
    copy->SetZ(GetZ());
    copy->m_cs = m_cs;
    return copy;
}

TDoubleRect TCoordinate::GetRegion() const
{
    const double x = GetX();
    const double y = GetY();
    return {x, y, x, y};
}

TElement *TCoordinate::CreateEnvelope()
{
    auto *env = static_cast<TCoordinate *>(TElement::CreateEnvelope());
    if (env) {
        env->SetX(GetX());
        env->SetY(GetY());
        env->SetZ(GetZ());
    }
    return env;
}

void TCoordinate::Save(TValueWriter &writer)
{
    TElement::Save(writer);
    writer.WriteInteger(m_cs);
}

void TCoordinate::Load(TValueReader &reader, TEntity *index)
{
    TElement::Load(reader, index);
    // Only the low 8 bits are kept: a stored 256 would read as 0.
    m_cs = quint8(reader.ReadInteger());
}

// ------------------------------------------------------------ T2DCoordinate

PLUVO_DEFINE_CLASS_NOPROPS(T2DCoordinate, TCoordinate, "e_Coordinate")

// A vertex that outgrows the pool's slot needs the slot made larger.
static_assert(sizeof(T2DCoordinate) <= VertexPool::kSlotSize);

void *T2DCoordinate::operator new(std::size_t size)
{
    // A descendant inherits this operator but passes its own larger size, so it misses the pool.
    // The test must stay the same as in operator delete, or a block would go back to the wrong
    // allocator.
    if (kVerticesPooled && size == sizeof(T2DCoordinate))
        return VertexPool::Allocate();
    return ::operator new(size);
}

void T2DCoordinate::operator delete(void *p, std::size_t size)
{
    if (kVerticesPooled && size == sizeof(T2DCoordinate))
        VertexPool::Release(p);
    else
        ::operator delete(p);
}

void T2DCoordinate::MakeRun(const double *xy, int count, T2DCoordinate **out)
{
    if (count <= 0)
        return;
    if (kVerticesPooled) {
        constexpr int kChunk = 256;
        void *taken[kChunk];
        int done = 0;
        try {
            while (done < count) {
                // 300 vertices are taken as runs of 256 and 44.
                const int n = std::min(kChunk, count - done);
                VertexPool::AllocateRun(taken, n);
                for (int i = 0; i < n; ++i) {
                    const int k = done + i;
                    out[k] = ::new (taken[i]) T2DCoordinate(InRun{}, xy[2 * k], xy[2 * k + 1]);
                }
                // Moves on only after a whole chunk is built, so when AllocateRun throws, out[0]
                // to out[done - 1] are the finished vertices to delete.
                done += n;
            }
        } catch (...) {
            // The deleted pointers stay in out, so the caller must not use them after the
            // exception.
            while (done > 0)
                delete out[--done];
            throw;
        }
    } else {
        int made = 0;
        try {
            for (; made < count; ++made)
                out[made] = new T2DCoordinate(InRun{}, xy[2 * made], xy[2 * made + 1]);
        } catch (...) {
            while (made > 0)
                delete out[--made];
            throw;
        }
    }
    VertexGeneration::Bump();
}

namespace {

void writeRawDouble(TValueWriter &writer, double value)
{
    char bytes[8];
    // Fixes the byte order whatever the machine: 1.0 is written as 00 00 00 00 00 00 F0 3F.
    qToLittleEndian(value, bytes);
    writer.WriteRaw(bytes, 8);
}

double readRawDouble(TValueReader &reader)
{
    char bytes[8];
    reader.ReadRaw(bytes, 8);
    return qFromLittleEndian<double>(bytes);
}

} // namespace

void T2DCoordinate::Save(TValueWriter &writer)
{
    TCoordinate::Save(writer);
    writeRawDouble(writer, m_x);
    writeRawDouble(writer, m_y);
}

void T2DCoordinate::Load(TValueReader &reader, TEntity *index)
{
    TCoordinate::Load(reader, index);
    m_x = readRawDouble(reader);
    m_y = readRawDouble(reader);
    // The fields were set directly, past the setters that bump.
    VertexGeneration::Bump();
}

// ------------------------------------------------------------ T3DCoordinate

PLUVO_DEFINE_CLASS(T3DCoordinate, T2DCoordinate, "e_Coordinate")

void T3DCoordinate::declareProperties(PropertyTable<T3DCoordinate> &t)
{
    t.add("Z", &Self::GetZ, &Self::SetZ);
    RequireNumberText(QStringLiteral("T3DCoordinate"), {QStringLiteral("Z")});
}

void T3DCoordinate::Save(TValueWriter &writer)
{
    T2DCoordinate::Save(writer);
    // Unlike X and Y, the height goes through WriteFloat, so Load must take it with ReadFloat.
    writer.WriteFloat(m_z);
}

void T3DCoordinate::Load(TValueReader &reader, TEntity *index)
{
    T2DCoordinate::Load(reader, index);
    m_z = reader.ReadFloat();
}

} // namespace pluvo
