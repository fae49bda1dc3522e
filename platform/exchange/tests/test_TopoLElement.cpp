// TopoL map objects: registration, their codes read and written by name
// within their types' ranges, and a block whose line objects in two layers
// share one line saved and loaded back.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/joining/JoiningRegistration.h"

#include <QTemporaryDir>

#include <limits>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Checks the TopoL map objects in three ways: that their classes are registered, that values set
// on a single object in memory read back as expected, and that a small block survives being saved
// and loaded. The fixture registers the joining and exchange modules before each test body, and
// each test then builds its own objects. The in-memory tests go through the property names or the
// typed setters, while the file test builds a tree of layers and compares it with the tree that
// comes back.
class TopoLElements : public GeometryTest {
protected:
    void SetUp() override
    {
        // This runs before every test in the same process, so the two module calls are repeated
        // and must tolerate it.
        GeometryTest::SetUp();
        InitJoiningModule();
        InitExchangeModule();
    }
};

} // namespace

TEST_F(TopoLElements, EveryClassIsRegisteredOrListedAsLeftOut)
{
    // Comparing the joined names with an empty text makes a failure print which classes are
    // unaccounted for.
    EXPECT_EQ(test::UnaccountedClasses().join('\n').toStdString(), "");
    // The assertion ends the test here on a null class, since the next check dereferences the same
    // lookup.
    ASSERT_TRUE(GetRegisteredClass(QStringLiteral("TTopolLineElement")));
    EXPECT_TRUE(GetRegisteredClass(QStringLiteral("TTopolLineElement"))
                    ->inheritsFrom(TRegisteredGeometryElement::staticClass()));
}

// Written as text, each code keeps its type's range: the scripts and tools
// that read them compare the numbers.
TEST_F(TopoLElements, CodesReadBackByNameInTheirRanges)
{
    struct Case {
        const char *name;
        const char *written;
        // Differs from the written number where that does not fit the type: 40000 reads as 40000 -
        // 65536 = -25536, and 300 as 300 - 256 = 44.
        const char *read;
    } cases[] = {
        {"Cislo", "123456", "123456"}, {"Druh", "-5", "-5"},       {"Barva", "32767", "32767"},
        {"Znacka", "40000", "-25536"}, {"Presnost", "200", "200"}, {"Presnost", "300", "44"},
        {"Symbol", "3", "3"},          {"Vyber", "True", "True"},
    };
    for (const Case &c : cases) {
        // A new object for each case keeps the second Presnost case from reading what the first
        // one left.
        TTopolLineElement object;
        object.SetPropertyStringByName(QString::fromLatin1(c.name), QString::fromLatin1(c.written));
        EXPECT_EQ(object.GetPropertyStringByName(QString::fromLatin1(c.name)), QString::fromLatin1(c.read))
            << c.name << " = " << c.written;
    }
}

// A line's four connections read back as set, each with its own number and
// side flag, whatever the others hold; the areas beside the line stay as
// they were.
TEST_F(TopoLElements, LineConnectionsReadBackAsSetInEveryMix)
{
    const qint32 numbers[] = {0, -1, 1, std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min()};
    TTopolLineElement line;
    line.SetLeftArea(-7);
    line.SetRightArea(8);
    EXPECT_EQ(line.DrziSe(), topol::TDrziSe{});
    // Bit i of flags is the side flag of connection i, so 16 values give every mix; flags 5 sets
    // it for k[0] and k[2].
    for (int flags = 0; flags < 16; ++flags) {
        // The shift rotates five numbers over four places, so each place meets each number once;
        // shift 3 gives the largest, the smallest, 0 and -1.
        for (int shift = 0; shift < 5; ++shift) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << ", numbers from " << shift);
            topol::TKohoZaco k[4];
            for (int i = 0; i < 4; ++i)
                k[i] = {numbers[(i + shift) % 5], bool((flags >> i) & 1)};
            const topol::TDrziSe set{{k[0], k[1]}, {k[2], k[3]}};
            // The same line takes all 80 combinations, so a flag or number left over from the
            // round before would show.
            line.SetDrziSe(set);
            const topol::TDrziSe back = line.DrziSe();
            EXPECT_EQ(back, set);
            EXPECT_EQ(back.Levou.Rukou, k[0]);
            EXPECT_EQ(back.Levou.Nohou, k[1]);
            EXPECT_EQ(back.Pravou.Rukou, k[2]);
            EXPECT_EQ(back.Pravou.Nohou, k[3]);
        }
    }
    EXPECT_EQ(line.LeftArea(), -7);
    EXPECT_EQ(line.RightArea(), 8);
}

TEST_F(TopoLElements, WithoutABlockThereIsNoObjectRegister)
{
    TTopolPointElement point;
    EXPECT_EQ(point.ObjectRegister(), nullptr);
}

// Both line objects are given the same line pointer, and each gets different codes, so a mix-up of
// the two after loading would be noticed.
TEST_F(TopoLElements, LineObjectsOfTwoLayersSharingALineComeBackShared)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto *block = new TRectEntity;
    auto *roads = new TPolyLineCollection;
    auto *borders = new TPolyLineCollection;
    block->AddElement(roads);
    block->AddElement(borders);
    TPolyLineElement *line = makeLine({{0, 0}, {10, 0}, {10, 5}});
    auto *road = new TTopolLineElement;
    road->SetGeometry(line);
    road->SetDruh(7);
    road->SetSymbol(2);
    auto *border = new TTopolLineElement;
    border->SetGeometry(line);
    border->SetBarva(-1);
    border->SetPresnost(3);
    roads->AddElement(road);
    borders->AddElement(border);

    const QString file = dir.filePath(QStringLiteral("blok.zuk"));
    SaveModelFile(block, file);
    std::unique_ptr<TElement> loaded(LoadModelFile(file));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(compareGeometryTrees(block, loaded.get()), QString());
    auto *back = dynamic_cast<TRectEntity *>(loaded.get());
    ASSERT_TRUE(back && back->GetCount() == 2);
    // Roads were added to the block before borders, so the children at 0 and 1 are expected in
    // that order.
    auto *road2 =
        dynamic_cast<TTopolLineElement *>(dynamic_cast<TEntity *>(back->Children().at(0))->Children().at(0));
    auto *border2 =
        dynamic_cast<TTopolLineElement *>(dynamic_cast<TEntity *>(back->Children().at(1))->Children().at(0));
    ASSERT_TRUE(road2 && border2);
    EXPECT_EQ(road2->Druh(), 7);
    EXPECT_EQ(road2->Symbol(), 2);
    EXPECT_EQ(border2->Barva(), -1);
    EXPECT_EQ(border2->Presnost(), 3);
    // Without this check two missing geometries would compare equal below and the test would pass.
    ASSERT_TRUE(road2->Geometry());
    // The pointers are compared, not the coordinates: two separate but equal lines would mean the
    // sharing was lost.
    EXPECT_EQ(road2->Geometry(), border2->Geometry());
    delete block;
}
