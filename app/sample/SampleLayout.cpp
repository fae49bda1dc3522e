/*
 * Builds a page layout in memory, saves it as a model file and writes a script that loads, shows
 * and prints it. Coordinates are metres of paper with y growing upwards, so the legend at 0.02
 * lies at the bottom and the title at 0.215 near the top. The script finds the layout by its file
 * name and its element name, which ties the script's text to the constants in the header and to
 * the name set in buildSampleLayout.
 */
#include "app/sample/SampleLayout.h"

#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/layout/views/e_View.h"

#include <QDir>
#include <QSaveFile>

#include <exception>
#include <memory>
#include <stdexcept>

using namespace pluvo;

namespace vorem::sample {

namespace {

TRectangle *sampleLayoutBox(double minX, double minY, double maxX, double maxY)
{
    return new TRectangle(TDoubleRect{minX, minY, maxX, maxY});
}

// Colours are integers in BGR order, the lowest byte being red: 0x0000FF is red and 0xFF0000 is
// blue.
TDrawRectangle *sampleLayoutRectangle(double minX, double minY, double maxX, double maxY, qint32 pen,
                                      qint32 brush, TBrushStyle style)
{
    auto *r = new TDrawRectangle;
    r->SetRect(sampleLayoutBox(minX, minY, maxX, maxY));
    r->SetPenColor(pen);
    r->SetBrushColor(brush);
    r->SetBrushStyle(style);
    return r;
}

TText *sampleLayoutText(double minX, double minY, double maxX, double maxY, const QString &text)
{
    auto *t = new TText;
    t->SetRect(sampleLayoutBox(minX, minY, maxX, maxY));
    t->SetText(text);
    t->SetFontName(QStringLiteral("DejaVu Sans"));
    return t;
}

TDesktop *buildSampleLayout()
{
    // Held by a unique_ptr while it is filled, so that an exception from a later step frees the
    // desktop; release at the end hands it to the caller.
    auto desktop = std::make_unique<TDesktop>();
    desktop->SetName(QStringLiteral("Rozvrzeni"));
    desktop->SetRect(sampleLayoutBox(0, 0, kLayoutWidth, kLayoutHeight));
    desktop->SetPenColor(0);
    // The frame 10 mm inside the layout's edges.
    desktop->AddElement(sampleLayoutRectangle(0.01, 0.01, kLayoutWidth - 0.01, kLayoutHeight - 0.01, 0, 0xFFFFFF,
                                              TBrushStyle::bsClear));
    desktop->AddElement(sampleLayoutText(0.02, 0.215, 0.2, 0.23, QStringLiteral("Vzorový lesní celek")));
    // The legend along the bottom: a swatch and its text per row.
    const struct {
        qint32 colour;
        const char *text;
    } rows[] = {{0x00C000, "Porosty"}, {0x0000FF, "Komunikace"}, {0xFF0000, "Vodní tok"}};
    // Rows start at 0.02, 0.08 and 0.14. Each has a swatch 0.01 wide and a text from 0.012 to 0.05
    // past its start, which leaves 0.01 free before the next row.
    double x = 0.02;
    for (const auto &row : rows) {
        desktop->AddElement(sampleLayoutRectangle(x, 0.02, x + 0.01, 0.03, 0, row.colour, TBrushStyle::bsSolid));
        desktop->AddElement(sampleLayoutText(x + 0.012, 0.023, x + 0.05, 0.028, QString::fromUtf8(row.text)));
        x += 0.06;
    }
    // The mark line, 0.4 mm wide and red (BGR), across the layout's middle:
    // where two sheets meet it shows on both.
    desktop->AddElement(sampleLayoutRectangle(kLayoutMarkX - 0.0002, 0.02, kLayoutMarkX + 0.0002, 0.23, 0x0000FF,
                                              0x0000FF, TBrushStyle::bsSolid));
    return desktop.release();
}

// One entry per script line, without line ends, which the writer adds. Order matters: the loaded
// layout must be put into the object model before "okno.Input" looks it up there as "Rozvrzeni".
// The paths are fixed below "vzor" and do not follow the folder given to WriteSampleLayout.
const char *const kSampleLayoutScript[] = {
    "// Rozvržení vzorové mapy (vzor\\Rozvrzeni.zuk), širší než list A4, v mapovém okně.",
    "// Příkaz okna „Tisk“ je přes tiskový dialog vytiskne do vzor\\Rozvrzeni.pdf.",
    "nacti:TLoad = CREATE(TLoad, Nacti)",
    "nacti.FileName = TGetAbsoluteFilePath('vzor\\Rozvrzeni.zuk', '')",
    "nacti.DOIT()",
    "WORLD.ObjectModel.NextElement = nacti.Output",
    "// Výchozí skript interpretace, který rozvržení dává kreslit jeho interpretu.",
    "skript:TUniversalTopolScriptCreator = CREATE(TUniversalTopolScriptCreator, Skript)",
    "skript.DOIT()",
    "WORLD.ObjectModel.NextElement = skript.Output",
    "okno:TFormToolManager = CREATE(TFormToolManager, Rozvrzeni)",
    "okno.InterpretScript = skript.Output",
    "okno.Caption = 'Rozvržení vzorové mapy'",
    "okno.PageColor = '16777215'",
    "okno.PrintToFileName = TGetAbsoluteFilePath('vzor\\Rozvrzeni.pdf', '')",
    "okno.Input = WORLD.ObjectModel.Rozvrzeni",
    "okno.DOIT()",
};

} // namespace

bool WriteSampleLayout(const QString &sampleFolder, QString *reason)
{
    RegisterLayoutViewsClasses();
    try {
        std::unique_ptr<TDesktop> layout(buildSampleLayout());
        SaveModelFile(layout.get(), QDir(sampleFolder).filePath(QString::fromLatin1(kLayoutFileName)),
                      QStringLiteral("Rozvržení vzorové mapy"));
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a
        // failure before that leaves an earlier script as it was. The layout saved just above
        // stays in either case.
        QSaveFile script(QDir(sampleFolder).filePath(QString::fromLatin1(kLayoutScriptName)));
        if (!script.open(QIODevice::WriteOnly))
            throw std::runtime_error(script.errorString().toStdString());
        // The literals' bytes go out unconverted. A failed write needs no check here, because
        // QSaveFile remembers it and commit then returns false.
        for (const char *line : kSampleLayoutScript)
            script.write(QByteArray(line) + "\r\n");
        if (!script.commit())
            throw std::runtime_error(script.errorString().toStdString());
    } catch (const std::exception &e) {
        // The caller may pass no reason. The Qt error texts thrown above were turned into UTF-8 by
        // toStdString, so fromUtf8 restores their accented letters.
        if (reason)
            *reason = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

} // namespace vorem::sample
