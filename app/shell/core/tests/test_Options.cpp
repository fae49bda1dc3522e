// The options and the settings file: the 44 keys in their order, defaults
// without a file, the round trip of every key, the conversions of the key
// texts and the options whose setting does more than store the value.

#include "app/shell/core/e_Options.h"
#include "app/shell/core/tests/ShellTestSupport.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/display/symbology/StrokeFont.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pluvo::test {
namespace {

using OptionsTest = ShellTest;

QStringList optionNames(const TOptions &options)
{
    QStringList names;
    // The names come in the order in which the options are published, which is also the order in
    // which they are read, so the list can be used to check positions.
    for (const PropInfo *prop : options.OptionProperties())
        names << prop->name;
    return names;
}

TEST_F(OptionsTest, FortyFourKeysInTheirOrder)
{
    TOptions *options = mainTool->Options();
    const QStringList names = optionNames(*options);
    // The size is asserted first because the lines below index into the list. Adding or moving an
    // option shifts the positions checked there.
    ASSERT_EQ(names.size(), 44);
    EXPECT_EQ(names.first(), "StartScript");
    EXPECT_EQ(names[23], "ServiceDirectory");
    EXPECT_EQ(names[24], "DataDirectory");
    EXPECT_EQ(names[36], "AutoSaveInterval");
    EXPECT_EQ(names[39], "CodePage");
    EXPECT_EQ(names.last(), "SHP_AsTopol");
    // Scripts find the options under the main tool by the class name.
    EXPECT_EQ(options->GetName(), "TOptions");
    EXPECT_EQ(mainTool->FindElementName(QStringLiteral("TOptions")), options);
}

// The symbology (Srafy.txt, linzn.txt, Fonty.txt, Styly.txt) is read from
// the folder the option names: as given, without its trailing "\\", a
// relative name below the program's folder; none set, beside the program.
TEST_F(OptionsTest, ServiceDirectoryIsWhereTheSymbologyIsRead)
{
    QTemporaryDir service;
    const QString program = ProgramFolder();
    struct Case {
        QString option;
        QString folder;
    };
    // The program's folder already ends in a separator, so the relative names are simply appended.
    // "Sym\Srafy\" checks two things at once: the inner backslash becomes a folder step and the
    // last one is dropped.
    const Case cases[] = {
        {QString(), program},
        {service.path() + QStringLiteral("\\"), service.path()},
        {service.path(), service.path()},
        {QStringLiteral("Sym"), program + QStringLiteral("Sym")},
        {QStringLiteral("Sym\\Srafy\\"), program + QStringLiteral("Sym/Srafy")},
    };
    for (const Case &c : cases) {
        QFile::remove(iniPath());
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Options]\nServiceDirectory=%1\n").arg(c.option).toUtf8());
        file.close();
        mainTool->LoadOptions();
        // Both sides are joined with a file name, so a folder with a closing slash and the same
        // folder without one compare equal.
        EXPECT_EQ(QDir(pluvo::ServiceDirectory()).filePath(QStringLiteral("Srafy.txt")),
                  QDir(c.folder).filePath(QStringLiteral("Srafy.txt")))
            << c.option.toStdString();
    }
}

TEST_F(OptionsTest, MissingFileGivesTheDefaults)
{
    TOptions *options = mainTool->Options();
    mainTool->LoadOptions();
    EXPECT_FALSE(QFile::exists(iniPath())) << "reading creates no file";
    EXPECT_EQ(options->StartScript(), "");
    EXPECT_TRUE(options->Raster());
    EXPECT_EQ(options->CodePage(), TCodePage::cpIBM);
    // The code page is also kept program-wide, and that copy has to follow the option even when no
    // settings file was read.
    EXPECT_EQ(ProgramCodePage(), int(TCodePage::cpIBM));
    EXPECT_EQ(options->GetPropertyStringByName("AutoSaveInterval"), "0");
    EXPECT_EQ(options->GetPropertyStringByName("LOG"), "False");
    // The service folder's fixed default is replaced even without a key.
    EXPECT_EQ(ServiceFolder(), "");
    // An empty palette file reads back as the program's folder.
    EXPECT_EQ(options->PaletteFile(), ProgramFolder());
    // An empty project directory also reads back as the program's folder, so callers do not get an
    // empty path.
    EXPECT_EQ(options->ProjectDirectory(), ProgramFolder());
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(OptionsTest, EveryKeyRoundTripsAndForeignKeysSurvive)
{
    // The file starts with a key that is no option, an option that will be overwritten and a
    // foreign section, so that writing has something to preserve and something to replace.
    writeProgramFile(QStringLiteral("keep.ini"), QStringLiteral("[Options]\r\nForeign=stays\r\nLOG=True\r\n"
                                                                 "[Other]\r\nA=1\r\n"));
    IniFile ini(programFolder() + QStringLiteral("keep.ini"));
    auto *written = new TOptions;
    mainTool->SetOptions(written);
    // The counter makes the path values differ (v0, v1 and so on), so two options that were
    // written under each other's key would show up in the comparison.
    int i = 0;
    for (const PropInfo *prop : written->OptionProperties()) {
        QString value;
        if (prop->name == "CodePage")
            value = QStringLiteral("cpWindows");
        else if (prop->name == "AutoSaveInterval")
            value = QStringLiteral("17");
        else if (prop->kind == tkEnumeration)
            value = prop->name == "RASTER" ? QStringLiteral("False") : QStringLiteral("True");
        else if (prop->name == "PaletteFile")
            value = writeProgramFile("PALETA.TXT", "63 0 0 Červená\n"); // must be readable
        else
            value = programFolder() + QStringLiteral("v%1").arg(i);
        ASSERT_TRUE(written->SetOptionText(*prop, value)) << qPrintable(prop->name);
        ++i;
    }
    written->WriteTo(ini);
    ASSERT_TRUE(ini.save());

    IniFile reread(ini.path());
    // The 44 options and "Foreign" make 45. LOG was in the file already and is replaced in place,
    // not added a second time.
    EXPECT_EQ(reread.ReadSection(QStringLiteral("Options")).size(), 45);
    EXPECT_EQ(reread.ReadString("Options", "Foreign"), "stays");
    EXPECT_EQ(reread.ReadString("Other", "A"), "1");
    EXPECT_EQ(reread.ReadString("Options", "CodePage"), "cpWindows");
    EXPECT_EQ(reread.ReadString("Options", "RASTER"), "False");

    // A fresh options element from the file holds every value again.
    QStringList before;
    // The texts are collected before the switches are reset, because some options also act on
    // program-wide state.
    for (const PropInfo *prop : written->OptionProperties())
        before << written->OptionText(*prop);
    // Without the reset the fresh element could show values left in the program-wide switches by
    // the first one, and the comparison would prove nothing about the file.
    ResetProgramSwitches();
    auto *fresh = new TOptions;
    mainTool->SetOptions(fresh);
    fresh->ReadFrom(reread);
    QStringList after;
    for (const PropInfo *prop : fresh->OptionProperties())
        after << fresh->OptionText(*prop);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(OptionsTest, KeyTextsConvertByTheOptionsKind)
{
    struct Case {
        const char *key;
        const char *text;
        const char *readBack;
    };
    const QString program = ProgramFolder();
    // An enumeration is read by name in any letter case or by its number, so both "cplatin2" and
    // "1" give cpLatin2, and it reads back by name. A text that is no number turns an integer
    // option into 0.
    const Case cases[] = {
        {"CodePage", "cplatin2", "cpLatin2"},
        {"CodePage", "1", "cpLatin2"},
        {"CodePage", "3", "cpWindows"},
        {"AutoSaveInterval", "abc", "0"},
        {"AutoSaveInterval", "12", "12"},
        {"LOG", "true", "True"},
        {"LOG", "0", "False"},
        {"ServiceDirectory", "C:\\Sym\\", "C:\\Sym\\"},
        {"StartScript", "start.qex", "start.qex"},
    };
    for (const Case &c : cases) {
        QFile::remove(iniPath());
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Options]\n%1=%2\n").arg(c.key, c.text).toUtf8());
        file.close();
        mainTool->LoadOptions();
        EXPECT_EQ(mainTool->OptionPropString(c.key), c.readBack) << c.key << "=" << c.text;
    }
    // The file of the last case holds StartScript alone, yet the service folder and code page from
    // earlier cases are still in force: an option whose key is missing keeps its value on loading.
    // The option itself read back with its backslash.
    EXPECT_EQ(ServiceFolder(), "C:\\Sym") << "the program-wide folder loses the trailing backslash";
    EXPECT_EQ(ProgramCodePage(), int(TCodePage::cpWindows));
    EXPECT_TRUE(host.messages().isEmpty());

    // A bare folder name is taken below the program's folder.
    mainTool->Options()->SetPropertyStringByName("ProjectDirectory", "Projekty");
    EXPECT_EQ(mainTool->Options()->ProjectDirectory(), program + "Projekty");
}

TEST_F(OptionsTest, UnreadableEnumerationIsReportedAndKeepsTheValue)
{
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Options]\nCodePage=cpEBCDIC\nRASTER=maybe\nHelpScript=pomoc.qex\n");
    file.close();
    mainTool->LoadOptions();
    // The messages follow the order of the options and not that of the file, where CodePage stands
    // before RASTER.
    EXPECT_EQ(host.messages(), QStringList({"Error filling property RASTER by string maybe",
                                            "Error filling property CodePage by string cpEBCDIC"}));
    EXPECT_EQ(mainTool->Options()->CodePage(), TCodePage::cpIBM);
    EXPECT_TRUE(mainTool->OptionBooleanProp("RASTER"));
    EXPECT_EQ(mainTool->OptionPropString("HelpScript"), "pomoc.qex") << "reading goes on";
    // An unknown option name gives an empty text or false and no failure, so a caller cannot tell
    // it from an option that is empty or off.
    EXPECT_EQ(mainTool->OptionPropString("NoSuchOption"), "");
    EXPECT_FALSE(mainTool->OptionBooleanProp("NoSuchOption"));
}

TEST_F(OptionsTest, PaletteFileLoadsThePalette)
{
    writeProgramFile(QStringLiteral("PALETA.TXT"), QStringLiteral("63 0 0 Červená\n0 63 0 Zelená\n"));
    // Setting the name also reads the file, so it must exist by now. The bare name is looked up in
    // the program's folder and reads back as the full path.
    mainTool->Options()->SetPropertyStringByName("PaletteFile", "PALETA.TXT");
    EXPECT_EQ(mainTool->OptionPropString("PaletteFile"), programFolder() + "PALETA.TXT");
    // A file that cannot be read clears the program-wide name again.
    mainTool->Options()->SetPropertyStringByName("PaletteFile", "chybi.txt");
    EXPECT_EQ(mainTool->OptionPropString("PaletteFile"), "");
}

TEST(IniNumbers, DecimalCommaAndBrokenTexts)
{
    QTemporaryDir dir;
    IniFile ini(dir.path() + "/n.ini");
    struct Case {
        const char *text;
        double expected;
    };
    // A comma or a point may separate the decimals. "3,5,5" has two commas and is no number, so
    // like the empty text it gives the default, here -1. "-0,5" shows that a negative value is not
    // mistaken for a failure.
    const Case cases[] = {{"3,5", 3.5}, {"2.25", 2.25}, {"3,5,5", -1}, {"", -1}, {"abc", -1}, {"-0,5", -0.5}};
    for (const Case &c : cases) {
        ini.WriteString("S", "K", c.text);
        EXPECT_DOUBLE_EQ(ReadIniDouble(ini, "S", "K", -1), c.expected) << c.text;
    }
    // Numbers are written with a point, whichever separator was read.
    WriteIniDouble(ini, "S", "D", 1.5);
    EXPECT_EQ(ini.ReadString("S", "D"), "1.5");
    // The section is replaced as a whole, so K and D from above are gone. A line is split at its
    // first "=", which leaves "a=b" as the value of Y.
    WriteIniSection(ini, "S", {"X=1", "Y=a=b"});
    EXPECT_EQ(ini.ReadSection("S"), QStringList({"X", "Y"}));
    EXPECT_EQ(ini.ReadString("S", "Y"), "a=b");
}

} // namespace
} // namespace pluvo::test
