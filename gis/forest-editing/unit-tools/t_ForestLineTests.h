#pragma once

// Five yes/no tools that judge one line of the forest map (its polyline
// geometry as Input). Result stays true unless the line meets the tool's
// condition: false always means the line is a boundary of the kind asked
// for (or lies in the named layer), so the tools filter the lines they
// answer false for. An Input that is no polyline answers true.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/core/values/e_ListElements.h"

#include <algorithm>
#include <vector>

namespace pluvo {

class TAreaElement;
class TPolyLineElement;
class Tgis_ForestUnit;

// Is the line a boundary of frame units? The unit on each side is the
// frame unit above the side's reference unit (by default the stand above
// the stand group); the line is a boundary when it has a unit on one side
// only or two different ones, and with KURespect also when the stand
// groups of its sides lie in different cadastral areas.
class TForestBorderTestTool : public TBooleanTool {
    PLUVO_CLASS(TForestBorderTestTool, TBooleanTool)
public:
    void DoIt() override;

    QString FrameClassName() const { return m_frameClassName; }
    void SetFrameClassName(const QString &v) { m_frameClassName = v; }
    QString RefFrameClassName() const { return m_refFrameClassName; }
    void SetRefFrameClassName(const QString &v) { m_refFrameClassName = v; }
    bool KURespect() const { return m_kuRespect; }
    void SetKURespect(bool v)
    {
        m_kuRespect = v;
        dropSideAnswers();
    }
    // The classes themselves: resolved from the names at the first run
    // that finds them unset, or set directly by the unit tools.
    const ClassInfo *FrameClass() const { return m_frameClass; }
    void SetFrameClass(const ClassInfo *c)
    {
        m_frameClass = c;
        dropSideAnswers();
    }
    const ClassInfo *RefFrameClass() const { return m_refFrameClass; }
    void SetRefFrameClass(const ClassInfo *c)
    {
        m_refFrameClass = c;
        dropSideAnswers();
    }

    // Resolves unset classes from their names (an unknown name shown once
    // per resolution), defaulting to the stand and the stand group.
    void ResolveClasses();
    // The test itself, on a polyline: true unless it is a boundary.
    bool TestLine(const TPolyLineElement &line) const;

    // With KeepSideAnswers, TestLine keeps what it found above each side's
    // area (the frame unit, the cadastral code) and answers the next line
    // bordering the area from it, for as long as no element gains or loses
    // an owner (OwnershipEpoch): a run over a layer asks about every area
    // from each line around it. The kept answers go when it is turned off
    // or the classes change.
    bool KeepSideAnswers() const { return m_keepSideAnswers; }
    void SetKeepSideAnswers(bool on);
    // Makes room for the answers of that many areas at once, for a run
    // that knows about how many it will meet (the table is not rebuilt as
    // it fills).
    void ReserveSideAnswers(int areas) { m_sideAnswers.reserve(size_t(std::max(areas, 0))); }
    // Runs add(), which gives a tested line object the owner newOwner, and
    // keeps the side answers valid across it when they were: an owner new
    // to the line that is no unit of the test's classes and has no owners
    // itself adds no unit above any area. When anything else moved meanwhile
    // (the count moved by more than the one owner), the answers go.
    template <typename Add> void KeepAnswersOver(const TElement &newOwner, Add &&add)
    {
        const bool keep = sideAnswersCurrent() && harmlessOwner(newOwner);
        add();
        if (keep)
            sideAnswersMovedByOne();
    }

private:
    // Elements are kept here by identity alone (their address as a
    // number, 0 for none): only compared, never followed, so nothing is
    // held across a turn of the messages.
    using Identity = quintptr;
    static Identity identityOf(const TElement *e) { return reinterpret_cast<Identity>(e); }
    struct SideAnswer {
        // The frame unit of the side, 0 when the side counts for none.
        Identity unit = 0;
        int code = 0;
    };
    // The kept answers by area: an open table probed linearly, at most
    // half full (a look-up a line side, thousands of them a run).
    class SideAnswers {
    public:
        // The kept answer of the area, none when there is none.
        const SideAnswer *find(Identity area) const;
        void insert(Identity area, const SideAnswer &answer);
        void clear();
        void reserve(size_t areas);

    private:
        size_t slotOf(Identity area) const;
        void grow();
        void rebuild(size_t size);
        std::vector<Identity> m_keys;
        std::vector<SideAnswer> m_values;
        size_t m_used = 0;
    };
    // The answer for one side's area, worked out by the owner searches.
    SideAnswer sideOf(TAreaElement *area, const ClassInfo &frame, const ClassInfo &reference) const;
    bool sideAnswersCurrent() const;
    void sideAnswersMovedByOne();
    bool harmlessOwner(const TElement &owner) const;
    void dropSideAnswers();

    QString m_frameClassName;
    QString m_refFrameClassName;
    const ClassInfo *m_frameClass = nullptr;
    const ClassInfo *m_refFrameClass = nullptr;
    bool m_kuRespect = false;
    bool m_keepSideAnswers = false;
    // The kept answers by area, valid while the epoch is the one they were
    // found at: an area or unit freed moves the epoch before another
    // element can take its address.
    mutable SideAnswers m_sideAnswers;
    mutable quint64 m_sideEpoch = 0;
};

// Resolves a unit class the way the border test does: only while unset,
// from the name when it is not empty (an unknown name shown as
// "ForestBorderTestTool: UnknownClass - " + name), else the default.
void ResolveBorderClass(const ClassInfo *&c, const QString &name, const ClassInfo &fallback);

// Two hatched areas are one hatch when their symbols are equal; two
// felling areas (felling) one unit of felling when their method, urgency,
// symbol and stand group are.
bool SameHatchUnit(const Tgis_ForestUnit &a, const Tgis_ForestUnit &b, bool felling);

// Is the line a boundary of hatched areas (with TEZ, of felling areas)?
class TSRFBorderTestTool : public TBooleanTool {
    PLUVO_CLASS(TSRFBorderTestTool, TBooleanTool)
public:
    void DoIt() override;
    bool TEZ() const { return m_tez; }
    void SetTEZ(bool v) { m_tez = v; }

private:
    bool m_tez = false;
};

// Does a TopoL line drawing the polyline lie directly in "LIN_ZAK"?
class TPolyLineISFromZAKTool : public TBooleanTool {
    PLUVO_CLASS(TPolyLineISFromZAKTool, TBooleanTool)
public:
    void DoIt() override;
};

// Does a TopoL line drawing the polyline lie directly in one of the
// layers named in Layers (letter case ignored)?
class TPolyLineISFromLayerTool : public TBooleanTool {
    PLUVO_CLASS(TPolyLineISFromLayerTool, TBooleanTool)
public:
    void DoIt() override;
    QString Layers() const { return m_layers; }
    // Stores the text and adds its comma-separated parts to LNames.
    void SetLayers(const QString &v);
    TStringListElement *LNames() const { return m_names; }

private:
    QString m_layers;
    ChildField<TStringListElement> m_names;
};

// Does a TopoL line drawing the polyline lie directly in the layer
// LayerName with a Presnost listed in Values?
class TPresnostTestTool : public TBooleanTool {
    PLUVO_CLASS(TPresnostTestTool, TBooleanTool)
public:
    void DoIt() override;
    QString Values() const { return m_values; }
    // Stores the text and adds its integers to the list "Values".
    void SetValues(const QString &v);
    QString LayerName() const { return m_layerName; }
    void SetLayerName(const QString &v) { m_layerName = v; }
    TIntegerListElement *Vals() const { return m_vals; }

private:
    QString m_values;
    QString m_layerName;
    ChildField<TIntegerListElement> m_vals;
};

} // namespace pluvo
