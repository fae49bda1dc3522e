#pragma once

// The thematic maps dialog the map manager opens with "Setting": the list
// of maps at the left and, for the map chosen, one editor frame per layer
// (and per connection of a type above 0) that switches it on and off and
// sets its colour; lines layers add their line options, text layers the
// property and size of their texts, layers with a setup script a "Setup"
// button that runs it. Every change is made on the layer directly;
// "&Přezobrazit" asks the post tool (or its owners) for a redraw without
// closing the dialog.

#include "platform/core/elements/WeakRef.h"
#include "platform/forms/ui/t_DialogTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QScrollArea>
#include <QTreeWidget>

#include <functional>
#include <optional>

namespace pluvo {

class TThematicConnection;
class TThematicLayer;
class TThematicMap;
class TThematicMaps;

// The colour chooser of the editor frames: the colour (RGB, red in the low
// byte) chosen from the one given, none when cancelled.
using ThematicColourChooser = std::function<std::optional<int>(int)>;

// The base editor of one layer or connection: on/off, the colour panel and
// its use switch, and the setup button of a layer with a setup script.
class TThematicLayerEditor_Frame : public QFrame {
public:
    explicit TThematicLayerEditor_Frame(QWidget *parent, int height = 32);

    TThematicLayer *Layer() const { return m_layer.get(); }
    virtual void SetLayer(TElement *layer);
    TThematicConnection *Connection() const { return m_connection.get(); }
    void SetConnection(TElement *connection);
    bool LayerConnection() const { return m_layerConnection; }
    void SetLayerConnection(bool on) { m_layerConnection = on; }
    void SetColorDialog(ThematicColourChooser chooser) { m_chooseColour = std::move(chooser); }
    QString SetupScript() const { return m_setupScript; }
    // The colour the panel shows (RGB, red in the low byte).
    int PanelColor() const { return m_panelColor; }

    void cb_ActiveClick();
    void ColorPanelClick();
    void cb_UseColorClick();
    void b_SetupClick();

    QCheckBox *cb_Active = nullptr;
    QLabel *l_LayerName = nullptr;
    QPushButton *ColorPanel = nullptr;
    QCheckBox *cb_UseColor = nullptr;
    QPushButton *b_Setup = nullptr;

protected:
    // Set while the frame fills its controls: their handlers do nothing.
    bool m_filling = false;
    // Where subclasses put their own controls, right of the base row.
    QWidget *extraRow() const { return m_extra; }

private:
    void showColour(int rgb);
    // The layers a change applies to: the layer, or every thematic layer
    // of the connection.
    std::vector<TThematicLayer *> editedLayers() const;
    void writeColour();

    WeakRef<TThematicLayer> m_layer;
    WeakRef<TThematicConnection> m_connection;
    bool m_layerConnection = false;
    ThematicColourChooser m_chooseColour;
    QString m_setupScript;
    int m_panelColor = 0;
    QWidget *m_extra = nullptr;
};

// The editor of a lines layer: the base row and the line options.
class TThematicLinesLayerEditor_Frame : public TThematicLayerEditor_Frame {
public:
    explicit TThematicLinesLayerEditor_Frame(QWidget *parent);
    void SetLayer(TElement *layer) override;

    QCheckBox *cb_Barva0 = nullptr;
    QCheckBox *cb_LinePoints = nullptr;
    QCheckBox *cb_SimpleLines = nullptr;
};

// The editor of a text layer: the property whose values are written, from
// the layer's offered items or typed, and the text size.
class TThematicLayerTextEditor_Frame : public TThematicLayerEditor_Frame {
public:
    explicit TThematicLayerTextEditor_Frame(QWidget *parent);
    void SetLayer(TElement *layer) override;

    QComboBox *Combo = nullptr;
    QLineEdit *ed_PropName = nullptr;
    QLineEdit *ed_Size = nullptr;
};

class TThematicMapsEditor_Form : public vorem::shell::TPluvoDialog_Form {
    PLUVO_CLASS(TThematicMapsEditor_Form, vorem::shell::TPluvoDialog_Form)
public:
    TThematicMapsEditor_Form();

    QTreeWidget *MapList = nullptr;
    QScrollArea *LayerPanel = nullptr;
    QPushButton *b_Prezobrazit = nullptr;
    QString AddCaption;
    ThematicColourChooser ColorDialog;

    // The editor frames of the map shown, top to bottom.
    std::vector<TThematicLayerEditor_Frame *> LayerFrames() const;
    // Every frame destroyed, then one per layer and connection of a type
    // above 0 of the map; the caption becomes the map's name and
    // AddCaption.
    void ShowMap(TThematicMap *map);
};

class TThematicMapsEditor : public vorem::shell::TPluvoDialog {
    PLUVO_CLASS(TThematicMapsEditor, vorem::shell::TPluvoDialog)
public:
    TElement *PostTool() const { return m_postTool.get(); }
    void SetPostTool(TElement *tool) { m_postTool = tool; }
    bool DirectPost() const { return m_directPost; }
    void SetDirectPost(bool on) { m_directPost = on; }
    QString AddCaption() const { return m_addCaption; }
    void SetAddCaption(const QString &text) { m_addCaption = text; }
    // A redraw (tm_Review) posted to the post tool with DirectPost, else to
    // its owners.
    void SetReView(bool on);

    void CreateForm() override;
    TThematicMapsEditor_Form *Form();
    // The map list of a thematic maps input with its current map chosen,
    // then the modal run; any other input shows nothing.
    void DoIt() override;

private:
    WeakRef<TElement> m_postTool;
    bool m_directPost = false;
    QString m_addCaption;
};

} // namespace pluvo
