// The block writers, each checked by reading its files back through the
// readers: new blocks, record positions by identifier or number, the
// fields each write takes from where, coordinates in the block's system
// and values the 6-byte real cannot hold; lines and their vertices
// replaced together.

#include "platform/exchange/topol/t_TopolWriters.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/topol/TopolBlockFiles.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/port/bde/paradox/tests/SaveFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace pluvo;
using namespace pluvo::test;
using namespace pluvo::topol;

namespace {

// Each test lets a writer finish, then checks its files in two ways: the raw records decoded here,
// and the elements the block readers hand back.
class TopolWriters : public topol::test::TopolBlockTest {
protected:
    // Takes the identifier and the number apart, so that a test can see which of the two picks the
    // record. The fixed values for kind, colour, areas and holds are the ones the tests expect
    // back. The fixture keeps the element, and the caller must not delete it.
    TTopolLineElement *line(int id, int cislo, std::initializer_list<TDoubleCoord> points)
    {
        auto *e = new TTopolLineElement;
        e->SetGeometry(makeLine(points));
        e->SetID(id);
        e->SetCislo(cislo);
        e->SetDruh(5);
        e->SetBarva(6);
        e->SetZnacka(7);
        e->SetLeftArea(11);
        e->SetRightArea(12);
        TDrziSe d;
        d.Levou.Rukou = {3, true};
        e->SetDrziSe(d);
        owned.emplace_back(e);
        return e;
    }
    // Counts whole records from the file's size, with the header record at 0 included: a file
    // whose last line is number 7 gives 8.
    int records(const char *file, int size) const
    {
        return int(QFileInfo(BlockFilePath(block, file)).size() / size);
    }
    // Decodes the record straight from the file without the reader, so that a mistake shared by
    // writer and reader still shows. Index 0 is the header, so the index equals the line's record
    // number.
    TLin linRecord(int index) const
    {
        QFile f(BlockFilePath(block, kFileLin));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_GE(bytes.size(), (index + 1) * TLin::kSize);
        return DecodeLin(bytes.constData() + index * TLin::kSize);
    }
    // Holds the elements until the test ends, because the writers are given plain pointers.
    std::vector<std::unique_ptr<TElement>> owned;
};

} // namespace

TEST_F(TopolWriters, LineWriterMakesAMissingBlockAndStartsItsTwoFilesAnew)
{
    {
        // The inner scope ends the writer before the files are looked at.
        TTopolLinWriter writer;
        writer.CreateAll(block, wcsOf(1), true);
        // The number is 0 and the identifier 7, so the record at 7 can only come from the
        // identifier.
        writer.WriteLin2(line(7, 0, {{-100, -200}, {-100, -210}, {-110, -210}}));
    }
    for (const char *file : {kFileAre, kFilePnt, kFileTbx})
        EXPECT_EQ(QFileInfo(BlockFilePath(block, file)).size(), HeaderRecord(file).size()) << file;
    EXPECT_TRUE(QFileInfo::exists(BlockFilePath(block, kFileTtx)));
    // The header vertex record, then the three vertices; the line at 7.
    EXPECT_EQ(records(kFileCrd, TSour::kSize), 4);
    EXPECT_EQ(records(kFileLin, TLin::kSize), 8);
    const TLin r = linRecord(7);
    EXPECT_EQ(r.Cislo, 7);
    // Vertex record 0 is the header, so the first line's three vertices are records 1 to 3. The
    // length below is 10 + 10 = 20.
    EXPECT_EQ(r.PrvniSour, 1);
    EXPECT_EQ(r.PosledniSour, 3);
    EXPECT_DOUBLE_EQ(r.Delka, 20);
    // S-JTSK: the box's upper right corner holds the smaller national values.
    EXPECT_DOUBLE_EQ(r.OpsanyObdelnik.PH.Y, 100);
    // The element's X goes to the record's Y and its Y to the record's X, both negated. X from
    // -100 to -110 gives Y 100 to 110, and Y from -200 to -210 gives X 200 to 210, so the lower
    // left corner holds 210.
    EXPECT_DOUBLE_EQ(r.OpsanyObdelnik.LD.X, 210);
    // Records skipped in between are zero bytes.
    EXPECT_EQ(linRecord(3).Cislo, 0);

    auto lines = reader<TTopolLinReader>(1);
    lines->SeekTo(7);
    std::unique_ptr<TTopolLineElement> back(lines->ReadLin());
    ASSERT_TRUE(back);
    EXPECT_EQ(pointsOf(*ElementAs<TPolyElement>(back->Geometry())),
              (std::vector<TDoubleCoord>{{-100, -200}, {-100, -210}, {-110, -210}}));
    EXPECT_EQ(back->LeftArea(), 11);
    EXPECT_EQ(back->DrziSe().Levou.Rukou, (TKohoZaco{3, true}));
}

TEST_F(TopolWriters, EachLineWriteTakesItsFieldsFromItsOwnPlace)
{
    // Differs from the hold line() sets (left hand, 3), so that the record shows whether the
    // element's own holds or the ones passed in were written.
    TDrziSe given;
    given.Pravou.Nohou = {9, true};
    const TKohoZaco none{-1, false};
    // Expected results by write. The first two go by identifier 21 and take the writer's kind 2;
    // the last two go by number 4 and take the element's kind 5. Only WriteLin2 records the
    // writer's no-topology setting, and only WriteLinCisla takes its areas from the arguments. The
    // holds come from the element, from nowhere (-1), or from the argument.
    const struct {
        const char *write;
        int index;
        qint16 druh;
        quint8 atributy;
        int left, right;
        TKohoZaco levouRukou, pravouNohou;
    } cases[] = {
        {"WriteLin2", 21, 2, Netopologicka, 11, 12, {3, true}, {}},
        {"WriteLinCisla", 21, 2, 0, 31, 32, {3, true}, {}},
        {"WriteLin", 4, 5, 0, 11, 12, none, none},
        {"WriteLinSVazbami", 4, 5, 0, 11, 12, {}, {9, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.write);
        // Each case starts without a block, so that no record of the case before can satisfy its
        // checks.
        QDir(block).removeRecursively();
        {
            TTopolLinWriter writer;
            writer.CreateAll(block, wcsOf(1), true);
            writer.SetDruh(2);
            writer.SetNoTopology(true);
            // Identifier 21 and number 4 differ on purpose: a write that picked the wrong one
            // would leave its line at another index than the case reads.
            TTopolLineElement *e = line(21, 4, {{0, 0}, {-1, -1}});
            const QString which = QString::fromLatin1(c.write);
            if (which == QLatin1String("WriteLin2"))
                writer.WriteLin2(e);
            else if (which == QLatin1String("WriteLinCisla"))
                writer.WriteLinCisla(e, 31, 32);
            else if (which == QLatin1String("WriteLin"))
                writer.WriteLin(e);
            else
                writer.WriteLinSVazbami(e, given);
        }
        const TLin r = linRecord(c.index);
        EXPECT_EQ(r.Cislo, c.index);
        EXPECT_EQ(r.Druh, c.druh);
        EXPECT_EQ(r.Atributy, c.atributy);
        EXPECT_EQ(r.Barva, 6);
        EXPECT_EQ(r.LevaPlocha, c.left);
        EXPECT_EQ(r.PravaPlocha, c.right);
        EXPECT_EQ(r.DrziSe.Levou.Rukou, c.levouRukou);
        EXPECT_EQ(r.DrziSe.Pravou.Nohou, c.pravouNohou);
    }
}

TEST_F(TopolWriters, PointsAreasAndTextsReadBackInTheBlocksSystem)
{
    // Both signs of coordinates go through the same checks: the record must hold positive national
    // values in either system, and the readers must give back the element's own sign.
    for (int wcs : {1, 2}) {
        SCOPED_TRACE(wcs);
        QDir(block).removeRecursively();
        // S-JTSK keeps national values negated inside, Gauss-Krüger as they are.
        const double s = wcs == 1 ? -1 : 1;
        auto *point = new TTopolPointElement;
        auto *pg = new TPointElement;
        pg->SetMinX(s * 10);
        pg->SetMinY(s * 20);
        point->SetGeometry(pg);
        point->SetID(2);
        point->SetDruh(4);
        owned.emplace_back(point);
        auto *area = new TTopolAreaElement;
        area->SetGeometry(makeArea({{s * 10, s * 10}, {s * 10, s * 20}, {s * 20, s * 20}, {s * 20, s * 10}}));
        area->SetCislo(3);
        area->SetHasChildren(true);
        owned.emplace_back(area);
        auto *text = new TTopolTextElement;
        auto *tg = new TTextElement;
        text->SetGeometry(tg);
        text->SetText(QStringLiteral("Hájovna"));
        text->SetStartPoint(new T2DCoordinate(s * 10, s * 20));
        text->SetCislo(1);
        text->SetHeight(2.5);
        owned.emplace_back(text);
        {
            // The four writers are open on one block together and end in reverse order, the line
            // writer last. All checks wait until they are gone.
            TTopolLinWriter lines;
            lines.CreateAll(block, wcsOf(wcs), true);
            TTopolPointWriter points;
            points.CreateAll(block, wcsOf(wcs), true);
            points.WritePoint(point);
            TTopolAreaWriter areas;
            areas.CreateAll(block, wcsOf(wcs), true);
            areas.WriteArea(area, -1);
            TTopolTextWriter texts;
            texts.CreateBlockWCS(block, wcsOf(wcs));
            // A null text must add no record: the reader below counts two, the header and the one
            // real text.
            texts.WriteText(nullptr);
            texts.WriteText(text);
        }
        QFile pnt(BlockFilePath(block, kFilePnt));
        ASSERT_TRUE(pnt.open(QIODevice::ReadOnly));
        // The point's identifier is 2 and the header takes record 0, so its record begins two
        // record sizes in. The area is found the same way by its number 3.
        const TBod bod = DecodeBod(pnt.readAll().constData() + 2 * TBod::kSize);
        EXPECT_DOUBLE_EQ(bod.Sour.Y, 10);
        EXPECT_DOUBLE_EQ(bod.Sour.X, 20);
        QFile are(BlockFilePath(block, kFileAre));
        ASSERT_TRUE(are.open(QIODevice::ReadOnly));
        const TPlocha plocha = DecodePlocha(are.readAll().constData() + 3 * TPlocha::kSize);
        EXPECT_EQ(plocha.CisloOtce, 0);
        EXPECT_TRUE(plocha.MaEnklavu);
        EXPECT_EQ(plocha.PrvniLinie, -1);
        // The square runs from 10 to 20 on both axes, so its area is 10 x 10 = 100 whatever the
        // sign of the coordinates.
        EXPECT_DOUBLE_EQ(plocha.Vymera, 100);

        auto points = reader<TTopolPointReader>(wcs);
        points->SeekTo(2);
        std::unique_ptr<TTopolPointElement> p(points->ReadPoint());
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->Geometry()->GetX(), s * 10, 1e-6);
        EXPECT_NEAR(p->Geometry()->GetY(), s * 20, 1e-6);
        EXPECT_EQ(p->Druh(), 4);

        auto texts = reader<TTopolTextReader>(wcs);
        ASSERT_EQ(texts->Size(), 2);
        int index = 0;
        EXPECT_EQ(texts->ReadText(index), nullptr); // the header
        index = 1;
        std::unique_ptr<TTopolTextElement> t(texts->ReadText(index));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->Text(), QStringLiteral("Hájovna"));
        EXPECT_NEAR(t->StartPoint()->GetX(), s * 10, 1e-6);
        EXPECT_NEAR(t->StartPoint()->GetY(), s * 20, 1e-6);
        EXPECT_DOUBLE_EQ(t->Height(), 2.5);
    }
}

TEST_F(TopolWriters, ValueBeyondTheRealIsOneProtocolLineNamingTheLine)
{
    {
        TTopolLinWriter writer;
        writer.CreateAll(block, wcsOf(1), true);
        // The 6-byte real ends near 1.7e38, so 1e40 does not fit. Three vertices hold it, yet one
        // line is expected, and it names the number 9, not the identifier 1.
        writer.WriteLin(line(1, 9, {{-1e40, 0}, {-1e40, -1}, {-1e40, -2}, {-3, -3}}));
    }
    const QStringList lines = protocol();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("linie č.9"))) << lines[0].toStdString();
    // The failure goes to the protocol alone; the host is shown no message.
    EXPECT_TRUE(host.messages().isEmpty());
}

// A block on a full disk or in a read-only folder: the lines written stay
// as they were, and the protocol says it once, in Czech, naming the
// block's file or folder (never the file written beside it).
TEST_F(TopolWriters, AFullDiskOrAReadOnlyFolderIsOneCzechProtocolLine)
{
    bde::testing::SmallDisk disk(QDir(block).filePath(QStringLiteral("disk")), 64 * 1024);
    if (!disk.ok())
        GTEST_SKIP() << "no right to mount a small disk here";
    const QString small = disk.folder();
    {
        TTopolLinWriter writer;
        writer.CreateAll(small, wcsOf(1), true);
        writer.WriteLin2(line(1, 1, {{0, 0}, {10, 10}}));
    }
    ASSERT_TRUE(protocol().isEmpty());
    // Taken after a save that went well, this is the state both failed saves must leave behind.
    const auto before = bde::testing::FolderFiles(small);
    // The order matters: the full disk is tried while the folder can still be written, since the
    // same disk is then made read-only for the second cause.
    for (const char *cause : {"Na disku není místo", "Složka je jen pro čtení"}) {
        SCOPED_TRACE(cause);
        if (QString::fromUtf8(cause).contains(QStringLiteral("čtení"))) {
            ASSERT_TRUE(disk.makeReadOnly());
        }
        // The protocol keeps growing over both causes, so only the lines added after this count
        // belong to the present one.
        const qsizetype seen = protocol().size();
        {
            TTopolLinWriter writer;
            writer.CreateAll(small, wcsOf(1), true);
            // Far more vertices than the disk holds.
            auto *e = line(1, 1, {{0, 0}, {1, 1}});
            auto *long_ = makeLine({{0, 0}});
            for (int i = 1; i < 8000; ++i)
                long_->AddXY(double(i), double(i % 7));
            // The line record stores the enclosing box, so the box is worked out again once all
            // the vertices are in.
            long_->RecalculateRect();
            e->SetGeometry(long_);
            writer.WriteLin2(e);
        }
        const QStringList lines = protocol().mid(seen);
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines[0].contains(QString::fromUtf8(cause))) << lines[0].toStdString();
        // The file, or the block when its folder refuses any file.
        EXPECT_TRUE(lines[0].contains(small)) << lines[0].toStdString();
        EXPECT_FALSE(lines[0].contains(QStringLiteral("~new~"))) << lines[0].toStdString();
        EXPECT_EQ(bde::testing::FolderFiles(small), before);
    }
}

TEST_F(TopolWriters, WritingWithoutRewriteExtendsTheBlockAndLeavesAMissingFileMissing)
{
    write(QStringLiteral("lin 1 100,200 100,210\n"));
    {
        TTopolLinWriter writer;
        writer.CreateAll(block, wcsOf(1), false);
        writer.WriteLin(line(1, 2, {{-1, -1}, {-2, -2}}));
    }
    auto lines = reader<TTopolLinReader>(1);
    // The header, the line already there and the one added as number 2 make three records.
    ASSERT_EQ(lines->Size(), 3);
    lines->SeekTo(1);
    std::unique_ptr<TTopolLineElement> first(lines->ReadLin());
    std::unique_ptr<TTopolLineElement> second(lines->ReadLin());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(pointsOf(*ElementAs<TPolyElement>(first->Geometry())).size(), 2u);
    EXPECT_EQ(pointsOf(*ElementAs<TPolyElement>(second->Geometry())),
              (std::vector<TDoubleCoord>{{-1, -1}, {-2, -2}}));

    QFile::remove(BlockFilePath(block, kFilePnt));
    {
        TTopolPointWriter points;
        points.CreateAll(block, wcsOf(1), false);
        // Without rewriting, a missing file counts as empty, and opening the writer must not
        // create it.
        EXPECT_EQ(points.Size(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(BlockFilePath(block, kFilePnt)));
}

// A line writer alone puts its two files (the lines and their vertices) in
// place together: killed before any of its writes and renames, the block's
// lines read back all as before or all as written, never lines of one save
// over vertices of the other.
TEST_F(TopolWriters, LinesAndTheirVerticesAreReplacedTogether)
{
    auto write = [&](double shift) {
        TTopolLinWriter writer;
        writer.CreateAll(block, wcsOf(1), true);
        for (int id = 1; id <= 3; ++id)
            writer.WriteLin2(line(id, id, {{0, id * 10.0}, {5 + shift, id * 10.0}, {10, id * 10.0 + shift}}));
    };
    // Gives one string per vertex with its line's number, starting past the header. A line that
    // cannot be read adds nothing, so a loss also makes the lists differ.
    auto readBack = [&] {
        QStringList out;
        auto lines = reader<TTopolLinReader>(1);
        for (int number = 1; number < lines->Size(); ++number) {
            lines->SeekTo(number);
            std::unique_ptr<TTopolLineElement> read(lines->ReadLin());
            if (read)
                for (const TDoubleCoord &p : pointsOf(*ElementAs<TPolyElement>(read->Geometry())))
                    out << QStringLiteral("%1: %2 %3").arg(number).arg(p.X).arg(p.Y);
        }
        return out;
    };
    write(0);
    const QStringList before = readBack();
    // The edited save: one vertex more per line in TN.CRD, shifted.
    const int steps = bde::testing::CountWriteSteps([&] { write(1); });
    const QStringList after = readBack();
    // Were the two saves to read alike, the comparison after each kill would prove nothing.
    ASSERT_NE(after, before);
    ASSERT_GE(steps, 4); // two files, the journal, two renames, its removal
    for (int kill = 1; kill <= steps; ++kill) {
        SCOPED_TRACE(kill);
        // Puts the old save back, so that every kill interrupts the same change from old to new.
        write(0);
        ASSERT_EQ(bde::testing::RunKilledAtStep(kill, [&] { write(1); }), 77);
        // The read comes before the search for leftover files because opening the block is what
        // recovers it.
        const QStringList read = readBack();
        EXPECT_TRUE(read == before || read == after) << read.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(QDir(block).entryList({QStringLiteral("~new~*")}, QDir::Files | QDir::Hidden).isEmpty());
    }

    // Another program reads the block (and so recovers it) at every step
    // of the save: the save stands whole, nothing of it is taken away.
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        write(0);
        ASSERT_EQ(bde::testing::RunPausedAtStep(
                      step,
                      [&] {
                          write(1);
                          return true;
                      },
                      [&] { readBack(); }),
                  0);
        // Here the save runs to its end, so only the new state is accepted, unlike after a kill.
        EXPECT_EQ(readBack(), after);
        EXPECT_TRUE(QDir(block).entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}
