#pragma once

// Batch tools over TopoL texts and points drawn with the stroke font and
// the point-symbol library: the true rectangle a text covers, texts split
// into their dash, letter and number pieces, texts and symbols turned into
// plain map lines (each stroke a TopoL line) or into outline areas. They
// draw on the polyline capture device instead of a picture.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TBGIFont;
class TBGIText;
class TDevice;
class TEntity;
class TGeometryElementCollection;
class TPolyLineAreaElement;
class TTopoLSymbols;
class TTopolPointElement;
class TTopolTextElement;

// The base of the stroke-font tools: the device whose page and projection
// give the text metrics, the progress caption, one stroke font and one text
// record made on first use and reused for every text.
class TBGIFTool : public TTool {
    PLUVO_CLASS(TBGIFTool, TTool)
public:
    TDevice *Device() const { return m_device.get(); }
    // Also hands the device to the font.
    void SetDevice(TDevice *device);
    QString Comment() const { return m_comment; }
    void SetComment(const QString &text) { m_comment = text; }
    TBGIFont *BGIF();
    TBGIText *TextInfo();

    QString NumberToPropertyName(int number) override;

    // Fills the text record from a TopoL text and makes it the font's: a
    // text in code page 1250 is measured and drawn as its code page 852
    // form, any other unconverted.
    void LoadTextInfo(TTopolTextElement *text);

protected:
    // At every index divisible by 50: the progress moves there and the
    // window messages run. False when the tool or the walked entity went
    // away meanwhile (the caller stops without touching either).
    bool ProgressStep(int index, const WeakRef<TEntity> &walked);
    // The guards of a conversion run (Error 1 refused, 0 going on): the
    // output entity and the input, or no output. An empty Output becomes a
    // new collection held by the tool.
    TEntity *StartRun(TEntity *&input);
    // The input entity of an annotation run; none when there is none, and
    // none with the message "Create Annotation: No Device!" without a
    // device.
    TEntity *AnnotationInput();

private:
    WeakRef<TDevice> m_device;
    QString m_comment;
    ChildField<TBGIFont> m_font;
    ChildField<TBGIText> m_textInfo;
    ChildField<TGeometryElementCollection> m_madeOutput;
};

// Recomputes the rectangle of TopoL texts as drawn; with InfoByDruh the
// text's attributes are first reset from the text style of its kind.
class TCheckTopolTextRectangle : public TBGIFTool {
    PLUVO_CLASS(TCheckTopolTextRectangle, TBGIFTool)
public:
    bool InfoByDruh() const { return m_infoByDruh; }
    void SetInfoByDruh(bool on) { m_infoByDruh = on; }
    bool ColorByDruh() const { return m_colorByDruh; }
    void SetColorByDruh(bool on) { m_colorByDruh = on; }

    void CHeckRectangle(TTopolTextElement *text);
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    bool m_infoByDruh = false;
    bool m_colorByDruh = false;
};

// Splits texts of the main and alternative kinds that do not start with a
// digit or hold "-" or "_" into a dash prefix, a letter piece, the number
// and a dash suffix; dash pieces go to Lins, letter pieces to the input.
class TSeparateNoNumberTexts : public TCheckTopolTextRectangle {
    PLUVO_CLASS(TSeparateNoNumberTexts, TCheckTopolTextRectangle)
public:
    int Style = 0, Style1 = 0, AltStyle = 0, AltStyle1 = 0, NStyle = 0, NAltStyle = 0;
    double LinkDistance = 0;
    int NModify() const { return m_nModify; }
    TEntity *Lins();

    // The pieces of a trimmed text, as the splitter scans it.
    struct Pieces {
        QString prefix, letters, number, suffix;
    };
    static Pieces Scan(const QString &trimmed);

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    void split(TTopolTextElement *text, TEntity *input);
    TTopolTextElement *placePiece(TTopolTextElement *from, const QString &piece, qint16 druh, double x);
    int m_nModify = 0;
    ChildField<TEntity> m_lins;
};

// Draws TopoL texts into TopoL lines (Druh 1, Barva 13, Znacka 0), one per
// stroke, the last drawn first.
class TTopolTextToLines : public TCheckTopolTextRectangle {
    PLUVO_CLASS(TTopolTextToLines, TCheckTopolTextRectangle)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;
};

// One outline area per TopoL text: the rhomboid the drawn text fills.
class TTopolTextToShapes : public TTopolTextToLines {
    PLUVO_CLASS(TTopolTextToShapes, TTopolTextToLines)
public:
    bool CreateGeometryElements() const { return m_createGeometryElements; }
    void SetCreateGeometryElements(bool on) { m_createGeometryElements = on; }
    void CreateShape(TTopolTextElement *text, TEntity *output);
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    bool m_createGeometryElements = false;
};

// Draws the symbols of TopoL points into TopoL lines, one per stroke.
class TTopolPointToLines : public TTool {
    PLUVO_CLASS(TTopolPointToLines, TTool)
public:
    // Reads the symbol library of Fonty.txt in the service folder.
    TTopolPointToLines();
    TDevice *Device() const { return m_device.get(); }
    void SetDevice(TDevice *device);
    QString Comment() const { return m_comment; }
    void SetComment(const QString &text) { m_comment = text; }
    TTopoLSymbols *Symbols() const { return m_symbols.get(); }

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

protected:
    TEntity *StartRun(TEntity *&input);
    bool ProgressStep(int index, const WeakRef<TEntity> &walked);

private:
    WeakRef<TDevice> m_device;
    QString m_comment;
    ChildField<TTopoLSymbols> m_symbols;
    ChildField<TGeometryElementCollection> m_madeOutput;
};

// One box per TopoL point: the axis-parallel rectangle of its drawn
// symbol, named "<Druh>:<Znacka>". A symbol that draws nothing gives none.
class TTopolPointToShapes : public TTopolPointToLines {
    PLUVO_CLASS(TTopolPointToShapes, TTopolPointToLines)
public:
    bool CreateGeometryElements() const { return m_createGeometryElements; }
    void SetCreateGeometryElements(bool on) { m_createGeometryElements = on; }
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    bool m_createGeometryElements = false;
};

void RegisterAnnotationConversionClasses();

} // namespace pluvo
