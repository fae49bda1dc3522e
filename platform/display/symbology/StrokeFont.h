#pragma once

// Stroke fonts: texts drawn as pen moves and pen draws of small integer
// font units, scaled, slanted and rotated into model coordinates and drawn
// with the device's line primitives, so texts scale and rotate with the
// map. TBGIFont loads one font file at a time (chosen by family and code
// page), measures texts in metres and draws them; the text styles of
// Styly.txt give texts of a style code their font, size and colour.
//
// Font file: a header of 128 bytes, then the data block: byte 1 the glyph
// count n, byte 4 the first code f, bytes 5–6 the offset of the stroke
// area, byte 8 the cap height c, from byte 16 the n glyph offsets (words)
// and the n advance widths (bytes); each glyph's strokes are byte pairs
// (x and y as signed 7-bit numbers, bit 7 of the second byte set for a
// draw), two zero bytes end a glyph. A file whose glyphs reach beyond the
// data is refused as damaged.

#include "platform/display/e_Device.h"

class QIODevice;

#include "platform/geometry/shapes/e_BGIText.h"

#include <array>
#include <vector>

namespace pluvo {

// The folder of the symbology files (Styly.txt, Fonty.txt and the symbol
// fonts); the program's folder unless set (the option ServiceDirectory).
QString ServiceDirectory();
void SetServiceDirectory(const QString &folder);

// One [STYL] block of Styly.txt; its name is its NAZEV.
class TTextStyle : public TOwnerElement {
    PLUVO_CLASS(TTextStyle, TOwnerElement)
public:
    int Druh = 0;
    quint8 RezimTextu = 1;
    quint8 Font = 0;
    double Vyska = 0;
    double KoefSirky = 0;
    double Sklon = 0;
    double Rozestupy = 0;
    int Barva = 0;
    int DruhCary = 0;
    double SilaPera = 0;
};

class TTextStyles : public TOwnerEntity {
    PLUVO_CLASS(TTextStyles, TOwnerEntity)
public:
    QString FileName() const { return m_fileName; }
    // Reads the styles of the file (a missing file leaves the list empty);
    // a DRUH, FONT, BARVA or DRUHCARY that is no integer raises
    // EPluvoError naming the line.
    void SetFileName(const QString &name);
    TTextStyle *GetStyleOfCode(int code) const;

private:
    QString m_fileName;
};

// Corners of the parallelogram around a text: lower left (the origin),
// lower right, upper right, upper left.
struct TextCorners {
    TDoubleCoord A, B, C, D;
    // The smallest axis-parallel rectangle around the four.
    TDoubleRect Box() const;
};

// The device's pen with the width in pixels (0: one pixel).
void SetDevicePenWidth(TDevice &device, int pixels);

class TBGIFont : public TOwnerEntity {
    PLUVO_CLASS(TBGIFont, TOwnerEntity)
public:
    // Reads the styles of ServiceDirectory()/Styly.txt.
    TBGIFont();
    ~TBGIFont() override;

    // The family name of a number 1 … 10 ("Simp" for any other), the
    // number of a name (99 for "FONT…", 8 for other names) and the file
    // extension of a code page.
    static QString FontTypNaSoubor(int family);
    static int FontSouborNaTyp(const QString &name);
    static QString VratKoncovkuDleKodu(TCodePage codePage);
    // The file of a family and code page in the program's folder.
    static QString FontFileName(int family, TCodePage codePage);

    // Loads the font; false (with the message box of the first failure)
    // when its file cannot be opened or is damaged.
    bool NovyFont(int TypFontu, TCodePage KodJazyka);
    // Loads font data from bytes (the data block after the header); false
    // when they are damaged.
    bool LoadFontData(const QByteArray &block);
    // The loaded data stand as the font of that family and code page.
    void MarkLoadedAs(int family, TCodePage codePage)
    {
        m_family = family;
        m_codePage = codePage;
        m_ouKej = !m_data.isEmpty();
    }

    TBGIText *TextInfo() const { return m_textInfo.get(); }
    // The text record measured and drawn; with FreeTextInfo the font owns
    // it (as its child).
    void SetTextInfo(TBGIText *text);
    // The same under the names the drawing code of symbols uses.
    TBGIText *VratNastaveniTextu() const { return TextInfo(); }
    void NastavInfo(TBGIText *text) { SetTextInfo(text); }
    // The stroke area of the loaded font (its glyphs' pen moves); empty
    // without a font.
    QByteArrayView VratVektory() const;
    // Fonts of point symbols come from their own library, never from a
    // stream here: always false.
    bool NovyFontProBody(int family, QIODevice *stream) const { return false; }
    bool FreeTextInfo() const { return m_freeTextInfo; }
    void SetFreeTextInfo(bool on) { m_freeTextInfo = on; }
    TDevice *Device() const { return m_device.get(); }
    void SetDevice(TDevice *device) { m_device = device; }
    TTextStyles *TextStyles() { return m_styles.getOrCreate(*this, QStringLiteral("TextStyles")); }
    bool ChybaFontu() const { return m_chybaFontu; }
    bool OuKej() const { return m_ouKej; }
    int AktualniFont() const { return m_family; }
    TCodePage AktualniKod() const { return m_codePage; }
    int Sila() const { return m_sila; }
    // The cap height c of the loaded font (0 without one).
    int CapHeight() const;
    // The font data files read so far (a font switch costs one).
    int LoadCount() const { return m_loadCount; }

    // Text settings of TextInfo.
    void NastavVychoziBod(TDoubleCoord point);
    void NastavText(const QString &text);
    void NastavSmerTextu(double degrees);
    void NastavSklonTextu(double degrees);
    void NastavRozestupy(double v);
    void NastavRezimTextu(quint8 mode);
    void NastavBarvu(qint16 colorCode);
    void NastavDruhCary(qint16 lineKind);
    void NastavVyskuTextu(double h);
    // The width factor of the characters.
    void NastavKoefSirkyZnaku(double k);
    void NastavVyskuTextuVMetrech(double metres);
    virtual void NastavInfoPodleDruhu(int code);

    // Conversions at the device's projection.
    virtual double Meritko() const;
    double VirtualScale() const;
    double BodyNaMetry(double points) const { return points * 0.000376 * Meritko(); }
    double MetryNaBody(double metres) const;
    double MeritkoNaMetry(double mm) const { return mm / 1000 * VirtualScale(); }
    double MetryNaMeritko(double metres) const;

    // Metrics of TextInfo, metres (the font is loaded first).
    int ZaklSirkaTextu(const QByteArray &text);
    double VyskaTextuVMetrech();
    double SirkaTextu(const QByteArray &text);
    TextCorners OpsanyKosodelnik();
    void CalculateOpsanyObdelnik();

    // Draws TextInfo: its style when it has one, a pen a tenth of its
    // height otherwise.
    void ZobrazText(bool NastavitDruh = true);
    // Draws the 8-bit text with the current settings.
    void PisTextFinal(const QByteArray &text);

protected:
    // Error boxes: 2 a font file that cannot be opened (the first time
    // only), 3 no memory, 4 a cap height of 0, 5 a damaged font file.
    virtual void Chyba(int kind, const QString &text = QString());
    // Makes sure TextInfo's font is loaded; false when none is usable.
    bool ensureFont();
    void dropFont();
    // The stroke pairs of a glyph index; empty when outside the font.
    QByteArrayView glyphStrokes(int index) const;

    QByteArray m_data;
    int m_family = 0;
    TCodePage m_codePage = TCodePage::cpIBM;
    bool m_ouKej = false;
    bool m_chybaFontu = false;
    int m_loadCount = 0;

private:
    void applySlantAndTurn(double &x, double &y) const;
    double spacingInMetres();

    WeakRef<TBGIText> m_textInfo;
    ChildField<TBGIText> m_ownText;
    bool m_freeTextInfo = false;
    ChildField<TTextStyles> m_styles;
    WeakRef<TDevice> m_device;
    int m_sila = 0;
    // Offsets of each glyph's strokes in m_data, checked when loaded.
    std::vector<int> m_glyphStart;
    // Each glyph's pen moves decoded once when the font is loaded, so that
    // drawing a text only scales, slants and turns them: glyph i's are
    // m_glyphSteps[m_glyphStep[i]] up to m_glyphSteps[m_glyphStep[i + 1]].
    struct GlyphStep {
        int x = 0, y = 0; // font units
        bool draw = false;
    };
    std::vector<GlyphStep> m_glyphSteps;
    std::vector<int> m_glyphStep;
};

// Reads a font data block: the glyph starts within the block, checked to
// end inside it; false for a damaged block.
bool CheckStrokeFont(const QByteArray &block, std::vector<int> *glyphStarts);

} // namespace pluvo
