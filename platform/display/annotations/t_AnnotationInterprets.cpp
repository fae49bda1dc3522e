/*
 * Draws text annotations with their leader lines, note pins and text blocks onto a device. Each
 * renderer's DoIt looks at its input first: an element of its own class goes through
 * QProcessBefore straight to Process, and other input is left to a base class's DoIt. Process
 * works with the device given to Reset, so Reset has to come before DoIt. The text renderer fills
 * one text record per annotation and hands it to the stroke font; the other two write to the
 * device themselves.
 */
#include "platform/display/annotations/t_AnnotationInterprets.h"

#include "platform/display/annotations/e_Annotations.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/display/Colors.h"
#include "platform/display/FontStyle.h"
#include "platform/display/e_Page.h"

#include <QDir>
#include <QFont>
#include <QLoggingCategory>

namespace pluvo {

namespace {
Q_LOGGING_CATEGORY(lcAnnotations, "vorem.display.annotations")

bool boxesTouch(const TDoubleRect &a, const TDoubleRect &b)
{
    // Edges count: a box from 0 to 10 touches one from 10 to 20. A box of no size, such as a
    // point's, passes when it lies in or on the other.
    return a.MinX <= b.MaxX && b.MinX <= a.MaxX && a.MinY <= b.MaxY && b.MinY <= a.MaxY;
}

bool isExactly(const TElement *element, const ClassInfo &c)
{
    // Compares the class itself, so an object of a derived class does not pass; null gives false.
    return element && &element->classInfo() == &c;
}
} // namespace

PLUVO_DEFINE_CLASS_NOPROPS(TGeometryTextAnnotationInterpret, TInterpretTopTextu, "t_AnnotationInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TGis_NoteInterpret, TRectInterpret, "t_AnnotationInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TTextBlockInterpret, TInterpret, "t_AnnotationInterprets")

// ------------------------------------------------------------ text annotations

bool TGeometryTextAnnotationInterpret::IsItsClass(TElement *element)
{
    return isExactly(element, TGeometryTextAnnotation::staticClass());
}

bool TGeometryTextAnnotationInterpret::QGoInside(TElement *element)
{
    // An annotation answers false although it has children: Process reads its leader lines itself.
    return ElementAs<TGeometryAnnotationCollection>(element) != nullptr;
}

bool TGeometryTextAnnotationInterpret::CanUniGoInside(TElement *element)
{
    auto *collection = ElementAs<TGeometryAnnotationCollection>(element);
    // Tests the layer's own box, so a whole layer out of view is passed over without looking at
    // its annotations.
    return collection && (NoRect() || boxesTouch(collection->GetRect()->DoubleRect(), Rect()));
}

bool TGeometryTextAnnotationInterpret::QProcessBefore(TElement *element)
{
    if (!IsItsClass(element))
        return false;
    // The cast relies on the class test above. Touching the view is enough here, while a note must
    // lie wholly inside it.
    return NoRect() || boxesTouch(static_cast<TRectEntity *>(element)->GetRect()->DoubleRect(), Rect());
}

void TGeometryTextAnnotationInterpret::DoIt()
{
    if (IsItsClass(Input())) {
        if (QProcessBefore(Input()))
            Process(Input());
        return;
    }
    // Names TRectInterpret, so a DoIt of TInterpretTopTextu would take no part.
    TRectInterpret::DoIt();
}

int FillAnnotationTextRecord(const TGeometryTextAnnotation &annotation, TBGIText &text)
{
    const TGeometryAnnotationCollection *collection = annotation.GACollection();
    // An own style of 0 or less gives way to the layer's: own 0 in a layer of 7 gives 7, own 3
    // stays 3. Without a layer the own value stays as it is.
    const int style = annotation.Style() < 1 && collection ? collection->Style() : annotation.Style();
    text.SetDruh(qint16(style));
    text.SetVychoziBod(new T2DCoordinate(annotation.AbsRefX(), annotation.AbsRefY()));
    text.Smer = annotation.Angle();
    // Assigns the whole set, so bits left from the text drawn before are dropped.
    text.Atributy = TTextAtrib((1u << OkT) | (1u << T30));
    TCodePage fontCodePage = TCodePage::cpLatin2;
    text.SetVetaBytes(TopolTextBytes(annotation.Text(), TCodePage::cpWindows, fontCodePage));
    text.SetCodePage(fontCodePage);
    return style;
}

void TGeometryTextAnnotationInterpret::Process(TElement *element)
{
    auto *annotation = ElementAs<TGeometryTextAnnotation>(element);
    TBGIFont *font = BGIF();
    TBGIText *text = TextInfo();
    TDevice *device = Device();
    if (!annotation || !font || !text || !device)
        return;
    // Tested before visibility, so a font error is reported for invisible annotations too.
    if (font->ChybaFontu()) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Annotation Text interpret - FontError !"));
        return;
    }
    if (!annotation->Visible())
        return;
    TGeometryAnnotationCollection *collection = annotation->GACollection();
    if (!collection) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Annotation Text interpret - Lost collection !"));
        return;
    }
    // Declared outside the try because the leader lines below use it as well, also when drawing
    // the text fails.
    QPen pen;
    try {
        const int style = FillAnnotationTextRecord(*annotation, *text);
        font->SetTextInfo(text);
        // Has to come before the pen is chosen: without UseColor the pen takes the record's
        // colour, which comes from the style.
        font->NastavInfoPodleDruhu(style);
        if (UseColor()) {
            pen.setColor(RGBToQColor(Color()));
            text->Atributy = TTextAtrib(text->Atributy & ~(1u << txtZmena));
        } else {
            pen.setColor(RGBToQColor(ColorCodeToColor(text->Barva())));
        }
        pen.setStyle(Qt::SolidLine);
        device->SetPen(pen);
        font->ZobrazText();
    } catch (const std::exception &e) {
        // The exception ends here, so one bad text stops neither its leader lines nor the
        // annotations after it.
        qCDebug(lcAnnotations) << "annotation text not drawn:" << e.what();
    }
    if (collection->NoGeometry())
        return;
    for (TElement *child : annotation->Children())
        if (auto *leader = isExactly(child, TAnnotationAbscissa::staticClass()) ? static_cast<TAnnotationAbscissa *>(child)
                                                                                : nullptr) {
            // Set again for each line, so the leaders do not depend on the pen the text drawing
            // left behind.
            device->SetPen(pen);
            device->MoveTo(leader->X1(), leader->Y1());
            device->LineTo(leader->X2(), leader->Y2());
        }
}

// ------------------------------------------------------------ notes

bool TGis_NoteInterpret::IsItsClass(TElement *element)
{
    return ElementAs<Tgis_Note>(element) != nullptr;
}

void TGis_NoteInterpret::Reset(TDevice *device)
{
    TRectInterpret::Reset(device);
    if (m_pictureTried)
        return;
    // Set before loading, so a failure counts as a try; a picture put there later needs a new
    // renderer.
    m_pictureTried = true;
    const QString file = QDir(ProgramFolder()).filePath(QLatin1String(kNotePinFileName));
    if (!m_picture.load(file))
        m_picture = QImage(); // remembered: not tried again
}

bool TGis_NoteInterpret::QProcessBefore(TElement *element)
{
    auto *note = ElementAs<Tgis_Note>(element);
    if (!note)
        return false;
    if (NoRect())
        return true;
    try {
        const TDoubleRect box = note->GetRect()->DoubleRect();
        const TDoubleRect &r = Rect();
        return box.MinX >= r.MinX && box.MaxX <= r.MaxX && box.MinY >= r.MinY && box.MaxY <= r.MaxY;
    } catch (const std::exception &) {
        return false;
    }
}

void TGis_NoteInterpret::DoIt()
{
    if (IsItsClass(Input())) {
        if (QProcessBefore(Input()))
            Process(Input());
        return;
    }
    TRectInterpret::DoIt();
}

void TGis_NoteInterpret::Process(TElement *element)
{
    auto *note = ElementAs<Tgis_Note>(element);
    TDevice *device = Device();
    if (!note || !device || m_picture.isNull())
        return;
    double x = note->AbsRefX(), y = note->AbsRefY();
    device->TransformIn(x, y);
    TPageProjection *projection = device->Projection();
    // The picture is centred on the point and its bottom row lies just above it: 20 by 30 pixels
    // at (18, 32) gives left 8, top 2 and rows 2 to 31.
    const int left = projection->GetPageX(x) - m_picture.width() / 2;
    const int top = projection->GetPageY(y) - m_picture.height();
    device->DrawDevice(left, top, m_picture);
}

// ------------------------------------------------------------ text blocks

bool TTextBlockInterpret::IsItsClass(TElement *element)
{
    return ElementAs<TTextBlock>(element) != nullptr;
}

bool TTextBlockInterpret::QProcessBefore(TElement *element)
{
    auto *block = ElementAs<TTextBlock>(element);
    return block && block->LinesCount() > 0;
}

void TTextBlockInterpret::DoIt()
{
    if (IsItsClass(Input())) {
        if (QProcessBefore(Input()))
            Process(Input());
        return;
    }
    TInterpret::DoIt();
}

void TTextBlockInterpret::Process(TElement *element)
{
    auto *block = ElementAs<TTextBlock>(element);
    TDevice *device = Device();
    if (!block || !device)
        return;
    if (ElementAs<TCanvasDevice>(device)) {
        if (QFont *font = device->GetFont()) {
            if (block->TextHeight() != 0) {
                const int pixels = device->Projection()->GetPageLengthVert1(block->TextHeight());
                // A small height can round to 0, and QFont does not take a pixel size below 1.
                font->setPixelSize(std::max(1, std::abs(pixels)));
            }
            if (!block->FontName().isEmpty())
                font->setFamily(block->FontName());
            SetFontStyle(*font, block->FontStyle());
        }
        device->SetTextColor(quint32(block->Color()));
        device->SetTextOrientation(0);
    }
    const double minY = block->MinY();
    double y = block->MaxY();
    for (const QString &line : block->LineTexts()) {
        // A line starting exactly at the bottom is still written. With a box from 18 down to 0 and
        // a step of 10, lines start at 18 and 8, and -2 ends the loop.
        if (y < minY)
            break;
        device->TextOut(line, block->MinX(), y);
        y -= block->LineHeight();
    }
}

void RegisterDisplayAnnotationInterpretClasses()
{
    RegisterElementClasses<TGeometryTextAnnotationInterpret, TGis_NoteInterpret, TTextBlockInterpret>();
}

void InitDisplayAnnotationsModule()
{
    RegisterDisplayAnnotationsClasses();
    RegisterDisplayAnnotationInterpretClasses();
}

} // namespace pluvo
