#pragma once

// The georeferencing of a scanned picture: the person takes identical
// points as pairs of clicks, one in the picture shown by the tool's window
// and one on the map; from four active points on, the affine key fitted to
// them resamples the picture into a georeferenced 24-bit LZW GeoTIFF.
//
// TRasterTransformer is the map window's tool; TRasterTransformer_Form its
// window of Qt widgets (tool bar, picture view, point list, status bar). The
// window's buttons and list only write the tool's properties by name; the
// picture view's mouse reaches the tool as input messages sent with the
// tool as their sender, so the tool tells them from the map window's.
//
// "Transformuj" is offered, and the writing done, only while the key is
// computed; a write that fails keeps the points, says why and returns to
// moving the picture.

#include "platform/core/elements/ChildField.h"
#include "platform/forms/t_FormTool.h"
#include "platform/forms/ui/StatusTexts.h"
#include "platform/layout/rasters/e_Transformation.h"

#include <QImage>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QLabel;
class QAction;
class QListWidget;
class QProgressBar;
class QToolButton;
class QWidget;
class QPainter;

namespace pluvo {

class TRasterTransformer;

enum TRasterTransformerStatus { rtsWaitForFile = 0, rtsPosition = 1, rtsIDPoint = 2, rtsTransformation = 3 };

struct TTransformerStatus {
    TRasterTransformerStatus Status = rtsWaitForFile;
    double MapX = 0, MapY = 0;
    bool MapDone = false;
    double RasX = 0, RasY = 0;
    bool RasDone = false;
};

struct TDragRecord {
    int StartX = 0, StartY = 0;
    int CenterX = 0, CenterY = 0;
    bool Started = false;
};

// Puts a tool window at the right of its screen's free area, below the tool
// bars of the window it was opened from (none: at the top), wholly on the
// screen with its frame and shorter where the screen ends before it. The
// opener, when it reaches into that place, is narrowed to leave it free
// until the tool window is hidden.
void PlaceRightBelowToolBars(QWidget *window, QWidget *opener);

class TRasterTransformer_Form : public TPLUVOForm {
    PLUVO_CLASS(TRasterTransformer_Form, TPLUVOForm)
public:
    TRasterTransformer_Form();
    ~TRasterTransformer_Form() override;

    QWidget *Window() const { return m_window; }
    // Puts the window, frame included, at the right of the screen's free
    // area, below the tool bars of the window it was opened from (none:
    // at the top), shorter where the screen ends before it.
    void PlaceBelowToolBarsOf(QWidget *opener);
    bool Visible() const override;
    void SetVisible(bool on) override;
    QString Caption() const override;
    void SetCaption(const QString &caption) override;

    // What the tool shows.
    void SetStatusText(const QString &text);
    QString StatusText() const;
    void SetTransformVisible(bool on);
    bool TransformVisible() const;
    void SetHandDown(bool on);
    bool HandDown() const;
    // The point lines, checked when active; the current row kept.
    void SetPointLines(const QStringList &lines, const QList<bool> &checked, int current);
    QListWidget *List() const { return lb; }
    void SetGauge(int value, int maximum);
    void SetViewCursor(int index);
    int ViewCursor() const { return m_viewCursor; }
    // The picture view's size in pixels.
    int ViewWidth() const;
    int ViewHeight() const;
    void RedrawView();

    QToolButton *b_Open = nullptr, *b_ZoomIn = nullptr, *b_ZoomOut = nullptr, *b_Zoom1 = nullptr,
                *b_ZoomAll = nullptr, *b_Hand = nullptr, *b_Point = nullptr, *b_Transform = nullptr;
    QListWidget *lb = nullptr;
    QProgressBar *Gauge = nullptr;
    vorem::shell::ElidedLabel *StatusBar = nullptr;
    QWidget *Image = nullptr;

private:
    TRasterTransformer *transformer() const;
    void writeTool(const char *property, const QString &value);

    QPointer<QWidget> m_window;
    QPointer<QAction> m_transformAction;
    int m_viewCursor = 0;
    bool m_fillingList = false;
    friend class RasterTransformerView;
};

class TRasterTransformer : public TInterfaceTool {
    PLUVO_CLASS(TRasterTransformer, TInterfaceTool)
public:
    TRasterTransformer() = default;
    ~TRasterTransformer() override;

    // Published commands.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &file) { m_fileName = file; }
    void SetDoOpen(bool on);
    // "ALL" the whole picture, "1" one picture pixel a view pixel, "IN"
    // one zoom step in (the map window's step), any other text one out;
    // the centre kept.
    void SetZoom(const QString &how);
    void SetWaitForCoords(bool on);
    void SetDoTransform(bool on);
    void SetIDPointCheck(bool on);
    void SetText(const QString &text);
    TTransformation_Afinni2D *Transformation();
    TTransformationTable *TransformationTable();
    int LocalCursor() const { return m_localCursor; }
    void SetLocalCursor(int index);

    TRasterTransformer_Form *Form() const { return m_form.get(); }
    const TTransformerStatus &TrStatus() const { return m_tr; }
    bool Ready() const { return m_ready; }
    const QImage &Picture() const { return m_picture; }
    // The picture view's mapping.
    int CenterX = 0, CenterY = 0;
    double Scale = 1;
    int AddX = 0, AddY = 0;
    int PictureToView(int p, int add) const;
    int ViewToPicture(int v, int add) const;
    // The lines of the point list.
    QStringList PointLines() const;
    // The prompt of the current state.
    QString Prompt() const;
    // Paints the picture view of the size given: black, the picture, the marks.
    void PaintView(QPainter &painter, int width, int height) const;
    // The map marks drawn on the tool's device.
    void DrawMapMarks();
    // The raster layer (a path from the world) a written raster is placed
    // in and drawn; empty leaves the raster in its file only.
    QString RasterLayerName() const { return m_layerName; }
    void SetRasterLayerName(const QString &name) { m_layerName = name; }
    // Where writing the raster ends (for tests and the settings).
    QString SourceDirectory, SaveDirectory;
    // The tool's settings file: the project file's name with ".ini" (section
    // "TRANSFORMER"); none without a project. The folders are read from it
    // when the window opens and each one written back when the person
    // chooses a new one; a missing key gives the default without writing it.
    static QString SettingsFile();
    void LoadDirectories();

    void RegisterCursors() override;
    void On_Activate() override;
    void On_DeActivate() override;
    bool IsPossibleToDeactivate() override;
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseWheelUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseWheelDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragOver(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragEnd(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_Review(TPluvoMessage *&message, bool &handled) override;

    // The view's mouse, as the window delivers it (sent, not queued).
    void SendViewMouse(int code, int button, int x, int y);

private:
    // Published forms: each is made on first read.
    TTransformation_Afinni2D *transformationProp() const
    {
        return const_cast<TRasterTransformer *>(this)->Transformation();
    }
    TTransformationTable *tableProp() const { return const_cast<TRasterTransformer *>(this)->TransformationTable(); }
    void setView(int centerX, int centerY, double scale);
    void storeDirectory(const QString &key, const QString &folder);
    void updateCursors();
    void refresh();
    void refit();
    void clearPending() { m_tr = TTransformerStatus{m_tr.Status}; }
    void resetAll();
    bool keyReady();
    QString mapPosition(const TPluvoMouseEvent *event, double &x, double &y) const;

    ChildField<TRasterTransformer_Form> m_form;
    ChildField<TTransformation_Afinni2D> m_transformation;
    QString m_fileName;
    QString m_layerName;
    QImage m_picture;
    TTransformerStatus m_tr;
    TDragRecord m_drag;
    int m_localCursor = -1;
    bool m_ready = false;
};

} // namespace pluvo
