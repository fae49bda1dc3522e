// Inspectors over any object's published properties.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/geometry/shapes/e_InstanceProperties.h"

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

// Points an inspector at another object and then lists, selects, reads and writes that object's
// published properties as text. SetInstance has to come before a property can be selected, and a
// selection then stays until a name or index the object really has replaces it. List mode is
// separate from the selection: it gives access by position. The last test destroys the object
// while the inspector still points at it.
class InstanceProperties : public GeometryTest {};

TEST_F(InstanceProperties, ListsEveryPropertyOfARectangleWithItsValue)
{
    TRectangle box(TDoubleRect{1, 2, 4, 8});
    TInstanceProperties inspector;
    inspector.SetInstance(&box);
    EXPECT_EQ(inspector.GetName(), QStringLiteral("TRectangle_Instance"));
    EXPECT_EQ(inspector.InstClassName(), QStringLiteral("TRectangle"));
    // Compared with the class info rather than a fixed number, so a property added to TRectangle
    // does not break the test.
    EXPECT_EQ(inspector.PropCount(), box.classInfo().propertyCount());
    inspector.SetIsList(true);
    // The loop and the index lookup below depend on the list being filled, so a mismatch stops the
    // test here.
    ASSERT_EQ(inspector.GetCount(), inspector.PropCount());
    QStringList names;
    for (int i = 0; i < inspector.GetCount(); ++i)
        names << inspector.GetNameAtIndex(i);
    for (const char *name : {"MinX", "MinY", "MaxX", "MaxY", "Height", "Width"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    // The names were appended in index order, so a position in this list is also the inspector's
    // index. Height is 8 - 2 = 6.
    const int height = int(names.indexOf(QStringLiteral("Height")));
    EXPECT_EQ(inspector.GetString(height), QStringLiteral("6"));
    // False clears the list.
    inspector.SetIsList(false);
    EXPECT_EQ(inspector.GetCount(), 0);
}

TEST_F(InstanceProperties, SelectsReadsAndWritesOneProperty)
{
    TRectangle box(TDoubleRect{1, 2, 4, 8});
    TInstanceProperties inspector;
    EXPECT_EQ(inspector.InstClassName(), QStringLiteral("Unknown class"));
    EXPECT_EQ(inspector.PropIndex(), -1);
    inspector.SetPropIndex(0); // no object: nothing
    EXPECT_EQ(inspector.ActualProperty(), nullptr);

    inspector.SetInstance(&box);
    // The lookup ignores letter case, while PropName answers with the published spelling.
    inspector.SetPropName(QStringLiteral("maxy"));
    ASSERT_TRUE(inspector.ActualProperty());
    EXPECT_EQ(inspector.PropName(), QStringLiteral("MaxY"));
    EXPECT_EQ(inspector.PropIndex(), box.classInfo().propertyIndex(u"MaxY"));
    EXPECT_EQ(inspector.PropString(), QStringLiteral("8"));
    EXPECT_EQ(inspector.PropKind(), int(tkFloat));
    // The text is parsed and reaches the box itself. 9.5 has an exact binary form, so comparing
    // for equality is sound.
    inspector.SetPropString(QStringLiteral("9.5"));
    EXPECT_EQ(box.MaxY(), 9.5);
    // Unknown names and indexes outside the list select nothing new.
    inspector.SetPropName(QStringLiteral("Nic"));
    // PropIndex reports -1 when nothing is selected, but setting -1 does not clear a selection.
    inspector.SetPropIndex(-1);
    inspector.SetPropIndex(1000);
    EXPECT_EQ(inspector.PropName(), QStringLiteral("MaxY"));

    TProperty *property = inspector.ActualProperty();
    EXPECT_EQ(property->GetName(), QStringLiteral("MaxY"));
    EXPECT_TRUE(property->IsStored());
    EXPECT_EQ(property->TypeKind(), int(tkFloat));
    EXPECT_EQ(property->PropLongInt(), 0); // not an ordinal
    inspector.SetPropName(QStringLiteral("ID"));
    EXPECT_FALSE(inspector.ActualProperty()->IsStored());
    EXPECT_EQ(inspector.ActualProperty()->PropLongInt(), -1);
}

TEST_F(InstanceProperties, NamesTheInspectorDoesNotPublishAreTheObjects)
{
    TRectangle box(TDoubleRect{1, 2, 4, 8});
    TInstanceProperties inspector;
    inspector.SetInstance(&box);
    // Width is 4 - 1 = 3. Reading through the inspector by name also selects the property, as the
    // next check shows.
    EXPECT_EQ(inspector.GetPropertyStringByName(QStringLiteral("Width")), QStringLiteral("3"));
    EXPECT_EQ(inspector.PropName(), QStringLiteral("Width"));
    inspector.SetPropertyStringByName(QStringLiteral("MinX"), QStringLiteral("0"));
    EXPECT_EQ(box.MinX(), 0);
    // The inspector's own properties stay its own.
    EXPECT_EQ(inspector.GetPropertyStringByName(QStringLiteral("InstClassName")),
              QStringLiteral("TRectangle"));
    // A name the object does not have reads empty, not the value of the
    // property selected before.
    EXPECT_EQ(inspector.GetPropertyStringByName(QStringLiteral("Nic")), QString());
    // MinX holds 0 from the write above, so a 7 there would mean the unknown name had fallen
    // through to an earlier selection.
    inspector.SetPropertyStringByName(QStringLiteral("Nic"), QStringLiteral("7"));
    EXPECT_EQ(box.MinX(), 0);
    EXPECT_EQ(box.MaxX(), 4);
}

TEST_F(InstanceProperties, AnObjectFreedMeanwhileReadsAsNone)
{
    auto box = std::make_unique<TRectangle>(TDoubleRect{1, 2, 4, 8});
    TInstanceProperties inspector;
    inspector.SetInstance(box.get());
    inspector.SetPropName(QStringLiteral("MinX"));
    // The inspector was given a bare pointer and does not keep the box alive. It has to notice the
    // deletion, or the calls below would read freed memory.
    box.reset();
    EXPECT_EQ(inspector.Instance(), nullptr);
    EXPECT_EQ(inspector.InstClassName(), QStringLiteral("Unknown class"));
    EXPECT_EQ(inspector.PropString(), QString());
    inspector.SetPropString(QStringLiteral("5")); // nothing to write to
    // The selected property object outlives the box, so it can still be asked and answers false.
    EXPECT_FALSE(inspector.ActualProperty()->IsStored());
}
