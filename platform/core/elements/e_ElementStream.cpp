// The old stream format ("TPF0"): each class writes and reads its own
// record. The loader frames the records; the classes fill them.
#include "platform/core/elements/OldStream.h"
#include "platform/core/elements/e_Entity.h"

namespace pluvo {

void TElement::Save(TValueWriter &writer)
{
    writer.WriteString(ClassName());
    writer.WriteInteger(m_id);
}

void TElement::Load(TValueReader &reader, TEntity *)
{
    m_id = reader.ReadInteger();
}

void TNameElement::Save(TValueWriter &writer)
{
    TElement::Save(writer);
    writer.WriteString(StoredName());
}

void TNameElement::Load(TValueReader &reader, TEntity *index)
{
    TElement::Load(reader, index);
    storeName(reader.ReadString());
}

void TEntity::Save(TValueWriter &writer)
{
    TElement::Save(writer);
    writer.WriteListBegin();
    for (TElement *child : Children())
        if (child)
            writer.WriteInteger(child->GetID());
    writer.WriteListEnd();
}

void TEntity::Load(TValueReader &reader, TEntity *index)
{
    TElement::Load(reader, index);
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        // A position outside the elements read so far is a damaged record.
        TElement *child = LoadElement(reader, index);
        if (!child)
            throw EInvalidValue(kInvalidValueText);
        AddElement(child);
    }
}

void TNameEntity::Save(TValueWriter &writer)
{
    TEntity::Save(writer);
    writer.WriteString(StoredName());
}

void TNameEntity::Load(TValueReader &reader, TEntity *index)
{
    TEntity::Load(reader, index);
    storeName(reader.ReadString());
}

} // namespace pluvo
