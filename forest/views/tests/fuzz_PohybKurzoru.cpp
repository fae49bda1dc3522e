// Fuzz entry of the cursor-rule reader: the input is a model file. A file
// that reads is a TPohybKurzoru in the object model, checked rule by rule
// and asked for every field's jump; one that does not leaves the object
// model's rules as they were.

#include "fuzz_PohybKurzoru.h"

#include "forest/model/testing/ForestTestSupport.h"
#include "forest/views/ForestViewsModule.h"
#include "forest/views/e_PohybKurzoru.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/core/world/e_World.h"

#include <QTemporaryDir>

using pluvo::test::FuzzCheck;

int FuzzPohybKurzoru(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir dir;
    static pluvo::TObjectModel *const model = [] {
        pluvo::test::EnsureForestClasses();
        pluvo::InitForestViewsModule();
        return new pluvo::TObjectModel;
    }();
    pluvo::TObjectModel *const previous = pluvo::ModelPravidel() == model ? nullptr : pluvo::ModelPravidel();
    pluvo::NastavModelPravidel(model);
    const QString path = dir.filePath(QStringLiteral("PohybKurzoru.zuk"));
    if (pluvo::test::WriteFuzzInput(path, data, size)) {
        const int before = model->GetCount();
        QString error;
        QStringList warnings;
        if (pluvo::NactiPohybKurzoru(path, error, &warnings)) {
            auto *rules = dynamic_cast<pluvo::TEntity *>(model->FindElementName(QStringLiteral("PohybKurzoru")));
            FuzzCheck(rules != nullptr, "the rules read are the object model's PohybKurzoru");
            FuzzCheck(model->GetCount() == 1, "the rules read replace the ones there");
            for (pluvo::TElement *field : rules->Children())
                if (field)
                    (void)pluvo::DalsiOkynko(field->GetName(), pluvo::DruhSkoku::Napred);
        } else {
            FuzzCheck(!error.isEmpty(), "a file that cannot be read is named");
            FuzzCheck(model->GetCount() == before, "a failed read leaves the rules there");
        }
    }
    pluvo::NastavModelPravidel(previous);
    return 0;
}
