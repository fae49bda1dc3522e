#pragma once

// Renderers of annotations, notes and text blocks. A text annotation is
// drawn with the stroke fonts like a TopoL text, in its text style, with
// its leader lines; a note is the pin picture "Bakule.png" of the
// program's folder standing on the note's point; a text block is written
// line by line from its top with the device's font.

#include "platform/display/topol/t_TopoLInterprets.h"

#include <QImage>

namespace pluvo {

class TBGIText;
class TGeometryTextAnnotation;

class TGeometryTextAnnotationInterpret : public TInterpretTopTextu {
    PLUVO_CLASS(TGeometryTextAnnotationInterpret, TInterpretTopTextu)
public:
    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    bool CanUniGoInside(TElement *element) override;
    void Process(TElement *element) override;
    void DoIt() override;
};

class TGis_NoteInterpret : public TRectInterpret {
    PLUVO_CLASS(TGis_NoteInterpret, TRectInterpret)
public:
    // The picture, loaded at the first reset (a missing file is not tried
    // again).
    const QImage &Picture() const { return m_picture; }

    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *) override { return false; }
    bool QProcessBefore(TElement *element) override;
    void Process(TElement *element) override;
    void DoIt() override;
    void Reset(TDevice *device) override;

private:
    QImage m_picture;
    bool m_pictureTried = false;
};

class TTextBlockInterpret : public TInterpret {
    PLUVO_CLASS(TTextBlockInterpret, TInterpret)
public:
    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *) override { return false; }
    bool QProcessBefore(TElement *element) override;
    void Process(TElement *element) override;
    void DoIt() override;
};

// The file name of the note pin beside the program.
inline constexpr const char *kNotePinFileName = "Bakule.png";

void RegisterDisplayAnnotationInterpretClasses();
// Both the elements and their renderers.
void InitDisplayAnnotationsModule();

// Fills a text record for an annotation: its style (the layer's when its
// own is 0), its reference point as origin, its angle, attributes 10 and
// its text converted from code page 1250 to 852. Answers the style.
int FillAnnotationTextRecord(const TGeometryTextAnnotation &annotation, TBGIText &text);

} // namespace pluvo
