// The fuzz entry of the layer-script text: any bytes, read as the text
// form, give a script whose every layer has a keyword for its name and
// whose properties all start with a property sign; the expansion runs on
// a catalogue in memory.

#include "fuzz_LayerScript.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/display/scripts/e_LayerScript.h"

#include <QString>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace pluvo;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    std::unique_ptr<TModelScript> script(ReadLayerScriptText(text, QStringLiteral("fuzz")));
    for (TLayerScript *layer : script->LayerScripts()) {
        test::FuzzCheck(IsLayerScriptKeyword(layer->GetName()), "a layer without a keyword");
        if (TPropertyList *list = layer->GetProperties())
            for (int i = 0; i < list->GetCount(); ++i)
                test::FuzzCheck(IsLayerPropertyName(list->GetNameAtIndex(i)), "a property without its sign");
    }
    TEntity catalogue;
    script->FillWildNames(QStringLiteral("D:\\DATA"), &catalogue);
    return 0;
}
