#pragma once

// Point symbols: glyphs of symbol fonts (stroke fonts whose characters are
// map symbols). A symbol code is font number × 1000 + character code. The
// file Fonty.txt of the service directory lists the symbol fonts with
// their size, size unit and pen width; the symbol library draws a symbol
// code at a point. Each symbol font file is read once and kept, however
// the symbols of several fonts alternate.

#include "platform/display/symbology/StrokeFont.h"

#include "platform/geometry/shapes/e_Geometry.h"

#include <map>

namespace pluvo {

// One line of Fonty.txt; its name is the font's file name.
class TBGIFontFile : public TOwnerElement {
    PLUVO_CLASS(TBGIFontFile, TOwnerElement)
public:
    int Number = 0;
    double Heigth = 0;
    quint8 Mode = 0;
    double PenWidth = 0;
};

// The lines of a Fonty.txt text that make entries: a font number above 0,
// a file name, a size unit ("S" points, "D" metres, "M" millimetres at the
// reference scale), a height of at least 0.0001 and a pen width.
std::vector<TBGIFontFile *> ReadSymbolFontList(const QString &text);

class TBGISymbol : public TBGIFont {
    PLUVO_CLASS(TBGISymbol, TBGIFont)
public:
    int FontNumber() const { return m_fontNumber; }
    // Makes the font of the number (its file aFile) the current one;
    // false, with OuKej off, when the file cannot be opened (the error box
    // once), lacks the "PK" signature or is damaged.
    bool NewFontByNumber(int aNumber, const QString &aFile);

private:
    int m_fontNumber = -1;
    // The data blocks of the files read, by path.
    std::map<QString, QByteArray> m_cache;
};

class TTopoLSymbols : public TOwnerEntity {
    PLUVO_CLASS(TTopoLSymbols, TOwnerEntity)
public:
    // Reads the list of the file. A missing file (or an empty name) gives
    // a library without font, which draws nothing.
    void CreateAll(const QString &aFile);

    TBGISymbol *BGIS() const { return m_bgis.get(); }
    TBGIText *TopText() const { return m_topText.get(); }
    TDevice *Device() const { return m_device.get(); }
    void SetDevice(TDevice *device);
    TBGIFontFile *GetFileCode(int aCode) const;

    // The symbol of the code at the point, turned by Uhel radians, in the
    // RGB colour.
    void PaintSymbol(double X, double Y, double Uhel, quint32 Barva, int Znacka);
    // The symbol at the point geometry's reference point, turned by its
    // angle, with the pen the caller set; drawing errors are swallowed.
    void InterpretSymbol(TGeometry *Point, int Znacka);
    // The parallelogram and the box around the symbol placed there.
    bool OpsanyKosodelnik(TGeometry *Point, int Znacka, TextCorners &corners);
    bool OpsanyObdelnik(TGeometry *Point, int Znacka, TDoubleRect &rect);

private:
    // Loads the font of the code and prepares the text record; the
    // character, or −1 when nothing can be drawn.
    int prepare(double x, double y, double angle, int code);

    ChildField<TBGISymbol> m_bgis;
    ChildField<TBGIText> m_topText;
    WeakRef<TDevice> m_device;
};

// The library of the list ServiceDirectory()/Fonty.txt, named "Symbols";
// nil when the file is not there. A list that breaks off part way gives
// the symbols read before the fault.
TTopoLSymbols *ReadServiceSymbols();

} // namespace pluvo
