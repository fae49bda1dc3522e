// The model-file reader: trees back from files, schema differences, and
// damaged files.
#include "platform/core/testing/ModelFileFixtures.h"

#include "platform/core/elements/OldStream.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/ui/ScriptedHost.h"

#include <functional>
#include <map>
#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Adds nothing to ModelFileTest; it gives these tests a suite name of their own.
class ModelFileReaderTest : public ModelFileTest {};

using Props = std::vector<std::pair<QString, int>>;

// Builds a model file value by value, as the layout describes it.
struct FileBuilder {
    // Open to the tests on purpose of the format: a case that needs a malformed record writes its
    // parts here directly, between the records the helpers make.
    TValueWriter w;
    FileBuilder()
    {
        // The signature and three header texts come first, then the top-level list is opened. It
        // stays open while records are added, and finish() closes it, so classRecord() and
        // element() may be called in between in whatever order a test needs.
        w.WriteSignature("ZUK0");
        w.WriteString(QStringLiteral("VOREM"));
        w.WriteString(QStringLiteral("4.0 BETA"));
        w.WriteString(QStringLiteral("No comment"));
        w.WriteListBegin();
    }
    // Writes what a class looked like when the file was saved. The pairs in `props` need not match
    // the registered class, and that is how the tests make schema differences. `number` is what
    // element() later passes as `cls`.
    void classRecord(const QString &name, int number, const Props &props)
    {
        // An element record starts with its class number, so -1 in that place marks a class record
        // instead.
        w.WriteInteger(-1);
        w.WriteString(name);
        w.WriteInteger(number);
        w.WriteListBegin();
        for (const auto &[n, k] : props) {
            w.WriteString(n);
            w.WriteInteger(k);
        }
        w.WriteListEnd();
    }
    // Writes one element record. `values` must write pairs of a property index and a value, where
    // the index is the position in the class record: with kBaseProps, 1 followed by "child" sets
    // Name. `children` holds the indices of other element records, counted over the whole file and
    // not per class.
    void element(int cls, int index, const std::function<void(TValueWriter &)> &values,
                 const std::vector<int> &children = {})
    {
        w.WriteInteger(cls);
        w.WriteInteger(index);
        w.WriteListBegin();
        // An empty function, as made from nullptr, leaves the value list empty; calling it without
        // this test would throw.
        if (values)
            values(w);
        w.WriteListEnd();
        // A flag tells whether a child list follows: 0 ends the record here, while 1 is followed
        // by a list of indices. For {0, 1} the record ends with 1, list begin, 0, 1, list end.
        if (children.empty()) {
            w.WriteInteger(0);
            return;
        }
        w.WriteInteger(1);
        w.WriteListBegin();
        for (int c : children)
            w.WriteInteger(c);
        w.WriteListEnd();
    }
    // Closes the top-level list and gives the bytes. It writes to `w`, so call it once, after the
    // last record. No end sentinel is written, which makes these files like those saved with
    // SetNoGandalf(true).
    QByteArray finish()
    {
        w.WriteListEnd();
        return w.Data();
    }
};

// Each pair is a property name and its kind number; here 1 goes with integer values and 10 with
// texts. The position in the list is the property index used in element records, so Name is index
// 1.
const Props kBaseProps = {{"ID", 1},   {"Name", 10},     {"OwnersCount", 1},
                          {"Size", 1}, {"WholeSize", 1}, {"_ClassName", 10}};

// Loads a file; the loader's protocol lines go to `lines`.
TElement *load(const QString &file, QStringList *lines = nullptr, TEntity *container = nullptr)
{
    // The loader is gone when this returns, but the Output lives on and is the caller's to free,
    // as are elements that only a reference reaches. When DoIt() throws, nothing is returned and
    // `lines` keeps what it held before.
    TLoad loader(file);
    loader.SetContainerEntity(container);
    loader.DoIt();
    if (lines)
        *lines = loader.ProtocolLines();
    return loader.Output();
}

// A class with an 8-bit character, which files store as kind 2.
class TAnsiCharElement : public TOwnerElement {
    PLUVO_CLASS(TAnsiCharElement, TOwnerElement)
public:
    char Mark() const { return m_mark; }
    void SetMark(char c) { m_mark = c; }

private:
    char m_mark = 0;
};

PLUVO_DEFINE_CLASS(TAnsiCharElement, TOwnerElement, "test")

void TAnsiCharElement::declareProperties(PropertyTable<TAnsiCharElement> &t)
{
    t.add("Mark", &Self::Mark, &Self::SetMark);
}

// Records a holder may keep as values: a name, a number and a reference.
class THeldEntry : public TOwnerEntity {
    PLUVO_CLASS(THeldEntry, TOwnerEntity)
public:
    // Counts each construction, whether by a test, by the reader or by TEntryKeeper, so that a
    // test can tell how many records became elements. The count is shared by the whole program and
    // is not reset; compare two readings of it.
    THeldEntry() { ++s_made; }
    int Value() const { return m_value; }
    void SetValue(int v) { m_value = v; }
    TElement *Link() const { return m_link; }
    void SetLink(TElement *e) { m_link = e; }
    static inline int s_made = 0;

private:
    int m_value = 0;
    WeakRef<TElement> m_link;
};

PLUVO_DEFINE_CLASS(THeldEntry, TOwnerEntity, "test")

void THeldEntry::declareProperties(PropertyTable<THeldEntry> &t)
{
    // The names matter to TEntryKeeper, which compares them as texts: a record with a Value can be
    // kept, one that carries a Link is refused.
    t.add("Value", &Self::Value, &Self::SetValue);
    t.add("Link", &Self::Link, &Self::SetLink);
}

// Takes entry records of a name and a number as values; makes an entry
// (once) when one is asked for.
class TEntryKeeper : public TOwnerEntity {
    PLUVO_CLASS(TEntryKeeper, TOwnerEntity)
public:
    // A slot number ties the two containers together: it is the index in `kept` and the key in
    // `made`. Entries of `kept` are not removed when their element is made, so the index of a
    // later record does not shift.
    std::vector<std::pair<QString, int>> kept;
    std::map<int, THeldEntry *> made;
    // Answers the slot of the kept values, or -1 to refuse the record, which then has to become an
    // element. The values are gathered in a local pair and stored after the loop, so a refusal
    // halfway leaves nothing in `kept`.
    int TakeChildRecord(const HeldRecord &record) override
    {
        // The class must be exactly THeldEntry; a class derived from it has another class object
        // and is refused.
        if (record.cls != &THeldEntry::staticClass())
            return -1;
        // A property the record does not mention keeps its start value here, an empty name or 0.
        std::pair<QString, int> value;
        for (int i = 0; i < record.count; ++i) {
            const RecordValue &v = record.values[i];
            if (v.prop->name == QStringLiteral("Name"))
                value.first = v.text;
            else if (v.prop->name == QStringLiteral("Value"))
                value.second = int(v.ordinal);
            else
                return -1;
        }
        // The slot is the index of the new pair: the first record taken gets 0, the second 1.
        kept.push_back(value);
        return int(kept.size()) - 1;
    }
    // Makes the element of a kept record on the first request and gives the same one afterwards,
    // so that a second holder and a reference meet in one object. The slot must come from
    // TakeChildRecord(), since it indexes `kept` directly.
    TElement *ChildOfTakenRecord(int slot) override
    {
        // The lookup inserts a null pointer for a new slot, and the reference lets the assignment
        // below fill that same map entry.
        THeldEntry *&entry = made[slot];
        if (!entry) {
            entry = new THeldEntry;
            entry->SetName(kept[size_t(slot)].first);
            entry->SetValue(kept[size_t(slot)].second);
            // Makes the keeper a holder of the element. In the test of kept records this is why an
            // entry that another entity lists as well counts two owners.
            AddElement(entry);
        }
        return entry;
    }
};

PLUVO_DEFINE_CLASS_NOPROPS(TEntryKeeper, TOwnerEntity, "test")

} // namespace

TEST_F(ModelFileReaderTest, SaveAndLoadToolsWorkByName)
{
    TTestElement e;
    e.SetCount(5);
    // The class is found by its name without the leading T here, and by its full name "TLoad"
    // further down; both forms have to work.
    std::unique_ptr<TElement> saver(CreateElementByClassName(QStringLiteral("Save")));
    ASSERT_NE(dynamic_cast<TSave *>(saver.get()), nullptr);
    auto *save = static_cast<TTool *>(saver.get());
    // Property 0 of the saver is its file name. The loader is given the same value by property
    // name instead, so both ways of setting a tool's property are used.
    save->SetPropertyNumber(0, path("byname.zuk"));
    save->SetInput(&e);
    save->DoIt();

    std::unique_ptr<TElement> loader(CreateElementByClassName(QStringLiteral("TLoad")));
    auto *load = dynamic_cast<TTool *>(loader.get());
    ASSERT_NE(load, nullptr);
    load->SetPropertyStringByName(QStringLiteral("FileName"), path("byname.zuk"));
    load->DoIt();
    // The loader does not free its Output, so the test takes it over. Being declared later, `out`
    // is freed before the loader.
    std::unique_ptr<TElement> out(load->Output());
    ASSERT_NE(dynamic_cast<TTestElement *>(out.get()), nullptr);
    EXPECT_EQ(static_cast<TTestElement *>(out.get())->Count(), 5);
    EXPECT_EQ(load->NumberToPropertyName(1), QStringLiteral("ContainerEntity"));
}

TEST_F(ModelFileReaderTest, EightBitCharactersKeepTheirCodePage)
{
    // The reader makes elements by class name, and this class is known only to the tests. Without
    // the registration the record would load as a TOwnerEntity, and the static_cast below would be
    // wrong.
    RegisterElementClass<TAnsiCharElement>();
    TAnsiCharElement e;
    e.SetMark(char(0x9A)); // "š" in Windows-1250
    SaveModelFile(&e, path("ansi.zuk"));
    std::unique_ptr<TElement> out(LoadModelFile(path("ansi.zuk")));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(static_cast<TAnsiCharElement *>(out.get())->Mark(), char(0x9A));

    // A text for it gives its first character, "-" when empty.
    for (const auto &[value, expected] :
         {std::pair{QStringLiteral("šťovík"), char(0x9A)}, std::pair{QString(), '-'}}) {
        FileBuilder b;
        // The file declares Mark as a text (kind 10) while the class has an 8-bit character, so
        // the reader has to convert. "šťovík" gives its first letter, stored as 0x9A, and the
        // empty text gives '-'.
        b.classRecord(QStringLiteral("TAnsiCharElement"), 0, {{"Mark", 10}});
        // The lambda captures this copy; before C++20 a structured binding itself cannot be
        // captured.
        const QString v = value;
        b.element(0, 0, [v](TValueWriter &w) {
            w.WriteInteger(0);
            w.WriteString(v);
        });
        writeBytes(path("ansitext.zuk"), b.finish());
        std::unique_ptr<TElement> loaded(LoadModelFile(path("ansitext.zuk")));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(static_cast<TAnsiCharElement *>(loaded.get())->Mark(), expected);
    }
}

TEST_F(ModelFileReaderTest, FixtureBuiltFromTheLayoutLoads)
{
    TElement *out = load(QStringLiteral(VOREM_TEST_DATA "/modelfile/root_and_leaf.zuk"));
    auto *root = dynamic_cast<TOwnerEntity *>(out);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), QStringLiteral("root"));
    ASSERT_EQ(root->GetCount(), 1);
    EXPECT_EQ(root->Get(0)->ClassName(), QStringLiteral("TNameElement"));
    EXPECT_EQ(root->Get(0)->GetName(), QStringLiteral("leaf"));
    EXPECT_EQ(root->GetID(), -1);
    delete root;
}

TEST_F(ModelFileReaderTest, RichTreeRoundTripsPropertyByProperty)
{
    RichTree tree;
    SaveModelFile(tree.root, path("rich.zuk"));
    QStringList lines;
    TElement *loaded = load(path("rich.zuk"), &lines);
    ASSERT_NE(loaded, nullptr);
    // compareTrees() answers a description of the first thing that differs or an empty text, so a
    // failure prints what was lost.
    EXPECT_EQ(compareTrees(tree.root, loaded), QString());
    EXPECT_TRUE(lines.isEmpty()) << lines.join(u'|').toStdString();

    auto *root = static_cast<TOwnerEntity *>(loaded);
    auto *sub = static_cast<TEntity *>(root->Get(1));
    auto *other = static_cast<TEntity *>(root->Get(2));
    // Both entities must hold the very same object: a child listed by two parents is read once and
    // counted twice, not copied.
    EXPECT_EQ(sub->Get(0), other->Get(0));
    EXPECT_EQ(sub->Get(0)->GetOwnersCount(), 2);
    auto *c = static_cast<TTestElement *>(root->Get(4));
    EXPECT_EQ(c->Link(), root);
    // The referenced element outside the tree is nobody's child.
    TElement *outside = static_cast<TTestElement *>(root->Get(3))->Link();
    // The pointer has to be fetched while the tree is alive. Deleting the root does not free this
    // element, because no entity holds it, so it gets a delete of its own.
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->GetOwnersCount(), 0);
    delete loaded;
    delete outside;

    // A second save of the loaded tree gives the same bytes.
    TElement *again = load(path("rich.zuk"));
    TElement *again2 = static_cast<TTestElement *>(static_cast<TEntity *>(again)->Get(3))->Link();
    SaveModelFile(again, path("rich2.zuk"));
    // Equal bytes need the same order of records, the same property indices and the same
    // references, so this also catches changes that a comparison of two trees would not show.
    EXPECT_EQ(readBytes(path("rich2.zuk")), readBytes(path("rich.zuk")));
    delete again;
    delete again2;
}

TEST_F(ModelFileReaderTest, RootThatRefersOutsideItsTreeStaysTheRoot)
{
    // The referenced element is written nested inside the root's record, so
    // it is read after the root has begun; the root is still the last record
    // of the top-level list and so the Output, with or without the sentinel.
    TTestElement outside;
    outside.SetName(QStringLiteral("outside"));
    TTestElement root;
    root.SetName(QStringLiteral("root"));
    root.SetLink(&outside);
    SaveModelFile(&root, path("ref.zuk"));
    TSave saver(path("ref_ng.zuk"));
    saver.SetInput(&root);
    saver.SetNoGandalf(true);
    saver.DoIt();

    for (const char *name : {"ref.zuk", "ref_ng.zuk"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<TElement> loaded(load(path(name)));
        auto *out = dynamic_cast<TTestElement *>(loaded.get());
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->GetName(), QStringLiteral("root"));
        ASSERT_NE(out->Link(), nullptr);
        EXPECT_EQ(out->Link()->GetName(), QStringLiteral("outside"));
        // Nobody holds the nested element, so it is freed by hand, while `out` is still alive to
        // lead to it.
        delete out->Link();
    }
}

TEST_F(ModelFileReaderTest, ElementWrittenNestedKeepsItsReferenceToALaterRecord)
{
    // `shared` refers to `a`, which is outside the tree and so written nested
    // inside shared's record; `a` refers to `b`, whose record comes later.
    TOwnerEntity root;
    // The order of the two AddElement() calls on the root matters: `other` comes before `b`, so
    // the record of `shared`, with `a` nested in it, is written before the record of `b`. The
    // reader therefore meets a reference to a record it has not read yet and must fill it in
    // later.
    auto *other = new TOwnerEntity;
    auto *shared = new TTestElement;
    auto *b = new TTestChild;
    other->AddElement(shared);
    root.AddElement(other);
    root.AddElement(b);
    TTestElement a;
    a.SetName(QStringLiteral("a"));
    shared->SetLink(&a);
    a.SetLink(b);
    SaveModelFile(&root, path("later.zuk"));

    std::unique_ptr<TElement> loaded(load(path("later.zuk")));
    ASSERT_NE(loaded, nullptr);
    auto *root2 = static_cast<TEntity *>(loaded.get());
    auto *shared2 = static_cast<TTestElement *>(static_cast<TEntity *>(root2->Get(0))->Get(0));
    auto *a2 = dynamic_cast<TTestElement *>(shared2->Link());
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->GetName(), QStringLiteral("a"));
    // The link must lead to the root's second child itself, not to another element with the same
    // values.
    EXPECT_EQ(a2->Link(), root2->Get(1));
    delete a2;
}

TEST_F(ModelFileReaderTest, NoGandalfFileAndContainerEntity)
{
    // Owner elements: the container entity becomes a second owner.
    TOwnerEntity root;
    root.AddElement(new TOwnerElement);
    root.AddElement(new TOwnerElement);
    TSave saver(path("ng.zuk"));
    saver.SetInput(&root);
    saver.SetNoGandalf(true);
    saver.DoIt();
    SaveModelFile(&root, path("g.zuk"));

    for (const char *name : {"ng.zuk", "g.zuk"}) {
        TOwnerEntity all;
        TElement *out = load(path(name), nullptr, &all);
        ASSERT_NE(out, nullptr) << name;
        EXPECT_EQ(out->ClassName(), QStringLiteral("TOwnerEntity"));
        // The container gets each element read, in file order: the two children as 0 and 1, then
        // the root as 2, because a parent's record ends up after those of its children.
        EXPECT_EQ(all.GetCount(), 3) << name; // the sentinel is not among them
        EXPECT_EQ(all.Get(2), out);
        // The container holds the root too and would free it at the end of the scope; once it is
        // taken out, the delete below is the only one.
        all.RemoveElement(out);
        delete out;
    }
}

TEST_F(ModelFileReaderTest, TruncatedAtEveryOffsetStopsCleanly)
{
    RichTree tree;
    SaveModelFile(tree.root, path("full.zuk"));
    const QByteArray full = readBytes(path("full.zuk"));
    // Guards against a loop that passes because there is almost nothing to cut.
    ASSERT_GT(full.size(), 100);
    const QString cut = path("cut.zuk");
    // The longest cut lacks just the last byte, so even a file missing only its final end mark
    // must be refused.
    for (qsizetype n = 0; n < full.size(); ++n) {
        writeBytes(cut, full.left(n));
        try {
            TElement *out = load(cut);
            ADD_FAILURE() << "loaded a file cut at " << n;
            delete out;
        } catch (const EPluvoError &e) {
            // With fewer than four bytes not even the signature is whole, and the text of that
            // error is left unchecked. From the signature on, the message must name the file and
            // the position.
            if (n >= 4) {
                EXPECT_TRUE(e.message().contains(cut)) << n << " " << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QStringLiteral("pozice"))) << n;
            }
        }
        // The same cut through the convenience function: where TLoad throws, LoadModelFile()
        // answers null.
        EXPECT_EQ(LoadModelFile(cut), nullptr);
    }
}

TEST_F(ModelFileReaderTest, FileTypeAndNameErrors)
{
    writeBytes(path("junk.zuk"), "ABCDxxxx");
    try {
        load(path("junk.zuk"));
        FAIL();
    } catch (const EBadStream &e) {
        EXPECT_EQ(e.message(), path("junk.zuk") + QStringLiteral(" ... neznámý typ souboru"));
    }
    // One byte is shorter than the four-byte signature, so this ends as a read error and not as an
    // unknown file type, which needs four readable bytes.
    writeBytes(path("one.zuk"), QByteArray(1, '\0'));
    try {
        load(path("one.zuk"));
        FAIL();
    } catch (const EStreamReadError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Stream read error")));
    }
    try {
        load(path("nowhere.zuk"));
        FAIL();
    } catch (const EBadStream &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Soubor ") + path("nowhere.zuk") + QStringLiteral(" neexistuje!"));
    }
    // An empty name has an exception class of its own, apart from that of a file that does not
    // exist.
    EXPECT_THROW(load(QString()), EBadStreamName);
}

TEST_F(ModelFileReaderTest, DamagedRecordsStopWithTheOffset)
{
    struct Case {
        const char *what;
        std::function<void(FileBuilder &)> build;
    };
    const Case cases[] = {
        {"kind given as a text",
         [](FileBuilder &b) {
             // Written by hand because classRecord() writes each kind as an integer; here the kind
             // goes out as the text "10".
             b.w.WriteInteger(-1);
             b.w.WriteString(QStringLiteral("TNameElement"));
             b.w.WriteInteger(0);
             b.w.WriteListBegin();
             b.w.WriteString(QStringLiteral("Name"));
             b.w.WriteString(QStringLiteral("10"));
             b.w.WriteListEnd();
         }},
        {"element of a class with no record", [](FileBuilder &b) { b.element(3, 0, nullptr); }},
        {"element index out of order",
         [](FileBuilder &b) {
             b.classRecord(QStringLiteral("TNameElement"), 0, kBaseProps);
             b.element(0, 5, nullptr);
         }},
        {"property index beyond the class record",
         [](FileBuilder &b) {
             b.classRecord(QStringLiteral("TNameElement"), 0, kBaseProps);
             b.element(0, 0, [](TValueWriter &w) {
                 w.WriteInteger(40);
                 w.WriteInteger(1);
             });
         }},
    };
    for (const Case &c : cases) {
        FileBuilder b;
        b.classRecord(QStringLiteral("TOwnerEntity"), 0, kBaseProps);
        b.element(0, 0, nullptr); // something loaded before the damage
        c.build(b);
        writeBytes(path("bad.zuk"), b.finish());
        try {
            // The load is expected to throw, so the delete runs only if the damage was missed, and
            // then keeps that failure from leaking as well.
            delete load(path("bad.zuk"));
            ADD_FAILURE() << c.what;
        } catch (const EPluvoError &e) {
            EXPECT_TRUE(e.message().contains(path("bad.zuk"))) << c.what;
            EXPECT_TRUE(e.message().contains(QStringLiteral("pozice"))) << c.what;
        }
    }
}

TEST_F(ModelFileReaderTest, UnknownClassBecomesAnOwnerEntityKeepingNameAndChildren)
{
    FileBuilder b;
    b.classRecord(QStringLiteral("TNameElement"), 0, kBaseProps);
    b.element(0, 0, [](TValueWriter &w) {
        w.WriteInteger(1);
        w.WriteString(QStringLiteral("child"));
    });
    // TGone is not registered. Its Name exists in the TOwnerEntity that stands in for it and is
    // kept; Weird does not and is reported as lost.
    b.classRecord(QStringLiteral("TGone"), 1, {{"Name", 10}, {"Weird", 1}});
    // Record 1 is a TGone without children; record 2 is a TGone that lists records 0 and 1. Record
    // 2 is the last one and becomes the Output, with "child" as its first child and the other
    // TGone as its second.
    for (int i = 1; i <= 2; ++i)
        b.element(
            1, i,
            [](TValueWriter &w) {
                // Index 0 is Name in this class record, whereas it is 1 in kBaseProps: an index
                // has meaning only within its own class record.
                w.WriteInteger(0);
                w.WriteString(QStringLiteral("gone"));
                w.WriteInteger(1);
                w.WriteInteger(5);
            },
            i == 2 ? std::vector<int>{0, 1} : std::vector<int>{});
    writeBytes(path("gone.zuk"), b.finish());

    QStringList lines;
    TElement *out = load(path("gone.zuk"), &lines);
    auto *gone = dynamic_cast<TOwnerEntity *>(out);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->ClassName(), QStringLiteral("TOwnerEntity"));
    EXPECT_EQ(gone->GetName(), QStringLiteral("gone"));
    ASSERT_EQ(gone->GetCount(), 2);
    EXPECT_EQ(gone->Get(0)->GetName(), QStringLiteral("child"));
    // One line per class record, not per element.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("TGone - Unknown class !"),
                                  QStringLiteral("TGone ? lost property: Weird")}));
    delete out;
}

TEST_F(ModelFileReaderTest, ChangedPropertyKindsAreConvertedOrDropped)
{
    // A TTestElement record from a time when its properties had other kinds.
    FileBuilder b;
    // The pairs are numbered from 0, so Label is 0, Tint is 5 and Optional is 7. The element below
    // writes no value for Tint.
    b.classRecord(QStringLiteral("TTestElement"), 0,
                  {{"Label", 1},
                   {"Count", 10},
                   {"Letter", 10},
                   {"Link", 10},
                   {"Ratio", 10},
                   {"Tint", 1},
                   {"Vanished", 1},
                   {"Optional", 4}});
    b.element(0, 0, [](TValueWriter &w) {
        w.WriteInteger(0), w.WriteInteger(42);
        w.WriteInteger(1), w.WriteString(QStringLiteral("17"));
        w.WriteInteger(2), w.WriteString(QStringLiteral("xyz"));
        w.WriteInteger(3), w.WriteString(QStringLiteral("odkaz"));
        w.WriteInteger(4), w.WriteString(QStringLiteral("2,5"));
        // A text with a decimal comma has to become the number 2.5.
        w.WriteInteger(6), w.WriteInteger(3);
        w.WriteInteger(7), w.WriteFloat(0.5);
    });
    writeBytes(path("kinds.zuk"), b.finish());

    QStringList lines;
    auto *e = dynamic_cast<TTestElement *>(load(path("kinds.zuk"), &lines));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Label(), QStringLiteral("42"));
    EXPECT_EQ(e->Count(), 17);
    EXPECT_TRUE(e->Letter().isNull()); // a text for a 16-bit character sets nothing
    EXPECT_EQ(e->Link(), nullptr);
    EXPECT_EQ(e->Ratio(), 2.5);
    EXPECT_EQ(e->Optional(), FloatToText(0.5));
    // The lines follow the order of the class record, not of the values. Tint has its line
    // although no element gives it a value, so the reader judges the kinds when it compares the
    // class record with the class.
    const QStringList expected = {
        QStringLiteral("TTestElement property \"Label\" type conv.: tkInteger to tkUString"),
        QStringLiteral("TTestElement property \"Count\" type conv.: tkLString to tkInteger"),
        QStringLiteral("TTestElement property \"Letter\" type conv.: tkLString to tkWChar"),
        QStringLiteral("TTestElement property \"Link\" type error: 10"),
        QStringLiteral("TTestElement property \"Ratio\" type conv.: tkLString to tkFloat"),
        QStringLiteral("TTestElement property \"Tint\" type error: 1"),
        QStringLiteral("TTestElement lost property: Vanished"),
        QStringLiteral("TTestElement property \"Optional\" type conv.: tkFloat to tkUString"),
    };
    EXPECT_EQ(lines, expected);
    delete e;
}

TEST_F(ModelFileReaderTest, ReferenceToNoRecordGivesNoElementAndALine)
{
    FileBuilder b;
    b.classRecord(QStringLiteral("TTestElement"), 0, {{"Link", 7}, {"Count", 1}});
    b.element(0, 0, [](TValueWriter &w) {
        // After the reference that leads nowhere, the reader must go on with the same record:
        // Count is still set to 3. The second element tries a negative index, which is treated the
        // same way.
        w.WriteInteger(0), w.WriteInteger(9); // no record 9 in the file
        w.WriteInteger(1), w.WriteInteger(3);
    });
    b.element(0, 1, [](TValueWriter &w) { w.WriteInteger(0), w.WriteInteger(-7); });
    writeBytes(path("ref.zuk"), b.finish());
    QStringList lines;
    TOwnerEntity all;
    TElement *out = load(path("ref.zuk"), &lines, &all);
    ASSERT_EQ(all.GetCount(), 2);
    auto *first = static_cast<TTestElement *>(all.Get(0));
    EXPECT_EQ(first->Link(), nullptr);
    EXPECT_EQ(first->Count(), 3);
    // One line for each failed reference, even with equal text, unlike the schema differences,
    // which are reported once per class record.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Loader Error: TTestElement ClassProperty Link"),
                                  QStringLiteral("Loader Error: TTestElement ClassProperty Link")}));
    EXPECT_EQ(out, all.Get(1));
}

TEST_F(ModelFileReaderTest, OldFormatFailuresShowTheirMessageBoxes)
{
    // Stands in for the user interface and collects the message boxes. It has to exist before the
    // load, which reports failures of the older form through them.
    port::ScriptedHost host;
    TValueWriter w;
    w.WriteSignature("TPF0");
    w.WriteListBegin();
    w.WriteString(QStringLiteral("TNameElement"));
    w.WriteInteger(0);
    w.WriteString(QStringLiteral("a"));
    // No class of this name is registered. The older form has no class records to fall back on, so
    // the whole load fails, whereas an unknown class in the newer form becomes a TOwnerEntity.
    w.WriteString(QStringLiteral("TNic"));
    w.WriteInteger(1);
    w.WriteListEnd();
    writeBytes(path("old.zuk"), w.Data());
    EXPECT_EQ(LoadModelFile(path("old.zuk")), nullptr);
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Neregistrovaný element: TNic")});

    host.clear();
    // Four bytes are the signature and the class name alone has 12 characters, so a file of 14
    // bytes ends before that name does. The messages were cleared above so that the count below
    // covers this load alone.
    writeBytes(path("cut.zuk"), w.Data().left(14));
    EXPECT_EQ(LoadModelFile(path("cut.zuk")), nullptr);
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages()[0].startsWith(QStringLiteral("Chyba při čtení elementu: ")));
}

TEST_F(ModelFileReaderTest, ForwardReferenceAcrossTheWriteBuffer)
{
    // The reference is written long before its target: its index is filled
    // in after the bytes have left the writer's buffer.
    TOwnerEntity root;
    auto *first = new TTestElement;
    root.AddElement(first);
    for (int i = 0; i < 600; ++i) {
        auto *filler = new TTestElement;
        filler->SetLabel(QStringLiteral("výplň %1").arg(i));
        root.AddElement(filler);
    }
    auto *last = new TTestElement;
    last->SetName(QStringLiteral("last"));
    root.AddElement(last);
    first->SetLink(last);
    SaveModelFile(&root, path("far.zuk"));
    // Keeps the premise true: with 600 fillers the file must exceed 12288 bytes, or the target
    // might be written while the reference is still in the buffer.
    ASSERT_GT(readBytes(path("far.zuk")).size(), 3 * 4096);

    auto *loaded = static_cast<TEntity *>(load(path("far.zuk")));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(compareTrees(&root, loaded), QString());
    // The root has 602 children: `first` at 0, the fillers at 1 to 600, and `last` at 601, where
    // the link must lead.
    EXPECT_EQ(static_cast<TTestElement *>(loaded->Get(0))->Link(), loaded->Get(loaded->GetLastIndex()));
    delete loaded;
}

TEST_F(ModelFileReaderTest, FileLargerThanTheReadWindowLoadsWholeAndDamageFarInIsLocated)
{
    // The reader holds only a window of the file: records and a text longer
    // than the window must come back whole, and a damage far behind the
    // first window must name its place in the file, not in the window.
    TOwnerEntity root;
    for (int i = 0; i < 30000; ++i) {
        auto *element = new TTestElement;
        // The long text last, so that the small records fill the first windows.
        element->SetLabel(i == 29999 ? QString(1200000, QChar(u'ž')) : QStringLiteral("řádek %1").arg(i));
        element->SetCount(i);
        element->SetRatio(i / 7.0);
        root.AddElement(element);
    }
    // The first small record refers to the last one, so the reference spans nearly the whole file
    // and its target is read many windows later.
    static_cast<TTestElement *>(root.Get(0))->SetLink(root.Get(29999));
    SaveModelFile(&root, path("large.zuk"));
    const QByteArray full = readBytes(path("large.zuk"));
    ASSERT_GT(full.size(), 3 << 20);

    std::unique_ptr<TElement> loaded(load(path("large.zuk")));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(compareTrees(&root, loaded.get()), QString());

    // Cut among the small records beyond the first window, and in the root's
    // child list at the end.
    ASSERT_GT(full.size() - 1200000, 1600000);
    for (const qsizetype n : {qsizetype(1300000), qsizetype(1500000), full.size() - 10}) {
        writeBytes(path("cut.zuk"), full.left(n));
        try {
            delete load(path("cut.zuk"));
            ADD_FAILURE() << "loaded a file cut at " << n;
        } catch (const EStreamReadError &e) {
            const qsizetype at = e.message().indexOf(QStringLiteral("pozice "));
            ASSERT_GE(at, 0) << e.message().toStdString();
            // "pozice " is 7 characters long, so mid(at + 7) starts at the digits, and chopped(1)
            // drops the one character that closes the message. If the rest is not a number, the
            // result is 0 and the next check fails.
            const qsizetype offset = e.message().mid(at + 7).chopped(1).toLongLong();
            // For the cut at 1300000 the offset must lie between 1298001 and 1300000. A position
            // counted from the start of the current window would fall outside that range.
            EXPECT_GT(offset, n - 2000) << n;
            EXPECT_LE(offset, n) << n;
        }
    }
}

TEST_F(ModelFileReaderTest, OwnershipCycleIsSavedWithoutLoopingAndReportsTheLostLink)
{
    TOwnerEntity root;
    auto *inner = new TOwnerEntity;
    inner->SetName(QStringLiteral("inner"));
    root.AddElement(inner);
    makeOwnerCycle(inner, &root); // the root is held by its own child
    TSave saver(path("cycle.zuk"));
    saver.SetInput(&root);
    saver.DoIt();
    // The saver walks the tree without following the link back to the root, and says so in one
    // line.
    ASSERT_EQ(saver.ProtocolLines().size(), 1);
    EXPECT_TRUE(saver.ProtocolLines()[0].startsWith(QStringLiteral("TOwnerEntity: -")));
    // Undoes the cycle before the root goes out of scope; otherwise the child that the root frees
    // would still hold the root.
    inner->RemoveElement(&root);

    QStringList lines;
    auto *loaded = static_cast<TEntity *>(load(path("cycle.zuk"), &lines));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetCount(), 1);
    // The inner entity comes back without children: the link to its own holder is the one thing
    // lost, and the loader reports it in one line too.
    EXPECT_EQ(static_cast<TEntity *>(loaded->Get(0))->GetCount(), 0);
    EXPECT_EQ(lines.size(), 1);
    delete loaded;
}

TEST_F(ModelFileReaderTest, ChildListsThatWouldTieAKnotAreRefused)
{
    // Record 2 lists itself and a record after it; record 3 lists the
    // TNameElement that record 2 holds already.
    FileBuilder b;
    b.classRecord(QStringLiteral("TNameElement"), 0, kBaseProps);
    b.element(0, 0, nullptr);
    b.classRecord(QStringLiteral("TOwnerEntity"), 1, kBaseProps);
    b.element(1, 1, nullptr, {0});
    b.element(1, 2, nullptr, {1, 2, 3});
    // Traced: record 1 takes 0. Record 2 takes 1 but not itself or the later record 3, which gives
    // two lines. Record 3 is refused 0, which record 1 already holds, for the third line, and
    // takes 2. Being last, it is the Output with one child.
    b.element(1, 3, nullptr, {0, 2});
    writeBytes(path("knot.zuk"), b.finish());
    QStringList lines;
    auto *out = static_cast<TEntity *>(load(path("knot.zuk"), &lines));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetCount(), 1); // only record 2
    EXPECT_EQ(lines.size(), 3);
    delete out;
}

TEST_F(ModelFileReaderTest, EveryFlippedByteLoadsOrFailsCleanly)
{
    RichTree tree;
    SaveModelFile(tree.root, path("good.zuk"));
    const QByteArray good = readBytes(path("good.zuk"));
    // Starts behind the four signature bytes, so each damaged file still reaches the reader of
    // this form.
    for (qsizetype i = 4; i < good.size(); ++i) {
        QByteArray bad = good;
        // XOR with 0x5A turns four bits over, so the byte always changes: 0x00 becomes 0x5A and
        // 0x01 becomes 0x5B.
        bad[i] = char(bad[i] ^ 0x5A);
        writeBytes(path("flip.zuk"), bad);
        TOwnerEntity all; // everything read, to free it whatever the tree became
        try {
            TLoad loader(path("flip.zuk"));
            loader.SetContainerEntity(&all);
            loader.DoIt();
        } catch (const EPluvoError &) {
        }
        // Owner-less elements held by a loaded entity are freed with it.
        for (int k = all.GetCount() - 1; k >= 0; --k)
            if (all.Get(k)->GetOwnersCount() > 1)
                all.RemoveElementIndex(k);
    }
}

TEST_F(ModelFileReaderTest, OldFormatCutAtEveryOffsetFailsCleanly)
{
    // The older form reports failures in message boxes, and here nearly each pass of the loop
    // fails; the host takes them.
    port::ScriptedHost host;
    TOwnerEntity root;
    root.SetName(QStringLiteral("kořen"));
    root.AddElement(new TOwnerElement);
    root.ResetID();
    TSaver saver(path("old.zuk"));
    saver.SetInput(&root);
    saver.DoIt();
    const QByteArray full = readBytes(path("old.zuk"));
    for (qsizetype n = 0; n < full.size(); ++n) {
        writeBytes(path("cut.zuk"), full.left(n));
        EXPECT_EQ(LoadModelFile(path("cut.zuk")), nullptr) << n;
    }
    // The whole file loads, which shows that the nulls above came from the cuts and not from
    // something wrong in the saved file.
    std::unique_ptr<TElement> out(LoadModelFile(path("old.zuk")));
    EXPECT_EQ(compareTrees(&root, out.get()), QString());
}

// A root whose property refers to an element outside the tree has that
// element written nested inside its own record, after the root's record
// begins. The root is still what the load hands out, with and without the
// end sentinel.
TEST_F(ModelFileReaderTest, RootReferringOutsideTheTreeIsTheOutput)
{
    for (const bool sentinel : {true, false}) {
        const QString file = path(sentinel ? QStringLiteral("s.zuk") : QStringLiteral("n.zuk"));
        {
            // The saved elements live in this inner block and are gone before the load starts, so
            // what is checked below was made by the reader.
            TTestElement root;
            root.SetName(QStringLiteral("kořen"));
            TTestElement outside;
            outside.SetName(QStringLiteral("venku"));
            root.SetLink(&outside);
            TSave saver(file);
            saver.SetNoGandalf(!sentinel);
            saver.SetInput(&root);
            saver.DoIt();
        }
        TLoad loader(file);
        loader.DoIt();
        std::unique_ptr<TElement> output(loader.Output());
        ASSERT_NE(output, nullptr) << sentinel;
        EXPECT_EQ(output->GetName(), QStringLiteral("kořen")) << sentinel;
        auto *root = dynamic_cast<TTestElement *>(output.get());
        ASSERT_NE(root, nullptr);
        // The element read nested is the caller's as well.
        std::unique_ptr<TElement> nested(root->Link());
        ASSERT_NE(nested, nullptr) << sentinel;
        EXPECT_EQ(nested->GetName(), QStringLiteral("venku")) << sentinel;
    }
}

TEST_F(ModelFileReaderTest, RecordsKeptAsValuesBecomeElementsWhereverTheElementIsNeeded)
{
    // A keeper takes plain entry records as values. Every record that needs
    // its element gets it with the values it was written with: one with a
    // reference, one with children, one listed by an entity that keeps no
    // values, one listed twice, one referred to from elsewhere, one written
    // nested in a reference.
    RegisterElementClasses<THeldEntry, TEntryKeeper>();
    // A setting of the class, needed before the load: it lets the reader offer THeldEntry records
    // to TakeChildRecord() instead of making an element of each.
    KeepRecordsAsValues(THeldEntry::staticClass());
    {
        TOwnerEntity root;
        root.SetName(QStringLiteral("root"));
        auto entry = [](const char *name, int value) {
            auto *e = new THeldEntry;
            e->SetName(QString::fromLatin1(name));
            e->SetValue(value);
            return e;
        };
        auto *keeper = new TEntryKeeper;
        keeper->SetName(QStringLiteral("keeper"));
        auto *plain = new TOwnerEntity;
        plain->SetName(QStringLiteral("plain"));
        auto *linker = new TTestElement;
        linker->SetName(QStringLiteral("linker"));
        auto *nester = new TTestElement;
        nester->SetName(QStringLiteral("nester"));
        THeldEntry *withLink = entry("b", 2);
        withLink->SetLink(linker);
        THeldEntry *withChild = entry("e", 5);
        withChild->AddElement(entry("f", 6));
        THeldEntry *shared = entry("s", 7);
        THeldEntry *referred = entry("c", 3);
        for (TElement *e : std::initializer_list<TElement *>{entry("a", 1), withLink, referred, withChild, shared})
            keeper->AddElement(e);
        plain->AddElement(entry("d", 4));
        plain->AddElement(shared);
        linker->SetLink(referred);
        THeldEntry outside;
        outside.SetName(QStringLiteral("outside"));
        outside.SetValue(8);
        nester->SetLink(&outside);
        for (TElement *e : std::initializer_list<TElement *>{keeper, plain, linker, nester})
            root.AddElement(e);
        SaveModelFile(&root, path("held.zuk"));
    }
    // Read after the block above, because building the tree made eight entries of its own, which
    // must not be counted.
    const int madeBefore = THeldEntry::s_made;
    QStringList lines;
    std::unique_ptr<TElement> out(load(path("held.zuk"), &lines));
    EXPECT_TRUE(lines.isEmpty()) << lines.join(QStringLiteral("; ")).toStdString();
    auto *root = dynamic_cast<TOwnerEntity *>(out.get());
    ASSERT_NE(root, nullptr);
    auto *keeper = dynamic_cast<TEntryKeeper *>(root->FindElementName(QStringLiteral("keeper")));
    auto *plain = dynamic_cast<TOwnerEntity *>(root->FindElementName(QStringLiteral("plain")));
    auto *linker = dynamic_cast<TTestElement *>(root->FindElementName(QStringLiteral("linker")));
    auto *nester = dynamic_cast<TTestElement *>(root->FindElementName(QStringLiteral("nester")));
    ASSERT_TRUE(keeper && plain && linker && nester);

    // "b" is missing because its Link makes the keeper refuse it, and "e" because it has a child.
    // "c" and "s" stay listed although their elements were made later, since the keeper does not
    // drop the values.
    const std::vector<std::pair<QString, int>> kept = {{"a", 1}, {"c", 3}, {"s", 7}};
    EXPECT_EQ(keeper->kept, kept);
    // The seven are b, c, d, e, f, s and outside. Only "a" is neither referred to nor listed a
    // second time, so no element is made for it.
    EXPECT_EQ(THeldEntry::s_made - madeBefore, 7) << "every entry but the one kept only as values";

    struct Case {
        const char *name;
        TEntity *holder;
        int value;
        int owners;
    };
    const Case cases[] = {
        {"b", keeper, 2, 1},  // with a reference
        {"e", keeper, 5, 1},  // with a child
        {"d", plain, 4, 1},   // listed by an entity that keeps no values
        {"s", plain, 7, 2},   // listed twice: the keeper's own element
        {"c", keeper, 3, 1},  // referred to by the linker
    };
    for (const Case &c : cases) {
        auto *e = dynamic_cast<THeldEntry *>(c.holder->FindElementName(QString::fromLatin1(c.name)));
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->Value(), c.value) << c.name;
        EXPECT_EQ(e->GetOwnersCount(), c.owners) << c.name;
    }
    auto *withLink = static_cast<THeldEntry *>(keeper->FindElementName(QStringLiteral("b")));
    EXPECT_EQ(withLink->Link(), linker);
    auto *withChild = static_cast<THeldEntry *>(keeper->FindElementName(QStringLiteral("e")));
    ASSERT_EQ(withChild->GetCount(), 1);
    EXPECT_EQ(static_cast<THeldEntry *>(withChild->Get(0))->Value(), 6);
    // Two holders must share one object; equal names and values in two separate elements would not
    // do.
    EXPECT_EQ(keeper->FindElementName(QStringLiteral("s")), plain->FindElementName(QStringLiteral("s")));
    EXPECT_EQ(linker->Link(), keeper->FindElementName(QStringLiteral("c")));
    auto *nested = dynamic_cast<THeldEntry *>(nester->Link());
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->Value(), 8);
    // Written nested in the reference and held by no entity, so freeing the root would leave it
    // behind.
    delete nested;

    // Cut anywhere, with values kept and taken along the way, the load
    // stops and frees what it read.
    const QByteArray full = readBytes(path("held.zuk"));
    // Each length from 0 to one byte short of the whole file. Some cuts fall after the keeper has
    // taken values or made elements from them, so the cleanup runs with a partly filled keeper
    // too.
    for (qsizetype n = 0; n < full.size(); ++n) {
        writeBytes(path("cut.zuk"), full.left(n));
        EXPECT_EQ(LoadModelFile(path("cut.zuk")), nullptr) << n;
    }
}
