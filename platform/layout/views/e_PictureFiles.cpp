/*
 * Declares the file name property of picture elements and registers the picture classes; the
 * bitmap class adds no properties of its own to those it inherits.
 */
#include "platform/layout/views/e_PictureFiles.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TGraphicFileElement, TRectEntity, "e_PictureFiles")
PLUVO_DEFINE_CLASS_NOPROPS(TBMPFileElement, TGraphicFileElement, "e_PictureFiles")

void TGraphicFileElement::declareProperties(PropertyTable<TGraphicFileElement> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
}

void RegisterLayoutPictureClasses()
{
    RegisterElementClasses<TGraphicFileElement, TBMPFileElement>();
}

} // namespace pluvo
