// The view's published columns against their lists: every listed column
// once, with its type and mode, and nothing else; every column the table
// forwards names a published property of its level, apart from the stock
// values the model does not publish yet (read as their blanks).

#include "forest/views/e_LHCPrezCele.h"

#include "forest/model/testing/ForestTestSupport.h"
#include "platform/core/elements/Reflection.h"

#include <gtest/gtest.h>

#include <set>

using namespace pluvo;

namespace {

struct ListedColumn {
    const char *name;
    char kind;
    const char *mode;
};
const ListedColumn kListedColumns[] = {
#include "ListedColumns.inc"
};

TypeKind kindOfLetter(char letter)
{
    switch (letter) {
    case 'i': return tkInteger;
    case 'r': return tkFloat;
    case 'b': return tkEnumeration;
    default: return tkUString;
    }
}

} // namespace

TEST(FlatViewColumns, EveryListedColumnIsPublishedOnceWithItsTypeAndMode)
{
    test::EnsureForestClasses();
    const ClassInfo &view = TLHCPrezCele::staticClass();
    std::set<QString> listed;
    for (const ListedColumn &c : kListedColumns) {
        const QString name = QString::fromLatin1(c.name);
        listed.insert(name.toUpper());
        const PropInfo *p = view.property(name);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->name, name) << "published under another spelling";
        if (c.kind != '?') {
            EXPECT_EQ(p->kind, kindOfLetter(c.kind)) << c.name;
        }
        const std::string mode = c.mode;
        EXPECT_EQ(p->hasGetter(), mode != "wo") << c.name;
        EXPECT_EQ(p->hasSetter(), mode != "ro") << c.name;
        EXPECT_FALSE(p->storedDeclared()) << c.name << ": the view holds no data to store";
    }
    EXPECT_EQ(listed.size(), std::size(kListedColumns)) << "a column listed twice";
    // The view's own columns are the listed ones and the bark-beetle year.
    std::vector<QString> extra;
    for (const PropInfo &p : view.ownProperties)
        if (!listed.count(p.name.toUpper()))
            extra.push_back(p.name);
    EXPECT_EQ(extra, std::vector<QString>{QStringLiteral("RokKurovce")});
    EXPECT_EQ(view.ownProperties.size(), std::size(kListedColumns) + 1);
}

TEST(FlatViewColumns, ForwardedPropertiesExistOnTheirLevels)
{
    test::EnsureForestClasses();
    // Stock and storey values the model computes in later work.
    const std::set<QString> notYet = {"ZAL_P_TAX"};
    std::set<QString> missing, readOnlyInModel;
    for (int i = 0; i < flatview::PocetSloupcuHodnot(); ++i) {
        const flatview::SloupecHodnoty &c = flatview::SloupceHodnot()[i];
        const ClassInfo &level = flatview::TridaUrovne(c.uroven);
        const PropInfo *p = level.property(QString::fromLatin1(c.vlastnost));
        if (!p) {
            missing.insert(QString::fromLatin1(c.vlastnost));
            continue;
        }
        EXPECT_EQ(p->name, QString::fromLatin1(c.vlastnost)) << c.nazev;
        EXPECT_EQ(p->hasGetter(), c.rezim != flatview::Rezim::JenZapis) << c.nazev;
        if (c.rezim != flatview::Rezim::JenCteni &&
            !level.property(QString::fromLatin1(c.zapisDo ? c.zapisDo : c.vlastnost))->hasSetter())
            readOnlyInModel.insert(QString::fromLatin1(c.nazev));
    }
    EXPECT_EQ(missing, notYet);
    // The storey's afforestation area is written through its rows later.
    EXPECT_EQ(readOnlyInModel, std::set<QString>{QStringLiteral("ZAL_P_ETAZ")});
}

TEST(FlatViewColumns, CodeChecksAreIntegerColumns)
{
    test::EnsureForestClasses();
    EXPECT_EQ(PocetKontrolCiselniku(), 33);
    for (int i = 0; i < PocetKontrolCiselniku(); ++i) {
        const PropInfo *p = TLHCPrezCele::staticClass().property(QString::fromLatin1(NazevKontrolyCiselniku(i)));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->kind, tkInteger);
    }
}
