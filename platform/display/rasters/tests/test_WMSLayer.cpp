// WMS layers: the page cut into pieces the service delivers, the exact
// GetMap request ("srs" or "crs" by version, the default coordinate
// system, points in bbox numbers whatever the locale, values
// percent-encoded); against a loopback server: the pictures drawn at their
// pieces, a stalling service that leaves the window taking its events and
// ends with "wms Chyba připojení!!", an answer that is no picture, a 404,
// and a break that ends the download without a report.

#include "RasterTestSupport.h"

#include "platform/core/elements/WindowEvents.h"
#include "platform/core/testing/CapturedProtocol.h"
#include "platform/display/rasters/e_WMSLayer.h"
#include "platform/script/testing/LoopbackServer.h"

#include <QBuffer>
#include <QLocale>
#include <QStandardPaths>

using namespace pluvo;
using namespace pluvo::test;

// A side longer than its limit is halved, with the piece rounded up, until it fits, and each side
// is handled on its own. A width of 2100 against 1000 goes to 1050 and then 525, so 4 columns;
// 1001 goes to 501, so the two pieces cover at least the whole width. A limit of 0 does not mean
// unlimited: 1500 is still cut into two pieces of 750, while 800 stays whole. A width of 0 gives
// one empty piece, not a grid without columns.
TEST(WmsPieces, HalvedUntilTheyFit)
{
    struct Case {
        int w, h, maxW, maxH;
        int columns, rows, pieceW, pieceH;
    };
    const Case cases[] = {
        {1500, 800, 0, 0, 2, 1, 750, 800},
        {2100, 2100, 1000, 1000, 4, 4, 525, 525},
        {1001, 600, 1000, 1000, 2, 1, 501, 600},
        {800, 600, 0, 0, 1, 1, 800, 600},
        {300, 200, 150, 0, 2, 1, 150, 200},
        {0, 200, 0, 0, 1, 1, 0, 200},
    };
    for (const Case &c : cases) {
        const WmsPieceGrid g = SplitWmsArea(c.w, c.h, c.maxW, c.maxH);
        EXPECT_EQ(g.columns, c.columns) << c.w << "x" << c.h;
        EXPECT_EQ(g.rows, c.rows) << c.w << "x" << c.h;
        EXPECT_EQ(g.width, c.pieceW) << c.w << "x" << c.h;
        EXPECT_EQ(g.height, c.pieceH) << c.w << "x" << c.h;
    }
}

// The version is read by its parts, not compared as one number: "1.9" takes "crs", but "2.2" stays
// with "srs" although it is greater than 1.3. Text without a usable second part, such as "13",
// "1.x.0" or an empty string, also falls back to "srs".
TEST(WmsRequest, CoordinateKeyByVersion)
{
    const std::pair<const char *, const char *> cases[] = {
        {"1.3.0", "crs"}, {"1.9", "crs"}, {"1.1.1", "srs"}, {"1.0.0", "srs"},
        {"1.x.0", "srs"}, {"13", "srs"},  {"", "srs"},      {"2.2", "srs"},
    };
    for (const auto &[version, key] : cases)
        EXPECT_EQ(WmsCoordinateKey(QLatin1String(version)), QLatin1String(key)) << version;
}

// The whole string is compared, so the order of the parameters and their letter case count too. An
// EPSG of 0 or -1 gives the default EPSG:102067, an empty PNG format gives image/png, and the PNG
// format is ignored when PNG is off. The comma between layers stays as it is, while a space, "&"
// or "#" inside a name is encoded; a bare "&" would start a new parameter and a bare "#" would cut
// the query off.
TEST(WmsRequest, ExactQueryForEachSetting)
{
    struct Case {
        const char *version;
        const char *layers;
        int epsg;
        bool png;
        const char *pngFormat;
        bool transparent;
        const char *expected;
    };
    // Corners in the order min x, min y, max x, max y; the query keeps this order for 1.3.0 as
    // well as 1.1.1.
    const TDoubleRect bbox{-750000.25, -1040000, -749000, -1039500.5};
    const Case cases[] = {
        {"1.3.0", "ortofoto,hranice", 5514, true, "", true,
         "?service=wms&version=1.3.0&request=Getmap&layers=ortofoto,hranice&styles=&crs=EPSG:5514"
         "&bbox=-750000.25,-1040000,-749000,-1039500.5&width=750&height=800&format=image/png"
         "&TRANSPARENT=true&BGCOLOR=0xFFFEFF"},
        {"1.1.1", "ortofoto", 0, false, "image/png8", false,
         "?service=wms&version=1.1.1&request=Getmap&layers=ortofoto&styles=&srs=EPSG:102067"
         "&bbox=-750000.25,-1040000,-749000,-1039500.5&width=750&height=800&format=image/jpeg"},
        {"1.1.1", "lesy & vody", -1, true, "image/png; mode=8bit", false,
         "?service=wms&version=1.1.1&request=Getmap&layers=lesy%20%26%20vody&styles=&srs=EPSG:102067"
         "&bbox=-750000.25,-1040000,-749000,-1039500.5&width=750&height=800&format=image/png%3B%20mode%3D8bit"},
        {"1.3.0", "porosty#1", 5514, true, "", false,
         "?service=wms&version=1.3.0&request=Getmap&layers=porosty%231&styles=&crs=EPSG:5514"
         "&bbox=-750000.25,-1040000,-749000,-1039500.5&width=750&height=800&format=image/png"},
    };
    for (const Case &c : cases) {
        Tgis_WMSLayer layer;
        layer.SetVersion(QLatin1String(c.version));
        layer.SetLayers(QString::fromUtf8(c.layers));
        layer.SetEPSG(c.epsg);
        layer.SetPNG(c.png);
        layer.SetPNGFormat(QLatin1String(c.pngFormat));
        layer.SetTransparent(c.transparent);
        EXPECT_EQ(WmsRequestQuery(layer, bbox, 750, 800), QLatin1String(c.expected)) << c.layers;
    }
}

// The bbox values are separated by commas, so a decimal comma would turn four numbers into more.
// The seven digits before the point also show that no exponent, digit grouping or rounding to six
// digits gets in.
TEST(WmsRequest, BboxNumbersKeepTheirPointInACommaLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    EXPECT_EQ(WmsNumber(-749999.875), QStringLiteral("-749999.875"));
    EXPECT_EQ(WmsNumber(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(WmsNumber(1234567.125), QStringLiteral("1234567.125"));
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow. The checks above are EXPECT, which do not return early, so this line is reached even
    // when one fails.
    QLocale::setDefault(before);
}

namespace {

// The event pump is a free function without access to the fixture, so its counter and the objects
// it needs are kept here; SetUp resets them.
int g_windowTurns = 0;
// Broken off once the server has the request.
TInterpret *g_breakOnRequest = nullptr;
const LoopbackServer *g_requestedServer = nullptr;

// Runs whenever the waiting download lets the window take its events. The break waits until the
// server has logged a request, so it lands in the middle of a download and not before it starts.
void countWindowTurn()
{
    ++g_windowTurns;
    if (g_breakOnRequest && g_requestedServer && !g_requestedServer->requests().isEmpty())
        g_breakOnRequest->SetBreakWork(true);
}

QByteArray pngOf(int w, int h, QRgb colour)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");
    return bytes;
}

class WmsLayers : public RasterTest {
protected:
    void SetUp() override
    {
        RasterTest::SetUp();
        QStandardPaths::setTestModeEnabled(true);
        // Downloads() hands out settings shared by all renderers, so they are copied here before
        // the short test timeouts are written and restored in TearDown.
        saved = Tgis_WMSLayerInterpret::Downloads();
        Tgis_WMSLayerInterpret::Downloads().connectTimeoutSeconds = 5;
        Tgis_WMSLayerInterpret::Downloads().stallTimeoutSeconds = 1;
        g_windowTurns = 0;
        g_breakOnRequest = nullptr;
        g_requestedServer = &server;
        SetWindowEventPump(&countWindowTurn);
        layer.SetName(QStringLiteral("Ortofoto ČÚZK"));
        layer.SetVersion(QStringLiteral("1.3.0"));
        layer.SetLayers(QStringLiteral("GR_ORTFOTORGB"));
        layer.SetEPSG(5514);
        // The page of draw() is 300 pixels wide, so this limit cuts it into two pieces of 150 ×
        // 200 and two requests.
        layer.SetMaxWidth(150);
    }
    void TearDown() override
    {
        SetWindowEventPump(nullptr);
        g_breakOnRequest = nullptr;
        // The server is a member of the fixture and goes away after TearDown, so the pointer to it
        // is cleared first.
        g_requestedServer = nullptr;
        Tgis_WMSLayerInterpret::Downloads() = saved;
        QStandardPaths::setTestModeEnabled(false);
    }
    // Draws the layer at a metre a pixel, so the page spans x −750000 … −749700 and y −1040000 …
    // −1039800. The copy is needed because the device ends with this function.
    QImage draw(Tgis_WMSLayerInterpret &renderer)
    {
        auto device = metreDevice(300, 200, {-749850, -1039900});
        drawOnce(renderer, device.get(), &layer);
        return device->Bitmap()->copy();
    }
    DownloadOptions saved;
    LoopbackServer server;
    Tgis_WMSLayer layer;
};

} // namespace

TEST_F(WmsLayers, PicturesDrawnAtTheirPiecesWithTheExactRequests)
{
    server.serve(QStringLiteral("/wms"), pngOf(150, 200, qRgb(20, 60, 200)));
    layer.SetURL(server.url(QStringLiteral("/wms")));
    Tgis_WMSLayerInterpret renderer;
    pluvo::testing::CapturedProtocol protocol;
    const QImage page = draw(renderer);
    // One probe in each piece: x 10 lies in the left one, x 290 in the right one.
    EXPECT_EQ(page.pixel(10, 10), qRgb(20, 60, 200));
    EXPECT_EQ(page.pixel(290, 190), qRgb(20, 60, 200));
    EXPECT_EQ(layer.Error(), 0);
    EXPECT_TRUE(protocol.lines.isEmpty()) << protocol.lines.join('\n').toStdString();
    EXPECT_EQ(protocol.shown.first(), QStringLiteral("wms Ortofoto ČÚZK ...start "));
    EXPECT_EQ(protocol.shown.last(), QStringLiteral("wms Done!!"));
    // A metre a pixel: the left piece spans x −750000 … −749850.
    const QStringList requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    // The expected text comes from WmsRequestQuery itself, whose exact form is checked in
    // ExactQueryForEachSetting; what counts here is the bbox and size of each piece, and that the
    // left one is asked for first.
    EXPECT_EQ(requests[0], QStringLiteral("/wms") + WmsRequestQuery(layer, {-750000, -1040000, -749850, -1039800}, 150, 200));
    EXPECT_EQ(requests[1], QStringLiteral("/wms") + WmsRequestQuery(layer, {-749850, -1040000, -749700, -1039800}, 150, 200));
    // The work file is in the user's cache folder.
    EXPECT_TRUE(Tgis_WMSLayerInterpret::WorkFile(layer).startsWith(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    EXPECT_TRUE(QFileInfo::exists(Tgis_WMSLayerInterpret::WorkFile(layer)));
}

TEST_F(WmsLayers, FailuresEndTheLayerWithACzechReport)
{
    server.serve(QStringLiteral("/junk"), QByteArray("<html><body>Service exception</body></html>"));
    struct Case {
        const char *path;
        const char *shown; // the last status text
        const char *line;  // a part of the protocol line
        // Expected layer.Error() after drawing: 1 when an answer came but is no picture, 0 when
        // the connection or the server failed. The layer is shared by the cases, so the 0 after
        // "/junk" also shows that an earlier error does not stick.
        int error;
        bool windowTurns;  // the window took its events while waiting
    };
    const Case cases[] = {
        {"/chybi", "wms Chyba připojení!!", "server odpověděl chybou 404", 0, false},
        {"/junk", "wms Ortofoto ČÚZK ...start ", "odpověď serveru na http://127.0.0.1", 1, false},
        // Last: the server answers nothing more once it stalls.
        {"/stall", "wms Chyba připojení!!", "vypršel čas pro odpověď serveru", 0, true},
    };
    for (const Case &c : cases) {
        layer.SetURL(server.url(QLatin1String(c.path)));
        g_windowTurns = 0;
        Tgis_WMSLayerInterpret renderer;
        pluvo::testing::CapturedProtocol protocol;
        const QImage page = draw(renderer);
        // The page keeps its white background, as nothing is drawn from a failed answer.
        EXPECT_EQ(page.pixel(10, 10), qRgb(255, 255, 255)) << c.path;
        ASSERT_FALSE(protocol.shown.isEmpty());
        EXPECT_EQ(protocol.shown.last(), QString::fromUtf8(c.shown)) << c.path;
        ASSERT_EQ(protocol.lines.size(), 1) << c.path;
        EXPECT_TRUE(protocol.lines.first().startsWith(QStringLiteral("WMS vrstva Ortofoto ČÚZK: ")))
            << protocol.lines.first().toStdString();
        EXPECT_TRUE(protocol.lines.first().contains(QString::fromUtf8(c.line))) << protocol.lines.first().toStdString();
        EXPECT_TRUE(protocol.lines.first().contains(server.url(QLatin1String(c.path)))) << c.path;
        EXPECT_EQ(layer.Error(), c.error) << c.path;
        if (c.windowTurns) {
            // The stall timeout is one second, so more than 20 turns means the window got its
            // events about every 50 ms or more often.
            EXPECT_GT(g_windowTurns, 20) << c.path;
        }
    }
    // Only the first piece was asked for each time.
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(WmsLayers, ABreakEndsTheDownloadWithoutAReport)
{
    // Far longer than the test should take, so that the break ends the wait and not the timeout,
    // which would write a report.
    Tgis_WMSLayerInterpret::Downloads().stallTimeoutSeconds = 60;
    layer.SetURL(server.url(QStringLiteral("/stall")));
    Tgis_WMSLayerInterpret renderer;
    g_breakOnRequest = &renderer;
    pluvo::testing::CapturedProtocol protocol;
    draw(renderer);
    EXPECT_TRUE(protocol.lines.isEmpty()) << protocol.lines.join('\n').toStdString();
    EXPECT_FALSE(protocol.shown.contains(QStringLiteral("wms Chyba připojení!!"))) << protocol.shown.join('\n').toStdString();
    // The break is set only inside the pump, so without a turn the download could not have been
    // broken off.
    EXPECT_GT(g_windowTurns, 0) << protocol.shown.join('\n').toStdString();
    EXPECT_FALSE(protocol.shown.contains(QStringLiteral("wms Done!!")));
    // The page has two pieces; the break also keeps the second one from being requested.
    EXPECT_EQ(server.requests().size(), 1);
}
