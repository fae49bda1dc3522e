/*
 * Writes labels and formatted text blocks whose text, position, size and colour come from named
 * properties of the drawn element or from values fixed in the renderer or its block style. A
 * renderer is configured through its property table, which a line-mode script can also do with the
 * renderer as active element. QGoInside and QProcessBefore then choose elements by class, and
 * Process hands each one to writeLabel or writeBlock. These set font and text colour on the shared
 * device before they write, and raise on a value that is no number; Process swallows the
 * exception, so one bad element does not stop the drawing.
 */
#include "platform/display/renderers/t_GeneralInterprets.h"

#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/coords/e_ColorPalette.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/script/line/t_CommandLine.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TGeneralInterpret, TRectInterpret, "t_GeneralInterprets")
PLUVO_DEFINE_CLASS(TGeneralColorInterpret, TGeneralInterpret, "t_GeneralInterprets")
PLUVO_DEFINE_CLASS(TGeneralXYInterpret, TGeneralColorInterpret, "t_GeneralInterprets")
PLUVO_DEFINE_CLASS(TGeneralTextInterpret, TGeneralXYInterpret, "t_GeneralInterprets")
PLUVO_DEFINE_CLASS(TGeneralFormatedTextBlockInterpret, TGeneralXYInterpret, "t_GeneralInterprets")

void TGeneralInterpret::declareProperties(PropertyTable<TGeneralInterpret> &t)
{
    // Setting this runs the script at once, and no file name is kept to be read back.
    t.writeOnly("FileName", &Self::SetFileName);
    t.add("SymbolsFile", &Self::SymbolsFile, &Self::SetSymbolsFile);
    t.add("InsideClassName", &Self::InsideClassName, &Self::SetInsideClassName);
    t.add("ProcessClassName", &Self::ProcessClassName, &Self::SetProcessClassName);
    t.readOnly("CommandLine", &Self::CommandLine);
}

void TGeneralColorInterpret::declareProperties(PropertyTable<TGeneralColorInterpret> &t)
{
    t.add("Palette", &Self::Palette, &Self::SetPalette);
    t.add("PropColor", &Self::PropColor, &Self::SetPropColor);
    t.add("ToolColor", &Self::ToolColor, &Self::SetToolColor);
    t.add("Color", &Self::Color, &Self::SetColor);
    t.add("UseColor", &Self::UseColor, &Self::SetUseColor);
    t.add("ColorByTopol", &Self::ColorByTopol, &Self::SetColorByTopol);
    t.add("ColorByPalette", &Self::ColorByPalette, &Self::SetColorByPalette);
}

void TGeneralXYInterpret::declareProperties(PropertyTable<TGeneralXYInterpret> &t)
{
    t.add("ValX", &Self::ValX, &Self::SetValX);
    t.add("ValY", &Self::ValY, &Self::SetValY);
    t.add("PropX", &Self::PropX, &Self::SetPropX);
    t.add("PropY", &Self::PropY, &Self::SetPropY);
    t.add("ToolX", &Self::ToolX, &Self::SetToolX);
    t.add("ToolY", &Self::ToolY, &Self::SetToolY);
    t.add("ValHeight", &Self::ValHeight, &Self::SetValHeight);
    t.add("PropHeight", &Self::PropHeight, &Self::SetPropHeight);
    t.add("ToolHeight", &Self::ToolHeight, &Self::SetToolHeight);
}

void TGeneralTextInterpret::declareProperties(PropertyTable<TGeneralTextInterpret> &t)
{
    t.add("PropText", &Self::PropText, &Self::SetPropText);
    t.add("PropFont", &Self::PropFont, &Self::SetPropFont);
    t.add("ValFont", &Self::ValFont, &Self::SetValFont);
    t.add("AbsSize", &Self::AbsSize, &Self::SetAbsSize);
    t.add("DontCenter", &Self::DontCenter, &Self::SetDontCenter);
}

void TGeneralFormatedTextBlockInterpret::declareProperties(PropertyTable<TGeneralFormatedTextBlockInterpret> &t)
{
    t.add("TextBlock", &Self::TextBlock, &Self::SetTextBlock);
    t.add("AbsSize", &Self::AbsSize, &Self::SetAbsSize);
}

namespace {

// The text value of a property read as a number; raises when it is none.
double numberOf(const TElement *e, const QString &property)
{
    const QString text = e->GetPropertyStringByName(property).trimmed();
    bool ok = false;
    double v = text.toDouble(&ok);
    // The first read knows only the decimal point, so "12,5" fails there and is read as 12.5 here.
    // "1.234,5" becomes "1.234.5" and still fails.
    if (!ok)
        v = QString(text).replace(u',', u'.').toDouble(&ok);
    // Empty text fails both reads, so a missing value raises instead of passing for 0.
    if (!ok)
        throw EPluvoError(QStringLiteral("Hodnota '%1' vlastnosti %2 není číslo").arg(text, property));
    return v;
}

// The reference scale of sizes: the projection's own scale with AbsSize,
// else its reference scale.
double sizeFactor(TDevice *device, bool absSize)
{
    TPageProjection *p = device->Projection();
    return absSize ? p->Scale() : p->VirtualScale();
}

} // namespace

// ------------------------------------------------------------- general

void TGeneralInterpret::SetFileName(const QString &fileName)
{
    // Each run has an interpreter of its own, apart from the CommandLine child. It is freed
    // whether the script ends or raises, and the exception goes on to the caller.
    auto *interpreter = new TCommandLine;
    interpreter->SetActiveElement(this);
    try {
        interpreter->SetFileName(fileName);
        interpreter->DoIt();
    } catch (...) {
        delete interpreter;
        throw;
    }
    delete interpreter;
}

void TGeneralInterpret::SetInsideClassName(const QString &name)
{
    // Only the class pointer is kept; InsideClassName reads the name back from it.
    m_insideClass = GetRegisteredClass(name);
}

void TGeneralInterpret::SetProcessClassName(const QString &name)
{
    m_processClass = GetRegisteredClass(name);
}

TCommandLine *TGeneralInterpret::CommandLine()
{
    // Creation runs only when getOrFind comes back empty, so a second read does not make a second
    // interpreter.
    if (!m_commandLine.getOrFind(*this))
        m_commandLine.getOrCreate(*this);
    return m_commandLine;
}

bool TGeneralInterpret::QGoInside(TElement *element)
{
    // With no class set the answer is false for every element, so an unconfigured renderer enters
    // nothing.
    return element && m_insideClass && element->InheritsFrom(*m_insideClass);
}

bool TGeneralInterpret::QProcessBefore(TElement *element)
{
    // An unset class again means no element is taken. IsItsClass answers through this method, so
    // both change together.
    return element && m_processClass && element->InheritsFrom(*m_processClass);
}

void TGeneralColorInterpret::SetPalette(TColorPalette *palette)
{
    m_palette.replace(*this, palette);
}

// --------------------------------------------------------------- label

QString TGeneralTextInterpret::LabelText(TElement *element) const
{
    // The parts, cut at commas outside quotes.
    QStringList parts;
    QString part;
    // Holds the open quote character and is null outside quotes, so a comma inside a literal does
    // not cut it: 'No., ',NAME gives the two parts 'No., ' and NAME.
    QChar quote;
    for (QChar c : m_propText) {
        if (!quote.isNull()) {
            // A doubled quote closes the literal and reopens it at once, so 'it''s' stays one part
            // with all its quotes, ready for the second loop.
            if (c == quote)
                quote = QChar();
            part += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            part += c;
        } else if (c == u',') {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part has no comma after it. An empty PropText still gives one empty part, and so a
    // label of a single blank.
    parts << part;

    QString text;
    for (QString p : parts) {
        p = p.trimmed();
        if (!p.isEmpty() && (p[0] == u'\'' || p[0] == u'"')) {
            // Drops the outer quotes and makes doubled ones single: 'it''s' becomes it's. A
            // literal without a closing quote runs to the end of its part.
            const QChar q = p[0];
            QString literal = p.mid(1);
            if (literal.endsWith(q))
                literal.chop(1);
            text += literal.replace(QString(2, q), QString(q));
        } else if (!p.isEmpty()) {
            text += element->GetPropertyStringByName(p);
        }
        // Empty parts add their blank too, so NAME,,NO puts two blanks between the values.
        text += u' ';
    }
    return text;
}

void TGeneralTextInterpret::writeLabel(TElement *e)
{
    TDevice *device = Device();
    if (!device)
        throw EPluvoError(QStringLiteral("Chybí zařízení"));
    // Height, font and colour matter only on a canvas. Other devices get just text and position,
    // so a bad height value does not cost them the label.
    if (dynamic_cast<TCanvasDevice *>(device)) {
        const double h = PropHeight().isEmpty() ? ValHeight() : numberOf(e, PropHeight());
        // Written as a negation so that NaN stops here along with zero and negative heights.
        if (!(h > 0))
            return;
        const int pixels = device->Projection()->GetPageLengthVert1(h * sizeFactor(device, m_absSize));
        if (QFont *font = device->GetFont()) {
            // Qt rejects a pixel size below 1, so a tiny height is raised to 1, and abs drops any
            // sign left by the vertical conversion.
            font->setPixelSize(std::max(1, std::abs(pixels)));
            font->setFamily(m_propFont.isEmpty() ? m_valFont : e->GetPropertyStringByName(m_propFont));
        }
        const int colour = PropColor().isEmpty() ? Color() : int(numberOf(e, PropColor()));
        device->SetTextColor(quint32(colour));
    }
    const QString text = LabelText(e);
    std::vector<TDoubleCoord> points;
    auto *mapObject = dynamic_cast<TGeometryElement *>(e);
    auto *multi = mapObject ? dynamic_cast<TMultiAreaElement *>(mapObject->Geometry()) : nullptr;
    // A multi-area repeats the label at the reference point of each part and does not read PropX
    // and PropY; without parts nothing is written.
    if (multi) {
        for (TElement *part : multi->Children())
            if (auto *area = dynamic_cast<TRectEntity *>(part))
                points.push_back({area->AbsRefX(), area->AbsRefY()});
    } else {
        // The fixed ValX and ValY are not consulted for labels.
        points.push_back({numberOf(e, PropX()), numberOf(e, PropY())});
    }
    for (TDoubleCoord p : points) {
        // Shifts the start half the width left and half the height up, as model Y grows upwards: a
        // text 40 wide and 10 high at (100, 50) starts at (80, 55). The sizes are measured with
        // the device's font, so the font has to be set before this loop.
        if (!m_dontCenter) {
            p.X -= device->TextModelWidth(text) / 2;
            p.Y += device->TextModelHeight(text) / 2;
        }
        device->TextOut(text, p.X, p.Y);
    }
}

void TGeneralTextInterpret::Process(TElement *element)
{
    try {
        writeLabel(element);
    } catch (const std::exception &) {
        // An element whose values do not make a label is left without one.
    }
}

// ---------------------------------------------------------- text block

TFormatedTextBlock *TGeneralFormatedTextBlockInterpret::TextBlock()
{
    if (!m_block.getOrFind(*this))
        m_block.getOrCreate(*this);
    return m_block;
}

void TGeneralFormatedTextBlockInterpret::SetTextBlock(TFormatedTextBlock *block)
{
    m_block.replace(*this, block);
}

void TGeneralFormatedTextBlockInterpret::writeBlock(TElement *e)
{
    TDevice *device = Device();
    // A null device fails this cast as well, so it needs no test of its own.
    if (!dynamic_cast<TCanvasDevice *>(device))
        return;
    TFormatedTextBlock *block = TextBlock();
    const TParagraphStyle *style = block->GetParagraphStyle();
    if (!style)
        return;
    // A zero TextHeight selects pixel mode, where TextSize and LineSize are taken as pixels.
    // Otherwise TextHeight and LineHeight are lengths scaled by the projection.
    const bool pixelMode = style->TextHeight() == 0;
    if (pixelMode && style->TextSize() == 0)
        return;
    TPageProjection *projection = device->Projection();
    // Both names are needed: with only PropX given, both coordinates come from ValX and ValY.
    const bool fromProps = !PropX().isEmpty() && !PropY().isEmpty();
    double x0 = fromProps ? numberOf(e, PropX()) : ValX();
    double y0 = fromProps ? numberOf(e, PropY()) : ValY();
    int fontPixels = 0;
    double step = 0;
    if (pixelMode) {
        fontPixels = style->TextSize();
        step = style->LineSize();
        // Coordinates from properties are in the model and must be projected, while the fixed ones
        // already count as pixels and are only rounded.
        if (fromProps) {
            const QPoint p = projection->GetPagePoint(x0, y0);
            x0 = p.x();
            y0 = p.y();
        } else {
            x0 = RoundToPixel(x0);
            y0 = RoundToPixel(y0);
        }
    } else {
        const double factor = sizeFactor(device, m_absSize);
        fontPixels = projection->GetPageLengthVert1(style->TextHeight() * factor);
        step = style->LineHeight() * factor;
        // The point (0, 0) stands for no position and puts the block at the page's top left
        // corner. This holds for zeros read from properties too.
        if (x0 == 0 && y0 == 0) {
            const TPageRect &r = device->Page()->Rect();
            const TDoubleCoord topLeft = projection->GetModelPoint(r.Left, r.Top);
            x0 = topLeft.X;
            y0 = topLeft.Y;
        }
    }
    if (QFont *font = device->GetFont()) {
        font->setPixelSize(std::max(1, std::abs(fontPixels)));
        font->setFamily(style->FontName());
    }
    device->SetTextColor(quint32(style->TextColor()));

    double y = y0;
    // Takes x by reference so that each piece starts where the last one ended: pieces 30 and 20
    // wide starting at 10 are written at 10 and 40, and x ends at 60. Empty text leaves x alone.
    const auto write = [&](double &x, const QString &text) {
        if (text.isEmpty())
            return;
        if (pixelMode) {
            device->TextOutDevice(RoundToPixel(x), RoundToPixel(y), text);
            x += device->TextWidth(text);
        } else {
            device->TextOut(text, x, y);
            x += device->TextModelWidth(text);
        }
    };
    for (TElement *child : block->Children()) {
        auto *paragraph = dynamic_cast<TParagraph *>(child);
        if (!paragraph)
            continue;
        // Each paragraph is one line and starts again at the left edge; an empty one still moves y
        // on below.
        double x = x0;
        write(x, paragraph->Text());
        for (TElement *piece : paragraph->Children()) {
            auto *text = dynamic_cast<TFormatedText *>(piece);
            if (!text || dynamic_cast<TParagraph *>(piece))
                continue;
            // The piece's own name is the property to read. The value is written into the block
            // itself, so after drawing the block keeps the text of the last element.
            if (dynamic_cast<TVariableText *>(text))
                text->SetText(e->GetPropertyStringByName(text->GetName()));
            write(x, text->Text());
        }
        // Device Y grows downwards and model Y upwards, hence the sign: with a step of 12, the
        // line after 100 is at 112 in pixel mode and at 88 in the model.
        y += pixelMode ? step : -step;
    }
}

void TGeneralFormatedTextBlockInterpret::Process(TElement *element)
{
    try {
        writeBlock(element);
    } catch (const std::exception &) {
        // A block whose values cannot be read is left unwritten.
    }
}

} // namespace pluvo
