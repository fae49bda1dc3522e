/*
 * Builds new hatched areas on a target layer from areas whose names contain age degree 1 and from
 * hatched areas related to them. DoIt runs the steps in a fixed order, each filling member
 * collections or trees that later steps read. Names select the areas, a tree over them matches the
 * existing hatched areas by point, and the outlines of both sets are copied as lines and rebuilt
 * into areas. Each rebuilt area then finds its source through the trees. Messages are processed
 * during the run, so the steps check again that their members still exist.
 */
#include "gis/forest-editing/unit-tools/t_Create1VSLayer.h"

#include "gis/models/forest/build/e_ForestMapElements.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/spatial/t_LineExtractor.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TCreate1VSLayer, TTool, "t_Create1VSLayer")

void TCreate1VSLayer::declareProperties(PropertyTable<TCreate1VSLayer> &t)
{
    t.add("DETLayer", &Self::DETLayer, &Self::SetDETLayer);
    t.add("Layer", &Self::Layer, &Self::SetLayer);
    t.add("SRFLayer", &Self::SRFLayer, &Self::SetSRFLayer);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("Tab1", &Self::Tab1, &Self::SetTab1);
    t.add("Tab2", &Self::Tab2, &Self::SetTab2);
    t.add("OtherSRFYellow", &Self::OtherSRFYellow, &Self::SetOtherSRFYellow);
    t.add("BaseValue", &Self::BaseValue, &Self::SetBaseValue);
}

// With BaseValue 0, "12a/2b" gives degree 12 with "a" and degree 2 with "b". Digits after a letter
// are dropped, so "1a2" gives degree 1 with "a".
std::vector<TEtazRec> TCreate1VSLayer::ReadStoreys(const QString &designation) const
{
    std::vector<TEtazRec> storeys;
    const QStringList parts = designation.split(QLatin1Char('/'));
    for (int p = 0; p < parts.size() && p < kMaxStoreys; ++p) {
        QString digits;
        TEtazRec storey;
        bool letterMet = false;
        for (const QChar c : parts[p]) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
                letterMet = true;
                storey.bla += c;
            } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && !letterMet) {
                digits += c;
            }
        }
        // No digits, or a number too large for int, leaves degree 0, which VS1 matches to neither
        // 1 nor 2.
        bool ok = false;
        const int number = digits.toInt(&ok);
        storey.VS = ok ? number : 0;
        // With BaseValue 10, degree 11 becomes 1 and 10 becomes 0, while 9 stays 9.
        if (m_baseValue > 0 && storey.VS > 0 && storey.VS >= m_baseValue)
            storey.VS -= m_baseValue;
        storeys.push_back(storey);
    }
    return storeys;
}

bool TCreate1VSLayer::VS1(const QString &designation, bool &vs12) const
{
    bool vs1 = false;
    vs12 = false;
    // All storeys are read even after a 1 is found, so that vs12 is complete. It is set
    // independently of the result: "2" answers false with vs12 true.
    for (const TEtazRec &storey : ReadStoreys(designation)) {
        vs1 = vs1 || storey.VS == 1;
        vs12 = vs12 || storey.VS == 2;
    }
    return vs1;
}

// The input is cleared after the run so the tool does not stay pointed at the element. Text that
// is no integer reads as 0, which callers asking Tab1 take as nothing to hatch.
int TCreate1VSLayer::ask(TResultTool *tool, TElement *element)
{
    if (!tool)
        return 0;
    tool->SetInput(element);
    tool->DoIt();
    tool->SetInput(nullptr);
    return tool->Result().trimmed().toInt();
}

// One finder is created on first use and reused for both trees; its input is cleared after each
// search.
TElement *TCreate1VSLayer::lookUp(TRectEntityQTree *tree, double x, double y)
{
    if (!tree)
        return nullptr;
    TFindRectEntityInQTreeByXY *finder = m_finder.getOrCreate(*this, QStringLiteral("QTFinder"));
    finder->SetInput(tree);
    finder->SetX(x);
    finder->SetY(y);
    finder->DoIt();
    TElement *found = finder->Output();
    finder->SetInput(nullptr);
    return found;
}

TRectEntityQTree *TCreate1VSLayer::treeOf(ChildField<TRectEntityQTree> &field, TEntity *items, const QString &name)
{
    auto *tree = new TRectEntityQTree;
    tree->SetName(name);
    field.replace(*this, tree);
    TAddEntityToQTree fill;
    fill.SetNoProgress(true);
    fill.SetInput(items);
    fill.SetOutput(tree);
    fill.DoIt();
    return tree;
}

void TCreate1VSLayer::DoIt()
{
    // Reset before the checks, so a run that stops early reports 0 instead of the previous count.
    m_made = 0;
    TEntity *det = m_detLayer.get();
    if (!det || det->NoElements() || !m_layer)
        return;
    StartProgress(m_comment, 0, 0);
    SetProgressText(QStringLiteral("hledání 1 VS..."));
    ProcessPendingMessages();
    Prepare();
    Find1VS();
    PrepareQTree();
    Find1VS_SRF();
    PrepareSRFQTree();
    FindLines();
    MakeAreas();
}

void TCreate1VSLayer::Prepare()
{
    auto make = [this](ChildField<TAreaCollection> &field, const QString &name) {
        auto *collection = new TAreaCollection;
        collection->SetName(name);
        field.replace(*this, collection);
    };
    make(m_l1, QStringLiteral("VS 1"));
    make(m_l12, QStringLiteral("VS 1/2"));
    make(m_l1Srf, QStringLiteral("VS 1 SRF"));
    make(m_l12Srf, QStringLiteral("VS 1/2 SRF"));
    // Both trees are dropped because PrepareSRFQTree may return without building one, and
    // MakeAreas would then search the tree of the previous run.
    m_l1QT.replace(*this, nullptr);
    m_l1SrfQT.replace(*this, nullptr);
}

void TCreate1VSLayer::Find1VS()
{
    TEntity *det = m_detLayer.get();
    if (!det)
        return;
    SetProgress(0);
    SetMaxProgress(det->GetLastIndex());
    for (int i = 0;; ++i) {
        det = m_detLayer.get();
        if (!det || i >= det->GetCount() || !m_l1 || !m_l12)
            break;
        if (i % 50 == 0) {
            SetProgress(i);
            ProcessPendingMessages();
            // Handling messages may have removed the layer, shortened it or dropped the
            // collections, so everything is fetched and checked again before Get(i).
            det = m_detLayer.get();
            if (!det || i >= det->GetCount() || !m_l1 || !m_l12)
                break;
        }
        TElement *element = det->Get(i);
        bool vs12 = false;
        if (!VS1(element->GetName(), vs12))
            continue;
        // Elements of m_l12 are also in m_l1, so one tree over m_l1 finds both kinds and
        // membership in m_l12 tells them apart.
        m_l1->AddElement(element);
        if (vs12)
            m_l12->AddElement(element);
    }
}

void TCreate1VSLayer::PrepareQTree()
{
    SetProgress(0);
    SetProgressText(QStringLiteral("Příprava QTree..."));
    treeOf(m_l1QT, m_l1.get(), QStringLiteral("L1 QT"));
}

void TCreate1VSLayer::Find1VS_SRF()
{
    TEntity *srf = m_srfLayer.get();
    if (!srf || srf->NoElements() || !m_l1Srf || !m_l12Srf)
        return;
    for (TElement *e : std::vector<TElement *>(srf->Children())) {
        auto *hatched = ElementAs<TGeometryElement>(e);
        if (!hatched || ask(m_tab1.get(), hatched) == 0)
            continue;
        TElement *under = lookUp(m_l1QT.get(), hatched->GetX(), hatched->GetY());
        if (under) {
            m_l1Srf->AddElement(hatched);
            if (m_l12 && m_l12->IndexOf(under) >= 0)
                m_l12Srf->AddElement(hatched);
        } else if (m_otherSRFYellow) {
            // With no selected area under its point, the hatched area can only count as plain VS
            // 1, never as VS 1/2.
            m_l1Srf->AddElement(hatched);
        }
    }
}

void TCreate1VSLayer::PrepareSRFQTree()
{
    if (!m_l1Srf || m_l1Srf->NoElements())
        return;
    SetProgress(0);
    SetProgressText(QStringLiteral("Příprava QTree pro SRF..."));
    treeOf(m_l1SrfQT, m_l1Srf.get(), QStringLiteral("L1_SRF QT"));
}

void TCreate1VSLayer::FindLines()
{
    SetProgressText(QStringLiteral("Hledání linií.."));
    auto *lines = new TPolyLineCollection;
    lines->SetName(QStringLiteral("Lines"));
    m_lines.replace(*this, lines);
    TLineExtractor extractor;
    extractor.SetNoProgress(true);
    extractor.SetCopyLines(true);
    // A border two areas share is copied once.
    extractor.SetNoDuplicates(true);
    extractor.SetOutput(lines);
    // Both sets go into the same output, so the borders of the selected areas and of the hatched
    // areas over them together divide the rebuilt areas.
    for (TEntity *from : {static_cast<TEntity *>(m_l1.get()), static_cast<TEntity *>(m_l1Srf.get())}) {
        if (!from || from->NoElements())
            continue;
        extractor.SetInput(from);
        extractor.DoIt();
    }
    lines->ResetAndUpdate();
}

// A 0 from Tab1 ends the call before anything is created, so m_made counts only areas really
// added.
void TCreate1VSLayer::makeHatched(TAreaElement *area, TElement *source, bool vs12)
{
    const int v = ask(m_tab1.get(), source);
    TEntity *layer = m_layer.get();
    if (v == 0 || !layer)
        return;
    auto *hatched = new TSRFPlocha;
    hatched->SetBarva(14);
    hatched->SetZnacka(qint16(v));
    // Tab2 is asked about the new element, not the source, so Barva and the code from Tab1 must be
    // set before; its answer then replaces that code.
    if (vs12 && m_tab2)
        hatched->SetZnacka(qint16(ask(m_tab2.get(), hatched)));
    hatched->SetGeometry(area);
    if (auto *rect = ElementAs<TRectEntity>(layer))
        rect->AddAndUpdateRect(hatched);
    else
        layer->AddElement(hatched);
    ++m_made;
}

void TCreate1VSLayer::MakeAreas()
{
    TPolyLineCollection *lines = m_lines.get();
    if (!lines || lines->NoElements())
        return;
    SetProgressText(QStringLiteral("Sofistikovaná tvorba ploch..."));
    auto builder = std::make_unique<TCreateAreasFromLinesTool>();
    builder->SetNoProgress(true);
    builder->SetInput(lines);
    builder->DoIt();
    auto *built = ElementAs<TEntity>(builder->Output());
    if (!built)
        return;
    SetProgressText(QStringLiteral("Sofistikovaná tvorba ploch ... FINÁLE"));
    // The list is copied, so changes to the builder's output during the loop do not disturb the
    // iteration.
    const std::vector<TElement *> areas = built->Children();
    SetProgress(0);
    SetMaxProgress(int(areas.size()) - 1);
    for (size_t i = 0; i < areas.size(); ++i) {
        SetProgress(int(i));
        ProcessPendingMessages();
        auto *area = ElementAs<TAreaElement>(areas[i]);
        if (!area)
            continue;
        // Existing hatched areas take precedence. The continue applies even when makeHatched adds
        // nothing, so such an area is not tried again through the group below it.
        if (m_l1SrfQT) {
            if (TElement *hatched = lookUp(m_l1SrfQT.get(), area->GetX(), area->GetY())) {
                makeHatched(area, hatched, m_l12Srf && m_l12Srf->IndexOf(hatched) >= 0);
                continue;
            }
        }
        TElement *group = lookUp(m_l1QT.get(), area->GetX(), area->GetY());
        if (!group)
            continue;
        const int znacka = group->GetPropertyStringByName(QStringLiteral("Znacka")).toInt();
        const int barva = group->GetPropertyStringByName(QStringLiteral("Barva")).toInt();
        // Only Znacka 1 with a Barva other than 14 is left out: 1 with 3 is skipped, while 1 with
        // 14 and 2 with 3 are hatched. A Znacka that is no number reads as 0 and is hatched too.
        if (znacka != 1 || barva == 14)
            makeHatched(area, group, m_l12 && m_l12->IndexOf(group) >= 0);
    }
}

} // namespace pluvo
