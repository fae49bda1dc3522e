// The sample's compartment numbers drawn twice by a script vorem runs: as
// TopoL texts by the text renderer and as the lines the text-to-lines tool
// made of them (RunSampleNumbers.cmake). Runs only when that runner names
// the folder holding the two pictures.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

namespace {

// The pixels that are not the background (white or transparent).
std::vector<bool> snpInk(const QImage &image)
{
    const QImage picture = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<bool> ink(size_t(picture.width()) * size_t(picture.height()));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ink[size_t(y) * size_t(picture.width()) + size_t(x)] = qAlpha(picture.pixel(x, y)) != 0 && (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return ink;
}

struct SnpCover {
    long lines = 0;         // pixels the lines drew
    long linesOnText = 0;   // of them, on a text pixel
    long text = 0;          // pixels the texts drew
    long textNearLine = 0;  // of them, within a pixel of a line pixel
};

// How the line pixels, shifted by (dx, dy), and the text pixels cover
// each other.
SnpCover snpCompare(const std::vector<bool> &text, const std::vector<bool> &lines, int width, int height, int dx,
                    int dy)
{
    auto at = [&](const std::vector<bool> &ink, int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && ink[size_t(y) * size_t(width) + size_t(x)];
    };
    auto line = [&](int x, int y) { return at(lines, x - dx, y - dy); };
    SnpCover c;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (line(x, y)) {
                ++c.lines;
                c.linesOnText += at(text, x, y);
            }
            if (at(text, x, y)) {
                ++c.text;
                bool near = false;
                for (int ny = y - 1; ny <= y + 1 && !near; ++ny)
                    for (int nx = x - 1; nx <= x + 1 && !near; ++nx)
                        near = line(nx, ny);
                c.textNearLine += near;
            }
        }
    return c;
}

} // namespace

// The lines cover the pixels of the texts: every line pixel is a text
// pixel, and every text pixel lies on a line or beside it (the text
// renderer's pen is wider than a line). The same lines three pixels off
// fail both, so the comparison can tell.
TEST(SampleCompartmentNumbers, LinesCoverTheTextPixels)
{
    const QString folder = qEnvironmentVariable("VOREM_SAMPLE_NUMBER_PICTURES");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by RunSampleNumbers.cmake on the sample";
    const QImage text(QDir(folder).filePath(QStringLiteral("CislaTexty.png")));
    const QImage lines(QDir(folder).filePath(QStringLiteral("CislaLinie.png")));
    ASSERT_FALSE(text.isNull());
    ASSERT_FALSE(lines.isNull());
    ASSERT_EQ(text.size(), lines.size());
    const std::vector<bool> textInk = snpInk(text);
    const std::vector<bool> lineInk = snpInk(lines);
    const SnpCover same = snpCompare(textInk, lineInk, text.width(), text.height(), 0, 0);
    RecordProperty("LinePixels", int(same.lines));
    RecordProperty("TextPixels", int(same.text));
    EXPECT_GT(same.lines, 500);
    EXPECT_EQ(same.linesOnText, same.lines);
    EXPECT_EQ(same.textNearLine, same.text);
    const SnpCover shifted = snpCompare(textInk, lineInk, text.width(), text.height(), 3, 0);
    EXPECT_LT(shifted.linesOnText, same.lines * 9 / 10);
    EXPECT_LT(shifted.textNearLine, same.text * 9 / 10);
}
