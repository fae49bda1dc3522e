#pragma once

// Pictures placed on a page layout: a picture file stretched into the
// element's rectangle (or drawn at its own size when the rectangle has no
// width or height).

#include "platform/geometry/plane/e_RectEntity.h"

namespace pluvo {

class TGraphicFileElement : public TRectEntity {
    PLUVO_CLASS(TGraphicFileElement, TRectEntity)
public:
    QString FileName() const { return m_fileName; }
    // A raster reopens its file when the name changes.
    virtual void SetFileName(const QString &name) { m_fileName = name; }

private:
    QString m_fileName;
};

// A Windows bitmap, drawn as any other picture.
class TBMPFileElement : public TGraphicFileElement {
    PLUVO_CLASS(TBMPFileElement, TGraphicFileElement)
};

void RegisterLayoutPictureClasses();

} // namespace pluvo
