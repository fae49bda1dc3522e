// The map-sheet guide: its parts made in their order, its fixed name, its
// pages made of guide classes, pruning to the selected pages, the user map
// spaces, filling from the sheet list, and its storage in model files and
// in the old stream format.

#include "platform/core/elements/OldStream.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/layout/sheets/e_Guide.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace pluvo::test {
namespace {

// Gives each test a new guide with the layout sheet classes already registered. The tests share no
// guide. TearDown frees it before the base class's teardown runs, so the guide never outlives what
// the base sets up.
class GuideTest : public ObjectModelTest {
protected:
    void SetUp() override
    {
        RegisterLayoutSheetClasses();
        guide = std::make_unique<TGuide>();
    }
    void TearDown() override
    {
        guide.reset();
        ObjectModelTest::TearDown();
    }
    // The number of pages of each series in the guide's tree.
    static void countPages(TSpaceTree *node, int &n50, int &n10, int &n5, int &n2)
    {
        // ExistingMatrix gives null for a node that holds no matrix, and that ends the recursion.
        // The counters are only added to, so a caller must zero them before each count.
        TSpaceMatrix *m = node->ExistingMatrix();
        if (!m)
            return;
        for (TElement *column : m->Children())
            for (TElement *space : static_cast<TEntity *>(column)->Children()) {
                // A space of some other class raises no counter, yet the walk still goes down into
                // it.
                if (dynamic_cast<TGuidePage_50 *>(space))
                    ++n50;
                else if (dynamic_cast<TGuidePage_10 *>(space))
                    ++n10;
                else if (dynamic_cast<TGuidePage_5 *>(space))
                    ++n5;
                else if (dynamic_cast<TGuidePage_2 *>(space))
                    ++n2;
                countPages(static_cast<TSpaceTree *>(space), n50, n10, n5, n2);
            }
    }
    std::unique_ptr<TGuide> guide;
};

TEST_F(GuideTest, PartsStandInTheirOrderAndTheNameIsFixed)
{
    guide->SetName(QStringLiteral("Jiný"));
    // The trailing space is part of the fixed name.
    EXPECT_EQ(guide->GetName(), QStringLiteral("Průvodce "));
    EXPECT_EQ(guide->GetPropertyStringByName(QStringLiteral("Name")), QStringLiteral("Průvodce "));
    ASSERT_TRUE(guide->Vectors());
    TMapsZM *zm = guide->ZM();
    EXPECT_NE(zm, guide->ZMSpace()->ZM()) << "the guide's own grid, not its map space's";
    TUserMapSpaces *user = guide->UserMapSpaces();
    TZMSpace *space = guide->ZMSpace();
    TVectors *vectors = guide->Vectors();
    EXPECT_EQ(user->GetName(), QStringLiteral("Uživatelské mapové prostory"));
    EXPECT_EQ(vectors->GetName(), QStringLiteral("Vektorová kresba průvodce"));
    EXPECT_EQ(zm->GetName(), QStringLiteral("ZM"));
    // The getters above are called in another order, with the drawing first and the user spaces
    // after the grid, so this order cannot come from the calls. IndexOf gives -1 for an element
    // that is not a child, so u >= 0 and the rising chain together also prove that all four are
    // children.
    const int u = guide->IndexOf(user), s = guide->IndexOf(space), z = guide->IndexOf(zm), v = guide->IndexOf(vectors);
    EXPECT_TRUE(u >= 0 && u < s && s < z && z < v) << u << ' ' << s << ' ' << z << ' ' << v;
    // Reading them again makes nothing more.
    const int count = guide->GetCount();
    guide->Vectors();
    guide->UserMapSpaces();
    EXPECT_EQ(guide->GetCount(), count);

    // A vector drawing written in its place: the old one goes, the new one
    // is the guide's child.
    auto *other = new TVectors;
    guide->SetVectors(other);
    EXPECT_EQ(guide->Vectors(), other);
    EXPECT_GE(guide->IndexOf(other), 0);
    EXPECT_EQ(guide->GetCount(), count);
}

TEST_F(GuideTest, PruningKeepsTheSelectedPagesAndThoseAboveThem)
{
    TSMO_50 *a = guide->Add_SMO_50_ByName(22, 40, QStringLiteral("ABCD"), QStringLiteral("A"));
    guide->Add_SMO_50_ByName(23, 40, QStringLiteral("EFGH"), QStringLiteral("B"));
    ASSERT_TRUE(dynamic_cast<TGuidePage_50 *>(a));
    // The 1:5000 pages are numbered over the whole 1:50000 sheet, not within their 1:10000 page,
    // so the page at 2,4 takes 3,5 as well as 2,4.
    TSMO_10 *ten = a->Add_SMO_10_ByCR(2, 4);
    ASSERT_TRUE(dynamic_cast<TGuidePage_10 *>(ten));
    a->Add_SMO_10_ByCR(6, 6)->Add_SMO_5_ByCR(6, 6);
    TSMO_5 *kept = ten->Add_SMO_5_ByCR(3, 5);
    ten->Add_SMO_5_ByCR(2, 4);
    ASSERT_TRUE(dynamic_cast<TGuidePage_5 *>(kept));
    TSMO_2 *two = kept->Add_SMO_2_ByCR(0, 1);
    kept->Add_SMO_2_ByCR(1, 1)->SetSelected(true);
    ASSERT_TRUE(dynamic_cast<TGuidePage_2 *>(two));
    a->Add_SMO_25_ByNo(3);
    kept->SetSelected(true);
    // The file name is the sheet's abbreviation followed by the column and the row: ABCD, 3 and 5.
    EXPECT_EQ(static_cast<TGuidePage_5 *>(kept)->FileName(), QStringLiteral("ABCD35"));
    EXPECT_EQ(kept->GetPropertyStringByName(QStringLiteral("CIT")), QStringLiteral("False"));

    // Before this call the tree holds two 1:50000, two 1:10000, three 1:5000 and two 1:2000 pages.
    // Sheet EFGH goes, as do the 1:10000 page at 6,6 with its only child and the 1:5000 page at
    // 2,4, since none of them is selected or stands above a selected page.
    guide->FreeEmptySpaces(true);
    int n50 = 0, n10 = 0, n5 = 0, n2 = 0;
    countPages(guide.get(), n50, n10, n5, n2);
    EXPECT_EQ(n50, 1);
    EXPECT_EQ(n10, 1);
    EXPECT_EQ(n5, 1);
    EXPECT_EQ(n2, 2) << "1:2000 pages go only by their own 1:5000 page's pruning";
    // The lookup by point returns the same object, so pruning leaves a kept page in its place and
    // does not build it anew.
    EXPECT_EQ(guide->GetSMO_5(kept->CenterX(), kept->CenterY()), kept);

    // The 1:5000 page's own pruning keeps its selected 1:2000 page.
    kept->FreeEmptySpaces();
    // Without this reset the second count would be added to the first.
    n50 = n10 = n5 = n2 = 0;
    countPages(guide.get(), n50, n10, n5, n2);
    EXPECT_EQ(n2, 1);

    // Without `all` the pages do not prune themselves; nothing is selected
    // in a fresh 1:10000 page, yet it stays while it holds pages.
    TSMO_10 *fresh = guide->Get_SMO_50_ByAbbrev(QStringLiteral("ABCD"))->Add_SMO_10_ByCR(8, 8);
    fresh->Add_SMO_5_ByCR(8, 8);
    guide->FreeEmptySpaces(false);
    n50 = n10 = n5 = n2 = 0;
    countPages(guide.get(), n50, n10, n5, n2);
    // The two are the page at 2,4 left from the first pruning and the fresh one at 8,8.
    EXPECT_EQ(n10, 2);
}

TEST_F(GuideTest, UserMapSpacesAreFoundFromTheLast)
{
    auto space = [](double minX, double minY, double maxX, double maxY, const char *name) {
        auto *s = new TUserMapSpace;
        s->SetName(QLatin1String(name));
        TRectangle *r = s->GetRect();
        r->SetMinX(minX), r->SetMinY(minY), r->SetMaxX(maxX), r->SetMaxY(maxY);
        return s;
    };
    guide->AddUserMapSpace(space(0, 0, 100, 100, "spodni"));
    guide->AddUserMapSpace(space(50, 50, 150, 150, "horni"));
    // The bounds of the collection span all its spaces: 150 comes from the second, 0 from the
    // first.
    EXPECT_EQ(guide->UserMapSpaces()->MaxX(), 150.0);
    EXPECT_EQ(guide->UserMapSpaces()->MinY(), 0.0);
    // The point 60,60 lies in both rectangles and the one added later wins. Edges count as inside:
    // 150,150 is the upper corner of the second, and 100,20 is on the right edge of the first but
    // below the second, which starts at 50. The point 160,10 is outside both and gives null.
    struct Case {
        double x, y;
        const char *name;
    } cases[] = {{10, 10, "spodni"}, {60, 60, "horni"}, {150, 150, "horni"}, {100, 20, "spodni"}, {160, 10, nullptr}};
    for (const Case &c : cases) {
        TUserMapSpace *found = guide->GetUserMapSpace(c.x, c.y);
        EXPECT_EQ(found ? found->GetName() : QString(), c.name ? QLatin1String(c.name) : QString()) << c.x << ' ' << c.y;
    }
}

TEST_F(GuideTest, FilledFromTheProgramsSheetListAndStoredInAModelFile)
{
    QTemporaryDir dir;
    const QString before = ProgramFolder();
    // The program folder is shared by the whole process, so the former one is kept and put back at
    // the end. QTemporaryDir gives its path without a closing slash, so one is added.
    SetProgramFolder(dir.path() + QLatin1Char('/'));
    {
        // The end of this block closes the file, so its bytes are written out before the guide
        // reads the list.
        QFile f(dir.filePath(QStringLiteral("MAPLSMO.TXT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A row holds the sheet's column, row, abbreviation and name, so EFGH is later expected
        // under the name Druhy.
        f.write("SL RA ZKR  NAZEV\r\n  22 40 ABCD Prvni\r\n  23 40 EFGH Druhy\r\n");
    }
    ASSERT_TRUE(guide->CreateByStandardScript());
    TGuide byRasters;
    ASSERT_TRUE(byRasters.CreateByRasters());
    for (TGuide *g : {guide.get(), &byRasters}) {
        TSMO_50 *sheet = g->Get_SMO_50_ByAbbrev(QStringLiteral("EFGH"));
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(dynamic_cast<TGuidePage_50 *>(sheet));
        EXPECT_EQ(sheet->GetName(), QStringLiteral("Druhy"));
    }
    // Through its published action, as a script fills it.
    TGuide scripted;
    scripted.SetPropertyStringByName(QStringLiteral("CreateByStandardScript"), QStringLiteral("True"));
    EXPECT_TRUE(scripted.Get_SMO_50_ByAbbrev(QStringLiteral("ABCD")));

    guide->Get_SMO_50_ByAbbrev(QStringLiteral("ABCD"))->Add_SMO_10_ByCR(0, 0)->Add_SMO_5_ByCR(1, 1)->SetSelected(true);
    auto *user = new TUserMapSpace;
    user->SetName(QStringLiteral("Můj list"));
    user->SetScale(2500);
    guide->AddUserMapSpace(user);
    guide->Vectors()->AddElement(new TOwnerEntity);
    const QString file = dir.filePath(QStringLiteral("pruvodce.zuk"));
    SaveModelFile(guide.get(), file);
    std::unique_ptr<TElement> loaded(LoadModelFile(file));
    auto *back = dynamic_cast<TGuide *>(loaded.get());
    ASSERT_TRUE(back);
    // Taken before any part is asked for, because a getter makes a part that it does not find and
    // would raise the count.
    const int count = back->GetCount();
    ASSERT_TRUE(back->UserMapSpaces());
    EXPECT_EQ(back->GetCount(), count) << "the stored parts are found again, none made";
    ASSERT_EQ(back->UserMapSpaces()->GetCount(), 1);
    EXPECT_EQ(back->UserMapSpaces()->Get(0)->GetName(), QStringLiteral("Můj list"));
    EXPECT_EQ(back->Vectors()->GetCount(), 1);
    // The page was added through the 1:10000 page at 0,0 but is found from the 1:50000 sheet by
    // the same numbers 1,1.
    TSMO_5 *five = back->Get_SMO_50_ByAbbrev(QStringLiteral("ABCD"))->Get_SMO_5_ByCR(1, 1);
    ASSERT_TRUE(dynamic_cast<TGuidePage_5 *>(five));
    EXPECT_TRUE(five->Selected());

    // A missing list is said once and leaves the guide empty.
    QFile::remove(dir.filePath(QStringLiteral("MAPLSMO.TXT")));
    port::ScriptedHost host;
    // The host is a local object, so it is unset again below while it still exists.
    port::setHost(&host);
    TGuide empty;
    EXPECT_FALSE(empty.CreateByStandardScript());
    port::setHost(nullptr);
    EXPECT_EQ(host.messages().size(), 1);
    // A failed reading does not even make an empty matrix.
    EXPECT_FALSE(empty.HasMatrix());
    SetProgramFolder(before);
}

TEST_F(GuideTest, OldStreamRecordReferencesThePartsAndConvertsAForeignDrawing)
{
    TVectors *vectors = guide->Vectors();
    TUserMapSpaces *user = guide->UserMapSpaces();
    // Makes the matrix, since ExistingMatrix on the next line would give null for a guide that has
    // none.
    guide->Matrix();
    // IDs as the stream numbers the elements: the matrix, the drawing, the
    // user spaces, the base-map space and its grid at 0 to 4.
    guide->ExistingMatrix()->SetID(0);
    vectors->SetID(1);
    user->SetID(2);
    guide->ZMSpace()->SetID(3);
    guide->ZM()->SetID(4);
    TValueWriter writer;
    guide->Save(writer);

    // Load finds the parts by their position here, so the elements must be added in the order of
    // the IDs set above: matrix 0, drawing 1, user spaces 2, base-map space 3, grid 4.
    std::unique_ptr<TQuickEntity> index(new TQuickEntity);
    index->AddElement(new TSpaceMatrix);
    // The drawing stored as a plain entity with two children.
    auto *foreign = new TOwnerEntity;
    foreign->SetName(QStringLiteral("Kresba"));
    foreign->AddElement(new TOwnerEntity);
    foreign->AddElement(new TOwnerEntity);
    index->AddElement(foreign);
    auto *spaces = new TUserMapSpaces;
    index->AddElement(spaces);
    index->AddElement(new TZMSpace);
    index->AddElement(new TMapsZM);
    TValueReader reader(writer.Data());
    // The class name stands first in the record and must be read off before Load, which goes on
    // from there.
    EXPECT_EQ(reader.ReadString(), QStringLiteral("TGuide"));
    std::unique_ptr<TGuide> back(new TGuide);
    back->Load(reader, index.get());
    // Load must take exactly what Save wrote; a value too few or too many would shift every record
    // after it.
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(back->UserMapSpaces(), spaces);
    TVectors *converted = back->Vectors();
    ASSERT_TRUE(converted);
    EXPECT_NE(static_cast<TElement *>(converted), static_cast<TElement *>(foreign));
    EXPECT_EQ(converted->GetName(), QStringLiteral("Kresba"));
    EXPECT_EQ(converted->GetCount(), 2);
    // The plain entity was the guide's child and is freed with it gone.
    EXPECT_EQ(back->IndexOf(foreign), -1);
    // The guide now holds parts that the index also lists, so the guide goes first and the index
    // is emptied before its own end.
    back.reset();
    index->Clear();
}

} // namespace
} // namespace pluvo::test
