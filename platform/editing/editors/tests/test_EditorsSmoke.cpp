// The layer line editor on the sample's stand borders in a map window: a
// vertex dragged with the mouse, the picture taken while the button is
// still down (under a virtual X screen the ctest entry saves it to the
// file VOREM_EDITORS_PICTURE names), then stored with Ctrl+Enter. The node
// editor carries a node where three borders meet: the picture of the
// rubber band (VOREM_NODE_EDITOR_PICTURE) is taken before it is put down.

#include "app/sample/SampleProject.h"
#include "platform/core/world/e_World.h"
#include "platform/editing/editors/t_NodeEditor.h"
#include "platform/editing/editors/t_PolyLineEditorNoFrame.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QWidget>

#include <cmath>
#include <map>

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

class SampleBordersSmoke : public EditorWindowTest {
protected:
    // The sample's stand borders scaled into the window's 1000 × 750 m
    // view, as lines of the layer.
    void addSampleBorders()
    {
        vorem::sample::RegisterSampleClasses();
        std::unique_ptr<TPolyLineCollection> borders(vorem::sample::BuildSampleStandBorders());
        ASSERT_TRUE(borders && borders->GetCount() > 0);
        borders->ResetAndUpdate();
        const double sx = 900 / (borders->MaxX() - borders->MinX()), sy = 650 / (borders->MaxY() - borders->MinY());
        const double scale = std::min(sx, sy);
        const double x0 = borders->MinX(), y0 = borders->MinY();
        for (TElement *e : std::vector<TElement *>(borders->Children()))
            if (auto *line = dynamic_cast<TPolyElement *>(
                    dynamic_cast<TGeometryElement *>(e) ? dynamic_cast<TGeometryElement *>(e)->Geometry() : e)) {
                auto *copy = new TPolyLineElement;
                for (int i = 0; i < line->GetCoordsCount(); ++i)
                    copy->AddXY(50 + (line->GetX(i) - x0) * scale, 50 + (line->GetY(i) - y0) * scale);
                copy->RecalculateRect();
                layer->AddAndUpdateRect(copy);
            }
        ASSERT_GT(layer->GetCount(), 10);
    }
    void savePicture(const char *variable)
    {
        const QString picture = qEnvironmentVariable(variable);
        if (picture.isEmpty())
            return;
        QWidget *shown = window->GraphicForm()->Image()->window();
        EXPECT_TRUE(shown->grab().save(picture)) << picture.toStdString();
    }
};

TEST_F(SampleBordersSmoke, AVertexOfAStandBorderIsDraggedAndStored)
{
    addSampleBorders();
    auto *editor = new TPolyLineEditorNoFrame;
    editor->SetPixelTolerance(3);
    editor->SetLevelName(QStringLiteral("DATA.Linie"));
    window->SetPageColor(16777215);
    activate(editor);
    auto *line = dynamic_cast<TPolyLineElement *>(layer->Get(layer->GetCount() / 2));
    ASSERT_NE(line, nullptr);
    const double mx = (line->GetX(0) + line->GetX(1)) / 2, my = (line->GetY(0) + line->GetY(1)) / 2;
    input->click(px(mx, my));
    ASSERT_NE(editor->PolyElement(), nullptr);
    TPolyElement *chosen = editor->PolyElement();
    const QPoint from = px(chosen->GetX(0), chosen->GetY(0));
    input->dragWithoutRelease(from, from + QPoint(40, 30), 8);
    savePicture("VOREM_EDITORS_PICTURE");
    input->release(from + QPoint(40, 30));
    input->key(vkReturn, ssCtrl);
    EXPECT_GE(layer->IndexOf(chosen), 0);
    double x = 0, y = 0;
    input->modelOf(from + QPoint(40, 30), x, y);
    EXPECT_NEAR(chosen->GetX(0), x, 1e-6);
    EXPECT_NEAR(chosen->GetY(0), y, 1e-6);
}

TEST_F(SampleBordersSmoke, ANodeOfThreeStandBordersIsCarriedAndPutDown)
{
    addSampleBorders();
    // The end shared by most lines, nearest the middle of the view.
    std::map<std::pair<long, long>, int> ends;
    for (TElement *e : layer->Children())
        if (auto *line = dynamic_cast<TPolyLineElement *>(e))
            for (int i : {0, line->GetCoordsCount() - 1})
                ++ends[{std::lround(line->GetX(i) * 1000), std::lround(line->GetY(i) * 1000)}];
    QPointF node;
    double best = 1e300;
    for (const auto &[at, count] : ends) {
        const QPointF p(at.first / 1000.0, at.second / 1000.0);
        const double d = std::hypot(p.x() - 500, p.y() - 375);
        if (count >= 3 && d < best) {
            best = d;
            node = p;
        }
    }
    ASSERT_LT(best, 1e300) << "a node of three lines";
    auto *editor = new TNodeEditor;
    editor->SetPixelTolerance(4);
    editor->SetLevelName(QStringLiteral("DATA.Linie"));
    window->SetPageColor(16777215);
    activate(editor);
    const QPoint at = px(node.x(), node.y());
    input->move(at);
    input->click(at);
    ASSERT_EQ(editor->EditorStatus(), gesSetup) << "the node is picked up";
    const QPoint to = at + QPoint(25, -18);
    for (int i = 1; i <= 5; ++i)
        input->move(at + (to - at) * i / 5);
    EXPECT_GE(editor->TrainingNode().size(), 3u) << "a rubber band per line";
    savePicture("VOREM_NODE_EDITOR_PICTURE");
    input->click(to);
    double x = 0, y = 0;
    input->modelOf(to, x, y);
    int moved = 0;
    for (TElement *e : layer->Children())
        if (auto *line = dynamic_cast<TPolyLineElement *>(e))
            for (int i : {0, line->GetCoordsCount() - 1})
                moved += std::abs(line->GetX(i) - x) < 1e-6 && std::abs(line->GetY(i) - y) < 1e-6;
    EXPECT_GE(moved, 3) << "the ends of every line at the node moved";
}

} // namespace
} // namespace pluvo::test
