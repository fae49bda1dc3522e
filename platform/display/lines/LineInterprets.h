#pragma once

// The line renderers: the TopoL line renderer, which draws a line object
// plain or with its line signature from linzn.txt and adds its point
// symbol, and the plain polyline renderer.

#include "platform/display/symbology/LineSignatures.h"
#include "platform/display/topol/t_TopoLInterprets.h"

namespace pluvo {

class TInterpretTopLinii : public TInterpretTopObject {
    PLUVO_CLASS(TInterpretTopLinii, TInterpretTopObject)
public:
    bool SimpleLines = false;
    bool LinePoints = false;
    int ThickLine = 1;
    int ThinLine = 1;

    TLinioveZnacky *LinioveZnacky() const { return m_znacky.get(); }
    TTopoLSymbols *Symbols() const { return m_symbols.get(); }

    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    bool CanUniGoInside(TElement *element) override;
    // A TopoL line is left out by its box (when it misses the rectangle,
    // unless NoRect).
    bool LeaveOutBox(TElement *element, TDoubleRect &box) override;
    void Process(TElement *element) override;
    void DoIt() override;
    // New libraries from linzn.txt and Fonty.txt of the service directory
    // when the files are there; a missing file leaves an earlier library.
    void Reset(TDevice *device) override;
    void Close() override;

private:
    ChildField<TLinioveZnacky> m_znacky;
    ChildField<TTopoLSymbols> m_symbols;
};

class TPolyLineElementInterpret : public TRectInterpret {
    PLUVO_CLASS(TPolyLineElementInterpret, TRectInterpret)
public:
    quint32 Color = 0;
    bool LinePoints = false;

    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *element) override { return false; }
    bool CanUniGoInside(TElement *element) override { return false; }
    bool QProcessBefore(TElement *element) override;
    void Process(TElement *element) override;
    void DoIt() override;
};

void RegisterDisplayLinesClasses();

} // namespace pluvo
