#include "platform/geometry/spatial/e_SpaceRect.h"

#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/port/ui/Host.h"

#include <algorithm>
#include <memory>

namespace pluvo {

// --------------------------------------------------------------- TSpaceRect

PLUVO_DEFINE_CLASS(TSpaceRect, TRectEntity, "e_SpaceRect")

void TSpaceRect::declareProperties(PropertyTable<TSpaceRect> &t)
{
    t.readOnly("Last", &TSpaceRect::Last);
}

TSpaceRect::TSpaceRect() = default;

TSpaceRect *TSpaceRect::ChildFor(double x, double y) const
{
    const int right = x < m_splitX ? 0 : 2;
    const int up = y < m_splitY ? 0 : 1;
    return m_children[right + up].get();
}

bool TSpaceRect::MakeChildren()
{
    const double minX = MinX(), minY = MinY(), maxX = MaxX(), maxY = MaxY();
    const double cx = minX + (maxX - minX) / 2;
    const double cy = minY + (maxY - minY) / 2;
    // Points that all lie together would otherwise divide the cell again
    // and again without end.
    if (!(cx > minX && cx < maxX && cy > minY && cy < maxY))
        return false;
    static const char *const names[4] = {"LEVY DOLNI", "LEVY HORNI", "PRAVY DOLNI", "PRAVY HORNI"};
    const TDoubleRect boxes[4] = {
        {minX, minY, cx, cy}, {minX, cy, cx, maxY}, {cx, minY, maxX, cy}, {cx, cy, maxX, maxY}};
    TSpaceRect *made[4] = {};
    try {
        for (int k = 0; k < 4; ++k) {
            TElement *e = classInfo().create ? classInfo().create() : nullptr;
            made[k] = ElementAs<TSpaceRect>(e);
            if (!made[k]) {
                delete e;
                throw std::runtime_error("no cell of the class");
            }
            made[k]->SetName(QString::fromLatin1(names[k]));
            made[k]->SetByDoubleRect(boxes[k]);
        }
    } catch (...) {
        for (TSpaceRect *c : made)
            delete c;
        throw;
    }
    m_splitX = cx;
    m_splitY = cy;
    m_last = false;
    for (int k = 0; k < 4; ++k)
        m_children[k].select(*this, made[k]);
    return true;
}

// ----------------------------------------------------- TSpaceLineBegEndCell

PLUVO_DEFINE_CLASS_NOPROPS(TSpaceLineBegEndCell, TSpaceRect, "e_SpaceRect")

int TSpaceLineBegEndCell::Count() const
{
    if (Last())
        return (m_begins ? m_begins->GetCount() : 0) + (m_ends ? m_ends->GetCount() : 0) + int(m_endRefs.size());
    int n = 0;
    for (int k = 0; k < 4; ++k)
        if (TSpaceRect *child = Child(k))
            n += child->ItemsCount();
    return n;
}

void TSpaceLineBegEndCell::AddLine(TPolyLineElement *line, bool begin)
{
    if (!line)
        return;
    try {
        double x = 0, y = 0;
        line->GetOrientedCoord(0, begin, x, y);
        addAt(line, begin, x, y, !IsSelfOrOwnerOf(line, this));
    } catch (...) {
        port::showError(QStringLiteral("Error: TSpaceLineBegEndCell.AddLine"));
    }
}

void TSpaceLineBegEndCell::AddLines(const std::vector<TPolyLineElement *> &lines, bool byReference)
{
    // Built at once only into an empty leaf, and only with lines that are
    // no owners of the tree (one would be refused, end by end, as AddLine
    // refuses it).
    bool atOnce = Last() && !m_begins && !m_ends && m_endRefs.empty();
    std::vector<BulkEnd> ends;
    if (atOnce) {
        ends.reserve(lines.size() * 2);
        for (TPolyLineElement *line : lines) {
            if (!line)
                continue;
            if (IsSelfOrOwnerOf(line, this)) {
                atOnce = false;
                break;
            }
            double x = 0, y = 0;
            line->GetOrientedCoord(0, true, x, y);
            ends.push_back({line, x, y, true});
            line->GetOrientedCoord(0, false, x, y);
            ends.push_back({line, x, y, false});
        }
    }
    if (!atOnce) {
        for (TPolyLineElement *line : lines) {
            AddLine(line, true);
            AddLine(line, false);
        }
        return;
    }
    try {
        std::vector<BulkEnd> spare(ends.size());
        fillEmpty(ends.data(), spare.data(), ends.size(), byReference);
    } catch (...) {
        port::showError(QStringLiteral("Error: TSpaceLineBegEndCell.AddLine"));
    }
}

void TSpaceLineBegEndCell::fillEmpty(BulkEnd *ends, BulkEnd *spare, size_t count, bool byReference)
{
    // Ends come one by one into a leaf until it holds its capacity; the
    // next one divides it (when it can divide).
    bool divided = false;
    if (count > size_t(kCapacity)) {
        try {
            divided = MakeChildren();
        } catch (...) {
            // A division that fails leaves the leaf with its capacity; the
            // ends after go one by one, each trying again, as AddLine
            // would take them.
            if (byReference) {
                fillEndRefs(ends, count);
                return;
            }
            fillLists(ends, size_t(kCapacity));
            for (size_t i = size_t(kCapacity); i < count; ++i)
                try {
                    addAt(ends[i].line, ends[i].begin, ends[i].x, ends[i].y, true);
                } catch (...) {
                    port::showError(QStringLiteral("Error: TSpaceLineBegEndCell.AddLine"));
                }
            return;
        }
    }
    if (divided) {
        // The ends the leaf held move down from its lists, those under the
        // first points first; the later ones follow in their order. Each
        // child's lists then come to be in the same order as with AddLine.
        std::stable_partition(ends, ends + kCapacity, [](const BulkEnd &end) { return end.begin; });
        const double splitX = SplitX(), splitY = SplitY();
        auto childOf = [splitX, splitY](const BulkEnd &end) {
            return (end.x < splitX ? 0 : 2) + (end.y < splitY ? 0 : 1);
        };
        size_t first[5] = {};
        for (size_t i = 0; i < count; ++i)
            ++first[childOf(ends[i]) + 1];
        for (int k = 0; k < 4; ++k)
            first[k + 1] += first[k];
        size_t at[4] = {first[0], first[1], first[2], first[3]};
        for (size_t i = 0; i < count; ++i)
            spare[at[childOf(ends[i])]++] = ends[i];
        for (int k = 0; k < 4; ++k) {
            auto *child = ElementAs<TSpaceLineBegEndCell>(Child(k));
            if (!child)
                throw std::runtime_error("a cell without its children");
            child->fillEmpty(spare + first[k], ends + first[k], first[k + 1] - first[k], byReference);
        }
        return;
    }
    if (byReference)
        fillEndRefs(ends, count);
    else
        fillLists(ends, count);
}

void TSpaceLineBegEndCell::fillEndRefs(const BulkEnd *ends, size_t count)
{
    // The kind of the first end would make its list first.
    m_endRefs.reserve(count);
    const bool firstKind = count > 0 && ends[0].begin;
    for (const bool kind : {firstKind, !firstKind})
        for (size_t i = 0; i < count; ++i)
            if (ends[i].begin == kind)
                m_endRefs.push_back({ends[i].line, kind});
}

void TSpaceLineBegEndCell::fillLists(const BulkEnd *ends, size_t count)
{
    // The cells are new, each held by its parent alone, and no line is an
    // owner of the tree: no line can be an owner of a list.
    TPolyLineString *lists[2] = {};
    for (size_t i = 0; i < count; ++i) {
        const BulkEnd &end = ends[i];
        TPolyLineString *&list = lists[end.begin ? 0 : 1];
        if (!list)
            list = end.begin ? m_begins.getOrCreate(*this, QStringLiteral("BEGINS"))
                             : m_ends.getOrCreate(*this, QStringLiteral("ENDS"));
        const KnownNotOwnerScope vouch(end.line, list);
        list->AddAndUpdateRect(end.line);
    }
}

void TSpaceLineBegEndCell::addAt(TPolyLineElement *line, bool begin, double x, double y, bool vouched)
{
    TSpaceLineBegEndCell *cell = this;
    for (;;) {
        if (!cell->Last()) {
            cell = ElementAs<TSpaceLineBegEndCell>(cell->ChildFor(x, y));
            if (!cell)
                throw std::runtime_error("a cell without its children");
            // The parent holds its children in its fields: one owner is
            // the parent alone.
            vouched = vouched && static_cast<TElement *>(cell) != line && cell->GetOwnersCount() == 1;
            continue;
        }
        // A full leaf divides; one that cannot (all its ends lie together)
        // takes the line beyond its capacity.
        if (cell->Count() >= kCapacity && (cell->divide(), !cell->Last()))
            continue;
        ChildField<TPolyLineString> &field = begin ? cell->m_begins : cell->m_ends;
        TPolyLineString *list = field.getOrCreate(*cell, begin ? QStringLiteral("BEGINS") : QStringLiteral("ENDS"));
        const KnownNotOwnerScope vouch(
            vouched && static_cast<TElement *>(list) != line && list->GetOwnersCount() == 1 ? line : nullptr, list);
        list->AddAndUpdateRect(line);
        return;
    }
}

void TSpaceLineBegEndCell::divide()
{
    if (!MakeChildren())
        return;
    // Ends kept by reference move to the children's lists, those of lines
    // still there.
    for (const EndRef &end : std::vector<EndRef>(std::move(m_endRefs)))
        if (TPolyLineElement *line = end.line.get()) {
            double x = 0, y = 0;
            line->GetOrientedCoord(0, end.begin, x, y);
            addAt(line, end.begin, x, y, !IsSelfOrOwnerOf(line, this));
        }
    m_endRefs.clear();
    // The lines move to the children by the end they are listed under; the
    // lists then go (the lines only lose them as holders).
    const std::unique_ptr<TPolyLineString> lists[2] = {std::unique_ptr<TPolyLineString>(m_begins.take()),
                                                       std::unique_ptr<TPolyLineString>(m_ends.take())};
    for (int l = 0; l < 2; ++l) {
        if (!lists[l])
            continue;
        const bool begin = l == 0;
        for (TElement *e : std::vector<TElement *>(lists[l]->Children())) {
            auto *line = ElementAs<TPolyLineElement>(e);
            if (!line)
                continue;
            double x = 0, y = 0;
            line->GetOrientedCoord(0, begin, x, y);
            // The line was listed below this cell: it is none of its owners.
            addAt(line, begin, x, y, true);
        }
    }
}

} // namespace pluvo
