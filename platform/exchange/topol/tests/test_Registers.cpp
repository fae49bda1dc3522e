// The register of imported objects: numbers accepted and refused, sparse
// numbering without an element per unused number, the TopoL slot names,
// pieces of a divided object keeping its number, the attribute hooks asked
// only for registered objects, block registers by name, the selector tool
// and duplicates.

#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/exchange/topol/t_TopolReaders.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/world/e_World.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

// The tests use a register of their own on the stack or the one in the world's object model. They
// fill it with small lines and then look at the slots, the names and the object's own view of its
// place.
class Registers : public topol::test::TopolWorldTest {};

// Makes a line from (0,0) to (cislo,1), so the right edge of its box equals its number when that
// is positive. The element has no owner until it is registered.
TTopolLineElement *topolLine(int cislo, qint16 druh = 0)
{
    auto *e = new TTopolLineElement;
    e->SetCislo(cislo);
    e->SetDruh(druh);
    e->SetGeometry(makeLine({{0, 0}, {double(cislo), 1}}));
    return e;
}

// Counts the attribute hooks' calls and answers one field.
class RecordedObject : public TRegisteredGeometryElement {
public:
    // Mutable because some of the counted hooks are const.
    mutable int hookCalls = 0;
    QString field;
    // The number the object is registered under, which the test reads back as OrigNo.
    int GetSpaceID() const override { return 4; }
    bool HasDBFItem(const QString &name) const override
    {
        ++hookCalls;
        return name == QLatin1String("PLOCHA");
    }
    QString GetDBFFieldAsString(const QString &name) const override
    {
        ++hookCalls;
        return name == QLatin1String("PLOCHA") ? QStringLiteral("12.5") : QString();
    }
    void SetDBFFieldAsString(const QString &, const QString &value) override
    {
        ++hookCalls;
        field = value;
    }
    bool SetDBFRecord() const override
    {
        ++hookCalls;
        return true;
    }
};

} // namespace

TEST_F(Registers, NumbersOutsideOneTo500000AreRefused)
{
    TTopolObjectRegister reg;
    for (int number : {0, -1, 500001}) {
        SCOPED_TRACE(number);
        // A refused element is not taken over, so the test keeps it and frees it itself.
        std::unique_ptr<TTopolLineElement> e(topolLine(number));
        reg.RegisterObject(e.get());
        EXPECT_EQ(reg.SlotCount(), 0);
        EXPECT_EQ(reg.GetCount(), 0);
        EXPECT_TRUE(e->NoOwners());
    }
    reg.RegisterObject(nullptr);
    reg.RegisterObject(topolLine(500000));
    // Slots are indexed by the number itself and slot 0 stays unused, so the number 500000 needs
    // 500001 of them.
    EXPECT_EQ(reg.SlotCount(), 500001);
    // The unused numbers cost nothing.
    EXPECT_EQ(reg.GetCount(), 1);
    ASSERT_TRUE(reg.GetObject(500000));
    EXPECT_EQ(reg.GetObject(499999), nullptr);
}

TEST_F(Registers, SlotsByNumberInAnyOrder)
{
    TTopolObjectRegister reg;
    reg.RegisterObject(topolLine(5));
    EXPECT_EQ(reg.SlotCount(), 6);
    EXPECT_EQ(reg.GetObject(3), nullptr);
    EXPECT_EQ(reg.GetObject(0), nullptr);
    // Number 0 lies inside the six slots and 6 just past them. Both answer null, so a caller need
    // not check the range first.
    EXPECT_EQ(reg.GetObject(6), nullptr);
    ASSERT_TRUE(reg.GetObject(5));
    EXPECT_EQ(ElementAs<TTopolLineElement>(reg.GetObject(5))->Cislo(), 5);

    // The numbers come in mixed order on both sides of 5. Only 10 lengthens the register, to 11
    // slots, and the rest fill gaps without moving what is already there.
    for (int n : {10, 3, 7, 1, 8})
        reg.RegisterObject(topolLine(n));
    for (int n : {1, 3, 5, 7, 8, 10}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(reg.GetObject(n));
        EXPECT_EQ(ElementAs<TTopolLineElement>(reg.GetObject(n))->Cislo(), n);
        // Cislo is the element's own field, while OrigNo is the number it is registered under.
        // They agree here because RegisterObject files by the element's number, but SetObject can
        // make them differ.
        EXPECT_EQ(ElementAs<TRegisteredGeometryElement>(reg.GetObject(n))->OrigNo(), n);
    }
    EXPECT_EQ(reg.GetObject(2), nullptr);
    EXPECT_EQ(reg.SlotCount(), 11);

    // A second element under a used number comes second.
    TGeometryElement *first = reg.GetObject(7);
    // SetObject files under the number it is given and does not look at the element's own, here
    // 70.
    reg.SetObject(7, topolLine(70));
    EXPECT_EQ(reg.GetObject(7), first);
    EXPECT_EQ(reg.Slot(7)->GetCount(), 2);

    // Removing frees the elements and keeps the slot.
    reg.RemoveObject(7);
    EXPECT_EQ(reg.GetObject(7), nullptr);
    ASSERT_TRUE(reg.Slot(7));
    // A number past the last slot is ignored.
    reg.RemoveObject(99);
    // The rectangle covers what was registered, and is never shrunk.
    EXPECT_EQ(reg.MaxX(), 70);
}

TEST_F(Registers, TopolSlotIsNamedAfterItsFirstObject)
{
    TTopolBlockRegister block;
    block.SetName(QStringLiteral("C:\\MAPY\\A.BLK"));
    block.RegisterObject(topolLine(17, 3));
    // The letter is matched without regard to case: 'l' finds the register named "L".
    TObjectRegister *lines = block.GetObjectRegister('l');
    ASSERT_TRUE(ElementAs<TTopolObjectRegister>(lines));
    EXPECT_EQ(lines->GetName(), QStringLiteral("L"));
    ASSERT_TRUE(lines->Slot(17));
    EXPECT_EQ(lines->Slot(17)->GetName(), QStringLiteral("L17:3"));
    lines->SetObject(17, topolLine(18, 4));
    EXPECT_EQ(lines->Slot(17)->GetName(), QStringLiteral("L17:3"));
    EXPECT_EQ(block.GetObject('L', 17), lines->GetObject(17));
    EXPECT_EQ(lines->BlockName(), QStringLiteral("C:\\MAPY\\A.BLK"));

    // A point goes under its own letter; a plain element is not registered.
    auto *point = new TTopolPointElement;
    point->SetCislo(2);
    point->SetGeometry(new TPointElement);
    block.RegisterObject(point);
    EXPECT_EQ(block.GetObject('B', 2), point);
    // It lives on the stack, which is fine only because the block does not take it.
    TStringListElement notGeometry;
    block.RegisterObject(&notGeometry);
    // The block counts its registers, here L and B, and not the objects in them.
    EXPECT_EQ(block.GetCount(), 2);
}

// The slot name is that of its first object as it was when registered,
// whenever it is first asked for: after the object's kind changed, after
// more pieces came and after the object left; a name given to the slot
// wins, and the name is stored with the slot and found by it.
TEST_F(Registers, TopolSlotNameIsTheFirstObjectsWhenRegistered)
{
    TTopolObjectRegister lines;
    auto *first = topolLine(17, 3);
    lines.SetObject(17, first);
    // From here on a name read from the live object would be L18:9, so a slot that only looked at
    // its first object when asked would answer wrongly.
    first->SetDruh(9);
    first->SetCislo(18);
    lines.SetObject(17, topolLine(17, 5));
    lines.RemoveObject(17);
    ASSERT_TRUE(lines.Slot(17));
    EXPECT_EQ(lines.Slot(17)->GetCount(), 0);
    // The name was never set by hand, but the slot still reports it as one to be stored.
    EXPECT_TRUE(lines.Slot(17)->StoreName());
    EXPECT_EQ(lines.Slot(17)->GetName(), QStringLiteral("L17:3"));
    EXPECT_EQ(lines.Slot(17)->GetPropertyStringByName(QStringLiteral("Name")), QStringLiteral("L17:3"));

    lines.SetObject(20, topolLine(20, 1));
    // The slot is found by its name before anything has asked for that name.
    EXPECT_EQ(lines.FindElementName(QStringLiteral("L20:1")), lines.Slot(20));
    lines.SetObject(21, topolLine(21, 1));
    lines.Slot(21)->SetName(QStringLiteral("vlastní"));
    lines.SetObject(21, topolLine(21, 2));
    EXPECT_EQ(lines.Slot(21)->GetName(), QStringLiteral("vlastní"));
}

// The slot name carries the first object's number and kind as decimal
// numbers, signs and the extremes of both fields included.
TEST_F(Registers, TopolSlotNameSpellsNumberAndKindInDecimal)
{
    // The slot is kept apart from cislo because SetObject accepts elements whose own number
    // RegisterObject would refuse, such as -7 or 0.
    struct Case {
        int slot;
        int cislo;
        qint16 druh;
        const char *name;
    };
    // The least int, -2147483648, has no positive counterpart, so code that spells a number by
    // negating it first would overflow there. The same holds for -32768 in a qint16.
    const Case cases[] = {
        {1, 1, 0, "L1:0"},
        {10, 10, 10, "L10:10"},
        {9, 9, 9, "L9:9"},
        {500000, 500000, 32767, "L500000:32767"},
        {2, -7, -1, "L-7:-1"},
        {3, 2147483647, -32768, "L2147483647:-32768"},
        {4, int(0x80000000u), 1, "L-2147483648:1"},
        {5, 0, 100, "L0:100"},
    };
    TTopolObjectRegister lines;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lines.SetObject(c.slot, topolLine(c.cislo, c.druh));
        ASSERT_TRUE(lines.Slot(c.slot));
        EXPECT_EQ(lines.Slot(c.slot)->GetName(), QLatin1String(c.name));
    }
}

TEST_F(Registers, APieceOfADividedObjectKeepsItsNumber)
{
    TTopolBlockRegister block;
    block.SetName(QStringLiteral("BLOK"));
    TTopolLineElement *line = topolLine(9, 1);
    block.RegisterObject(line);
    EXPECT_EQ(line->GetFirstRegisteredElement(), line);

    // 1234 is itself a valid number, so a piece filed by its own Cislo would land in slot 1234 and
    // not beside the line in slot 9.
    TTopolLineElement *piece = topolLine(1234, 1);
    line->PostMsgToOwners(tm_DivideGeometry, piece, false);
    // The message is posted, not sent, so the owners handle it while the queue is pumped. Without
    // this the piece would still have no owner below.
    pump();
    ASSERT_FALSE(piece->NoOwners());
    EXPECT_EQ(piece->OrigNo(), 9);
    // The piece comes second in slot 9, so the piece and the line both answer the original line as
    // the first element.
    EXPECT_EQ(piece->GetFirstRegisteredElement(), line);
    EXPECT_EQ(line->GetFirstRegisteredElement(), line);
    EXPECT_EQ(piece->BlockName(), QStringLiteral("BLOK"));
    EXPECT_EQ(piece->BlockRegister(), &block);
    EXPECT_EQ(block.GetObject('L', 9), line);
}

TEST_F(Registers, AttributeHooksAreAskedOnlyForRegisteredObjects)
{
    RecordedObject loose;
    loose.SetGeometry(new TPointElement);
    // An object in no register answers -1 here, an empty block name and null for its register.
    EXPECT_EQ(loose.OrigNo(), -1);
    EXPECT_EQ(loose.BlockName(), QString());
    EXPECT_EQ(loose.ObjectRegister(), nullptr);
    EXPECT_EQ(loose.GetFirstRegisteredElement(), nullptr);
    EXPECT_FALSE(loose.HasPropertyByName(QStringLiteral("PLOCHA")));
    EXPECT_EQ(loose.GetPropertyStringByName(QStringLiteral("PLOCHA")), QString());
    loose.SetPropertyStringByName(QStringLiteral("PLOCHA"), QStringLiteral("1"));
    // Neither asking for PLOCHA nor setting it reached a hook, since a loose object has no record
    // to look in.
    EXPECT_EQ(loose.hookCalls, 0);

    TTopolObjectRegister reg;
    auto *object = new RecordedObject;
    object->SetGeometry(new TPointElement);
    reg.RegisterObject(object);
    ASSERT_EQ(object->OrigNo(), 4);
    EXPECT_TRUE(object->HasPropertyByName(QStringLiteral("PLOCHA")));
    EXPECT_EQ(object->GetPropertyStringByName(QStringLiteral("PLOCHA")), QStringLiteral("12.5"));
    object->SetPropertyStringByName(QStringLiteral("PLOCHA"), QStringLiteral("13"));
    EXPECT_EQ(object->field, QStringLiteral("13"));
    // An own property never reaches the record.
    const int calls = object->hookCalls;
    // IsDone is a property of the class itself and is set before the attribute record is
    // considered, so the counter must not move.
    object->SetPropertyStringByName(QStringLiteral("IsDone"), QStringLiteral("True"));
    EXPECT_TRUE(object->IsDone());
    EXPECT_EQ(object->hookCalls, calls);
}

TEST_F(Registers, BlockRegistersByNameAndTheSelector)
{
    TRegister *reg = ObjectModelRegister(true);
    ASSERT_TRUE(reg);
    EXPECT_EQ(ObjectModelRegister(false), reg);
    TBlockRegister *block = reg->GetAndCreateBlockRegister(QStringLiteral("C:\\Mapy\\LES.BLK"),
                                                          QStringLiteral("TTopolBlockRegister"));
    ASSERT_TRUE(ElementAs<TTopolBlockRegister>(block));
    EXPECT_EQ(reg->GetAndCreateBlockRegister(QStringLiteral("C:\\Mapy\\LES.BLK"),
                                             QStringLiteral("TTopolBlockRegister")),
              block);
    // Block names are compared without regard to case, so differently written paths lead to one
    // register.
    EXPECT_EQ(reg->GetBlockRegister(QStringLiteral("c:\\mapy\\les.blk")), block);
    EXPECT_EQ(reg->GetBlockRegister(QString()), nullptr);
    // The class name must be that of a block register. Another class gives null and leaves nothing
    // behind, which the count of one below confirms.
    EXPECT_EQ(reg->GetAndCreateBlockRegister(QStringLiteral("JINY"), QStringLiteral("TStringListElement")), nullptr);
    EXPECT_EQ(reg->GetCount(), 1);

    TTopolLineElement *line = topolLine(3);
    block->RegisterObject(line);

    TRegisterObjectSelector selector;
    selector.SetBlockName(QStringLiteral("C:\\MAPY\\LES.BLK"));
    // The selector takes the type as a word, and "Lin" leads to the register that
    // GetObjectRegister finds by the letter L.
    selector.SetObjectType(QStringLiteral("Lin"));
    selector.SetObjectNo(3);
    selector.DoIt();
    EXPECT_EQ(selector.Output(), line);
    // No object has the number 4, so the output of the previous run must be cleared and not kept.
    selector.SetObjectNo(4);
    selector.DoIt();
    EXPECT_EQ(selector.Output(), nullptr);
    // The output is set by hand first, so the null below can only come from DoIt clearing it.
    selector.SetOutput(line);
    selector.SetObjectType(QString());
    selector.DoIt();
    EXPECT_EQ(selector.Output(), nullptr);

    // A reader of the block finds the same block register.
    TTopoLReader reader;
    reader.SetBlockName(QStringLiteral("c:\\mapy\\LES.blk"));
    EXPECT_EQ(reader.Register(), block);
}

TEST_F(Registers, DuplicateCopiesTheObjectsValuesButNotItsPlace)
{
    TTopolBlockRegister block;
    TTopolLineElement *line = topolLine(6, 2);
    line->SetName(QStringLiteral("hranice"));
    line->SetBarva(12);
    line->SetIsDone(true);
    block.RegisterObject(line);
    // The duplicate has no owner, so the caller has to free it.
    std::unique_ptr<TElement> copy(line->CreateDuplicate());
    auto *dup = ElementAs<TTopolLineElement>(copy.get());
    ASSERT_TRUE(dup);
    EXPECT_EQ(dup->Cislo(), 6);
    EXPECT_EQ(dup->Druh(), 2);
    EXPECT_EQ(dup->Barva(), 12);
    EXPECT_TRUE(dup->IsDone());
    EXPECT_EQ(dup->StoredName(), QString());
    EXPECT_TRUE(dup->NoOwners());
    // The copy has Cislo 6 like its source but no registered number, as it sits in no slot until
    // someone registers it.
    EXPECT_EQ(dup->OrigNo(), -1);
}
