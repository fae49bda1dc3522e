#pragma once

// The property dialogs of single areas drawn on the map. Each gets the area
// as Input and, for an existing element, that element as Output; after OK
// Output is the element that carries the area (a new one is the dialog's
// until the caller stores it). Results: 1 OK, 2 cancel, 3 delete the area
// (the caller's business); the delete button is off for a new area.
//
// TRevPDialog files the area under a numbered, named district (Tgis_LS) of
// the district layer, merging districts of one number; TVodPDialog makes a
// TopoL area of a water layer with one named text property; TTypPDialog a
// typology area (Tgis_LT) with its forest-type attributes. Their forms are
// models of named controls that scripts and tests drive without a window.

#include "gis/forest-editing/editors/FormControls.h"
#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/forms/t_PluvoDialog.h"

namespace pluvo {

class TGeometryElement;

// The caption and the created element every one of the three keeps.
class TAreaPropertyDialog : public TPluvoDialog {
    PLUVO_CLASS(TAreaPropertyDialog, TPluvoDialog)
public:
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    QString NewObjectText() const { return m_newObjectText; }
    void SetNewObjectText(const QString &v) { m_newObjectText = v; }
    QString OldObjectText() const { return m_oldObjectText; }
    void SetOldObjectText(const QString &v) { m_oldObjectText = v; }

protected:
    // The form model of the dialog's class (made on first use).
    template <class Form> Form *formModel()
    {
        if (!GetForm())
            AdoptFormModel<Form>(Form::staticClass());
        return dynamic_cast<Form *>(GetForm());
    }
    // The caption for a new or an existing element; the delete button only
    // for an existing one.
    void prepareCaption(FormControls &controls, bool existing);
    // A new element is held until the caller stores it (or the next one is made).
    void keepCreated(TElement *element) { m_created.replace(*this, element); }

private:
    ChildField<TElement> m_created;
    QString m_comment;
    QString m_newObjectText;
    QString m_oldObjectText;
};

// A dialog whose new element takes a colour code: "Color" by name is that
// code, not the form tool's window colour.
class TColoredAreaPropertyDialog : public TAreaPropertyDialog {
    PLUVO_CLASS(TColoredAreaPropertyDialog, TAreaPropertyDialog)
public:
    int Color() const { return m_color; }
    void SetColor(int v) { m_color = v; }

    QString GetPropertyStringByName(const QString &name) const override;
    void SetPropertyStringByName(const QString &name, const QString &value) override;
    int GetPropertyIntByName(const QString &name) const override;
    void SetPropertyIntByName(const QString &name, int value) override;

private:
    int m_color = 0;
};

class TRevPDialog_Form : public TPLUVOForm, public FormControls {
    PLUVO_CLASS(TRevPDialog_Form, TPLUVOForm)
public:
    TRevPDialog_Form();
};

class TRevPDialog : public TColoredAreaPropertyDialog {
    PLUVO_CLASS(TRevPDialog, TColoredAreaPropertyDialog)
public:
    void CreateForm() override;
    void DoIt() override;
    TRevPDialog_Form *RevForm() { return formModel<TRevPDialog_Form>(); }

    QString LayerName() const { return m_layerName; }
    void SetLayerName(const QString &v) { m_layerName = v; }
    TEntity *Layer() const { return m_layer.get(); }
    void SetLayer(TEntity *layer) { m_layer = layer; }

private:
    WeakRef<TEntity> m_layer;
    QString m_layerName;
};

class TVodPDialog_Form : public TPLUVOForm, public FormControls {
    PLUVO_CLASS(TVodPDialog_Form, TPLUVOForm)
public:
    TVodPDialog_Form();
};

class TVodPDialog : public TColoredAreaPropertyDialog {
    PLUVO_CLASS(TVodPDialog, TColoredAreaPropertyDialog)
public:
    void CreateForm() override;
    void DoIt() override;
    TVodPDialog_Form *VodForm() { return formModel<TVodPDialog_Form>(); }

    TElement *BigFrame() const { return m_bigFrame; }
    void SetBigFrame(TElement *e) { m_bigFrame = e; }
    TElement *Frame() const { return m_frame; }
    void SetFrame(TElement *e) { m_frame = e; }
    int Group() const { return m_group; }
    void SetGroup(int v) { m_group = v; }
    int Symbol() const { return m_symbol; }
    void SetSymbol(int v) { m_symbol = v; }
    QString DynamicProp() const { return m_dynamicProp; }
    void SetDynamicProp(const QString &v) { m_dynamicProp = v; }

private:
    WeakRef<TElement> m_bigFrame;
    WeakRef<TElement> m_frame;
    QString m_dynamicProp;
    int m_group = 0;
    int m_symbol = 0;
};

class TTypPDialog_Form : public TPLUVOForm, public FormControls {
    PLUVO_CLASS(TTypPDialog_Form, TPLUVOForm)
public:
    TTypPDialog_Form();
    // "SLT :" follows "LT :": its first two characters.
    void ed_LTChange();
    // A memo of several lines becomes one line, the lines joined without
    // separators; the label counts the characters.
    void ed_ZmenaChange();

private:
    bool m_zmenaGuard = false;
};

class TTypPDialog : public TAreaPropertyDialog {
    PLUVO_CLASS(TTypPDialog, TAreaPropertyDialog)
public:
    void CreateForm() override;
    void DoIt() override;
    TTypPDialog_Form *TypForm() { return formModel<TTypPDialog_Form>(); }

    TElement *BigFrame() const { return m_bigFrame; }
    void SetBigFrame(TElement *e) { m_bigFrame = e; }
    TElement *Frame() const { return m_frame; }
    void SetFrame(TElement *e) { m_frame = e; }

private:
    WeakRef<TElement> m_bigFrame;
    WeakRef<TElement> m_frame;
};

} // namespace pluvo
