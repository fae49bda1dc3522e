#pragma once

// The rasters of one raster layer managed on the map: files dropped on the
// map window are added when they are georeferenced; a click picks the
// raster under it (the later of overlapping ones) and opens the raster
// dialog on it, from which the raster is recoloured, removed or shifted by
// two clicks; the dialog's page of all rasters recolours, removes or
// reloads them all from a directory.
//
// A shift never changes the raster's own file: it writes a GeoTIFF copy
// under the new placement beside it, "shcit_" and "shcit1_" alternating in
// front of its name, and the raster then shows the copy.

#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/forms/t_PluvoDialog.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace pluvo {

class TRaster;

// The raster dialog's window: the page of one raster, the page of all
// rasters and the panel of buttons, each button closing it with its result.
class TRasterDialog_Form : public TPLUVOForm {
    PLUVO_CLASS(TRasterDialog_Form, TPLUVOForm)
public:
    TRasterDialog_Form();
    ~TRasterDialog_Form() override;

    QDialog *Window() const { return m_window; }
    bool Visible() const override;
    void SetVisible(bool on) override;
    // Runs the window; a modal answerer (tests) answers in its place.
    int ShowModal() override;
    void SetModalResult(int result) override;

    bool AllRastersPage() const;
    void SetAllRastersPage(bool on);
    void SetRasterPageVisible(bool on);
    int PanelColor() const { return m_color; }
    void SetPanelColor(int rgb, bool enabled);
    int AllColor() const { return m_allColor; }
    void SetAllColor(int rgb);
    // Fills the labels of the page "Rastr".
    void ShowRaster(const TRaster &raster);
    // The "..." button: a folder asked for into the directory edit.
    void ChooseDirectory();

    QTabWidget *Pages = nullptr;
    QWidget *RasterPage = nullptr, *AllPage = nullptr;
    QLabel *l_Soubor = nullptr, *l_Velikost = nullptr, *l_Typ = nullptr, *l_Komprimace = nullptr,
           *l_Dlazdice = nullptr, *l_Sirka = nullptr, *l_Vyska = nullptr, *l_SirkaPixelu = nullptr,
           *l_VyskaPixelu = nullptr;
    QPushButton *p_Barva = nullptr, *p_BarvaVsech = nullptr, *b_Posun = nullptr, *b_Dalsi = nullptr,
                *b_Nacist = nullptr, *b_Adresar = nullptr, *b_OK = nullptr, *b_Storno = nullptr,
                *b_Odstranit = nullptr;
    QLineEdit *ed_Adresar = nullptr;

private:
    void updateRemoveCaption();

    QPointer<QDialog> m_window;
    int m_color = 0;
    int m_allColor = 0;
};

class TRasterDialog : public TPluvoDialog {
    PLUVO_CLASS(TRasterDialog, TPluvoDialog)
public:
    void CreateForm() override;
    TRasterDialog_Form *RasterForm();

    TEntity *RasterLayer() const { return dynamic_cast<TEntity *>(Output()); }
    int Color();
    int AllColor();
    void SetAllColor(int rgb);
    bool AllRasters();
    void SetAllRasters(bool on);
    QString Directory();
    void SetDirectory(const QString &folder);
    bool Next() const { return m_next; }
    void SetNext(bool on) { m_next = on; }

    void DoIt() override;

    static QString TypeText(int type);
    static QString CompressionText(int compression);

private:
    bool m_next = false;
};

// Adds a placed raster file to a raster layer (named by the file). None,
// with the reason in `message`, when the layer holds it already or the file
// is no placed raster.
TRaster *AddRasterFileToLayer(TEntity *layer, const QString &file, QString &message);

// "Rastry ze složky…": every placed raster (GeoTIFF or a picture with its
// world file) of a folder chosen in the folder dialog joins the raster
// layer (RasterLayerName, a path from the world: the project's layer of
// the role "Rastry") and the window draws it; the count goes to the
// protocol, a folder without one placed raster is one message.
class TMapRasterFolderTool : public TTool {
    PLUVO_CLASS(TMapRasterFolderTool, TTool)
public:
    void DoIt() override;
    QString RasterLayerName() const { return m_layerName; }
    void SetRasterLayerName(const QString &name) { m_layerName = name; }
    // Adds the folder's placed rasters to the layer; how many were added.
    static int LoadFolder(TEntity *layer, const QString &folder);

private:
    QString m_layerName;
};

class TRasterManipulator : public TGraphicEditor {
    PLUVO_CLASS(TRasterManipulator, TGraphicEditor)
public:
    TDevice *AuxDevice() const { return Device(); }
    QString RasterLayerName() const { return m_layerName; }
    void SetRasterLayerName(const QString &name) { m_layerName = name; }
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &folder) { m_directory = folder; }
    void SetRastersForDevice(bool on);
    void SetRastersForDeviceDirectory(const QString &folder);
    int DropRastersCount() const { return m_dropCount; }
    int SelStatus() const { return m_selStatus; }
    void SetSelStatus(int step);
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;

    // The raster layer, looked up by its level path now.
    TEntity *Layer();
    bool AddRasterFile(const QString &fileName);
    bool FreeRaster(const QString &name);
    void FreeAllRasters();
    // Reloads the layer from Directory.
    void LoadRasters();
    // Shifts the input raster by the model vector from (X1, Y1) to (X2, Y2).
    void ShiftRaster();
    // The name of the shifted copy of a raster file.
    static QString ShiftedFileName(const QString &fileName);

    void RegisterCursors() override;
    void On_Activate() override;
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void XORDraw() override;
    void on_tm_DropFile(TPluvoTextMessage *message);

private:
    void selectAt(double x, double y, int button);
    void drawShiftMarks();

    QString m_layerName;
    QString m_directory;
    int m_dropCount = 0;
    int m_selStatus = 0;
};

} // namespace pluvo
