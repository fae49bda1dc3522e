#pragma once

// What the annotation tests share: their stroke font, the annotations of
// a layer and an annotation's leader line.

#include "platform/display/annotations/e_Annotations.h"
#include "platform/display/symbology/StrokeFontWriter.h"

#include <QByteArray>

#include <map>
#include <vector>

namespace pluvo::test {

// The digits as boxes of 6 by 8 font units with an advance of 8, in a
// font file of code page 852.
inline QByteArray DigitBoxFontFile()
{
    StrokeFontGlyph box;
    for (int y = 0; y <= 8; y += 2) {
        box.strokes.push_back({0, y, false});
        box.strokes.push_back({6, y, true});
    }
    box.strokes.push_back({8, 0, false});
    std::map<int, StrokeFontGlyph> glyphs;
    for (char c = '0'; c <= '9'; ++c)
        glyphs[c] = box;
    return MakeStrokeFontFile(0x20, 0x7F, 8, glyphs, false);
}

inline std::vector<TGeometryTextAnnotation *> AnnotationsIn(const TElement *layer)
{
    std::vector<TGeometryTextAnnotation *> all;
    if (auto *entity = dynamic_cast<const TEntity *>(layer))
        for (TElement *e : entity->Children())
            if (auto *a = ElementAs<TGeometryTextAnnotation>(e))
                all.push_back(a);
    return all;
}

// The first leader line of the annotation, none without one.
inline TAnnotationAbscissa *LeaderOf(const TGeometryTextAnnotation *annotation)
{
    for (TElement *e : annotation->Children())
        if (auto *l = ElementAs<TAnnotationAbscissa>(e))
            return l;
    return nullptr;
}

} // namespace pluvo::test
