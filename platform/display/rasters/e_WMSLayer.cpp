/*
 * Draws a WMS layer as a grid of server pictures. Process takes the page's drawing rectangle, has
 * SplitWmsArea divide it, and for each piece in turn builds a GetMap query, downloads the answer
 * and draws it at the piece's page position. The pieces of a layer go through one work file, so
 * each must be decoded before the next is fetched. Only the transfer runs on another thread;
 * drawing and messages stay on the calling one. The first failure or break ends the drawing and
 * leaves the pieces already drawn on the page.
 */
#include "platform/display/rasters/e_WMSLayer.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/WindowEvents.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/world/e_World.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QUrl>

#include <chrono>
#include <memory>
#include <thread>

namespace pluvo {

PLUVO_DEFINE_CLASS(Tgis_WMSLayer, TOwnerEntity, "e_WMSLayer")
PLUVO_DEFINE_CLASS(Tgis_WMSLayerInterpret, TInterpret, "e_WMSLayer")

void Tgis_WMSLayer::declareProperties(PropertyTable<Tgis_WMSLayer> &t)
{
    t.add("URL", &Self::URL, &Self::SetURL);
    t.add("Version", &Self::Version, &Self::SetVersion);
    t.add("Layers", &Self::Layers, &Self::SetLayers);
    t.add("EPSG", &Self::EPSG, &Self::SetEPSG);
    t.add("PNG", &Self::PNG, &Self::SetPNG);
    t.add("PNGFormat", &Self::PNGFormat, &Self::SetPNGFormat);
    t.add("Transparent", &Self::Transparent, &Self::SetTransparent);
    t.add("MaxWidth", &Self::MaxWidth, &Self::SetMaxWidth);
    t.add("MaxHeight", &Self::MaxHeight, &Self::SetMaxHeight);
    t.add("MinScale", &Self::MinScale, &Self::SetMinScale);
    t.add("MaxScale", &Self::MaxScale, &Self::SetMaxScale);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("LibraryName", &Self::LibraryName, &Self::SetLibraryName);
    t.add("Error", &Self::Error, &Self::SetError);
}

void Tgis_WMSLayerInterpret::declareProperties(PropertyTable<Tgis_WMSLayerInterpret> &t)
{
    t.add("LastScale", &Self::LastScale, &Self::SetLastScale);
    t.add("LastX", &Self::LastX, &Self::SetLastX);
    t.add("LastY", &Self::LastY, &Self::SetLastY);
}

// ------------------------------------------------------------ the request

WmsPieceGrid SplitWmsArea(int width, int height, int maxWidth, int maxHeight)
{
    // Negative sides become 0, so an empty area skips the loop and comes back with a zero side,
    // which Process tests before drawing.
    WmsPieceGrid grid{1, 1, std::max(width, 0), std::max(height, 0)};
    // A limit of zero or less, the layer's default, counts as 1000 pixels. Both limits are thus at
    // least 1, which lets the loop end.
    const int limitW = maxWidth > 0 ? maxWidth : 1000;
    const int limitH = maxHeight > 0 ? maxHeight : 1000;
    // With limits of 1000, an area of 2500 x 1200 goes to 1250 x 1200, then 625 x 1200, then 625 x
    // 600: 4 columns and 2 rows. The longer side is halved even when only the shorter one is over
    // its limit.
    while (grid.width > limitW || grid.height > limitH) {
        if (grid.width > grid.height) {
            grid.width = (grid.width + 1) / 2;
            grid.columns *= 2;
        } else {
            // Rounding up keeps the grid from falling short of the area; the overhang is trimmed
            // in Process.
            grid.height = (grid.height + 1) / 2;
            grid.rows *= 2;
        }
    }
    return grid;
}

QString WmsCoordinateKey(const QString &version)
{
    // Only one character decides: "1.3.0" gives "crs" and "1.1.1" gives "srs". A shorter version,
    // or one with no digit there, falls to "srs".
    if (version.size() > 2) {
        const QChar third = version.at(2);
        const int number = third.isDigit() ? third.digitValue() : 1;
        if (number > 2)
            return QStringLiteral("crs");
    }
    return QStringLiteral("srs");
}

QString WmsNumber(double value)
{
    // The bbox joins its four numbers with commas, so a comma inside a number would read as an
    // extra value.
    return QString::number(value, 'g', 15).replace(QLatin1Char(','), QLatin1Char('.'));
}

namespace {

QString wmsValue(const QString &value)
{
    // Commas, colons and slashes stay as they are, so layer lists, "EPSG:" codes and "image/png"
    // remain readable. A character such as "&" is encoded, otherwise it would end the value and
    // start a new parameter.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, ",:/"));
}

} // namespace

QString WmsRequestQuery(const Tgis_WMSLayer &layer, const TDoubleRect &bbox, int width, int height)
{
    // A code of zero or less, zero being the default, selects EPSG:102067.
    const QString epsg = layer.EPSG() > 0 ? QStringLiteral("EPSG:%1").arg(layer.EPSG()) : QStringLiteral("EPSG:102067");
    // PNGFormat counts only while PNG is on; with PNG off the request is for JPEG whatever it
    // holds.
    const QString format = layer.PNG() ? (layer.PNGFormat().isEmpty() ? QStringLiteral("image/png") : layer.PNGFormat())
                                       : QStringLiteral("image/jpeg");
    QString query = QStringLiteral("?service=wms&version=") + wmsValue(layer.Version()) +
                    QStringLiteral("&request=Getmap&layers=") + wmsValue(layer.Layers()) + QStringLiteral("&styles=") +
                    QLatin1Char('&') + WmsCoordinateKey(layer.Version()) + QLatin1Char('=') + wmsValue(epsg) +
                    QStringLiteral("&bbox=") + WmsNumber(bbox.MinX) + QLatin1Char(',') + WmsNumber(bbox.MinY) +
                    QLatin1Char(',') + WmsNumber(bbox.MaxX) + QLatin1Char(',') + WmsNumber(bbox.MaxY) +
                    QStringLiteral("&width=") + QString::number(width) + QStringLiteral("&height=") +
                    QString::number(height) + QStringLiteral("&format=") + wmsValue(format);
    if (layer.Transparent())
        query += QStringLiteral("&TRANSPARENT=true&BGCOLOR=0xFFFEFF");
    return query;
}

// ------------------------------------------------------------ the renderer

DownloadOptions &Tgis_WMSLayerInterpret::Downloads()
{
    // One object serves all renderers, so a change made through the reference applies to each
    // download started afterwards. The cancel pointer stays null here because download sets it in
    // its own copy.
    static DownloadOptions options{10, 20, 0, nullptr};
    return options;
}

QString Tgis_WMSLayerInterpret::WorkFile(const Tgis_WMSLayer &layer)
{
    QString name = layer.GetName();
    // The layer's name becomes a file name: nothing that leaves the folder.
    for (QChar &c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            c = QLatin1Char('_');
    // "." and ".." hold none of the replaced characters but name folders, so they need this
    // separate test.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("wms");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/WMS");
    return folder + QLatin1Char('/') + name + (layer.PNG() ? QStringLiteral(".png") : QStringLiteral(".jpg"));
}

bool Tgis_WMSLayerInterpret::IsItsClass(TElement *element)
{
    return ElementAs<Tgis_WMSLayer>(element) != nullptr;
}

bool Tgis_WMSLayerInterpret::QProcessBefore(TElement *element)
{
    return ElementAs<Tgis_WMSLayer>(element) != nullptr;
}

void Tgis_WMSLayerInterpret::DoIt()
{
    // A WMS layer given as the input itself is drawn directly; other input is left to the base
    // class.
    if (IsItsClass(Input())) {
        Process(Input());
        return;
    }
    TInterpret::DoIt();
}

bool Tgis_WMSLayerInterpret::download(const QString &url, const QString &file, QString &error)
{
    // The worker writes ok and error before it sets done, and they are read only after done is
    // seen and the thread joined, so they need no lock. The cancel flag is atomic because this
    // thread sets it while the transfer runs.
    struct Job {
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        bool ok = false;
        QString error;
    };
    auto job = std::make_shared<Job>();
    // A copy, so that the pointer to this job's flag never enters the shared options, where it
    // would outlive the job.
    DownloadOptions options = Downloads();
    options.cancel = &job->cancel;
    std::thread worker([job, url, file, options] {
        job->ok = DownloadUrlWithCurl(url, file, job->error, options);
        job->done = true;
    });
    // The window keeps taking its events; a break ends the transfer.
    while (!job->done) {
        ProcessPendingMessages();
        ProcessWindowEvents();
        // A break only asks the transfer to stop. The loop goes on until the worker reports done,
        // so the work file is no longer being written when this method returns.
        if (BreakWork())
            job->cancel = true;
        if (!job->done)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    // A break wins even over a transfer that succeeded. The empty error is how Process tells a
    // break from a failure.
    error = job->cancel ? QString() : job->error;
    return job->ok && !job->cancel;
}

void Tgis_WMSLayerInterpret::reportBadPicture(Tgis_WMSLayer *layer, const QString &url)
{
    PostTextMsg(tm_AddToProtocol,
                QStringLiteral("WMS vrstva %1: odpověď serveru na %2 není obrázek").arg(layer->GetName(), url));
    // Without a main tool, or with its DoSolveWMSError off, the protocol line and the error flag
    // are the whole reaction.
    TElement *mainTool = World() ? static_cast<TElement *>(World()->MainToolIfAny()) : nullptr;
    if (mainTool && mainTool->HasPropertyByName(QStringLiteral("DoSolveWMSError")) &&
        mainTool->GetPropertyBooleanByName(QStringLiteral("DoSolveWMSError"))) {
        PostTextMsg(tm_MapServiceSetting, QStringLiteral("WMS_Name=") + layer->GetName(), mainTool);
        PostTextMsg(tm_MapServiceSetting, layer->PNG() ? QStringLiteral("WMS_PNG=1") : QStringLiteral("WMS_PNG=0"),
                    mainTool);
        // Messages are processed between the settings and tm_Run, which also gives a break the
        // chance to keep the run from being posted.
        ProcessPendingMessages();
        if (!BreakWork()) {
            PostTextMsg(tm_Run, QStringLiteral("KYR\\Etc\\WMS\\WMS_Error.qex"), mainTool);
            ProcessPendingMessages();
        }
    }
    // Within this renderer only an undecodable answer raises the flag; a failed download leaves it
    // at 0.
    layer->SetError(1);
}

void Tgis_WMSLayerInterpret::Process(TElement *element)
{
    auto *layer = ElementAs<Tgis_WMSLayer>(element);
    TDevice *device = Device();
    if (!layer || !device)
        return;
    layer->SetError(0);
    const bool printing = device->IsPrinter();
    const TPageRect area = device->Page()->DrawRect();
    const WmsPieceGrid grid =
        SplitWmsArea(area.Right - area.Left, area.Bottom - area.Top, layer->MaxWidth(), layer->MaxHeight());
    if (grid.width <= 0 || grid.height <= 0)
        return;
    const QString name = layer->GetName();
    PostTextMsg(tm_ShowText, QStringLiteral("wms %1 ...start ").arg(name));
    ProcessPendingMessages();
    const QString workFile = WorkFile(*layer);
    QDir().mkpath(QFileInfo(workFile).absolutePath());
    TPageProjection *projection = device->Projection();
    for (int row = 0; row < grid.rows; ++row)
        for (int column = 0; column < grid.columns; ++column) {
            if (BreakWork())
                return;
            const int left = area.Left + grid.width * column;
            const int top = area.Top + grid.height * row;
            // The last column and row are cut to the area: 1001 pixels in two columns of 501 leave
            // 500 for the second.
            const int width = std::min(grid.width, area.Right - left);
            const int height = std::min(grid.height, area.Bottom - top);
            // Repeated rounding up can put whole pieces past the edge: 5 pixels with a limit of 1
            // give 8 columns of 1, the last three empty.
            if (width <= 0 || height <= 0)
                continue;
            // Page Y grows downwards and model Y upwards, so the piece's bottom edge gives MinY
            // and its top edge MaxY. Neighbouring pieces compute their common edge from the same
            // pixel, so their boxes meet.
            const TDoubleRect bbox{projection->GetModelX(left), projection->GetModelY(top + height),
                                   projection->GetModelX(left + width), projection->GetModelY(top)};
            const QString url = layer->URL() + WmsRequestQuery(*layer, bbox, width, height);
            ProcessPendingMessages();
            if (BreakWork())
                return;
            QString error;
            if (!download(url, workFile, error)) {
                if (error.isEmpty())
                    return; // broken off
                PostTextMsg(tm_ShowText, QStringLiteral("wms Chyba připojení!!"));
                PostTextMsg(tm_AddToProtocol, QStringLiteral("WMS vrstva %1: %2").arg(name, error));
                return;
            }
            // Tested apart from decoding, so that a file that was not stored is not reported as a
            // bad answer from the server.
            if (!QFileInfo(workFile).isFile()) {
                PostTextMsg(tm_ShowText, QStringLiteral("wms Soubor chybně uložen!!"));
                return;
            }
            // A WMS server may answer with an XML error report instead of a picture; that
            // downloads normally and shows up only here, as a null image.
            const QImage picture(workFile);
            if (picture.isNull()) {
                reportBadPicture(layer, url);
                return;
            }
            // A printer gets the piece's size explicitly and the picture is stretched to it; other
            // devices get the picture by its corner alone.
            if (printing)
                device->StretchDrawDevice(left, top, picture, QRect(), width, height);
            else
                device->DrawDevice(left, top, picture);
        }
    PostTextMsg(tm_ShowText, QStringLiteral("wms Done!!"));
    ProcessPendingMessages();
}

} // namespace pluvo
