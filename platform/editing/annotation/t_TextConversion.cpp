#include "platform/editing/annotation/t_TextConversion.h"

#include "platform/editing/annotation/t_TextAnnotation.h"

#include "platform/core/elements/ElementSlots.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/e_Device.h"
#include "platform/display/lines/CopyAsSimpleLines.h"
#include "platform/display/symbology/PointSymbols.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_BGIText.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/port/ui/Host.h"

#include <QDir>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pluvo {

PLUVO_DEFINE_CLASS(TBGIFTool, TTool, "t_TextConversion")
PLUVO_DEFINE_CLASS(TCheckTopolTextRectangle, TBGIFTool, "t_TextConversion")
PLUVO_DEFINE_CLASS(TSeparateNoNumberTexts, TCheckTopolTextRectangle, "t_TextConversion")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolTextToLines, TCheckTopolTextRectangle, "t_TextConversion")
PLUVO_DEFINE_CLASS(TTopolTextToShapes, TTopolTextToLines, "t_TextConversion")
PLUVO_DEFINE_CLASS(TTopolPointToLines, TTool, "t_TextConversion")
PLUVO_DEFINE_CLASS(TTopolPointToShapes, TTopolPointToLines, "t_TextConversion")

namespace {

// Progress and message pumping of the conversion runs: at every index
// divisible by 50.
bool convProgressStep(TTool &tool, int index, const WeakRef<TEntity> &walked)
{
    if (index % 50 != 0)
        return true;
    tool.SetProgress(index);
    const WeakRef<TTool> self(&tool);
    ProcessPendingMessages();
    return self && walked;
}

// The guards of a conversion run: Error 1 without a device, without an
// input entity or with an Output that is no entity (an empty Output
// becomes a new geometry collection held by the tool), else Error 0.
// Answers the output and the input, or no output.
TEntity *convStartRun(TTool &tool, TDevice *device, ChildField<TGeometryElementCollection> &made, TEntity *&input)
{
    tool.SetError(1);
    input = dynamic_cast<TEntity *>(tool.Input());
    if (!device || !input)
        return nullptr;
    if (!tool.Output()) {
        auto *collection = new TGeometryElementCollection;
        made.replace(tool, collection);
        tool.SetOutput(collection);
    }
    auto *output = dynamic_cast<TEntity *>(tool.Output());
    if (output)
        tool.SetError(0);
    return output;
}

QString convName(int number, std::initializer_list<const char *> names)
{
    if (number < 0 || number >= int(names.size()))
        return QString();
    return QString::fromLatin1(names.begin()[number]);
}

// The attributes of a TopoL object as a property list of its own: what a
// shape made of it reads when it lacks a property itself.
TDynamicProperties *convPropertiesOf(const TTopoLElement &object)
{
    auto *list = new TDynamicProperties;
    list->SetPropertyIntByName(QStringLiteral("Druh"), object.Druh());
    list->SetPropertyIntByName(QStringLiteral("Barva"), object.Barva());
    list->SetPropertyIntByName(QStringLiteral("Znacka"), object.Znacka());
    if (auto *text = dynamic_cast<const TTopolTextElement *>(&object))
        list->SetPropertyStringByName(QStringLiteral("Text"), text->Text());
    return list;
}

// A closed polyline through the corners becomes the border of a new area,
// named and added to the output, or wrapped with the object's properties.
void convAddShape(const std::vector<TDoubleCoord> &corners, const QString &name, const TTopoLElement &object,
                  bool asGeometryElement, TEntity *output)
{
    auto *border = new TPolyLineElement;
    for (const TDoubleCoord &c : corners)
        border->AddXY(c.X, c.Y);
    border->AddXY(corners.front().X, corners.front().Y);
    border->RecalculateRect();
    border->CalculateLabelProps();
    auto *area = new TPolyLineAreaElement;
    area->AddPolyLine(border, true);
    area->RecalculateRect();
    area->CalculateLabelProps();
    if (asGeometryElement) {
        auto *element = new TPropertyGeometryElement;
        element->SetGeometry(area);
        element->SetProperties(convPropertiesOf(object));
        element->SetName(name);
        output->AddElement(element);
    } else {
        area->SetName(name);
        output->AddElement(area);
    }
}

void convUpdate(TEntity *output)
{
    if (auto *rect = dynamic_cast<TRectEntity *>(output))
        rect->ResetAndUpdate();
}

// The lines of the recorded strokes, made a block of strokes at a time,
// held by nothing until they go into the output: those of block b at b,
// from its last stroke to its first. Lines still held go when it goes.
class HeldStrokeLines {
public:
    HeldStrokeLines() = default;
    HeldStrokeLines(const HeldStrokeLines &) = delete;
    HeldStrokeLines &operator=(const HeldStrokeLines &) = delete;
    ~HeldStrokeLines()
    {
        for (const std::vector<TElement *> &block : m_blocks)
            for (TElement *line : block)
                delete line;
    }

    int Blocks() const { return int(m_blocks.size()); }
    // The lines of the record's next block, the block given up afterwards.
    void Make(StrokeRecord &record, TBoxRun &boxes)
    {
        const int b = Blocks();
        m_blocks.emplace_back();
        BlockToPlainLines(record.blocks[size_t(b)], m_blocks.back(), &boxes);
        record.Recycle(b);
    }
    // Adds the lines of the strokes from `last` down, `count` of them, to
    // the output, in that order: as StrokesToPlainLines adds them.
    void AddTo(TEntity &output, int last, int count)
    {
        const bool together = &output.classInfo() == &TGeometryElementCollection::staticClass();
        while (count > 0) {
            const int b = last / StrokeRecord::kBlockStrokes;
            const int start = b * StrokeRecord::kBlockStrokes;
            std::vector<TElement *> &block = m_blocks[size_t(b)];
            TElement **first = block.data() + (int(block.size()) - 1 - (last - start));
            const int n = std::min(count, last - start + 1);
            if (together) {
                try {
                    output.AddElementsRun(first, n);
                } catch (...) {
                    // Those before the one refused are the output's now.
                    for (int i = 0; i < n; ++i)
                        if (first[i]->GetOwnersCount() > 0)
                            first[i] = nullptr;
                    throw;
                }
                std::fill_n(first, n, nullptr);
            } else {
                for (int i = 0; i < n; ++i) {
                    std::unique_ptr<TElement> line(std::exchange(first[i], nullptr));
                    const KnownNotOwnerScope made(line.get(), &output);
                    output.AddElement(line.get());
                    line.release();
                }
            }
            // A block all of whose lines went lets go of its list.
            if (last - n < start)
                std::vector<TElement *>().swap(block);
            last -= n;
            count -= n;
        }
    }

private:
    std::vector<std::vector<TElement *>> m_blocks;
};

// Draws every element of the input on a stroke recorder (a child of the
// tool for the run) and makes each stroke a plain TopoL line of the
// output, the last drawn first. `attach` gives what draws a device, `draw`
// draws one element. A run of fewer than 51 elements shows no progress.
// The strokes are kept as numbers, and each block of them the recorder
// fills becomes lines at once, while its numbers are still at hand: the
// recorder then draws the next block's strokes into the same room. The
// lines go into the output once all are drawn.
void convStrokesToLines(TTool &tool, TDevice *target, TEntity *input, TEntity *output, const QString &comment,
                        const std::function<void(TDevice *)> &attach, const std::function<void(TElement *)> &draw)
{
    const WeakRef<TTool> self(&tool);
    const WeakRef<TEntity> walked(input);
    const WeakRef<TEntity> lines(output);
    auto *device = new TStrokeRecorder_Device;
    tool.AddElement(device);
    const WeakRef<TStrokeRecorder_Device> capture(device);
    // Shared with the device: the strokes stay when it goes meanwhile.
    const std::shared_ptr<StrokeRecord> record = device->Record();
    device->SetDevice(target);
    attach(device);
    // Each line takes a few small blocks of its own (its polyline, its
    // list, its direction): their slots come in stocks, not one by one.
    const ElementSlots::TakeBatch takenInStocks;
    HeldStrokeLines held;
    // The output's box at the end is the one its children give (Update of a
    // rect entity). The boxes of the lines made are gathered as they are
    // made, so that the million new lines are not read again for it, while
    // nothing else may have changed them: see below.
    TBoxRun boxes;

    const int count = input->GetCount();
    const bool small = count < 51;
    if (!small)
        tool.StartProgress(comment, 0, count - 1);
    device->Reset();
    // Only a progress step lets the window messages run: the layer is
    // looked up again after each.
    TEntity *drawn = input;
    for (int i = 0; i < count; ++i) {
        if (!small && i % 50 == 0) {
            if (!convProgressStep(tool, i, walked) || !capture)
                break;
            drawn = walked.get();
        }
        if (!drawn || i >= drawn->GetCount())
            break;
        draw(drawn->Get(i));
        // A block the recorder has filled (all but the last) becomes lines.
        while (held.Blocks() + 1 < int(record->blocks.size()))
            held.Make(*record, boxes);
    }
    if (!self)
        return;
    if (capture) {
        capture->Close();
        tool.FreeElement(capture.get());
    }
    // What draws goes back to the tool's device.
    attach(target);
    const int strokes = record->Count();
    while (held.Blocks() < int(record->blocks.size()))
        held.Make(*record, boxes);
    if (!small) {
        tool.SetProgress(0);
        tool.SetMaxProgress(strokes - 1);
    }
    // The output's list grows once for all the lines: a layer of texts
    // takes a million of them, and a list doubling its way there copies
    // itself into fresh memory again and again.
    if (auto *rect = dynamic_cast<TRectEntity *>(lines.get()); rect && strokes > 0)
        rect->ReserveChildren(rect->GetCount() + strokes);
    // The gathered boxes give the output's box while the output is a plain
    // geometry collection (whose Update is the rect entity's) listing what
    // it listed before and all the lines made, no turn of the messages
    // having moved a vertex meanwhile; otherwise its box is worked out anew
    // from all its children.
    const int listedBefore = lines ? lines->GetCount() : 0;
    int added = 0;
    bool gathered = lines && &lines->classInfo() == &TGeometryElementCollection::staticClass();
    // The lines go into the output from the last stroke to the first in
    // runs that end where the progress steps: before each index divisible
    // by 50, which may let the window messages run.
    for (int last = strokes - 1; last >= 0;) {
        if (!small && last % 50 == 0) {
            const std::uint64_t vertices = VertexGeneration::Current();
            if (!convProgressStep(tool, last, lines))
                break;
            gathered = gathered && VertexGeneration::Current() == vertices;
        }
        TEntity *to = lines.get();
        if (!to)
            break;
        const int run = small ? last + 1 : (last % 50 == 0 ? std::min(last + 1, 50) : last % 50);
        held.AddTo(*to, last, run);
        last -= run;
        added += run;
    }
    if (!self || !lines)
        return;
    if (gathered && added == strokes && lines->GetCount() == listedBefore + added) {
        auto &box = static_cast<TGeometryElementCollection &>(*lines.get());
        box.GetRect()->Reset();
        for (int i = 0; i < listedBefore; ++i)
            box.UpdateRect(box.Get(i));
        boxes.PutOn(box);
    } else {
        convUpdate(lines.get());
    }
}

} // namespace

// ------------------------------------------------------------------ TBGIFTool

void TBGIFTool::declareProperties(PropertyTable<TBGIFTool> &t)
{
    t.add("Device", &Self::Device, &Self::SetDevice).stored(false);
    t.add("Comment", &Self::Comment, &Self::SetComment);
}

void TBGIFTool::SetDevice(TDevice *device)
{
    m_device = device;
    if (TBGIFont *font = m_font.get())
        font->SetDevice(device);
}

TBGIFont *TBGIFTool::BGIF()
{
    if (!m_font.get()) {
        auto *font = new TBGIFont;
        font->SetDevice(m_device.get());
        m_font.replace(*this, font);
    }
    return m_font.get();
}

TBGIText *TBGIFTool::TextInfo()
{
    return m_textInfo.getOrCreate(*this, QStringLiteral("TextInfo"));
}

QString TBGIFTool::NumberToPropertyName(int number)
{
    return convName(number, {"Device", "Comment"});
}

void TBGIFTool::LoadTextInfo(TTopolTextElement *text)
{
    TBGIText *record = TextInfo();
    TopolTextToRecord(*text, *record);
    BGIF()->SetTextInfo(record);
}

bool TBGIFTool::ProgressStep(int index, const WeakRef<TEntity> &walked)
{
    return convProgressStep(*this, index, walked);
}

TEntity *TBGIFTool::AnnotationInput()
{
    auto *input = dynamic_cast<TEntity *>(Input());
    if (!input)
        return nullptr;
    if (!Device()) {
        port::showMessage(QStringLiteral("Create Annotation: No Device!"));
        return nullptr;
    }
    return input;
}

TEntity *TBGIFTool::StartRun(TEntity *&input)
{
    return convStartRun(*this, Device(), m_madeOutput, input);
}

// --------------------------------------------------- TCheckTopolTextRectangle

void TCheckTopolTextRectangle::declareProperties(PropertyTable<TCheckTopolTextRectangle> &t)
{
    t.add("InfoByDruh", &Self::InfoByDruh, &Self::SetInfoByDruh);
    t.add("ColorByDruh", &Self::ColorByDruh, &Self::SetColorByDruh);
}

QString TCheckTopolTextRectangle::NumberToPropertyName(int number)
{
    return convName(number, {"Device", "Comment", "InfoByDruh", "ColorByDruh"});
}

void TCheckTopolTextRectangle::CHeckRectangle(TTopolTextElement *text)
{
    auto *geometry = text ? dynamic_cast<TTextElement *>(text->Geometry()) : nullptr;
    if (!geometry || !Device())
        return;
    LoadTextInfo(text);
    TBGIFont *font = BGIF();
    TBGIText *record = TextInfo();
    if (m_infoByDruh) {
        font->NastavInfoPodleDruhu(record->Druh());
        TakeTextLayout(*record, *text);
        if (m_colorByDruh)
            text->SetBarva(record->Barva());
    }
    font->CalculateOpsanyObdelnik();
    geometry->SetByDoubleRect(record->GetRect()->DoubleRect());
    const TCoordinate *start = text->StartPoint();
    geometry->SetAbsRefX(start->GetX());
    geometry->SetAbsRefY(start->GetY());
}

void TCheckTopolTextRectangle::DoIt()
{
    if (auto *text = dynamic_cast<TTopolTextElement *>(Input())) {
        CHeckRectangle(text);
        return;
    }
    auto *input = dynamic_cast<TEntity *>(Input());
    if (!input)
        return;
    const WeakRef<TEntity> walked(input);
    const int count = input->GetCount();
    if (count > 100)
        StartProgress(Comment(), 0, count - 1);
    for (int i = 0; i < count && walked; ++i) {
        if (!ProgressStep(i, walked))
            return;
        if (i < input->GetCount())
            CHeckRectangle(dynamic_cast<TTopolTextElement *>(input->Get(i)));
    }
}

// ----------------------------------------------------- TSeparateNoNumberTexts

void TSeparateNoNumberTexts::declareProperties(PropertyTable<TSeparateNoNumberTexts> &t)
{
    t.field("Style", &Self::Style);
    t.field("Style1", &Self::Style1);
    t.field("AltStyle", &Self::AltStyle);
    t.field("AltStyle1", &Self::AltStyle1);
    t.field("NStyle", &Self::NStyle);
    t.field("NAltStyle", &Self::NAltStyle);
    t.field("LinkDistance", &Self::LinkDistance);
    t.readOnly("NModify", &Self::NModify);
    t.readOnly("Lins", &Self::Lins);
}

QString TSeparateNoNumberTexts::NumberToPropertyName(int)
{
    return QString();
}

TEntity *TSeparateNoNumberTexts::Lins()
{
    if (!m_lins.get()) {
        auto *lins = new TOwnerEntity;
        lins->SetName(QStringLiteral("LIN"));
        m_lins.replace(*this, lins);
    }
    return m_lins.get();
}

TSeparateNoNumberTexts::Pieces TSeparateNoNumberTexts::Scan(const QString &trimmed)
{
    Pieces p;
    int i = 0;
    const int n = int(trimmed.size());
    auto isDash = [](QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('_'); };
    auto skipSpaces = [&] {
        while (i < n && trimmed[i] == QLatin1Char(' '))
            ++i;
    };
    while (i < n && isDash(trimmed[i]))
        p.prefix += trimmed[i++];
    skipSpaces();
    while (i < n && trimmed[i] != QLatin1Char(' ') && !isDash(trimmed[i]) &&
           !(trimmed[i] >= QLatin1Char('0') && trimmed[i] <= QLatin1Char('9')))
        p.letters += trimmed[i++];
    skipSpaces();
    while (i < n && trimmed[i] != QLatin1Char(' ') && !isDash(trimmed[i]))
        p.number += trimmed[i++];
    skipSpaces();
    while (i < n && isDash(trimmed[i]))
        p.suffix += trimmed[i++];
    return p;
}

TTopolTextElement *TSeparateNoNumberTexts::placePiece(TTopolTextElement *from, const QString &piece, qint16 druh,
                                                      double x)
{
    auto *text = new TTopolTextElement;
    auto *geometry = new TTextElement;
    geometry->SetText(piece);
    text->SetGeometry(geometry);
    text->SetDruh(druh);
    text->SetBarva(from->Barva());
    text->SetDirection(from->Direction());
    text->SetTextAtrib(from->TextAtrib());
    text->SetCodePage(from->CodePage());
    text->SetStartPoint(new T2DCoordinate(x, from->StartPoint()->GetY()));
    CHeckRectangle(text);
    return text;
}

void TSeparateNoNumberTexts::split(TTopolTextElement *text, TEntity *input)
{
    if (!text || !text->Geometry())
        return;
    static const QString kTrimmed = QStringLiteral(" \u0000");
    QString trimmed = text->Text();
    while (!trimmed.isEmpty() && kTrimmed.contains(trimmed.front()))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && kTrimmed.contains(trimmed.back()))
        trimmed.chop(1);
    if (trimmed.isEmpty())
        return;
    const QChar first = trimmed.front();
    const bool digitFirst = first >= QLatin1Char('0') && first <= QLatin1Char('9');
    if (digitFirst && !trimmed.contains(QLatin1Char('-')) && !trimmed.contains(QLatin1Char('_')))
        return;
    ++m_nModify;
    {
        const WeakRef<TTopolTextElement> kept(text);
        SetProgressText(QString::number(m_nModify));
        ProcessPendingMessages();
        if (!kept)
            return;
    }
    const Pieces p = Scan(trimmed);
    const qint16 druh = text->Druh();
    const qint16 letterKind = qint16(druh == Style || druh == Style1 ? NStyle : NAltStyle);
    if (p.prefix.isEmpty() && p.number.isEmpty() && p.suffix.isEmpty()) {
        text->SetDruh(letterKind);
        CHeckRectangle(text);
        return;
    }
    auto rightEdge = [](TTopolTextElement *t) {
        auto *g = t->Geometry();
        return g ? g->MaxX() : t->StartPoint()->GetX();
    };
    double x = text->StartPoint()->GetX();
    if (!p.prefix.isEmpty()) {
        TTopolTextElement *piece = placePiece(text, p.prefix, druh, x);
        Lins()->AddElement(piece);
        x = rightEdge(piece) + LinkDistance;
    }
    if (!p.letters.isEmpty()) {
        TTopolTextElement *piece = placePiece(text, p.letters, letterKind, x);
        input->AddElement(piece);
        x = rightEdge(piece);
    }
    text->SetText(p.number);
    if (!p.number.isEmpty()) {
        text->SetStartPoint(new T2DCoordinate(x, text->StartPoint()->GetY()));
        CHeckRectangle(text);
        x = rightEdge(text) + LinkDistance;
    }
    if (!p.suffix.isEmpty())
        Lins()->AddElement(placePiece(text, p.suffix, druh, x));
}

void TSeparateNoNumberTexts::DoIt()
{
    auto *input = dynamic_cast<TEntity *>(Input());
    if (!Input())
        SetError(1);
    else if (!Device())
        SetError(2);
    else if (!input)
        SetError(3);
    else
        SetError(0);
    if (Error() != 0)
        return;
    const WeakRef<TEntity> walked(input);
    const int count = input->GetCount();
    if (count > 100)
        StartProgress(Comment(), 0, count - 1);
    m_nModify = 0;
    SetInfoByDruh(true);
    // Pieces added to the input during the run are not split again.
    for (int i = 0; i < count; ++i) {
        if (!ProgressStep(i, walked))
            return;
        auto *text = dynamic_cast<TTopolTextElement *>(input->Get(i));
        if (text && (text->Druh() == Style || text->Druh() == Style1 || text->Druh() == AltStyle ||
                     text->Druh() == AltStyle1))
            split(text, input);
        if (!walked)
            return;
    }
    for (int i = input->GetCount() - 1; i >= 0; --i) {
        if (!ProgressStep(i, walked))
            return;
        auto *text = dynamic_cast<TTopolTextElement *>(input->Get(i));
        if (text && text->Text().isEmpty())
            input->FreeElement(text);
    }
}

// ---------------------------------------------------------- TTopolTextToLines

QString TTopolTextToLines::NumberToPropertyName(int number)
{
    return convName(number, {"Device", "Comment", "Output"});
}

void TTopolTextToLines::DoIt()
{
    TEntity *input = nullptr;
    TEntity *output = StartRun(input);
    if (!output)
        return;
    TBGIFont *font = BGIF();
    convStrokesToLines(*this, Device(), input, output, Comment(), [font](TDevice *device) { font->SetDevice(device); },
                       [this, font](TElement *element) {
                           auto *text = dynamic_cast<TTopolTextElement *>(element);
                           if (!text || !text->Geometry())
                               return;
                           CHeckRectangle(text);
                           font->ZobrazText();
                       });
}

// --------------------------------------------------------- TTopolTextToShapes

void TTopolTextToShapes::declareProperties(PropertyTable<TTopolTextToShapes> &t)
{
    t.add("CreateGeometryElements", &Self::CreateGeometryElements, &Self::SetCreateGeometryElements);
}

QString TTopolTextToShapes::NumberToPropertyName(int number)
{
    return convName(number, {"Device", "Comment", "Output", "CreateGeometryElements"});
}

void TTopolTextToShapes::CreateShape(TTopolTextElement *text, TEntity *output)
{
    if (!text || !text->Geometry() || !Device() || !output)
        return;
    LoadTextInfo(text);
    const TextCorners c = BGIF()->OpsanyKosodelnik();
    convAddShape({c.A, c.B, c.C, c.D}, text->Text(), *text, m_createGeometryElements, output);
}

void TTopolTextToShapes::DoIt()
{
    TEntity *input = nullptr;
    TEntity *output = StartRun(input);
    if (!output)
        return;
    const WeakRef<TEntity> walked(input);
    const WeakRef<TEntity> target(output);
    const int count = input->GetCount();
    const bool shown = count > 50;
    if (shown)
        StartProgress(Comment(), 0, count - 1);
    for (int i = 0; i < count; ++i) {
        if (shown && !ProgressStep(i, walked))
            return;
        if (!walked || !target || i >= walked->GetCount())
            return;
        CreateShape(dynamic_cast<TTopolTextElement *>(walked->Get(i)), target.get());
    }
    convUpdate(target.get());
}

// -------------------------------------------------------- TTopolPointToLines

void TTopolPointToLines::declareProperties(PropertyTable<TTopolPointToLines> &t)
{
    t.add("Device", &Self::Device, &Self::SetDevice).stored(false);
    t.add("Comment", &Self::Comment, &Self::SetComment);
}

TTopolPointToLines::TTopolPointToLines()
{
    auto *symbols = new TTopoLSymbols;
    m_symbols.replace(*this, symbols);
    symbols->CreateAll(QDir(ServiceDirectory()).filePath(QStringLiteral("Fonty.txt")));
}

void TTopolPointToLines::SetDevice(TDevice *device)
{
    m_device = device;
    if (TTopoLSymbols *symbols = m_symbols.get())
        symbols->SetDevice(device);
}

QString TTopolPointToLines::NumberToPropertyName(int number)
{
    return convName(number, {"Device", "Comment", "Output"});
}

TEntity *TTopolPointToLines::StartRun(TEntity *&input)
{
    return convStartRun(*this, Device(), m_madeOutput, input);
}

bool TTopolPointToLines::ProgressStep(int index, const WeakRef<TEntity> &walked)
{
    return convProgressStep(*this, index, walked);
}

void TTopolPointToLines::DoIt()
{
    TEntity *input = nullptr;
    TEntity *output = StartRun(input);
    if (!output)
        return;
    TTopoLSymbols *symbols = Symbols();
    convStrokesToLines(*this, Device(), input, output, Comment(),
                       [symbols](TDevice *device) { symbols->SetDevice(device); },
                       [symbols](TElement *element) {
                           auto *point = dynamic_cast<TTopolPointElement *>(element);
                           if (point && point->Geometry())
                               symbols->InterpretSymbol(point->Geometry(), point->Znacka());
                       });
}

// ------------------------------------------------------- TTopolPointToShapes

void TTopolPointToShapes::declareProperties(PropertyTable<TTopolPointToShapes> &t)
{
    t.add("CreateGeometryElements", &Self::CreateGeometryElements, &Self::SetCreateGeometryElements);
}

QString TTopolPointToShapes::NumberToPropertyName(int number)
{
    return convName(number, {"Device", "Comment", "Output", "CreateGeometryElements"});
}

void TTopolPointToShapes::DoIt()
{
    TEntity *input = nullptr;
    TEntity *output = StartRun(input);
    if (!output)
        return;
    const WeakRef<TTopolPointToShapes> self(this);
    const WeakRef<TEntity> walked(input);
    const WeakRef<TEntity> target(output);
    auto *device = new TPolyLine_Device;
    AddElement(device);
    auto *scratch = new TGeometryElementCollection;
    AddElement(scratch);
    const WeakRef<TPolyLine_Device> capture(device);
    const WeakRef<TGeometryElementCollection> strokes(scratch);
    device->SetLines(scratch);
    device->SetDevice(Device());
    TTopoLSymbols *symbols = Symbols();
    symbols->SetDevice(device);

    const int count = input->GetCount();
    const bool shown = count > 50;
    if (shown)
        StartProgress(Comment(), 0, count - 1);
    device->Reset();
    for (int i = 0; i < count; ++i) {
        if (shown && !ProgressStep(i, walked))
            break;
        if (!capture || !strokes || !walked || !target || i >= walked->GetCount())
            break;
        auto *point = dynamic_cast<TTopolPointElement *>(walked->Get(i));
        if (!point || !point->Geometry())
            continue;
        // The box of this symbol's drawing alone.
        while (strokes->GetCount() > 0)
            strokes->FreeElementIndex(strokes->GetCount() - 1);
        capture->Reset();
        symbols->InterpretSymbol(point->Geometry(), point->Znacka());
        capture->Close();
        const bool drawn = strokes->GetCount() > 0;
        const TDoubleRect box = strokes->GetRect()->DoubleRect();
        while (strokes->GetCount() > 0)
            strokes->FreeElementIndex(strokes->GetCount() - 1);
        capture->Reset();
        // A code that draws nothing has no box: no shape.
        if (!drawn)
            continue;
        convAddShape({{box.MinX, box.MinY}, {box.MaxX, box.MinY}, {box.MaxX, box.MaxY}, {box.MinX, box.MaxY}},
                     QStringLiteral("%1:%2").arg(point->Druh()).arg(point->Znacka()), *point,
                     m_createGeometryElements, target.get());
    }
    if (!self)
        return;
    if (target)
        convUpdate(target.get());
    if (capture)
        FreeElement(capture.get());
    symbols->SetDevice(Device());
    if (strokes)
        FreeElement(strokes.get());
}

void RegisterAnnotationConversionClasses()
{
    RegisterElementClasses<TCheckTopolTextRectangle, TSeparateNoNumberTexts, TTopolTextToLines, TTopolTextToShapes,
                           TTopolPointToLines, TTopolPointToShapes, TCreateTextAnnotation,
                           TCreateTextsAndLinesFromTextAnnotation>();
    // The base of the stroke-font tools is never made by name.
    LeaveUnregistered<TBGIFTool>();
}

} // namespace pluvo
