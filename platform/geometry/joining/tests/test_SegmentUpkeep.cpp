// The Index and list position of segments in long runs: a division or a
// deletion moves the Index of every later segment of its line, and the
// list hands out positions after any number of insertions and removals.
// A shadow list follows the same edits segment by segment; the segment
// list must agree with it after every edit, whatever else happens to the
// list meanwhile.

#include "platform/geometry/joining/SegmentIndexBlocks.h"
#include "platform/geometry/joining/tests/JoiningTestSupport.h"

#include <algorithm>
#include <functional>
#include <random>
#include <string>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class SegmentUpkeep : public JoiningTest {};

// The line of the segment and its Index, as a walk over every later
// segment would keep them.
struct Shadow {
    const TPolyLineElement *line;
    int index;
};

void shadowShift(std::vector<Shadow> &shadow, int position, int by, bool scattered)
{
    const TPolyLineElement *line = shadow[size_t(position)].line;
    for (size_t i = size_t(position) + 1; i < shadow.size(); ++i) {
        if (shadow[i].line == line)
            shadow[i].index += by;
        else if (!scattered && line)
            break;
    }
}

std::vector<TDoubleCoord> zigzag(int vertices, double y)
{
    std::vector<TDoubleCoord> points;
    for (int k = 0; k < vertices; ++k)
        points.push_back({double(k), y + ((k % 2) ? 0.25 : -0.25)});
    return points;
}

// A new line of 3,000 vertices and an old line of 1,500 after it, both
// long enough for their runs to be kept in blocks; random divisions and
// deletions in both runs, a burst of divisions at one place (the blocks
// there split), and one disturbance halfway that the blocks cannot follow.
TEST_F(SegmentUpkeep, IndexesAndPositionsFollowEveryEditOfLongRuns)
{
    // The edits a disturbance may make besides its own, on the list and
    // the shadow alike.
    struct Edits {
        std::function<void(int)> divide;
        std::function<void(int)> remove;
    };
    struct Case {
        const char *name;
        // Changes the list and the shadow alike; answers whether the list
        // has scattered runs now.
        std::function<bool(TLinesAbscEntity &, std::vector<Shadow> &, TPolyLineElement *&old, const Edits &)>
            disturb;
    };
    const std::vector<Case> cases{
        {"nothing else", [](TLinesAbscEntity &, std::vector<Shadow> &, TPolyLineElement *&, const Edits &) { return false; }},
        {"a segment taken out without its vertex",
         [](TLinesAbscEntity &list, std::vector<Shadow> &shadow, TPolyLineElement *&, const Edits &) {
             std::unique_ptr<TElement> out(list.GetAbsc(700));
             list.RemoveElementIndex(700);
             shadow.erase(shadow.begin() + 700);
             return false;
         }},
        {"the old line freed and the lines read anew",
         [](TLinesAbscEntity &list, std::vector<Shadow> &shadow, TPolyLineElement *&old, const Edits &) {
             for (Shadow &s : shadow)
                 if (s.line == old)
                     s.line = nullptr;
             delete old;
             old = nullptr;
             list.RefreshLines();
             return false;
         }},
        {"a segment of the new line inserted in the middle of the old run",
         [](TLinesAbscEntity &list, std::vector<Shadow> &shadow, TPolyLineElement *&, const Edits &) {
             const int at = list.FirstRunLength() + 300;
             auto *extra = new TTopLinAbscissa(const_cast<TPolyLineElement *>(shadow[0].line), 5);
             list.InsertElement(at, extra);
             shadow.insert(shadow.begin() + at, Shadow{shadow[0].line, 5});
             return true;
         }},
        {"a segment of the new line moved onto the old line",
         [](TLinesAbscEntity &list, std::vector<Shadow> &shadow, TPolyLineElement *&old, const Edits &) {
             list.GetAbsc(10)->SetLine(old);
             shadow[10].line = old;
             return false; // the list does not know: the runs stay one each
         }},
        {"two stretches of the new line joined when the segment between them goes",
         [](TLinesAbscEntity &list, std::vector<Shadow> &shadow, TPolyLineElement *&old, const Edits &edits) {
             // A line of its own between them, so that its vertex may go.
             TTopLinAbscissa *a = list.GetAbsc(10);
             auto *between = lineOf({{a->X1(), a->Y1()}, {a->X2(), a->Y2()}, {a->X2() + 1, a->Y2()}});
             a->SetLine(between);
             a->SetIndex(0);
             shadow[10] = Shadow{between, 0};
             edits.divide(3); // the stretch before it is kept in blocks
             edits.remove(11);
             edits.divide(2); // moves the Index of both stretches
             delete between;
             list.RefreshLines();
             (void)old;
             return false;
         }},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TPolyLineElement> newLine(lineOf(zigzag(3000, 0)));
        TPolyLineElement *old = lineOf(zigzag(1500, 0.1));
        auto list = makeList(newLine.get(), {old});
        std::vector<Shadow> shadow;
        for (int i = 0; i < list->GetCount(); ++i)
            shadow.push_back({list->GetLine(i), list->GetIndex(i)});
        bool scattered = false;
        std::mt19937 random(26);
        const auto check = [&](int step) {
            ASSERT_EQ(list->GetCount(), int(shadow.size())) << c.name << " step " << step;
            for (int i = 0; i < list->GetCount(); ++i) {
                ASSERT_EQ(list->GetIndex(i), shadow[size_t(i)].index)
                    << c.name << " step " << step << " position " << i;
                ASSERT_EQ(list->GetLine(i), shadow[size_t(i)].line) << c.name << " position " << i;
            }
            // Positions asked for in a scattered order, and of a segment
            // not in the list.
            for (int k = 0; k < 50; ++k) {
                const int i = int(random() % unsigned(list->GetCount()));
                ASSERT_EQ(list->PositionOf(list->GetAbsc(i)), i) << c.name << " step " << step;
            }
            TTopLinAbscissa stranger(newLine.get(), 0);
            EXPECT_EQ(list->PositionOf(&stranger), -1) << c.name;
        };
        const auto divide = [&](int position) {
            TTopLinAbscissa *a = list->GetAbsc(position);
            if (!a->CachedLine())
                return;
            list->InsertAbsc(position + 1, a->CreateDividedWith((a->X1() + a->X2()) / 2, (a->Y1() + a->Y2()) / 2));
            shadow.insert(shadow.begin() + position + 1, Shadow{a->CachedLine(), shadow[size_t(position)].index + 1});
            shadowShift(shadow, position + 1, 1, scattered);
        };
        const auto remove = [&](int position) {
            if (!list->GetAbsc(position)->CachedLine())
                return;
            shadowShift(shadow, position, -1, scattered);
            list->DeleteAbsc(position);
            shadow.erase(shadow.begin() + position);
        };
        for (int step = 0; step < 400; ++step) {
            if (step == 200)
                scattered = c.disturb(*list, shadow, old, Edits{divide, remove}) || scattered;
            const int position = int(random() % unsigned(list->GetCount() - 1));
            if (step >= 100 && step < 110) {
                // A burst: 60 divisions of one segment's first half.
                for (int k = 0; k < 60; ++k)
                    divide(1000 + (step - 100) * 7);
            } else if (random() % 3 == 0) {
                remove(position);
            } else {
                divide(position);
            }
            if (step % 20 == 0 || step == 200 || step == 201)
                check(step);
        }
        check(400);
        list.reset();
        delete old;
    }
}

// Positions are counted anew from the first change on; the segments
// before it keep the places they were given. After each batch of edits
// every segment is asked for in turn, from the front, from the back, and
// the segments before the batch's first edit first; a segment taken out
// and one never in the list answer -1.
TEST_F(SegmentUpkeep, EverySegmentAnswersItsPlaceAfterPartialCounts)
{
    enum Kind { Divide, Remove, TakeOut };
    struct Edit {
        Kind kind;
        int position;
    };
    struct Case {
        const char *name;
        std::vector<std::vector<Edit>> batches;
    };
    std::vector<Edit> many, manyBackwards;
    for (int k = 0; k < 150; ++k) {
        many.push_back({k % 3 == 0 ? Remove : Divide, 100 + 3 * k});
        manyBackwards.push_back({k % 3 == 0 ? Remove : Divide, 550 - 3 * k});
    }
    const std::vector<Case> cases{
        {"one division, then one just before it", {{{Divide, 300}}, {{Divide, 299}}, {{Divide, 0}}}},
        {"one removal, then one at the same place", {{{Remove, 300}}, {{Remove, 300}}, {{Remove, 1}}}},
        {"edits at the end of the list only", {{{Divide, 596}}, {{Remove, 597}}}},
        {"a segment taken out of the middle", {{{TakeOut, 250}}, {{Divide, 249}}}},
        {"more edits than are held, going on", {many}},
        {"more edits than are held, going back", {manyBackwards}},
        {"far edits, then near ones", {{{Divide, 500}, {Divide, 20}}, {{Remove, 21}, {Divide, 400}}}},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TPolyLineElement> newLine(lineOf(zigzag(400, 0)));
        std::unique_ptr<TPolyLineElement> old(lineOf(zigzag(200, 0.1)));
        auto list = makeList(newLine.get(), {old.get()});
        std::vector<const TTopLinAbscissa *> shadow;
        for (int i = 0; i < list->GetCount(); ++i)
            shadow.push_back(list->GetAbsc(i));
        std::vector<std::unique_ptr<TElement>> takenOut;
        const auto askAll = [&](const char *order, int first) {
            std::vector<int> positions;
            for (int i = 0; i < first && i < int(shadow.size()); ++i)
                positions.push_back(i);
            for (int i = int(shadow.size()) - 1; i >= first; --i)
                positions.push_back(i);
            if (std::string(order) == "front")
                std::sort(positions.begin(), positions.end());
            for (const int i : positions)
                ASSERT_EQ(list->PositionOf(shadow[size_t(i)]), i) << c.name << ", asked from the " << order;
            for (const auto &out : takenOut)
                ASSERT_EQ(list->PositionOf(static_cast<TTopLinAbscissa *>(out.get())), -1) << c.name;
            TTopLinAbscissa stranger(newLine.get(), 0);
            ASSERT_EQ(list->PositionOf(&stranger), -1) << c.name;
        };
        askAll("front", 0);
        for (const std::vector<Edit> &batch : c.batches) {
            int first = list->GetCount();
            for (const Edit &e : batch) {
                first = std::min(first, e.position);
                TTopLinAbscissa *a = list->GetAbsc(e.position);
                if (e.kind == Divide) {
                    TTopLinAbscissa *half = a->CreateDividedWith((a->X1() + a->X2()) / 2, (a->Y1() + a->Y2()) / 2);
                    list->InsertAbsc(e.position + 1, half);
                    shadow.insert(shadow.begin() + e.position + 1, half);
                } else if (e.kind == Remove) {
                    list->DeleteAbsc(e.position);
                    shadow.erase(shadow.begin() + e.position);
                } else {
                    takenOut.emplace_back(a);
                    list->RemoveElementIndex(e.position);
                    shadow.erase(shadow.begin() + e.position);
                }
            }
            askAll("ones before the first edit", first);
            askAll("front", 0);
        }
    }
}

// The run of a 60,000-segment line cut 2,000 times: the Index and the
// positions are kept up in work near linear in the run, not one write per
// later segment for each cut (120 million).
TEST_F(SegmentUpkeep, CuttingALongRunWritesFewIndexesAndCountsFewPositions)
{
    std::unique_ptr<TPolyLineElement> line(lineOf(zigzag(60001, 0)));
    auto list = makeList(line.get(), {});
    const unsigned long long writesBefore = SegmentIndexBlocks::Touched();
    const quint64 countedBefore = TLinesAbscEntity::PositionsCounted();
    std::mt19937 random(5);
    for (int cut = 0; cut < 2000; ++cut) {
        const int position = int(random() % unsigned(list->GetCount()));
        TTopLinAbscissa *a = list->GetAbsc(position);
        list->InsertAbsc(position + 1, a->CreateDividedWith((a->X1() + a->X2()) / 2, (a->Y1() + a->Y2()) / 2));
        // A scan asks for a segment far on after each cut.
        const int far = std::min(position + 30000, list->GetCount() - 1);
        ASSERT_EQ(list->PositionOf(list->GetAbsc(far)), far);
    }
    const unsigned long long writes = SegmentIndexBlocks::Touched() - writesBefore;
    const quint64 counted = TLinesAbscEntity::PositionsCounted() - countedBefore;
    for (int i = 0; i < list->GetCount(); ++i)
        ASSERT_EQ(list->GetIndex(i), i);
    EXPECT_LT(writes, 1'000'000u);
    EXPECT_LT(counted, 3'000'000u);
}

} // namespace
