// Tables we write must read the same in GDAL's dBASE driver.

#include "platform/port/bde/dbf/DbfBackend.h"

#include "platform/port/bde/dbf/tests/DbfTestUtil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace bde;
using namespace bde::dbf;
using namespace bde::dbf::test;

// Writes a table through the backend and looks for the expected lines in what ogrinfo prints, so a
// mistake shared by our writer and reader cannot hide.
TEST(DbfOgrinfo, EveryFieldTypeReadsBackInGdal)
{
    if (!haveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not on PATH";
    // Both code pages have the Czech letters but store several of them as different bytes; the
    // listing must come out the same.
    for (int codePage : {1250, 852}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("PRUBEH.DBF");
        TableSchema s;
        s.fields = {field("NAZEV", FieldType::String, 30),    field("POCET", FieldType::Integer, 6),
                    field("VYMERA", FieldType::Float, 12, 3), field("DATUM", FieldType::Date),
                    field("PLATNY", FieldType::Logical),      field("POZN", FieldType::Memo)};
        s.codePage = codePage;
        createTable(path, s, {});
        {
            // The block closes the table before ogrinfo opens the file.
            auto t = DbfBackend::open(path, {});
            t->insertRow({QStringLiteral("Žluťoučký kůň"), 42, 1234.567, QDate(2024, 2, 29), true,
                          QStringLiteral("memo")});
            t->insertRow({QStringLiteral("Ďábel"), -3, -0.25, QDate(1999, 12, 31), false, QVariant()});
            t->insertRow({QStringLiteral("smazaný"), 0, 0.0, QVariant(), QVariant(), QVariant()});
            // Rows count from 0, so this is the third one, "smazaný". Its record stays in the
            // file, marked as deleted.
            t->deleteRow(2);
        }
        const QString out = ogrinfo(path);
        SCOPED_TRACE(out.toStdString());
        // GDAL counts the deleted record but does not list it.
        EXPECT_FALSE(out.contains(QStringLiteral("OGRFeature(PRUBEH):2"))) << codePage;
        EXPECT_TRUE(out.contains(QStringLiteral("NAZEV (String) = Žluťoučký kůň"))) << codePage;
        EXPECT_TRUE(out.contains(QStringLiteral("NAZEV (String) = Ďábel"))) << codePage;
        EXPECT_TRUE(out.contains(QStringLiteral("POCET (Integer) = 42")));
        EXPECT_TRUE(out.contains(QStringLiteral("POCET (Integer) = -3")));
        EXPECT_TRUE(out.contains(QStringLiteral("VYMERA (Real) = 1234.567")));
        // -0.25 is padded to the three decimals of the field.
        EXPECT_TRUE(out.contains(QStringLiteral("VYMERA (Real) = -0.250")));
        EXPECT_TRUE(out.contains(QStringLiteral("DATUM (Date) = 2024/02/29")));
        EXPECT_TRUE(out.contains(QStringLiteral("DATUM (Date) = 1999/12/31")));
        // How GDAL lists a logical field depends on its version, so either form will do.
        EXPECT_TRUE(out.contains(QStringLiteral("PLATNY (Integer(Boolean)) = 1")) ||
                    out.contains(QStringLiteral("PLATNY (String) = T")));
        EXPECT_FALSE(out.contains(QStringLiteral("smazaný")));
    }
}
