#include "platform/display/topol/t_TopoLInterprets.h"

#include "platform/display/Colors.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/e_TopoLElement.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

namespace pluvo {

namespace {
Q_LOGGING_CATEGORY(lcTopoL, "vorem.display.topol")
} // namespace

PLUVO_DEFINE_CLASS(TInterpretTopObject, TRectInterpret, "t_TopoLInterprets")
PLUVO_DEFINE_CLASS(TInterpretTopBodu, TInterpretTopObject, "t_TopoLInterprets")

void TInterpretTopObject::declareProperties(PropertyTable<TInterpretTopObject> &t)
{
    t.add("Color", &Self::Color, &Self::SetColor);
    t.add("UseColor", &Self::UseColor, &Self::SetUseColor);
    t.add("Symbol", &Self::Symbol, &Self::SetSymbol);
    t.add("UseSymbol", &Self::UseSymbol, &Self::SetUseSymbol);
    t.add("FillBackGround", &Self::FillBackGround, &Self::SetFillBackGround);
}

void TInterpretTopBodu::declareProperties(PropertyTable<TInterpretTopBodu> &) {}

void TInterpretTopObject::TakeOverrides(const LayerOverrides<bool> &layer)
{
    m_useColor = layer.UseColor();
    m_color = quint32(layer.Color());
    m_useSymbol = layer.UseSymbol();
    m_symbol = qint16(layer.Symbol());
}

bool TInterpretTopBodu::IsItsClass(TElement *element)
{
    return dynamic_cast<TTopolPointElement *>(element) || dynamic_cast<TPointCollection *>(element);
}

bool TInterpretTopBodu::QGoInside(TElement *element)
{
    return dynamic_cast<TPointCollection *>(element) != nullptr;
}

bool TInterpretTopBodu::QProcessBefore(TElement *element)
{
    if (auto *collection = dynamic_cast<TPointCollection *>(element)) {
        TakeOverrides(*collection);
        return false;
    }
    return dynamic_cast<TTopolPointElement *>(element) != nullptr;
}

void TInterpretTopBodu::DoIt()
{
    // One element given by a walking renderer is drawn; a collection is
    // walked.
    if (dynamic_cast<TTopolPointElement *>(Input()))
        Process(Input());
    else
        TRectInterpret::DoIt();
}

void TInterpretTopBodu::Reset(TDevice *device)
{
    TInterpretTopObject::Reset(device);
    const QString list = QDir(ServiceDirectory()).filePath(QStringLiteral("Fonty.txt"));
    if (QFile::exists(list)) {
        auto *symbols = new TTopoLSymbols;
        symbols->SetName(QStringLiteral("Symbols"));
        m_symbols.replace(*this, symbols);
        try {
            symbols->CreateAll(list);
        } catch (const std::exception &e) {
            qCDebug(lcTopoL) << "symbol list not read:" << e.what();
        }
    }
    if (TTopoLSymbols *s = m_symbols.get())
        s->SetDevice(device);
}

void TInterpretTopBodu::Close()
{
    m_symbols.replace(*this, nullptr);
    TInterpretTopObject::Close();
}

void TInterpretTopBodu::Process(TElement *element)
{
    auto *point = dynamic_cast<TTopolPointElement *>(element);
    if (!point) {
        TInterpretTopObject::Process(element);
        return;
    }
    TDevice *device = Device();
    TGeometry *geometry = point->Geometry();
    if (!device || !geometry)
        return;
    try {
        if (!NoRect()) {
            const TDoubleRect box = point->GetRect()->DoubleRect();
            const TDoubleRect &r = Rect();
            if (box.MinX < r.MinX || box.MaxX > r.MaxX || box.MinY < r.MinY || box.MaxY > r.MaxY)
                return;
        }
        const int code = UseSymbol() ? Symbol() : point->Znacka();
        QPen pen(RGBToQColor(UseColor() ? Color() : ColorCodeToColor(point->Barva())));
        pen.setStyle(Qt::SolidLine);
        device->SetPen(pen);
        TTopoLSymbols *symbols = m_symbols.get();
        if (symbols && code >= 1000) {
            symbols->InterpretSymbol(geometry, code);
            return;
        }
        TPageProjection *projection = device->Projection();
        const int px = projection->GetPageX(geometry->AbsRefX()), py = projection->GetPageY(geometry->AbsRefY());
        device->MoveToDevice(px - 5, py);
        device->LineToDevice(px + 6, py);
        device->MoveToDevice(px, py - 5);
        device->LineToDevice(px, py + 6);
    } catch (const std::exception &e) {
        qCDebug(lcTopoL) << "point not drawn:" << e.what();
    }
}

void RegisterDisplayTopoLClasses()
{
    RegisterElementClasses<TInterpretTopObject, TInterpretTopBodu>();
}

} // namespace pluvo
