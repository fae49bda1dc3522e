/*
 * Sets up what the area tests draw with and measures what they drew. A ServiceFolder points the
 * service directory at a temporary one holding the symbol file, and makeAreaDevice gives a white
 * bitmap whose scale setPixelsPerMm fixes. pixelArea turns page pixels into model coordinates
 * through that device's projection, so the device must exist before its areas. pictureOf then
 * hands back an image for counting pixels.
 */
#include "AreasTestSupport.h"

#include "platform/display/areas/DisplayAreasRegistration.h"
#include "platform/display/e_Page.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/display/symbology/SymbologyRegistration.h"

#include "platform/geometry/shapes/e_AreaElement.h"

#include <QFile>

namespace pluvo::test {

ServiceFolder::ServiceFolder(const QString &srafy) : m_previous(ServiceDirectory())
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        registerDisplayClasses();
        RegisterDisplaySymbologyClasses();
        RegisterDisplayAreasClasses();
    }
    SetServiceDirectory(m_dir.path());
    if (!srafy.isNull())
        write(srafy);
}

ServiceFolder::~ServiceFolder()
{
    // Runs before the members are destroyed, so the service directory has stopped pointing at the
    // temporary folder by the time that folder is deleted.
    SetServiceDirectory(m_previous);
}

QString ServiceFolder::srafy() const
{
    return m_dir.filePath(QStringLiteral("Srafy.txt"));
}

void ServiceFolder::write(const QString &text)
{
    QFile file(srafy());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

void setPixelsPerMm(TDevice &device, double pixelsPerMm)
{
    TPageProjection *projection = device.Projection();
    // With one model metre to a pixel, 4 pixels per millimetre give 4 * 1000 * 1 = a virtual scale
    // of 4000.
    projection->SetVirtualScale(pixelsPerMm * 1000.0 * projection->GetModelLengthHoriz(1.0));
}

std::unique_ptr<TBitmapDevice> makeAreaDevice(int width, int height, double pixelsPerMm)
{
    auto device = std::make_unique<TBitmapDevice>();
    device->Page()->SetColor(0xFFFFFF);
    device->SetBitmapWidth(width);
    device->SetBitmapHeight(height);
    // 96 dots per inch: a metre of paper is 3779.527559 pixels.
    device->Projection()->ChangeProjection({width / 2.0, height / 2.0}, device->Page(), 3779.527559055);
    device->Clear();
    setPixelsPerMm(*device, pixelsPerMm);
    return device;
}

TAreaElement *pixelArea(TDevice &device, std::initializer_list<QPoint> ring,
                        std::initializer_list<std::initializer_list<QPoint>> holes)
{
    TPageProjection *projection = device.Projection();
    const auto make = [&](std::initializer_list<QPoint> points) {
        auto *area = new TAreaElement;
        for (const QPoint &p : points)
            area->AddXY(projection->GetModelX(p.x()), projection->GetModelY(p.y()));
        area->RecalculateRect();
        return area;
    };
    TAreaElement *area = make(ring);
    for (const auto &hole : holes)
        area->AddHole(make(hole));
    return area;
}

QImage pictureOf(TBitmapDevice &device)
{
    // Drawing has to be finished before the bitmap is read; the copy keeps its pixels when a test
    // clears the device and draws again.
    device.Canvas()->Finish();
    return device.Bitmap()->copy();
}

bool isWhite(const QImage &picture, int x, int y)
{
    return (picture.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
}

int inkIn(const QImage &picture, QRect r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += !isWhite(picture, x, y);
    return n;
}

} // namespace pluvo::test
