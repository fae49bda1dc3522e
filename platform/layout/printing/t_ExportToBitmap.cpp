/*
 * Lets a map renderer draw into a picture or a raster file instead of its window. Both exports run
 * alike: they ask for the renderer, open an ExportSession that remembers the window, work out the
 * model rectangle, point the renderer at a device of their own and run it. The window's projection
 * supplies the virtual scale, and the session puts the renderer back at the end. Failures while
 * drawing or writing end in an Error number and a protocol line, and a renderer that is not there
 * in a message box.
 */
#include "platform/layout/printing/t_ExportToBitmap.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/display/Colors.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/e_Device.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/layout/rasters/e_TopRasterDevice.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QImageWriter>

#include <exception>
#include <memory>

namespace pluvo {

namespace {

// Marks the renderer as printing and gives it its window back at the end,
// whatever way the export ends.
class ExportSession {
public:
    // The window may be null; the exports test Window() before they read a projection or page
    // colour from it.
    explicit ExportSession(TUniversalInterpret *renderer) : m_renderer(renderer), m_window(renderer->Device())
    {
        m_renderer->SetPrinting(true);
    }
    ~ExportSession()
    {
        m_renderer->SetTile(false);
        m_renderer->SetDevice(m_window);
        m_renderer->SetPrinting(false);
    }
    // A copy would put the renderer back a second time, so there is none.
    ExportSession(const ExportSession &) = delete;
    ExportSession &operator=(const ExportSession &) = delete;
    TDevice *Window() const { return m_window; }

private:
    TUniversalInterpret *m_renderer;
    TDevice *m_window;
};

QString exportReason(const std::exception &e)
{
    const QString text = QString::fromUtf8(e.what());
    return text.isEmpty() ? QStringLiteral("neznámá chyba") : text;
}

} // namespace

PLUVO_DEFINE_CLASS(TExportBase, TTool, "t_ExportToBitmap")

void TExportBase::declareProperties(PropertyTable<TExportBase> &t)
{
    t.add("ExactSize", &Self::ExactSize, &Self::SetExactSize);
    t.add("ByModel", &Self::ByModel, &Self::SetByModel);
    t.add("ByDevice", &Self::ByDevice, &Self::SetByDevice).stored(false);
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("Interpret", &Self::Interpret, &Self::SetInterpret);
}

TDoubleRect TExportBase::ExportRect(TDevice *window)
{
    auto *element = dynamic_cast<TRectEntity *>(Input());
    // This changes the property itself: ByModel stays off for later exports until it is set again.
    if (m_byModel && !element)
        m_byModel = false;
    if (!m_byModel)
        return window ? window->Projection()->GetCLipModelView() : TDoubleRect{};
    TDoubleRect r = element->GetRect()->DoubleRect();
    // A rectangle from 100, 200 to 300, 500 is exported as 90, 190 to 310, 510.
    if (!m_exactSize)
        r = {r.MinX - 10, r.MinY - 10, r.MaxX + 10, r.MaxY + 10};
    return r;
}

// The raster export reports through here too, so its protocol lines carry the same BMP prefix.
void TExportBase::ReportFailure(const QString &reason, int error)
{
    SetError(error);
    PostTextMsg(tm_AddToProtocol, QStringLiteral("Err BMP: ") + reason);
}

TUniversalInterpret *TExportBase::RendererOrSay(const QString &what)
{
    if (TUniversalInterpret *renderer = Interpret())
        return renderer;
    SetError(1);
    port::showError(QStringLiteral("%1 %2 nebyl zapsán: vlastnost Interpret nenese vykreslení mapy. Cesta k němu "
                                   "v mapovém okně projektu je WORLD.MainTool.TTools.Mapa.Interpret "
                                   "(okno je nástrojem v seznamu TTools, WORLD.MainTool.Mapa nic nenajde).")
                        .arg(what, QDir::toNativeSeparators(FileName())));
    return nullptr;
}

PLUVO_DEFINE_CLASS(TExportToBitmap, TExportBase, "t_ExportToBitmap")

void TExportToBitmap::declareProperties(PropertyTable<TExportToBitmap> &t)
{
    t.add("CompressionQuality", &Self::CompressionQuality, &Self::SetCompressionQuality);
    t.field("BMFormat", &Self::BMFormat);
    t.field("BMWidth", &Self::BMWidth);
    t.field("BMHeight", &Self::BMHeight);
}

void TExportToBitmap::DoIt()
{
    TTool::DoIt();
    // Cleared before RendererOrSay, which may set it to 1.
    SetError(0);
    TUniversalInterpret *renderer = RendererOrSay(QStringLiteral("Obrázek"));
    if (!renderer)
        return;
    // Case and outer spaces do not matter, so " PNG " passes, but "jpeg" is refused. The test
    // comes before the session, so a wrong format leaves the renderer untouched.
    const QString format = BMFormat.trimmed().toLower();
    if (format != QLatin1String("jpg") && format != QLatin1String("png") && format != QLatin1String("bmp")) {
        ReportFailure(QStringLiteral("formát obrázku „%1“ není podporován (jpg, png, bmp)").arg(BMFormat), 2);
        return;
    }
    ExportSession session(renderer);
    StartProgress(QStringLiteral("Export obrázku ") + FileName(), 0, 0);
    // Ends the progress on every way out, the return from the catch block included. Being declared
    // after the session, it runs before the renderer gets its window back.
    struct EndAtExit {
        TTool *tool;
        ~EndAtExit() { tool->EndProgress(); }
    } endAtExit{this};
    const TDoubleRect rect = ExportRect(session.Window());
    quint32 pageColour = 0xFFFFFF;
    // A width or height below 1 becomes 1. The picture is made outside the try block because it is
    // converted and written after the device is gone.
    auto picture = std::make_unique<QImage>(std::max(BMWidth, 1), std::max(BMHeight, 1), QImage::Format_RGB32);
    try {
        // Qt gives a null image when the size cannot be allocated; the throw lands in the catch
        // block below and ends as Error 1.
        if (picture->isNull())
            throw EPluvoError(QStringLiteral("obrázek %1 × %2 bodů nelze vytvořit").arg(BMWidth).arg(BMHeight));
        TBitmapDevice device;
        device.SetBitmap(picture.get());
        // Without a window the page is white and the device keeps its own virtual scale.
        if (TDevice *window = session.Window()) {
            pageColour = window->Page()->Color();
            device.Projection()->SetVirtualScale(window->Projection()->VirtualScale());
        }
        device.Page()->SetColor(pageColour);
        device.Reset();
        renderer->SetDevice(&device);
        device.Projection()->ChangeProjectionByRect(rect, device.Page());
        renderer->DoIt();
        device.Close();
        // The device lives only inside this block, so the renderer is taken off it before the
        // block ends.
        renderer->SetDevice(session.Window());
        device.SetBitmap(nullptr);
    } catch (const std::exception &e) {
        // A drawing that failed is no picture of the map: nothing is written.
        ReportFailure(exportReason(e), 1);
        return;
    }
    QImage out = picture->convertToFormat(QImage::Format_RGB888);
    QByteArray writerFormat = "BMP";
    if (format == QLatin1String("jpg")) {
        writerFormat = "JPG";
    } else if (format == QLatin1String("png")) {
        // The page colour becomes transparent.
        writerFormat = "PNG";
        // Converted from the drawn picture again, because the 24-bit copy has no alpha to make
        // transparent.
        out = picture->convertToFormat(QImage::Format_ARGB32);
        // Converted pixels are opaque, so the page colour needs full alpha to equal them; white is
        // compared as 0xFFFFFFFF. Only exact matches turn transparent: blended edge pixels stay,
        // while parts of the drawing in the page colour go too.
        const QRgb page = RGBToQColor(pageColour).rgb() | 0xFF000000u;
        for (int y = 0; y < out.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                if (line[x] == page)
                    line[x] = 0;
        }
    }
    QImageWriter writer(DiskPath(FileName()), writerFormat);
    // A quality of 0 or less leaves Qt's default; PNG and BMP ignore the property.
    if (writerFormat == "JPG" && m_quality > 0)
        writer.setQuality(m_quality);
    if (!writer.write(out))
        ReportFailure(QStringLiteral("obrázek „%1“ nelze zapsat (%2)").arg(FileName(), writer.errorString()), 3);
}

PLUVO_DEFINE_CLASS(TRasTest, TExportBase, "t_ExportToBitmap")

void TRasTest::declareProperties(PropertyTable<TRasTest> &t)
{
    t.field("Align", &Self::Align);
    t.field("Rows", &Self::Rows);
    t.field("PixelSizeH", &Self::PixelSizeH);
    t.field("PixelSizeV", &Self::PixelSizeV);
    t.field("MaxSize", &Self::MaxSize);
    t.field("UseMaxSize", &Self::UseMaxSize);
    t.field("Rastyp", &Self::Rastyp);
    t.field("Compress", &Self::Compress);
    t.field("MaxBlack", &Self::MaxBlack);
    t.field("MaxBlackForAll", &Self::MaxBlackForAll);
}

void TRasTest::DoIt()
{
    TTool::DoIt();
    SetError(0);
    TUniversalInterpret *renderer = RendererOrSay(QStringLiteral("Rastr"));
    if (!renderer)
        return;
    ExportSession session(renderer);
    StartProgress(QStringLiteral("Export rastru ") + FileName(), 0, 0);
    struct EndAtExit {
        TTool *tool;
        ~EndAtExit() { tool->EndProgress(); }
    } endAtExit{this};
    const TDoubleRect rect = ExportRect(session.Window());
    // The 239 is stored, so the property reads 239 after the export.
    if (MaxBlack == 0)
        MaxBlack = 239;
    try {
        TTopRaster_Device device;
        device.RAS_FileName = FileName();
        // National axes are the model ones negated and exchanged.
        device.RAS_X1 = -rect.MaxY;
        device.RAS_Y1 = -rect.MaxX;
        // A model rectangle from 10, 20 to 110, 70 gives the corner -70, -110 with dX 50 and dY
        // 100.
        device.RAS_dX = rect.MaxY - rect.MinY;
        device.RAS_dY = rect.MaxX - rect.MinX;
        // The pixel sizes are exchanged with the axes: the raster's X runs along the model's Y, so
        // it takes the vertical size.
        device.SetRAS_PixelSizeX(PixelSizeV);
        device.SetRAS_PixelSizeY(PixelSizeH);
        device.RAS_TYP = Rastyp;
        device.MaxBlack = MaxBlack;
        device.MaxBlackForAll = MaxBlackForAll;
        device.RAS_Compress = Compress;
        if (TDevice *window = session.Window()) {
            device.OldProjection = window->Projection();
            device.Projection()->SetVirtualScale(window->Projection()->VirtualScale());
        }
        device.ModelView = rect;
        device.Reset();
        // Tiling is switched off again by the session, after a failure as well.
        renderer->SetTile(true);
        renderer->SetDevice(&device);
        renderer->DoIt();
        device.Close();
        renderer->SetDevice(session.Window());
    } catch (const std::exception &e) {
        ReportFailure(exportReason(e), 1);
    }
}

void RegisterLayoutExportClasses()
{
    // The base only holds what the two exports share, so it is kept out of the registered classes.
    LeaveUnregistered<TExportBase>();
    RegisterElementClasses<TExportToBitmap, TRasTest>();
}

} // namespace pluvo
