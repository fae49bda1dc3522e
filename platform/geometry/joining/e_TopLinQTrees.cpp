/*
 * Files each segment in its index by the segment's own box and lets the segment itself decide
 * whether it meets a query rectangle, while both trees take the divide message with an empty
 * handler.
 */
#include "platform/geometry/joining/e_TopLinQTrees.h"

#include "platform/geometry/joining/e_TopLinAbscissa.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TQTreeTopLin, TRectEntityQTree, "e_TopLinQTrees")

void TQTreeTopLin::on_tm_DivideGeometry(TPluvoMessage *&, bool &) {}

PLUVO_DEFINE_CLASS_NOPROPS(TQTreeTopLinAbsc, TQTree, "e_TopLinQTrees")

void TQTreeTopLinAbsc::GetElementRect(const TElement *element, double &minX, double &minY, double &maxX,
                                      double &maxY) const
{
    // An element of another type leaves the four outputs as the caller set them.
    auto *absc = ElementAs<const TTopLinAbscissa>(element);
    if (!absc)
        return;
    const TDoubleRect box = absc->Box();
    minX = box.MinX;
    minY = box.MinY;
    maxX = box.MaxX;
    maxY = box.MaxY;
}

bool TQTreeTopLinAbsc::ElementIsOverRectangle(const TElement *element, double minX, double minY, double maxX,
                                              double maxY) const
{
    auto *absc = ElementAs<const TTopLinAbscissa>(element);
    return absc && absc->IsOverRectangle(0.0, minX, minY, maxX, maxY);
}

void TQTreeTopLinAbsc::on_tm_DivideGeometry(TPluvoMessage *&, bool &) {}

} // namespace pluvo
