/*
 * Prepares the display tests and judges the pictures they draw. The fixtures' SetUp calls the
 * registration, which does its work on the first call only; tests then draw on a bitmap device
 * built here and hand its picture to the golden comparison. With the update variable set, that
 * comparison writes the golden picture and succeeds without comparing.
 */
#include "DisplayTestSupport.h"

#include "platform/display/DisplayRegistration.h"

#include <QDir>
#include <QGuiApplication>

namespace pluvo::test {

void registerDisplayClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Fonts need the application of the graphical layer (headless in tests).
    if (!QCoreApplication::instance()) {
        // QGuiApplication keeps references to argc and argv, so they must outlive this call; the
        // application itself is never deleted.
        static int argc = 1;
        static char name[] = "test_display";
        static char *argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    registerGeometryClasses();
    InitDisplayModule();
}

std::unique_ptr<TBitmapDevice> makeBitmapDevice(int width, int height, TDoubleCoord centre, double scale)
{
    auto device = std::make_unique<TBitmapDevice>();
    device->Page()->SetColor(0xFFFFFF);
    device->SetBitmapWidth(width);
    device->SetBitmapHeight(height);
    device->Projection()->ChangeProjection(centre, device->Page(), scale);
    return device;
}

::testing::AssertionResult matchesGolden(const QImage &picture, const QString &name, int tolerance)
{
    const QString golden = QStringLiteral(VOREM_TEST_DATA "/golden/") + name + QStringLiteral(".png");
    const QImage actual = picture.convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("VOREM_UPDATE_GOLDEN")) {
        QDir().mkpath(QStringLiteral(VOREM_TEST_DATA "/golden"));
        actual.save(golden);
        return ::testing::AssertionSuccess() << "written";
    }
    QImage expected(golden);
    if (expected.isNull())
        return ::testing::AssertionFailure() << "no golden picture " << golden.toStdString();
    expected = expected.convertToFormat(QImage::Format_RGB32);
    // The loop reads both pictures at the same coordinates, so their sizes must match first.
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "size differs";
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
            // A channel may differ by 48; at 49 the pixel counts, once however many channels
            // differ.
            if (std::abs(qRed(a) - qRed(e)) > 48 || std::abs(qGreen(a) - qGreen(e)) > 48 ||
                std::abs(qBlue(a) - qBlue(e)) > 48)
                ++differing;
        }
    if (differing <= tolerance)
        return ::testing::AssertionSuccess();
    actual.save(name + QStringLiteral(".actual.png"));
    return ::testing::AssertionFailure() << differing << " pixels differ from " << golden.toStdString();
}

} // namespace pluvo::test

// fontconfig keeps a few bytes of its configuration that no call of its API
// frees once fonts are measured; they are its own, not ours.
extern "C" const char *__lsan_default_suppressions()
{
    // LeakSanitizer looks this function up by its C name and drops leaks whose stack matches the
    // pattern.
    return "leak:libfontconfig.so";
}
