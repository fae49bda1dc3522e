/*
 * Joins the tokenizer to the loader for one fuzz run. run() reports elements to the sink, the sink
 * hands them to ProcessElement, and UpdateLayers finishes the layers once run() has returned
 * normally. Attribute errors and progress reports are dropped. Models, layers and loader are built
 * anew on each call, and the loader's scope ends before the layers are emptied.
 */
#include "fuzz_ImportTokenizer.h"

#include "forest/unit/e_LesniCelek.h"
#include "xml/import/ImportTokenizer.h"
#include "xml/import/t_LHC_XMLLoader.h"

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QByteArray>

namespace {

class LoaderSink : public pluvo::xmlimport::ImportTokenizer::Sink {
public:
    explicit LoaderSink(pluvo::TLHC_XMLLoader &loader) : m_loader(loader) {}
    void element(const QString &name, const pluvo::xmlimport::NameValues &attributes) override
    {
        m_loader.ProcessElement(name, attributes);
    }
    void attributeError(const QString &) override {}
    void progress(qint64, qint64) override {}

private:
    pluvo::TLHC_XMLLoader &m_loader;
};

} // namespace

int FuzzXmlImport(const std::uint8_t *data, std::size_t size)
{
    using namespace pluvo;
    port::ScriptedHost host;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TOwnerEntity layers;
    Tgis_ForestModel model;
    Tgis_ParcelModel parcels;
    // A unit without a store: the plan's elements are built in memory.
    TLesniCelek unit;
    {
        TLHC_XMLLoader loader;
        loader.SetLesniCelek(&unit);
        loader.SetLayers(&layers);
        loader.SetLHCModel(&model);
        loader.SetParcelModel(&parcels);
        LoaderSink sink(loader);
        xmlimport::ImportTokenizer tokenizer(bytes, QStringLiteral("fuzz.xml"), sink);
        // An XmlImportError is an expected outcome for arbitrary bytes; it also skips
        // UpdateLayers. Exceptions of other types leave the function.
        try {
            tokenizer.run();
            loader.UpdateLayers();
        } catch (const xmlimport::XmlImportError &) {
        }
    }
    layers.FreeAll();
    return 0;
}
