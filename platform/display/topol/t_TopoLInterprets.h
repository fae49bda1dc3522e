#pragma once

// Renderers of TopoL map objects. The common base takes a layer
// collection's overrides (one colour and one symbol for all its objects);
// the point renderer draws a point object's symbol code from the point
// symbols of Fonty.txt, or a cross around it when there is no library or
// the code is below 1000; the area renderer fills and hatches areas.

#include "platform/display/symbology/AreaSymbols.h"
#include "platform/display/symbology/PointSymbols.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/display/t_Interpret.h"

#include "platform/geometry/shapes/e_GECollections.h"

namespace pluvo {

class TTopolTextElement;

class TInterpretTopObject : public TRectInterpret {
    PLUVO_CLASS(TInterpretTopObject, TRectInterpret)
public:
    quint32 Color() const { return m_color; }
    void SetColor(quint32 c) { m_color = c; }
    bool UseColor() const { return m_useColor; }
    void SetUseColor(bool on) { m_useColor = on; }
    qint16 Symbol() const { return m_symbol; }
    void SetSymbol(qint16 s) { m_symbol = s; }
    bool UseSymbol() const { return m_useSymbol; }
    void SetUseSymbol(bool on) { m_useSymbol = on; }
    bool FillBackGround() const { return m_fillBackGround; }
    void SetFillBackGround(bool on) { m_fillBackGround = on; }
    // The collection's overrides become the renderer's.
    void TakeOverrides(const LayerOverrides<bool> &layer);

private:
    quint32 m_color = 0;
    bool m_useColor = false;
    qint16 m_symbol = 0;
    bool m_useSymbol = false;
    bool m_fillBackGround = false;
};

class TInterpretTopBodu : public TInterpretTopObject {
    PLUVO_CLASS(TInterpretTopBodu, TInterpretTopObject)
public:
    TTopoLSymbols *Symbols() const { return m_symbols.get(); }

    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    void Process(TElement *element) override;
    void DoIt() override;
    // A new library from ServiceDirectory()/Fonty.txt when the file is
    // there; otherwise the one of an earlier reset stays.
    void Reset(TDevice *device) override;
    void Close() override;

private:
    ChildField<TTopoLSymbols> m_symbols;
};

// The area renderer: an area object's colour and symbol codes (Barva,
// Znacka), or its collection's overrides, drawn plain, outlined or hatched
// with the area symbols of Srafy.txt. Area objects are TopoL areas and the
// area records of shapefiles as read; a multi-area is drawn part by part.
class TInterpretTopPloch : public TInterpretTopObject {
    PLUVO_CLASS(TInterpretTopPloch, TInterpretTopObject)
public:
    TPlosneZnacky *PlosneZnacky() const { return m_plosneZnacky.get(); }

    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *element) override { return false; }
    bool QProcessBefore(TElement *element) override;
    bool CanUniGoInside(TElement *element) override;
    // An area object is left out by its geometry's box (when it misses
    // the rectangle, unless NoRect).
    bool LeaveOutBox(TElement *element, TDoubleRect &box) override;
    Layering DrawnLayering() const override { return Layering::Fill; }
    void Process(TElement *element) override;
    void DoIt() override;
    // A new hatch library on the service directory's Srafy.txt.
    void Reset(TDevice *device) override;
    void Close() override;

private:
    ChildField<TPlosneZnacky> m_plosneZnacky;
};

// The text renderer: TopoL text objects drawn with the stroke fonts, in
// their text style of Styly.txt when they have one. A text in the Windows
// code page is drawn from the font of code page 852, its characters
// converted to match.
class TInterpretTopTextu : public TInterpretTopObject {
    PLUVO_CLASS(TInterpretTopTextu, TInterpretTopObject)
public:
    TBGIFont *BGIF() const { return m_font.get(); }
    TBGIText *TextInfo() const { return m_text.get(); }

    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    Layering DrawnLayering() const override { return Layering::Label; }
    void Process(TElement *element) override;
    void DoIt() override;
    // The font and its text record are made on the first reset and kept.
    void Reset(TDevice *device) override;
    void Close() override;
    // A review on a white page: the device is reset before and closed
    // after.
    void On_tm_ReView(TPluvoMessage *&message, bool &handled) override;

private:
    ChildField<TBGIFont> m_font;
    ChildField<TBGIText> m_text;
};

// The bytes a text object is drawn with and the code page of the font
// they need: the text's bytes (its characters as 1250 reads them), a
// Windows text's converted to code page 852, any other in its own.
QByteArray TopolTextBytes(const QString &text, TCodePage codePage, TCodePage &fontCodePage);
// A text object's attributes, start point and wording (as TopolTextBytes
// gives them, with the font's code page) copied into a stroke-font record.
void TopolTextToRecord(const TTopolTextElement &object, TBGIText &record);

// The other way: a text takes the record's text mode, font, height, width
// coefficient, slant and spacing.
void TakeTextLayout(const TBGIText &text, TTopolTextElement &object);

void RegisterDisplayTopoLClasses();

} // namespace pluvo
