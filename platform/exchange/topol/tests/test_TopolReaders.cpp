// The common ground of the block readers: the kind filter and its making
// from a layer's property list, the reader's settings from "@" entries, the
// rectangle limits in both coordinate systems, the condition compiled once,
// the record walk with its progress step, and the block settings reader.

#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/exchange/topol/t_TopolReaders.h"
#include "platform/exchange/topol/testing/TopolBlockBuilder.h"

#include "platform/core/elements/PropertyText.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/coords/e_WCS.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// From its base the fixture has the world, the host that records messages shown to the user, and
// pump() for posted work.
class TopolReaders : public topol::test::TopolWorldTest {};

// A reader of the line file, as the line reader will be.
class LineFileReader : public TTopoLObjectReader {
public:
    char ObjectTypeLetter() const override { return topol::kTypeLine; }

protected:
    // The record size turns the file length into a number of records and sets the stride of the
    // walk, so it must equal the encoded length of the record that is decoded.
    void SetRecordSize() override { m_recordSize = topol::TLin::kSize; }
    // This is the name by which the record walk test below finds its TN.LIN in the block folder.
    const char *GetFileName() const override { return topol::kFileLin; }
};

// The caller owns the element; the tests wrap it in a unique_ptr.
TStringElement *text(const QString &value)
{
    auto *e = new TStringElement;
    e->SetValue(value);
    return e;
}

// Names are stored with their leading sign, because the sign tells the readers what an entry is
// for: "@" for a setting, "-" for kinds to drop, "!" for kinds to keep. The caller owns the list.
TStringListElement *props(std::initializer_list<std::pair<const char *, const char *>> entries)
{
    auto *list = new TStringListElement;
    for (const auto &[name, value] : entries)
        list->SetStringByName(QString::fromUtf8(name), QString::fromUtf8(value));
    return list;
}

} // namespace

TEST_F(TopolReaders, KindFilterKeepsOrDropsTheListedKinds)
{
    // The list holds 3 and 5. Text that is no number counts as not listed, so it fails when
    // keeping and passes when dropping, and blanks around a number do not matter. The two results
    // are opposites in each row.
    struct Case {
        const char *value;
        bool keepOnly; // without Exclude
        bool drop;     // with Exclude
    } const cases[] = {
        {"5", true, false}, {"3", true, false}, {"4", false, true}, {"", false, true}, {"A", false, true},
        {" 5 ", true, false},
    };
    TFiltrDruhuObjektu filter;
    filter.SetPropName(QStringLiteral("VALUE"));
    filter.SetFiltrByArray('L', {3, 5});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        std::unique_ptr<TStringElement> e(text(QString::fromUtf8(c.value)));
        // One filter serves both modes in turn; the flag is read at each call and the list stays
        // as it is.
        filter.SetExclude(false);
        EXPECT_EQ(filter.OKDruh('L', e.get()), c.keepOnly);
        filter.SetExclude(true);
        EXPECT_EQ(filter.OKDruh('L', e.get()), c.drop);
    }

    // A map object's kind by its published name.
    TTopolLineElement line;
    // Here the kind comes from a property of the element found by name, not from the text of a
    // list entry, so the filter must be told DRUH.
    line.SetDruh(5);
    filter.SetPropName(QStringLiteral("DRUH"));
    filter.SetExclude(false);
    EXPECT_TRUE(filter.OKDruh('L', &line));
    line.SetDruh(4);
    EXPECT_FALSE(filter.OKDruh('L', &line));
}

TEST_F(TopolReaders, KindFilterWithoutAListForTheTypeStillNeedsANumber)
{
    TFiltrDruhuObjektu filter;
    filter.SetPropName(QStringLiteral("VALUE"));
    filter.SetFiltrByArray('L', {3});
    std::unique_ptr<TStringElement> seven(text(QStringLiteral("7"))), empty(text(QString()));
    // There is no list for 'P', so a number passes whatever its value, and only the empty text is
    // refused.
    EXPECT_TRUE(filter.OKDruh('P', seven.get()));
    EXPECT_FALSE(filter.OKDruh('P', empty.get()));
    EXPECT_FALSE(filter.OKDruh('X', empty.get()));
    filter.SetExclude(true);
    // Exclude turns the answer round here as well: the empty text, refused a moment ago, now
    // passes.
    EXPECT_TRUE(filter.OKDruh('P', empty.get()));

    // A null list or an unknown type changes nothing; a new list frees the
    // one it replaces.
    filter.SetFiltr('L', nullptr);
    ASSERT_TRUE(filter.GetFiltr('L'));
    EXPECT_EQ(filter.GetFiltr('L')->GetInteger(0), 3);
    filter.SetFiltrByArray('Q', {1});
    EXPECT_EQ(filter.GetFiltr('Q'), nullptr);
    filter.SetFiltrByArray('L', {8, 9});
    // Two entries and not three: the new list takes the place of the old one and is not added to
    // it.
    EXPECT_EQ(filter.GetFiltr('L')->GetCount(), 2);
}

TEST_F(TopolReaders, FilterAndSettingsFromALayersPropertyList)
{
    // The entries mix what must be used with what must be passed over: "@Barva" is a setting, NAME
    // has no sign, "@Nic" names no setting, and both "-DRUH" and "!KOD" could make a filter.
    std::unique_ptr<TStringListElement> list(
        props({{"@Barva", "3"}, {"NAME", "x"}, {"@Nic", "1"}, {"-DRUH", "1"}, {"!KOD", "9"}}));
    LineFileReader reader;
    reader.SetProps(list.get());
    EXPECT_EQ(reader.Barva(), 3);
    // The flag tells a value given by the layer from one left alone; Znacka has no entry, so its
    // flag stays false.
    EXPECT_TRUE(reader.ReplacesBarva());
    EXPECT_FALSE(reader.ReplacesZnacka());

    std::unique_ptr<TFiltrDruhuObjektu> filter(TFiltrDruhuObjektu::CreateFiltrFromProps(QStringLiteral("LIN"), list.get()));
    ASSERT_TRUE(filter);
    // One filter comes out of the two candidates, and it is that of "-DRUH", which stands first
    // here: Exclude is on and the list holds the single number 1.
    EXPECT_EQ(filter->PropName(), QStringLiteral("DRUH"));
    EXPECT_TRUE(filter->Exclude());
    ASSERT_TRUE(filter->GetFiltr('L'));
    EXPECT_EQ(filter->GetFiltr('L')->GetCount(), 1);
    EXPECT_EQ(filter->GetFiltr('P'), nullptr);

    struct Case {
        const char *type;
        // The letters are those of the object types, not the initials of the layer types: ARE
        // gives 'P', while PNT gives 'B'. The lower-case "lin" shows that case does not matter.
        char letter;
    } const types[] = {{"ARE", 'P'}, {"PNT", 'B'}, {"TXT", 'T'}, {"lin", 'L'}};
    // The name is given in small letters and comes back as DRUH. The value holds two kinds
    // separated by a blank, and index 1 is the second, 5.
    std::unique_ptr<TStringListElement> keep(props({{"!druh", "3 5"}}));
    for (const Case &c : types) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<TFiltrDruhuObjektu> f(TFiltrDruhuObjektu::CreateFiltrFromProps(QString::fromLatin1(c.type), keep.get()));
        ASSERT_TRUE(f);
        EXPECT_FALSE(f->Exclude());
        EXPECT_EQ(f->PropName(), QStringLiteral("DRUH"));
        ASSERT_TRUE(f->GetFiltr(c.letter));
        EXPECT_EQ(f->GetFiltr(c.letter)->GetInteger(1), 5);
    }
    // Another layer type keeps no list: every numeric kind passes.
    std::unique_ptr<TFiltrDruhuObjektu> other(TFiltrDruhuObjektu::CreateFiltrFromProps(QStringLiteral("DGN"), keep.get()));
    // A filter is still made for an unknown layer type; it merely has no list under the four
    // letters.
    ASSERT_TRUE(other);
    for (char letter : {'B', 'L', 'P', 'T'})
        EXPECT_EQ(other->GetFiltr(letter), nullptr);

    // No filter is made when no entry carries a filter sign, when the value holds no number, or
    // when there is no property list. Callers must accept null.
    std::unique_ptr<TStringListElement> none(props({{"NAME", "x"}})), noNumbers(props({{"-DRUH", "abc"}}));
    EXPECT_EQ(TFiltrDruhuObjektu::CreateFiltrFromProps(QStringLiteral("LIN"), none.get()), nullptr);
    EXPECT_EQ(TFiltrDruhuObjektu::CreateFiltrFromProps(QStringLiteral("LIN"), noNumbers.get()), nullptr);
    EXPECT_EQ(TFiltrDruhuObjektu::CreateFiltrFromProps(QStringLiteral("LIN"), nullptr), nullptr);
}

TEST_F(TopolReaders, OneFilterSharedByTwoReadersLivesWithTheLast)
{
    // Plain new and delete are used so that the test decides the order in which the two readers
    // go.
    auto *first = new LineFileReader;
    auto *second = new LineFileReader;
    auto *filter = new TFiltrDruhuObjektu;
    first->SetFiltrDruhu(filter);
    second->SetFiltrDruhu(filter);
    delete first;
    ASSERT_EQ(second->FiltrDruhu(), filter);
    // Comparing pointers would not notice a filter freed too early. This call reads the object
    // itself, so the address sanitizer would stop here if the first reader had taken it along.
    EXPECT_EQ(filter->GetPropertyStringByName(QStringLiteral("PropName")), QString());
    delete second; // frees the filter; the sanitizer sees a leak or a double free
}

TEST_F(TopolReaders, RectangleLimitsCountTouchingInBothSystems)
{
    auto *wcsWorld = dynamic_cast<TWCSWorld *>(world);
    ASSERT_TRUE(wcsWorld);
    LineFileReader reader;
    // The reader keeps this very object and does not copy it: the test changes it further down
    // without setting it again, and the new limits count.
    auto *limits = new TRectEntity;
    // The limits are in internal coordinates, x from -200 to -100 and y from -300 to -250, the
    // negated form of the first box below.
    limits->SetByDoubleRect({-200, -300, -100, -250});
    reader.SetRectLimits(limits);
    reader.SetWCS(wcsWorld->GetIDWCS(1));
    // S-JTSK: PH holds the smaller national values; internal = negated.
    struct Case {
        topol::TObdelnik r;
        bool ok;
    } const jtsk[] = {
        {{{100, 250}, {200, 300}}, true},  // the same box
        {{{50, 200}, {100, 250}}, true},   // touching at one corner
        {{{10, 20}, {99, 249}}, false},    // apart
    };
    for (const Case &c : jtsk)
        EXPECT_EQ(reader.OKRectLimits(c.r), c.ok) << c.r.PH.Y;

    // Gauss-Krüger keeps the values: the same records lie elsewhere.
    reader.SetWCS(wcsWorld->GetIDWCS(2));
    // Under system 2 the box stays at 100..200 by 250..300, far from the negative limits, so the
    // record that passed before is now refused.
    EXPECT_FALSE(reader.OKRectLimits(jtsk[0].r));
    limits->SetByDoubleRect({100, 250, 200, 300});
    EXPECT_TRUE(reader.OKRectLimits(jtsk[0].r));
    // With the values kept, PH supplies the minimum and the other corner the maximum.
    const TDoubleRect r = reader.GetRect(jtsk[0].r);
    EXPECT_EQ(r.MinX, 100);
    EXPECT_EQ(r.MaxY, 300);

    double x, y;
    // In a TSour, Y comes first and becomes the internal x. 600000 is kept under system 2 and
    // turns into -600000 under system 1, as checked next.
    reader.SourToICS({600000, 1100000}, x, y);
    EXPECT_EQ(x, 600000);
    reader.SetWCS(wcsWorld->GetIDWCS(1));
    reader.SourToICS({600000, 1100000}, x, y);
    EXPECT_EQ(x, -600000);
    EXPECT_EQ(y, -1100000);
    topol::TSour back;
    // The way back undoes both the order and the sign: x -10 gives Y 10, and y -20 gives X 20.
    reader.ICSToSour(back, -10, -20);
    EXPECT_EQ(back.Y, 10);
    EXPECT_EQ(back.X, 20);

    // Null lifts the limits, so the box refused above for lying apart now passes.
    reader.SetRectLimits(nullptr);
    EXPECT_TRUE(reader.OKRectLimits(jtsk[2].r));
}

TEST_F(TopolReaders, ConditionCompiledOnceAndAFailingOneRejects)
{
    LineFileReader reader;
    TTopolLineElement five, four;
    five.SetDruh(5);
    four.SetDruh(4);
    EXPECT_TRUE(reader.OKCondition(&four)); // no condition
    reader.SetCondition(QStringLiteral("Druh = 5"));
    EXPECT_TRUE(reader.OKCondition(&five));
    EXPECT_FALSE(reader.OKCondition(&four));
    // Without an element there is nothing to test, and the answer is true even though a condition
    // is set.
    EXPECT_TRUE(reader.OKCondition(nullptr));
    // A condition that compiles must not bother the user, whether it accepts or rejects.
    EXPECT_TRUE(host.calls.empty());

    // This text cannot be compiled. Objects are then rejected, including the one the former
    // condition accepted, and the failure is remembered: three calls show one message, not three.
    reader.SetCondition(QStringLiteral("Druh = = ("));
    EXPECT_FALSE(reader.OKCondition(&five));
    EXPECT_FALSE(reader.OKCondition(&four));
    EXPECT_FALSE(reader.OKCondition(&five));
    const QStringList shown = host.messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringLiteral("Condition processing Error\r\nDruh = = ("));
    // The next read reports it again.
    reader.ResetCondition();
    EXPECT_FALSE(reader.OKCondition(&five));
    EXPECT_EQ(host.messages().size(), 2);
}

TEST_F(TopolReaders, RecordWalkAndProgressStep)
{
    QTemporaryDir dir;
    struct Case {
        int records;
        int step;
    } const cases[] = {{2000, 50}, {4000, 100}, {10, 50}};
    // The steps fit a fortieth of the record count with a floor of 50: 2000 gives 50, 4000 gives
    // 100, and 10 would give 0 and is raised to 50.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.records);
        QFile f(dir.filePath(QStringLiteral("TN.LIN")));
        // The cases share one folder and file name, so the file is truncated; otherwise the 10
        // records would be followed by the rest of the 4000.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int i = 0; i < c.records; ++i) {
            topol::TLin r;
            // Each record carries its own index as its number, so a decoded record proves that the
            // seek landed in the right place.
            r.Cislo = i;
            f.write(topol::EncodedLin(r));
        }
        f.write("xyz"); // a cut record does not count
        f.close();
        LineFileReader reader;
        reader.CreateBlockWCS(dir.path(), nullptr);
        ASSERT_TRUE(reader.HasStream());
        EXPECT_EQ(reader.Size(), c.records);
        // The step is asked for only after StartGauge, and EndGauge closes the pair at the end of
        // the case.
        reader.StartGauge();
        EXPECT_EQ(reader.GaugeStep(), c.step);
        reader.SeekTo(c.records - 1);
        EXPECT_EQ(topol::DecodeLin(reader.ReadIt()).Cislo, c.records - 1);
        // Three stray bytes still follow the last whole record, but they are fewer than a record,
        // so this read throws and returns no cut one.
        EXPECT_THROW(reader.ReadIt(), ETopolReadError);
        reader.EndGauge();
    }

    LineFileReader missing;
    // Opening a block without this file is no error: the reader has no stream and zero records,
    // and keeps the block's name. Only an attempt to read throws.
    missing.CreateBlockWCS(dir.filePath(QStringLiteral("nic")), nullptr);
    EXPECT_FALSE(missing.HasStream());
    EXPECT_EQ(missing.Size(), 0);
    EXPECT_THROW(missing.ReadIt(), ETopolReadError);
    EXPECT_EQ(missing.BlockName(), dir.filePath(QStringLiteral("nic")));
}

TEST_F(TopolReaders, ProtocolPropertyPostsALine)
{
    LineFileReader reader;
    ASSERT_TRUE(SetPropertyTextByName(&reader, QStringLiteral("Protocol"), QStringLiteral("Blok X: chyba")));
    // Setting the property only posts the line, so the posted work has to run before the protocol
    // is looked at.
    pump();
    auto *mainTool = dynamic_cast<TOldMainTool *>(world->MainTool());
    ASSERT_TRUE(mainTool);
    EXPECT_TRUE(mainTool->Protocol().contains(QStringLiteral("Blok X: chyba")));
}

TEST_F(TopolReaders, BlockInfoReaderAnswersFromInfoTxt)
{
    QTemporaryDir dir;
    topol::test::TopolBlockBuilder builder;
    // The script holds block settings only, no objects, since this reader asks for nothing else.
    ASSERT_TRUE(builder.Parse(QStringLiteral("info SOURADNYSYSTEM=GAUSS-KRUGER\n"
                                             "info OPSANYOBDELNIKBLOKU=10 20 30 40\n"
                                             "info CODEPAGE=1250\n")));
    const QString block = dir.filePath(QStringLiteral("A.BLK"));
    ASSERT_TRUE(builder.Write(block));

    TTopoLBlokInfoReader info;
    info.CreateBlock(block);
    ASSERT_TRUE(info.GetWCS());
    // The name GAUSS-KRUGER leads to system 2, and code page 1250 to cpWindows; both differ from
    // the defaults checked at the end.
    EXPECT_EQ(info.GetWCS()->GetID(), 2);
    EXPECT_EQ(info.GetCodePage(), cpWindows);
    double xMin, yMin, xMax, yMax;
    TTopoLBlokInfoReader::ReadBlockRectangle(block, xMin, yMin, xMax, yMax);
    // Negating swaps the ends: 10 and 30 become an x from -30 to -10, and 20 and 40 a y from -40
    // to -20.
    EXPECT_EQ(xMin, -30);
    EXPECT_EQ(yMin, -40);
    EXPECT_EQ(xMax, -10);
    EXPECT_EQ(yMax, -20);

    TRectEntity region;
    // The region shares only the point -10,-20 with the block, and touching counts as overlap.
    region.SetByDoubleRect({-10, -20, 0, 0}); // touches the block's corner
    EXPECT_TRUE(TTopoLBlokInfoReader::BlockOverlapsRect(block, &region));
    region.SetByDoubleRect({1, 1, 5, 5});
    EXPECT_FALSE(TTopoLBlokInfoReader::BlockOverlapsRect(block, &region));
    // A block without a rectangle is never skipped.
    EXPECT_TRUE(TTopoLBlokInfoReader::BlockOverlapsRect(dir.filePath(QStringLiteral("B.BLK")), &region));

    TTopoLBlokInfoReader plain;
    // No block B.BLK was ever written. The reader still answers, with system 1 and the code page
    // cpIBM, so callers need no check for missing settings.
    plain.CreateBlock(dir.filePath(QStringLiteral("B.BLK")));
    ASSERT_TRUE(plain.GetWCS());
    EXPECT_EQ(plain.GetWCS()->GetID(), 1);
    EXPECT_EQ(plain.GetCodePage(), cpIBM);
}
