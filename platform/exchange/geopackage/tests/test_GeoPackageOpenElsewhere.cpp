// A GeoPackage another program has open is not replaced by an export: a
// second process (python3's sqlite3) keeps the file open in WAL mode with
// changes not yet in the file, or holds its lock in rollback mode, or was
// killed and left its "-wal" beside the file. The export is refused with
// one Czech message, the old file stays byte for byte and ogrinfo reads
// it; once the other program has closed the file the export goes through.

#include "GeoPackageTestSupport.h"

#include "platform/exchange/geopackage/GeoPackageFile.h"
#include "platform/exchange/geopackage/t_ExportGPKGFile.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>

using namespace pluvo;
using namespace pluvo::gpkg::test;
using pluvo::test::makeLine;

namespace {

// The other program: opens the file, does what `mode` says, prints
// "ready" and keeps the file open until its standard input closes.
//   wal:      WAL mode, a change committed into the log and never
//             checkpointed (as a desktop GIS keeps the file it shows);
//   shared:   rollback mode, a read transaction left open (its shared lock);
//   reserved: rollback mode, a write transaction begun (its reserved lock).
const char *const kHolder = R"(
import sqlite3, sys
mode = sys.argv[2]
db = sqlite3.connect(sys.argv[1], isolation_level=None)
if mode == "wal":
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("PRAGMA wal_autocheckpoint=0")
    db.execute("UPDATE gpkg_contents SET description = 'jiny program'")
elif mode == "shared":
    db.execute("BEGIN")
    db.execute("SELECT count(*) FROM sqlite_master").fetchall()
else:
    db.execute("BEGIN IMMEDIATE")
print("ready", flush=True)
sys.stdin.read()
db.close()
)";

class GeoPackageOpenElsewhere : public GeoPackageWorldTest {
protected:
    void SetUp() override
    {
        GeoPackageWorldTest::SetUp();
        layer = std::make_unique<TGeometryElementCollection>();
        layer->SetName(QStringLiteral("vrstva"));
        tool = std::make_unique<TExportGPKGFile>();
        tool->SetLayer(layer.get());
        tool->SetFileName(out());
    }
    void addLine(double x)
    {
        auto *e = new TPropertyGeometryElement;
        e->SetGeometry(makeLine({{x, 0}, {x + 1, 1}}));
        layer->AddAndUpdateRect(e);
    }
    QString out() const { return path(QStringLiteral("out/vrstva.gpkg")); }
    QByteArray bytes() const
    {
        QFile f(out());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // ogrinfo's summary of the file: its exit code and what it printed.
    std::pair<int, QString> ogrinfo() const
    {
        QProcess p;
        p.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-so"), QStringLiteral("-al"), out()});
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
    }
    // The other program started on the file in the mode; false when it
    // did not get there.
    bool startHolder(QProcess &holder, const QString &mode)
    {
        holder.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"), QString::fromUtf8(kHolder), out(), mode});
        return holder.waitForReadyRead(30000) && holder.readLine().trimmed() == "ready";
    }

    std::unique_ptr<TGeometryElementCollection> layer;
    std::unique_ptr<TExportGPKGFile> tool;
};

} // namespace

TEST_F(GeoPackageOpenElsewhere, ExportOverAFileOpenInAnotherProgramIsRefusedAndTheOldFileStays)
{
    struct Case {
        const char *mode;
        bool killed; // the holder killed: its "-wal" and "-shm" stay beside the file
    };
    const Case cases[] = {{"wal", false}, {"wal", true}, {"shared", false}, {"reserved", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.killed ? " killed" : ""));
        QDir(path(QStringLiteral("out"))).removeRecursively();
        layer->FreeAll();
        addLine(0);
        tool->DoIt();
        ASSERT_EQ(tool->ErrorText(), QString());

        QProcess holder;
        ASSERT_TRUE(startHolder(holder, QString::fromLatin1(c.mode))) << holder.readAllStandardError().toStdString();
        if (c.killed) {
            holder.kill();
            holder.waitForFinished(30000);
            ASSERT_TRUE(QFile::exists(out() + QStringLiteral("-wal")));
        }
        const QByteArray before = bytes();
        addLine(10);
        host.clear();
        tool->DoIt();
        EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Export GeoPackage: Soubor ") +
                                               QDir::toNativeSeparators(out()) +
                                               QStringLiteral(" je otevřen v jiném programu.")});
        EXPECT_EQ(bytes(), before);
        EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList({QStringLiteral("~new~*")}, QDir::Files), QStringList());
        // The old file with the other program's log reads whole, one
        // feature, while the program still holds it and after it ends.
        for (int pass = 0; pass < 2; ++pass) {
            const auto [code, text] = ogrinfo();
            EXPECT_EQ(code, 0) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("malformed"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Feature Count: 1"))) << text.toStdString();
            if (pass == 0 && !c.killed) {
                holder.closeWriteChannel();
                ASSERT_TRUE(holder.waitForFinished(30000));
                EXPECT_EQ(holder.exitCode(), 0) << holder.readAllStandardError().toStdString();
            }
        }
        if (c.killed)
            continue;
        // Closed by the other program: the export replaces the file.
        ASSERT_FALSE(QFile::exists(out() + QStringLiteral("-wal")));
        host.clear();
        tool->DoIt();
        EXPECT_EQ(tool->ErrorText(), QString());
        EXPECT_EQ(host.messages(), QStringList());
        const auto [code, text] = ogrinfo();
        EXPECT_EQ(code, 0) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Feature Count: 2"))) << text.toStdString();
    }
}

// Nothing holds a file that is not there or that no program has open.
TEST_F(GeoPackageOpenElsewhere, AFileNoProgramHoldsIsNotOpenElsewhere)
{
    EXPECT_EQ(gpkg::OpenElsewhere(out()), QString());
    addLine(0);
    tool->DoIt();
    ASSERT_EQ(tool->ErrorText(), QString());
    EXPECT_EQ(gpkg::OpenElsewhere(out()), QString());
}
