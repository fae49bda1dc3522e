#include "platform/geometry/spatial/t_QTreeTools.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/spatial/LineRunBoxes.h"
#include "platform/geometry/spatial/QTreeWalker.h"

#include <cmath>
#include <vector>

namespace pluvo {

// --------------------------------------------------------- TAddEntityToQTree

namespace {

// How many elements ahead of the one inserted TAddEntityToQTree asks the
// memory for.
constexpr size_t kAhead = 6;

// Asks the memory for the lines of an element an insertion reads first:
// its class and owners, and the box of a rect entity.
void prefetchEntity(const TElement *element)
{
    if (!element)
        return;
    const char *at = reinterpret_cast<const char *>(element);
    __builtin_prefetch(at);
    __builtin_prefetch(at + 64);
    __builtin_prefetch(at + 127);
}

} // namespace

PLUVO_DEFINE_CLASS_NOPROPS(TAddEntityToQTree, TTool, "t_QTreeTools")

QString TAddEntityToQTree::NumberToPropertyName(int)
{
    return QStringLiteral("Output");
}

void TAddEntityToQTree::DoIt()
{
    auto *input = dynamic_cast<TEntity *>(Input());
    if (!input)
        return;
    if (!Output()) {
        auto *tree = new TRectEntityQTree;
        tree->SetName(QStringLiteral("REQT"));
        m_made.select(*this, tree);
        SetOutput(tree);
    }
    if (!dynamic_cast<TRectEntityQTree *>(Output()) || input->NoElements())
        return;
    const int last = input->GetLastIndex();
    StartProgress(QStringLiteral("Tvorba QTree"), 0, last);
    SetProgressText(QStringLiteral("Bude se ukládat ") +
                    input->GetPropertyStringByName(QStringLiteral("Count")) + QStringLiteral(" elementů"));
    const int step = std::max(last / 30, 10);
    // The input and the tree are read anew after every turn of the message
    // loop: a handler may have freed either or changed the input. Long
    // lines keep their run boxes from one insertion to the next and across
    // turns as long as their vertices stay as they were.
    // Between two turns nothing else runs: both are read once per turn.
    {
        const QTreeBuildScope scope;
        TRectEntityQTree *tree = nullptr;
        bool fetch = true;
        for (int i = 0;; ++i) {
            if (fetch) {
                input = ElementAs<TEntity>(Input());
                tree = ElementAs<TRectEntityQTree>(Output());
                fetch = false;
            }
            if (!input || !tree || i >= input->GetCount())
                break;
            const auto &children = input->Children();
            // The elements lie anywhere in memory: the ones a few steps on
            // are asked for now (their class and owners, and a rect
            // entity's box), to be at hand when their turn comes.
            if (size_t ahead = size_t(i) + kAhead; ahead < children.size())
                prefetchEntity(children[ahead]);
            auto *entity = ElementAs<TRectEntity>(children[size_t(i)]);
            if (!entity || !entity->IsValid())
                continue;
            tree->SetNextRectEntity(entity);
            if (i % step == 0) {
                const QTreeBuildScope::Suspended turn;
                SetProgress(i);
                ProcessPendingMessages();
                fetch = true;
            }
        }
    }
    SetProgressText(QStringLiteral("OK."));
    ProcessPendingMessages();
}

// ------------------------------------------------ TFindRectEntityInQTreeByXY

PLUVO_DEFINE_CLASS(TFindRectEntityInQTreeByXY, TTool, "t_QTreeTools")

void TFindRectEntityInQTreeByXY::declareProperties(PropertyTable<TFindRectEntityInQTreeByXY> &t)
{
    t.add("X", &TFindRectEntityInQTreeByXY::X, &TFindRectEntityInQTreeByXY::SetX);
    t.add("Y", &TFindRectEntityInQTreeByXY::Y, &TFindRectEntityInQTreeByXY::SetY);
    t.add("Tolerance", &TFindRectEntityInQTreeByXY::Tolerance, &TFindRectEntityInQTreeByXY::SetTolerance);
}

void TFindRectEntityInQTreeByXY::DoIt()
{
    if (Busy())
        return;
    SetBusy(true);
    struct Release {
        TTool *tool;
        ~Release() { tool->SetBusy(false); }
    } release{this};

    auto *tree = ElementAs<TRectEntityQTree>(Input());
    if (!tree)
        return;
    SetOutput(nullptr);
    // Hit tests read the tolerance as its absolute value: so does the
    // square searched.
    const double reach = std::abs(m_tolerance);
    TQTreeWalker walker;
    for (TElement *e = walker.GetFirstElementForRectangle(tree, m_x, m_y, m_x, m_y, reach); e;
         e = walker.GetNextElement()) {
        auto *entity = ElementAs<TRectEntity>(e);
        if (entity && entity->IsHitByXY(m_x, m_y, m_tolerance)) {
            SetOutput(entity);
            return;
        }
    }
}

// --------------------------------------------- TQTreeHasElementOverRectangle

PLUVO_DEFINE_CLASS(TQTreeHasElementOverRectangle, TResultTool, "t_QTreeTools")

void TQTreeHasElementOverRectangle::declareProperties(PropertyTable<TQTreeHasElementOverRectangle> &t)
{
    t.add("REntity", &TQTreeHasElementOverRectangle::REntity, &TQTreeHasElementOverRectangle::SetREntity);
}

QString TQTreeHasElementOverRectangle::NumberToPropertyName(int)
{
    return QStringLiteral("REntity");
}

void TQTreeHasElementOverRectangle::DoIt()
{
    auto *tree = dynamic_cast<TQTree *>(Input());
    TRectEntity *entity = REntity();
    if (!tree || !entity)
        return;
    const TDoubleRect box{entity->MinX(), entity->MinY(), entity->MaxX(), entity->MaxY()};
    SetResult(tree->HasElementOverRectangle(box) ? QStringLiteral("true") : QStringLiteral("false"));
}

TRectEntityQTree *BuildLevelQTree(TElement *level, const QString &name)
{
    auto *tree = new TRectEntityQTree;
    tree->SetName(name);
    // The tree is new and no one else sees it while it is made: it is
    // built in one pass over all the entities, with no turn of the message
    // loop.
    if (auto *input = dynamic_cast<TEntity *>(level)) {
        std::vector<TElement *> entities;
        entities.reserve(input->Children().size());
        for (TElement *e : input->Children())
            if (auto *entity = ElementAs<TRectEntity>(e); entity && entity->IsValid())
                entities.push_back(entity);
        tree->ExtendByAll(entities);
    }
    return tree;
}

} // namespace pluvo
