// Version-3.0 model files: the old property-object classes are read as
// the current TopoL elements, which either take over their geometries or
// name them by their attributes; other classes keep their names.

#include "gis/models/forest/build/t_Kyr30Loader.h"
#include "gis/models/forest/build/tests/BuildTestSupport.h"
#include "gis/models/forest/build/tests/Kyr30Fixtures.h"
#include "gis/models/forest/build/tests/fuzz_Kyr30Loader.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace pluvo;
using namespace pluvo::buildtest;

namespace {

class Kyr30Loader : public BuildTest {
protected:
    // The name is fixed, so a second call in one test would overwrite the first file. The QFile
    // closes when it goes out of scope on return, which completes the content before a loader
    // opens the path.
    QString writeFile(const std::vector<Kyr30Object> &objects)
    {
        const QString path = files.filePath(QStringLiteral("mapa30.zuk"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(Kyr30ModelFile(objects));
        return path;
    }
    QTemporaryDir files;
};

TEST_F(Kyr30Loader, OldClassNamesAreTheCurrentTopolClasses)
{
    // Old names are matched without regard to case. A name that is not an old property class gives
    // an empty string, not the name itself, as "TAreaElement" shows.
    const struct {
        const char *old, *current;
    } cases[] = {{"TTopolAreaProps", "TTopolAreaElement"}, {"TTOPOLAREAPROPS", "TTopolAreaElement"},
                 {"ttopollineprops", "TTopolLineElement"}, {"TTopolPointProps", "TTopolPointElement"},
                 {"TTopolTextProps", "TTopolTextElement"},  {"TAreaElement", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(Kyr30ClassName(QLatin1String(c.old)), QLatin1String(c.current)) << c.old;
}

TEST_F(Kyr30Loader, WithoutTopolElementsGeometriesAreNamedByTheirAttributes)
{
    std::vector<Kyr30Object> objects = Kyr30SampleObjects();
    // The upper-case name sends the loader itself through the case-blind match, not just the name
    // function tested above.
    objects[0].propsClass = QStringLiteral("TTOPOLAREAPROPS");
    // No TopolElements are set on this loader, and that selects the naming of geometries instead
    // of their takeover.
    TKyr30Loader loader;
    loader.SetFileName(writeFile(objects));
    loader.DoIt();
    // The loaded tree is the caller's to free.
    std::unique_ptr<TElement> root(loader.Output());
    auto *data = ElementAs<TEntity>(root.get());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetName(), QStringLiteral("DATA"));
    // Property objects and geometries alternate: the objects stand at 0 and 2, their geometries at
    // 1 and 3.
    ASSERT_EQ(data->GetCount(), 4);
    auto *areaProps = ElementAs<TTopolAreaElement>(data->Get(0));
    ASSERT_TRUE(areaProps) << "the upper-case old name is read as the area element";
    EXPECT_FALSE(areaProps->Geometry()) << "it takes no geometry";
    auto *area = ElementAs<TAreaElement>(data->Get(1));
    ASSERT_TRUE(area);
    // The attributes of the object before the geometry, joined by commas; the takeover test reads
    // the same sample as Druh 3, Barva 12 and Presnost 2, the first, second and fourth numbers
    // here.
    EXPECT_EQ(area->GetName(), QStringLiteral("3,12,0,2"));
    EXPECT_EQ(area->GetCount(), 5) << "the vertices";
    EXPECT_TRUE(ElementAs<TTopolLineElement>(data->Get(2)));
    EXPECT_EQ(data->Get(3)->GetName(), QStringLiteral("5,2,1001,1"));
    EXPECT_EQ(loader.LastGeometry(), data->Get(3));
    EXPECT_EQ(loader._AS(), -1) << "the last class record was the root's";
}

TEST_F(Kyr30Loader, WithTopolElementsTheyTakeOverTheirGeometries)
{
    TKyr30Loader loader;
    TOwnerEntity target;
    loader.SetPropertyStringByName(QStringLiteral("FileName"), writeFile(Kyr30SampleObjects()));
    // Setting this entity is what switches the loader to the takeover; the test looks at nothing
    // inside it.
    loader.SetTopolElements(&target);
    EXPECT_EQ(loader.NumberToPropertyName(0), QStringLiteral("FileName"));
    EXPECT_EQ(loader.NumberToPropertyName(1), QStringLiteral("TopolElements"));
    loader.DoIt();
    std::unique_ptr<TElement> root(loader.Output());
    auto *data = ElementAs<TEntity>(root.get());
    ASSERT_TRUE(data);
    auto *areaObject = ElementAs<TTopolAreaElement>(data->Get(0));
    ASSERT_TRUE(areaObject);
    // Compared as pointers: the element refers to the very geometry that also stands in the tree
    // as the next child, not to a copy.
    EXPECT_EQ(areaObject->Geometry(), data->Get(1));
    EXPECT_EQ(areaObject->Druh(), 3);
    EXPECT_EQ(areaObject->Barva(), 12);
    EXPECT_EQ(areaObject->Presnost(), 2);
    EXPECT_NE(data->Get(1)->GetName(), QStringLiteral("3,12,0,2")) << "the geometry is not named by the attributes";
    auto *line = ElementAs<TTopolLineElement>(data->Get(2));
    ASSERT_TRUE(line);
    // Checked first, as the vertex count is read through this pointer.
    ASSERT_TRUE(line->Geometry());
    EXPECT_EQ(line->Geometry()->GetCount(), 2) << "its vertices";
}

TEST_F(Kyr30Loader, FuzzSeedsReplay)
{
    // The seeds kept in the tree, and the fixtures made here.
    QTemporaryDir made;
    // The counter gives the fixtures separate names, made0.zuk to made2.zuk, so that none
    // overwrites another.
    int k = 0;
    // The whole sample, its second object alone, and a model without objects.
    for (const std::vector<Kyr30Object> &objects :
         {Kyr30SampleObjects(), std::vector<Kyr30Object>{Kyr30SampleObjects()[1]}, std::vector<Kyr30Object>{}}) {
        QFile f(made.filePath(QStringLiteral("made%1.zuk").arg(k++)));
        f.open(QIODevice::WriteOnly);
        f.write(Kyr30ModelFile(objects));
    }
    int runs = 0;
    // The kept folder must yield at least one seed, so a wrong or empty path fails the test
    // instead of passing with nothing replayed. The made folder must yield its three files.
    EXPECT_GE(test::ReplayFuzzCorpus(QStringLiteral(VOREM_KYR30_SEEDS), &LLVMFuzzerTestOneInput, &runs), 1);
    EXPECT_GE(test::ReplayFuzzCorpus(made.path(), &LLVMFuzzerTestOneInput, &runs), 3);
    EXPECT_GT(runs, 100);
}

} // namespace
