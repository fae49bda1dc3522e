// Fuzz entry of the model-file reader. The input is a model file, in either
// form (the ".zuk" form or the older "TPF0" form); the classes of the core
// and of the tests (every property kind) are registered. A file the reader
// refuses must leave nothing behind; a tree it accepts is saved again, and
// the saved file must load to an equal tree.

#include "fuzz_ModelFile.h"

#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/core/testing/ModelFileFixtures.h"

#include <QSet>
#include <QTemporaryDir>

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define VOREM_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOREM_LEAK_CHECKS 1
#endif
#endif
#ifdef VOREM_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

using namespace pluvo;
using pluvo::test::FuzzCheck;

namespace {

// Loads a file, listing every element read in `all` (which holds them
// without owning them); answers the loader's Output.
//
// The older form has no such list: the elements of an old file that no child
// list holds, other than the Output, are owned by nobody (the format's rule),
// so their memory is left out of the leak check. Everything else about the
// old reader is checked.
TElement *load(const QString &path, TQuickEntity &all, bool oldForm)
{
#ifdef VOREM_LEAK_CHECKS
    struct LeakCheckOff {
        bool on;
        explicit LeakCheckOff(bool o) : on(o)
        {
            if (on)
                __lsan_disable();
        }
        ~LeakCheckOff()
        {
            if (on)
                __lsan_enable();
        }
    } leakCheckOff(oldForm);
#else
    (void)oldForm;
#endif
    try {
        TLoad loader(path);
        loader.SetContainerEntity(&all);
        loader.DoIt();
        return loader.Output();
    } catch (const EPluvoError &) {
        return nullptr;
    }
}

// Frees what a load made, each element once: the elements no loaded entity
// holds (the root, elements only a reference reaches) take the rest with
// them. A file of the older form lists nothing in `all`: its tree is the
// Output alone.
void freeLoaded(TQuickEntity &all, TElement *output)
{
    if (output && all.IndexOf(output) < 0)
        all.AddElement(output);
    QSet<const TElement *> held;
    for (TElement *e : all.Children())
        if (auto *entity = dynamic_cast<TEntity *>(e))
            for (TElement *child : entity->Children())
                held.insert(child);
    std::vector<TElement *> roots;
    for (TElement *e : all.Children())
        if (!held.contains(e))
            roots.push_back(e);
    all.Clear();
    for (TElement *root : roots)
        delete root;
}

} // namespace

int FuzzModelFile(const std::uint8_t *data, std::size_t size)
{
    static const bool registered = [] {
        test::registerModelFileClasses();
        return true;
    }();
    (void)registered;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FUZZ.zuk"));
    if (!pluvo::test::WriteFuzzInput(path, data, size))
        return 0;

    const bool oldForm = size >= 4 && std::memcmp(data, "TPF0", 4) == 0;
    TQuickEntity all;
    TElement *tree = load(path, all, oldForm);
    if (tree) {
        const QString again = dir.filePath(QStringLiteral("AGAIN.zuk"));
        SaveModelFile(tree, again);
        TQuickEntity allAgain;
        TElement *reread = load(again, allAgain, false);
        FuzzCheck(reread != nullptr, "a saved tree loads again");
        const QString difference = test::compareTrees(tree, reread);
        if (!difference.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(difference));
        FuzzCheck(difference.isEmpty(), "a saved tree loads back equal");
        freeLoaded(allAgain, reread);
    }
    freeLoaded(all, tree);
    return 0;
}
