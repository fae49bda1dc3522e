// Layer scripts: the grammar of the text form, the expansion of sources on
// disk and in a catalogue, the source kinds of file extensions.

#include "ScriptsTestSupport.h"

#include "platform/core/values/e_ListElements.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/geometry/shapes/e_RectElements.h"

#include <QDir>

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// One run of the grammar: the pairs go in order into a fresh script, and an empty list says that
// nothing may come out.
struct GrammarCase {
    const char *what;
    Pairs pairs;
    QStringList layers;      // name=description of each layer script
    QStringList properties;  // name=value of the last layer's items
};

// Feeds pairs straight to AddLayerOrParameter, with no text parsing between, so the cases show the
// grammar alone. A keyword opens a layer, a signed name goes to the layer opened last, and what
// fits neither, such as X without a sign, leaves nothing in the script.
TEST_F(LayerScriptTest, GrammarTakesKeywordsAndPropertiesAndDropsTheRest)
{
    const std::vector<GrammarCase> cases{
        {"a layer with a filter", {{"LIN", "MAPY\\A.BLK"}, {"!DRUH", "1 5 7"}}, {"LIN=MAPY\\A.BLK"}, {"!DRUH=1 5 7"}},
        {"a property before any layer", {{"!DRUH", "1"}, {"ARE", "B.BLK"}}, {"ARE=B.BLK"}, {}},
        {"a keyword in lower case", {{"lin", "A.BLK"}}, {}, {}},
        {"FILE and TAB only come through lines", {{"FILE", "a.doc"}, {"TAB", "t.dbf"}}, {}, {}},
        {"every property sign", {{"KYR", "P"}, {"@VRSTVA", "ARE_X"}, {"+A", "1"}, {"<B", "2"}, {">C", "3"}, {"-D", "4"}, {"X", "5"}},
         {"KYR=P"}, {"@VRSTVA=ARE_X", "+A=1", "<B=2", ">C=3", "-D=4"}},
        {"properties go to the current layer", {{"PNT", "A.BLK"}, {"@COLOR", "1"}, {"TXT", "A.BLK"}, {"@COLOR", "2"}},
         {"PNT=A.BLK", "TXT=A.BLK"}, {"@COLOR=2"}},
        {"every keyword", {{"ELEMENT", "TCross"}, {"RAS", "x.tif"}, {"LINSYM", "a.blk"}}, {"ELEMENT=TCross", "RAS=x.tif", "LINSYM=a.blk"}, {}},
    };
    for (const GrammarCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, because the current layer carries over from one pair to the
        // next.
        TModelScript script;
        for (const auto &[name, value] : c.pairs)
            script.AddLayerOrParameter(name, value);
        QStringList layers, properties;
        for (TLayerScript *layer : script.LayerScripts()) {
            layers << layer->GetName() + QLatin1Char('=') + layer->Description();
            // Cleared for each layer, so only the last layer's properties are compared: in the PNT
            // and TXT case @COLOR=1 is thrown away here and @COLOR=2 stays.
            properties.clear();
            if (TPropertyList *list = layer->GetProperties())
                for (int i = 0; i < list->GetCount(); ++i)
                    properties << list->GetNameAtIndex(i) + QLatin1Char('=') + list->GetString(i);
        }
        EXPECT_EQ(layers, c.layers);
        EXPECT_EQ(properties, c.properties);
    }
}

// The switch shows as a leading plus in the description. Setting it twice adds no second plus,
// clearing it where there is none changes nothing, and an empty description becomes a lone plus.
TEST_F(LayerScriptTest, GoIntoDirsPutsAndTakesTheLeadingPlus)
{
    struct Case {
        const char *before;
        bool on;
        const char *after;
    };
    for (const Case &c : std::vector<Case>{{"MAPY\\*.BLK", true, "+MAPY\\*.BLK"},
                                           {"+MAPY\\*.BLK", true, "+MAPY\\*.BLK"},
                                           {"+MAPY\\*.BLK", false, "MAPY\\*.BLK"},
                                           {"MAPY", false, "MAPY"},
                                           {"", true, "+"}}) {
        SCOPED_TRACE(c.before);
        TLayerScript layer;
        layer.SetDescription(QLatin1String(c.before));
        layer.SetGoIntoDirs(c.on);
        EXPECT_EQ(layer.Description(), QLatin1String(c.after));
        EXPECT_EQ(layer.GoIntoDirs(), c.on);
    }
}

// Reading a missing property gives 0 and leaves the list unmade; the first write makes it. An
// empty name reads as 0 too, and FreeAll drops both the list and the description.
TEST_F(LayerScriptTest, NumericPropertiesMakeTheListOnWrite)
{
    TLayerScript layer;
    EXPECT_EQ(layer.GetIntegerProp(QStringLiteral("@COLOR")), 0);
    // Must stand between the read and the first write: a read that made the list would show only
    // here.
    EXPECT_EQ(layer.GetProperties(), nullptr);
    layer.SetIntegerProp(QStringLiteral("@COLOR"), 12);
    layer.SetDoubleProp(QStringLiteral("@SCALE"), 2.5);
    EXPECT_EQ(layer.GetIntegerProp(QStringLiteral("@COLOR")), 12);
    EXPECT_DOUBLE_EQ(layer.GetDoubleProp(QStringLiteral("@SCALE")), 2.5);
    EXPECT_EQ(layer.GetIntegerProp(QString()), 0);
    layer.FreeAll();
    EXPECT_EQ(layer.GetProperties(), nullptr);
    EXPECT_TRUE(layer.Description().isEmpty());
}

// Extensions are compared with their point and in upper case: .LIN gives LIN, while .lin falls to
// FILE, as do .DOC and an empty extension.
TEST_F(LayerScriptTest, SourceKindsOfExtensionsAndPathTests)
{
    const std::vector<std::pair<const char *, const char *>> kinds{
        {".ARE", "ARE"}, {".LIN", "LIN"}, {".PNT", "PNT"}, {".TBX", "TXT"}, {".TTX", "TXT"}, {".CRD", "LIN"},
        {".RAS", "RAS"}, {".RAK", "RAS"}, {".TIF", "RAS"}, {".CIT", "RAS"}, {".BMP", "RAS"}, {".SHP", "ARE"},
        {".DBF", "TAB"}, {".DB", "TAB"},   {".DOC", "FILE"}, {".lin", "FILE"}, {"", "FILE"}};
    for (const auto &[extension, kind] : kinds)
        EXPECT_EQ(LayerTypeFromExtension(QLatin1String(extension)), QLatin1String(kind)) << extension;
    // Block members are a narrower set than the extensions with a kind: .CRD is one, but .SHP is
    // not, though it has the kind ARE.
    for (const char *member : {".ARE", ".LIN", ".PNT", ".TBX", ".TTX", ".CRD"})
        EXPECT_TRUE(IsTopoLBlockMember(QLatin1String(member))) << member;
    for (const char *other : {".SHP", ".BLK", ".are", ""})
        EXPECT_FALSE(IsTopoLBlockMember(QLatin1String(other))) << other;
    // Windows and Unix forms both count as absolute, whatever platform runs the test: a drive, a
    // server share, a leading backslash or a leading slash.
    const std::vector<std::pair<const char *, bool>> absolute{
        {"D:\\PROJ", true}, {"\\\\server\\x", true}, {"\\MAPY", true}, {"/home/x", true},
        {"MAPY\\A.BLK", false}, {"MAPY/A.BLK", false}, {"", false}};
    for (const auto &[path, expected] : absolute)
        EXPECT_EQ(IsAbsolutePath(QLatin1String(path)), expected) << path;
    // Both separators may stand in one path and the last of either splits it, here the backslash
    // before C.BLK.
    EXPECT_EQ(PathFolderPart(QStringLiteral("A/B\\C.BLK")), QStringLiteral("A/B"));
    EXPECT_EQ(PathNamePart(QStringLiteral("A/B\\C.BLK")), QStringLiteral("C.BLK"));
    // The point belongs to the folder A.X, so the name C has no extension.
    EXPECT_EQ(PathExtension(QStringLiteral("A.X\\C")), QString());
}

// A tree of blocks and files below the temporary folder:
//   MAPY/A.BLK/ (block folder)  MAPY/C.BLK (a file)  MAPY/SUB/B.BLK/
//   MAPY/SUB/DEEP/D.blk/        ORTO/x.tif  ORTO/y.TIF  ORTO/readme.txt
class Expansion : public LayerScriptTest {
protected:
    void SetUp() override
    {
        // Comes first, because mkdir and touch work below the temporary folder of the base
        // fixture.
        LayerScriptTest::SetUp();
        mkdir(QStringLiteral("MAPY/A.BLK"));
        // A file with the ending of a block folder, so that a search which ignores the difference
        // is caught.
        touch(QStringLiteral("MAPY/C.BLK"));
        mkdir(QStringLiteral("MAPY/SUB/B.BLK"));
        mkdir(QStringLiteral("MAPY/SUB/DEEP/D.blk"));
        touch(QStringLiteral("ORTO/x.tif"));
        touch(QStringLiteral("ORTO/y.TIF"));
        touch(QStringLiteral("ORTO/readme.txt"));
    }
    // The paths relative to the temporary folder, with "/".
    QStringList relative(const QStringList &paths) const
    {
        QStringList out;
        // The closing slash keeps a sibling folder whose name merely starts the same from being
        // cut.
        const QString base = QDir(dir.path()).absolutePath() + QLatin1Char('/');
        for (QString p : paths) {
            p.replace(QLatin1Char('\\'), QLatin1Char('/'));
            // A path outside the temporary folder stays whole, so a failed comparison shows where
            // it points.
            out << (p.startsWith(base) ? p.mid(base.size()) : p);
        }
        return out;
    }
};

// Runs one-layer scripts on the tree. Masks match in either case of letters, so ORTO\*.TIF takes
// x.tif as well as y.TIF, and a leading plus takes in sub-folders at every depth, down to DEEP. A
// mask in the missing folder NIC gives no paths and no failure, and an ELEMENT layer gives none
// either.
TEST_F(Expansion, DiskSearchFindsFoldersOrFilesAsTheKindAsks)
{
    struct Case {
        const char *keyword;
        const char *description;
        QStringList expected; // in child order: the last found first
    };
    const std::vector<Case> cases{
        // Block folders in all sub-folders, never the file C.BLK.
        {"LIN", "+MAPY\\*.BLK", {"MAPY/SUB/DEEP/D.blk", "MAPY/SUB/B.BLK", "MAPY/A.BLK"}},
        {"ARE", "MAPY\\*.BLK", {"MAPY/A.BLK"}},
        // Not a block layer: files only.
        {"RAS", "MAPY\\*.BLK", {"MAPY/C.BLK"}},
        {"RAS", "ORTO\\*.TIF", {"ORTO/y.TIF", "ORTO/x.tif"}},
        {"RAS", "+*.TIF", {"ORTO/y.TIF", "ORTO/x.tif"}},
        // Without a wildcard the path is taken as written.
        {"ARE", "MAPY\\Q.SHP", {"MAPY/Q.SHP"}},
        {"LIN", "NIC\\*.BLK", {}},
        {"ELEMENT", "TCross", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        TModelScript script;
        TLayerScript *layer = script.AddLayerScript(QLatin1String(c.keyword), QLatin1String(c.description));
        // With a null catalogue the files come from the disk below the given folder.
        script.FillWildNames(dir.path(), nullptr);
        EXPECT_EQ(relative(layer->Paths()), c.expected);
        // A second run replaces the paths.
        script.FillWildNames(dir.path(), nullptr);
        EXPECT_EQ(relative(layer->Paths()), c.expected);
    }
}

// An absolute description is not expanded: the star stays in the path even in the first case,
// where the tree does hold a matching y.TIF.
TEST_F(Expansion, AnAbsoluteDescriptionIsOnePathAsWritten)
{
    for (const QString &description : {dir.filePath(QStringLiteral("ORTO/*.TIF")), QStringLiteral("D:\\PROJ\\*.TIF")}) {
        TLayerScript layer;
        layer.SetName(QStringLiteral("RAS"));
        layer.SetDescription(description);
        TEntity catalogue;
        // A missing folder and an empty catalogue would yield nothing, so the one path can come
        // only from the description.
        layer.FillWildNames(QStringLiteral("/nowhere"), &catalogue);
        EXPECT_EQ(layer.Paths(), QStringList{description});
    }
}

// The entries carry full paths and the search runs on them, with D:\DATA as the base and no such
// disk needed. ORTO\*.TIF may take A.TIF only: B.TIF lies deeper, C.TIF and F.TIF are in folders
// whose names only contain ORTO, DXTIF has no point, and E.TIF.BAK goes on after the mask.
TEST_F(Expansion, CatalogueSearchMatchesWholeNamesWithPointsTakenLiterally)
{
    TEntity catalogue;
    auto *group = new TOwnerEntity;
    // The entries hang in a group named after their extension; the ORTO\*.ECW case has neither a
    // group nor an entry to find.
    group->SetName(QStringLiteral("TIF"));
    catalogue.AddElement(group);
    for (const char *name : {"D:\\DATA\\ORTO\\A.TIF", "D:\\DATA\\ORTO\\SUB\\B.TIF", "D:\\DATA\\ORTOX\\C.TIF",
                             "D:\\DATA\\ORTO\\DXTIF", "D:\\DATA\\ORTO\\E.TIF.BAK", "D:\\DATA\\XORTO\\F.TIF"}) {
        auto *entry = new TPathRectInfoElement;
        entry->SetName(QLatin1String(name));
        entry->SetPath(QLatin1String(name));
        group->AddElement(entry);
    }
    struct Case {
        const char *description;
        QStringList expected;
    };
    // The second case shows that neither the case of letters nor the kind of slash matters. With
    // +*.TIF the whole base is searched, and DXTIF and E.TIF.BAK are still left out.
    const std::vector<Case> cases{
        {"ORTO\\*.TIF", {"D:\\DATA\\ORTO\\A.TIF"}},
        {"orto/*.tif", {"D:\\DATA\\ORTO\\A.TIF"}},
        {"+ORTO\\*.TIF", {"D:\\DATA\\ORTO\\SUB\\B.TIF", "D:\\DATA\\ORTO\\A.TIF"}},
        {"+*.TIF", {"D:\\DATA\\XORTO\\F.TIF", "D:\\DATA\\ORTOX\\C.TIF", "D:\\DATA\\ORTO\\SUB\\B.TIF", "D:\\DATA\\ORTO\\A.TIF"}},
        {"ORTO\\A.TIF", {"D:\\DATA\\ORTO\\A.TIF"}},
        {"ORTO\\*.ECW", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        TLayerScript layer;
        layer.SetName(QStringLiteral("RAS"));
        layer.SetDescription(QLatin1String(c.description));
        layer.FillWildNames(QStringLiteral("D:\\DATA"), &catalogue);
        EXPECT_EQ(layer.Paths(), c.expected);
        // The entries are shared, and a second run does not add them again.
        for (int i = 0; i < layer.GetCount(); ++i)
            EXPECT_GE(group->IndexOf(layer.Get(i)), 0);
        layer.FillWildNames(QStringLiteral("D:\\DATA"), &catalogue);
        EXPECT_EQ(layer.Paths(), c.expected);
    }
    // The layers of all the cases are gone by now, and the group must still hold its six entries:
    // a layer neither takes them out of the catalogue nor frees them.
    EXPECT_EQ(group->GetCount(), 6);
}

TEST_F(LayerScriptTest, TextFormDropsBadLinesWithAProtocolLineNamingScriptAndLine)
{
    const std::unique_ptr<TModelScript> script(ReadLayerScriptText(QStringLiteral("; mapa\n"
                                                                                  "[VRSTVY]\n"
                                                                                  "!DRUH=1\n"
                                                                                  "LIN=A.BLK\n"
                                                                                  "@COLOR = 3\n"
                                                                                  "bez rovnítka\n"
                                                                                  "foo=1\n"),
                                                                   QStringLiteral("Mapa.lay")));
    // Stops the test here on a wrong count, since the next line takes the first layer without
    // asking.
    ASSERT_EQ(script->LayerScripts().size(), 1u);
    // The spaces round the equals sign are cut from both sides: "@COLOR = 3" is found under @COLOR
    // with the value 3.
    EXPECT_EQ(script->LayerScripts()[0]->GetProperties()->GetStringByName(QStringLiteral("@COLOR")), QStringLiteral("3"));
    const QStringList lines = protocol();
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    // Each pair is the index of a protocol line and the script line it must name, so the refusals
    // are also checked to come in the order of the text.
    for (const auto &[i, line] : std::vector<std::pair<int, int>>{{0, 3}, {1, 6}, {2, 7}}) {
        EXPECT_TRUE(lines[i].contains(QStringLiteral("Mapa.lay"))) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].contains(QStringLiteral("řádek %1").arg(line))) << lines[i].toStdString();
    }
}

} // namespace
