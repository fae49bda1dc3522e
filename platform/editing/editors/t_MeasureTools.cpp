/*
 * Measures a length or an area from a shape the user draws with the inherited poly element editor.
 * TMeasureTool handles the life of the shape, the script and the drawing, while the two derived
 * tools supply the cursors, the message sent to the owners and the choice of line or polygon.
 * Drawing is done in XOR, so a shape must be drawn again unchanged before it is replaced or its
 * style changes.
 */
#include "platform/editing/editors/t_MeasureTools.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/world/e_World.h"

#include <QLocale>

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TMeasureTool, TPolyElementEditor, "t_MeasureTools")
PLUVO_DEFINE_CLASS_NOPROPS(TMeasureLengthTool, TMeasureTool, "t_MeasureTools")
PLUVO_DEFINE_CLASS(TMeasureAreaTool, TMeasureTool, "t_MeasureTools")

void TMeasureTool::declareProperties(PropertyTable<TMeasureTool> &t)
{
    t.readOnly("Length", &Self::Length);
    t.readOnly("LastLength", &Self::LastLength);
    t.readOnly("Area", &Self::Area);
    t.add("UserScript", &Self::UserScript, &Self::SetUserScript);
}

void TMeasureAreaTool::declareProperties(PropertyTable<TMeasureAreaTool> &t)
{
    t.add("UsePattern", &Self::UsePattern, &Self::SetUsePattern);
}

TMeasureTool::TMeasureTool()
{
    InitPolyElementEditor();
    SetCanCreateNewObject(true);
}

double TMeasureTool::Length() const
{
    return ElementLength();
}

double TMeasureTool::LastLength() const
{
    TPolyElement *poly = PolyElement();
    return poly ? poly->LastLength() : 0.0;
}

double TMeasureTool::Area() const
{
    return ElementArea();
}

void TMeasureTool::CreateNewObject()
{
    // Drawing the old shape again erases it, which works only while it is still the current
    // element.
    if (PolyElement())
        XORDraw();
    SetGElement(nullptr);
    SetPolyElement(new TPolyLineElement);
    // The indices belonged to the old shape's points, so both are reset along with it.
    m_actualCrdIndex = -1;
    m_movedCrdIndex = -1;
    SendInfo();
}

void TMeasureTool::ExecuteDialog()
{
    // RunMessages may destroy this tool, so the weak reference is checked before any member is
    // used again. The script is posted while the measured shape still exists; the reset comes
    // after.
    const WeakRef<TMeasureTool> self(this);
    if (!m_userScript.isEmpty()) {
        TWorld *world = World();
        if (TTechnology *main = world ? world->MainToolIfAny() : nullptr)
            PostTextMsg(tm_Run, m_userScript, main);
        RunMessages();
        if (!self)
            return;
    }
    CreateNewObject();
    ReturnToFlashTool(*this);
}

void TMeasureTool::On_DeActivate()
{
    // Erases and resets the shape before the base class deactivates the editor.
    CreateNewObject();
    TPolyElementEditor::On_DeActivate();
}

QString TMeasureTool::InfoText(double value) const
{
    const QLocale locale;
    // Joins the value and the last length with a colon, using the locale's number format: 12.5 and
    // 4 give "12.5:4" in English but "12,5:4" in German.
    return locale.toString(value, 'g', 15) + QLatin1Char(':') + locale.toString(LastLength(), 'g', 15);
}

void TMeasureTool::DrawMeasure(bool asArea, const QBrush &brush)
{
    TPolyElement *poly = PolyElement();
    TDevice *device = Device();
    if (!poly || !device || poly->GetCoordsCount() < 1)
        return;
    BeginXor(1, Qt::SolidLine, brush);
    const int n = poly->GetCoordsCount();
    // An area with two points is drawn as a line, and a single point shows only its markers.
    if (asArea && n >= 3)
        device->Polygon(poly);
    else if (n >= 2)
        device->Polyline(poly);
    DrawMarkers();
    EndXor();
    RepaintOwners();
}

// ------------------------------------------------------------- length

void TMeasureLengthTool::RegisterCursors()
{
    for (const char *name : {"LINESELECT", "MOVE_POINT", "INSERT_POINT", "SNAP_LPOINT", "SNAP_LBODY", "NOSELECT"})
        NewCursorname(QString::fromLatin1(name));
}

void TMeasureLengthTool::SendInfo()
{
    PostTextMsgToOwners(tm_LengthChanged, InfoText(Length()));
}

void TMeasureLengthTool::XORDraw()
{
    DrawMeasure(false, QBrush());
}

// --------------------------------------------------------------- area

void TMeasureAreaTool::RegisterCursors()
{
    // Only the first name differs from the length tool; the other five keep the same positions.
    for (const char *name : {"SELECTAREA", "MOVE_POINT", "INSERT_POINT", "SNAP_LPOINT", "SNAP_LBODY", "NOSELECT"})
        NewCursorname(QString::fromLatin1(name));
}

void TMeasureAreaTool::SendInfo()
{
    PostTextMsgToOwners(tm_AreaChanged, InfoText(Area()));
}

void TMeasureAreaTool::SetUsePattern(bool on)
{
    if (Active()) {
        // Erases with the old brush before the flag changes. Switching first would draw a
        // different fill over the old one and leave traces.
        XORDraw();
        m_usePattern = on;
        XORDraw();
    } else {
        m_usePattern = on;
    }
}

void TMeasureAreaTool::XORDraw()
{
    DrawMeasure(true, m_usePattern ? QBrush(EditorColor(Color()), Qt::DiagCrossPattern) : QBrush());
}

} // namespace pluvo
