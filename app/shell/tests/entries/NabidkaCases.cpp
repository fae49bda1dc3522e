// The menu "LHP" of the installed start script (NABIDKA): each item opens
// its window or does its run on the plan beside the program. The exports
// write no code-list look-up's marker (the sample's code lists are empty)
// and say once for each field how many values they wrote empty
// (VOREM_EXPORT_PROTOCOL_PICTURE keeps the protocol window's picture).

#include "app/shell/tests/entries/EntryCases.h"

#include "app/shell/DataEntryWindow.h"
#include "app/shell/ProtocolWindow.h"
#include "app/shell/core/t_MainTool.h"
#include "app/shell/thematic/t_ThematicEditors.h"
#include "platform/core/world/e_World.h"
#include "platform/layout/thematic/e_ThematicMaps.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vorem::shell::entries {
namespace {

// The project's maps, made when the project has none, so that the
// thematic maps window has maps to show.
void projectMaps(EntryRun &)
{
    pluvo::TObjectModel *model = pluvo::World()->ObjectModel();
    if (model->FindElementName(QStringLiteral("MAPS")))
        return;
    auto *maps = new pluvo::TThematicMaps;
    maps->SetName(QStringLiteral("MAPS"));
    maps->SetLayersPath(QStringLiteral("WORLD.ObjectModel.DATA"));
    maps->SetNewMap(QStringLiteral("Porostní mapa"));
    maps->SetMapName(QStringLiteral("Porostní mapa"));
    maps->LastMap()->SetNewLayer(QStringLiteral("Layers"));
    model->AddElement(maps);
}

QString exportFile(const EntryRun &run)
{
    return QDir(run.folder).filePath(QStringLiteral("plan.xml"));
}

QString gpkgFile(const EntryRun &run)
{
    return QDir(run.folder).filePath(QStringLiteral("LesniMapa.gpkg"));
}

// The protocol's lines before the entry was chosen.
qsizetype g_protocolBefore = 0;

void protocolFromHere(EntryRun &run)
{
    g_protocolBefore = run.mainTool->Protocol().size();
}

// The protocol's lines since the entry was chosen.
QStringList protocolSince(const EntryRun &run)
{
    run.pump();
    return run.mainTool->Protocol().mid(g_protocolBefore);
}

// What ogrinfo prints of the file with the arguments.
QString ogrinfo(const QString &file, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ogrinfo"), arguments + QStringList{file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "ogrinfo " << arguments.join(u' ').toStdString() << ": "
                      << p.readAll().toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAll());
}

// The number of rows of a table of the file that the condition takes.
int gpkgRows(const QString &file, const QString &table, const QString &condition = QStringLiteral("1"))
{
    const QString out =
        ogrinfo(file, {QStringLiteral("-q"), QStringLiteral("-sql"),
                       QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2").arg(table, condition)});
    static const QRegularExpression count(QStringLiteral("n \\(Integer\\) = (\\d+)"));
    const QRegularExpressionMatch m = count.match(out);
    EXPECT_TRUE(m.hasMatch()) << out.toStdString();
    return m.captured(1).toInt();
}

// The fields the lines say values of, each as often as it is said:
// "<prefix><field>: <count> hodnot…".
QStringList fieldsSaid(const QStringList &lines, const QString &prefix)
{
    static const QRegularExpression said(
        QStringLiteral("^(.+): \\d+ hodno(ta|ty|t) (není|nejsou) v číselníku, "
                       "zapsán[ay] prázdn[áé]\\.$"));
    QStringList fields;
    for (const QString &line : lines)
        if (line.startsWith(prefix))
            if (const QRegularExpressionMatch m = said.match(line.mid(prefix.size())); m.hasMatch())
                fields << m.captured(1);
    return fields;
}

// The protocol of an export: one line for each field whose values the
// code lists cannot give, never one for each value nor the error texts as
// one paragraph.
void protocolSaysEachFieldOnce(const QStringList &lines, const QString &prefix)
{
    const QStringList fields = fieldsSaid(lines, prefix);
    EXPECT_EQ(QSet<QString>(fields.begin(), fields.end()).size(), fields.size())
        << fields.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("nebyla v číselníku nalezena")), QStringList())
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral(" ! ")), QStringList()) << lines.join(u'\n').toStdString();
}

// The forest map's file as OGR reads it: no look-up's marker in any value,
// the species numbers the sample's code lists lack NULL, never -1; the
// protocol one line a field with the number of its values.
bool gpkgCarriesNoMarker(EntryRun &run)
{
    const QString file = gpkgFile(run);
    if (!run.messageShown(QStringLiteral("Lesní mapa do GeoPackage: zapsán soubor ")) || !QFile::exists(file))
        return false;
    const QString all = ogrinfo(file, {QStringLiteral("-al"), QStringLiteral("-q")});
    EXPECT_GT(all.size(), 10000);
    EXPECT_FALSE(all.contains(QLatin1String("*zz")));
    EXPECT_FALSE(all.contains(QLatin1String("*++")));
    static const QRegularExpression minusOne(QStringLiteral("\\) = -1\\s*$"),
                                             QRegularExpression::MultilineOption);
    EXPECT_FALSE(all.contains(minusOne)) << all.mid(all.indexOf(minusOne) - 300, 400).toStdString();
    const int species = gpkgRows(file, QStringLiteral("dreviny"));
    EXPECT_GT(species, 100);
    EXPECT_EQ(
        gpkgRows(file, QStringLiteral("dreviny"), QStringLiteral("DR_KOD IS NOT NULL OR DR_NAZ IS NOT NULL")),
        0);
    const QStringList lines = protocolSince(run);
    const QString prefix = QStringLiteral("Lesní mapa do GeoPackage: ");
    for (const char *field : {"dreviny.DR_NAZ", "dreviny.DR_KOD"})
        EXPECT_TRUE(
            lines.contains(prefix + QLatin1String(field) +
                           QStringLiteral(": %1 hodnot není v číselníku, zapsány prázdné.").arg(species)))
            << field << "\n"
            << lines.join(u'\n').toStdString();
    protocolSaysEachFieldOnce(lines, prefix);
    // The protocol window as the forester sees it after the export.
    if (const QString picture = qEnvironmentVariable("VOREM_EXPORT_PROTOCOL_PICTURE"); !picture.isEmpty())
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = dynamic_cast<ProtocolWindow *>(w)) {
                window->Flush();
                EXPECT_TRUE(window->grab().toImage().save(picture));
            }
    return true;
}

// The exchange file: no marker, the species numbers empty, not -1; the
// protocol one line an element's attribute.
bool xmlCarriesNoMarker(EntryRun &run)
{
    if (!run.messageShown(QStringLiteral("Export LHP do XML: zapsáno souborů 1 ")) ||
        !QFile::exists(exportFile(run)))
        return false;
    QFile f(exportFile(run));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(text.contains("*zz"));
    EXPECT_FALSE(text.contains("*++"));
    EXPECT_FALSE(text.contains(" DR_KOD=\"-1\""));
    const int species = int(text.count("<DRV "));
    EXPECT_GT(species, 100);
    const QStringList lines = protocolSince(run);
    EXPECT_TRUE(lines.contains(
        QStringLiteral("Element DRV, atribut DR_NAZ: %1 hodnot není v číselníku, zapsány prázdné.")
            .arg(species)))
        << lines.join(u'\n').toStdString();
    protocolSaysEachFieldOnce(lines, QString());
    return true;
}

} // namespace
} // namespace vorem::shell::entries

VOREM_ENTRY_CASES(Nabidka)
{
    using namespace vorem::shell::entries;
    return {
        {QStringLiteral("LHP/Plochý &pohled porostu…"), {},
         [](EntryRun &run) {
             return run.shown<vorem::shell::FlatViewWindow>(QStringLiteral("Plochý pohled – porost 1A1")) != nullptr;
         }},
        {QStringLiteral("LHP/&Zadání dřevin porostu…"), {},
         [](EntryRun &run) {
             return run.shown<vorem::shell::DataEntryWindow>(QStringLiteral("Zadání dřevin – porost 1A1")) != nullptr;
         }},
        {QStringLiteral("LHP/&Výpočty LHP"), {},
         [](EntryRun &run) { return run.messageShown(QStringLiteral("Výpočty LHP: zapsáno souborů ")); }},
        {QStringLiteral("LHP/&Sestavy LHP"), {},
         [](EntryRun &run) { return run.messageShown(QStringLiteral("Výpočty a sestavy LHP: zapsáno souborů ")); }},
        {QStringLiteral("LHP/&Export LHP do XML…"),
         [](EntryRun &run) {
             run.host->chosenFiles = {exportFile(run)};
             protocolFromHere(run);
         },
         xmlCarriesNoMarker},
        {QStringLiteral("LHP/Lesní mapa do &GeoPackage…"),
         [](EntryRun &run) {
             run.host->chosenFiles = {gpkgFile(run)};
             protocolFromHere(run);
         },
         gpkgCarriesNoMarker},
        {QStringLiteral("LHP/Tematické &mapy"), projectMaps,
         [](EntryRun &run) {
             for (int i = 0; i < run.mainTool->ToolCount(); ++i)
                 if (auto *editor = dynamic_cast<pluvo::TThematicMaps_Editor *>(run.mainTool->GetTool(i)))
                     return editor->Visible();
             return false;
         }},
        // Without a server the login form is left: the list stays shut.
        {QStringLiteral("LHP/Seznam &LHC (centrální databáze)…"), {},
         [](EntryRun &run) {
             bool login = false;
             for (const auto &call : run.host->calls)
                 login = login || call.kind == QLatin1String("login");
             return login && run.messageShown(QStringLiteral("Databáze LHC nebude otevřena."));
         }},
    };
}
