// What the unit classes of the forest map publish and store: each class's
// published properties with their kind and stored specifier, in order (the
// order model files and scripts see), and a small forest model saved as a
// model file, compared byte for byte with the file the same model made
// before the classes shared their property rows.

#include "ForestTestSupport.h"

#include "gis/models/forest/e_ForestUnits.h"
#include "platform/core/modelfile/ModelFileWriter.h"

#include <QFile>
#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

// Two comparisons against files kept under the test data directory. The first turns a class's
// property table into text, one line per property, and matches it with that class's listing. The
// second fills a small tree of forest, parcels and surveyors, saves it and matches the bytes. Both
// read files through fileBytes, which answers an empty array for a file it cannot open, so each
// test first asserts that it has content, since two empty results would compare equal.
class ForestUnitProperties : public GisTest {};

namespace {

// One line per property: name, kind and stored specifier.
QString publishedProperties(const ClassInfo &c)
{
    // The TypeKind value passed here only selects the enum by its type; the names are then looked
    // up by the number of each property's kind.
    const EnumInfo &kinds = enumInfoOf(TypeKind{});
    QStringList lines;
    // Lines follow the order of the class's table, so a property that moves fails the comparison
    // just as a missing one does.
    for (const PropInfo *p : c.properties()) {
        const char *stored = p->storedMode == StoredMode::Always  ? "stored"
                             : p->storedMode == StoredMode::Never ? "not stored"
                                                                  : "by function";
        lines << QStringLiteral("%1 %2 %3").arg(p->name, kinds.names.value(int(p->kind)), QLatin1String(stored));
    }
    // No newline follows the last line, which is why the test trims the listing it reads before
    // comparing.
    return lines.join(QLatin1Char('\n'));
}

QByteArray fileBytes(const QString &path)
{
    // Opened without text mode, so line endings reach the comparison unchanged.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(ForestUnitProperties, EachUnitClassPublishesItsPropertiesInOrder)
{
    // The name serves twice: as the listing's file name and as the label of a failed comparison.
    const struct {
        const ClassInfo &unitClass;
        const char *expected; // the listing in tests/data, one file per class
    } cases[] = {
        {Tgis_ForestUnit::staticClass(), "Tgis_ForestUnit"},
        {Tgis_Etaz::staticClass(), "Tgis_Etaz"},
        {Tgis_ItemsForestUnit::staticClass(), "Tgis_ItemsForestUnit"},
        {Tgis_CisloForestUnit::staticClass(), "Tgis_CisloForestUnit"},
        {Tgis_LHC::staticClass(), "Tgis_LHC"},
        {Tgis_LS::staticClass(), "Tgis_LS"},
        {Tgis_Oddeleni::staticClass(), "Tgis_Oddeleni"},
        {Tgis_Dilec::staticClass(), "Tgis_Dilec"},
        {Tgis_Porost::staticClass(), "Tgis_Porost"},
        {Tgis_PorostniSkupina::staticClass(), "Tgis_PorostniSkupina"},
        {Tgis_ForestModelCollection::staticClass(), "Tgis_ForestModelCollection"},
        {Tgis_UserCollection::staticClass(), "Tgis_UserCollection"},
        {Tgis_Taxator::staticClass(), "Tgis_Taxator"},
    };
    for (const auto &c : cases) {
        const QString path = QStringLiteral(VOREM_TEST_DATA "/properties/%1.txt").arg(QLatin1String(c.expected));
        const QString expected = QString::fromUtf8(fileBytes(path)).trimmed();
        // A missing or empty listing ends the test here, while a mismatch below lets the remaining
        // classes be checked.
        ASSERT_FALSE(expected.isEmpty()) << path.toStdString();
        EXPECT_EQ(publishedProperties(c.unitClass), expected) << c.expected;
    }
}

TEST_F(ForestUnitProperties, SmallForestSavesTheSameModelFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("SmallForest.zuk"));
    {
        auto owner = std::make_unique<TOwnerEntity>();
        owner->SetName(QStringLiteral("DATA"));
        Tgis_ForestModel *forest = makeSmallForest().release();
        owner->AddElement(forest);
        auto *parcels = new Tgis_ParcelModel;
        owner->AddElement(parcels);
        auto *surveyors = new Tgis_Taxator_Collection;
        owner->AddElement(surveyors);

        // Clears the current unit so that the calls below start from a known position, whatever
        // building the small forest left current.
        forest->SetActualLHC(nullptr);
        Tgis_LHC *lhc = forest->CreateLHCCislo(1);
        lhc->SetNazev(QStringLiteral("Vzorový celek"));
        lhc->SetLHC_LCR(801);
        lhc->SetROK(2024);
        lhc->SetLHC_TAX(QStringLiteral("T1"));
        Tgis_PorostniSkupina *group = forest->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"),
                                                            QStringLiteral("1"));
        Tgis_Porost *stand = group->Get_Porost();
        group->SetGeometry(rectArea(0, 0, 100, 50));
        group->SetVEK_ST(7);
        group->SetLVS(2);
        group->SetBarva(12);
        group->SetZnacka(1001);
        stand->SetKATS(QStringLiteral("10,21"));
        stand->SetZVL_STATUT(QStringLiteral("A"));
        stand->SetKAT_Poznamka(QStringLiteral("u potoka"));
        stand->SetKVAL_P(3);
        // This is the first group of its stand, so the link is stored on the stand and not on the
        // group.
        group->SetSkupinaParcel(parcels->CreateKatastrCislo(600001)->CreateSkupinaParcelCislo(4));

        auto *surveyor = new Tgis_Taxator;
        surveyor->SetFullName(QStringLiteral("Jan Novák"));
        surveyor->SetPIN(42);
        surveyors->AddElement(surveyor);
        stand->Get_Dilec()->Set_Taxator(surveyor);

        SaveModelFile(owner.get(), file);
    }
    const QByteArray saved = fileBytes(file);
    ASSERT_FALSE(saved.isEmpty());
    // Compared inside EXPECT_TRUE so that a mismatch reports the size and does not print both
    // files.
    EXPECT_TRUE(saved == fileBytes(QStringLiteral(VOREM_TEST_DATA "/properties/SmallForest.zuk")))
        << "saved: " << saved.size() << " bytes";
}
