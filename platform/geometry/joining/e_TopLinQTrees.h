#pragma once

// The two indexes of line joining: the lines already processed, and the
// segments of the line under processing. Both ignore pieces announced
// with message 64: line joining puts its pieces into the line index
// itself.

#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

// The lines already processed; 128 lines a leaf.
class TQTreeTopLin : public TRectEntityQTree {
    PLUVO_CLASS(TQTreeTopLin, TRectEntityQTree)
public:
    int LeafCapacity() const override { return MaxLeafCount() > 0 ? MaxLeafCount() : 128; }
    void on_tm_DivideGeometry(TPluvoMessage *&message, bool &handled) override;
};

// The segments of the new line; 32 segments a leaf, each indexed by its
// own box.
class TQTreeTopLinAbsc : public TQTree {
    PLUVO_CLASS(TQTreeTopLinAbsc, TQTree)
public:
    int LeafCapacity() const override { return MaxLeafCount() > 0 ? MaxLeafCount() : 32; }
    void GetElementRect(const TElement *element, double &minX, double &minY, double &maxX,
                        double &maxY) const override;
    bool ElementIsOverRectangle(const TElement *element, double minX, double minY, double maxX,
                                double maxY) const override;
    void on_tm_DivideGeometry(TPluvoMessage *&message, bool &handled) override;
};

} // namespace pluvo
