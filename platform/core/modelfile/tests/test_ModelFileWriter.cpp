// The model-file writer: header, class and element records, value rules,
// references, and how a save fails.
#include "platform/core/testing/ModelFileFixtures.h"
#include "platform/core/testing/WorldFixture.h"

#include "platform/core/elements/OldStream.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"

#include <QDir>
#include <QFile>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class ModelFileWriterTest : public ModelFileTest {};

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

QByteArray text(const char *s)
{
    return QByteArray("\x06", 1) + char(qstrlen(s)) + QByteArray(s);
}

// The property indices written in the first element record of a file
// holding one class.
std::vector<int> writtenPropertyIndices(const QByteArray &file)
{
    TValueReader r(file);
    char magic[4];
    r.ReadRaw(magic, 4);
    for (int i = 0; i < 3; ++i)
        r.ReadString();
    r.ReadListBegin();
    EXPECT_EQ(r.ReadInteger(), -1);
    r.ReadString();
    r.ReadInteger();
    r.SkipValue(); // the property list
    r.ReadInteger();
    r.ReadInteger();
    std::vector<int> out;
    r.ReadListBegin();
    while (!r.EndOfList()) {
        out.push_back(r.ReadInteger());
        r.SkipValue();
    }
    return out;
}

// A class whose integer getter fails, to make a save fail half-way.
class TFailingElement : public TOwnerElement {
    PLUVO_CLASS(TFailingElement, TOwnerElement)
public:
    int Broken() const { throw std::runtime_error("getter failed"); }
    void SetBroken(int) {}
};

PLUVO_DEFINE_CLASS(TFailingElement, TOwnerElement, "test")

void TFailingElement::declareProperties(PropertyTable<TFailingElement> &t)
{
    t.add("Broken", &Self::Broken, &Self::SetBroken);
}

// A class described but never registered.
class TUnregisteredElement : public TNameElement {
    PLUVO_CLASS(TUnregisteredElement, TNameElement)
};

PLUVO_DEFINE_CLASS_NOPROPS(TUnregisteredElement, TNameElement, "test")

} // namespace

TEST_F(ModelFileWriterTest, HeaderWithTheDefaultComment)
{
    TNameElement e;
    SaveModelFile(&e, path("h.zuk"));
    const QByteArray expected =
        QByteArray("ZUK0") + text("VOREM") + text("4.0 BETA") + text("No comment") + hex("01");
    EXPECT_EQ(readBytes(path("h.zuk")).left(expected.size()).toHex(), expected.toHex());

    SaveModelFile(&e, path("c.zuk"), QStringLiteral("Projekt"));
    EXPECT_TRUE(readBytes(path("c.zuk")).contains(text("Projekt")));
}

TEST_F(ModelFileWriterTest, OneElementAndTheSentinelByteByByte)
{
    // A nameless TNameElement: class 0, index 0, no property entry; the
    // sentinel is then class 1, index 1.
    TNameElement e;
    SaveModelFile(&e, path("one.zuk"));
    const QByteArray baseProps = text("ID") + hex("0201") + text("Name") + hex("020a") + text("OwnersCount") +
                                 hex("0201") + text("Size") + hex("0201") + text("WholeSize") + hex("0201") +
                                 text("_ClassName") + hex("020a");
    const QByteArray records = hex("02ff") + text("TNameElement") + hex("0200") + hex("01") + baseProps +
                               hex("00") + hex("0200") + hex("0200") + hex("0100") + hex("0200");
    const QByteArray sentinel = hex("02ff") + text("TYouShallNotPass") + hex("0201") + hex("01") + baseProps +
                                hex("00") + hex("0201") + hex("0201") + hex("0100") + hex("0200");
    const QByteArray file = readBytes(path("one.zuk"));
    EXPECT_EQ(file.mid(4 + 7 + 10 + 12 + 1).toHex(), (records + sentinel + hex("00")).toHex());
}

TEST_F(ModelFileWriterTest, SameBytesAsTheFixtureBuiltFromTheLayout)
{
    TOwnerEntity root;
    root.SetName(QStringLiteral("root"));
    auto *leaf = new TNameElement;
    leaf->SetName(QStringLiteral("leaf"));
    root.AddElement(leaf);
    SaveModelFile(&root, path("rl.zuk"));
    EXPECT_EQ(readBytes(path("rl.zuk")).toHex(),
              readBytes(QStringLiteral(VOREM_TEST_DATA "/modelfile/root_and_leaf.zuk")).toHex());
}

TEST_F(ModelFileWriterTest, NoGandalfEndsWithTheRootRecord)
{
    TNameElement e;
    TSave saver(path("ng.zuk"));
    saver.SetInput(&e);
    saver.SetNoGandalf(true);
    saver.DoIt();
    const QByteArray file = readBytes(path("ng.zuk"));
    EXPECT_FALSE(file.contains("TYouShallNotPass"));
    EXPECT_TRUE(file.endsWith(hex("020002000100020000")));
}

TEST_F(ModelFileWriterTest, ZeroValuesAreLeftOutExceptFloatsAndCharacters)
{
    TTestElement e; // every value zero or empty
    SaveModelFile(&e, path("z.zuk"));
    const int ratio = TTestElement::staticClass().propertyIndex(u"Ratio");
    const int letter = TTestElement::staticClass().propertyIndex(u"Letter");
    EXPECT_EQ(writtenPropertyIndices(readBytes(path("z.zuk"))), (std::vector<int>{ratio, letter}));

    // ID is never written; Name only when given; a 64-bit integer, a method
    // and a wide text have no value form.
    e.SetName(QStringLiteral("n"));
    e.SetBig(5);
    e.SetWide(QStringLiteral("w"));
    e.SetCount(1);
    SaveModelFile(&e, path("n.zuk"));
    const int name = TTestElement::staticClass().propertyIndex(u"Name");
    const int count = TTestElement::staticClass().propertyIndex(u"Count");
    EXPECT_EQ(writtenPropertyIndices(readBytes(path("n.zuk"))),
              (std::vector<int>{name, count, ratio, letter}));
}

TEST_F(ModelFileWriterTest, SharedChildIsWrittenOnceAndOutsideTargetsNested)
{
    RichTree tree;
    TSave saver(path("rich.zuk"));
    saver.SetInput(tree.root);
    saver.DoIt();
    const QByteArray file = readBytes(path("rich.zuk"));
    EXPECT_EQ(file.count(text("shared")), 1);
    EXPECT_EQ(file.count(text("outside")), 1);
    // The outside element is not part of the tree: it keeps its -1 and is
    // written nested again by the next save.
    EXPECT_EQ(tree.outside->GetID(), -1);
    EXPECT_TRUE(saver.ProtocolLines().isEmpty()) << saver.ProtocolLines().join(u'|').toStdString();
}

TEST_F(ModelFileWriterTest, ElementReferencedTwiceFromOutsideIsWrittenTwice)
{
    TOwnerEntity root;
    TTestElement outside;
    outside.SetName(QStringLiteral("ext"));
    for (int i = 0; i < 2; ++i) {
        auto *e = new TTestElement;
        e->SetLink(&outside);
        root.AddElement(e);
    }
    SaveModelFile(&root, path("twice.zuk"));
    EXPECT_EQ(readBytes(path("twice.zuk")).count(text("ext")), 2);
}

TEST_F(ModelFileWriterTest, StaleIndexOfAnotherSaveIsNotTakenForThisFile)
{
    // `ext` gets index 0 in a first save, then is referenced from a second
    // tree it is not part of: it must be written in full, not as index 0.
    TOwnerEntity first;
    auto *ext = new TTestElement;
    ext->SetName(QStringLiteral("ext"));
    ext->SetCount(99);
    first.AddElement(ext);
    SaveModelFile(&first, path("first.zuk"));
    ASSERT_EQ(ext->GetID(), 0);

    TOwnerEntity second;
    auto *user = new TTestElement;
    user->SetName(QStringLiteral("user"));
    user->SetLink(ext);
    second.AddElement(user);
    SaveModelFile(&second, path("second.zuk"));

    TElement *loaded = LoadModelFile(path("second.zuk"));
    ASSERT_NE(loaded, nullptr);
    auto *loadedUser = static_cast<TTestElement *>(static_cast<TEntity *>(loaded)->Get(0));
    auto *target = dynamic_cast<TTestElement *>(loadedUser->Link());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetName(), QStringLiteral("ext"));
    EXPECT_EQ(target->Count(), 99);
    delete target;
    delete loaded;
}

TEST_F(ModelFileWriterTest, HandlersReadingTheTreesCountsDuringASaveLeaveTheFileIntact)
{
    // A save lets waiting messages run every 500 elements. A handler that
    // reads the tree's read-only counts then must not disturb the numbers
    // the save keeps in the IDs of the elements written so far.
    registerWorldTestClasses();
    TOldMainTool::NewWithWorld();
    std::unique_ptr<TWorld> world(World());
    auto *watcher = new TRecorder;
    world->ObjectModel()->AddElement(watcher);

    TOwnerEntity root;
    root.SetName(QStringLiteral("porosty"));
    TTestElement *previous = nullptr;
    for (int i = 0; i < 1600; ++i) {
        auto *e = new TTestElement;
        e->SetName(QStringLiteral("porost %1").arg(i));
        e->SetLink(previous); // a reference back to an element written earlier
        root.AddElement(e);
        previous = e;
    }
    int reads = 0;
    watcher->onMessage = [&](TPluvoMessage *) {
        EXPECT_EQ(root.GetPropertyIntByName(QStringLiteral("WholeCount")), 1600);
        EXPECT_GT(root.GetPropertyIntByName(QStringLiteral("WholeSize")), 0);
        ++reads;
        watcher->PostMsg(tm_Review, watcher, nullptr, false); // again at the next step
    };
    watcher->PostMsg(tm_Review, watcher, nullptr, false);

    TSave saver(path("pumped.zuk"));
    saver.SetInput(&root);
    saver.DoIt();
    watcher->onMessage = nullptr;
    EXPECT_GE(reads, 2) << "the handler did not run during the save";
    EXPECT_EQ(saver.ProtocolLines().size(), 0) << saver.ProtocolLines().mid(0, 3).join(u'|').toStdString();
    std::unique_ptr<TElement> loaded(LoadModelFile(path("pumped.zuk")));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(compareTrees(&root, loaded.get()), QString());
}

TEST_F(ModelFileWriterTest, SavingNothingIsAnErrorAndWritesNoFile)
{
    TSave saver(path("none.zuk"));
    EXPECT_THROW(saver.DoIt(), EPluvoError);
    EXPECT_FALSE(QFile::exists(path("none.zuk")));
    TSave unnamed;
    TNameElement e;
    unnamed.SetInput(&e);
    EXPECT_THROW(unnamed.DoIt(), EPluvoError);
}

TEST_F(ModelFileWriterTest, FailedSaveLeavesThePreviousFileIntact)
{
    TNameElement good;
    good.SetName(QStringLiteral("good"));
    SaveModelFile(&good, path("keep.zuk"));
    const QByteArray before = readBytes(path("keep.zuk"));

    TOwnerEntity bad;
    bad.AddElement(new TFailingElement);
    EXPECT_THROW(SaveModelFile(&bad, path("keep.zuk")), std::exception);
    EXPECT_EQ(readBytes(path("keep.zuk")), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.zuk")});

    // A folder that does not exist: the save reports it.
    EXPECT_THROW(SaveModelFile(&good, path("missing/x.zuk")), EPluvoError);
}

TEST_F(ModelFileWriterTest, UnregisteredClassIsReportedAndRegistered)
{
    ASSERT_EQ(GetRegisteredClass(QStringLiteral("TUnregisteredElement")), nullptr);
    TOwnerEntity root;
    root.AddElement(new TUnregisteredElement);
    TSave saver(path("u.zuk"));
    saver.SetInput(&root);
    saver.DoIt();
    EXPECT_EQ(saver.ProtocolLines(), QStringList{QStringLiteral("TUnregisteredElement - Unknown class !")});
    EXPECT_NE(GetRegisteredClass(QStringLiteral("TUnregisteredElement")), nullptr);
}

TEST_F(ModelFileWriterTest, OldFormatRoundTrip)
{
    TOwnerEntity root;
    root.SetName(QStringLiteral("kořen"));
    auto *a = new TNameEntity;
    a->SetName(QStringLiteral("a"));
    auto *leaf = new TOwnerElement; // shared: it must keep its owners
    leaf->SetName(QStringLiteral("list"));
    a->AddElement(leaf);
    root.AddElement(a);
    root.AddElement(leaf); // shared

    root.ResetID();
    TSaver saver(path("old.zuk"));
    saver.SetInput(&root);
    saver.DoIt();
    EXPECT_TRUE(readBytes(path("old.zuk")).startsWith("TPF0"));

    TElement *loaded = LoadModelFile(path("old.zuk"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(compareTrees(&root, loaded), QString());
    delete loaded;
}
