#pragma once

// The editors of a project's thematic maps: the form tool with the list of
// maps and the list of a map's layers (check boxes switch layers off and
// on, the colour column toggles the layer's colour, dragging a layer
// reorders the map), and the map manager frame of a map window (a drop-down
// list that switches the window to another map). Every change is made on
// the layer elements directly; the maps are saved with the project.

#include "platform/core/elements/WeakRef.h"
#include "platform/forms/t_FormTool.h"
#include "platform/forms/ui/t_ControlTool.h"

#include <QColor>
#include <QTreeWidget>

#include <functional>
#include <optional>

class QComboBox;
class QSplitter;
class QToolButton;

namespace pluvo {

class TThematicLayer;
class TThematicMap;
class TThematicMaps;
class TThematicMaps_Editor;

// The colour of a colour code's RGB value (red in the low byte), and back.
QColor ThematicColourOfRgb(int rgb);
int ThematicRgbOfColour(const QColor &colour);

// The icon of a layer in the layer list: the kind by the first three
// letters of its name (a text layer first), + 7 when it is switched off or
// has nothing to draw.
int ThematicLayerKindIcon(const TElement *layer);
int ThematicLayerIcon(const TElement *layer);

// The layer list: its items follow the map's children; a drop reorders
// the map.
class ThematicLayerList : public QTreeWidget {
public:
    explicit ThematicLayerList(TThematicMaps_Editor *tool, QWidget *parent);
    // Moves the layer of the dragged item before the layer of the target
    // item (none: to the end), in the map and in the list.
    void DropOn(QTreeWidgetItem *dragged, QTreeWidgetItem *target);

protected:
    void dropEvent(QDropEvent *event) override;
    void startDrag(Qt::DropActions actions) override;

private:
    TThematicMaps_Editor *m_tool;
    bool m_dragFromHere = false;
};

class TTematicMap_Editor_Form : public vorem::shell::TQtForm {
    PLUVO_CLASS(TTematicMap_Editor_Form, vorem::shell::TQtForm)
public:
    TTematicMap_Editor_Form();
    explicit TTematicMap_Editor_Form(TThematicMaps_Editor *tool);

    QTreeWidget *MapList() const { return m_mapList; }
    ThematicLayerList *ListLayers() const { return m_listLayers; }
    QWidget *PanelProps() const { return m_panelProps; }
    // The window made wider, as far as the screen lets it, until the layer
    // list shows its longest name whole; never narrower.
    void FitLayerNames();

private:
    QSplitter *m_lists = nullptr;
    QTreeWidget *m_mapList = nullptr;
    ThematicLayerList *m_listLayers = nullptr;
    QWidget *m_panelProps = nullptr;
};

class TThematicMaps_Editor : public TFormTool {
    PLUVO_CLASS(TThematicMaps_Editor, TFormTool)
public:
    void CreateForm() override;
    TTematicMap_Editor_Form *EditorForm() const;

    void SetInput(TElement *input) override;
    void SetVisible(bool on) override;

    void SetMapListVisible(bool on);
    void SetPropertyListVisible(bool on);
    QString OnReviewScript() const { return m_onReviewScript; }
    void SetOnReviewScript(const QString &script) { m_onReviewScript = script; }
    void SetReview(bool on);
    bool IgnoreChanges() const { return m_ignoreChanges; }

    // The map shown in the layer list.
    TThematicMap *SelectedMap() const { return m_map.get(); }
    // The layer list filled from the map.
    void FillLayers(TThematicMap *map);
    // The colour column of the item clicked: the colour chooser with the
    // right button (none: cancelled), the colour switch otherwise.
    void ColourClick(QTreeWidgetItem *item, bool rightButton);
    std::function<std::optional<int>(int)> chooseColour;
    // An item's check changed: the layer is switched on or off.
    void ItemChecked(QTreeWidgetItem *item);

    // The element an item of the lists stands for (held by reference
    // number: none once the element is freed).
    static TElement *ItemElement(const QTreeWidgetItem *item);
    static void SetItemElement(QTreeWidgetItem *item, TElement *element);

private:
    void fillMaps();
    void redrawWindowsOfTheMaps();
    void paintSwatch(QTreeWidgetItem *item);
    void setItemIcon(QTreeWidgetItem *item, int icon);

    QString m_onReviewScript;
    bool m_ignoreChanges = true;
    WeakRef<TThematicMap> m_map;
};

// The map manager of a map window: the list of the container's maps and
// the menu of the map scripts.
class TMapManagerFrame : public vorem::shell::TPluvoFrame {
    PLUVO_CLASS(TMapManagerFrame, vorem::shell::TPluvoFrame)
public:
    void CreateFrame() override;
    TThematicMaps *Maps() const;
    void SetMaps(TElement *maps);
    void SetMapChange(bool on);
    void SetSetting(bool on);
    bool MapsSetting() const { return m_mapsSetting; }
    QComboBox *Combo() const { return m_combo; }
    // A popup item by its caption.
    void RunMenuItem(const QString &caption);

private:
    WeakRef<TThematicMaps> m_maps;
    bool m_mapsSetting = false;
    QComboBox *m_combo = nullptr;
};

void RegisterShellThematicClasses();

} // namespace pluvo
