// The map-sheet template generator: the layout from "[TMAPA]" in any
// letter case, shifts of the template and of nested templates, values cut
// to 250 characters, a property block without "END" ending at the next
// header, errors said and reading going on, and the companion ".MSI"
// file's information view and removals.

#include "fuzz_Templates.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/layout/sheets/production/t_MSTemplateGenerator.h"
#include "platform/layout/views/e_MapSheet.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace pluvo::test {
namespace {

// Writes small templates to a temporary folder, builds layouts from them and checks the elements,
// positions and messages that come out. A test normally calls write for the template and any
// nested or companion file, then build, then looks up children by name. The build helper hands the
// finished layout to the test, or null if there is none. The scripted host collects messages for
// the whole test, so a test that builds several templates must clear it if it counts them per
// build.
class TemplateGeneratorTest : public ObjectModelTest {
protected:
    void SetUp() override
    {
        RegisterTemplateTestClasses();
        port::setHost(&host);
    }
    void TearDown() override
    {
        port::setHost(nullptr);
        ObjectModelTest::TearDown();
    }
    // Returns the full path for use in build or in a FILENAME line. The file is closed when the
    // local QFile is destroyed on return, so the text is on disk before the generator reads it.
    // EXPECT is used because ASSERT cannot return from a function with a result.
    QString write(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return path;
    }
    std::unique_ptr<TDesktop> build(const QString &path, double dx = 0, double dy = 0)
    {
        TMSTemplateGenerator generator;
        generator.SetTemplateFileName(path);
        generator.SetDeltaX(dx);
        generator.SetDeltaY(dy);
        generator.DoIt();
        std::unique_ptr<TElement> out(generator.Output());
        auto *layout = ElementAs<TDesktop>(out.get());
        // Ownership moves to the returned pointer only if the cast succeeded. An output of another
        // class stays with the first pointer, is freed there, and the test gets null.
        if (layout)
            out.release();
        return std::unique_ptr<TDesktop>(layout);
    }
    template <typename T> static T *child(TEntity *e, const char *name)
    {
        // A name that is not in the layout gives null, which the removal test relies on.
        return ElementAs<T>(e->FindElementName(QLatin1String(name)));
    }

    port::ScriptedHost host;
    QTemporaryDir dir;
};

TEST_F(TemplateGeneratorTest, LayoutViewsTextsAndShiftsOfNestedTemplates)
{
    // The nested template has its own MINX of 1, so its final position shows which shifts were
    // applied to it.
    write(QStringLiteral("ramecek.txt"), "[TMAPA]\nNAME=Ramecek\nMINX=1\nWIDTH=0.1\nHEIGHT=0.1\nEND\n");
    // Longer than the 250 characters a value may have, so the cut is visible.
    const QByteArray longValue(300, 'x');
    // The layout header is written in lower case with spaces inside and around the brackets, and
    // must still be recognised. The nested file is given by its full path.
    const QString path = write(QStringLiteral("list.txt"),
                               "; mapovy list\n"
                               "[TText]\nNAME=pred\nEND\n"
                               "  [ tmapa ]  \nMINX=0\nMINY=0\nWIDTH=0.4\nHEIGHT=0.3\nEND\n"
                               "[TView]\nNAME=SMO10\nMINX=5\nWIDTH=0.2\nARE=MAPA\\POROSTY.BLK\nEND\n"
                               "[TText]\nNAME=Nazev\nTEXT=" + longValue + "\nEND\n"
                               "[TDeskTopFile]\nFILENAME=" + dir.filePath(QStringLiteral("ramecek.txt")).toUtf8() +
                               "\nDELTAX=100\nEND\n");
    std::unique_ptr<TDesktop> layout = build(path, 10, 0);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->MinX(), 10);
    // The three are the view, the text "Nazev" and the nested layout.
    EXPECT_EQ(layout->GetCount(), 3) << "the text before the layout is dropped";
    TView *view = child<TView>(layout.get(), "SMO10");
    ASSERT_NE(view, nullptr);
    // The view's own 5 plus the shift of 10 given to build.
    EXPECT_EQ(view->MinX(), 15);
    // The single ARE line becomes one layer script.
    ASSERT_EQ(view->ModelScript()->LayerScripts().size(), 1u);
    EXPECT_EQ(child<TText>(layout.get(), "Nazev")->Text().size(), 250);
    TDesktop *nested = child<TDesktop>(layout.get(), "Ramecek");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->MinX(), 101) << "shifted by its own 100, not by 110";
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('|')).toStdString();
}

// A template that inserts itself, or templates that insert each other, are
// refused with a message naming the files of the circle; the rest of each
// template is built, and a template inserted twice side by side is no
// circle.
TEST_F(TemplateGeneratorTest, TemplatesInsertingThemselvesInACircleAreRefusedNamingTheFiles)
{
    // The text block is written after the inserted templates, so finding it later proves that
    // reading went on past a refused insertion.
    auto layoutInserting = [&](const QString &name, const QStringList &inserted) {
        QByteArray text = "[TMAPA]\nNAME=" + name.toUtf8() + "\nMINX=0\nWIDTH=0.1\nHEIGHT=0.1\nEND\n";
        for (const QString &file : inserted)
            text += "[TDeskTopFile]\nFILENAME=" + file.toUtf8() + "\nEND\n";
        text += "[TText]\nNAME=" + name.toUtf8() + "_text\nEND\n";
        return write(name + QStringLiteral(".txt"), text);
    };
    const QString a = dir.filePath(QStringLiteral("a.txt")), b = dir.filePath(QStringLiteral("b.txt")),
                  c = dir.filePath(QStringLiteral("c.txt")), leaf = dir.filePath(QStringLiteral("list.txt"));
    // In the ring case a inserts b, b inserts c, and c is refused when it inserts b again. The
    // message therefore starts at b, not at a, and two layouts are nested: b in a, and c in b. The
    // case with "A.TXT" expects the match to ignore letter case and the message to use the first
    // spelling.
    const struct {
        const char *what;
        std::vector<std::pair<QString, QStringList>> templates; // name, templates it inserts
        QStringList circle; // the files the message names in order; empty: none
        int nested;         // layouts nested in the built one, at any depth
    } cases[] = {
        {"itself", {{"a", {a}}}, {a, a}, 0},
        {"itself in another letter case", {{"a", {dir.filePath(QStringLiteral("A.TXT"))}}}, {a, a}, 0},
        {"two each other", {{"a", {b}}, {"b", {a}}}, {a, b, a}, 1},
        {"three in a ring", {{"a", {b}}, {"b", {c}}, {"c", {b}}}, {b, c, b}, 2},
        {"one twice side by side", {{"a", {leaf, leaf}}, {"list", {}}}, {}, 2},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // Messages pile up in the host across cases, so they are dropped before each one. Template
        // files of earlier cases stay on disk, but a case rewrites those it uses.
        host.calls.clear();
        for (const auto &[name, inserted] : k.templates)
            layoutInserting(name, inserted);
        std::unique_ptr<TDesktop> layout = build(a);
        ASSERT_NE(layout, nullptr);
        EXPECT_NE(child<TText>(layout.get(), "a_text"), nullptr) << "the rest of the template is built";
        int nested = 0;
        // Counts layouts at any depth. A std::function is used because the lambda has to call
        // itself through the captured name.
        std::function<void(TEntity *)> count = [&](TEntity *e) {
            for (TElement *child : e->Children())
                if (auto *inner = ElementAs<TDesktop>(child)) {
                    ++nested;
                    count(inner);
                }
        };
        count(layout.get());
        EXPECT_EQ(nested, k.nested);
        if (k.circle.isEmpty()) {
            EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('|')).toStdString();
            continue;
        }
        // A circle is reported once, not again by each template that takes part in it.
        ASSERT_EQ(host.messages().size(), 1) << host.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(host.messages()[0].contains(k.circle.join(QStringLiteral(" → ")))) << host.messages()[0].toStdString();
        EXPECT_TRUE(host.messages()[0].startsWith(QStringLiteral("Šablony mapového listu se vkládají do sebe v kruhu")));
    }
}

TEST_F(TemplateGeneratorTest, ABlockWithoutEndEndsAtTheNextHeaderAndErrorsAreSaid)
{
    // No block here has an END, and the last one is closed by the end of the file. The bad number
    // in WIDTH gives no message; only the unknown property and the unknown class do.
    const QString path = write(QStringLiteral("bezend.txt"),
                               "[TMAPA]\nWIDTH=abc\nNEEXISTUJE=1\n"
                               "[TNeznama]\nX=1\n"
                               "[TText]\nNAME=A\n"
                               "[TText]\nNAME=B\n");
    std::unique_ptr<TDesktop> layout = build(path);
    ASSERT_NE(layout, nullptr);
    // The texts A and B; the block of unknown class adds no child.
    EXPECT_EQ(layout->GetCount(), 2);
    EXPECT_NE(child<TText>(layout.get(), "B"), nullptr);
    const QStringList said = host.messages();
    ASSERT_EQ(said.size(), 2) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(said[0], QStringLiteral("TDesktop: Neregistrovaná vlastnost NEEXISTUJE"));
    EXPECT_TRUE(said[1].startsWith(QStringLiteral("Neregistrovaný element: ")));
}

TEST_F(TemplateGeneratorTest, NoLayoutFromAMissingEmptyOrLayoutlessTemplate)
{
    // Four ways to get no layout: no such file, an empty file, a template without "[TMAPA]" and no
    // file name. None of them may give a message.
    EXPECT_EQ(build(dir.filePath(QStringLiteral("neni.txt"))), nullptr);
    EXPECT_EQ(build(write(QStringLiteral("prazdny.txt"), "")), nullptr);
    EXPECT_EQ(build(write(QStringLiteral("bez.txt"), "[TText]\nNAME=A\nEND\n")), nullptr);
    EXPECT_EQ(build(QString()), nullptr);
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(TemplateGeneratorTest, CompanionAddsTheInformationViewAndRemovesNamedElements)
{
    const QString path = write(QStringLiteral("list.txt"), "[TMAPA]\nEND\n[TText]\nNAME=A\nEND\n[TText]\nNAME=B\nEND\n"
                                                          "[TText]\nNAME=C\nEND\n");
    // The companion has the template's base name and lies beside it. Its keys are numbered:
    // removal starts at ELEMENT0 and stops at the first gap, so C stays although ELEMENT3 names
    // it.
    write(QStringLiteral("list.MSI"), "[INFOVIEW]\nARE1=MAPA\\A.BLK\nARE2=MAPA\\B.BLK\nlin2=MAPA\\C.BLK\nMINX=0.5\n"
                                      "[REMOVE]\nELEMENT0=A\nELEMENT1=B\nELEMENT3=C\n");
    std::unique_ptr<TDesktop> layout = build(path);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(child<TText>(layout.get(), "A"), nullptr);
    EXPECT_EQ(child<TText>(layout.get(), "B"), nullptr);
    EXPECT_NE(child<TText>(layout.get(), "C"), nullptr) << "ELEMENT2 is missing: the list ends there";
    TView *info = child<TView>(layout.get(), "INFOVIEW");
    ASSERT_NE(info, nullptr);
    // Lines that are not layers are set as properties of the view, here MINX.
    EXPECT_EQ(info->MinX(), 0.5);
    // "ARE1" and "ARE2" are layer lines; "lin2" is cut to "lin", which is
    // no layer keyword.
    EXPECT_EQ(info->ModelScript()->LayerScripts().size(), 2u);
}

TEST(TemplateFuzzReplay, SeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/sablona"), &FuzzMapSheetTemplate, &runs), 2);
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/msi"), &FuzzMapSheetCompanion, &runs), 2);
    // The bound is a hundred runs for each of the four seeds asked for above.
    EXPECT_GT(runs, 4 * 100);
}

} // namespace
} // namespace pluvo::test
