/*
 * Registers the classes for geometry tool tests and drives a single tool through the model
 * machinery. runFromModel describes a sequence in models, lets a technology create itself from
 * them, then runs it. Layers from newLayer stay in the owned list until TearDown deletes them.
 */
#include "platform/geometry/layertools/tests/GeometryToolTestSupport.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/geometry/GeometryRegistration.h"

namespace pluvo::test {

void GeometryToolTest::SetUp()
{
    WorldTest::SetUp();
    RegisterModelClasses();
    RegisterToolModelClasses();
    InitGeometryModule();
}

void GeometryToolTest::TearDown()
{
    // Goes backwards so that later elements, which may refer to earlier ones, go first, and comes
    // before the base teardown. An element given to keep must not be deleted elsewhere.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        delete *it;
    owned.clear();
    WorldTest::TearDown();
}

TRectEntity *GeometryToolTest::newLayer(const char *name)
{
    auto *layer = keep(new TRectEntity);
    layer->SetName(QString::fromUtf8(name));
    return layer;
}

TTool *GeometryToolTest::runFromModel(const char *className,
                                      std::vector<std::pair<const char *, QString>> properties,
                                      TElement *input)
{
    auto *model = new TToolModel;
    model->SetName(QStringLiteral("Úloha"));
    model->SetElementClassName(QStringLiteral("TSeqTechnology"));
    world->SystemRegister()->AddElement(model);
    model->SetNewToolName(QStringLiteral("Nástroj"));
    TToolModel *toolModel = model->LastTool();
    toolModel->SetElementClassName(QString::fromUtf8(className));
    for (const auto &[name, value] : properties) {
        toolModel->SetNewPropertyName(QString::fromUtf8(name));
        toolModel->LastPropertyModel()->SetValue(value);
    }
    auto *tech = new TSeqTechnology;
    tech->SetName(model->GetName());
    mainTool->AddTool(tech);
    tech->SetSelfModel(model);
    tech->CreateSelfByModel();
    pump();
    // Creation has to yield exactly one tool; otherwise nothing is run and the test gets null.
    if (tech->ToolCount() != 1)
        return nullptr;
    tech->SetInput(input);
    tech->DoIt();
    pump();
    return tech->GetTool(0);
}

QString refText(const TElement *element)
{
    return QString::number(ElementHandles::refOf(element));
}

// The set merges equal names: two elements called A give one entry.
Names namesIn(const TEntity *entity)
{
    Names names;
    if (entity)
        for (const TElement *e : entity->Children())
            names.insert(e->GetName());
    return names;
}

} // namespace pluvo::test
