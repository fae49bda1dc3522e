/*
 * Lets the user pick, recolour, move, remove and load the rasters of one layer with the mouse and
 * a two-page dialog. A click reaches the editor's mouse handler, which collects the rasters under
 * the point, runs the dialog and acts on its numeric result. A move is a small state machine kept
 * in m_selStatus: two points are clicked, a third click confirms, and a moved copy of the raster
 * file replaces the old one. Highlights and marks are drawn in XOR mode, so each drawing has to be
 * repeated with unchanged state to erase it. Dropped files and the folder tool share one function
 * that adds a file to a layer.
 */
#include "platform/layout/rasters/ui/t_RasterManipulator.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/display/e_Page.h"
#include "platform/display/rasters/e_Raster.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/forms/t_FormTool.h"
#include "platform/geometry/plane/e_Rectangle.h"
#include "platform/layout/rasters/e_RasterCollections.h"
#include "platform/layout/rasters/ui/t_RasterTransformer.h"
#include "platform/port/raster/RasterWriting.h"
#include "platform/port/ui/Host.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace pluvo {

// The last argument is the same unit name for each class defined in this source, the folder tool
// near the end included.
PLUVO_DEFINE_CLASS(TRasterDialog_Form, TPLUVOForm, "t_RasterManipulator")
PLUVO_DEFINE_CLASS(TRasterDialog, TPluvoDialog, "t_RasterManipulator")
PLUVO_DEFINE_CLASS(TRasterManipulator, TGraphicEditor, "t_RasterManipulator")

void TRasterDialog_Form::declareProperties(PropertyTable<TRasterDialog_Form> &) {}

// RasterLayer and Color can only be read from outside, while the other four have setters that pass
// the value on to the dialog.
void TRasterDialog::declareProperties(PropertyTable<TRasterDialog> &t)
{
    t.readOnly("RasterLayer", &Self::RasterLayer);
    t.readOnly("Color", &Self::Color);
    t.add("AllColor", &Self::AllColor, &Self::SetAllColor);
    t.add("AllRasters", &Self::AllRasters, &Self::SetAllRasters);
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
    t.add("Next", &Self::Next, &Self::SetNext);
}

void TRasterManipulator::declareProperties(PropertyTable<TRasterManipulator> &t)
{
    t.readOnly("AuxDevice", &Self::AuxDevice);
    t.add("RasterLayerName", &Self::RasterLayerName, &Self::SetRasterLayerName);
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
    // The two write-only properties work as commands: writing true to the first, or a folder to
    // the second, starts LoadRasters.
    t.writeOnly("RastersForDevice", &Self::SetRastersForDevice);
    t.writeOnly("RastersForDeviceDirectory", &Self::SetRastersForDeviceDirectory);
    t.readOnly("DropRastersCount", &Self::DropRastersCount);
    t.add("SelStatus", &Self::SelStatus, &Self::SetSelStatus);
    // The four coordinates are bound as plain members without setters, so writing them runs none
    // of the drawing code of the shift marks.
    t.field("X1", &Self::X1);
    t.field("Y1", &Self::Y1);
    t.field("X2", &Self::X2);
    t.field("Y2", &Self::Y2);
}

namespace {

// Colours of the model are 0x00BBGGRR.
QColor rmColor(int code) { return QColor(code & 0xff, (code >> 8) & 0xff, (code >> 16) & 0xff); }
// Inverse of rmColor, with red in the lowest byte. Red 255, green 128, blue 0 gives 255 + 128 *
// 256 = 33023, which is 0x0080FF.
int rmCode(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// Uses the button as a colour swatch. QColor::name gives the #rrggbb form the style sheet needs,
// so code 0x0000FF becomes #ff0000. A disabled swatch emits no clicks, which keeps its colour
// chooser shut.
void rmPaint(QPushButton *panel, int code, bool enabled)
{
    panel->setStyleSheet(QStringLiteral("background-color: %1;").arg(rmColor(code).name()));
    panel->setEnabled(enabled);
}

// The label is created without a parent; adding it to a form layout already installed on a page
// makes it a child of that page, which then deletes it.
QLabel *rmRow(QFormLayout *form, const QString &caption, const char *name)
{
    auto *value = new QLabel;
    value->setObjectName(QString::fromLatin1(name));
    form->addRow(caption, value);
    return value;
}

QPushButton *rmButton(QWidget *parent, const QString &caption, const char *name)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// ----- the dialog's window -----

TRasterDialog_Form::TRasterDialog_Form()
{
    // The QDialog is the root of the widget tree: all pages, labels and buttons made below end up
    // as its children, so deleting it frees them too.
    auto *window = new QDialog;
    m_window = window;
    auto *layout = new QVBoxLayout(window);
    Pages = new QTabWidget(window);
    layout->addWidget(Pages);

    RasterPage = new QWidget;
    auto *rasterLayout = new QFormLayout(RasterPage);
    l_Soubor = rmRow(rasterLayout, QStringLiteral("Soubor:"), "l_Soubor");
    l_Velikost = rmRow(rasterLayout, QStringLiteral("Velikost:"), "l_Velikost");
    l_Typ = rmRow(rasterLayout, QStringLiteral("Typ:"), "l_Typ");
    l_Komprimace = rmRow(rasterLayout, QStringLiteral("Komprimace:"), "l_Komprimace");
    l_Dlazdice = rmRow(rasterLayout, QStringLiteral("Dlaždice:"), "l_Dlazdice");
    l_Sirka = rmRow(rasterLayout, QStringLiteral("Šířka v pixlech:"), "l_Sirka");
    l_Vyska = rmRow(rasterLayout, QStringLiteral("Výška v pixlech:"), "l_Vyska");
    l_SirkaPixelu = rmRow(rasterLayout, QStringLiteral("Šířka pixelu v m:"), "l_SirkaPixelu");
    l_VyskaPixelu = rmRow(rasterLayout, QStringLiteral("Výška pixelu v m:"), "l_VyskaPixelu");
    p_Barva = rmButton(RasterPage, QString(), "p_Barva");
    rasterLayout->addRow(QStringLiteral("Barva:"), p_Barva);
    b_Posun = rmButton(RasterPage, QStringLiteral("Posun"), "b_Posun");
    b_Dalsi = rmButton(RasterPage, QStringLiteral("Další rastr ->"), "b_Dalsi");
    auto *rasterButtons = new QHBoxLayout;
    rasterButtons->addWidget(b_Posun);
    rasterButtons->addWidget(b_Dalsi);
    rasterLayout->addRow(rasterButtons);
    Pages->addTab(RasterPage, QStringLiteral("Rastr"));

    AllPage = new QWidget;
    auto *allLayout = new QFormLayout(AllPage);
    p_BarvaVsech = rmButton(AllPage, QString(), "p_BarvaVsech");
    allLayout->addRow(QStringLiteral("Barva všech rastrů:"), p_BarvaVsech);
    ed_Adresar = new QLineEdit(AllPage);
    ed_Adresar->setObjectName(QStringLiteral("ed_Adresar"));
    b_Adresar = rmButton(AllPage, QStringLiteral("..."), "b_Adresar");
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(ed_Adresar, 1);
    folderRow->addWidget(b_Adresar);
    allLayout->addRow(QStringLiteral("Cesta k rastrům:"), folderRow);
    b_Nacist = rmButton(AllPage, QStringLiteral("Z adresáře načíst rastry"), "b_Nacist");
    allLayout->addRow(b_Nacist);
    Pages->addTab(AllPage, QStringLiteral("Všechny &rastry"));

    auto *panel = new QHBoxLayout;
    b_Odstranit = rmButton(window, QString(), "b_Odstranit");
    b_OK = rmButton(window, QStringLiteral("OK"), "b_OK");
    b_Storno = rmButton(window, QStringLiteral("&Storno"), "b_Storno");
    panel->addWidget(b_Odstranit);
    panel->addStretch(1);
    panel->addWidget(b_OK);
    panel->addWidget(b_Storno);
    layout->addLayout(panel);
    rmPaint(p_Barva, 0, true);
    rmPaint(p_BarvaVsech, 0, true);
    // Needed once by hand, because the currentChanged signal is connected only further down and
    // the first tab became current before that.
    updateRemoveCaption();

    // Ends the dialog with a fixed number per button. The window is the context object of the
    // connection, so the connection goes away with it.
    auto closeWith = [this](QPushButton *button, int result) {
        QObject::connect(button, &QPushButton::clicked, m_window, [this, result] { SetModalResult(result); });
    };
    // These numbers are a contract with TRasterDialog::DoIt and TRasterManipulator::selectAt: 1
    // applies the colour, 2 cancels, 3 removes, 4 loads the folder, 6 starts the shift and 8 goes
    // to the next raster. Change them in all places together.
    closeWith(b_OK, 1);
    closeWith(b_Storno, 2);
    closeWith(b_Odstranit, 3);
    closeWith(b_Nacist, 4);
    closeWith(b_Posun, 6);
    closeWith(b_Dalsi, 8);
    QObject::connect(Pages, &QTabWidget::currentChanged, window, [this] { updateRemoveCaption(); });
    QObject::connect(b_Adresar, &QPushButton::clicked, window, [this] { ChooseDirectory(); });
    QObject::connect(p_Barva, &QPushButton::clicked, window, [this] {
        // A cancelled colour chooser returns an invalid QColor, and then the old colour stays.
        const QColor c = QColorDialog::getColor(rmColor(m_color), m_window);
        if (c.isValid())
            SetPanelColor(rmCode(c), true);
    });
    QObject::connect(p_BarvaVsech, &QPushButton::clicked, window, [this] {
        const QColor c = QColorDialog::getColor(rmColor(m_allColor), m_window);
        if (c.isValid())
            SetAllColor(rmCode(c));
    });
    // Only the buttons end the dialog.
    window->setWindowFlag(Qt::WindowCloseButtonHint, false);
}

// Deletes the window with all its child widgets. If the window is already gone the pointer is null
// and the delete does nothing.
TRasterDialog_Form::~TRasterDialog_Form() { delete m_window.data(); }

bool TRasterDialog_Form::Visible() const { return m_window && m_window->isVisible(); }

void TRasterDialog_Form::SetVisible(bool on)
{
    TPLUVOForm::SetVisible(on);
    if (m_window)
        m_window->setVisible(on);
}

// Runs the window modally and returns the number of the button that ended it. With a modal
// answerer set, or without a window, the base class supplies the result and exec is not run.
int TRasterDialog_Form::ShowModal()
{
    if (modalAnswerer() || !m_window)
        return TPLUVOForm::ShowModal();
    // Clears the result of the previous run, since the same form is shown again for each raster.
    TPLUVOForm::SetModalResult(0);
    const int result = m_window->exec();
    // QDialog::exec returns 0 when the dialog is rejected, for example with Escape. That is turned
    // into 2, the same result as the Storno button.
    return result > 0 ? result : 2;
}

// Stores the result first and then ends a running exec with the same number. Zero only resets the
// stored value and leaves the window open.
void TRasterDialog_Form::SetModalResult(int result)
{
    TPLUVOForm::SetModalResult(result);
    if (m_window && m_window->isVisible() && result != 0)
        m_window->done(result);
}

// The current tab decides what OK and the remove button act on: one raster or the whole layer.
bool TRasterDialog_Form::AllRastersPage() const { return Pages->currentWidget() == AllPage; }

void TRasterDialog_Form::SetAllRastersPage(bool on)
{
    Pages->setCurrentWidget(on ? AllPage : RasterPage);
    updateRemoveCaption();
}

void TRasterDialog_Form::SetRasterPageVisible(bool on) { Pages->setTabVisible(Pages->indexOf(RasterPage), on); }

// Keeps the colour in m_color as well as on the button, because PanelColor and the colour chooser
// need the number and not the style sheet.
void TRasterDialog_Form::SetPanelColor(int rgb, bool enabled)
{
    m_color = rgb;
    rmPaint(p_Barva, rgb, enabled);
}

void TRasterDialog_Form::SetAllColor(int rgb)
{
    m_allColor = rgb;
    rmPaint(p_BarvaVsech, rgb, true);
}

void TRasterDialog_Form::updateRemoveCaption()
{
    b_Odstranit->setText(AllRastersPage() ? QStringLiteral("Odstranit všechny rastry z modelu")
                                          : QStringLiteral("Odstranit rastr z modelu"));
}

void TRasterDialog_Form::ShowRaster(const TRaster &raster)
{
    l_Soubor->setText(raster.FileName());
    l_Soubor->setToolTip(raster.FileName());
    l_Velikost->setText(QString::number(raster.FileSize()));
    l_Typ->setText(TRasterDialog::TypeText(raster.RasTyp()));
    l_Komprimace->setText(TRasterDialog::CompressionText(raster.Compres()));
    l_Dlazdice->setText(raster.Tiled() ? QStringLiteral("Ano") : QStringLiteral("Ne"));
    l_Sirka->setText(QString::number(raster.PixelWidth()));
    l_Vyska->setText(QString::number(raster.PixelHeight()));
    // Fifteen significant digits keep small pixel sizes exact enough to read: with the default of
    // six, 0.0846666667 would show as 0.0846667.
    l_SirkaPixelu->setText(QString::number(raster.HorizRes(), 'g', 15));
    l_VyskaPixelu->setText(QString::number(raster.VertRes(), 'g', 15));
    // Only type 0, the binary raster, offers its colour for editing. Other types show a light grey
    // swatch, 192 in each channel or 0xC0C0C0, that cannot be clicked.
    if (raster.RasTyp() != 0)
        SetPanelColor(192 | (192 << 8) | (192 << 16), false);
    else
        SetPanelColor(raster.Color(), true);
}

// The chosen folder only lands in the edit line. Loading needs a separate click on b_Nacist.
void TRasterDialog_Form::ChooseDirectory()
{
    TSelectDirDialog chooser;
    chooser.SetCaption(QStringLiteral("Výběr složky rastrů..."));
    chooser.SetDirectory(ed_Adresar->text());
    chooser.DoIt();
    if (chooser.Result())
        ed_Adresar->setText(chooser.Directory());
}

// ----- the dialog -----

void TRasterDialog::CreateForm()
{
    auto *form = new TRasterDialog_Form;
    SetForm(form);
    BindFormEvents(form);
    form->SetIsPossibleToClose(false);
}

// Returns null when the form is missing or of another class, so the callers test it. The getters
// then answer 0, false or an empty string, and the setters do nothing.
TRasterDialog_Form *TRasterDialog::RasterForm() { return dynamic_cast<TRasterDialog_Form *>(GetForm()); }

int TRasterDialog::Color()
{
    TRasterDialog_Form *form = RasterForm();
    return form ? form->PanelColor() : 0;
}

int TRasterDialog::AllColor()
{
    TRasterDialog_Form *form = RasterForm();
    return form ? form->AllColor() : 0;
}

void TRasterDialog::SetAllColor(int rgb)
{
    if (TRasterDialog_Form *form = RasterForm())
        form->SetAllColor(rgb);
}

bool TRasterDialog::AllRasters()
{
    TRasterDialog_Form *form = RasterForm();
    return form && form->AllRastersPage();
}

void TRasterDialog::SetAllRasters(bool on)
{
    if (TRasterDialog_Form *form = RasterForm())
        form->SetAllRastersPage(on);
}

QString TRasterDialog::Directory()
{
    TRasterDialog_Form *form = RasterForm();
    return form ? form->ed_Adresar->text() : QString();
}

void TRasterDialog::SetDirectory(const QString &folder)
{
    if (TRasterDialog_Form *form = RasterForm())
        form->ed_Adresar->setText(folder);
}

// Turns the raster type number into the text shown in the dialog. Numbers outside 0 to 5 give the
// text for an unknown type.
QString TRasterDialog::TypeText(int type)
{
    switch (type) {
    case 0: return QStringLiteral("Binární rastr");
    case 1: return QStringLiteral("8 bitový šedotónový rastr");
    case 2: return QStringLiteral("8 bitový barevný rastr");
    case 3: return QStringLiteral("4 bitový šedotónový rastr");
    case 4: return QStringLiteral("4 bitový barevný rastr");
    case 5: return QStringLiteral("24 bitový barevný rastr");
    default: return QStringLiteral("Neznámý");
    }
}

QString TRasterDialog::CompressionText(int compression)
{
    switch (compression) {
    case 0: return QStringLiteral("Nekomprimovaný");
    case 1: return QStringLiteral("Packbits");
    case 2: return QStringLiteral("CCITT Group 3");
    case 3: return QStringLiteral("CCITT Group 4");
    case 4: return QStringLiteral("LZW");
    case 5: return QStringLiteral("CCITT Group 3 modifikovaná");
    default: return QStringLiteral("Neznámá");
    }
}

// Prepares the pages from Input, runs the dialog and applies colours. The other results are left
// to selectAt, which reads Result and Input afterwards; a null Input tells it that the whole layer
// is meant.
void TRasterDialog::DoIt()
{
    TRasterDialog_Form *form = RasterForm();
    if (!form)
        return;
    auto *raster = dynamic_cast<TRaster *>(Input());
    if (raster) {
        form->SetRasterPageVisible(true);
        form->SetAllRastersPage(false);
        form->b_Dalsi->setEnabled(m_next);
        form->ShowRaster(*raster);
    } else {
        // The page of all rasters becomes current before the other tab is hidden, so the hidden
        // tab is not the current one when the window opens.
        form->SetAllRastersPage(true);
        form->SetRasterPageVisible(false);
    }
    TPluvoDialog::DoIt();
    if (Result() == 1) {
        if (form->AllRastersPage()) {
            // Dropping the input makes selectAt ask for a redraw of everything and not just of one
            // raster's rectangle, as all colours in the layer change.
            SetInput(nullptr);
            if (TEntity *layer = RasterLayer())
                for (int i = 0; i < layer->GetCount(); ++i)
                    if (auto *r = dynamic_cast<TRaster *>(layer->Get(i)))
                        r->SetColor(form->AllColor());
        } else if (raster) {
            raster->SetColor(form->PanelColor());
        }
    } else if (Result() == 3 && form->AllRastersPage()) {
        // Removal from the page of all rasters is signalled by a null input. Without this line
        // selectAt would remove only the clicked raster.
        SetInput(nullptr);
    }
}

// ----- the editor -----

void TRasterManipulator::RegisterCursors()
{
    // The order matters: SetSelStatus uses the step number, 0 to 3, as the index into these four
    // cursors.
    for (const char *name : {"RAS", "POINTOLD1", "POINTOLD2", "OK"})
        NewCursorname(QString::fromLatin1(name));
}

// Sets the step and the cursor together. Steps are 0 for selecting, 1 waiting for the first point,
// 2 waiting for the second and 3 waiting for confirmation. It draws nothing, so old marks must be
// erased before the call.
void TRasterManipulator::SetSelStatus(int step)
{
    m_selStatus = step;
    SetCursorIndex(step);
}

// Looked up by name on each call, so the result is null whenever the layer is not found and
// callers have to test it.
TEntity *TRasterManipulator::Layer() { return FindLevel(m_layerName); }

void TRasterManipulator::On_Activate()
{
    TGraphicEditor::On_Activate();
    SetEditorStatus(gesSelect);
    SetSelStatus(0);
}

// Only posts the file name as a message. The return value of true says the request was posted, not
// that the raster was accepted; on_tm_DropFile decides that later.
bool TRasterManipulator::AddRasterFile(const QString &fileName)
{
    PostTextMsg(tm_DropFile, fileName, this);
    return true;
}

// The name is the one given at loading, which is the file path. Returns false when the layer or
// the raster is not found.
bool TRasterManipulator::FreeRaster(const QString &name)
{
    TEntity *layer = Layer();
    TElement *child = layer ? layer->GetElement(name) : nullptr;
    if (!child)
        return false;
    layer->FreeElement(child);
    return true;
}

// Empties the layer completely, whatever the class of its children. Going from the last index down
// keeps the remaining indexes unchanged.
void TRasterManipulator::FreeAllRasters()
{
    if (TEntity *layer = Layer())
        while (layer->GetCount() > 0)
            layer->FreeElementIndex(layer->GetCount() - 1);
}

void TRasterManipulator::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    TGraphicEditor::HandleMessage(message, handled);
    // The base class gets the message by reference and may clear it, hence the null test after the
    // call.
    if (message && message->Message() == tm_DropFile)
        if (auto *text = dynamic_cast<TPluvoTextMessage *>(message)) {
            on_tm_DropFile(text);
            handled = true;
        }
}

// Handles one dropped file per message. An empty text marks the end of a batch: it resets the
// counter and asks for one full redraw, so files in between only report a changed model.
void TRasterManipulator::on_tm_DropFile(TPluvoTextMessage *message)
{
    SetError(0);
    const QString file = message->Text();
    if (file.isEmpty()) {
        m_dropCount = 0;
        PostMsgToOwners(tm_BreakAndReview, nullptr, false);
        return;
    }
    TEntity *layer = Layer();
    if (!layer) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Raster Manipulator: Entity ") + m_layerName +
                                          QStringLiteral(" not found!"));
        return;
    }
    QString refused;
    if (AddRasterFileToLayer(layer, file, refused)) {
        ++m_dropCount;
        PostMsgToOwners(tm_ModelChanged, nullptr, false);
        return;
    }
    PostTextMsg(tm_AddToProtocol, refused);
}

// Adds one file to the layer and returns the new raster, or null with the reason in message. The
// message is left untouched on success.
TRaster *AddRasterFileToLayer(TEntity *layer, const QString &file, QString &message)
{
    // The file path doubles as the element name, which is how a second load of the same file is
    // recognised and refused.
    if (layer->GetElement(file)) {
        message = QStringLiteral("Raster: ") + file + QStringLiteral(" just exists in model!");
        return nullptr;
    }
    auto raster = std::make_unique<TRaster>();
    raster->SetFileName(file);
    raster->SetName(file);
    raster->SetActive(true);
    // An error code up to 1 is tolerated, but the raster must also have a position in the model. A
    // refused raster is freed by the unique_ptr on return.
    if (raster->Error() <= 1 && raster->GeoRaster()) {
        TRaster *added = raster.release();
        layer->AddElement(added);
        if (auto *rects = dynamic_cast<TRectEntity *>(layer))
            rects->Update();
        return added;
    }
    message = QStringLiteral("Raster Manipulator: ") + file + QStringLiteral(" is not valid raster! ") + raster->ErrorText();
    return nullptr;
}

// Runs the shift state machine in edit mode and the selection otherwise. In edit mode the right
// button cancels, and any other button moves on by one step.
void TRasterManipulator::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    double x = 0, y = 0;
    if (!ModelPointOf(event->X(), event->Y(), x, y))
        return;
    handled = true;
    if (EditorStatus() == gesEdit) {
        if (event->Button() == mbRight) {
            drawShiftMarks();
            SetSelStatus(0);
            SetEditorStatus(gesSelect);
            return;
        }
        // Erases the marks while m_selStatus and the points still have the values they were drawn
        // with. Changing either first would leave stray lines. In step 1 nothing is drawn yet and
        // the call returns at once.
        drawShiftMarks();
        if (m_selStatus == 1) {
            X1 = x, Y1 = y;
            SetSelStatus(2);
        } else if (m_selStatus == 2) {
            X2 = x, Y2 = y;
            SetSelStatus(3);
        } else if (m_selStatus == 3) {
            // The editor is back in selection mode before the file work starts, so a failed shift
            // does not leave it waiting for another click.
            SetSelStatus(0);
            SetEditorStatus(gesSelect);
            ShiftRaster();
            return;
        }
        drawShiftMarks();
        return;
    }
    selectAt(x, y, event->Button());
}

// Selects the raster under the point and lets the user work on it. Any button but the left finds
// no candidates, so the dialog opens on the page of all rasters, just as for a click on an empty
// spot.
void TRasterManipulator::selectAt(double x, double y, int button)
{
    SetInput(nullptr);
    TEntity *layer = Layer();
    if (!layer)
        return;
    std::vector<WeakRef<TRaster>> candidates;
    if (button == mbLeft)
        for (int i = 0; i < layer->GetCount(); ++i)
            if (auto *r = dynamic_cast<TRaster *>(layer->Get(i));
                r && r->IsValid() && x >= r->MinX() && x <= r->MaxX() && y >= r->MinY() && y <= r->MaxY())
                candidates.emplace_back(r);
    // Starts with the last match in layer order and steps down. With three rasters under the point
    // the indexes go 2, 1, 0, and the next button is disabled at 0.
    int current = int(candidates.size()) - 1;
    if (current >= 0)
        SetInput(candidates[size_t(current)].get());
    XORDraw();
    auto *dialog = dynamic_cast<TRasterDialog *>(Dialog());
    if (dialog) {
        // The dialog processes events while it is open, so the editor can be destroyed before DoIt
        // returns. The weak reference detects this, and no member may be touched after it turns
        // null.
        WeakRef<TRasterManipulator> self(this);
        for (;;) {
            dialog->GetForm();
            dialog->SetDirectory(m_directory);
            dialog->SetNext(Input() && current > 0);
            dialog->SetInput(Input());
            dialog->SetOutput(layer);
            dialog->DoIt();
            if (!self.get())
                return;
            if (dialog->Result() != 8 || !Input() || current <= 0)
                break;
            // Erases the highlight of the current raster before Input changes; the call after the
            // change draws the new one. The two must stay on either side of SetInput.
            XORDraw();
            --current;
            SetInput(candidates[size_t(current)].get());
            XORDraw();
        }
    }
    // Erases the last highlight, before the results below can change or free the raster it was
    // drawn from.
    XORDraw();
    if (!dialog)
        return;
    m_directory = dialog->Directory();
    auto *input = dynamic_cast<TRaster *>(dialog->Input());
    switch (dialog->Result()) {
    case 1:
        if (input)
            PostMsgToOwners(tm_ReviewByElement, new TRectangle(input->GetRect()->DoubleRect()), true);
        else
            PostMsgToOwners(tm_Review, nullptr, false);
        PostMsgToOwners(tm_ModelChanged, nullptr, false);
        break;
    case 3:
        if (!input) {
            FreeAllRasters();
            PostMsgToOwners(tm_Review, nullptr, false);
        } else {
            // The rectangle is copied while the raster still exists, and both the editor and the
            // dialog let go of the raster before it is freed. The redraw is posted last, so the
            // area is painted without it.
            auto *box = new TRectangle(input->GetRect()->DoubleRect());
            SetInput(nullptr);
            dialog->SetInput(nullptr);
            layer->FreeElement(input);
            PostMsgToOwners(tm_ReviewByElement, box, true);
        }
        PostMsgToOwners(tm_ModelChanged, nullptr, false);
        break;
    case 4:
        LoadRasters();
        break;
    case 6:
        // Step 1 waits for the first point. Input keeps the selected raster, which ShiftRaster
        // picks up after the third click.
        SetSelStatus(1);
        SetEditorStatus(gesEdit);
        break;
    default:
        break;
    }
}

// Picks a target name that differs from the source name, since the copy is written while the
// source is read. Repeated shifts alternate between two names: plan.cit gives shcit_plan.tif, then
// shcit1_plan.tif, then shcit_plan.tif again. The folder stays and the extension is always .tif.
QString TRasterManipulator::ShiftedFileName(const QString &fileName)
{
    const QFileInfo info(fileName);
    QString name = info.completeBaseName();
    if (name.startsWith(QLatin1String("shcit1_")))
        name = QStringLiteral("shcit_") + name.mid(7);
    else if (name.startsWith(QLatin1String("shcit_")))
        name = QStringLiteral("shcit1_") + name.mid(6);
    else
        name = QStringLiteral("shcit_") + name;
    return info.dir().filePath(name + QStringLiteral(".tif"));
}

// Moves the raster by the vector from the first point to the second. It writes a copy with a new
// placement and points the element at that file; the old file is left in place.
void TRasterManipulator::ShiftRaster()
{
    auto *raster = dynamic_cast<TRaster *>(Input());
    if (!raster)
        return;
    const TDoubleRect before = raster->GetRect()->DoubleRect();
    const QString oldFile = raster->FileName();
    const QString newFile = ShiftedFileName(oldFile);
    raster->SetActive(false);
    QString error;
    // The local pointer named raster does not hide the namespace here, because a name before :: is
    // looked up among namespaces and types only.
    raster::RasterPlacement placement;
    {
        auto source = raster::RasterSource::Open(oldFile, error);
        if (!source) {
            port::showError(QStringLiteral(
                "S největší pravděpodobností nemáte nainstalované rastrové knihovny, tak je probůh nainstalujte!"));
            return;
        }
        // The raster's own placement, moved by the model vector.
        const int w = source->Info().width, h = source->Info().height;
        // The upper left corner moves and the pixel size stays. For a raster from x 100 to 300
        // with 400 columns, shifted from X1 = 10 to X2 = 25, left is 115 and the pixel width 0.5.
        // The top starts from MaxY because model y grows upwards.
        placement.left = before.MinX + (X2 - X1);
        placement.top = before.MaxY + (Y2 - Y1);
        placement.pixelWidth = (before.MaxX - before.MinX) / w;
        placement.pixelHeight = (before.MaxY - before.MinY) / h;
    }
    // The source opened above was closed at the end of its block, so the old file is not held open
    // twice during the copy.
    if (!raster::CopyRasterPlaced(oldFile, newFile, placement, error)) {
        port::showError(QStringLiteral("Chyba posunu rastru!"));
        return;
    }
    raster->SetFileName(newFile);
    raster->SetActive(true);
    TDoubleRect box = before;
    if (raster->IsValid()) {
        const TDoubleRect after = raster->GetRect()->DoubleRect();
        // The redraw has to cover the old and the new place: x from 0 to 100 moved by 20 gives a
        // box from 0 to 120. Without a valid new raster only the old place is redrawn.
        box = {std::min(box.MinX, after.MinX), std::min(box.MinY, after.MinY), std::max(box.MaxX, after.MaxX),
               std::max(box.MaxY, after.MaxY)};
    }
    PostMsgToOwners(tm_ModelChanged, nullptr, false);
    PostMsgToOwners(tm_ReviewByElement, new TRectangle(box), true);
}

void TRasterManipulator::SetRastersForDevice(bool on)
{
    if (on)
        LoadRasters();
}

void TRasterManipulator::SetRastersForDeviceDirectory(const QString &folder)
{
    m_directory = folder;
    LoadRasters();
}

// Replaces the content of the layer with the rasters of m_directory. The colour comes from the
// page of all rasters, or is 0 without a dialog.
void TRasterManipulator::LoadRasters()
{
    TEntity *layer = Layer();
    if (!layer)
        return;
    auto *dialog = dynamic_cast<TRasterDialog *>(Dialog());
    const int color = dialog ? dialog->AllColor() : 0;
    const QDir dir(m_directory);
    // Checked before the layer is emptied, so a wrong folder leaves the present rasters alone.
    if (m_directory.isEmpty() || !dir.exists()) {
        port::showError(QStringLiteral("Adresář rastrů nelze najít"));
        return;
    }
    FreeAllRasters();
    TDoubleRect page;
    bool havePage = false;
    if (TPageProjection *projection = PageProjection()) {
        page = projection->GetModelView();
        havePage = true;
    }
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    port::host().progressText(QStringLiteral("Rastry z ") + m_directory);
    for (const QFileInfo &file : files) {
        port::host().progressText(file.fileName());
        const QString suffix = file.suffix().toUpper();
        // The suffix was turned to upper case, so plan.tif and PLAN.TIF both pass. Files with
        // other suffixes are skipped silently.
        if (suffix != QLatin1String("RAS") && suffix != QLatin1String("RAK") && suffix != QLatin1String("CIT") &&
            suffix != QLatin1String("TIF") && suffix != QLatin1String("BMP") && suffix != QLatin1String("JPG"))
            continue;
        auto raster = std::make_unique<TRaster>();
        raster->SetColor(color);
        raster->SetFileName(file.absoluteFilePath());
        raster->SetName(file.absoluteFilePath());
        raster->SetActive(true);
        if (raster->Error() > 1 || !raster->GeoRaster())
            continue;
        // A raster outside the current view is still added to the layer, only inactive. Without a
        // page projection each accepted raster stays active.
        if (havePage && !raster->IsOverRegionEx(page.MinX, page.MinY, page.MaxX, page.MaxY))
            raster->SetActive(false);
        layer->AddElement(raster.release());
    }
    port::host().progressText(QString());
    // The layer's rectangles are rebuilt once after the loop, not for each file as
    // AddRasterFileToLayer does.
    if (auto *rects = dynamic_cast<TRectEntity *>(layer))
        rects->ResetAndUpdate();
    PostMsgToOwners(tm_BreakAndReview, nullptr, false);
}

// Toggles the hatched highlight of the selected raster: the first call draws it and an identical
// second call removes it. Calls have to come in pairs with the same Input, and nothing happens
// without a valid raster or a device.
void TRasterManipulator::XORDraw()
{
    auto *raster = dynamic_cast<TRaster *>(Input());
    TDevice *device = Device();
    if (!raster || !device || !raster->IsValid())
        return;
    // A Color() of 0 counts as not set and is replaced by the grey 0xaaaaaa.
    BeginXor(3, Qt::SolidLine, QBrush(EditorColor(Color() ? Color() : 0xaaaaaa), Qt::BDiagPattern));
    device->FillRect(raster->GetRect()->DoubleRect());
    EndXor();
}

// Toggles the marks for the current step: from step 2 the first point, from step 3 also the second
// point and the line joining them. Like XORDraw, a second call with unchanged state erases the
// first.
void TRasterManipulator::drawShiftMarks()
{
    TDevice *device = Device();
    TPageProjection *projection = PageProjection();
    if (!device || !projection || m_selStatus < 2)
        return;
    BeginXor(1);
    auto mark = [&](double x, double y) {
        // The mark is sized in device pixels, so it looks the same at any zoom. A point at pixel
        // 100, 50 gets a cross and a box from 90 to 110 across and 40 to 60 down.
        const int px = projection->GetPageX(x), py = projection->GetPageY(y);
        device->MoveToDevice(px - 10, py);
        device->LineToDevice(px + 10, py);
        device->MoveToDevice(px, py - 10);
        device->LineToDevice(px, py + 10);
        device->MoveToDevice(px - 10, py - 10);
        device->LineToDevice(px + 10, py - 10);
        device->LineToDevice(px + 10, py + 10);
        device->LineToDevice(px - 10, py + 10);
        device->LineToDevice(px - 10, py - 10);
    };
    mark(X1, Y1);
    if (m_selStatus >= 3) {
        mark(X2, Y2);
        device->MoveToDevice(projection->GetPageX(X1), projection->GetPageY(Y1));
        device->LineToDevice(projection->GetPageX(X2), projection->GetPageY(Y2));
    }
    EndXor();
}

PLUVO_DEFINE_CLASS(TMapRasterFolderTool, TTool, "t_RasterManipulator")

void TMapRasterFolderTool::declareProperties(PropertyTable<TMapRasterFolderTool> &t)
{
    t.add("RasterLayerName", &Self::RasterLayerName, &Self::SetRasterLayerName);
}

// Adds to the layer without emptying it, unlike LoadRasters, and returns how many files were
// added. Refusals are not reported: of five usable rasters with two already in the layer, the
// result is 3.
int TMapRasterFolderTool::LoadFolder(TEntity *layer, const QString &folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    int added = 0;
    for (const QFileInfo &entry : entries) {
        if (!TLoadRasters::IsRasterExtension(entry.suffix().toUpper()))
            continue;
        QString message;
        added += AddRasterFileToLayer(layer, entry.absoluteFilePath(), message) ? 1 : 0;
    }
    return added;
}

void TMapRasterFolderTool::DoIt()
{
    TTool::DoIt();
    TEntity *layer = LevelOfCommandLine(m_layerName, nullptr);
    if (!layer) {
        port::host().showMessage(QStringLiteral("Vrstva rastrů %1 v projektu není.").arg(m_layerName));
        return;
    }
    // The folder chooser lets other events run, and the layer may be gone when it closes. The weak
    // reference is therefore tested after the chooser, as the last part of the condition.
    const WeakRef<TEntity> layerRef(layer);
    // The open project's folder to start with.
    const QString settings = TRasterTransformer::SettingsFile();
    QString folder = settings.isEmpty() ? QString() : QFileInfo(settings).absolutePath();
    if (!port::host().chooseFolder(QStringLiteral("Složka rastrů"), folder) || folder.isEmpty() || !layerRef)
        return;
    StartProgress(QStringLiteral("Rastry ze složky ") + QDir::toNativeSeparators(folder), 0, 0);
    const int added = LoadFolder(layerRef.get(), folder);
    EndProgress();
    // With nothing added the layer is unchanged, so the tool reports it and ends without a
    // protocol entry or a redraw.
    if (added == 0) {
        port::host().showMessage(
            QStringLiteral("Ve složce %1 není žádný umístěný rastr.").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    PostTextMsg(tm_AddToProtocol, QStringLiteral("Rastry ze složky %1: %2 načteno")
                                      .arg(QDir::toNativeSeparators(folder))
                                      .arg(added));
    // The map window the tool belongs to draws the layer anew.
    PostMsgToOwners(tm_BreakAndReview, nullptr, false);
}

} // namespace pluvo
