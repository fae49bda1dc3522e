// World files: the six numbers with either decimal separator, and the
// texts that are refused (too few or too many lines, a word, a turned
// raster, a pixel without size); the world file found beside a raster
// whatever its extension's letter case.

#include "platform/port/raster/WorldFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pluvo::raster;

namespace {

// One text and what parsing it must give. Rows with ok set are compared by the four numbers; the
// others only by errorPart, so their numbers are left at 0.
struct WorldCase {
    const char *name;
    const char *text;
    bool ok;
    double pixelWidth, pixelHeight, centreX, centreY;
    // A fragment of the expected message, not the whole of it, so the rest of the wording may
    // change freely.
    const char *errorPart;
};

const WorldCase kWorldCases[] = {
    {"plain", "0.5\n0\n0\n-0.5\n-750000.25\n-1040000.25\n", true, 0.5, -0.5, -750000.25, -1040000.25, ""},
    {"commas_crlf_blank_lines", "\r\n0,25\r\n0\r\n\r\n0\r\n-0,25\r\n 12,5 \r\n-3\r\n", true, 0.25, -0.25, 12.5, -3, ""},
    {"no_final_line_end", "2\n0\n0\n2\n1\n1", true, 2, 2, 1, 1, ""},
    {"five_lines", "1\n0\n0\n-1\n5\n", false, 0, 0, 0, 0, "šesti"},
    {"seven_lines", "1\n0\n0\n-1\n5\n6\n7\n", false, 0, 0, 0, 0, "šest"},
    {"word", "1\n0\n0\n-1\nx\n6\n", false, 0, 0, 0, 0, "řádek 5"},
    {"turned", "1\n0.1\n0\n-1\n5\n6\n", false, 0, 0, 0, 0, "otočen"},
    {"zero_width", "0\n0\n0\n-1\n5\n6\n", false, 0, 0, 0, 0, "velikost pixelu"},
    {"negative_width", "-1\n0\n0\n-1\n5\n6\n", false, 0, 0, 0, 0, "velikost pixelu"},
    {"zero_height", "1\n0\n0\n0\n5\n6\n", false, 0, 0, 0, 0, "velikost pixelu"},
    {"infinite", "1\n0\n0\n-1\ninf\n6\n", false, 0, 0, 0, 0, "řádek 5"},
    {"far_beyond_any_map", "1\n0\n0\n-1\n1e300\n6\n", false, 0, 0, 0, 0, "řádek 5"},
};

class WorldFileCases : public ::testing::TestWithParam<WorldCase> {};

} // namespace

TEST_P(WorldFileCases, ReadOrRefusedWithAReason)
{
    const WorldCase &c = GetParam();
    WorldFile w;
    QString error;
    // ASSERT rather than EXPECT: after a wrong verdict the checks below would compare meaningless
    // values.
    ASSERT_EQ(ParseWorldFile(QByteArray(c.text), w, error), c.ok) << error.toStdString();
    if (c.ok) {
        EXPECT_TRUE(error.isEmpty());
        EXPECT_DOUBLE_EQ(w.pixelWidth, c.pixelWidth);
        EXPECT_DOUBLE_EQ(w.pixelHeight, c.pixelHeight);
        EXPECT_DOUBLE_EQ(w.centreX, c.centreX);
        EXPECT_DOUBLE_EQ(w.centreY, c.centreY);
    } else {
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorPart))) << error.toStdString();
    }
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, WorldFileCases, ::testing::ValuesIn(kWorldCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The files pile up in one directory, so the order of the steps matters: each lookup also sees the
// files made before it.
TEST(WorldFile, FoundBesideTheRasterInAnyLetterCase)
{
    QTemporaryDir dir;
    // The files stay empty, as only their names matter here. A failed ASSERT leaves just the
    // lambda, not the test.
    auto touch = [&](const QString &name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(QStringLiteral("Orto.TIF"));
    EXPECT_TRUE(FindWorldFile(dir.filePath(QStringLiteral("Orto.TIF"))).isEmpty());
    touch(QStringLiteral("orto.WLD"));
    EXPECT_TRUE(FindWorldFile(dir.filePath(QStringLiteral("Orto.TIF"))).endsWith(QLatin1String("orto.WLD")));
    // The three-letter form goes before ".wld".
    touch(QStringLiteral("ORTO.tfw"));
    EXPECT_TRUE(FindWorldFile(dir.filePath(QStringLiteral("Orto.TIF"))).endsWith(QLatin1String("ORTO.tfw")));
    // A name that only starts like the raster's is another raster's.
    touch(QStringLiteral("sken.jpg"));
    touch(QStringLiteral("sken2.jgw"));
    EXPECT_TRUE(FindWorldFile(dir.filePath(QStringLiteral("sken.jpg"))).isEmpty());
    touch(QStringLiteral("sken.jpgw"));
    EXPECT_TRUE(FindWorldFile(dir.filePath(QStringLiteral("sken.jpg"))).endsWith(QLatin1String("sken.jpgw")));
}

TEST(WorldFile, AnOversizedFileIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.tfw"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Six valid lines and 5000 line ends, 5013 bytes in all. Blank lines alone are no reason to
    // refuse a text, so the refusal must come from the size.
    f.write(QByteArray("1\n0\n0\n-1\n5\n6\n") + QByteArray(5000, '\n'));
    // Closing writes out the buffered bytes before the file is read through its path.
    f.close();
    WorldFile w;
    QString error;
    EXPECT_FALSE(ReadWorldFile(path, w, error));
    EXPECT_TRUE(error.contains(QStringLiteral("příliš velký")));
    // A missing file must fail with its own reason, though error still holds the previous message.
    EXPECT_FALSE(ReadWorldFile(dir.filePath(QStringLiteral("chybi.tfw")), w, error));
    EXPECT_TRUE(error.contains(QStringLiteral("nelze číst")));
}
