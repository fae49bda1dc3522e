#pragma once

// The renderers of page layouts. TDesktopInterpret draws a layout's frame
// and offers every element on it to its chain: selection handles, frames,
// views, plain texts, text blocks, rasters and pictures. A view is drawn
// by a universal renderer of its own through the view's projection,
// clipped to the part of the view that is visible, and the device gets
// its projection and clipping back whatever happens inside. The sheet
// renderer frames map sheets in the colour of their scale.

#include "platform/display/t_Interpret.h"

namespace pluvo {

class TInterpretScript;
class TUniversalInterpret;
class TView;

class TDesktopInterpret : public TInterpret {
    PLUVO_CLASS(TDesktopInterpret, TInterpret)
public:
    bool IsItsClass(TElement *element) override;
    void CreateSubInterprets() override;
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    bool QProcessAfter(TElement *) override { return false; }
    void Process(TElement *element) override;
    void DoIt() override;
};

class TDrawRectInterpret : public TRectInterpret {
    PLUVO_CLASS(TDrawRectInterpret, TRectInterpret)
public:
    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *) override { return false; }
    bool QProcessBefore(TElement *element) override { return IsItsClass(element); }
    void Process(TElement *element) override;
};

class TViewInterpret : public TInterpret {
    PLUVO_CLASS(TViewInterpret, TInterpret)
public:
    // The view's universal renderer, made on first use as the sub-renderer.
    TUniversalInterpret *Interpret();
    // Made by the default script maker when there is none yet.
    TInterpretScript *InterpretScript();
    // Takes only interpret scripts.
    void SetInterpretScript(TElement *script);

    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override { return IsItsClass(element); }
    void Process(TElement *element) override;

private:
    // The script the view draws its model with: the view's own (a map
    // window's), else the default one.
    void takeScriptOf(TView *view);

    WeakRef<TUniversalInterpret> m_interpret;
    // The inner renderer holds a view's own script, not the default one.
    bool m_viewScript = false;
};

class TTextInterpret : public TInterpret {
    PLUVO_CLASS(TTextInterpret, TInterpret)
public:
    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *) override { return false; }
    bool QProcessBefore(TElement *element) override { return IsItsClass(element); }
    void Process(TElement *element) override;
};

// The base of the renderers of files.
class TFileInterpret : public TInterpret {
    PLUVO_CLASS(TFileInterpret, TInterpret)
};

class TBMPFileInterpret : public TFileInterpret {
    PLUVO_CLASS(TBMPFileInterpret, TFileInterpret)
public:
    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *) override { return false; }
    bool QProcessBefore(TElement *element) override { return IsItsClass(element); }
    void Process(TElement *element) override;
};

class TSelectedElementInterpret : public TRectInterpret {
    PLUVO_CLASS(TSelectedElementInterpret, TRectInterpret)
public:
    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *) override { return false; }
    bool QProcessBefore(TElement *element) override { return IsItsClass(element); }
    void Process(TElement *element) override;
};

class TSMO_Interpret : public TRectInterpret {
    PLUVO_CLASS(TSMO_Interpret, TRectInterpret)
public:
    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *) override { return true; }
    bool QProcessBefore(TElement *element) override { return IsItsClass(element); }
    bool CanUniGoInside(TElement *) override { return false; }
    void Process(TElement *element) override;
};

} // namespace pluvo
