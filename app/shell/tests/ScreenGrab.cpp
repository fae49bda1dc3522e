// Takes a picture of the whole X screen once something is drawn on it: the
// screen is grabbed every 200 ms until it shows at least 16 colours (an
// empty Xvfb screen started with -br is one black), at most for the given
// seconds; then, while the windows still change (a map being drawn), once a
// second until two pictures in a row are the same, within the same time.
// Writes the picture and answers 0 when the screen was not blank.
//
//     vorem_screen_grab out.png [seconds]

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QTextStream>
#include <QThread>

namespace {

int colourCount(const QImage &image, int atLeast)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            colours.insert(image.pixel(x, y));
            if (colours.size() >= atLeast)
                return int(colours.size());
        }
    return int(colours.size());
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: vorem_screen_grab out.png [seconds]\n";
        return 2;
    }
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 30;
    constexpr int kColours = 16;
    QElapsedTimer timer;
    timer.start();
    QImage picture;
    int colours = 0;
    while (timer.elapsed() < seconds * 1000) {
        picture = app.primaryScreen()->grabWindow(0).toImage();
        colours = colourCount(picture, kColours);
        if (colours >= kColours)
            break;
        QThread::msleep(200);
    }
    while (colours >= kColours && timer.elapsed() < seconds * 1000) {
        QThread::msleep(1000);
        const QImage next = app.primaryScreen()->grabWindow(0).toImage();
        const bool settled = next == picture;
        picture = next;
        if (settled)
            break;
    }
    picture = app.primaryScreen()->grabWindow(0).toImage();
    colours = colourCount(picture, kColours);
    picture.save(QString::fromLocal8Bit(argv[1]));
    err << "screen " << picture.width() << "x" << picture.height() << ", at least " << colours << " colours\n";
    return colours >= kColours ? 0 : 1;
}
