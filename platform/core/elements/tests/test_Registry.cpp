/*
 * Checks the registry of element classes, the property descriptions its entries give, and the
 * copying of elements. The registry is a TPluvoClasses list of TPluvoClass entries sorted by class
 * name, while the number of an entry tells when it was registered. An entry can sit in several
 * lists at once and takes a new number from the list it joins, so tests that share one put its old
 * number back. The copy tests compare a copy with its original, or with a new element where
 * nothing should have been taken.
 */
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/testing/TestClasses.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace pluvo;
using namespace pluvo::test;

class Registry : public pluvo::test::ObjectModelTest {
protected:
    void SetUp() override { registerTestClasses(); }
};

TEST_F(Registry, RegistrationNumbersFollowRegistrationOrderNotSortedPosition)
{
    TPluvoClasses *r = PluvoClasses();
    ASSERT_NE(r, nullptr);
    // These five are registered first, in this order, so they have the numbers 0 to 4. Sorted by
    // name they stand differently: TElement comes before TPluvoClass but has number 3.
    const char *first[] = {"TPluvoClass", "TPluvoClasses", "TPluvoClassProperty", "TElement", "TNameElement"};
    for (int i = 0; i < 5; ++i) {
        TPluvoClass *e = r->GetPluvoClassByName(first[i]);
        ASSERT_NE(e, nullptr) << first[i];
        EXPECT_EQ(e->GetID(), i) << first[i];
    }
    // The list itself is sorted by name.
    for (int i = 1; i < r->GetCount(); ++i)
        EXPECT_LT(QString::compare(r->Entry(i - 1)->GetName(), r->Entry(i)->GetName(), Qt::CaseInsensitive),
                  0);
}

TEST_F(Registry, LookupIgnoresLetterCaseAndSetsActualClass)
{
    EXPECT_EQ(GetRegisteredClass("tentity"), &TEntity::staticClass());
    EXPECT_EQ(GetRegisteredClass("TOWNERENTITY"), &TOwnerEntity::staticClass());
    // A lookup that succeeds leaves its class as the current one, so this must follow the
    // TOWNERENTITY lookup directly.
    EXPECT_EQ(PluvoClasses()->ActualClass()->ElementClass(), &TOwnerEntity::staticClass());
    EXPECT_EQ(GetRegisteredClass("NoSuchClass"), nullptr);
}

TEST_F(Registry, FindRegisteredClassRaisesWithCzechText)
{
    // Caught by hand because the message is checked as well as the type.
    try {
        FindRegisteredClass("TNothing");
        FAIL() << "no error raised";
    } catch (const EClassNotFound &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Pluvo nenašel třídu TNothing"));
    }
}

TEST_F(Registry, CreateByNameTriesLeadingTAndReportsTheNameAsTried)
{
    port::ScriptedHost host;
    // No class is called Entity; the second attempt, with a T put in front, finds TEntity.
    TElement *e = CreateElementByClassName("Entity");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ClassName(), "TEntity");
    EXPECT_EQ(e->GetID(), -1);
    delete e;

    EXPECT_EQ(CreateElementByClassName("Gizmo"), nullptr);
    // Not registered on purpose: aliases cannot be created by name.
    EXPECT_EQ(CreateElementByClassName("TAliases"), nullptr);
    // The messages give the name of the last attempt. The T is put in front even where the name
    // already begins with one, hence TTAliases.
    EXPECT_EQ(host.messages(),
              (QStringList{"Neregistrovaný element: TGizmo", "Neregistrovaný element: TTAliases"}));
    EXPECT_EQ(host.calls[0].icon, port::MsgIcon::Error);
}

TEST_F(Registry, PrivateListInsertsAtBothEndsAndNumbersByItsOwnCounter)
{
    TPluvoClasses list;
    // TOwnerElement goes into the empty list, TElement in front of it and TStringEntity behind it;
    // the last two land in between.
    const ClassInfo *order[] = {&TOwnerElement::staticClass(), &TElement::staticClass(),
                                &TStringEntity::staticClass(), &TNameElement::staticClass(),
                                &TEntity::staticClass()};
    for (const ClassInfo *c : order)
        list.AddClass(c);
    QStringList names;
    for (int i = 0; i < list.GetCount(); ++i)
        names << list.Entry(i)->GetName();
    EXPECT_EQ(names, (QStringList{"TElement", "TEntity", "TNameElement", "TOwnerElement", "TStringEntity"}));
    // Numbers follow the order of adding: TOwnerElement came first and has 0, though it stands at
    // position 3; TEntity came fifth and has 4, though it stands at position 1.
    EXPECT_EQ(list.GetPluvoClassByName("TOwnerElement")->GetID(), 0);
    EXPECT_EQ(list.GetPluvoClassByName("TEntity")->GetID(), 4);
    // Without ShowProperties the entries have no property children.
    EXPECT_EQ(list.GetPluvoClassByName("TEntity")->GetCount(), 0);

    // An entry taken over from another list is renumbered and then shared.
    TPluvoClass *shared = PluvoClasses()->GetPluvoClassByName("TQuickEntity");
    // Kept because joining writerTable overwrites the number in the entry itself, and the registry
    // uses the same entry.
    const int registryId = shared->GetID();
    TPluvoClasses writerTable;
    writerTable.AddPluvoClass(shared);
    EXPECT_EQ(shared->GetID(), 0);
    EXPECT_EQ(shared->GetOwnersCount(), 2);
    shared->SetID(registryId);
}

TEST_F(Registry, ListTakesOnlyEntries)
{
    TPluvoClasses list;
    list.AddClass(&TOwnerElement::staticClass());
    auto *entry = new TPluvoClass;
    entry->SetElementClass(&TStringEntity::staticClass()); // after the others in name order
    // Writing NextElement adds the element to the list, so the count goes from 1 to 2.
    SetObjectPropertyByName(&list, QStringLiteral("NextElement"), entry);
    EXPECT_EQ(list.GetCount(), 2);
    // Anything else is refused (a script's NextElement), so that lookups,
    // which take every child for an entry, keep working.
    TStringEntity foreign;
    foreign.SetName(QStringLiteral("ZZZ"));
    // The three ways in, by property, by AddElement and by InsertElement, must refuse alike.
    EXPECT_THROW(SetObjectPropertyByName(&list, QStringLiteral("NextElement"), &foreign), EPluvoError);
    EXPECT_THROW(PluvoClasses()->AddElement(&foreign), EPluvoError);
    EXPECT_THROW(PluvoClasses()->InsertElement(0, &foreign), EPluvoError);
    EXPECT_EQ(list.GetCount(), 2);
    // The refusal must come before an owner is noted: foreign lives on the stack, and an owner
    // still listing it would hold a dead address.
    EXPECT_TRUE(foreign.NoOwners());
    EXPECT_EQ(list.GetClass(QStringLiteral("TOwnerElement")), &TOwnerElement::staticClass());
    EXPECT_EQ(list.GetClass(QStringLiteral("TStringEntity")), &TStringEntity::staticClass());
    EXPECT_EQ(PluvoClasses()->GetClass(QStringLiteral("TStringEntity")), &TStringEntity::staticClass());
}

TEST_F(Registry, SharedEntrySurvivesTheSecondTable)
{
    TPluvoClass *shared = PluvoClasses()->GetPluvoClassByName("TNameEntity");
    const int id = shared->GetID();
    {
        // The inner block ends the second table while the registry still lists the entry; freeing
        // the entry with the table would leave the registry a dangling pointer.
        TPluvoClasses table;
        table.AddPluvoClass(shared);
    }
    EXPECT_EQ(shared->GetOwnersCount(), 1);
    EXPECT_EQ(PluvoClasses()->GetPluvoClassByName("TNameEntity"), shared);
    shared->SetID(id);
}

TEST_F(Registry, PropertiesComeAncestorsFirstAndShowAsChildren)
{
    TPluvoClass *entry = PluvoClasses()->GetPluvoClassByName("TTestChild");
    ASSERT_NE(entry, nullptr);
    const auto &props = entry->PropList();
    ASSERT_EQ(int(props.size()), entry->PropCount());
    EXPECT_EQ(props.front()->name, "ID");
    EXPECT_EQ(props[1]->name, "Name");
    EXPECT_EQ(props.back()->name, "Extra");
    EXPECT_EQ(entry->AncestorClassName(), "TTestElement");
    EXPECT_EQ(entry->GetCount(), entry->PropCount());
    // Property children stand in the order of PropList, so a property index also serves as a child
    // index.
    auto *cp = dynamic_cast<TPluvoClassProperty *>(entry->Get(entry->PropertyIndex("link")));
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->GetName(), "Link");
    EXPECT_EQ(cp->TypeKindValue(), tkClass);
    EXPECT_EQ(cp->GetPropertyStringByName("TypeKind"), "tkClass");

    EXPECT_EQ(entry->PropertyIndex("COUNT"), entry->PropertyIndex("Count"));
    EXPECT_EQ(entry->PropertyIndex("nothing"), -1);
    const int computed = entry->PropertyIndex("Computed");
    EXPECT_TRUE(entry->GetPropertyIsReadOnly(computed));
    EXPECT_FALSE(entry->GetPropertyStored(computed));
    // ID is not stored, which agrees with the copy test below, where the copy of an element
    // numbered 17 has -1.
    EXPECT_FALSE(entry->GetPropertyStored(entry->PropertyIndex("ID")));
    EXPECT_TRUE(entry->GetPropertyStored(entry->PropertyIndex("Label")));
    EXPECT_EQ(entry->GetPropertyClass(entry->PropertyIndex("Link")), &TElement::staticClass());
    EXPECT_EQ(entry->GetPropertyClass(entry->PropertyIndex("Label")), nullptr);
}

TEST_F(Registry, EntryWithoutClassHasNoPropertiesAndAnswersStored)
{
    TPluvoClass entry;
    EXPECT_EQ(entry.PropCount(), 0);
    EXPECT_TRUE(entry.PropList().empty());
    // With no class there is no property 0 either; both questions answer true instead of reading
    // past an empty list.
    EXPECT_TRUE(entry.GetPropertyStored(0));
    EXPECT_TRUE(entry.GetPropertyIsReadOnly(0));
    entry.ShowProperties();
    EXPECT_EQ(entry.GetCount(), 0);
}

TEST_F(Registry, CopyTakesStoredPropertiesButNeitherIdNorOwners)
{
    TOwnerEntity holder;
    TElement target;
    auto *src = new TTestChild;
    // Gives the source an owner, so that the copy's count of 0 shows that owners are not taken
    // over.
    holder.AddElement(src);
    src->SetID(17);
    src->SetName("Zdroj");
    src->SetCount(5);
    src->SetFlag(true);
    src->SetRatio(2.5);
    src->SetLabel("Smrk");
    src->SetLink(&target);
    src->SetTint(clBlue);
    // 2 to the power of 40 has nothing in its low 32 bits, so a copy cut to 32 bits would read 0.
    src->SetBig(Q_INT64_C(1) << 40);
    src->SetExtra(9);
    src->SetWide("not copied");

    TElement *copy = CopyElement(src);
    auto *c = dynamic_cast<TTestChild *>(copy);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetID(), -1);
    EXPECT_EQ(c->GetOwnersCount(), 0);
    EXPECT_EQ(c->GetName(), "Zdroj");
    EXPECT_EQ(c->Count(), 5);
    EXPECT_TRUE(c->Flag());
    EXPECT_DOUBLE_EQ(c->Ratio(), 2.5);
    EXPECT_EQ(c->Label(), "Smrk");
    EXPECT_EQ(c->Link(), &target); // the reference, not a copy of the target
    EXPECT_EQ(c->Tint(), clBlue);
    EXPECT_EQ(c->Big(), Q_INT64_C(1) << 40);
    EXPECT_EQ(c->Extra(), 9);
    EXPECT_TRUE(c->Wide().isEmpty()); // wide texts were never copied
    delete copy;
}

namespace {

// Compares the six value fields whatever the kind, so a difference in a field the kind does not
// use shows too. Reals are compared exactly: a copy has no reason to round.
bool sameValue(const PropValue &a, const PropValue &b)
{
    return a.ordinal == b.ordinal && a.real == b.real && a.text == b.text && a.object == b.object &&
           a.method == b.method && a.variant == b.variant;
}

// A dying element, caught after its destructor's first step.
class TDyingSource : public TTestChild {
public:
    using TElement::EndReferenceNumber;
};

} // namespace

TEST_F(Registry, CopyReadsLikeItsOriginalInEveryPropertyStoredAndLikeANewElementElsewhere)
{
    // Every read-write property of the copy is compared with the original's
    // (where the original stores it and the kind is one a copy writes) or
    // with a new element's (everywhere else), so that a property the copy
    // skips or takes wrongly shows whatever its kind.
    TElement target;
    struct Case {
        const char *what;
        std::function<void(TTestChild &)> set;
    };
    const std::vector<Case> cases = {
        {"nothing set", [](TTestChild &) {}},
        {"every kind set",
         [&](TTestChild &e) {
             e.SetName("Zdroj");
             e.SetCount(-7);
             e.SetFlag(true);
             e.SetRatio(-0.125);
             e.SetLabel(QStringLiteral("Borovice lesní"));
             e.SetLink(&target);
             e.SetTint(clBlue);
             e.SetBig(std::numeric_limits<qint64>::min());
             e.SetLetter(QChar(0x0159));
             e.SetOnChange(MethodRef{11, 22});
             e.SetOptional(QStringLiteral("uloženo"));
             e.SetWide(QStringLiteral("wide"));
             e.SetExtra(std::numeric_limits<int>::max());
         }},
        {"the one stored by its own rule left empty, the rest set",
         [&](TTestChild &e) {
             e.SetCount(3);
             e.SetLink(&target);
             e.SetOptional(QString());
         }},
    };
    const ClassInfo &c = TTestChild::staticClass();
    // Left untouched as the measure for properties the copy must not take, such as Wide, which the
    // second case sets to a text and the copy must show as in a new element.
    const TTestChild fresh;
    for (const Case &k : cases) {
        TTestChild source;
        k.set(source);
        // The owning pointer frees the copy also when one of the assertions below leaves the test
        // early.
        std::unique_ptr<TElement> copy(CopyElement(&source));
        ASSERT_NE(copy, nullptr) << k.what;
        ASSERT_EQ(&copy->classInfo(), &c) << k.what;
        for (const PropInfo *p : c.properties()) {
            // Read-only values follow from the rest (sizes, counts).
            if (!p->hasGetter() || !p->hasSetter())
                continue;
            // A property counts as taken when this very source stores it. The answer can depend on
            // the value: Optional is stored by a rule of its own, and the third case leaves it
            // empty.
            const bool taken = p->storedFor(&source) && p->hasSetter() && p->kind != tkWString;
            const TElement &expected = taken ? static_cast<const TElement &>(source) : fresh;
            EXPECT_TRUE(sameValue(p->getter(copy.get()), p->getter(&expected)))
                << k.what << ": " << p->name.toStdString() << (taken ? " (stored)" : " (not stored)");
        }
    }
}

TEST_F(Registry, CopyGivesNoReferenceNumbersAndADyingElementNone)
{
    // A copy numbers neither its original nor itself: numbers taken back
    // when the copy goes would tell holders of addresses that something
    // they read may be gone.
    auto *source = new TDyingSource;
    source->SetCount(4);
    // Both counters are read before the copy is made: the live count shows numbers given out, the
    // release count shows numbers taken back when the copy is deleted.
    const int live = ElementHandles::liveCount();
    const quint64 takenBack = ElementHandles::releaseCount();
    TElement *copy = CopyElement(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ElementHandles::liveCount(), live);
    EXPECT_FALSE(source->flags() & TElement::FlagHasHandle);
    EXPECT_FALSE(copy->flags() & TElement::FlagHasHandle);
    delete copy;
    EXPECT_EQ(ElementHandles::releaseCount(), takenBack);

    // Once its destruction has begun an element is copied no more, also
    // through the property accessor.
    source->EndReferenceNumber();
    EXPECT_EQ(CopyElement(source), nullptr);
    TPluvoInstance accessor;
    accessor.SetInstance(source);
    EXPECT_EQ(accessor.CreateInstanceCopy(), nullptr);
    delete source;
}
