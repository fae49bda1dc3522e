#include "forest/views/e_LHCPrezCele.h"

#include "forest/model/testing/ForestTestSupport.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/Reflection.h"

#include <gtest/gtest.h>

using namespace pluvo;
using flatview::Uroven;

TEST(FlatViewDiag, MissingModelProperties)
{
    test::EnsureForestClasses();
    for (int i = 0; i < flatview::PocetSloupcuHodnot(); ++i) {
        const auto &c = flatview::SloupceHodnot()[i];
        const PropInfo *p = flatview::TridaUrovne(c.uroven).property(QString::fromLatin1(c.vlastnost));
        if (!p)
            std::printf("missing %s %s on %s\n", c.nazev, c.vlastnost, qPrintable(flatview::TridaUrovne(c.uroven).name));
    }
    const ClassInfo &cls = TLHCPrezCele::staticClass();
    std::printf("published %d own %d\n", cls.propertyCount(), int(cls.ownProperties.size()));
}
