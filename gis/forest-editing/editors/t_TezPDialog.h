#pragma once

// TTezPDialog: the dialog for one area drawn on the forest map that
// becomes a felling area or, with SRFOnly, a hatched area. It shows the
// stand group the area lies in and the area's size, takes the felling
// method, its urgency, the hatch and the official area, and on OK makes
// the element or, for an area that is one already, updates that element.
// Its extra buttons let the calling editor delete the area (result 3) or
// turn its border into loop-symbol lines (result 4).
//
// The form model TTezPDialog_Form holds the texts, items, check marks and
// visibility of the window's controls by control name, so scripts and
// tests drive the dialog without a window. The hatch is typed into
// "ed_Srafa" or, with SRFPictures, chosen in "ComboSRF" from the codes of
// the area-symbol library (Srafy.txt).

#include "gis/forest-editing/editors/FormControls.h"
#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/forms/t_PluvoDialog.h"

#include <QImage>

#include <vector>

namespace pluvo {

class TAreaElement;
class TGeometryElement;
class Tgis_ForestUnit;

enum : int { tezStore = 1, tezCancel = 2, tezDeleteArea = 3, tezBorderToSlu = 4 };

class TTezPDialog_Form : public TPLUVOForm, public FormControls {
    PLUVO_CLASS(TTezPDialog_Form, TPLUVOForm)
public:
    TTezPDialog_Form();
    // A click on "b_SetArea": the dialog's official area read anew.
    void SetAreaClick();
};

// The hatch pictures of the area-symbol library: Srafy.txt in the service
// folder.
class TPrepareARESymbols : public TTool {
    PLUVO_CLASS(TPrepareARESymbols, TTool)
public:
    void DoIt() override {}
    // The codes of every symbol of the library, loaded for the call.
    void FillARESymbolsList(QStringList &codes);
    // The pictures of the picture list: a black one for the item "1", then
    // each code's hatch drawn over a light grey page, width × height
    // pixels each; none without codes. A code that is no integer is
    // drawn as hatch 1.
    std::vector<QImage> SymbolPictures(const QStringList &codes, int width, int height);
};

class TTezPDialog : public TPluvoDialog {
    PLUVO_CLASS(TTezPDialog, TPluvoDialog)
public:
    void CreateForm() override;
    void DoIt() override;
    TTezPDialog_Form *TezForm();

    TElement *BigFrame() const { return m_bigFrame.get(); }
    void SetBigFrame(TElement *frame) { m_bigFrame = frame; }
    TElement *Frame() const { return m_frame.get(); }
    void SetFrame(TElement *frame) { m_frame = frame; }
    bool SRFOnly() const { return m_srfOnly; }
    void SetSRFOnly(bool on) { m_srfOnly = on; }
    bool CarryAreaFromFrame() const { return m_carryAreaFromFrame; }
    void SetCarryAreaFromFrame(bool on) { m_carryAreaFromFrame = on; }
    // Kept; the carried area is the frame's FixedArea.
    QString FrameAreaPropertyName() const { return m_frameAreaPropertyName; }
    void SetFrameAreaPropertyName(const QString &name) { m_frameAreaPropertyName = name; }
    // Writing any value computes the official area anew; reads false.
    bool CarryArea() const { return false; }
    void SetCarryArea(bool on);
    bool ReturnLines() const { return m_returnLines; }
    void SetReturnLines(bool on) { m_returnLines = on; }
    bool SRFPictures() const { return m_srfPictures; }
    void SetSRFPictures(bool on) { m_srfPictures = on; }
    bool BordToSluAllow() const { return m_bordToSluAllow; }
    void SetBordToSluAllow(bool on) { m_bordToSluAllow = on; }
    // BigFrame as a geometry element.
    TGeometryElement *Skupina() const;
    bool SrfPrepared() const { return m_srfPrepared; }
    // The pictures of "ComboSRF", one per item, 30 × 20 pixels each.
    const std::vector<QImage> &SrfPictureImages() const { return m_srfImages; }

private:
    // The area of the input: the input itself, or the geometry of a map
    // object (then the existing element).
    TAreaElement *inputArea(Tgis_ForestUnit **existing = nullptr) const;
    void showNewArea(TTezPDialog_Form &form, TAreaElement *area);
    void prepareHatchControls(TTezPDialog_Form &form);
    void store(TTezPDialog_Form &form, TAreaElement *area, Tgis_ForestUnit *existing);

    WeakRef<TElement> m_bigFrame;
    WeakRef<TElement> m_frame;
    ChildField<Tgis_ForestUnit> m_created;
    QString m_frameAreaPropertyName;
    bool m_srfOnly = false;
    bool m_carryAreaFromFrame = false;
    bool m_returnLines = false;
    bool m_srfPictures = false;
    bool m_bordToSluAllow = false;
    bool m_srfPrepared = false;
    std::vector<QImage> m_srfImages;
};

} // namespace pluvo
