// A line-mode script reads a generated block through the block reader
// tool: the layers with their counts, the enclave's hole, the border lines
// of each area, the protocol line of an area that cannot be assembled, a
// second read that gives the same elements, and the border two areas share
// held as one polyline by the line and both areas.

#include "platform/exchange/dbase/DbaseRegistration.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"
#include "platform/script/run/HeadlessRun.h"
#include "platform/script/run/ScriptRegistration.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

using namespace pluvo;

namespace {

class TopolScript : public topol::test::TopolBlockTest {
protected:
    void SetUp() override
    {
        TopolBlockTest::SetUp();
        static const bool registered = [] {
            InitScriptModule();
            InitDbaseModule();
            return true;
        }();
        (void)registered;
    }
};

} // namespace

TEST_F(TopolScript, ReadsTheBlockIntoItsLayers)
{
    write(QStringLiteral("lin 1 0,0 10,0 left=5 ln+=2\n"
                         "lin 2 10,0 10,10 left=5 right=6 ln+=3 pr+=5\n"
                         "lin 3 10,10 0,10 left=5 ln+=4\n"
                         "lin 4 0,10 0,0 left=5 ln+=1\n"
                         "lin 5 10,0 20,0 left=6 ln+=6\n"
                         "lin 6 20,0 20,10 left=6 ln+=7\n"
                         "lin 7 20,10 10,10 left=6 ln-=2\n"
                         "lin 11 100,0 130,0 left=8 ln+=12\n"
                         "lin 12 130,0 130,30 left=8 ln+=13\n"
                         "lin 13 130,30 100,30 left=8 ln+=14\n"
                         "lin 14 100,30 100,0 left=8 ln+=11\n"
                         "lin 15 110,10 120,10 left=3 right=8 ln+=16 pr-=18\n"
                         "lin 16 120,10 120,20 left=3 right=8 ln+=17 pr-=15\n"
                         "lin 17 120,20 110,20 left=3 right=8 ln+=18 pr-=16\n"
                         "lin 18 110,20 110,10 left=3 right=8 ln+=15 pr-=17\n"
                         "are 3 115,15 prvni=15 otec=8\n"
                         "are 5 5,5 prvni=1\n"
                         "are 6 15,5 prvni=5\n"
                         "are 8 105,5 prvni=11 enklava=1\n"
                         "are 9 50,50\n"
                         "pnt 1 3,3\npnt 2 4,4\n"
                         "txt 1 2,2 Buk\n"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const int code = RunScriptHeadless(QStringLiteral(VOREM_TOPOL_QEX "/blok.qex"), out, err);
    QDir::setCurrent(before);
    out.flush();
    err.flush();
    ASSERT_EQ(code, 0) << errText.toStdString();

    QFile result(dir.filePath(QStringLiteral("vysledek.txt")));
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(result.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")),
                                                                      Qt::SkipEmptyParts);
    const QStringList expected{
        "BLOK: A.BLK", "4",                      // the block and its layers
        "A.BLK ARE", "4", "A.BLK LIN", "15", "A.BLK PNT", "2", "A.BLK TXT", "1",
        "8", "4", "3", "4", "5", "4", "6", "4", // the father before its enclave
        "1",                                     // the enclave's hole
        "3",                                     // line 2: the line and both areas
        "3",                                     // area 5: its slot and both reads
        "1",                                     // still one hole
    };
    EXPECT_EQ(lines, expected);
    // The area without a boundary, once per read.
    EXPECT_EQ(outText.count(QStringLiteral("A.BLK: Nelze načíst pro plochu č.9 linii č.0")), 2) << outText.toStdString();
}
