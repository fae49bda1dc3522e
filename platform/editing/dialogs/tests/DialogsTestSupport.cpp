/*
 * Sets up the world the dialog tests run in and gives them small fixed tables of text styles and
 * kinds. SetUp registers the forms and then the editing dialogs on top of the base world, and
 * TearDown drops the modal answerer before that world goes. For a catalogue, loadCatalogue passes
 * SmallKindsTable through writeKinds into the temporary folder and points a new element at the
 * result.
 */
#include "platform/editing/dialogs/tests/DialogsTestSupport.h"

#include "platform/display/symbology/StrokeFont.h"
#include "platform/editing/dialogs/EditingDialogsRegistration.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/forms/t_FormTool.h"

#include <QDir>

namespace pluvo::test {

TTextStyles *AddTwoTextStyles(TEntity *owner)
{
    auto *styles = new TTextStyles;
    owner->AddElement(styles);
    for (auto [code, name] : {std::pair{3, "Popis"}, std::pair{7, "Název"}}) {
        auto *style = new TTextStyle;
        style->Druh = code;
        style->SetName(QString::fromUtf8(name));
        styles->AddElement(style);
    }
    return styles;
}

QList<TopolDruhRecord> SmallKindsTable()
{
    // The point dialog tests expect Bod and Strom at positions 0 and 1 of the point kinds and
    // repeat their codes, colours and symbols, so a change here must be made there too.
    return {
        {QStringLiteral("Cesta"), 12, 3, 101, QStringLiteral("L"), QStringLiteral("komunik"), 0},
        {QStringLiteral("Bod"), 30, 9, 2001, QStringLiteral("B"), QStringLiteral("body"), 0},
        {QStringLiteral("Cesta bis"), 12, 4, 102, QStringLiteral("L"), QStringLiteral("komunik"), 0},
        {QStringLiteral("Potok"), 14, 1, 140, QStringLiteral("L"), QStringLiteral("voda"), 7},
        {QStringLiteral("Strom"), 31, 2, 2002, QStringLiteral("B"), QStringLiteral("body"), 0},
        {QStringLiteral("Porost"), 50, 10, 0, QStringLiteral("P"), QStringLiteral("plochy"), 0},
        {QStringLiteral("Jiný"), 60, 5, 0, QStringLiteral("X"), QString(), 0},
        {QStringLiteral("Bez typu"), 61, 6, 0, QString(), QString(), 0},
    };
}

void DialogsWorldTest::SetUp()
{
    WorldTest::SetUp();
    InitFormsModule();
    InitEditingDialogsModule();
    ASSERT_TRUE(temp.isValid());
}

void DialogsWorldTest::TearDown()
{
    // The answerer is static and its lambdas hold references to a test's locals, so it must not
    // outlive the test.
    TPLUVOForm::SetModalAnswerer(nullptr);
    WorldTest::TearDown();
}

QString DialogsWorldTest::writeKinds(const QString &subFolder, const QList<TopolDruhRecord> &records)
{
    const QString folder = temp.filePath(subFolder);
    QDir().mkpath(folder);
    WriteTopolDruhyTable(folder + QStringLiteral("/znacky.dbf"), records);
    return folder;
}

TTopolDruhy *DialogsWorldTest::loadCatalogue()
{
    auto *catalogue = new TTopolDruhy;
    world->ObjectModel()->AddElement(catalogue);
    // The catalogue takes the folder, not the file.
    catalogue->SetDBFPath(writeKinds(QStringLiteral("topol"), SmallKindsTable()));
    return catalogue;
}

} // namespace pluvo::test
