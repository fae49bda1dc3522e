#pragma once

// The map-spaces frame of a map window: a speed button "Klady mapových
// listů" in the window's bar and a floating tool window of the same caption
// with three tabs. It draws up to three sheet grids over the finished map
// (the state map grid as lines, the Gusterberg and St. Stephen cadastral
// grids through their renderer), names the sheets under the mouse and fits
// the window's view to a sheet chosen by name.
//
// The sheet list "MAPLSMO.TXT" and the grid files "KYR\Klady\Gusterberg.zuk"
// and "KYR\Klady\Stepan.zuk" of the program's folder are read on first use.
// A file that cannot be read is named in a message once; the tool then
// goes on without that grid (its name label reads "Error").

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/forms/ui/t_ControlTool.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace pluvo {
class TDevice;
class TInterpretMap_SK;
class TMaps_SK;
class TSMO;
} // namespace pluvo

namespace vorem::shell {

class TMapSpacesFrame;

// A colour swatch that opens the colour chooser when clicked; its colour
// is a program colour (0x00BBGGRR).
class TMapSpacesColorPanel : public QWidget {
public:
    explicit TMapSpacesColorPanel(const QString &name);
    quint32 Color() const { return m_color; }
    void SetColor(quint32 color);
    std::function<void(quint32)> onChosen;
    // What a click does: the chooser, and on OK the new colour.
    void Click();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 m_color = 0;
};

// The controls of one cadastral tab.
struct TMapSpacesCadastralTab {
    QLabel *l_Name = nullptr;
    QCheckBox *cb_Show = nullptr;
    QCheckBox *cb_Sections = nullptr;
    TMapSpacesColorPanel *p_Color = nullptr;
    TMapSpacesColorPanel *p_SectionsColor = nullptr;
    QComboBox *cb_Quadrant = nullptr;
    QComboBox *cb_Column = nullptr;
    QComboBox *cb_Sheet = nullptr;
    QLabel *l_Section = nullptr;
    QComboBox *cb_Section = nullptr;
    QPushButton *b_Find = nullptr;
};

// The tool window. While `Setting` is true the tool fills the controls and
// their handlers write nothing back.
class TMapSpaces_Form : public QWidget {
public:
    explicit TMapSpaces_Form(TMapSpacesFrame *tool);

    bool Setting = false;
    QTabWidget *PageControl = nullptr;
    QTabWidget *SMOPages = nullptr;
    QLabel *l_50 = nullptr, *l_25 = nullptr, *l_10 = nullptr, *l_5 = nullptr, *l_2 = nullptr;
    QComboBox *cb_Abbrev = nullptr, *cb_Col = nullptr, *cb_Row = nullptr;
    QPushButton *b_FindSMO = nullptr;
    QCheckBox *cb_ShowSMO = nullptr;
    QWidget *p_Scale = nullptr;
    QComboBox *cb_Scale = nullptr;
    TMapSpacesColorPanel *p_SMOColor = nullptr;
    QCheckBox *cb_ShowOverlay = nullptr;
    QWidget *p_Overlay = nullptr;
    QLineEdit *ed_dX = nullptr, *ed_dY = nullptr;
    TMapSpacesColorPanel *p_OverlayColor = nullptr;
    TMapSpacesCadastralTab Gusterberg, Stepan;

    // The series panel shows with the grid, the overlap box is enabled
    // with it, the overlap panel shows with both.
    void UpdateEnabling();
    // Fills the column box from the chosen quadrant, then the sheet box.
    void QuadrantClick(TMapSpacesCadastralTab &tab, pluvo::TMaps_SK *grid);
    void ColumnClick(TMapSpacesCadastralTab &tab, pluvo::TMaps_SK *grid);
    // The section box and its label follow the "Zobrazit Sekce" box.
    void ShowSectionControls(TMapSpacesCadastralTab &tab);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildSmoTab(QWidget *page);
    void buildCadastralTab(QWidget *page, TMapSpacesCadastralTab &tab, bool gusterberg);
    TMapSpacesFrame *tool() const;

    pluvo::WeakRef<TMapSpacesFrame> m_tool;
};

class TMapSpacesFrame : public TPluvoFrame {
    PLUVO_CLASS(TMapSpacesFrame, TPluvoFrame)
public:
    TMapSpacesFrame();
    ~TMapSpacesFrame() override;

    // Published. "Active" is the tool window: writing it opens or closes it.
    bool ActiveProperty() const override { return m_form != nullptr; }
    void SetActiveProperty(bool on) override;
    int FormLeft() const { return m_formLeft; }
    void SetFormLeft(int v) { m_formLeft = v; }
    int FormTop() const { return m_formTop; }
    void SetFormTop(int v) { m_formTop = v; }
    bool ShowSMO() const { return m_showSMO; }
    void SetShowSMO(bool on) { m_showSMO = on; }
    int ShowSMOScale() const { return m_showSMOScale; }
    void SetShowSMOScale(int v) { m_showSMOScale = v; }
    int ShowSMOColor() const { return m_showSMOColor; }
    void SetShowSMOColor(int v) { m_showSMOColor = v; }
    bool ShowSMOOverlay() const { return m_showSMOOverlay; }
    void SetShowSMOOverlay(bool on) { m_showSMOOverlay = on; }
    int ShowSMOOverlayColor() const { return m_showSMOOverlayColor; }
    void SetShowSMOOverlayColor(int v) { m_showSMOOverlayColor = v; }
    double ShowSMOOverlayH() const { return m_showSMOOverlayH; }
    void SetShowSMOOverlayH(double v) { m_showSMOOverlayH = v; }
    double ShowSMOOverlayV() const { return m_showSMOOverlayV; }
    void SetShowSMOOverlayV(double v) { m_showSMOOverlayV = v; }
    bool ShowGusterberg() const { return m_showGusterberg; }
    void SetShowGusterberg(bool on) { m_showGusterberg = on; }
    bool ShowGusterbergSections() const { return m_showGusterbergSections; }
    // Also the grid's Sections (the grid loaded when needed).
    void SetShowGusterbergSections(bool on);
    int ShowGusterbergColor() const { return m_showGusterbergColor; }
    void SetShowGusterbergColor(int v) { m_showGusterbergColor = v; }
    int ShowGusterbergSectionsColor() const { return m_showGusterbergSectionsColor; }
    void SetShowGusterbergSectionsColor(int v) { m_showGusterbergSectionsColor = v; }
    bool ShowStepan() const { return m_showStepan; }
    void SetShowStepan(bool on) { m_showStepan = on; }
    bool ShowStepanSections() const { return m_showStepanSections; }
    void SetShowStepanSections(bool on);
    int ShowStepanColor() const { return m_showStepanColor; }
    void SetShowStepanColor(int v) { m_showStepanColor = v; }
    int ShowStepanSectionsColor() const { return m_showStepanSectionsColor; }
    void SetShowStepanSectionsColor(int v) { m_showStepanSectionsColor = v; }
    void SetFindSMOName(const QString &abbrev);
    void SetFindGusterbergName(const QString &name);
    void SetFindStepanName(const QString &name);

    // Extended: the sheet systems, each made on first use as a child.
    pluvo::TSMO *SMO();
    pluvo::TMaps_SK *Gusterberg();
    pluvo::TMaps_SK *Stepan();
    pluvo::TInterpretMap_SK *SKInterpret();
    bool WaitForDone() const { return m_waitForDone; }
    QFrame *MSFrame() { return Frame(); }
    TMapSpaces_Form *Form() const { return m_form; }
    QToolButton *But() const;
    // While a sheet system is being read.
    bool Loading() const { return m_loading; }

    void CreateFrame() override;
    void HandleMessage(pluvo::TPluvoMessage *&message, bool &handled) override;
    void on_tm_Done(pluvo::TPluvoMessage *&message, bool &handled) override;
    void On_tm_MouseMove(pluvo::TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_Review(pluvo::TPluvoMessage *&message, bool &handled) override;
    virtual void on_tm_Hide(pluvo::TPluvoMessage *&message, bool &handled);

    // Draws the grids that are switched on over what the device shows.
    void DrawGrids(pluvo::TDevice *device);
    // The names under a model point into the window's labels.
    void ShowNamesAt(double x, double y);

    // The colour chooser of the colour panels: tests set one.
    static bool ChooseColor(QColor &color);
    static void SetColorChooser(std::function<bool(QColor &)> chooser);

private:
    void openForm();
    void closeForm();
    pluvo::TMaps_SK *cadastralGrid(pluvo::ChildField<pluvo::TMaps_SK> &field, bool &tried, const QString &file,
                                   const QString &name);
    void findCadastral(pluvo::TMaps_SK *grid, const QString &name, const TMapSpacesCadastralTab *tab);
    // The map window the tool belongs to, through its owners; none.
    pluvo::TElement *mapWindow() const;
    void fitWindowTo(pluvo::TElement *element);

    int m_formLeft = 0, m_formTop = 0;
    bool m_showSMO = false;
    int m_showSMOScale = 0;
    int m_showSMOColor = 0;
    bool m_showSMOOverlay = false;
    int m_showSMOOverlayColor = 0;
    double m_showSMOOverlayH = 0, m_showSMOOverlayV = 0;
    bool m_showGusterberg = false, m_showGusterbergSections = false;
    int m_showGusterbergColor = 0, m_showGusterbergSectionsColor = 0;
    bool m_showStepan = false, m_showStepanSections = false;
    int m_showStepanColor = 0, m_showStepanSectionsColor = 0;
    bool m_waitForDone = false;
    bool m_loading = false;
    bool m_smoTried = false, m_gusterbergTried = false, m_stepanTried = false;

    pluvo::ChildField<pluvo::TSMO> m_smo;
    pluvo::ChildField<pluvo::TMaps_SK> m_gusterberg;
    pluvo::ChildField<pluvo::TMaps_SK> m_stepan;
    pluvo::ChildField<pluvo::TInterpretMap_SK> m_skInterpret;
    QPointer<TMapSpaces_Form> m_form;
    QPointer<QToolButton> m_button;
};

void RegisterMapSpacesFrameClasses();

} // namespace vorem::shell
