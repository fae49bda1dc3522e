#pragma once

// The general renderers: a renderer configured by a line-mode script that
// decides by class which elements to enter and which to hand to its
// sub-renderers, and its descendants that write labels (property values at
// a point or at every part of a multi-area) and formatted text blocks.

#include "platform/display/t_Interpret.h"

#include "platform/core/condition/e_TextModel.h"
#include "platform/geometry/coords/e_ColorPalette.h"
#include "platform/script/line/t_CommandLine.h"

namespace pluvo {

class TGeneralInterpret : public TRectInterpret {
    PLUVO_CLASS(TGeneralInterpret, TRectInterpret)
public:
    // Runs the script file with this renderer as its active element.
    void SetFileName(const QString &fileName);
    QString SymbolsFile() const { return m_symbolsFile; }
    void SetSymbolsFile(const QString &f) { m_symbolsFile = f; }
    const ClassInfo *InsideClass() const { return m_insideClass; }
    const ClassInfo *ProcessClass() const { return m_processClass; }
    QString InsideClassName() const { return m_insideClass ? m_insideClass->name : QString(); }
    void SetInsideClassName(const QString &name);
    QString ProcessClassName() const { return m_processClass ? m_processClass->name : QString(); }
    void SetProcessClassName(const QString &name);
    // The renderer's own line-mode interpreter, made on first read.
    TCommandLine *CommandLine();

    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    bool IsItsClass(TElement *element) override { return QProcessBefore(element); }

private:
    QString m_symbolsFile;
    const ClassInfo *m_insideClass = nullptr;
    const ClassInfo *m_processClass = nullptr;
    ChildField<TCommandLine> m_commandLine;
};

class TGeneralColorInterpret : public TGeneralInterpret {
    PLUVO_CLASS(TGeneralColorInterpret, TGeneralInterpret)
public:
    TColorPalette *Palette() const { return m_palette.get(); }
    // Frees the previous palette child; the new one becomes a child.
    void SetPalette(TColorPalette *palette);
    QString PropColor() const { return m_propColor; }
    void SetPropColor(const QString &p) { m_propColor = p; }
    QString ToolColor() const { return m_toolColor; }
    void SetToolColor(const QString &t) { m_toolColor = t; }
    int Color() const { return m_color; }
    void SetColor(int c) { m_color = c; }
    bool UseColor() const { return m_useColor; }
    void SetUseColor(bool on) { m_useColor = on; }
    bool ColorByTopol() const { return m_colorByTopol; }
    void SetColorByTopol(bool on) { m_colorByTopol = on; }
    bool ColorByPalette() const { return m_colorByPalette; }
    void SetColorByPalette(bool on) { m_colorByPalette = on; }

private:
    ChildField<TColorPalette> m_palette;
    QString m_propColor;
    QString m_toolColor;
    int m_color = 0;
    bool m_useColor = false;
    bool m_colorByTopol = false;
    bool m_colorByPalette = false;
};

class TGeneralXYInterpret : public TGeneralColorInterpret {
    PLUVO_CLASS(TGeneralXYInterpret, TGeneralColorInterpret)
public:
    double ValX() const { return m_valX; }
    void SetValX(double v) { m_valX = v; }
    double ValY() const { return m_valY; }
    void SetValY(double v) { m_valY = v; }
    QString PropX() const { return m_propX; }
    void SetPropX(const QString &p) { m_propX = p; }
    QString PropY() const { return m_propY; }
    void SetPropY(const QString &p) { m_propY = p; }
    QString ToolX() const { return m_toolX; }
    void SetToolX(const QString &t) { m_toolX = t; }
    QString ToolY() const { return m_toolY; }
    void SetToolY(const QString &t) { m_toolY = t; }
    double ValHeight() const { return m_valHeight; }
    void SetValHeight(double v) { m_valHeight = v; }
    QString PropHeight() const { return m_propHeight; }
    void SetPropHeight(const QString &p) { m_propHeight = p; }
    QString ToolHeight() const { return m_toolHeight; }
    void SetToolHeight(const QString &t) { m_toolHeight = t; }

private:
    double m_valX = 0;
    double m_valY = 0;
    QString m_propX;
    QString m_propY;
    QString m_toolX;
    QString m_toolY;
    double m_valHeight = 0;
    QString m_propHeight;
    QString m_toolHeight;
};

class TGeneralTextInterpret : public TGeneralXYInterpret {
    PLUVO_CLASS(TGeneralTextInterpret, TGeneralXYInterpret)
public:
    QString PropText() const { return m_propText; }
    void SetPropText(const QString &p) { m_propText = p; }
    QString PropFont() const { return m_propFont; }
    void SetPropFont(const QString &p) { m_propFont = p; }
    QString ValFont() const { return m_valFont; }
    void SetValFont(const QString &f) { m_valFont = f; }
    bool AbsSize() const { return m_absSize; }
    void SetAbsSize(bool on) { m_absSize = on; }
    bool DontCenter() const { return m_dontCenter; }
    void SetDontCenter(bool on) { m_dontCenter = on; }

    // Writes the label of the element.
    void Process(TElement *element) override;
    Layering DrawnLayering() const override { return Layering::Label; }
    // The label text of an element: the parts of PropText, each followed by
    // one blank.
    QString LabelText(TElement *element) const;

private:
    void writeLabel(TElement *element);
    QString m_propText;
    QString m_propFont;
    QString m_valFont;
    bool m_absSize = false;
    bool m_dontCenter = false;
};

class TGeneralFormatedTextBlockInterpret : public TGeneralXYInterpret {
    PLUVO_CLASS(TGeneralFormatedTextBlockInterpret, TGeneralXYInterpret)
public:
    // The block, made empty on first read; setting frees the previous one.
    TFormatedTextBlock *TextBlock();
    void SetTextBlock(TFormatedTextBlock *block);
    bool AbsSize() const { return m_absSize; }
    void SetAbsSize(bool on) { m_absSize = on; }

    // Writes the text block for the element.
    void Process(TElement *element) override;

private:
    void writeBlock(TElement *element);
    ChildField<TFormatedTextBlock> m_block;
    bool m_absSize = false;
};

} // namespace pluvo
