/*
 * Keeps map objects findable by block, type letter and object number, in nested registers with
 * numbered slots at the bottom. Registering an element works downwards: its geometry gives the
 * letter, its SpaceID the number, and a missing object register or slot is made. Slots are
 * children in rising number order, which slotIndex relies on for its search and setObject keeps up
 * when it inserts. The TopoL classes override the makers, so that their slots are named late and
 * their object registers have an attribute table. ObjectModelRegister answers the root, which a
 * PrivateRegisterScope replaces for its thread.
 */
#include "platform/exchange/topol/e_Registers.h"

#include "platform/exchange/topol/e_TopolDBFTable.h"

#include "platform/core/elements/ElementSlots.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/TreeCheckHolders.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/world/e_World.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/topol/TopolRecords.h"
#include "platform/geometry/shapes/GeometryKinds.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/port/ui/Host.h"

#include <algorithm>

namespace pluvo {

// A class that declares properties of its own uses the plain macro and has a declareProperties
// below; the NOPROPS classes have none.
PLUVO_DEFINE_CLASS(TObjectOwner, TOwnerEntity, "e_Registers")
PLUVO_DEFINE_CLASS(TObjectRegister, TRectEntity, "e_Registers")
PLUVO_DEFINE_CLASS_NOPROPS(TBlockRegister, TRectEntity, "e_Registers")
PLUVO_DEFINE_CLASS_NOPROPS(TRegister, TRectEntity, "e_Registers")
PLUVO_DEFINE_CLASS(TRegisterObjectSelector, TTool, "e_Registers")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolObjectOwner, TObjectOwner, "e_Registers")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolObjectRegister, TObjectRegister, "e_Registers")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolBlockRegister, TBlockRegister, "e_Registers")

void TObjectOwner::declareProperties(PropertyTable<TObjectOwner> &t)
{
    // Read-only, because the register searches its slots by this number: a change from outside
    // would break their order.
    t.readOnly("OrigNo", &Self::OrigNo);
}

void TObjectRegister::declareProperties(PropertyTable<TObjectRegister> &t)
{
    t.readOnly("BlockName", &Self::BlockName);
    // Reading this property on a TopoL register makes the attribute table if it is not there yet,
    // since DBF() goes through the virtual GetDBF.
    t.readOnly("DBF", &Self::DBF);
    t.readOnly("SlotCount", &Self::SlotCount);
}

void TRegisterObjectSelector::declareProperties(PropertyTable<TRegisterObjectSelector> &t)
{
    t.add("BlockName", &Self::BlockName, &Self::SetBlockName);
    t.add("ObjectType", &Self::ObjectType, &Self::SetObjectType);
    t.add("ObjectNo", &Self::ObjectNo, &Self::SetObjectNo);
}

// The tests run in order and the first match decides. An element that is null or has no geometry
// gets kTypeOther, so callers can use the answer as a register letter without a check.
char RegisterTypeLetterOf(const TGeometryElement *element)
{
    // A geometry kept as values is told by its class, not made for it.
    if (const ClassInfo *held = element ? element->HeldGeometryClass() : nullptr)
        if (held->inheritsFrom(&TAreaElement::staticClass()))
            return topol::kTypeArea;
    const TGeometry *geometry = element ? element->Geometry() : nullptr;
    if (!geometry)
        return topol::kTypeOther;
    if (ElementAs<const TPointElement>(geometry))
        return topol::kTypePoint;
    if (ElementAs<const TTextElement>(geometry))
        return topol::kTypeText;
    if (ElementAs<const TAreaElement>(geometry))
        return topol::kTypeArea;
    if (ElementAs<const TPolyLineElement>(geometry))
        return topol::kTypeLine;
    return topol::kTypeOther;
}

// ---------------------------------------------------------------- owners

namespace {
// The value's decimal digits, a minus sign first when it is negative, as
// "%d" writes them; answers how many characters were written (at most 11).
int registerSlotDecimal(QChar *out, int value)
{
    // Ten places are enough: the largest magnitude of a 32-bit int, 2147483648, has ten digits.
    char16_t digits[10];
    int count = 0;
    // Unsigned, so that the lowest int has its digits too.
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    // The body runs once even for 0, which is thereby written as "0" and not as nothing. The
    // digits come out lowest first, 305 as 5, 0, 3, and are copied back to front below.
    do {
        digits[count++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int length = 0;
    if (value < 0)
        out[length++] = QLatin1Char('-');
    while (count > 0)
        out[length++] = QChar(digits[--count]);
    return length;
}
} // namespace

// The base class sees the message first, and only a division it left unhandled is taken up here.
// The message is tested again after that call because it is passed by reference and may have been
// changed.
void TObjectOwner::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    handled = false;
    TOwnerEntity::HandleMessage(message, handled);
    if (!handled && message && message->Message() == tm_DivideGeometry)
        TakeInDividedPiece(*this, message);
}

QString TObjectOwner::GetPropertyStringByName(const QString &name) const
{
    QString text = TOwnerEntity::GetPropertyStringByName(name);
    if (!text.isEmpty() || Children().empty())
        return text;
    // A failure in the first element costs a beep and an empty text; it does not reach whoever
    // asked for the property.
    try {
        return Children().front()->GetPropertyStringByName(name);
    } catch (const std::exception &) {
        port::host().beep();
        return QString();
    }
}

// Only the first TopoL object names the slot. A kept letter or a stored name ends the method
// early, so pieces that join later change nothing, and a name given by hand stays.
void TTopolObjectOwner::AddElement(TElement *element)
{
    TObjectOwner::AddElement(element);
    if (m_nameLetter || !StoredName().isEmpty())
        return;
    // Every object read comes here: its values are kept, the text waits.
    if (auto *object = ElementAs<TTopoLElement>(element)) {
        m_nameLetter = RegisterTypeLetterOf(object);
        m_nameCislo = int(object->Cislo());
        m_nameDruh = int(object->Druh());
    }
}

// Builds the text from the kept values: 'L', 17 and 3 become "L17:3". Two numbers of at most 11
// characters, the letter and the colon make 24, which fits the buffer of 32. It is const because
// the reading methods call it, hence the const_cast.
void TTopolObjectOwner::settleName() const
{
    if (!m_nameLetter)
        return;
    // The digits written straight into the name's characters.
    QChar text[32];
    int length = 0;
    text[length++] = QLatin1Char(m_nameLetter);
    length += registerSlotDecimal(text + length, m_nameCislo);
    text[length++] = QLatin1Char(':');
    length += registerSlotDecimal(text + length, m_nameDruh);
    auto *self = const_cast<TTopolObjectOwner *>(this);
    // Cleared before the name is set, so that a call coming back to settleName meanwhile finds
    // nothing to do. SetName is called on the base class directly because the override is meant
    // for names from outside.
    self->m_nameLetter = 0;
    self->TObjectOwner::SetName(QString(text, length));
}

QString TTopolObjectOwner::GetName() const
{
    settleName();
    return TObjectOwner::GetName();
}

void TTopolObjectOwner::SetName(const QString &name)
{
    // A name given from outside wins: without this the kept values would overwrite it at the next
    // settleName.
    m_nameLetter = 0;
    TObjectOwner::SetName(name);
}

// StoreName, GetSize and Save settle the name before the base class answers, so that the decision
// to store it, the size reckoned and the data written all see the same name.
bool TTopolObjectOwner::StoreName() const
{
    settleName();
    return TObjectOwner::StoreName();
}

int TTopolObjectOwner::GetSize() const
{
    settleName();
    return TObjectOwner::GetSize();
}

void TTopolObjectOwner::Save(TValueWriter &writer)
{
    settleName();
    TObjectOwner::Save(writer);
}

// ---------------------------------------------------------------- object registers

QString TObjectRegister::BlockName() const
{
    const TElement *block = FindOwnerClass(TBlockRegister::staticClass());
    return block ? block->GetName() : QString();
}

namespace {
// The number of a slot; a child that is no slot counts as below all.
int numberOf(TElement *child)
{
    const auto *slot = ElementAs<TObjectOwner>(child);
    return slot ? slot->OrigNo() : -1;
}
} // namespace

// Answers the slot's index, or the index to insert it at. With slots 3, 7 and 9 the number 7 gives
// 1, 8 gives 2 and 12 gives 3, the end. A caller that needs the slot itself must therefore compare
// its number, as Slot does.
int TObjectRegister::slotIndex(int number) const
{
    const auto &owners = Children();
    // Where the number's slot was last seen: right unless slots were put
    // in front of it or taken away since.
    if (number >= 0 && size_t(number) < m_slotPlaces.size()) {
        const int place = m_slotPlaces[size_t(number)];
        if (place >= 0 && size_t(place) < owners.size() && numberOf(owners[size_t(place)]) == number)
            return place;
    }
    // Slots are appended in rising order almost always: look at the end
    // first.
    if (owners.empty() || numberOf(owners.back()) < number)
        return int(owners.size());
    // The binary search needs the children sorted by number; a slot added past setObject, or
    // renumbered afterwards, could hide others from it.
    const auto it = std::lower_bound(owners.begin(), owners.end(), number,
                                     [](TElement *slot, int n) { return numberOf(slot) < n; });
    const int place = int(it - owners.begin());
    // Only a real find is remembered. For an insertion point there is no slot yet, and setObject
    // notes the place once it has put one there.
    if (place < int(owners.size()) && numberOf(*it) == number)
        rememberSlotPlace(number, place);
    return place;
}

void TObjectRegister::rememberSlotPlace(int number, int place) const
{
    // The limit also bounds the table, which is indexed by number and so grows to at most 500,001
    // entries. New entries start as -1.
    if (number < 0 || number > kMaxRegisteredNumber)
        return;
    if (m_slotPlaces.size() <= size_t(number))
        m_slotPlaces.resize(size_t(number) + 1, -1);
    m_slotPlaces[size_t(number)] = place;
}

TObjectOwner *TObjectRegister::Slot(int number) const
{
    // Numbers at or above the count are turned away without a search, as none of them has a slot.
    // That is why setObject must raise m_slotCount for each new slot.
    if (number <= 0 || number >= m_slotCount)
        return nullptr;
    const int index = slotIndex(number);
    if (index >= int(Children().size()))
        return nullptr;
    auto *slot = ElementAs<TObjectOwner>(Children()[size_t(index)]);
    return slot && slot->OrigNo() == number ? slot : nullptr;
}

// A register holds a slot owner for every object of its file: they come by
// the hundred thousand with a large block, in slots beside each other.
TObjectOwner *TObjectRegister::CreateObjectOwner()
{
    return MakeInSlot<TObjectOwner>();
}

void TObjectRegister::RegisterObject(TGeometryElement *element)
{
    if (!element)
        return;
    const int number = element->SpaceID();
    if (number >= 1 && number <= kMaxRegisteredNumber)
        SetObject(number, element);
}

void TObjectRegister::RegisterMadeObject(TGeometryElement *element)
{
    if (!element)
        return;
    const int number = element->SpaceID();
    // An element that already has an owner does not count as newly made: setObject then does the
    // walk up the owners after all.
    if (number >= 1 && number <= kMaxRegisteredNumber)
        setObject(number, element, element->NoOwners());
}

void TObjectRegister::SetObject(int number, TGeometryElement *element)
{
    setObject(number, element, false);
}

void TObjectRegister::setObject(int number, TGeometryElement *element, bool madeNow)
{
    if (!element || number < 1 || number > kMaxRegisteredNumber)
        return;
    // A number already in use gets the element added behind those in its slot, so GetObject goes
    // on answering the first one.
    TObjectOwner *slot = Slot(number);
    if (slot) {
        slot->AddElement(element);
        UpdateRect(element);
        return;
    }
    // A new slot, held by nothing and holding nothing, owns nothing above
    // this register; the element owns the slot only when it owns this
    // register. One walk up the owners answers for both adds.
    const bool elementOwnsRegister = !madeNow && IsSelfOrOwnerOf(element, this);
    slot = CreateObjectOwner();
    // The number is set before the slot goes among the children, since from then on the search
    // reads it there.
    slot->SetOrigNo(number);
    const int index = slotIndex(number);
    {
        KnownNotOwnerScope newSlot(slot, this);
        if (index >= int(Children().size()))
            TRectEntity::AddElement(slot);
        else
            TRectEntity::InsertElement(index, slot);
    }
    // An insertion in the middle moves the later slots up by one and leaves their remembered
    // places wrong. slotIndex notices this by comparing numbers and searches again.
    rememberSlotPlace(number, index);
    // The count is one above the highest number: a first object with number 17 makes it 18, and it
    // does not sink when objects are removed.
    m_slotCount = std::max(m_slotCount, number + 1);
    if (elementOwnsRegister) {
        slot->AddElement(element); // refused as AddElement refuses it
    } else {
        KnownNotOwnerScope notAbove(element, slot);
        slot->AddElement(element);
    }
    UpdateRect(element);
}

TGeometryElement *TObjectRegister::GetObject(int number) const
{
    const TObjectOwner *slot = Slot(number);
    if (!slot || slot->Children().empty())
        return nullptr;
    return ElementAs<TGeometryElement>(slot->Children().front());
}

void TObjectRegister::RemoveObject(int number)
{
    // The emptied slot is used again when the number is next registered. After RemoveObject(5),
    // Slot(5) still answers the slot while GetObject(5) answers none.
    if (TObjectOwner *slot = Slot(number))
        slot->FreeAll();
}

// ---------------------------------------------------------------- block registers

TObjectRegister *TBlockRegister::findObjectRegister(char letter) const
{
    // Asked for every object read: compared without making a text.
    const QChar wanted = QChar::fromLatin1(letter).toUpper();
    for (TElement *child : Children()) {
        auto *reg = ElementAs<TObjectRegister>(child);
        if (!reg)
            continue;
        const QString name = reg->GetName();
        // A register is known by its one-character name, whatever the case; one with a longer name
        // is passed over.
        if (name.size() == 1 && name.front().toUpper() == wanted)
            return reg;
    }
    return nullptr;
}

TObjectRegister *TBlockRegister::addObjectRegister(char letter, TObjectRegister *made)
{
    // Named before it is added, so that it can be found by its letter from the moment it is a
    // child.
    made->SetName(QString(QChar::fromLatin1(letter)));
    AddElement(made);
    return made;
}

TObjectRegister *TBlockRegister::GetObjectRegister(char letter)
{
    TObjectRegister *reg = findObjectRegister(letter);
    return reg ? reg : addObjectRegister(letter, new TObjectRegister);
}

// Differs from the base class only in the class it makes. A register already present under the
// letter is answered as it is.
TObjectRegister *TTopolBlockRegister::GetObjectRegister(char letter)
{
    TObjectRegister *reg = findObjectRegister(letter);
    return reg ? reg : addObjectRegister(letter, new TTopolObjectRegister);
}

void TBlockRegister::RegisterLogicObject(TGeometryElement *element)
{
    if (!element)
        return;
    // GetObjectRegister is virtual and makes what is missing, so the flavour of the block decides
    // which kind of register and slot the element gets.
    GetObjectRegister(RegisterTypeLetterOf(element))->RegisterObject(element);
    UpdateRect(element);
}

void TBlockRegister::RegisterObject(TElement *element)
{
    if (auto *geometryElement = ElementAs<TGeometryElement>(element))
        RegisterLogicObject(geometryElement);
}

TGeometryElement *TBlockRegister::GetObject(char letter, int number)
{
    // Looks without making: asking for an unused letter leaves the block as it was, unlike
    // GetObjectRegister.
    const TObjectRegister *reg = findObjectRegister(letter);
    return reg ? reg->GetObject(number) : nullptr;
}

void TBlockRegister::RemoveObject(char letter, int number)
{
    if (TObjectRegister *reg = findObjectRegister(letter))
        reg->RemoveObject(number);
}

// ---------------------------------------------------------------- the register

TBlockRegister *TRegister::GetBlockRegister(const QString &blockName) const
{
    if (blockName.isEmpty())
        return nullptr;
    for (TElement *child : Children()) {
        auto *block = ElementAs<TBlockRegister>(child);
        if (block && block->GetName().compare(blockName, Qt::CaseInsensitive) == 0)
            return block;
    }
    return nullptr;
}

TBlockRegister *TRegister::GetAndCreateBlockRegister(const QString &blockName, const QString &className)
{
    if (TBlockRegister *found = GetBlockRegister(blockName))
        return found;
    TElement *made = CreateElementByClassName(className);
    auto *block = ElementAs<TBlockRegister>(made);
    if (!block) {
        // An element of another class has no owner yet, so it is deleted here; a null one passes
        // through the delete harmlessly.
        delete made;
        return nullptr;
    }
    block->SetName(blockName);
    AddElement(block);
    return block;
}

namespace {
thread_local TRegister *t_privateRegister = nullptr;
} // namespace

// The register in force before is kept, so scopes can be nested: each puts back its predecessor
// when it ends. They must end on the thread they began on, the innermost first.
PrivateRegisterScope::PrivateRegisterScope() : m_register(std::make_unique<TRegister>()), m_previous(t_privateRegister)
{
    t_privateRegister = m_register.get();
}

PrivateRegisterScope::~PrivateRegisterScope()
{
    // Put back before the members are destroyed, so ObjectModelRegister does not answer the
    // register while it is being taken down.
    t_privateRegister = m_previous;
}

TRegister *ObjectModelRegister(bool create)
{
    // Comes before the world is looked at, so a private register works without a world and
    // whatever `create` says.
    if (t_privateRegister)
        return t_privateRegister;
    TWorld *world = World();
    TObjectModel *model = world ? world->ObjectModel() : nullptr;
    if (!model)
        return nullptr;
    if (auto *found = ElementAs<TRegister>(model->FindElementClass(TRegister::staticClass())))
        return found;
    if (!create)
        return nullptr;
    auto *reg = new TRegister;
    model->AddElement(reg);
    return reg;
}

void TRegisterObjectSelector::DoIt()
{
    // Selecting does not make a register. Only the first character of the object type counts, so
    // "Line" selects the same register as "L".
    TRegister *reg = ObjectModelRegister(false);
    TBlockRegister *block = reg ? reg->GetBlockRegister(m_blockName) : nullptr;
    if (!block)
        return;
    SetOutput(m_objectType.isEmpty() ? nullptr : block->GetObject(m_objectType.at(0).toLatin1(), m_objectNo));
}

TTopolObjectRegister::TTopolObjectRegister() = default;

// Undoes GetDBF in reverse: the note about the table is withdrawn while the table still exists,
// then the table is let go.
TTopolObjectRegister::~TTopolObjectRegister()
{
    detail::NoteHeldOutsideChildren(this, m_dbf.get(), false);
    m_dbf.release(*this);
}

TObjectOwner *TTopolObjectRegister::CreateObjectOwner()
{
    return MakeInSlot<TTopolObjectOwner>();
}

TElement *TTopolObjectRegister::GetDBF()
{
    if (!m_dbf) {
        auto *table = new TTopolDBFTable;
        table->SetReadOnly(true);
        m_dbf.hold(*this, table);
        // The register owns its table without listing it as a child.
        detail::NoteHeldOutsideChildren(this, table, true);
    }
    return m_dbf.get();
}

TopolAttributeTable *TTopolObjectRegister::AttributeTable()
{
    // Called for its effect of making the table; the member is then returned because it has the
    // type needed here.
    GetDBF();
    return m_dbf.get();
}

} // namespace pluvo
