// The INI element and the INI tools.

#include "platform/script/testing/ScriptFixture.h"

#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"
#include "platform/script/tools/e_IniFileElement.h"
#include "platform/script/tools/t_IniTools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pluvo::test {
namespace {

// Exercises INI access two ways: by calling the element and tool objects directly, and by script
// lines that reach them through the data tree. The tests share one temporary folder, which is also
// the program folder, so a bare file name in a script resolves there. A test usually writes the
// file, acts through the element or tool, and then reads the file back separately, so that the
// check covers what reached the disk and not what the object remembers.
class IniToolsTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // A fatal failure here makes the test framework skip the test body, while TearDown still
        // runs.
        ASSERT_TRUE(dir.isValid());
        SetProgramFolder(dir.path());
        // This is only a name: the file does not exist until writeIni or a tool creates it.
        path = dir.filePath(QStringLiteral("nastaveni.ini"));
    }
    void TearDown() override
    {
        // The setting outlives the fixture, so it is cleared before the temporary folder is
        // deleted together with the fixture's members.
        SetProgramFolder(QString());
        ScriptTest::TearDown();
    }
    void writeIni(const QString &text)
    {
        // Opening for writing empties an earlier file, and without text mode the \r\n of the tests
        // is stored as given. The file is closed when the helper returns, so a following read sees
        // the whole text.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    QString readIni() const
    {
        DecodedText text;
        // The marker tells a file that cannot be read from an empty one.
        return ReadTextFile(path, text) ? text.text : QStringLiteral("<none>");
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(IniToolsTest, SectionElementReadsAndWritesKeysByName)
{
    writeIni(QStringLiteral("[Barvy]\r\nles=zelená\r\nvoda=modrá\r\n"));
    TIniFileElement ini;
    ini.SetFileName(path);
    ini.SetSection(QStringLiteral("Barvy"));
    // A visible default makes an absent key distinguishable from a key with an empty value.
    ini.SetDefaultValue(QStringLiteral("?"));
    EXPECT_EQ(ini.GetPropertyStringByName(QStringLiteral("les")), QStringLiteral("zelená"));
    // The element's own property names are keys too.
    EXPECT_EQ(ini.GetPropertyStringByName(QStringLiteral("FileName")), QStringLiteral("?"));
    // Asking by name leaves the asked key behind in Ident, even when the section has no such key.
    EXPECT_EQ(ini.Ident(), QStringLiteral("FileName"));
    ini.SetPropertyStringByName(QStringLiteral("pole"), QStringLiteral("žlutá"));
    EXPECT_EQ(IniFile(path).ReadString(QStringLiteral("Barvy"), QStringLiteral("pole")),
              QStringLiteral("žlutá"));

    TStringListElement *idents = ini.IdentsElement();
    ASSERT_NE(idents, nullptr);
    // The list follows the order of the file, so the key just written, pole, comes last.
    EXPECT_EQ(idents->NameIsValueString(), QStringLiteral("les=zelená,voda=modrá,pole=žlutá"));
    TStringListElement *values = ini.ValuesElement();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->ValuesString(), QStringLiteral("zelená,modrá,žlutá"));

    // A list supplied from outside takes the place of the element's own: the same pointer comes
    // back, filled with the three keys.
    TStringListElement preset;
    ini.SetPreSetStringListElement(&preset);
    EXPECT_EQ(ini.IdentsElement(), &preset);
    EXPECT_EQ(preset.GetCount(), 3);
}

TEST_F(IniToolsTest, AMissingSectionKeepsItsNameAndWritesNeedAFile)
{
    writeIni(QStringLiteral("[Jiná]\r\nklic=1\r\n"));
    TIniFileElement ini;
    ini.SetFileName(path);
    ini.SetSection(QStringLiteral("Nová"));
    EXPECT_EQ(ini.Section(), QStringLiteral("Nová"));
    ini.SetIdent(QStringLiteral("barva"));
    // This write creates both the section and the key, since the file so far holds only the other
    // section.
    ini.SetValue(QStringLiteral("červená"));
    EXPECT_EQ(IniFile(path).ReadString(QStringLiteral("Nová"), QStringLiteral("barva")),
              QStringLiteral("červená"));
    // Never into the section without a name.
    ini.SetSection(QString());
    // Ident is still barva from above, so the empty section name is the only thing that stops this
    // write.
    ini.SetValue(QStringLiteral("x"));
    EXPECT_FALSE(IniFile(path).ValueExists(QString(), QStringLiteral("barva")));

    TIniFileElement missing;
    missing.SetFileName(dir.filePath(QStringLiteral("chybi.ini")));
    missing.SetSection(QStringLiteral("S"));
    missing.SetIdent(QStringLiteral("k"));
    missing.SetValue(QStringLiteral("v"));
    // Writing through the element does not create a file that is absent, unlike T_IniFile, whose
    // first write does.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("chybi.ini"))));
    EXPECT_TRUE(missing.Value().isEmpty());
    // Without a file there is no list at all, so callers must expect null and not an empty list.
    EXPECT_EQ(missing.IdentsElement(), nullptr);
}

TEST_F(IniToolsTest, ALinePathStepsIntoTheIniElement)
{
    writeIni(QStringLiteral("[Mapa]\r\nmeritko=5000\r\n"));
    auto *ini = new TIniFileElement;
    ini->SetFileName(path);
    ini->SetSection(QStringLiteral("Mapa"));
    ini->SetDefaultValue(QStringLiteral("nic"));
    auto *holder = new TStringEntity;
    holder->SetName(QStringLiteral("H"));
    data->AddElement(holder);
    // An INI element keeps no owners list: the holder entity owns it.
    holder->AddElement(ini);
    // The path part after the INI element is taken as a key of its section, so meritko is looked
    // up in [Mapa].
    EXPECT_EQ(value(QStringLiteral("DATA.H.FINDELEMENTBYCLASS(IniFileElement).meritko")),
              QStringLiteral("5000"));
    EXPECT_EQ(value(QStringLiteral("DATA.H.FINDELEMENTBYCLASS(IniFileElement).chybi")),
              QStringLiteral("nic"));
    // Assigning through the same path writes to the file at once; no separate save step follows.
    line(QStringLiteral("DATA.H.FINDELEMENTBYCLASS(IniFileElement).meritko = '10000'"));
    EXPECT_EQ(IniFile(path).ReadString(QStringLiteral("Mapa"), QStringLiteral("meritko")),
              QStringLiteral("10000"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(IniToolsTest, ToolsReadAndWriteThroughTheOpenFile)
{
    // No file is prepared here, so the first T_IniWrite has to create it. Vyska is never written,
    // which is why d takes the third parameter, 600.
    run(QStringLiteral("ini:T_IniFile = CREATE(T_IniFile, ini)\n"
                       "DATA.NextElement = ini\n"
                       "ini.FileName = 'nastaveni.ini'\n"
                       "ini.T_IniWrite('Okno', 'Sirka', '800')\n"
                       "ini.T_IniWrite('Okno', 'Titulek', 'Lesní plán')\n"
                       "w:STRING = ini.T_IniRead('Okno', 'Sirka')\n"
                       "d:STRING = ini.T_IniRead('Okno', 'Vyska', '600')\n"
                       "DATA.T_IniRead('Okno', 'Sirka')"));
    EXPECT_TRUE(errors.empty());
    // The whole text is compared: one section header for both writes, keys in the order written,
    // and \r\n after each line.
    EXPECT_EQ(readIni(), QStringLiteral("[Okno]\r\nSirka=800\r\nTitulek=Lesní plán\r\n"));
    EXPECT_EQ(value(QStringLiteral("w")), QStringLiteral("800"));
    EXPECT_EQ(value(QStringLiteral("d")), QStringLiteral("600"));
    // An input that is no T_IniFile leaves the result as it was: empty.
    EXPECT_EQ(value(QStringLiteral("DATA.T_IniRead('Okno', 'Sirka')")), QString());
}

TEST_F(IniToolsTest, SectionElementReplacesASection)
{
    writeIni(QStringLiteral("[Vrstvy]\r\nstara=1\r\n[Jiné]\r\nk=v\r\n"));
    T_IniFile ini;
    ini.SetFileName(QStringLiteral("nastaveni.ini")); // against the program's folder
    EXPECT_EQ(QDir::cleanPath(ini.OpenPath()), QDir::cleanPath(path));
    ini.SetSection(QStringLiteral("Vrstvy"));
    auto *read = dynamic_cast<TStringListElement *>(ini.SectionElement());
    ASSERT_NE(read, nullptr);
    // The list carries a fixed name.
    EXPECT_EQ(read->GetName(), QStringLiteral("SLE"));
    EXPECT_EQ(read->NameIsValueString(), QStringLiteral("stara=1"));

    TStringListElement items;
    items.AddNameString(QStringLiteral("lesy"), QStringLiteral("ano"));
    items.AddNameString(QStringLiteral("cesty"), QStringLiteral("ne"));
    ini.SetSectionElement(&items);
    // The section is erased and written anew, at the end of the file.
    EXPECT_EQ(IniFile(path).ReadSections(), QStringList({"Jiné", "Vrstvy"}));
    EXPECT_EQ(IniFile(path).ReadSectionValues(QStringLiteral("Vrstvy")),
              QStringList({"lesy=ano", "cesty=ne"}));
    EXPECT_EQ(IniFile(path).ReadSectionValues(QStringLiteral("Jiné")), QStringList({"k=v"}));
    // Any other entity gives its children's names as keys.
    ini.SetSectionElement(data);
    // The children supply only names, so each key gets an empty value.
    EXPECT_EQ(IniFile(path).ReadSectionValues(QStringLiteral("Vrstvy")), QStringList({"A=", "B=", "C="}));
    // The tool's own list given back: the section stays as it is.
    ini.SetSectionElement(ini.SectionElement());
    EXPECT_EQ(IniFile(path).ReadSection(QStringLiteral("Vrstvy")), QStringList({"A", "B", "C"}));

    // A script that freed the list gets a new one.
    delete ini.SLE();
    EXPECT_NE(ini.SectionElement(), nullptr);

    // With no file name set, reading falls back to the default value.
    T_IniFile closed;
    closed.SetDefaultValue(QStringLiteral("výchozí"));
    EXPECT_EQ(closed.Value(), QStringLiteral("výchozí"));
}

TEST_F(IniToolsTest, AFailedWriteIsAProtocolLine)
{
    T_IniFile ini;
    // The folder neni does not exist, so the file cannot be created.
    ini.SetFileName(dir.filePath(QStringLiteral("neni/slozka.ini")));
    ini.SetSection(QStringLiteral("S"));
    ini.SetIdent(QStringLiteral("k"));
    ini.SetValue(QStringLiteral("v"));
    pump();
    ASSERT_EQ(mainTool->Protocol().size(), 1);
    // Only the end is compared, because the path begins with the temporary folder, which differs
    // from run to run.
    EXPECT_TRUE(mainTool->Protocol().first().endsWith(QStringLiteral("neni/slozka.ini nelze zapsat")));
}

} // namespace
} // namespace pluvo::test
