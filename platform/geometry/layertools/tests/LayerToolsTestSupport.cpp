/*
 * Registers the classes the layer tool tests need and builds their objects, layers and tools.
 * Layers are handed to the object model and tool models to the system register, so a test does not
 * delete them itself. buildByModel writes its description through property names as strings, then
 * lets a technology create its tools from it; it does not run the result.
 */
#include "LayerToolsTestSupport.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/layertools/LayerToolsRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"

namespace pluvo::test {

void LayerToolsTest::SetUp()
{
    GeometryWorldTest::SetUp();
    InitTopologyModule();
    InitJoiningModule();
    InitAreasModule();
    InitLayerToolsModule();
}

void LayerToolsTest::TearDown()
{
    // Pending messages are handled before the base class takes the world down.
    pump();
    GeometryWorldTest::TearDown();
}

// The object returned belongs to no layer yet; the caller has to add it to one.
TGeometryElement *LayerToolsTest::makeObject(const QString &name, std::initializer_list<TDoubleCoord> points)
{
    auto *line = makeLine(points);
    line->CalculateLabelProps();
    auto *object = new TGeometryElement;
    object->SetName(name);
    object->SetGeometry(line);
    return object;
}

TPolyLineCollection *LayerToolsTest::makeLayer(const QString &name)
{
    auto *layer = new TPolyLineCollection;
    layer->SetName(name);
    world->ObjectModel()->AddElement(layer);
    return layer;
}

QString LayerToolsTest::ref(const TElement *element)
{
    return QString::number(ElementHandles::refOf(element));
}

TTool *LayerToolsTest::buildByModel(const QString &className,
                                    std::initializer_list<std::pair<QString, QString>> values)
{
    auto *chain = new TToolModel;
    chain->SetName(QStringLiteral("Model ") + className);
    chain->SetPropertyStringByName(QStringLiteral("ElementClassName"), QStringLiteral("TSeqTechnology"));
    world->SystemRegister()->AddElement(chain);
    chain->SetPropertyStringByName(QStringLiteral("NewToolName"), className);
    // Setting NewToolName has appended a tool model, which LastTool returns. The property models
    // below follow the same pattern, name first and then value.
    TToolModel *model = chain->LastTool();
    model->SetPropertyStringByName(QStringLiteral("ElementClassName"), className);
    for (const auto &[name, value] : values) {
        model->SetPropertyStringByName(QStringLiteral("NewPropertyName"), name);
        model->LastPropertyModel()->SetPropertyStringByName(QStringLiteral("Value"), value);
    }
    auto *tech = new TSeqTechnology;
    tech->SetName(chain->GetName());
    dynamic_cast<TTechnology *>(world->MainTool())->AddTool(tech);
    tech->SetSelfModel(chain);
    tech->CreateSelfByModel();
    pump();
    // Null when the model produced no tool, so a caller has to check the result.
    return tech->ToolCount() > 0 ? tech->GetTool(0) : nullptr;
}

} // namespace pluvo::test
