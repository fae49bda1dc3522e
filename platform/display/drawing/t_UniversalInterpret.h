#pragma once

// The universal renderer: walks an element tree pass by pass and lets the
// renderer the interpret script binds to each element (or the renderer of
// the interpret layer the element lies in) draw it. Every 200 ms of drawing
// it posts tm_RePaint to its owners and lets pending messages run, so a
// window can show the picture drawn so far and break the drawing. On
// request it draws through a tile device.
//
// A break ends only the pass it happens in; the following passes (and
// tiles) are drawn. A break with st_BREAK_AND_DOIT asks for the whole
// drawing again once the running one is over. A review that arrives while
// the renderer draws changes nothing: the picture is never cleared under a
// running drawing.

#include "platform/display/drawing/ChildBoxGrid.h"
#include "platform/display/drawing/e_Timers.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/output/e_TileDevices.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pluvo {

class TUniversalInterpret : public TInterpret {
    PLUVO_CLASS(TUniversalInterpret, TInterpret)
public:
    TUniversalInterpret();
    ~TUniversalInterpret() override;

    TInterpretScript *Script() const { return m_script.get(); }
    // The previous script is freed; the new one becomes a child.
    void SetScript(TInterpretScript *script);
    // Made on first use, Interval 200.
    TTickElement *Timer();
    bool CanGoInside() const { return m_canGoInside; }
    void SetCanGoInside(bool on) { m_canGoInside = on; }
    quint16 Counter() const { return m_counter; }
    TInterpret *Interpret() const { return m_interpret.get(); }
    bool Tile() const { return m_tile; }
    void SetTile(bool on) { m_tile = on; }
    bool TilePart() const { return m_tilePart; }
    void SetTilePart(bool on) { m_tilePart = on; }
    // Made on first use as a transparent tile device.
    TTileDevice *TileDevice();
    // Only tile devices are taken; the previous one is freed.
    void SetTileDevice(TDevice *device);
    bool InterpretByLayer() const { return m_byLayer; }
    QString LayerClassName() const { return m_layerClass ? m_layerClass->name : QString(); }
    void SetFrameElement(TElement *element);

    void DoIt() override;
    void SetBreakWork(bool on) override;
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    bool QProcessAfter(TElement *element) override;
    void Process(TElement *element) override;
    void GoInside(TElement *element) override;
    // In a SteadyWalksScope, the children of a large collection that
    // would not be left out by the rectangle drawn (see ChildIndex).
    bool ChildrenToVisit(TEntity *entity, std::vector<int> &indices) override;
    void BeforeDoIt() override;
    void AfterDoIt() override;
    void On_tm_ReView(TPluvoMessage *&message, bool &handled) override;
    void On_tm_ReViewByElement(TPluvoMessage *&message, bool &handled) override;
    void RequestRedraw() override { m_redrawWanted = true; }

    void TransparencyBegin(int percent);
    void TransparencyEnd();

    // The tile texts of the last tiled drawing ("Interpretace 1. dlaždice
    // z 4" ...), empty for one tile.
    const QStringList &TileTexts() const { return m_tileTexts; }

private:
    // A layer entered by QProcessBefore, with what it changed.
    struct EnteredLayer {
        WeakRef<TInterpretLayer> layer;
        bool byLayer = false;
        bool scaleSet = false;
        double backScale = 0;
    };
    void runPasses();
    void drawBy(TInterpret *renderer, TElement *element);
    void leaveLayer(EnteredLayer &entered);
    // Whether a visible layer is drawn in the current pass: in a script of
    // several passes a layer whose own renderer fills areas draws in the
    // first, one whose renderer writes labels in the last, so that no
    // layer's fill covers another's labels; any other layer in every pass.
    bool layerInThisPass(const TInterpretLayer &layer) const;
    // Leaves the layers a broken walk left entered.
    void unwindLayers();
    // Whatever the walk holds further up is still there.
    bool pathAlive() const;
    void giveMessagesATurn();
    // What the walk needs to know of an element's class: whether it is a
    // layer or an entity, and the renderer the script's pass binds to it.
    // Looked up once per class and pass; forgotten whenever messages had a
    // turn here (the script may have changed), and looked up again when
    // the renderer has gone meanwhile.
    struct ClassChoice {
        bool layer = false;
        bool entity = false;
        bool rendererKnown = false;
        // The class's renderer does not hold for every element of it: an
        // instance node binds one of them to its own renderer.
        bool byElement = false;
        bool hasRenderer = false;
        WeakRef<TInterpret> renderer;
    };
    ClassChoice &choiceFor(const TElement *element);
    TInterpret *rendererFor(TInterpretScript *script, TElement *element);
    void forgetChoices()
    {
        m_choices.clear();
        m_lastClass = nullptr;
        m_lastChoice = nullptr;
    }

    // What the walk learnt of the children of a large collection in one
    // pass, kept from walk to walk while a SteadyWalksScope lives: which
    // children a renderer leaves out by a box (filed in a grid per
    // renderer) and which must be visited whatever the rectangle (layers,
    // children no renderer takes or the renderer does not leave out by a
    // box). A walk then asks each renderer's grid for its rectangle and
    // visits only those children, in their order.
    struct ChildIndex {
        struct Part {
            WeakRef<TInterpret> renderer;
            ChildBoxGrid grid;
        };
        // A child filed in a part's grid: its class (which decided its
        // renderer) and the box it was filed by.
        struct Filed {
            const ClassInfo *cls;
            TDoubleRect box;
            int position;
            int part;
        };
        WeakRef<TEntity> collection;
        WeakRef<TInterpretScript> script;
        // The children as they were listed when the index was made.
        std::vector<TElement *> children;
        std::vector<Part> parts;
        std::vector<Filed> filed;
        // Ascending.
        std::vector<int> always;
        // Messages had a turn and some vertex changed since the index was
        // last asked: before it answers again, every filed child is checked.
        bool recheck = false;
    };
    std::unique_ptr<ChildIndex> makeChildIndex(TEntity *entity, TInterpretScript *script);
    // Whether every filed child still has its class and its box (the
    // children list is compared by the caller).
    static bool filedStillHold(const ChildIndex &index);

    ChildField<TInterpretScript> m_script;
    ChildField<TTickElement> m_timer;
    ChildField<TTileDevice> m_tileDevice;
    WeakRef<TInterpret> m_interpret;
    const ClassInfo *m_layerClass = nullptr;
    bool m_canGoInside = false;
    quint16 m_counter = 0;
    bool m_tile = false;
    bool m_tilePart = false;
    bool m_byLayer = false;
    bool m_drawing = false;
    bool m_redrawWanted = false;
    std::vector<EnteredLayer> m_layers;
    std::vector<WeakRef<TElement>> m_path;
    std::unordered_map<const ClassInfo *, ClassChoice> m_choices;
    // The class asked for last: neighbours in a layer are mostly of one
    // class (the map's entries keep their place when it grows).
    const ClassInfo *m_lastClass = nullptr;
    ClassChoice *m_lastChoice = nullptr;
    QStringList m_tileTexts;
    // By collection and pass; made for the scope below and forgotten when
    // it ends. When messages had a turn and some vertex moved or came to
    // be with it since the indexes were last asked (the walks of the
    // thread count such changes), each index is checked child by child at
    // its next use and made again only when a child's box or class changed.
    std::map<std::pair<const TEntity *, int>, std::unique_ptr<ChildIndex>> m_childIndexes;
    quint64 m_indexScope = 0;
    quint64 m_indexChanges = 0;
};

} // namespace pluvo
