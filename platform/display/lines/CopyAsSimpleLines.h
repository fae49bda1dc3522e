#pragma once

// A rendered layer turned into plain lines: a device that collects what a
// renderer draws as polylines (each move starts a new line, each draw adds
// a vertex to it; a draw before any move records nothing), and the tool that renders every element of a layer through
// it and makes a plain TopoL line of each polyline drawn. Line signatures,
// hatches and symbols so become ordinary line objects.

#include "platform/display/e_Device.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/display/t_Interpret.h"

#include <memory>
#include <vector>

namespace pluvo {

class TBoxRun;
class TPolyLineElement;

class TPolyLine_Device : public TDevice_Device {
    PLUVO_CLASS(TPolyLine_Device, TDevice_Device)
public:
    // A stroke still being drawn goes into Lines as it stands.
    ~TPolyLine_Device() override;

    // The entity receiving the polylines; the device becomes one of its
    // owners. A stroke being drawn stays with the entity set before.
    TEntity *Lines() const { return m_lines.get(); }
    void SetLines(TEntity *lines);

    // Finishes the current polyline and starts a new one at the point
    // (nothing without Lines); the polyline is made by the first draw after
    // it, so a lone point leaves none. Not passed to the inner device.
    void MoveTo(double x, double y) override;
    // Adds the point to the current polyline; nothing without one or a
    // move before it. Not passed to the inner device.
    void LineTo(double x, double y) override;
    void MoveToDevice(int x, int y) override;
    void LineToDevice(int x, int y) override;
    // A whole vertex list drawn at once is one polyline of its own.
    void Polyline(TEntity *entity) override;
    // Forgets the current polyline; a move not drawn from yet is left in
    // Lines as a one-vertex polyline.
    void Reset() override;
    // Finishes the current polyline (it stays current, so a later draw
    // extends it), forgets a move not drawn from and updates the rectangle
    // of Lines; nothing without Lines.
    void Close() override;
    // The polyline being drawn, or none.
    TPolyLineElement *ActiveLine() const;

protected:
    // A stroke still being drawn goes into Lines before the children go.
    void beforeFree() override;

private:
    // A stroke is kept as its points while it is drawn, and becomes a
    // polyline of Lines in one step when it is finished: its vertices,
    // box and label point made at once, with no polyline to look up again
    // at each draw. A polyline is looked up only when it was made before
    // the stroke ended (ActiveLine, or Close with a draw after it).
    //
    // Makes the stroke drawn so far a polyline of Lines, its box and label
    // point computed when finished; none (the stroke is dropped) without
    // Lines. The stroke is forgotten either way.
    TPolyLineElement *strokeToLine(bool finished);
    // The stroke drawn so far goes into Lines unfinished, a lone point only
    // when `lonePoint`.
    void keepStroke(bool lonePoint);
    // Finishes the stroke or the current polyline; the polyline made or
    // finished is current afterwards.
    void finish();
    // The polyline made before its stroke ended while it still belongs to
    // Lines, else none.
    TPolyLineElement *drawnLine() const;
    void forgetLine();

    ChildField<TEntity> m_lines;
    WeakRef<TPolyLineElement> m_current; // one of Lines' children while drawn
    // The stroke not yet made a polyline: x and y of each point, from the
    // move that started it. Empty while none is drawn.
    std::vector<double> m_stroke;
};

// The strokes a renderer drew, as plain numbers: the points of every stroke
// side by side, in blocks of a bounded size (a layer's strokes are
// millions: no list is copied as it grows). A finished stroke becomes a
// line with its box and label point; an unfinished one (left over when the
// drawing stopped) becomes a bare vertex list.
struct StrokeRecord {
    struct Stroke {
        int first = 0; // the index of its first point in its block
        int count = 0;
        bool finished = false;
    };
    static constexpr int kBlockStrokes = 2048;
    struct Block {
        std::vector<double> xy; // x and y of each point
        std::vector<Stroke> strokes;
    };
    std::vector<Block> blocks; // all full but the last
    // The room of a block given up, for the next block to take.
    Block spare;

    int Count() const
    {
        return blocks.empty() ? 0 : int(blocks.size() - 1) * kBlockStrokes + int(blocks.back().strokes.size());
    }
    // Not of a block given up.
    const Stroke &At(int index) const
    {
        return blocks[size_t(index / kBlockStrokes)].strokes[size_t(index % kBlockStrokes)];
    }
    // The block where the next stroke goes.
    Block &BlockForNext();
    // A block whose strokes its owner has taken (made lines of, say) is
    // given up: it stays in the list, empty, while its room takes the
    // strokes of the next block begun, whose memory then is neither asked
    // for anew nor cold. A full block given up still counts its strokes in
    // Count; the last one does not.
    void Recycle(int index);
};

// Records what a renderer draws as strokes, as TPolyLine_Device would
// collect them (a move starts a stroke, a move right after a move replaces
// it, a lone move leaves none, a whole vertex list is a stroke of its own),
// but as numbers in a record shared with the caller instead of polylines:
// the caller makes the lines afterwards, each built once in its final
// place. Unlike TPolyLine_Device a draw without a move before it records
// nothing, also after Close.
class TStrokeRecorder_Device : public TDevice_Device {
    PLUVO_CLASS(TStrokeRecorder_Device, TDevice_Device)
public:
    TStrokeRecorder_Device();
    // A stroke still being drawn goes into the record unfinished.
    ~TStrokeRecorder_Device() override;

    // The record the strokes go to; it outlives the device when the caller
    // keeps it.
    const std::shared_ptr<StrokeRecord> &Record() const { return m_record; }

    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void MoveToDevice(int x, int y) override;
    void LineToDevice(int x, int y) override;
    void Polyline(TEntity *entity) override;
    // The stroke being drawn goes into the record unfinished, a move not
    // drawn from yet as a stroke of one point.
    void Reset() override;
    // Finishes the stroke being drawn; a lone move leaves none.
    void Close() override;

protected:
    void beforeFree() override;

private:
    // The points of the stroke being drawn are the last ones of the
    // record's last block, from m_pending on; -1 while none is drawn.
    int pendingPoints() const;
    void endPending(bool finished, int leastPoints);
    // The points of the last block, where the stroke being drawn goes.
    std::vector<double> &drawnPoints() { return m_record->blocks.back().xy; }

    std::shared_ptr<StrokeRecord> m_record;
    int m_pending = -1;
};

class TCopyAsSimpleLines : public TTool {
    PLUVO_CLASS(TCopyAsSimpleLines, TTool)
public:
    TDevice *Device() const { return m_device.get(); }
    void SetDevice(TDevice *device) { m_device = device; }
    QString InterpretName;
    QString Comment;
    // The renderer of the last run.
    TInterpret *Interpret() const { return m_interpret.get(); }

    // Error 1 without Device, with an Input that is not an entity or an
    // Output that is not an entity (an empty Output becomes a new
    // collection held by the tool).
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    WeakRef<TDevice> m_device;
    ChildField<TInterpret> m_interpret;
    ChildField<TEntity> m_madeOutput;
};

// A renderer that draws nothing and lists what a drawing pass walks: one
// line "TDI: <name>" per element on a text-file device; on any other device
// it does nothing.
class TTextDeviceInterpret : public TInterpret {
    PLUVO_CLASS(TTextDeviceInterpret, TInterpret)
public:
    void Process(TElement *element) override;
};

// Moves polylines of `collected`, from the last towards the first, each
// into a new plain TopoL line (Druh 1, Barva 13, Znacka 0) added to
// `output`: at most `most` of them (all when negative). Other elements met
// on the way are freed and count as moved. Nothing here lets the window
// messages run, so a caller showing progress moves the polylines in runs
// and looks at both entities again between them. Answers how many it took.
int PolylinesToPlainLines(TEntity &collected, TEntity &output, int most = -1);

// Makes plain TopoL lines (as PolylinesToPlainLines) of the recorded
// strokes from the index `last` towards the first, at most `most` of them,
// each added to `output` as soon as it is made (a plain geometry collection
// takes those of one block together, in the same order, once they are
// made). With `boxes`, the valid boxes of the lines made are taken there,
// as an owner's UpdateRect would take them. Answers how many it made.
int StrokesToPlainLines(const StrokeRecord &record, int last, int most, TEntity &output, TBoxRun *boxes = nullptr);

// The plain lines of every stroke of a block, made from its last stroke to
// its first and appended to `lines`, held by nothing: the caller's to add
// or free (those made before a failure stay in `lines`). With `boxes`, as
// StrokesToPlainLines.
void BlockToPlainLines(const StrokeRecord::Block &block, std::vector<TElement *> &lines, TBoxRun *boxes = nullptr);

void RegisterCopyAsSimpleLinesClasses();

} // namespace pluvo
