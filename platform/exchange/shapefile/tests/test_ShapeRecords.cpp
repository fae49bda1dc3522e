/*
 * Pins the byte layout of the shapefile header, record header and index structs, the record size
 * arithmetic, and the kind letter given to each shape type.
 */
#include "platform/exchange/shapefile/ShapeRecords.h"

#include <gtest/gtest.h>

using namespace pluvo;

TEST(ShapeRecords, LengthsAreWordsInTheFileAndBytesThroughTheGetters)
{
    TShpFileHeader header;
    header.SetFileLength(50);
    EXPECT_EQ(QByteArray(header.data() + 24, 4), QByteArray::fromHex("00000032"));
    EXPECT_EQ(header.FileLength(), 100);

    TShpFileRecHeader rec;
    rec.SetRecNo(258);
    rec.SetRecLength(shp::kPointContentWords);
    rec.SetShapeType(shp::kPoint);
    // Record number 258 is 0x0102, so swapped bytes would show; number and length are big-endian,
    // the shape type little-endian.
    EXPECT_EQ(QByteArray(rec.data(), 12), QByteArray::fromHex("00000102" "0000000a" "01000000"));
    EXPECT_EQ(rec.RecLength(), 20);

    TShpIndexRec index;
    index.SetOffset(50);
    index.SetContentLength(10);
    EXPECT_EQ(QByteArray(index.data(), 8), QByteArray::fromHex("00000032" "0000000a"));
    // Unlike the lengths, the offset comes back in words: 50 means byte 100, just past the file
    // header.
    EXPECT_EQ(index.Offset(), 50);
}

TEST(ShapeRecords, PointRecordOccupiesTwentyEightBytes)
{
    EXPECT_EQ(TShpFileRecHeader::Size + TShpPointRec::Size, 28);
    // The content length counts the shape type, though TShpFileRecHeader holds it: 8 + 2 * 10.
    EXPECT_EQ(8 + 2 * shp::kPointContentWords, 28);
    // A square of five points in one part: 44 + 4 + 80 bytes of content.
    EXPECT_EQ(shp::PolyContentWords(1, 5), (16 * 5 + 4 + 44) / 2);
}

TEST(ShapeRecords, ShapeTypesReadAsTheirKind)
{
    const struct {
        int type;
        char kind;
    } cases[] = {{0, 'N'}, {1, 'P'}, {3, 'L'}, {5, 'A'}, {8, 'N'}, {11, 'N'}, {13, 'L'},
                 {15, 'A'}, {21, 'N'}, {23, 'L'}, {25, 'N'}, {31, 'N'}, {-1, 'N'}};
    for (const auto &c : cases)
        EXPECT_EQ(shp::KindOfShapeType(c.type), c.kind) << c.type;
}
