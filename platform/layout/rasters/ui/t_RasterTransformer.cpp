/*
 * Turns pairs of clicks, one in a picture shown in the tool's own window and one on the map, into
 * an affine key, and writes the picture through that key to a GeoTIFF. The status in m_tr decides
 * what a click, a prompt and a cursor mean; it goes from waiting for a file to moving the picture,
 * to taking points and to writing. A finished pair goes into the transformation's table, refit
 * computes the key and refresh brings the window into step. CenterX, CenterY, Scale and the
 * derived AddX, AddY map view to picture and change together in setView.
 */
#include "platform/layout/rasters/ui/t_RasterTransformer.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/display/e_Page.h"
#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/forms/t_MapView.h"
#include "platform/layout/rasters/ui/t_RasterManipulator.h"
#include "platform/layout/rasters/RasterResampling.h"
#include "platform/port/ui/Host.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>

#include <cmath>
#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TRasterTransformer, TInterfaceTool, "t_RasterTransformer")

void TRasterTransformer::declareProperties(PropertyTable<TRasterTransformer> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("RasterLayerName", &Self::RasterLayerName, &Self::SetRasterLayerName);
    // The write-only entries are commands: writing one runs its setter at once. The window's
    // buttons and list write them by these names, so a name changed here must change there too.
    t.writeOnly("DoOpen", &Self::SetDoOpen);
    t.writeOnly("Zoom", &Self::SetZoom);
    t.writeOnly("WaitForCoords", &Self::SetWaitForCoords);
    t.writeOnly("DoTransform", &Self::SetDoTransform);
    t.writeOnly("IDPointCheck", &Self::SetIDPointCheck);
    t.writeOnly("Text", &Self::SetText);
    t.add("LocalCursor", &Self::LocalCursor, &Self::SetLocalCursor);
    // Reading either of these creates the object when there is none yet, so a mere look at the
    // property is enough to make an empty transformation or table.
    t.readOnly("Transformation", &Self::transformationProp).stored(false);
    t.readOnly("TransformationTable", &Self::tableProp).stored(false);
}

namespace {

// Round halving to the even integer, as the view mapping asks.
int rtRound(double v) { return int(std::nearbyint(v)); }

// The sign is written apart from the magnitude, so zero and positive values carry a plus and the
// columns of residuals line up: -0.0234 gives "-0.023" and 0 gives "+0.000".
QString rtSigned(long double v)
{
    const double d = double(v);
    return (d < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(std::fabs(d), 'f', 3);
}

// Coordinates are view pixels, so the arms stay 10 pixels long and the number 20 pixels high at
// every zoom.
void rtCross(QPainter &painter, int x, int y, int number)
{
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(x - 10, y, x + 10, y);
    painter.drawLine(x, y - 10, x, y + 10);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(Qt::red);
    painter.drawText(x + 5, y, QString::number(number));
}

} // namespace

TRasterTransformer::~TRasterTransformer() = default;

// ------------------------------------------------------------- settings

QString TRasterTransformer::SettingsFile()
{
    // The open project's file, through the main tool's options.
    TWorld *world = World();
    // Each link may be absent: no world, no main tool, no Options object or no ProjectFile
    // property. Any of them gives an empty name, which the callers take as "no settings".
    TElement *main = world ? world->MainTool() : nullptr;
    TElement *options = main && main->HasPropertyByName(QStringLiteral("Options"))
                            ? GetObjectPropertyByName(main, QStringLiteral("Options"))
                            : nullptr;
    if (!options || !options->HasPropertyByName(QStringLiteral("ProjectFile")))
        return QString();
    const QString project = options->GetPropertyStringByName(QStringLiteral("ProjectFile"));
    if (project.trimmed().isEmpty())
        return QString();
    const QFileInfo file(DiskPath(project));
    // Only the last suffix is replaced: a project "plan.v2.prj" keeps its settings in
    // "plan.v2.ini" in the same folder.
    return file.dir().filePath(file.completeBaseName() + QStringLiteral(".ini"));
}

void TRasterTransformer::LoadDirectories()
{
    const QString settings = SettingsFile();
    // Without a project both folders keep the values they had, so a folder chosen earlier in the
    // session is still used.
    if (settings.isEmpty())
        return;
    const IniFile ini(settings);
    const QString section = QStringLiteral("TRANSFORMER");
    SourceDirectory = ini.ReadString(section, QStringLiteral("SourceDirectory"), QFileInfo(settings).absolutePath());
    // Without a stored folder the picture's own folder is used at writing.
    SaveDirectory = ini.ReadString(section, QStringLiteral("SaveDirectory"));
}

void TRasterTransformer::storeDirectory(const QString &key, const QString &folder)
{
    const QString settings = SettingsFile();
    if (settings.isEmpty())
        return;
    IniFile ini(settings);
    // The file is left untouched when the key already holds this folder. The key's existence is
    // tested separately because a missing key and an empty stored value would read alike.
    if (ini.ValueExists(QStringLiteral("TRANSFORMER"), key) &&
        ini.ReadString(QStringLiteral("TRANSFORMER"), key) == folder)
        return;
    ini.WriteString(QStringLiteral("TRANSFORMER"), key, folder);
    // A failed save is only reported to the protocol; the caller goes on with the folder it has in
    // memory.
    if (!ini.save())
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Nastavení transformace rastru nelze zapsat do %1.")
                                          .arg(QDir::toNativeSeparators(settings)));
}

// Inverse of ViewToPicture. Scale counts picture pixels per view pixel, so with add 200 and Scale
// 4 the picture pixel 1000 lands on view pixel (1000 - 200) / 4 = 200. A zero scale or a result
// that is not finite gives 0 instead of an undefined conversion to int.
int TRasterTransformer::PictureToView(int p, int add) const
{
    if (Scale == 0)
        return 0;
    const double v = (p - add) / Scale;
    return std::isfinite(v) ? rtRound(v) : 0;
}

int TRasterTransformer::ViewToPicture(int v, int add) const { return rtRound(v * Scale + add); }

// The one place where the mapping changes. AddX and AddY are the picture coordinates of the view's
// top left corner: centre 2000, Scale 5 and a view 800 wide give 2000 - 5 * 400 = 0. Setting the
// centre or the scale without this method would leave the offsets stale and put clicks and marks
// on the wrong pixels.
void TRasterTransformer::setView(int centerX, int centerY, double scale)
{
    CenterX = centerX;
    CenterY = centerY;
    Scale = scale;
    const int w = m_form.get() ? m_form->ViewWidth() : 0, h = m_form.get() ? m_form->ViewHeight() : 0;
    AddX = CenterX - rtRound(Scale * (w / 2));
    AddY = CenterY - rtRound((h / 2) * Scale);
    if (m_form.get())
        m_form->RedrawView();
}

void TRasterTransformer::RegisterCursors()
{
    for (const char *name : {"NOSELECT", "RAS", "HANDFLAT", "HANDGRAB"})
        NewCursorname(QString::fromLatin1(name));
}

void TRasterTransformer::SetLocalCursor(int index)
{
    m_localCursor = index;
    if (m_form.get())
        m_form->SetViewCursor(index);
}

// The status alone decides both cursors, the one of the picture view and the tool's own, so this
// has to run after every change of m_tr.Status; refresh does it.
void TRasterTransformer::updateCursors()
{
    switch (m_tr.Status) {
    case rtsPosition:
        SetLocalCursor(2);
        SetCursorIndex(-1);
        break;
    case rtsIDPoint:
        SetLocalCursor(1);
        SetCursorIndex(1);
        break;
    default:
        SetLocalCursor(0);
        SetCursorIndex(0);
    }
}

QString TRasterTransformer::Prompt() const
{
    switch (m_tr.Status) {
    case rtsWaitForFile:
        return QStringLiteral("Vyberte soubor rastru pro transformaci");
    // A half-taken point survives the switch to moving the picture, so the prompt here also names
    // the side still missing. Both flags are never set together at this point, because
    // On_tm_MouseUp uses up a complete pair at once.
    case rtsPosition:
        if (m_tr.MapDone)
            return QStringLiteral("Zkuste najít v rastru podobné místo jako na mapě");
        if (m_tr.RasDone)
            return QStringLiteral("Nalezněte nějaké pěkné místo na mapě pro Identický bod");
        return QStringLiteral("Vyberte shodná místa na mapě a v rastru  pro Identické body");
    case rtsIDPoint:
        if (m_tr.MapDone)
            return QStringLiteral("Vytvořte odpovídající identický bod v rastru");
        if (m_tr.RasDone)
            return QStringLiteral("Vytvořte odpovídající identický bod na mapě");
        return QStringLiteral("Vytvořte identický bod na mapě nebo v rastru");
    case rtsTransformation:
        return QStringLiteral("Probíhá transformace ... nehýbejte se, nedýchejte, žasněte");
    }
    return {};
}

void TRasterTransformer::SetText(const QString &text)
{
    if (m_form.get())
        m_form->SetStatusText(text);
}

// Made on first use and held by the child field. Code that only wants to look, such as PointLines
// and PaintView, reads m_transformation directly and so creates nothing.
TTransformation_Afinni2D *TRasterTransformer::Transformation()
{
    if (!m_transformation.get())
        m_transformation.replace(*this, new TTransformation_Afinni2D);
    return m_transformation.get();
}

TTransformationTable *TRasterTransformer::TransformationTable()
{
    TTransformation_Afinni2D *tr = Transformation();
    if (!tr->TransformationTable())
        tr->SetTransformationTable(new TTransformationTable);
    return tr->TransformationTable();
}

// An affine key has six unknowns and each point gives two equations. Three points fix it exactly
// and leave no residual, so four active ones are asked for. The test of m_transformation comes
// first so that asking does not create one.
bool TRasterTransformer::keyReady()
{
    return m_transformation.get() && TransformationTable()->ActivePointsCount() > 3 &&
           m_transformation->KlicVypocten();
}

// The table must exist before Initialize, hence the call whose result is dropped. Differences are
// evaluated only under a computed key. Call this after a change of the points or of their Active
// flags, and refresh after it, or the window shows the old state.
void TRasterTransformer::refit()
{
    TTransformation_Afinni2D *tr = Transformation();
    TransformationTable();
    tr->Initialize();
    if (tr->KlicVypocten())
        tr->EvaluateDifferences();
}

QStringList TRasterTransformer::PointLines() const
{
    QStringList lines;
    const TTransformationTable *table =
        m_transformation.get() ? m_transformation->TransformationTable() : nullptr;
    if (!table)
        return lines;
    // The residuals once the key is computed from enough points (as
    // "Transformuj" is offered); before that only the points' numbers.
    const bool fitted = table->ActivePointsCount() > 3 && m_transformation->KlicVypocten();
    // One line per point, for example "3.  dx:+0.120  dy:-0.034" after the indent; without a
    // usable key it ends after "3.".
    for (int i = 0; i < table->GetCount(); ++i)
        if (const TIDBod *p = table->GetIDBod(i))
            lines << QStringLiteral("        ") + QString::number(p->Cislo()) + QLatin1Char('.') +
                         (fitted ? QStringLiteral("  dx:") + rtSigned(p->OdchX) + QStringLiteral("  dy:") + rtSigned(p->OdchY)
                                 : QString());
    return lines;
}

// Brings the whole window into step with m_tr and the points. It overwrites the status text with
// Prompt, so a special message must be set after it or without it.
void TRasterTransformer::refresh()
{
    updateCursors();
    if (!m_form.get())
        return;
    m_form->SetStatusText(Prompt());
    QList<bool> checked;
    if (m_transformation.get() && m_transformation->TransformationTable()) {
        const TTransformationTable *table = m_transformation->TransformationTable();
        // Walks the table with the same null test as PointLines, so that entry i of the checks
        // belongs to line i of the texts.
        for (int i = 0; i < table->GetCount(); ++i)
            if (const TIDBod *p = table->GetIDBod(i))
                checked << p->Active;
    }
    m_form->SetPointLines(PointLines(), checked, -1);
    m_form->SetTransformVisible(keyReady());
    m_form->SetHandDown(m_tr.Status != rtsIDPoint);
    m_form->RedrawView();
}

void TRasterTransformer::On_Activate()
{
    TInterfaceTool::On_Activate();
    // A window that already exists is only shown again with its picture and points intact. A new
    // one starts from an empty state, and the stored folders are read just then.
    if (!m_form.get()) {
        LoadDirectories();
        auto *form = new TRasterTransformer_Form;
        m_form.replace(*this, form);
        form->SetTool(this);
        m_ready = false;
        m_tr = TTransformerStatus{};
        form->SetCaption(QStringLiteral("Transformace .... není vybrán žádný soubor"));
        form->SetStatusText(QStringLiteral("Vyberte rastrový soubor pro transformaci"));
        form->SetTransformVisible(false);
        form->SetHandDown(true);
        // The window chosen from is the map's: its tool bars stay in reach.
        QWidget *opener = QApplication::activeWindow();
        form->PlaceBelowToolBarsOf(opener != form->Window() ? opener : nullptr);
    }
    m_form->SetVisible(true);
    updateCursors();
}

// Everything of the work in hand is dropped together: window, picture, points and status. The file
// name stays and is proposed the next time a file is opened.
void TRasterTransformer::On_DeActivate()
{
    TInterfaceTool::On_DeActivate();
    m_form.replace(*this, nullptr);
    m_picture = QImage();
    m_transformation.replace(*this, nullptr);
    m_ready = false;
    m_tr = TTransformerStatus{};
}

bool TRasterTransformer::IsPossibleToDeactivate()
{
    // The question is asked only while a picture is open, since leaving loses its points.
    if (!m_ready)
        return true;
    return port::host().ask(QStringLiteral("Opravdu chcete opustit transformaci rastru?"), QString(),
                            int(port::MsgButton::Yes) | int(port::MsgButton::No)) == port::MsgButton::Yes;
}

void TRasterTransformer::SetDoOpen(bool on)
{
    if (!on)
        return;
    // The dialog works on a copy of the name. When it is cancelled or the file is no readable
    // picture, the open picture and its points remain as they were.
    QString file = m_fileName;
    if (!port::host().chooseFile(QString(), SourceDirectory, QStringLiteral("jpg|*.jpg"), false, file))
        return;
    QImage picture(file);
    if (picture.isNull()) {
        port::showError(QStringLiteral("Soubor %1 nelze načíst jako obrázek.").arg(file));
        return;
    }
    // The previous picture's points are marked on the map; a redraw is asked for to take those
    // marks away.
    if (m_ready)
        PostMsgToOwners(tm_Review, nullptr, false);
    m_picture = picture.convertToFormat(QImage::Format_RGB888);
    m_fileName = file;
    SourceDirectory = QFileInfo(file).absolutePath();
    // Stored before On_Activate can run below, because a new window reads the folders from the
    // settings again and would otherwise bring the old one back.
    storeDirectory(QStringLiteral("SourceDirectory"), SourceDirectory);
    // This must come before m_ready and m_tr are set: when On_Activate makes the window it resets
    // both.
    if (!m_form.get())
        On_Activate();
    m_form->SetCaption(QStringLiteral("Transformace souboru ") + QFileInfo(file).fileName());
    m_ready = true;
    // Points belong to one picture, so the new one starts without a transformation, and the fresh
    // status also drops a half-taken point.
    m_transformation.replace(*this, nullptr);
    m_tr = TTransformerStatus{rtsPosition};
    SetZoom(QStringLiteral("ALL"));
    refresh();
}

void TRasterTransformer::SetZoom(const QString &how)
{
    if (!m_ready)
        return;
    if (how == QLatin1String("ALL")) {
        const int w = std::max(1, m_form.get() ? m_form->ViewWidth() : 1);
        const int h = std::max(1, m_form.get() ? m_form->ViewHeight() : 1);
        // The larger ratio makes both sides fit. A picture of 4000 x 3000 in a view of 500 x 500
        // gives max(6, 8) = 8 and fills 500 x 375. The sizes are held at 1 or more above, so the
        // division is defined even without a window.
        setView(m_picture.width() / 2, m_picture.height() / 2,
                std::max(double(m_picture.height()) / h, double(m_picture.width()) / w));
    } else if (how == QLatin1String("1")) {
        setView(CenterX, CenterY, 1);
    } else if (how == QLatin1String("IN")) {
        // One zoom step as the map window's, in and out alike: a step in
        // and a step out return to the scale.
        setView(CenterX, CenterY, Scale / mapview::kZoomStep);
    } else {
        setView(CenterX, CenterY, Scale * mapview::kZoomStep);
    }
}

void TRasterTransformer::SetWaitForCoords(bool on)
{
    // Ignored before a picture is open and during the writing. Only the status changes, so a
    // half-taken point waits while the picture is moved.
    if (m_tr.Status != rtsPosition && m_tr.Status != rtsIDPoint)
        return;
    m_tr.Status = on ? rtsIDPoint : rtsPosition;
    refresh();
}

// The argument is not used: each write flips the point of the list's current row.
void TRasterTransformer::SetIDPointCheck(bool)
{
    if (!m_form.get() || !m_transformation.get())
        return;
    const int row = m_form->lb ? m_form->List()->currentRow() : -1;
    TIDBod *p = TransformationTable()->GetIDBod(row);
    if (!p)
        return;
    p->Active = !p->Active;
    // Dropping from four active points to three makes keyReady false, so the refresh hides
    // "Transformuj" and the list loses its residuals.
    refit();
    refresh();
    // The list was just filled by refresh with -1 as the current row; this second filling passes
    // the row the person is on.
    m_form->SetPointLines(PointLines(), [&] {
        QList<bool> c;
        for (int i = 0; i < TransformationTable()->GetCount(); ++i)
            c << TransformationTable()->GetIDBod(i)->Active;
        return c;
    }(), row);
    // Marks are drawn for active points only, and one already on the map goes away only when the
    // map is drawn again.
    PostMsgToOwners(tm_Review, nullptr, false);
}

// Back to the state before a file was chosen, with the window left open. The file name and both
// folders are kept.
void TRasterTransformer::resetAll()
{
    m_ready = false;
    m_picture = QImage();
    m_transformation.replace(*this, nullptr);
    m_tr = TTransformerStatus{};
    PostMsgToOwners(tm_Review, nullptr, false);
    if (m_form.get()) {
        m_form->SetGauge(0, 1);
        m_form->SetCaption(QStringLiteral("Transformace .... není vybrán žádný soubor"));
    }
    refresh();
}

void TRasterTransformer::SetDoTransform(bool on)
{
    if (!on || !m_ready)
        return;
    // Without a computed key there is nothing to write by.
    refit();
    if (!keyReady()) {
        port::showError(QStringLiteral("Transformační klíč není vypočten: zadejte aspoň čtyři platné identické body."));
        return;
    }
    QString target = QFileInfo(m_fileName).completeBaseName() + QStringLiteral(".tif");
    const QString folder = SaveDirectory.isEmpty() ? QFileInfo(m_fileName).absolutePath() : SaveDirectory;
    target = folder + QLatin1Char('/') + target;
    if (!port::host().chooseFile(QStringLiteral("Zápis rastru"), folder, QStringLiteral("tiff|*.tif"), true, target))
        return;
    // Only a name without any suffix is completed: "plan" becomes "plan.tif", while a suffix the
    // person typed stays.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".tif");
    SaveDirectory = QFileInfo(target).absolutePath();
    storeDirectory(QStringLiteral("SaveDirectory"), SaveDirectory);
    // In this status clicks and SetWaitForCoords are ignored, so no points are added while the key
    // is in use.
    m_tr.Status = rtsTransformation;
    refresh();
    ResampledRaster out;
    QString error;
    const bool ok = ResamplePictureToGeoTiff(m_picture, *m_transformation, target, out, error,
                                             [this](int row, int rows) {
                                                 // The maximum is one less than the row count: for
                                                 // 500 rows it is 499, the number of the last row
                                                 // counted from zero.
                                                 if (m_form.get())
                                                     m_form->SetGauge(row, rows - 1);
                                             });
    if (!ok) {
        // Picture and points are untouched by a failed write, so the refresh offers "Transformuj"
        // again for another try.
        m_tr.Status = rtsPosition;
        refresh();
        port::showError(QStringLiteral("Rastr %1 nelze zapsat: %2").arg(target, error));
        return;
    }
    // From here on the raster is on disk, and the returns below leave it there whatever becomes of
    // the layer. The key and picture are no longer needed; target is a local and outlives the
    // reset.
    resetAll();
    PostTextMsg(tm_AddToProtocol, QStringLiteral("Georeferencovaný rastr zapsán: ") + QDir::toNativeSeparators(target));
    if (m_layerName.trimmed().isEmpty())
        return;
    // Placed in the project's raster layer and drawn.
    TEntity *layer = LevelOfCommandLine(m_layerName, nullptr);
    if (!layer) {
        port::showError(QStringLiteral("Vrstva rastrů %1 v projektu není: rastr %2 zůstal jen v souboru.")
                            .arg(m_layerName, QDir::toNativeSeparators(target)));
        return;
    }
    QString message;
    // A raster written again to the same file is already in the layer, and AddRasterFileToLayer
    // refuses a file the layer holds, so the old element goes first.
    if (TElement *old = layer->GetElement(target))
        layer->FreeElement(old);
    if (!AddRasterFileToLayer(layer, target, message)) {
        port::showError(message);
        return;
    }
    // The window the tool works in draws the layer anew.
    PostMsgToOwners(tm_BreakAndReview, nullptr, false);
}

// An empty result means success; otherwise it is the reason, and x and y are left as they were.
// The event's device pixels are turned into model coordinates by the device's projection.
QString TRasterTransformer::mapPosition(const TPluvoMouseEvent *event, double &x, double &y) const
{
    TDevice *device = Device();
    if (!device)
        return QStringLiteral("no device");
    x = device->Projection()->GetModelX(event->X());
    y = device->Projection()->GetModelY(event->Y());
    return {};
}

void TRasterTransformer::SendViewMouse(int code, int button, int x, int y)
{
    // The tool stands as the sender, which is how the handlers tell the picture view from the map.
    // The event is owned here and lives until HandleMessage returns.
    std::unique_ptr<TPluvoMouseEvent> event(TPluvoMouseEvent::Create(code, this, this, button, 0, x, y, false));
    TPluvoMessage *message = event.get();
    bool handled = false;
    HandleMessage(message, handled);
}

void TRasterTransformer::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    // The resize of the picture view, which the window posts to its tool,
    // redraws the view. The map window's own resize, which reaches its
    // active tool first, stays unhandled here: the map window draws its
    // map again in its new size (the window moved aside for this one).
    if (message && message->Message() == tm_Resize && message->Sender() == this) {
        // Centre and scale stay the same; the call is for the offsets, which depend on the view's
        // new width and height.
        setView(CenterX, CenterY, Scale);
        handled = true;
        return;
    }
    TInterfaceTool::HandleMessage(message, handled);
}

// Collects one half of a point from each side, in either order, and adds the point when both are
// there. Outside the point-taking status the click stays unhandled and is left to others.
void TRasterTransformer::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    if (m_tr.Status != rtsIDPoint)
        return;
    handled = true;
    // The right button takes no point; it brings the tool's window back when it was hidden.
    if (event->Button() == mbRight) {
        if (m_form.get())
            m_form->SetVisible(true);
        return;
    }
    const bool fromView = event->Sender() == this;
    if (fromView) {
        // A second click on the same side does not replace the first. The return skips refresh,
        // whose prompt would overwrite this message at once.
        if (m_tr.RasDone) {
            SetText(QStringLiteral("Na MAPĚ ! Ne v rastru proboha!"));
            return;
        }
        // Kept in picture pixels, not view pixels, so the point stays in place when the view is
        // zoomed or moved before the other half is taken.
        m_tr.RasX = ViewToPicture(event->X(), AddX);
        m_tr.RasY = ViewToPicture(event->Y(), AddY);
        m_tr.RasDone = true;
    } else {
        if (m_tr.MapDone) {
            SetText(QStringLiteral("Na RASTRU ! to je to nad tímhle textem!"));
            return;
        }
        double x = 0, y = 0;
        if (!mapPosition(event, x, y).isEmpty())
            return;
        m_tr.MapX = x;
        m_tr.MapY = y;
        m_tr.MapDone = true;
        DrawMapMarks();
    }
    if (m_tr.MapDone && m_tr.RasDone) {
        TTransformationTable *table = TransformationTable();
        auto *p = new TIDBod;
        // The same count plus one is shown beside the pending mark in both views, so the number
        // does not change when the pair is completed. In the point cX, cY hold the map side and
        // zX, zY the picture side.
        p->SetCislo(table->GetCount() + 1);
        p->cX = m_tr.MapX;
        p->cY = m_tr.MapY;
        p->zX = m_tr.RasX;
        p->zY = m_tr.RasY;
        table->AddElement(p);
        // Clears both halves but keeps the status, so the next pair can be clicked straight away.
        clearPending();
        // The first fit comes with the fourth active point, and each later point fits the key
        // anew.
        if (table->ActivePointsCount() > 3)
            refit();
        DrawMapMarks();
    }
    refresh();
}

void TRasterTransformer::On_tm_MouseWheelUp(TPluvoMouseEvent *, bool &handled)
{
    if (m_ready) {
        SetZoom(QStringLiteral("IN"));
        handled = true;
    }
}

void TRasterTransformer::On_tm_MouseWheelDown(TPluvoMouseEvent *, bool &handled)
{
    if (m_ready) {
        SetZoom(QStringLiteral("OUT"));
        handled = true;
    }
}

void TRasterTransformer::On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled)
{
    if (event->Sender() != this)
        return;
    SetLocalCursor(2);
    handled = true;
}

void TRasterTransformer::On_tm_DragOver(TPluvoMouseEvent *event, bool &handled)
{
    if (event->Sender() != this || !m_ready)
        return;
    handled = true;
    // The first message only records where the drag began; nothing moves until the next one.
    if (!m_drag.Started) {
        m_drag = TDragRecord{event->X(), event->Y(), CenterX, CenterY, true};
        return;
    }
    // Measured from the start of the drag rather than from the last message, so rounding does not
    // add up. The centre moves against the pointer: at Scale 4, from 100 to 110, a centre of 2000
    // becomes 1960 and the picture follows the hand to the right.
    setView(m_drag.CenterX + rtRound((m_drag.StartX - event->X()) * Scale),
            m_drag.CenterY + rtRound((m_drag.StartY - event->Y()) * Scale), Scale);
}

void TRasterTransformer::On_tm_DragEnd(TPluvoMouseEvent *event, bool &handled)
{
    if (event->Sender() != this)
        return;
    // Clearing Started makes the next drag record its own origin; left set, the picture would jump
    // by the distance from the old one.
    m_drag = TDragRecord{};
    updateCursors();
    handled = true;
}

void TRasterTransformer::On_tm_Review(TPluvoMessage *&message, bool &handled)
{
    // The inherited handling comes first and the marks after it, so that they are drawn last.
    TInterfaceTool::On_tm_Review(message, handled);
    if (m_tr.Status != rtsWaitForFile)
        DrawMapMarks();
}

void TRasterTransformer::PaintView(QPainter &painter, int width, int height) const
{
    painter.fillRect(0, 0, width, height, Qt::black);
    if (!m_ready || m_picture.isNull())
        return;
    const QRect target(QPoint(PictureToView(0, AddX), PictureToView(0, AddY)),
                       QPoint(PictureToView(m_picture.width(), AddX), PictureToView(m_picture.height(), AddY)));
    // A QRect made of two corners counts both of them, so its width is one too many: 800 picture
    // pixels at Scale 2 give corners 0 and 400 and a width of 401, drawn as 400.
    painter.drawImage(QRect(target.topLeft(), QSize(target.width() - 1, target.height() - 1)), m_picture);
    if (m_transformation.get() && m_transformation->TransformationTable()) {
        const TTransformationTable *table = m_transformation->TransformationTable();
        for (int i = 0; i < table->GetCount(); ++i)
            if (const TIDBod *p = table->GetIDBod(i); p && p->Active)
                rtCross(painter, PictureToView(int(p->zX), AddX), PictureToView(int(p->zY), AddY), p->Cislo());
    }
    // The half-taken point is shown under the number it will get, which is 1 while there is no
    // table.
    if (m_tr.RasDone) {
        const int next =
            m_transformation.get() && m_transformation->TransformationTable()
                ? m_transformation->TransformationTable()->GetCount() + 1
                : 1;
        rtCross(painter, PictureToView(int(m_tr.RasX), AddX), PictureToView(int(m_tr.RasY), AddY), next);
    }
}

void TRasterTransformer::DrawMapMarks()
{
    TDevice *device = Device();
    if (!device)
        return;
    TPageProjection *projection = device->Projection();
    // The same cross as rtCross draws in the picture, but made with the device's own calls in page
    // coordinates, so both halves of a point look alike.
    auto cross = [&](double x, double y, int number) {
        const int px = projection->GetPageX(x), py = projection->GetPageY(y);
        device->SetPen(QPen(Qt::black, 1));
        device->MoveToDevice(px - 10, py);
        device->LineToDevice(px + 10, py);
        device->MoveToDevice(px, py - 10);
        device->LineToDevice(px, py + 10);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(20);
        device->SetFont(font);
        device->SetTextColor(0x0000ff);
        device->MoveToDevice(px + 5, py);
        device->WriteText(QString::number(number));
    };
    // Stays 0 without a table, so the first pending point is numbered 1. Inactive points are not
    // drawn but still count, which keeps the numbers equal to those in the list.
    int count = 0;
    if (m_transformation.get() && m_transformation->TransformationTable()) {
        const TTransformationTable *table = m_transformation->TransformationTable();
        count = table->GetCount();
        for (int i = 0; i < count; ++i)
            if (const TIDBod *p = table->GetIDBod(i); p && p->Active)
                cross(double(p->cX), double(p->cY), p->Cislo());
    }
    if (m_tr.MapDone)
        cross(m_tr.MapX, m_tr.MapY, count + 1);
}

} // namespace pluvo
