#pragma once

// What the map window, the viewer and the map view frame share without any
// window: the bitmap device they draw into, the envelope "Obálka" that
// wraps what they show, fitting the view, the view changes by keys, wheel
// and published texts, and the redraw protocol around their renderer.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/display/e_Device.h"
#include "platform/display/t_Interpret.h"
#include "platform/geometry/plane/e_RectEntity.h"

namespace pluvo {

class TDeviceTool;

// The bitmap device of map windows, viewers and view frames. Reset clears
// the page; Close lets pending messages run once and posts tm_RePaint (52)
// to every owner, so the window copies each finished pass to the screen.
class TImageCanvasDevice : public TBitmapDevice {
    PLUVO_CLASS(TImageCanvasDevice, TBitmapDevice)
public:
    void Reset() override;
    void Close() override;
    // Whether anything was drawn on the picture since the page was last
    // cleared (a drawing's start): until then a window keeps showing its
    // last picture.
    bool DrawnSinceReset() const;
    // Gives the device a picture of the size (an owned one) when the size
    // differs from the present picture's, and sets the page up from it.
    void ResizeBitmap(int width, int height);

private:
    quint64 m_strokesAtReset = 0;
};

namespace mapview {

// The name of the rect entity that wraps the element a window shows.
inline constexpr auto kEnvelopeName = "Obálka";

// A new envelope holding the element, its rectangle grown to cover it.
TRectEntity *MakeEnvelope(TElement *element);
// Takes what the envelope holds out of it before the envelope is freed, so
// that an input no one else owns outlives the window's view of it.
void EmptyEnvelope(TRectEntity *envelope);

// Fits the device's projection to a rect entity's rectangle or to a
// coordinate's zero-size region on the device's page; any other element
// leaves the projection as it is. Answers whether it fitted; a failure
// while fitting leaves the projection as it was and answers false.
bool FitProjection(TDevice *device, TElement *element);

// One wheel step at the page pixel (x, y): the scale is multiplied by
// `factor` and the centre moved so that the model point under the pixel
// stays under it.
void ZoomAround(TDeviceTool &tool, int x, int y, double factor);

// A rectangle dragged on the page (page pixels, corners in any order)
// becomes the view: the scale that fits its larger side, centred on its
// middle. A rectangle without width or height is a click: the view is
// centred on the model point of (clickX, clickY) and the scale stays.
// Answers whether the view was zoomed to the rectangle.
bool ZoomToPageRect(TPageProjection *projection, const QRect &dragged, int clickX, int clickY);

// "UP", "DOWN", "LEFT", "RIGHT" (any case) move the centre by three
// quarters of the view; answers whether the text was one of them.
bool ShiftView(TDevice *device, const QString &direction);

// One step of zoom, in or out: the scale is divided or multiplied by it,
// so a step in and a step out return to the scale before (the wheel, the
// "IN" / "OUT" of a script).
inline constexpr double kZoomStep = 1.5;

// The factor a "IN" / "OUT" text (any case) multiplies the scale with; 0
// for any other text.
double ZoomFactor(const QString &text);

// What the windows publish of their device and renderer: the page colour
// (0 without a device; failures ignored) and the break of a busy renderer.
// (The interpret script, a universal renderer's, is the desktop's:
// UniversalScriptOf in app/shell/map.)
int PageColorOf(TDevice *device);
void SetPageColorOf(TDevice *device, int color);
void BreakIfBusy(TInterpret *renderer);

// The first tool of the list whose class is the registered class of the
// name or one of its descendants; none for a name not registered.
TTool *FirstToolOfClass(TEntity *tools, const QString &className);

} // namespace mapview

// The redraw protocol of a window that draws through a renderer. At most
// one drawing runs; a redraw wanted while it runs breaks it and becomes
// one pending redraw (the window's st_BREAK_AND_DOIT) that starts when the
// drawing has ended. Every drawing that ends, broken or not, is followed
// by an end report of the renderer (tm_Done with the renderer as sender),
// so a pending redraw is never lost: when the renderer's last pass was
// broken it sent none, and the protocol posts it in its stead.
class MapRedraw {
public:
    // Whether a drawing runs: the window's own review is under way or the
    // renderer is busy.
    bool Drawing(const TInterpret *renderer) const;
    // A redraw is wanted: while drawing, the window marks the redraw
    // pending, the renderer is told to break, and true is answered; else
    // false and the caller draws.
    bool BreakIfDrawing(TTool &window, TInterpret *renderer) const;
    // Runs the drawing; afterwards, when a redraw is pending, the end
    // report is posted to the window (it may come twice; the second finds
    // nothing pending).
    template <typename Draw> void Run(TTool &window, TInterpret *renderer, Draw &&draw)
    {
        ++m_depth;
        struct Leave {
            MapRedraw &r;
            ~Leave() { --r.m_depth; }
        } leave{*this};
        // A break asked of the renderer after its last pass had ended
        // (while the window handled its messages) belongs to that pass: the
        // new drawing starts unbroken, or it would clear the page and stop.
        if (renderer)
            renderer->SetBreakWork(false);
        draw();
        afterDrawing(window, renderer);
    }
    // The review of a window (not while idle): a drawing while one runs
    // only breaks it; otherwise the drawing runs, then `reviewAfter` (the
    // window's active tool, when it has one) gets a review, pending
    // messages have a turn, and tm_Done with the window as data goes to
    // the main tool. Answers whether it drew.
    template <typename Draw>
    bool Review(TTool &window, TInterpret *renderer, TTool *reviewAfter, bool &handled, Draw &&draw)
    {
        if (window.Idle())
            return false;
        if (BreakIfDrawing(window, renderer)) {
            handled = true;
            return false;
        }
        if (!renderer || !window.Input())
            return false;
        const WeakRef<TTool> self(&window);
        const WeakRef<TTool> after(reviewAfter);
        Run(window, renderer, std::forward<Draw>(draw));
        if (!self)
            return true;
        if (after)
            window.PostMsg(tm_Review, after.get(), nullptr, false);
        pumpOnce();
        if (self)
            window.PostMsg(tm_Done, nullptr, &window, false);
        return true;
    }
    // tm_BreakAndReview (36): while drawing, the drawing breaks and one
    // redraw follows it; otherwise a review (34) with the data is posted.
    void BreakAndReview(TTool &window, TInterpret *renderer, TElement *data) const;
    // A quit while drawing waits for the drawing's end (st_DIE, the
    // renderer told to break): answers true then; false when the window
    // may quit at once.
    bool DeferQuit(TTool &window, TInterpret *renderer) const;
    // The end report of a drawing pass. Answers what the window does now:
    // Quit (st_DIE was set), Redraw (a pending redraw, now cleared) or
    // Nothing (also while the drawing still runs: the report of a pass
    // that is not the last waits for the drawing's end).
    enum class AfterDone { Nothing, Redraw, Quit };
    AfterDone OnDone(TTool &window, TPluvoMessage *message, const TInterpret *renderer) const;

private:
    static void pumpOnce();
    void afterDrawing(TTool &window, TInterpret *renderer) const;
    int m_depth = 0;
};

// The view of a window tool (map window, viewer, map view frame): the
// envelope around its input, the minimum scale, and the view changes that
// scripts, keys and the wheel ask for. A view change posts
// tm_BreakAndReview (36) to the tool and, where the change is one the
// monitors follow, tm_ProjectionChanged (56) with the projection; nothing
// is posted while the tool is idle.
class MapView {
public:
    explicit MapView(TDeviceTool &tool) : m_tool(tool) {}

    TRectEntity *Envelope() const { return m_envelope.get(); }
    // Frees the previous envelope (the element it held stays) and, for an
    // element, wraps it in a new one and fits the view to the element.
    // Answers the new envelope (none for no element), which the tool then
    // takes as its input.
    TRectEntity *Wrap(TElement *element);
    // Fits the view to the envelope; nothing without one.
    void ShowAll();

    double MinScale() const { return m_minScale; }
    void SetMinScale(double scale) { m_minScale = scale; }

    void PostViewChange(bool projectionChanged) const;
    // The published view changes.
    void ElementForProjection(TElement *element);
    void ReViewByElement(TElement *element);
    void ShiftView(const QString &direction);
    void Zoom(const QString &text);
    void ViewAll(bool on);
    // F5 halves and F6 doubles the scale, each posting 36 and, with
    // `projectionChanged`, 56; Esc posts tm_BreakInterpret (9). Answers
    // whether the key was one of them. Nothing while idle.
    bool Key(int key, bool projectionChanged);
    // A wheel step at the pixel, in (towards the map) or out, by one zoom
    // step; the model point under the pixel stays under it.
    void Wheel(int x, int y, bool in, bool projectionChanged);
    // A new model to show (a thematic change): the view stays where it was
    // when its centre was set, else the fitted view is announced (56).
    // `setInput` installs the new input the tool's way.
    template <typename SetInput> void ChangeThematic(TElement *model, SetInput &&setInput)
    {
        const ThematicPlace place = rememberPlace();
        setInput(model);
        restorePlace(place);
    }

    MapRedraw &Redraw() { return m_redraw; }
    const MapRedraw &Redraw() const { return m_redraw; }

private:
    struct ThematicPlace {
        double x = 0, y = 0, scale = 0;
    };
    ThematicPlace rememberPlace() const;
    void restorePlace(const ThematicPlace &place);

    TDeviceTool &m_tool;
    ChildField<TRectEntity> m_envelope;
    MapRedraw m_redraw;
    double m_minScale = 0;
};

} // namespace pluvo
