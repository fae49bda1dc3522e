#pragma once

// Two colour choosers. TSimpleColordialog is a small form offering the
// first sixteen colour codes of the map palette as a column of coloured
// panels; the TopoL line and point dialogs open it from their colour field
// (PickColorCode). TPluvo_ColorDialog is a tool, made by class name, that
// lets the person pick any screen colour in the desktop's colour dialog.

#include "platform/core/tools/t_Tool.h"
#include "platform/forms/t_FormTool.h"

#include <functional>

namespace pluvo {

// The picker's model: the code shown as current before it opens and the
// code picked after it closes, and its sixteen panels. The desktop's
// window of it (ui/) shows the panels and clicks them.
class TSimpleColordialog : public TPLUVOForm {
    PLUVO_CLASS(TSimpleColordialog, TPLUVOForm)
public:
    static constexpr int kPanels = 16;

    // The desktop's picker when one is installed, else the model alone.
    static TSimpleColordialog *Create();
    using Factory = std::function<TSimpleColordialog *()>;
    static void SetFactory(Factory factory);

    int color() const { return m_color; }
    void setColor(int code) { m_color = code; }
    // Panel n (1 to 16) shows the code n - 1.
    static QString PanelCaption(int panel) { return QString::number(panel - 1); }
    // The panels' backgrounds (RGB, red in the lowest byte), painted on
    // show from the palette; black beyond the palette's end.
    quint32 PanelColor(int panel) const;
    // The panel that has the focus after showing: that of the current
    // code, 0 when the code has none (a direct colour, an index above 15).
    int FocusedPanel() const { return m_focused; }
    // Paints the panels and focuses the current code's panel.
    void PreparePanels();
    // A click on a panel: its code becomes the colour and the form closes
    // with 1.
    void ClickPanel(int panel);

private:
    int m_color = 0;
    int m_focused = 0;
    quint32 m_panelColors[kPanels] = {};
};

// Opens the picker at the right edge of the dialog form with the code
// given, and answers the code it leaves (unchanged when closed without a
// click).
int PickColorCode(const TPLUVOForm *dialogForm, int code);

class TPluvo_ColorDialog : public TBooleanTool {
    PLUVO_CLASS(TPluvo_ColorDialog, TBooleanTool)
public:
    // Screen colour: red in the low byte, then green, then blue.
    int Color() const { return m_color; }
    void SetColor(int rgb) { m_color = rgb; }
    // Result false; the chooser offers Color; on a confirmed choice Color
    // takes it and Result is true. Without a chooser nothing is chosen.
    void DoIt() override;

    // The desktop's colour dialog: the colour offered in, the chosen one
    // out; true when the person confirmed.
    using Chooser = std::function<bool(int &rgb)>;
    static void SetChooser(Chooser chooser);

private:
    int m_color = 0;
};

} // namespace pluvo
