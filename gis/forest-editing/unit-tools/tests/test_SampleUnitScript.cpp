// What the script "PorostyZLinii.qex" that vorem runs on a copy of the
// sample saved (the ctest entry tests/RunSampleUnitScript.cmake hands the
// file over in VOREM_UNIT_SCRIPT_RESULT; without it the case is skipped):
// every stand of the sample got one area in "Porosty_PRL" equal to GEOS's
// union of its stand groups, each stand's official area (its drawn area
// to 0.01 ha) is shared out among its groups exactly, and the compartment
// and forest borders in "HRK", made twice, have the length of the
// sample's compartment lines.
// With VOREM_UNIT_SCRIPT_PICTURE the stands' areas are drawn there (their
// outlines only: no inner stand-group line).

#include "app/sample/SampleMapModels.h"
#include "app/sample/SampleProject.h"
#include "gis/forest-editing/unit-tools/UnitToolsRegistration.h"
#include "gis/forest-editing/unit-tools/tests/UnitToolsTestSupport.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <memory>

using namespace pluvo;
using namespace pluvo::unittest;

namespace {

// The outline of an area (a line-bordered one walked as its ring).
void sampleScriptOutline(QPainterPath &path, TAreaElement *area, const std::function<QPointF(double, double)> &at)
{
    std::unique_ptr<TAreaElement> plain;
    if (auto *bordered = ElementAs<TPolyLineAreaElement>(area)) {
        plain.reset(bordered->CreateAreaElementNoHole());
        area = plain.get();
    }
    for (int i = 0; i < area->GetCoordsCount(); ++i) {
        const QPointF p = at(area->GetX(i), area->GetY(i));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
}

TEST(SampleUnitScript, EveryStandIsTheUnionOfItsGroupsAndTheBordersHaveTheCompartmentLinesLength)
{
    const QString file = qEnvironmentVariable("VOREM_UNIT_SCRIPT_RESULT");
    if (file.isEmpty())
        GTEST_SKIP() << "run by the script's ctest entry";
    vorem::sample::RegisterSampleClasses();
    vorem::sample::RegisterSampleMapModelClasses();
    registerUnitToolClasses();
    std::unique_ptr<TElement> saved(LoadModelFile(file));
    auto *data = ElementAs<TEntity>(saved.get());
    ASSERT_NE(data, nullptr) << file.toStdString();
    auto layer = [data](const char *name) { return ElementAs<TEntity>(data->FindElementName(QLatin1String(name))); };
    TEntity *stands = layer("Porosty_PRL");
    TEntity *borders = layer("HRK");
    TEntity *drawnLines = layer("Linie");
    ASSERT_TRUE(stands && borders && drawnLines);

    EXPECT_EQ(ExpectStandsAreTheirGroupsUnions(stands), 108);
    double x0, y0, x1, y1;
    vorem::sample::SampleUnitBox(x0, y0, x1, y1);
    QImage picture(960, 720, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const double scale = std::min(900 / (x1 - x0), 660 / (y1 - y0));
    const auto at = [&](double x, double y) { return QPointF(30 + (x - x0) * scale, 690 - (y - y0) * scale); };
    QPainterPath outlines;
    for (TElement *e : stands->Children())
        if (auto *stand = ElementAs<Tgis_Porost>(e))
            if (auto *area = ElementAs<TAreaElement>(stand->Geometry()))
                sampleScriptOutline(outlines, area, at);


    // The official areas shared out: each stand's groups add up exactly to
    // the stand's official area, its drawn area to 0.01 ha.
    int reconciled = 0;
    for (TElement *e : stands->Children()) {
        auto *stand = ElementAs<Tgis_Porost>(e);
        auto *area = stand ? ElementAs<TAreaElement>(stand->Geometry()) : nullptr;
        if (!area || !stand->Items() || stand->Items()->GetCount() == 0)
            continue;
        double sum = 0;
        for (TElement *g : stand->Items()->Children())
            if (auto *group = ElementAs<Tgis_PorostniSkupina>(g))
                sum += group->Vymera();
        EXPECT_NEAR(area->FixedArea(), area->GetArea() / 10000.0, 0.005 + 1e-9) << stand->GetName().toStdString();
        EXPECT_NEAR(sum, area->FixedArea(), 1e-9) << stand->GetName().toStdString();
        ++reconciled;
    }
    EXPECT_EQ(reconciled, 108);

    double expected = 0, made = 0;
    for (TElement *e : drawnLines->Children())
        if (auto *line = ElementAs<TTopolLineElement>(e); line && line->Znacka() == 1001)
            expected += static_cast<TPolyLineElement *>(line->Geometry())->GetLength();
    for (TElement *e : borders->Children())
        if (auto *line = ElementAs<TTopolLineElement>(e); line && (line->Druh() == 10592 || line->Barva() == 9))
            made += static_cast<TPolyLineElement *>(line->Geometry())->GetLength();
    ASSERT_GT(expected, 0);
    EXPECT_NEAR(made, expected, 0.1) << "the second run added lines, or lines are missing";

    const QString png = qEnvironmentVariable("VOREM_UNIT_SCRIPT_PICTURE");
    if (!png.isEmpty()) {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(20, 70, 20), 1.5));
        painter.setBrush(QColor(170, 215, 150));
        painter.drawPath(outlines);
        painter.end();
        EXPECT_TRUE(picture.save(png));
    }
}

} // namespace
