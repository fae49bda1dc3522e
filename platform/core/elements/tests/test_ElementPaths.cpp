// Dotted element paths: reading through properties and child searches, and
// the errors with their positions.

#include "platform/core/testing/TestClasses.h"
#include "platform/core/testing/WorldFixture.h"

#include "platform/core/elements/ElementPath.h"
#include "platform/core/elements/PluvoErrors.h"

namespace pluvo::test {
namespace {

// Each test gets a fresh object model with two top-level elements: the entity DATA, holding three
// named children, and the childless element Sonda. The expected counts and positions in the tests
// rest on exactly this tree, so another element added here changes them.
class ElementPaths : public WorldTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the lines below reach the object model through world.
        WorldTest::SetUp();
        data = new TOwnerEntity;
        data->SetName(QStringLiteral("DATA"));
        world->ObjectModel()->AddElement(data);
        // The order counts: Porosty is the first match of a class search, Parcely is index 1, and
        // list paths return the names in this order.
        for (const char *name : {"Porosty", "Parcely", "Vlastníci"}) {
            auto *e = new TTestElement;
            e->SetName(QString::fromUtf8(name));
            data->AddElement(e);
        }
        probe = new TTestElement;
        probe->SetName(QStringLiteral("Sonda"));
        world->ObjectModel()->AddElement(probe);
    }

    // The error text a path raises, empty when it raises none.
    template <typename F> QString errorOf(F &&f)
    {
        // Only EPluvoError is turned into text; another exception leaves the helper and fails the
        // test. A path that raises nothing gives an empty text, which cannot match a non-empty
        // expected message.
        try {
            f();
        } catch (const EPluvoError &e) {
            return e.message();
        }
        return QString();
    }

    TOwnerEntity *data = nullptr;
    TTestElement *probe = nullptr;
};

TEST_F(ElementPaths, ReadsPropertyTextsAlongThePath)
{
    struct Case {
        const char *path;
        const char *expected;
    };
    // Function words and searched names match in any letter case, and spaces around words,
    // brackets and dots are ignored. A class search takes the first match. An unknown property at
    // the end of a path reads as empty text and raises nothing.
    const Case cases[] = {
        {"Name", "DATA"},
        {"_ClassName", "TOwnerEntity"},
        {"Count", "3"},
        {"FINDELEMENTBYNAME(porosty).Name", "Porosty"},
        {"findElementByName( Parcely ) . _ClassName", "TTestElement"},
        {"FINDELEMENTBYCLASS(TTestElement).Name", "Porosty"},
        {"NoSuchProperty", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(data->ExecuteCommandLine(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected))
            << c.path;
}

TEST_F(ElementPaths, WorldPathsReachTheObjectModelAndItsData)
{
    // The two are DATA and Sonda; the children of DATA are not counted.
    EXPECT_EQ(world->ExecuteCommandLine(QStringLiteral("ObjectModel.Count")), QStringLiteral("2"));
    EXPECT_EQ(world->ExecuteCommandLine(QStringLiteral("ObjectModel.FINDELEMENTBYNAME(data).Count")),
              QStringLiteral("3"));
    EXPECT_EQ(world->ExecuteCommandLine(QStringLiteral("FINDELEMENTBYCLASS(TObjectModel).Name")),
              QStringLiteral("Object model"));
    // Through an element-valued property of an element.
    probe->SetLink(data);
    // The 3 is the number of children of DATA, so the step after Link reads from the linked
    // element and not from Sonda.
    EXPECT_EQ(world->ExecuteCommandLine(QStringLiteral("ObjectModel.FINDELEMENTBYNAME(Sonda).Link.Count")),
              QStringLiteral("3"));
}

TEST_F(ElementPaths, PathToElement)
{
    EXPECT_EQ(world->ExecuteCommandLineToElement(QStringLiteral("ObjectModel")), world->ObjectModel());
    EXPECT_EQ(data->ExecuteCommandLineToElement(QStringLiteral("FINDELEMENTBYNAME(x)")), nullptr)
        << "a search that finds nothing at the end is no error";
    EXPECT_EQ(data->ExecuteCommandLineToElement(QStringLiteral("FINDELEMENTBYNAME(Parcely)")), data->Get(1));
    // An empty element property is a null result when it ends the path; only a further step
    // through it raises, as the case Link.Name in the error test shows.
    EXPECT_EQ(probe->ExecuteCommandLineToElement(QStringLiteral("Link")), nullptr);
    EXPECT_EQ(probe->ExecuteCommandLineToElement(QStringLiteral("Name")), nullptr)
        << "not an element property";
}

TEST_F(ElementPaths, PathToList)
{
    EXPECT_EQ(
        data->ExecuteCommandLineToList(QStringLiteral("ELEMENT.Name")),
        (QStringList{QStringLiteral("Porosty"), QStringLiteral("Parcely"), QStringLiteral("Vlastníci")}));
    // The step ELEMENT, in any letter case, goes over the children and reads the property from
    // each, giving one text per child. These children are test elements whose Count is a number of
    // their own, still 0.
    EXPECT_EQ(
        world->ExecuteCommandLineToList(QStringLiteral("ObjectModel.FINDELEMENTBYNAME(DATA).element.Count")),
        (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    // Without an ELEMENT step the list holds the single text of the property.
    EXPECT_EQ(data->ExecuteCommandLineToList(QStringLiteral("Count")), QStringList{QStringLiteral("3")});
    // Added only after the checks above, since a fourth child would turn the Count of DATA into 4.
    auto *empty = new TOwnerEntity;
    data->AddElement(empty);
    EXPECT_TRUE(empty->ExecuteCommandLineToList(QStringLiteral("ELEMENT.Name")).isEmpty());
}

TEST_F(ElementPaths, ErrorsAndTheirPositions)
{
    struct Case {
        const char *what;
        std::function<void()> run;
        const char *expected;
    };
    // In the messages about an expected character, the position is the number of characters read,
    // the delimiter included: FINDELEMENTBYNAME is 17 long, so "(x)" ends at 20 and the dot in
    // "(x." is also the 20th. The "není Entita" error gives 17, the end of the function word
    // before its bracket. An unknown function word acts as a search without a result and names its
    // argument, even though a child Porosty exists.
    const Case cases[] = {
        {"function step ending a text path",
         [&] { data->ExecuteCommandLine(QStringLiteral("FINDELEMENTBYNAME(x)")); },
         "Chyba syntaxe. .. na pozici 20 očekávám \".\""},
        {"function step ending a list path",
         [&] { data->ExecuteCommandLineToList(QStringLiteral("FINDELEMENTBYNAME(Parcely)")); },
         "Chyba syntaxe. .. na pozici 26 očekávám \".\""},
        {"argument closed by a dot",
         [&] { data->ExecuteCommandLine(QStringLiteral("FINDELEMENTBYNAME(x.Count")); },
         "Chyba syntaxe. .. na pozici 20 očekávám \")\""},
        {"argument closed by the end",
         [&] { data->ExecuteCommandLineToElement(QStringLiteral("FINDELEMENTBYNAME(abc")); },
         "Chyba syntaxe. .. na pozici 21 očekávám \")\""},
        {"search in an element that is no entity",
         [&] { probe->ExecuteCommandLine(QStringLiteral("FINDELEMENTBYNAME(x).Name")); },
         "Objekt na pozici 17 není Entita ... nelze prohledávat"},
        {"dot step through an empty property",
         [&] { probe->ExecuteCommandLine(QStringLiteral("Link.Name")); },
         "Chyba ... nenalezl jsem objekt Link"},
        {"search that found nothing",
         [&] { data->ExecuteCommandLine(QStringLiteral("FINDELEMENTBYNAME(Lesy).Name")); },
         "Chyba ... nenalezl jsem objekt Lesy"},
        {"unknown function word",
         [&] { data->ExecuteCommandLine(QStringLiteral("FINDFIRST(Porosty).Name")); },
         "Chyba ... nenalezl jsem objekt Porosty"},
        {"more path after the list property",
         [&] { data->ExecuteCommandLineToList(QStringLiteral("ELEMENT.Name.Count")); },
         "Chybné zakončení příkazu: ."},
        {"list step on an element that is no entity",
         [&] { probe->ExecuteCommandLineToList(QStringLiteral("ELEMENT.Name")); },
         "Poslední objekt není Entita - nelze vytvořit seznam !"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf(c.run), QString::fromUtf8(c.expected)) << c.what;
}

TEST_F(ElementPaths, UnregisteredClassSearchRaisesTheRegistryError)
{
    // A class name that is not registered raises an error of its own, unlike a name search without
    // a match. Only the start of the message and the class name are checked, so the rest of its
    // wording may change.
    const QString text =
        errorOf([&] { data->ExecuteCommandLine(QStringLiteral("FINDELEMENTBYCLASS(TNoSuch).Name")); });
    EXPECT_TRUE(text.startsWith(QStringLiteral("Pluvo nenašel třídu"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TNoSuch")));
}

// The message must repeat the whole word: had the character ended the argument, the error would be
// about the missing bracket instead.
TEST_F(ElementPaths, CharactersAboveLatin1NeverDelimit)
{
    // U+2024 (one dot leader) looks like a dot but is part of the word.
    EXPECT_EQ(errorOf([&] { data->ExecuteCommandLine(QStringLiteral("FINDELEMENTBYNAME(a\u2024b).Name")); }),
              QStringLiteral("Chyba ... nenalezl jsem objekt a\u2024b"));
}

} // namespace
} // namespace pluvo::test

namespace pluvo::test {
namespace {

class PathAssignment : public WorldTest {};

TEST_F(PathAssignment, WritesThePropertyThatEndsThePath)
{
    auto *probe = new TTestElement;
    probe->SetName(QStringLiteral("Sonda"));
    world->ObjectModel()->AddElement(probe);
    // The last step names the property to write and the steps before it find the element; the text
    // "42" is converted to the property's integer.
    AssignByPath(world, QStringLiteral("ObjectModel.FINDELEMENTBYNAME(sonda).Count"), QStringLiteral("42"));
    EXPECT_EQ(probe->Count(), 42);
    // A path may start at any element, and the spaces around the property name are dropped.
    AssignByPath(probe, QStringLiteral(" Label "), QStringLiteral("Lesní úsek"));
    EXPECT_EQ(probe->Label(), QStringLiteral("Lesní úsek"));

    // Every failing path tries to write "1", so a value that wrongly landed in the Count of Sonda
    // would replace the 42 checked at the end.
    auto errorOf = [&](const char *path) {
        try {
            AssignByPath(world, QString::fromUtf8(path), QStringLiteral("1"));
        } catch (const EPluvoError &e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(errorOf("ObjectModel.FINDELEMENTBYNAME(nic).Count"),
              QStringLiteral("Chyba ... nenalezl jsem objekt nic"));
    EXPECT_EQ(errorOf("ObjectModel.FINDELEMENTBYNAME(Sonda).Link.Count"),
              QStringLiteral("Chyba ... nenalezl jsem objekt Link"));
    // Writing is stricter than reading: an unknown property raises here, while a text path ending
    // in one gives an empty text.
    EXPECT_EQ(errorOf("ObjectModel.FINDELEMENTBYNAME(Sonda).Neni"),
              QStringLiteral("Objekt Sonda nemá zapisovatelnou vlastnost Neni"));
    EXPECT_EQ(errorOf("ObjectModel.FINDELEMENTBYNAME(Sonda).Computed"),
              QStringLiteral("Objekt Sonda nemá zapisovatelnou vlastnost Computed"));
    EXPECT_EQ(probe->Count(), 42) << "a failed assignment changes nothing";
}

} // namespace
} // namespace pluvo::test
