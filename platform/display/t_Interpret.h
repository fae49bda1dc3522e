#pragma once

// Renderers ("interprets"): tree walkers that draw the elements they
// understand on an output device. A renderer is driven in passes — Reset
// with the device, DoIt (before hook, walk, after hook), Close — and offers
// every element it processes to its sub-renderers (its tools), each drawing
// what its IsItsClass accepts. A break flag stops a running walk; Busy
// keeps a second walk from starting inside the first.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/tools/t_Recursor.h"
#include "platform/geometry/plane/e_Coordinate.h"

#include "platform/display/e_Device.h"

namespace pluvo {


// Raised to stop the walk of a drawing pass.
class EBreakInterpret : public EPluvoError {
public:
    EBreakInterpret() : EPluvoError(QStringLiteral("Konec interpretace")) {}
    using EPluvoError::EPluvoError;
};

class TInterpret : public TRecursor {
    PLUVO_CLASS(TInterpret, TRecursor)
public:
    TInterpret();

    TDevice *Device() const { return m_device.get(); }
    // The previous device is detached (not freed); the new one becomes a
    // child of the renderer.
    void SetDevice(TDevice *device);
    bool Printing() const { return m_printing; }
    void SetPrinting(bool on) { m_printing = on; }
    bool NoRect() const { return m_noRect; }
    void SetNoRect(bool on) { m_noRect = on; }
    // Set while a walking renderer (the universal one) hands this renderer
    // one element: the walker goes inside the element itself where
    // CanUniGoInside lets it, so a collection is then only prepared (its
    // overrides taken), not drawn child by child a second time.
    bool HandedByWalker() const { return m_handedByWalker; }
    void SetHandedByWalker(bool on) { m_handedByWalker = on; }
    bool NoResetReviewByELement() const { return m_noResetReviewByElement; }
    void SetNoResetReviewByELement(bool on) { m_noResetReviewByElement = on; }
    // Appends a sub-renderer (nil adds nothing).
    void SetNextInterpret(TInterpret *renderer);

    virtual void ProcessSubOutput(TElement *output) {}
    virtual bool IsItsClass(TElement *element) { return element != nullptr; }
    // Builds the chain of sub-renderers; runs once, before the chain is
    // first used.
    virtual void CreateSubInterprets() {}
    virtual void FreeSubInterprets();
    virtual void Reset(TDevice *device);
    virtual void Close();
    virtual void BeforeDoIt() {}
    virtual void AfterDoIt() {}
    virtual bool CanUniGoInside(TElement *element) { return false; }
    // What the renderer puts on the map, for the pass it draws in where a
    // script has several: area fills lie under everything else, labels
    // (texts written from objects or text objects) over everything else.
    enum class Layering { Any, Fill, Label };
    virtual Layering DrawnLayering() const { return Layering::Any; }
    // Whether the renderer, handed the element by a walking renderer,
    // would draw nothing of it nor of anything inside it because it lies
    // outside the rectangle drawn: the walker then passes it by. Only a
    // renderer whose own test is that cheap says so. Here: the element's
    // leave-out box (below) misses the leave-out rectangle.
    virtual bool LeavesOut(TElement *element);
    // A renderer that leaves elements out by their boxes tells the box it
    // tests an element by (false: it does not leave this element out by a
    // box) and the rectangle drawn (false: it leaves nothing out now, as
    // with NoRect). A walker that meets the same elements sheet after sheet
    // may file the boxes once and ask the rectangle each time: a box that
    // neither touches nor overlaps it is left out. Here: neither.
    virtual bool LeaveOutBox(TElement *element, TDoubleRect &box)
    {
        (void)element;
        (void)box;
        return false;
    }
    virtual bool LeaveOutRect(TDoubleRect &rect) const
    {
        (void)rect;
        return false;
    }
    virtual void On_tm_ReView(TPluvoMessage *&message, bool &handled);
    virtual void On_tm_ReViewByElement(TPluvoMessage *&message, bool &handled) {}
    // A walk broken with st_BREAK_AND_DOIT asks for the whole drawing
    // again: a review posted to itself.
    virtual void RequestRedraw();

    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    void SetBreakWork(bool on) override;
    void DoIt() override;
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override { return true; }
    void Process(TElement *element) override;

    // The sub-renderers in order.
    std::vector<TInterpret *> SubInterprets();
    // The renderer's own reset of a sub-renderer: device and printing.
    void ResetWith(TDevice *device, bool printing);

    // The text of the last error that ended a walk (a break included);
    // empty after a walk that ran to its end.
    const QString &LastWalkError() const { return m_lastWalkError; }

protected:
    // Draws on another of the renderer's devices for a while (a tile
    // device in front of the target): the device drawn on before stays a
    // child of the renderer.
    void SelectDevice(TDevice *device) { m_device.select(*this, device); }

private:
    void ensureSubInterprets();
    ChildField<TDevice> m_device;
    bool m_subsCreated = false;
    bool m_printing = false;
    bool m_noRect = false;
    bool m_handedByWalker = false;
    bool m_noResetReviewByElement = false;
    QString m_lastWalkError;
};

// A renderer with the model rectangle of the view being drawn.
class TRectInterpret : public TInterpret {
    PLUVO_CLASS(TRectInterpret, TInterpret)
public:
    const TDoubleRect &Rect() const { return m_rect; }
    void SetRect(const TDoubleRect &r) { m_rect = r; }
    double MinX() const { return m_rect.MinX; }
    double MinY() const { return m_rect.MinY; }
    double MaxX() const { return m_rect.MaxX; }
    double MaxY() const { return m_rect.MaxY; }
    void SetMinX(double v) { m_rect.MinX = v; }
    void SetMinY(double v) { m_rect.MinY = v; }
    void SetMaxX(double v) { m_rect.MaxX = v; }
    void SetMaxY(double v) { m_rect.MaxY = v; }
    // The inherited reset; then the rectangle of the device's clip view,
    // in a rotated view the box of its four corners turned back.
    void Reset(TDevice *device) override;
    // Whether a box overlaps the rectangle (always with NoRect).
    bool Overlaps(const TDoubleRect &box) const;
    // The rectangle, unless NoRect.
    bool LeaveOutRect(TDoubleRect &rect) const override;

private:
    TDoubleRect m_rect;
};

// While a scope lives (they nest), the walks of this thread draw one model
// that holds still from walk to walk: the sheets of a printout, the tiles of
// a drawing. A walker may then keep what it learnt of a large collection's
// children (which renderer takes each, the box each is left out by) from
// one walk to the next. Whoever opens a scope changes no element while it
// lives; the message loop may, so what was learnt holds only while
// MessageTurns stands still (and the collection lists the same children).
class SteadyWalksScope {
public:
    SteadyWalksScope();
    ~SteadyWalksScope();
    SteadyWalksScope(const SteadyWalksScope &) = delete;
    SteadyWalksScope &operator=(const SteadyWalksScope &) = delete;

    // The number of the outermost scope living on this thread, 0 when
    // none: every outermost scope has a number of its own.
    static quint64 Current();
};

// The device's reference scale and transparency while one layer draws,
// put back when the scope ends by any route (an exception or a break
// included).
class LayerDrawScope {
public:
    // virtualScale above 0 replaces the projection's reference scale;
    // transparency above 0 begins a transparent drawing.
    LayerDrawScope(TDevice *device, double virtualScale, int transparency);
    ~LayerDrawScope();
    LayerDrawScope(const LayerDrawScope &) = delete;
    LayerDrawScope &operator=(const LayerDrawScope &) = delete;
    // The reference scale saved when the scope began.
    double SavedVirtualScale() const { return m_savedScale; }

private:
    TDevice *m_device;
    double m_savedScale = 0;
    bool m_scaleSet = false;
    bool m_transparent = false;
};

// Whether map objects of the class, joined to a map whose script has no
// row of its own for them, are drawn as outlines of their geometry though
// the default row would fill them (a shapefile's area records): under the
// map's fills they would not be seen, so they are drawn over it.
bool OutlinedWhenJoined(const ClassInfo &c);

} // namespace pluvo
