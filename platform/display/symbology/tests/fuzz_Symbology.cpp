// Fuzz entries of the symbology readers: keyword files, stroke font files,
// the text styles and the symbol font list. Each must read any input
// without a fault and keep what it read within bounds.

#include "fuzz_Symbology.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/display/symbology/KeywordReader.h"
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
    void LineTo(double x, double y) override { MoveTo(x, y); }
};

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
    bool parameter = false, info = false, last = !ok;
    QString name, value;
    int lines = 0;
    while (!last) {
        reader.DejRadek(parameter, info, last, name, value);
        FuzzCheck(++lines <= int(size) + 1, "every line is handed out once");
        FuzzCheck(value.size() <= 250 || info, "a value is at most 250 characters");
        FuzzCheck(!(parameter && info), "a line is a parameter or a section");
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
    if (!font.LoadFontData(all.mid(128)))
        return 0;
    // Loaded data stand as the font of the text's family and code page.
    font.MarkLoadedAs(text.Font, text.CodePage());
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
    FuzzCheck(font.ZaklSirkaTextu(codes) <= 256 * 255, "a width is the sum of byte widths");
    font.CalculateOpsanyObdelnik();
    return 0;
}

int FuzzSymbolLists(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QString path = folder().filePath(QStringLiteral("seznam.txt"));
    if (!pluvo::test::WriteFuzzInput(path, data + 1, size - 1))
        return 0;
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
    for (int i = 0; i < symbols.GetCount(); ++i)
        if (auto *f = dynamic_cast<pluvo::TBGIFontFile *>(symbols.Get(i)))
            FuzzCheck(f->Number > 0 && f->Heigth >= 0.0001 && f->Mode <= 2, "an entry has a number and a height");
    return 0;
}
