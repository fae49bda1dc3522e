// Fuzz entries of the symbology readers: keyword files, stroke font files,
// the text styles and the symbol font list. Each must read any input
// without a fault and keep what it read within bounds.

#include "fuzz_Symbology.h"

#include "StrokeFontMaker.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/display/symbology/KeywordReader.h"
#include "platform/display/symbology/LineSignatures.h"
#include "platform/display/symbology/PointSymbols.h"

#include <QTemporaryDir>

#include <cmath>

using pluvo::test::FuzzCheck;

namespace {

// Records where the pen goes; every point must be a finite number.
class PenRecorder : public pluvo::TDevice {
public:
    int moves = 0;
    void MoveTo(double x, double y) override
    {
        FuzzCheck(std::isfinite(x) && std::isfinite(y), "a pen move is a finite point");
        ++moves;
    }
    // Draws take the same path as moves, so both ends of a stroke must be finite.
    void LineTo(double x, double y) override { MoveTo(x, y); }
};

// The folder is made at the first call and lives until the process ends, so the entries can reuse
// fixed file names and the glyph font written once stays available to later inputs.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

int FuzzKeywordFile(const std::uint8_t *data, std::size_t size)
{
    const QString path = folder().filePath(QStringLiteral("znacky.txt"));
    if (!pluvo::test::WriteFuzzInput(path, data, size))
        return 0;
    bool ok = false;
    pluvo::TCteniParametru reader(path, ok);
    FuzzCheck(ok == reader.SouborOK, "the answer is the reader's state");
    // A reader that did not open its file is never asked for a line.
    bool parameter = false, info = false, last = !ok;
    QString name, value;
    int lines = 0;
    while (!last) {
        reader.DejRadek(parameter, info, last, name, value);
        // An input of size bytes has at most size line breaks and so size + 1 lines: three bare
        // line feeds allow four. A higher count means the reader does not advance.
        FuzzCheck(++lines <= int(size) + 1, "every line is handed out once");
        FuzzCheck(value.size() <= 250 || info, "a value is at most 250 characters");
        FuzzCheck(!(parameter && info), "a line is a parameter or a section");
        // The getters run on every line, sections and comments included. Their results are
        // ignored, since the point is only that any text can be converted without a fault.
        reader.DejLongIntParametr();
        reader.DejRealParametr();
        reader.DejExtendedParametr();
        reader.DejBooleanParametr();
        reader.DejIntParametr();
        reader.DejBoolParametr();
    }
    return 0;
}

int FuzzStrokeFont(const std::uint8_t *data, std::size_t size)
{
    const QByteArray all(reinterpret_cast<const char *>(data), qsizetype(size));
    pluvo::TBGIFont font;
    pluvo::TBGIText text;
    PenRecorder pen;
    font.SetTextInfo(&text);
    font.SetDevice(&pen);
    // LoadFontData takes the data without the 128-byte header, so an input of 128 bytes or fewer
    // hands it an empty array.
    if (!font.LoadFontData(all.mid(128)))
        return 0;
    // Loaded data stand as the font of the text's family and code page.
    font.MarkLoadedAs(text.Font, text.CodePage());
    // Every byte value occurs once, zero included, so codes outside the range the font covers are
    // measured and drawn as well.
    QByteArray codes(256, '\0');
    for (int i = 0; i < 256; ++i)
        codes[i] = char(i);
    text.Atributy = 1u << pluvo::T30;
    text.RezimTextu = 1;
    text.Vyska = 10;
    text.KoefSirky = 1;
    text.Smer = 0.5;
    text.Sklon = 0.2;
    text.SetVetaBytes(codes);
    font.PisTextFinal(codes);
    // The bound is 256 codes times the largest one-byte advance, 65280.
    FuzzCheck(font.ZaklSirkaTextu(codes) <= 256 * 255, "a width is the sum of byte widths");
    font.CalculateOpsanyObdelnik();
    return 0;
}

int FuzzSymbolLists(const std::uint8_t *data, std::size_t size)
{
    // The first byte is the selector read below, so there must be at least one.
    if (size == 0)
        return 0;
    const QString path = folder().filePath(QStringLiteral("seznam.txt"));
    if (!pluvo::test::WriteFuzzInput(path, data + 1, size - 1))
        return 0;
    // The selector's parity picks the reader and the bytes after it are the file: 0x40 gives text
    // styles, 0x41 a symbol list.
    if (data[0] % 2 == 0) {
        pluvo::TTextStyles styles;
        try {
            styles.SetFileName(path);
        } catch (const pluvo::EPluvoError &) {
            return 0; // a style value that is no integer: named, not read
        }
        for (int i = 0; i < styles.GetCount(); ++i)
            FuzzCheck(dynamic_cast<pluvo::TTextStyle *>(styles.Get(i)) != nullptr, "the list holds styles");
        return 0;
    }
    pluvo::TTopoLSymbols symbols;
    symbols.CreateAll(path);
    // Entries of other classes may stand in the list; the cast passes over them.
    for (int i = 0; i < symbols.GetCount(); ++i)
        if (auto *f = dynamic_cast<pluvo::TBGIFontFile *>(symbols.Get(i)))
            FuzzCheck(f->Number > 0 && f->Heigth >= 0.0001 && f->Mode <= 2, "an entry has a number and a height");
    return 0;
}

int FuzzLineSignatures(const std::uint8_t *data, std::size_t size)
{
    const QString path = folder().filePath(QStringLiteral("linzn.txt"));
    if (!pluvo::test::WriteFuzzInput(path, data, size))
        return 0;
    // Glyph links find their font in the fuzz folder.
    const QString service = pluvo::ServiceDirectory();
    pluvo::SetServiceDirectory(folder().path());
    // Puts the service directory back on each return. The library and readers are declared later
    // and so destroyed first, while the fuzz folder is still set.
    struct Restore {
        QString folder;
        ~Restore() { pluvo::SetServiceDirectory(folder); }
    } restore{service};
    // Written once per process. The font has glyphs for codes 65 and 66, which links naming
    // ZNACKY.CHR can use.
    static const bool fontWritten = pluvo::test::writeFile(folder().filePath(QStringLiteral("ZNACKY.CHR")),
                                                           pluvo::test::makeSymbolFont());
    FuzzCheck(fontWritten, "the glyph font is written");
    PenRecorder pen;
    // At this scale a millimetre in the file is 5 m, so VELIKOST=2 gives a length of 10.
    pen.Projection()->SetVirtualScale(5000);
    pluvo::TLinioveZnacky library;
    library.SetDevice(&pen);
    library.CreateAll(path);
    // The codes the file names, and the first signature of a fresh reader.
    std::vector<int> codes;
    // The raw lines are scanned apart from the library's own search. KOD lines of glyph links are
    // collected too, and text that is no integer counts as 0; codes that lead to no signature are
    // skipped below.
    for (const QString &line : pluvo::TCteniLiniovychZnacek::CtiRadky(path)) {
        const QString t = line.trimmed().toUpper();
        if (t.startsWith(QLatin1String("KOD")) && t.contains(QLatin1Char('=')))
            codes.push_back(t.mid(t.indexOf(QLatin1Char('=')) + 1).trimmed().toInt());
    }
    bool ok = false;
    pluvo::TCteniLiniovychZnacek reader(path, ok, &pen, library.Font());
    std::unique_ptr<pluvo::TLiniovaZnacka> first = ok ? reader.CtiLiniovouZnacku(0) : nullptr;
    // These pointers own nothing: the first signature belongs to the unique_ptr above, the others
    // to the library, and both outlive the loop. A code named twice puts its signature here twice.
    std::vector<pluvo::TLiniovaZnacka *> signatures;
    if (first)
        signatures.push_back(first.get());
    for (int code : codes)
        if (pluvo::TLiniovaZnacka *s = library.VratZnackuDleKodu(code)) {
            FuzzCheck(s->Kod == code, "a signature is found by its code");
            signatures.push_back(s);
        }
    // Two segments, 30 and 40 long, meet at a right angle, which gives the split below a corner to
    // work on.
    const std::vector<pluvo::TDoubleCoord> line{{0, 0}, {30, 0}, {30, 40}};
    for (pluvo::TLiniovaZnacka *s : signatures) {
        FuzzCheck(s->Kod >= 0 && s->PocetRetezu() > 0, "a signature has a code and a chain");
        FuzzCheck(s->Nazev.size() <= 30, "a name is at most 30 characters");
        for (int c = 0; c < s->PocetRetezu(); ++c) {
            pluvo::TRetezovaZnacka *chain = s->Retez(c);
            // The turn comes before any drawing because Zobraz uses the turned points.
            chain->OtocDefinici(0.7);
            for (int i = 0; i < chain->PocetZnacek(); ++i) {
                pluvo::TLinZnacka *link = chain->Znacka(i);
                FuzzCheck(link->Velikost != 0 || link->Vzdalenost != 0, "an empty link is dropped");
                // Lengths that are not finite would lead the pen to points that PenRecorder
                // rejects, so such links are not drawn.
                if (!std::isfinite(link->Velikost) || !std::isfinite(link->Vzdalenost))
                    continue;
                pluvo::TDoubleCoord end;
                link->Zobraz(pen, {1, 2}, end);
                // The gap starts where the link ended, so end serves as both start and result.
                link->PreskocMezeru(end, end);
                pluvo::TLinZnackaPtr left, right;
                // rz_ZNACKA puts the cut in the link itself, not in its gap: a length of 10 is cut
                // at 5. Either half can come back null.
                link->PrekrojZnacku(link->Velikost / 2, left, right, pluvo::rz_LOM | pluvo::rz_ZNACKA,
                                    {line.data(), 3, 0});
                if (left)
                    left->Zobraz(pen, {0, 0}, end);
                if (right)
                    right->Zobraz(pen, {0, 0}, end);
            }
        }
    }
    return 0;
}
