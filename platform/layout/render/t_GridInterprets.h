#pragma once

// Coordinate crosses and grid lines over the whole view. The elements
// only ask for them: TCross for a net of crosses, TLines for a grid of
// lines, each with its spacing in model units. A spacing that does not
// suit the view (0 or less, or more than 1000 spacings across it) draws
// nothing and is one protocol line per element and drawing.

#include "platform/display/t_Interpret.h"

#include <set>

namespace pluvo {

class TCross : public TElement {
    PLUVO_CLASS(TCross, TElement)
public:
    double Width() const { return m_width; }
    void SetWidth(double v) { m_width = v; }
    double Height() const { return m_height; }
    void SetHeight(double v) { m_height = v; }
    // Both spacings at once.
    void SetStep(double v) { m_width = m_height = v; }
    // The arm: the cross is Size wide and high.
    double Size() const { return m_size; }
    void SetSize(double v) { m_size = v; }
    qint32 Color() const { return m_color; }
    void SetColor(qint32 v) { m_color = v; }
    // In model units, as the devices take a pen width.
    double PenWidth() const { return m_penWidth; }
    void SetPenWidth(double v) { m_penWidth = v; }

private:
    double m_width = 0, m_height = 0, m_size = 0;
    qint32 m_color = 0;
    double m_penWidth = 0;
};

class TLines : public TElement {
    PLUVO_CLASS(TLines, TElement)
public:
    double Width() const { return m_width; }
    void SetWidth(double v) { m_width = v; }
    double Height() const { return m_height; }
    void SetHeight(double v) { m_height = v; }
    qint32 Color() const { return m_color; }
    void SetColor(qint32 v) { m_color = v; }
    // In pixels.
    qint32 PenWidth() const { return m_penWidth; }
    void SetPenWidth(qint32 v) { m_penWidth = v; }

private:
    double m_width = 0, m_height = 0;
    qint32 m_color = 0;
    qint32 m_penWidth = 0;
};

// Shared by the cross and grid renderers: the rectangle is the device's
// whole view, and an unsuitable spacing is reported once per element and
// drawing.
class TGridInterpretBase : public TRectInterpret {
    PLUVO_CLASS(TGridInterpretBase, TRectInterpret)
public:
    void Reset(TDevice *device) override;
    void DoIt() override;
    bool QGoInside(TElement *) override { return false; }

protected:
    // False (and the protocol line, once) when the spacing does not suit
    // the rectangle.
    bool spacingSuits(TElement *element, double width, double height);

private:
    // Compared by address only, and only within one drawing.
    std::set<const TElement *> m_reported;
};

class TInterpretKrizku : public TGridInterpretBase {
    PLUVO_CLASS(TInterpretKrizku, TGridInterpretBase)
public:
    bool IsItsClass(TElement *element) override;
    bool QProcessBefore(TElement *element) override { return IsItsClass(element); }
    void Process(TElement *element) override;
};

class TLinesInterpret : public TGridInterpretBase {
    PLUVO_CLASS(TLinesInterpret, TGridInterpretBase)
public:
    bool IsItsClass(TElement *element) override;
    bool QProcessBefore(TElement *element) override { return IsItsClass(element); }
    void Process(TElement *element) override;
};

} // namespace pluvo
