/*
 * Builds the dialog that edits the layers of a project's thematic maps: a list of maps beside a
 * scrolling column of frames for the chosen map's layers and connections. DoIt fills the list and
 * selects a map, the selection signal calls ShowMap, and ShowMap replaces the frames and loads
 * them from the map's children. Clicks and typed text go straight to the layer elements, so there
 * is no apply step. Redrawing is requested separately, through the ReView property and the post
 * tool. The m_filling flag, shared by the base frame and its subclasses, keeps loading a widget
 * from being taken for an edit.
 */
#include "app/shell/thematic/t_ThematicMapsEditor.h"

#include "app/shell/thematic/t_ThematicEditors.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/world/e_World.h"
#include "platform/layout/thematic/e_ThematicMaps.h"

#include <QColorDialog>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TThematicMapsEditor_Form, vorem::shell::TPluvoDialog_Form, "t_ThematicMapsEditor")
PLUVO_DEFINE_CLASS(TThematicMapsEditor, vorem::shell::TPluvoDialog, "t_ThematicMapsEditor")

// ------------------------------------------------------- layer editors

TThematicLayerEditor_Frame::TThematicLayerEditor_Frame(QWidget *parent, int height) : QFrame(parent)
{
    setFixedHeight(height);
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 1, 2, 1);
    column->setSpacing(1);
    auto *row = new QHBoxLayout;
    column->addLayout(row);
    cb_Active = new QCheckBox(this);
    cb_Active->setObjectName(QStringLiteral("cb_Active"));
    l_LayerName = new QLabel(this);
    l_LayerName->setObjectName(QStringLiteral("l_LayerName"));
    ColorPanel = new QPushButton(this);
    ColorPanel->setObjectName(QStringLiteral("ColorPanel"));
    ColorPanel->setFixedSize(40, 18);
    ColorPanel->setFlat(true);
    ColorPanel->setAutoFillBackground(true);
    b_Setup = new QPushButton(QStringLiteral("Setup"), this);
    b_Setup->setObjectName(QStringLiteral("b_Setup"));
    b_Setup->setFixedSize(40, 18);
    // Stays hidden until SetLayer finds a setup script on the layer.
    b_Setup->hide();
    cb_UseColor = new QCheckBox(QStringLiteral("Použít barvu"), this);
    cb_UseColor->setObjectName(QStringLiteral("cb_UseColor"));
    row->addWidget(cb_Active);
    row->addWidget(l_LayerName, 1);
    row->addWidget(b_Setup);
    row->addWidget(ColorPanel);
    row->addWidget(cb_UseColor);
    // Left empty here; subclasses add their own controls to this row's layout through extraRow().
    m_extra = new QWidget(this);
    auto *extra = new QHBoxLayout(m_extra);
    extra->setContentsMargins(20, 0, 0, 0);
    column->addWidget(m_extra);
    showColour(0);

    // QCheckBox::clicked comes from the user, not from setChecked, so loading a layer does not
    // call these handlers.
    QObject::connect(cb_Active, &QCheckBox::clicked, this, [this] { cb_ActiveClick(); });
    QObject::connect(ColorPanel, &QPushButton::clicked, this, [this] { ColorPanelClick(); });
    QObject::connect(cb_UseColor, &QCheckBox::clicked, this, [this] { cb_UseColorClick(); });
    QObject::connect(b_Setup, &QPushButton::clicked, this, [this] { b_SetupClick(); });
}

// Keeps m_panelColor and the painted panel in step. It changes the frame alone; writeColour
// carries the value to the layers.
void TThematicLayerEditor_Frame::showColour(int rgb)
{
    m_panelColor = rgb;
    QPalette palette = ColorPanel->palette();
    palette.setColor(QPalette::Button, ThematicColourOfRgb(rgb));
    palette.setColor(QPalette::Window, ThematicColourOfRgb(rgb));
    ColorPanel->setPalette(palette);
    // The style sheet takes the colour as #rrggbb. With red in the low byte, rgb 255 becomes
    // #ff0000.
    ColorPanel->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;")
                                  .arg(ThematicColourOfRgb(rgb).name()));
}

// Expects a freshly built frame, as ShowMap supplies: controls hidden here are not shown again,
// and the halving below starts from the panel's current width. An element that is not a layer
// leaves m_layer empty and just the name label in use.
void TThematicLayerEditor_Frame::SetLayer(TElement *element)
{
    m_filling = true;
    auto *layer = dynamic_cast<TThematicLayer *>(element);
    m_layer = layer;
    if (layer) {
        // The box shows the opposite of what the layer stores: ticked means not switched off.
        cb_Active->setChecked(!layer->SwitchedOff());
        if (!layer->SetupScript().isEmpty()) {
            // A scripted layer keeps its colour controls if its name starts with TILE_, in any
            // letter case. For other scripted layers they are hidden, which also keeps writeColour
            // from being reached.
            if (layer->GetName().startsWith(QLatin1String("TILE_"), Qt::CaseInsensitive)) {
                // Setup button and colour panel side by side.
                b_Setup->setFixedWidth(ColorPanel->width() / 2);
                // The button's width has to be taken before the panel shrinks: from 40 both become
                // 20, whereas the reverse order would leave the button 10 wide.
                ColorPanel->setFixedWidth(ColorPanel->width() / 2);
                b_Setup->raise();
                showColour(layer->Color());
                cb_UseColor->setChecked(layer->UseColor());
            } else {
                ColorPanel->hide();
                cb_UseColor->hide();
            }
            b_Setup->show();
            m_setupScript = layer->SetupScript();
        } else {
            showColour(layer->Color());
            cb_UseColor->setChecked(layer->UseColor());
        }
    } else {
        cb_Active->hide();
        ColorPanel->hide();
        cb_UseColor->hide();
    }
    m_filling = false;
}

// Loads a connection, whose child layers are edited as one. The widgets show the first layer's
// state, even if the others differ. The layer-connection flag must already be set, because
// editedLayers chooses its source by it.
void TThematicLayerEditor_Frame::SetConnection(TElement *element)
{
    m_filling = true;
    auto *connection = dynamic_cast<TThematicConnection *>(element);
    m_connection = connection;
    if (connection) {
        const std::vector<TThematicLayer *> layers = editedLayers();
        if (!layers.empty()) {
            cb_Active->setChecked(!layers.front()->SwitchedOff());
            showColour(layers.front()->Color());
            cb_UseColor->setChecked(layers.front()->UseColor());
        } else {
            // With no child layers the defaults stand, and later clicks change nothing because
            // editedLayers stays empty.
            cb_Active->setChecked(true);
            cb_UseColor->setChecked(false);
        }
    } else {
        cb_Active->hide();
        ColorPanel->hide();
        cb_UseColor->hide();
    }
    m_filling = false;
}

// Gathers the target layers anew on each call, from the connection's direct children or from the
// single layer. The elements are held by reference, so once they are freed the list is empty and
// the click handlers do nothing.
std::vector<TThematicLayer *> TThematicLayerEditor_Frame::editedLayers() const
{
    std::vector<TThematicLayer *> layers;
    if (m_layerConnection) {
        if (TThematicConnection *connection = m_connection.get())
            for (TElement *child : connection->Children())
                if (auto *layer = dynamic_cast<TThematicLayer *>(child))
                    layers.push_back(layer);
    } else if (TThematicLayer *layer = m_layer.get()) {
        layers.push_back(layer);
    }
    return layers;
}

void TThematicLayerEditor_Frame::cb_ActiveClick()
{
    if (m_filling)
        return;
    // All layers of a connection get the same state, including those that differed from the first.
    for (TThematicLayer *layer : editedLayers())
        layer->SetSwitchedOff(!cb_Active->isChecked());
}

// Writes both the switch and the colour, whichever was changed. In a connection with layers
// coloured 255 and 0, ticking the box gives both 255, the first layer's colour held in
// m_panelColor.
void TThematicLayerEditor_Frame::writeColour()
{
    for (TThematicLayer *layer : editedLayers()) {
        layer->SetUseColor(cb_UseColor->isChecked());
        layer->SetColor(m_panelColor);
    }
}

void TThematicLayerEditor_Frame::ColorPanelClick()
{
    if (m_filling || !m_chooseColour)
        return;
    // The chooser starts from the current colour; an empty result means cancelled and leaves panel
    // and layers as they were.
    const std::optional<int> chosen = m_chooseColour(m_panelColor);
    if (!chosen)
        return;
    // Must come before writeColour, which reads the new value from m_panelColor.
    showColour(*chosen);
    writeColour();
}

void TThematicLayerEditor_Frame::cb_UseColorClick()
{
    if (m_filling)
        return;
    writeColour();
}

void TThematicLayerEditor_Frame::b_SetupClick()
{
    TThematicLayer *layer = m_layer.get();
    if (m_setupScript.isEmpty() || !layer)
        return;
    // The script is posted to the layer as a message, and the queue is then processed here so that
    // it need not wait for a later round.
    layer->PostTextMsg(tm_Run, m_setupScript);
    if (TWorld *world = World())
        world->ProcessMessages();
}

TThematicLinesLayerEditor_Frame::TThematicLinesLayerEditor_Frame(QWidget *parent)
    : TThematicLayerEditor_Frame(parent, 51)
{
    // The base constructor gave this row a QHBoxLayout, which the cast relies on.
    auto *row = qobject_cast<QHBoxLayout *>(extraRow()->layout());
    cb_Barva0 = new QCheckBox(QStringLiteral("Barva 0"), extraRow());
    cb_Barva0->setObjectName(QStringLiteral("cb_Barva0"));
    cb_LinePoints = new QCheckBox(QStringLiteral("Lomové body"), extraRow());
    cb_LinePoints->setObjectName(QStringLiteral("cb_LinePoints"));
    cb_SimpleLines = new QCheckBox(QStringLiteral("Tenké linie"), extraRow());
    cb_SimpleLines->setObjectName(QStringLiteral("cb_SimpleLines"));
    row->addWidget(cb_Barva0);
    row->addWidget(cb_LinePoints);
    row->addWidget(cb_SimpleLines);
    // One handler serves the three boxes and writes all their states together, so they must have
    // been loaded from the layer before the first click. The layer is looked up at click time, so
    // a freed one is skipped.
    auto write = [this] {
        TThematicLayer *layer = Layer();
        if (m_filling || !layer)
            return;
        layer->SetFillBackGround(cb_Barva0->isChecked());
        layer->SetLinePoints(cb_LinePoints->isChecked());
        layer->SetSimpleLines(cb_SimpleLines->isChecked());
    };
    for (QCheckBox *box : {cb_Barva0, cb_LinePoints, cb_SimpleLines})
        QObject::connect(box, &QCheckBox::clicked, this, write);
}

void TThematicLinesLayerEditor_Frame::SetLayer(TElement *element)
{
    TThematicLayerEditor_Frame::SetLayer(element);
    TThematicLayer *layer = Layer();
    if (!layer)
        return;
    // The base SetLayer has already cleared the flag, so it is raised again for this subclass's
    // own boxes.
    m_filling = true;
    cb_LinePoints->setChecked(layer->LinePoints());
    cb_SimpleLines->setChecked(layer->SimpleLines());
    cb_Barva0->setChecked(layer->FillBackGround());
    m_filling = false;
}

TThematicLayerTextEditor_Frame::TThematicLayerTextEditor_Frame(QWidget *parent)
    : TThematicLayerEditor_Frame(parent, 44)
{
    // Hidden but still loaded by SetLayer: choosing a colour writes this box's state back, which
    // keeps the layer's UseColor value.
    cb_UseColor->hide();
    auto *row = qobject_cast<QHBoxLayout *>(extraRow()->layout());
    Combo = new QComboBox(extraRow());
    Combo->setObjectName(QStringLiteral("Combo"));
    ed_PropName = new QLineEdit(extraRow());
    ed_PropName->setObjectName(QStringLiteral("ed_PropName"));
    ed_Size = new QLineEdit(extraRow());
    ed_Size->setObjectName(QStringLiteral("ed_Size"));
    ed_Size->setFixedWidth(50);
    row->addWidget(new QLabel(QStringLiteral("Položka pro text:"), extraRow()));
    row->addWidget(Combo);
    row->addWidget(ed_PropName, 1);
    row->addWidget(new QLabel(QStringLiteral("Velikost:"), extraRow()));
    row->addWidget(ed_Size);
    // Unlike clicked, textChanged also fires on setText, so the m_filling test is what stops
    // SetLayer from writing back while it loads.
    QObject::connect(ed_PropName, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (TThematicLayer *layer = Layer(); layer && !m_filling)
            layer->SetPropertyName(text);
    });
    // The text is passed on unparsed at each change, including an empty field, so conversion is
    // left to the TextSize property.
    QObject::connect(ed_Size, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (TThematicLayer *layer = Layer(); layer && !m_filling)
            layer->SetPropertyStringByName(QStringLiteral("TextSize"), text);
    });
    // Picking an item just fills the edit field, whose textChanged handler then writes the
    // property name.
    QObject::connect(Combo, &QComboBox::activated, this,
                     [this](int index) { ed_PropName->setText(Combo->itemText(index)); });
}

void TThematicLayerTextEditor_Frame::SetLayer(TElement *element)
{
    TThematicLayerEditor_Frame::SetLayer(element);
    TThematicLayer *layer = Layer();
    if (!layer)
        return;
    m_filling = true;
    Combo->clear();
    // The list "NAME, AREA,,CODE" gives NAME, AREA and CODE: the empty part is dropped and the
    // blank trimmed. The combo offers suggestions; its selection is not set to the layer's current
    // property.
    for (const QString &item : layer->ItemsString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        Combo->addItem(item.trimmed());
    ed_PropName->setText(layer->PropertyName());
    ed_Size->setText(QString::number(layer->TextSize()));
    m_filling = false;
}

// ------------------------------------------------------------ dialog

TThematicMapsEditor_Form::TThematicMapsEditor_Form()
{
    Window()->setWindowFlag(Qt::Tool);
    if (auto *dialog = qobject_cast<QDialog *>(Window()))
        dialog->setSizeGripEnabled(true);
    auto *layout = new QHBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(ClientArea());
    MapList = new QTreeWidget(splitter);
    MapList->setObjectName(QStringLiteral("MapList"));
    MapList->setHeaderLabels({QStringLiteral("Mapy:")});
    MapList->setRootIsDecorated(false);
    MapList->setMinimumWidth(145);
    LayerPanel = new QScrollArea(splitter);
    LayerPanel->setObjectName(QStringLiteral("LayerPanel"));
    LayerPanel->setWidgetResizable(true);
    auto *frames = new QWidget;
    auto *column = new QVBoxLayout(frames);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stretch stays last because ShowMap inserts at index 0; it takes up the spare height and
    // keeps the frames at the top.
    column->addStretch(1);
    LayerPanel->setWidget(frames);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({145, 380});
    layout->addWidget(splitter);
    Window()->resize(560, 380);

    // Edits take effect at once, so there is nothing to confirm and the remaining button is
    // labelled as a close button.
    OKButton()->hide();
    SetStornoText(QStringLiteral("&Zavřít"));
    b_Prezobrazit = new QPushButton(QStringLiteral("&Přezobrazit"), ButtonPanel());
    b_Prezobrazit->setObjectName(QStringLiteral("b_Prezobrazit"));
    if (auto *buttons = qobject_cast<QHBoxLayout *>(ButtonPanel()->layout()))
        buttons->insertWidget(1, b_Prezobrazit);

    // Runs both for the user's selection and for setCurrentItem in DoIt. If the item's element is
    // not a map or has been freed, the present frames stay.
    QObject::connect(MapList, &QTreeWidget::currentItemChanged, MapList, [this](QTreeWidgetItem *item) {
        if (auto *map = dynamic_cast<TThematicMap *>(TThematicMaps_Editor::ItemElement(item)))
            ShowMap(map);
    });
}

std::vector<TThematicLayerEditor_Frame *> TThematicMapsEditor_Form::LayerFrames() const
{
    std::vector<TThematicLayerEditor_Frame *> frames;
    QLayout *column = LayerPanel->widget()->layout();
    // The layout itself is the record of the frames. Its stretch item has no widget, so the cast
    // yields null and it is passed over.
    for (int i = 0; i < column->count(); ++i)
        if (auto *frame = dynamic_cast<TThematicLayerEditor_Frame *>(column->itemAt(i)->widget()))
            frames.push_back(frame);
    return frames;
}

void TThematicMapsEditor_Form::ShowMap(TThematicMap *map)
{
    // Deleting a widget also takes it out of the layout. LayerFrames returned a separate vector,
    // so the loop is unaffected, and just the stretch remains before new frames go in.
    for (TThematicLayerEditor_Frame *frame : LayerFrames())
        delete frame;
    SetCaption(map->GetName() + QLatin1Char(' ') + AddCaption);
    auto *column = qobject_cast<QVBoxLayout *>(LayerPanel->widget()->layout());
    // Built from the last child to the first, each aligned to the top:
    // the frames stand in the map's order.
    for (int i = map->GetCount() - 1; i >= 0; --i) {
        TElement *child = map->Get(i);
        auto *layer = dynamic_cast<TThematicLayer *>(child);
        auto *connection = dynamic_cast<TThematicConnection *>(child);
        // Children that are neither layers nor connections with a type above 0 get no frame.
        if (!layer && !(connection && connection->ConnectionType() > 0))
            continue;
        QWidget *panel = LayerPanel->widget();
        TThematicLayerEditor_Frame *frame = nullptr;
        // Text is tested first, so a lines layer shown as text gets the text frame.
        if (layer && layer->AsText())
            frame = new TThematicLayerTextEditor_Frame(panel);
        else if (layer && layer->IsLinesLayer())
            frame = new TThematicLinesLayerEditor_Frame(panel);
        else
            frame = new TThematicLayerEditor_Frame(panel);
        // The number is the child's index in the map, so skipped children leave gaps: if child 1
        // is skipped, the names run ThematicLayer_0, ThematicLayer_2.
        frame->setObjectName(QStringLiteral("ThematicLayer_") + QString::number(i));
        frame->l_LayerName->setText(child->GetName());
        frame->SetColorDialog(ColorDialog);
        if (connection) {
            // Set before SetConnection, which already calls editedLayers while loading.
            frame->SetLayerConnection(true);
            frame->SetConnection(connection);
        } else {
            frame->SetLayer(layer);
        }
        // For children A, B, C the column grows as C, then B C, then A B C.
        column->insertWidget(0, frame);
    }
}

void TThematicMapsEditor::declareProperties(PropertyTable<TThematicMapsEditor> &t)
{
    t.add("PostTool", &Self::PostTool, &Self::SetPostTool).stored(false);
    // Works as a command: writing true asks for a redraw, and there is no value to read back.
    t.writeOnly("ReView", &Self::SetReView);
    t.add("DirectPost", &Self::DirectPost, &Self::SetDirectPost);
    t.add("AddCaption", &Self::AddCaption, &Self::SetAddCaption);
}

void TThematicMapsEditor::CreateForm()
{
    // Without desktop widgets a plain form stands in; Form() then returns null and DoIt skips
    // filling the lists.
    if (!vorem::shell::DesktopWidgetsAvailable()) {
        SetForm(new TPLUVOForm);
        return;
    }
    auto *form = new TThematicMapsEditor_Form;
    form->ColorDialog = [](int rgb) -> std::optional<int> {
        // QColorDialog returns an invalid colour when the user cancels, which becomes the empty
        // result ColorPanelClick expects.
        const QColor c = QColorDialog::getColor(ThematicColourOfRgb(rgb));
        return c.isValid() ? std::optional<int>(ThematicRgbOfColour(c)) : std::nullopt;
    };
    // The handler holds a weak reference, so a click after the editor is freed does nothing. Using
    // the window as context ends the connection with the window.
    WeakRef<TThematicMapsEditor> self(this);
    QObject::connect(form->b_Prezobrazit, &QPushButton::clicked, form->Window(), [self] {
        if (TThematicMapsEditor *editor = self.get()) {
            editor->SetPropertyBooleanByName(QStringLiteral("ReView"), true);
            if (TWorld *world = World())
                world->ProcessMessages();
        }
    });
    SetForm(form);
}

TThematicMapsEditor_Form *TThematicMapsEditor::Form()
{
    return dynamic_cast<TThematicMapsEditor_Form *>(GetForm());
}

// Writing false, or having no post tool, does nothing. DirectPost decides whether the review
// message goes to the post tool itself or to its owners.
void TThematicMapsEditor::SetReView(bool on)
{
    TElement *post = m_postTool.get();
    if (!on || !post)
        return;
    if (m_directPost)
        PostMsg(tm_Review, post, nullptr, false);
    else
        post->PostMsgToOwners(tm_Review, nullptr, false);
}

void TThematicMapsEditor::DoIt()
{
    // Any other input ends here, before the base DoIt is reached.
    auto *maps = dynamic_cast<TThematicMaps *>(Input());
    if (!maps)
        return;
    TThematicMapsEditor_Form *form = Form();
    if (form) {
        // Must be set before a map is selected below, since the selection runs ShowMap, which puts
        // this text in the caption.
        form->AddCaption = m_addCaption;
        form->MapList->clear();
        QTreeWidgetItem *current = nullptr;
        for (TElement *child : maps->Children()) {
            auto *item = new QTreeWidgetItem(form->MapList, {child->GetName()});
            TThematicMaps_Editor::SetItemElement(item, child);
            // The first name that matches without regard to case wins, so "Roads" is found for
            // "ROADS" and later duplicates are ignored.
            if (!current && child->GetName().compare(maps->MapName(), Qt::CaseInsensitive) == 0)
                current = item;
        }
        if (current) {
            // Triggers ShowMap through the selection signal. The bold font marks the container's
            // current map as of this call and does not follow later selections.
            form->MapList->setCurrentItem(current);
            QFont bold = current->font(0);
            bold.setBold(true);
            current->setFont(0, bold);
        }
    }
    TPluvoDialog::DoIt();
}

} // namespace pluvo
