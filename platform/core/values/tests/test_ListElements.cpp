/*
 * Checks the integer list, the named-text list and the property list from the value layer. Tests
 * build a list on the stack, feed it through its writers and compare the items by index, name or
 * joined text. Some writes go through the by-name property calls, which reach a published property
 * or, in a text list, fall back to an item. The file tests work in a temporary folder and compare
 * raw bytes, since encoding and line ends are part of the result. The last test checks that the
 * value classes receive consecutive registry numbers.
 */
#include "platform/core/testing/TestClasses.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/values/e_ListElements.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace pluvo;

namespace {

QList<qint32> values(const TIntegerListElement &l)
{
    QList<qint32> out;
    for (int i = 0; i < l.GetCount(); ++i)
        out << l.GetInteger(i);
    return out;
}

QStringList names(const TStringListElement &l)
{
    QStringList out;
    for (int i = 0; i < l.GetCount(); ++i)
        out << l.GetNameAtIndex(i);
    return out;
}

} // namespace

// The three rows feed the same numbers 5, 3, 5, 9, -1. With Sorted alone, 3 goes before 5, the
// second 5 is dropped, 9 goes last and -1 first, which gives -1, 3, 5, 9.
TEST(IntegerList, SortedWithAndWithoutDuplicates)
{
    struct Row {
        bool sorted, duplicates;
        QList<qint32> expected;
    } rows[] = {
        {false, false, {5, 3, 5, 9, -1}},
        {true, false, {-1, 3, 5, 9}},
        {true, true, {-1, 3, 5, 5, 9}},
    };
    for (const Row &r : rows) {
        TIntegerListElement l;
        // Both flags are plain fields that AddInteger consults, so they must be set before the
        // first value. Setting them later would not reorder what is already there.
        l.Sorted = r.sorted;
        l.Duplicates = r.duplicates;
        EXPECT_TRUE(l.NoValue());
        for (qint32 v : {5, 3, 5, 9, -1})
            l.AddInteger(v);
        EXPECT_EQ(values(l), r.expected);
        EXPECT_TRUE(l.ValueExists(9));
        EXPECT_FALSE(l.ValueExists(4));
        EXPECT_FALSE(l.NoValue());
    }
}

TEST(IntegerList, ValuesStringSkipsPartsThatAreNoInteger)
{
    TIntegerListElement l;
    // Splitting gives "1", "x", "2" and an empty part after the last comma; the two that are no
    // integer are passed over without an error.
    l.SetPropertyStringByName("ValuesString", "1, x ,2,");
    EXPECT_EQ(values(l), (QList<qint32>{1, 2}));
    // The setter adds to the list and does not clear it first, so the two earlier items stay.
    l.SetValuesString("");
    EXPECT_EQ(l.GetCount(), 2);
    l.PutInteger(0, 7);
    EXPECT_EQ(l.GetInteger(0), 7);
}

TEST(StringList, SeparatorDefaultsToCommaOnFirstUse)
{
    TStringListElement l;
    EXPECT_TRUE(l.Separator().isNull());
    l.AddNameString("a", "1");
    l.AddNameString("b", "2");
    EXPECT_EQ(l.ValuesString(), "1,2");
    EXPECT_EQ(l.Separator(), QChar(','));
    EXPECT_EQ(l.NamesString(), "a,b");
    EXPECT_EQ(l.NameIsValueString(), "a=1,b=2");
    // The separator is applied when the text is joined and is not kept in the items, so a change
    // shows at the next read.
    l.SetSeparator(';');
    EXPECT_EQ(l.ValuesString(), "1;2");
}

TEST(StringList, JoiningAndSplittingWriters)
{
    TStringListElement l;
    l.SetNamesString(" x , y ");
    EXPECT_EQ(names(l), (QStringList{"x", "y"}));
    // Part i goes to item i; the rest are appended.
    l.SetValuesString("1, 2 ,3");
    // Two items existed and three parts came, so the third part is appended as a new item.
    EXPECT_EQ(l.GetCount(), 3);
    EXPECT_EQ(l.GetStringByName("x"), "1");
    EXPECT_EQ(l.GetStringByName("Y"), "2");
    EXPECT_EQ(l.GetString(2), "3");
    // Here a part without "=" adds nothing, so the count goes from 3 to 5. AddStringList differs:
    // it turns such a line into an item with that name.
    l.SetNameIsValueString("p=4,noequals,q = 5");
    EXPECT_EQ(l.GetCount(), 5);
    EXPECT_EQ(l.GetIntegerByName("q"), 5);
    EXPECT_EQ(l.GetIntegerByName("missing"), 0);
}

TEST(StringList, PropertyBagTakesUnpublishedNames)
{
    test::registerTestClasses();
    TStringListElement l;
    // The class publishes no such property, so the write creates an item, which is then found
    // without regard to case.
    l.SetPropertyStringByName("Barva", "zelená");
    EXPECT_EQ(l.GetCount(), 1);
    EXPECT_EQ(l.GetPropertyStringByName("barva"), "zelená");
    // A published name is the property, not an item.
    l.SetPropertyStringByName("Simple", "True");
    EXPECT_TRUE(l.Simple());
    EXPECT_EQ(l.GetCount(), 1);
    // Writer and reader both match names without regard to case, so writing "barva" changes what
    // "BARVA" reads.
    l.SetStringByName("barva", "modrá");
    EXPECT_EQ(l.GetStringByName("BARVA"), "modrá");
    // Items hold texts, so a number makes a round trip through its text form and must come back
    // equal.
    l.SetDoubleByName("d", 2.5);
    EXPECT_DOUBLE_EQ(l.GetDoubleByName("d"), 2.5);
    l.SetIntegerByName("i", -4);
    EXPECT_EQ(l.GetIntegerByName("i"), -4);
    l.SetStringByName("ano", "ANO");
    EXPECT_TRUE(l.GetBooleanByName("ano"));
    EXPECT_FALSE(l.GetBooleanByName("missing"));
}

TEST(StringList, StringListLinesAndParamToNames)
{
    TStringListElement l;
    // The empty line is skipped, "plain" becomes a name with an empty value, and the blanks around
    // "b" and "2" are trimmed.
    l.AddStringList({"a=1", "", "plain", " b = 2 "});
    EXPECT_EQ(names(l), (QStringList{"a", "plain", "b"}));
    EXPECT_EQ(l.GetStringByName("b"), "2");
    // AddString puts the whole text into the value. ParamToNames then splits it, so "k = v" ends
    // as name "k" and value "v".
    l.AddString("k = v");
    l.ParamToNames();
    EXPECT_EQ(l.GetNameAtIndex(3), "k");
    EXPECT_EQ(l.GetString(3), "v");
    // The result holds the values and not the names, hence the empty entry for "plain".
    EXPECT_EQ(l.CreateStringList(), (QStringList{"1", "", "2", "v"}));
    EXPECT_THROW(l.GetString(10), std::out_of_range);
    // The new element takes the place of item 0, so the count stays 4.
    l.PutSElems(0, TStringElement::CreateAll("z", "26"));
    EXPECT_EQ(l.GetNameAtIndex(0), "z");
    EXPECT_EQ(l.GetCount(), 4);
}

TEST(StringList, FilesKeepTheirEncodingAndAreReplacedWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("seznam.txt");
    {
        // The inner block closes the file, so the bytes are on disk before the list reads them.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The literal is cut after some escapes because a hex escape swallows each hex digit that
        // follows: "\xf8e" would be read as one escape.
        f.write("kraj=St\xf8"
                "edo\xe8"
                "esk\xfd\r\nPraha\r\n"); // Windows-1250
    }
    TStringListElement l;
    l.LoadFromFile(path);
    EXPECT_EQ(l.GetStringByName("kraj"), "Středočeský");
    EXPECT_EQ(names(l), (QStringList{"kraj", "Praha"}));
    l.AddNameString("obec", "Říčany");
    ASSERT_TRUE(l.SaveToFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Saving must keep both the Windows-1250 bytes and the CRLF line ends of the file it replaces.
    EXPECT_TRUE(bytes.startsWith("kraj=St\xf8"
                                 "edo\xe8"
                                 "esk\xfd\r\n"));
    EXPECT_TRUE(bytes.contains("obec=\xd8\xed\xe8"
                               "any"));
    // Replacing the file must leave no helper file behind in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"seznam.txt"});

    TStringListElement simple;
    simple.SetSimple(true);
    // With Simple set, the saved line is the name alone: name "a" with value "1" is written as
    // "a".
    simple.AddNameString("a", "1");
    ASSERT_TRUE(simple.SaveToFile(dir.filePath("new.txt")));
    DecodedText text;
    ASSERT_TRUE(ReadTextFile(dir.filePath("new.txt"), text));
    EXPECT_EQ(text.text, "a\r\n");
    // A missing file adds nothing.
    simple.LoadFromFile(dir.filePath("none.txt"));
    EXPECT_EQ(simple.GetCount(), 1);
    EXPECT_FALSE(simple.SaveToFile(dir.filePath("no/such/folder/x.txt")));
}

// Writing the published SaveToFile is how a script writes its result: a
// failed write is an error naming the file and the reason, also through the
// text writers of properties (which only show a text that does not fit).
TEST(StringList, AFailedSaveThroughThePropertyIsAnError)
{
    test::registerTestClasses();
    QTemporaryDir dir;
    TStringListElement list;
    list.AddNameString("a", "1");
    const QString missing = dir.filePath("chybi/x.txt");
    try {
        SetPropertyTextByName(&list, "SaveToFile", missing);
        // Reached when nothing was thrown; without it a silent failure to save would pass the
        // test.
        ADD_FAILURE() << "no error";
    } catch (const EPropertyActionFailed &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Soubor %1 nelze uložit: ").arg(missing)));
        // The message must be longer than its fixed beginning, which proves that a reason follows
        // without fixing its wording.
        EXPECT_GT(e.message().size(), QStringLiteral("Soubor %1 nelze uložit: ").arg(missing).size());
    }
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_NO_THROW(SetPropertyTextByName(&list, "SaveToFile", dir.filePath("x.txt")));
    EXPECT_TRUE(QFile::exists(dir.filePath("x.txt")));
}

TEST(PropertyList, FillsFromAnElementWithNegation)
{
    test::registerTestClasses();
    test::TTestElement e;
    e.SetCount(-5);
    e.SetLabel("štítek");
    TPropertyList l;
    l.SetDelimiter(" | ");
    EXPECT_EQ(l.Catenation(), "");
    l.SetElement(&e); // empty list: nothing
    // A leading "-" asks for the negated property: -5 becomes "5" because the two signs cancel,
    // while a text gets "-" put in front.
    l.SetNextName("-Count");
    l.SetNextName("Label");
    l.SetNextName("-Label");
    // Without an element the values stay empty but the names remain, so the next call can still
    // fill them.
    l.SetElement(nullptr);
    EXPECT_EQ(l.GetString(0), "");
    l.SetElement(&e);
    EXPECT_EQ(l.GetString(0), "5");
    EXPECT_EQ(l.GetString(1), "štítek");
    EXPECT_EQ(l.GetString(2), "-štítek");
    EXPECT_EQ(l.GetPropertyStringByName("Catenation"), "5 | štítek | -štítek");
}

TEST(TypeRegistration, TwelveClassesInOrder)
{
    test::registerTestClasses();
    RegisterTypeElementClasses();
    RegisterTypeElementClasses(); // idempotent
    const char *order[] = {"TTypeElement",    "TBooleanElement",     "TCharElement",       "TByteElement",
                           "TFloatElement",   "TStringElement",      "TPathElement",       "TIntegerElement",
                           "TPointerElement", "TIntegerListElement", "TStringListElement", "TPropertyList"};
    // Numbers are compared with that of the first class, so the test does not depend on how many
    // classes were registered earlier. It does require that no other class comes between the
    // twelve.
    const int first = PluvoClasses()->GetPluvoClassByName(order[0])->GetID();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(PluvoClasses()->GetPluvoClassByName(order[i])->GetID(), first + i) << order[i];
}
