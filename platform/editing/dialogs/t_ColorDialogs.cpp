/*
 * Runs the two colour choosers and keeps the hooks through which the desktop supplies its windows.
 * PickColorCode creates a picker, gives it a code, prepares the panels and runs it modally;
 * ClickPanel changes the code and ends the run. The screen colour tool instead hands its colour to
 * an installed chooser and takes it back when confirmed.
 */
#include "platform/editing/dialogs/t_ColorDialogs.h"

#include "platform/display/Colors.h"

#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TSimpleColordialog, TPLUVOForm, "t_ColorDialogs")
PLUVO_DEFINE_CLASS(TPluvo_ColorDialog, TBooleanTool, "t_ColorDialogs")

namespace {

TSimpleColordialog::Factory &colorPickerFactory()
{
    // A static inside the function is constructed on first use, so a factory can be installed
    // during start-up regardless of the initialisation order of source files.
    static TSimpleColordialog::Factory factory;
    return factory;
}

TPluvo_ColorDialog::Chooser &screenColorChooser()
{
    static TPluvo_ColorDialog::Chooser chooser;
    return chooser;
}

} // namespace

TSimpleColordialog *TSimpleColordialog::Create()
{
    // Both a missing factory and one that returns null lead to the plain model below.
    if (const Factory &factory = colorPickerFactory())
        if (TSimpleColordialog *picker = factory())
            return picker;
    return new TSimpleColordialog;
}

void TSimpleColordialog::SetFactory(Factory factory)
{
    colorPickerFactory() = std::move(factory);
}

quint32 TSimpleColordialog::PanelColor(int panel) const
{
    return panel >= 1 && panel <= kPanels ? m_panelColors[panel - 1] : 0;
}

void TSimpleColordialog::PreparePanels()
{
    for (int panel = 1; panel <= kPanels; ++panel)
        m_panelColors[panel - 1] = ColorCodeToColor(panel - 1);
    // A code outside 0 to 15 has no panel: the picker still opens.
    m_focused = m_color >= 0 && m_color < kPanels ? m_color + 1 : 0;
}

void TSimpleColordialog::ClickPanel(int panel)
{
    if (panel < 1 || panel > kPanels)
        return;
    // The caption is the code itself: panel 4 has the caption "3" and gives colour 3.
    m_color = PanelCaption(panel).toInt();
    SetModalResult(1);
}

int PickColorCode(const TPLUVOForm *dialogForm, int code)
{
    std::unique_ptr<TSimpleColordialog> picker(TSimpleColordialog::Create());
    picker->setColor(code);
    if (dialogForm) {
        picker->SetTop(dialogForm->Top());
        // One unit beyond the right edge: a form at 100 with width 300 puts the picker at 401.
        picker->SetLeft(dialogForm->Left() + dialogForm->Width() + 1);
    }
    picker->SetCaption(QStringLiteral("Barvy"));
    picker->PreparePanels();
    // The code is read whatever the modal result.
    picker->ShowModal();
    return picker->color();
}

// ------------------------------------------------------- screen colours

void TPluvo_ColorDialog::declareProperties(PropertyTable<TPluvo_ColorDialog> &t)
{
    t.add("Color", &Self::Color, &Self::SetColor);
}

void TPluvo_ColorDialog::SetChooser(Chooser chooser)
{
    screenColorChooser() = std::move(chooser);
}

void TPluvo_ColorDialog::DoIt()
{
    SetResult(false);
    // A copy keeps the function alive even if SetChooser replaces it during the call.
    const Chooser chooser = screenColorChooser();
    if (!chooser)
        return;
    int rgb = m_color;
    // The tool may be freed while the chooser runs, so its members are touched afterwards only if
    // it still exists.
    WeakRef<TPluvo_ColorDialog> self(this);
    const bool chosen = chooser(rgb);
    if (!self.get() || !chosen)
        return;
    m_color = rgb;
    SetResult(true);
}

} // namespace pluvo
