#pragma once

// The list of elements a cleaning tool found: one item per element of a
// layer, numbered from 1, with two optional tool buttons. Selecting an item
// shows its element in the map window; a button runs its tool and fills
// the list anew. This is the list's logic and state; the shell's window
// shows it and passes the person's choices here.

#include "platform/core/elements/WeakRef.h"
#include "platform/forms/t_FormTool.h"

#include <vector>

namespace pluvo {

class TGeometryList_Form;

// One line of the list: its caption and the element it stands for.
struct GeometryListItem {
    QString caption;
    WeakRef<TElement> element;
};

// The window that shows a list form: told when what it shows changed and
// when the form goes. The desktop makes it (SetWindowFactory); without a
// desktop the form has none.
class GeometryListView {
public:
    virtual ~GeometryListView() = default;
    // Items, buttons or visibility changed.
    virtual void FormChanged() = 0;
    // The form is being freed; the window must let go of it and close.
    virtual void FormGone() = 0;
};

// The form of the list.
class TGeometryList_Form : public TPLUVOForm {
    PLUVO_CLASS(TGeometryList_Form, TPLUVOForm)
public:
    // How the desktop makes the window of a form, when it is first shown.
    using WindowFactory = std::function<GeometryListView *(TGeometryList_Form &form)>;
    static void SetWindowFactory(WindowFactory factory);
    GeometryListView *View() const { return m_view; }
    // The window tells when it goes first.
    void DetachView(GeometryListView *view);
    void SetVisible(bool on) override;

    // The window's own values.
    static constexpr int kWidth = 212;
    static constexpr int kHeight = 332;
    TGeometryList_Form()
    {
        SetCaption(QStringLiteral("GeometryList_Form"));
        SetWidth(kWidth);
        SetHeight(kHeight);
    }

    // Setting the layer fills the list anew.
    TElement *Layer() const { return m_layer; }
    void SetLayer(TElement *layer);
    TMapViewTarget *GraphicForm() const { return m_graphicForm; }
    void SetGraphicForm(TMapViewTarget *form) { m_graphicForm = form; }
    QString ItemText() const { return m_itemText; }
    void SetItemText(const QString &text) { m_itemText = text; }
    // A set tool names its button and shows it; either shown button shows
    // the panel.
    TTool *B1Tool() const { return m_b1Tool; }
    void SetB1Tool(TTool *tool);
    TTool *B2Tool() const { return m_b2Tool; }
    void SetB2Tool(TTool *tool);

    // The list as the window shows it.
    const std::vector<GeometryListItem> &Items() const { return m_items; }
    bool PanelVisible() const { return B1Visible() || B2Visible(); }
    bool B1Visible() const { return m_b1Tool != nullptr; }
    bool B2Visible() const { return m_b2Tool != nullptr; }
    QString B1Caption() const;
    QString B2Caption() const;

    // Fills the list from the layer: item i (from 1) is "i." + the item
    // text, standing for the i-th element.
    void Fill();
    // The person selected an item: its element's box, grown by 10 m on
    // every side, is fitted into the map window.
    void ListSelectItem(int index);
    // The person pressed a button (1 or 2): its tool runs and the list is
    // filled anew.
    void ButtonClick(int button);
    // The person closes the window: the tool is asked to quit, and the
    // window may close.
    bool FormCloseQuery();

protected:
    void beforeFree() override;

private:
    void changed();

    WeakRef<TElement> m_layer;
    WeakRef<TMapViewTarget> m_graphicForm;
    // The window showing the form; it tells when it goes (not owned).
    GeometryListView *m_view = nullptr;
    QString m_itemText;
    WeakRef<TTool> m_b1Tool;
    WeakRef<TTool> m_b2Tool;
    std::vector<GeometryListItem> m_items;
};

// The tool that owns the list window.
class TGeometryListForm : public TFormTool {
    PLUVO_CLASS(TGeometryListForm, TFormTool)
public:
    void CreateForm() override;
    // Shows the form and hands it the two button tools.
    void DoIt() override;
    // The tool becomes an owner of the layer, and the list is filled anew.
    void SetInput(TElement *input) override;

    TMapViewTarget *GraphicForm() const { return m_graphicForm; }
    void SetGraphicForm(TMapViewTarget *form);
    QString Text() const { return m_text; }
    void SetText(const QString &text);
    // The button tools become tools of this tool.
    TTool *B1Tool() const { return m_b1Tool; }
    void SetB1Tool(TTool *tool);
    TTool *B2Tool() const { return m_b2Tool; }
    void SetB2Tool(TTool *tool);
    TGeometryList_Form *ListForm() const;

protected:
    // Lets go of the layer it holds as an owner.
    void beforeFree() override;

private:
    WeakRef<TMapViewTarget> m_graphicForm;
    QString m_text;
    WeakRef<TTool> m_b1Tool;
    WeakRef<TTool> m_b2Tool;
};

} // namespace pluvo
