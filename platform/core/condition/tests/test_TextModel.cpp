// The text model and the interpretation tables.

#include "ConditionFixtures.h"
#include "platform/core/testing/ObjectModelTest.h"

#include "platform/core/condition/ConditionParser.h"
#include "platform/core/condition/InterpretTable.h"
#include "platform/core/condition/e_TextModel.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/values/e_TypeElements.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace pluvo::test {
namespace {

class TextModelTest : public pluvo::test::ObjectModelTest {
protected:
    void SetUp() override
    {
        registerConditionTestClasses();
        RegisterTextModelClasses();
        RegisterInterpretTableClasses();
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without
        // its directory.
        ASSERT_TRUE(dir.isValid());
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        // ASSERT macros return without a value, so a helper that has to return the path uses
        // EXPECT.
        EXPECT_TRUE(WriteFileSafely(path, bytes));
        return path;
    }

    QTemporaryDir dir;
};

// ------------------------------------------------------------- text model

TEST_F(TextModelTest, BlockIsBuiltByPropertyAssignment)
{
    TFormatedTextBlock block;
    // Assigning "True" works as a command: the block makes a style of its own, which the next
    // assignment can then reach.
    SetPropertyTextByName(&block, QStringLiteral("NewStyle"), QStringLiteral("True"));
    ASSERT_NE(block.GetParagraphStyle(), nullptr);
    SetPropertyTextByName(block.GetParagraphStyle(), QStringLiteral("LineHeight"), QStringLiteral("2.5"));
    EXPECT_EQ(block.GetParagraphStyle()->LineHeight(), 2.5);

    SetPropertyTextByName(&block, QStringLiteral("NextParagraphName"), QStringLiteral("r1"));
    TParagraph *r1 = block.ActualParagraph();
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->GetName(), QStringLiteral("r1"));
    r1->SetText(QStringLiteral("Věk: "));
    SetPropertyTextByName(r1, QStringLiteral("NextTextName"), QStringLiteral("pevný"));
    auto *variable = new TVariableText;
    variable->SetName(QStringLiteral("VEK"));
    // The paragraph keeps this very object as its second item; the first one it made itself from
    // NextTextName.
    r1->SetNextText(variable);
    EXPECT_EQ(r1->GetCount(), 2);
    EXPECT_EQ(r1->Get(0)->ClassName(), QStringLiteral("TFormatedText"));
    EXPECT_EQ(r1->Get(1), variable);

    block.SetNextParagraphName(QStringLiteral("r2"));
    EXPECT_EQ(block.ActualParagraph()->GetName(), QStringLiteral("r2"));
    // The lookup ignores case, so R1 finds r1. A lookup that fails clears the actual paragraph
    // instead of leaving r1 in place.
    block.SetFindParagraphName(QStringLiteral("R1"));
    EXPECT_EQ(block.ActualParagraph(), r1);
    block.SetFindParagraphName(QStringLiteral("none"));
    EXPECT_EQ(block.ActualParagraph(), nullptr);
    block.SetNextParagraph(nullptr);
    EXPECT_EQ(block.ActualParagraph(), nullptr);

    // A paragraph freed after it was made actual reads as none.
    block.SetFindParagraphName(QStringLiteral("r2"));
    block.FreeElement(block.ActualParagraph());
    EXPECT_EQ(block.ActualParagraph(), nullptr);
}

TEST_F(TextModelTest, StylesBelongToFormattedTextsOnly)
{
    TPlainText plain;
    textmodel::TTextStyle style;
    // style lives on the stack, so plain must not adopt it: an owning text would later free it.
    plain.SetTextStyle(&style);
    plain.SetNewStyle(true);
    EXPECT_EQ(plain.GetTextStyle(), nullptr);
    EXPECT_EQ(plain.GetCount(), 0);

    TFormatedText text;
    text.SetNewStyle(true);
    textmodel::TTextStyle *first = text.GetTextStyle();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ClassName(), QStringLiteral("TTextStyle"));
    first->SetTextSize(12);
    // False is no request to delete: the style and its size stay. True replaces the style, so the
    // size falls back to 0, and the count of 1 shows that the old one did not stay behind as a
    // child.
    text.SetNewStyle(false);
    EXPECT_EQ(text.GetTextStyle(), first);
    EXPECT_EQ(text.GetTextStyle()->TextSize(), 12);
    text.SetNewStyle(true); // the old style is freed (ASan watches)
    EXPECT_EQ(text.GetTextStyle()->TextSize(), 0);
    EXPECT_EQ(text.GetCount(), 1);

    // A style freed through the published action is gone from the text.
    SetObjectPropertyByName(&text, QStringLiteral("ElementToFree"), text.GetTextStyle());
    EXPECT_EQ(text.GetTextStyle(), nullptr);
    text.SetNewStyle(true);
    EXPECT_NE(text.GetTextStyle(), nullptr);

    TParagraph paragraph;
    paragraph.SetNewStyle(true);
    EXPECT_NE(paragraph.GetParagraphStyle(), nullptr);
    // One slot holds either kind of style. GetParagraphStyle answers null when a mere text style
    // is in it, so null does not mean that the paragraph has no style.
    paragraph.SetTextStyle(new textmodel::TTextStyle);
    EXPECT_EQ(paragraph.GetParagraphStyle(), nullptr); // not a paragraph style
    EXPECT_NE(paragraph.GetTextStyle(), nullptr);
}

TEST_F(TextModelTest, PlainBlockLoadsItsFile)
{
    TPlainTextBlock block;
    // Setting the name loads the file at once and reports through Error() instead of throwing: 11
    // for an empty name, 12 for a missing file, 0 after a good load.
    block.SetFileName(QString());
    EXPECT_EQ(block.Error(), 11);
    block.SetFileName(dir.filePath(QStringLiteral("chybi.txt")));
    EXPECT_EQ(block.Error(), 12);
    // The bytes start with a UTF-8 byte-order mark and use CRLF. Neither may show up in the lines,
    // and the last line end adds no empty third line.
    const QString path =
        writeFile(QStringLiteral("radky.txt"), QByteArray("\xEF\xBB\xBFprvn\xC3\xAD\r\ndruh\xC3\xBD\r\n"));
    block.SetFileName(path);
    EXPECT_EQ(block.Error(), 0);
    EXPECT_EQ(block.Lines(), (QStringList{QStringLiteral("první"), QStringLiteral("druhý")}));
    block.SetLinesText(QStringLiteral("a\nb"));
    EXPECT_EQ(block.Lines(), (QStringList{"a", "b"}));
    EXPECT_TRUE(block.LoadFromFile(path));
    // Loading replaces the two lines set just before; appending would give four.
    EXPECT_EQ(block.Lines().size(), 2);
}

// ------------------------------------------------------ interpretation tables

class InterpretTableTest : public TextModelTest {
protected:
    QString answer(TResultTool &table, TElement *element)
    {
        table.SetInput(element);
        table.DoIt();
        return table.Result();
    }
};

TEST_F(InterpretTableTest, FirstTrueRowGivesTheResult)
{
    std::unique_ptr<TStandElement> old(NewStand(QStringLiteral("a"), QStringLiteral("SM"), 120));
    old->SetODD(7);
    std::unique_ptr<TStandElement> young(NewStand(QStringLiteral("b"), QStringLiteral("BK"), 20));

    TInterpretTable table;
    table.SetElseValue(QStringLiteral("jiné"));
    table.SetNextItem(QStringLiteral("VEK > 100, 1"));
    table.SetNextItem(QStringLiteral("VEK > 100, 'stare'"));
    // An empty condition is no catch-all: at VEK 20 the answer is the else value, not 5.
    table.SetNextItem(QStringLiteral(", 5"));
    EXPECT_EQ(answer(table, old.get()), QStringLiteral("1"));
    EXPECT_EQ(answer(table, young.get()), QStringLiteral("jiné"));

    TInterpretTable words;
    words.SetNextItem(QStringLiteral("VEK > 100, 'stare'"));
    words.SetNextItem(QStringLiteral("DR_ZKR = 'SM', ODD * 10"));
    words.SetNextItem(QStringLiteral("VEK < 100, VEK / 8"));
    EXPECT_EQ(answer(words, old.get()), QStringLiteral("stare"));
    old->SetVEK(50);
    // With VEK 50 the first row fails and the second gives 7 * 10; the third holds as well but
    // comes too late. The BK stand does reach the third row, where 20 / 8 keeps its fraction.
    EXPECT_EQ(answer(words, old.get()), QStringLiteral("70"));
    // A Float result reads in the text form of a float value.
    EXPECT_EQ(answer(words, young.get()), QStringLiteral(" 2.50000000000000E+0000"));
    // An element no row holds for: no input at all.
    EXPECT_EQ(answer(words, nullptr), QString());

    // The row is cut at its first comma; the item is named by the row.
    TITItem item;
    item.SetText(QStringLiteral("VEK > 1, 5, 6"));
    EXPECT_EQ(item.Result(), QStringLiteral("5, 6"));
    EXPECT_EQ(item.Text(), QStringLiteral("VEK > 1, 5, 6"));
    EXPECT_EQ(item.Expression(), nullptr);
    // A row without a comma is ignored and the item keeps its former content.
    item.SetText(QStringLiteral("no comma"));
    EXPECT_EQ(item.Text(), QStringLiteral("VEK > 1, 5, 6"));
    item.SetText(QStringLiteral("VEK > 1, VEK"));
    EXPECT_NE(item.Expression(), nullptr);
    // The expression of the row before has to go, or the item would go on computing VEK instead of
    // answering 9.
    item.SetText(QStringLiteral("VEK > 1, 9"));
    EXPECT_EQ(item.Expression(), nullptr);
    EXPECT_EQ(item.Result(), QStringLiteral("9"));
    // Quotes do not protect a comma. The cut leaves "DR_ZKR = 'a" as the condition, which does not
    // parse, and here the setter itself throws.
    EXPECT_THROW(item.SetText(QStringLiteral("DR_ZKR = 'a,b', 1")), SyntaxExcept);
}

TEST_F(InterpretTableTest, TableFileLoadsRowsInOrder)
{
    const QString path = writeFile(QStringLiteral("tabulka.txt"),
                                   QByteArray("VEK > 100, 'star\xC3\xBD'\r\nVEK > 50, 2\r\nVEK >= 0, 3\r\n"));
    TInterpretTable table;
    table.SetElseValue(QStringLiteral("nic"));
    table.SetFileName(path);
    EXPECT_EQ(table.GetCount(), 3);
    // At VEK 120 all three rows hold and at 60 the last two, so both answers depend on the file's
    // row order.
    std::unique_ptr<TStandElement> s(NewStand(QStringLiteral("a"), QStringLiteral("SM"), 120));
    EXPECT_EQ(answer(table, s.get()), QStringLiteral("starý"));
    s->SetVEK(60);
    EXPECT_EQ(answer(table, s.get()), QStringLiteral("2"));

    // A UTF-16 file with its byte-order mark.
    QByteArray utf16("\xFF\xFE");
    // The mark FF FE means little-endian, so the low byte of each character goes first.
    for (QChar c : QStringLiteral("VEK > 0, 'ano'\r\n"))
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    TInterpretTable wide;
    wide.SetFileName(writeFile(QStringLiteral("siroky.txt"), utf16));
    EXPECT_EQ(answer(wide, s.get()), QStringLiteral("ano"));

    TInterpretTable missing;
    missing.SetElseValue(QStringLiteral("nic"));
    missing.SetFileName(dir.filePath(QStringLiteral("chybi.txt")));
    EXPECT_EQ(missing.GetCount(), 0);
    EXPECT_EQ(answer(missing, s.get()), QStringLiteral("nic"));

    const QString bad =
        writeFile(QStringLiteral("vadna.txt"), QByteArray("VEK > 1, 1\nVEK > # , 2\nVEK > 2, 3\n"));
    TInterpretTable broken;
    EXPECT_THROW(broken.SetFileName(bad), SyntaxExcept);
    // Loading stops at the bad row: the first row stays in the table and the third is not added.
    EXPECT_EQ(broken.GetCount(), 1);
}

TEST_F(InterpretTableTest, SimpleTableLooksTheValueUp)
{
    TSimpleInterpretTable table;
    table.SetElseValue(QStringLiteral("jiná"));
    table.SetNextItem(QStringLiteral("1,smrk"));
    // Spaces around key and value are dropped, so a VEK of 2 finds "jedle". The next row has no
    // comma and adds nothing, hence the count of 2.
    table.SetNextItem(QStringLiteral(" 2 , jedle "));
    table.SetNextItem(QStringLiteral("bez čárky"));
    EXPECT_EQ(table.GetCount(), 2);
    std::unique_ptr<TStandElement> s(NewStand(QStringLiteral("a"), QStringLiteral("SM"), 2));
    // Nothing happens without a property name.
    EXPECT_EQ(answer(table, s.get()), QString());
    table.SetPropertyName(QStringLiteral("VEK"));
    EXPECT_EQ(answer(table, s.get()), QStringLiteral("jedle"));
    s->SetVEK(3);
    EXPECT_EQ(answer(table, s.get()), QStringLiteral("jiná"));
    s->SetVEK(1);
    EXPECT_EQ(answer(table, s.get()), QStringLiteral("smrk"));
    // Keys added later are found too.
    table.SetNextItem(QStringLiteral("3,buk"));
    // The value 3 fell to the else value a moment ago, so a lookup must also see rows added after
    // earlier lookups.
    s->SetVEK(3);
    EXPECT_EQ(answer(table, s.get()), QStringLiteral("buk"));
}

} // namespace
} // namespace pluvo::test
