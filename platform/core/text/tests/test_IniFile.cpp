/*
 * Checks INI reading and writing at the level of file bytes, then TIniFileTool on top of it, and
 * last the text encodings. A typical test writes exact bytes into a temporary folder, changes the
 * content through IniFile, calls save and compares the bytes or reads them with a new IniFile.
 * Changes made through an IniFile object reach the disk with save, whereas WriteProfileString and
 * the tool's setters are followed directly by a look at the file. The main rule under test is that
 * untouched lines, their order and the file's encoding survive a write.
 */
#include "platform/core/text/IniFile.h"
#include "platform/core/text/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace pluvo;

namespace {

// ASSERT_TRUE in a helper leaves just the helper, so after a failed open the calling test goes on.
// The file is opened without text translation, which keeps line ends as given, and is closed when
// f goes out of scope, before the reader opens it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives the same empty array as an empty file; use QFile::exists to
// tell them apart.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds what a rewrite could lose: a comment before the first section, spaces around "=", a blank
// line between sections and a quoted value.
const QByteArray kSample = "; nastavení\r\n"
                           "[Options]\r\n"
                           "StartScript=start.qex\r\n"
                           "LOG = ANO\r\n"
                           "\r\n"
                           "[MainForm]\r\n"
                           "Left=10\r\n"
                           "Quoted=\"a b\"\r\n";

} // namespace

TEST(IniFile, ReadsWithoutRegardToCase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("vorem.ini");
    writeBytes(path, kSample);
    IniFile ini(path);
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(ini.ReadString("OPTIONS", "startscript"), "start.qex");
    EXPECT_TRUE(ini.ReadBool("options", "Log", false));
    EXPECT_EQ(ini.ReadInteger("mainform", "LEFT", 0), 10);
    EXPECT_EQ(ini.ReadInteger("mainform", "Top", -1), -1);
    // The quotes are taken off when reading, though they stay in the file.
    EXPECT_EQ(ini.ReadString("MainForm", "Quoted"), "a b");
    EXPECT_EQ(ini.ReadString("Nothing", "x", "def"), "def");
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Options", "MainForm"}));
    EXPECT_EQ(ini.ReadSection("options"), (QStringList{"StartScript", "LOG"}));
    // The lines are rebuilt from ident and value, so the spaces of "LOG = ANO" are gone.
    EXPECT_EQ(ini.ReadSectionValues("Options"), (QStringList{"StartScript=start.qex", "LOG=ANO"}));
    EXPECT_TRUE(ini.ValueExists("Options", "log"));
    EXPECT_FALSE(ini.ValueExists("Options", "comment"));
    EXPECT_TRUE(ini.SectionExists("mainFORM"));
}

TEST(IniFile, RewriteKeepsOrderCommentsAndSpelling)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("vorem.ini");
    writeBytes(path, kSample);
    {
        IniFile ini(path);
        // Finds the existing line in spite of the other letter case; the file keeps its own
        // spelling "StartScript".
        ini.WriteString("options", "startscript", "jiný.qex");
        // A new ident goes after the last ident of its section and before the blank line that
        // closes it.
        ini.WriteBool("Options", "NewFlag", false);
        // A section that does not exist yet is added at the end, with a blank line before it.
        ini.WriteInteger("Extra", "N", 5);
        ASSERT_TRUE(ini.save());
    }
    EXPECT_EQ(readBytes(path), QByteArray("; nastavení\r\n"
                                          "[Options]\r\n"
                                          "StartScript=jiný.qex\r\n"
                                          "LOG = ANO\r\n"
                                          "NewFlag=NE\r\n"
                                          "\r\n"
                                          "[MainForm]\r\n"
                                          "Left=10\r\n"
                                          "Quoted=\"a b\"\r\n"
                                          "\r\n"
                                          "[Extra]\r\n"
                                          "N=5\r\n"));
    // No temporary or backup file may remain beside the saved one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"vorem.ini"});
}

TEST(IniFile, EraseSectionAndDeleteKey)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    writeBytes(path, kSample);
    IniFile ini(path);
    ini.EraseSection("OPTIONS");
    ini.DeleteKey("MainForm", "left");
    EXPECT_EQ(ini.ReadSections(), QStringList{"MainForm"});
    EXPECT_EQ(ini.ReadSection("MainForm"), QStringList{"Quoted"});
    ASSERT_TRUE(ini.save());
    // Reads with a new object, so the default "gone" shows that the section has left the disk and
    // not just memory.
    EXPECT_EQ(IniFile(path).ReadString("Options", "StartScript", "gone"), "gone");
}

TEST(IniFile, MissingFileIsEmptyAndCreatedOnFirstWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("PHS.ini");
    IniFile ini(path);
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.ReadSections(), QStringList{});
    // Saving without changes succeeds and creates no file.
    EXPECT_TRUE(ini.save()); // nothing to write
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(WriteProfileString(path, "DATABASE", "Cesta", "C:\\Data"));
    EXPECT_EQ(readBytes(path), QByteArray("[DATABASE]\r\nCesta=C:\\Data\r\n"));
    // A path text with another letter case and backslashes finds the file.
    EXPECT_EQ(ReadProfileString(dir.path() + "\\phs.INI", "database", "CESTA"), "C:\\Data");
    // The file is created when missing, but its folder is not: the write answers false.
    EXPECT_FALSE(WriteProfileString(dir.filePath("none/x.ini"), "a", "b", "c"));
}

TEST(IniFile, EncodingOfTheFileIsKept)
{
    QTemporaryDir dir;
    struct Row {
        const char *what;
        // The Windows-1250 literals are split after some escapes because a hex escape takes in
        // every hex digit that follows: "\xf8edo" would swallow the e and the d.
        QByteArray before;
        QByteArray after;
    } rows[] = {
        {"windows-1250",
         "[Kraj]\nN\xe1zev=St\xf8"
         "edo\xe8"
         "esk\xfd\n",
         "[Kraj]\nN\xe1zev=St\xf8"
         "edo\xe8"
         "esk\xfd\nObec=\xd8\xed\xe8"
         "any\n"},
        {"utf-8 with bom", "\xEF\xBB\xBF[Kraj]\r\nNázev=Středočeský\r\n",
         "\xEF\xBB\xBF[Kraj]\r\nNázev=Středočeský\r\nObec=Říčany\r\n"},
        {"utf-8", "[Kraj]\r\nNázev=Středočeský\r\n", "[Kraj]\r\nNázev=Středočeský\r\nObec=Říčany\r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const QString path = dir.filePath("k.ini");
        writeBytes(path, r.before);
        IniFile ini(path);
        EXPECT_EQ(ini.ReadString("kraj", "název"), "Středočeský");
        ini.WriteString("Kraj", "Obec", "Říčany");
        ASSERT_TRUE(ini.save());
        // The added line takes over the encoding and the line ends of its file: LF in the first
        // row, CRLF in the others, and the byte order mark stays single.
        EXPECT_EQ(readBytes(path), r.after);
    }
}

TEST(IniFile, AnoNeHelpers)
{
    EXPECT_EQ(AnoNe(true), "ANO");
    EXPECT_EQ(AnoNe(false), "NE");
    // Spaces around the word and its letter case do not matter.
    EXPECT_TRUE(IsAno(" ano "));
    EXPECT_FALSE(IsAno("NE"));
    EXPECT_FALSE(IsAno("ja"));
}

// ------------------------------------------------------------ TIniFileTool

#include "platform/core/text/ProgramPaths.h"
#include "platform/core/tools/t_IniFileTool.h"

TEST(IniFileTool, ValueReadsAndWritesOnlyAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("joq.ini");
    TIniFileTool tool;
    tool.SetFileName(path);
    tool.SetSection("DATABASE");
    tool.SetIdent("Cesta");
    tool.SetDefaultValue("výchozí");
    // With no file the answer is empty and not the default; the default comes into play once the
    // file exists but lacks the ident, as below.
    EXPECT_EQ(tool.Value(), "");
    tool.SetValue("x");
    // Setting a single value leaves a missing file missing, unlike setting a whole list.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(tool.IdentsElement(), nullptr);
    EXPECT_EQ(tool.ValuesElement(), nullptr);

    writeBytes(path, "[Database]\r\nCESTA=C:\\LHP\r\nTyp=3\r\n");
    EXPECT_EQ(tool.GetPropertyStringByName("Value"), "C:\\LHP");
    tool.SetIdent("Chybí");
    EXPECT_EQ(tool.Value(), "výchozí");
    tool.SetPropertyStringByName("Value", "nová");
    // The new object reads from disk, which shows that the tool has already saved the value. The
    // section is found although its case differs.
    EXPECT_EQ(IniFile(path).ReadString("database", "chybí"), "nová");
}

TEST(IniFileTool, SectionsAsStringLists)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    writeBytes(path, "[S]\r\nA=1\r\nB=x=y\r\n[Empty]\r\n");
    TIniFileTool tool;
    tool.SetFileName(path);
    tool.SetSection("s");

    TStringListElement *values = tool.ValuesElement();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->GetCount(), 2);
    // The line "B=x=y" is split at its first "=", so the rest belongs to the value.
    EXPECT_EQ(values->GetStringByName("B"), "x=y");
    EXPECT_EQ(values->GetOwnersCount(), 1); // held by the tool

    // Idents are added to the preset list; its own items take their values
    // from the section too.
    TStringListElement preset;
    preset.AddNameString("Z", "old");
    preset.AddNameString("a", "old");
    tool.SetPreSetStringListElement(&preset);
    EXPECT_EQ(tool.IdentsElement(), &preset);
    // The idents A and B are added to the two items already there, even though "a" differs from
    // "A" in case alone, which makes 4.
    EXPECT_EQ(preset.GetCount(), 4);
    // Z is not in the section, so its old value is replaced by an empty one.
    EXPECT_EQ(preset.GetStringByName("Z"), "");
    EXPECT_EQ(preset.GetString(1), "1");
    EXPECT_EQ(preset.GetString(2), "1");
    EXPECT_EQ(preset.GetString(3), "x=y");

    tool.SetSection("Empty");
    // An empty section and a missing one both give nullptr, and the preset list keeps its 4 items.
    EXPECT_EQ(tool.IdentsElement(), nullptr);
    tool.SetSection("Missing");
    EXPECT_EQ(tool.IdentsElement(), nullptr);
    EXPECT_EQ(preset.GetCount(), 4);
    // preset is destroyed before tool, as it was declared later, so the tool has to let go of it
    // first.
    tool.SetPreSetStringListElement(nullptr);

    // GetValues hands over a list without owners, so the caller must delete it; the unique_ptr
    // does that. ValuesElement differs in that its list is held by the tool.
    std::unique_ptr<TStringListElement> copy([&] {
        tool.SetSection("S");
        return tool.GetValues();
    }());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetOwnersCount(), 0);
    EXPECT_EQ(copy->GetStringByName("a"), "1");
}

TEST(IniFileTool, WritingAListCreatesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.ini");
    TStringListElement list;
    list.AddNameString("Barva", "zelená");
    list.AddNameString("Šířka", "2");
    TIniFileTool tool;
    tool.SetFileName(path);
    tool.SetSection("Styl");
    // Writing a whole list creates the missing file and its section and keeps the order of the
    // items.
    tool.SetValuesElement(&list);
    IniFile ini(path);
    EXPECT_EQ(ini.ReadSectionValues("styl"), (QStringList{"Barva=zelená", "Šířka=2"}));
}

TEST(IniFileTool, BareNameFallsBackToTheSettingsFolder)
{
    QTemporaryDir config, work;
    SetUserConfigFolder(config.path() + "/");
    writeBytes(config.filePath("TERTOPOL.INI"), "[Meze]\r\nPorost=1\r\n");
    const QString before = QDir::currentPath();
    // The new current folder is empty, so the bare name cannot be found there and the settings
    // folder is tried, also without regard to case.
    QDir::setCurrent(work.path());
    TIniFileTool tool;
    tool.SetFileName("tertopol.ini");
    tool.SetSection("MEZE");
    tool.SetIdent("porost");
    EXPECT_EQ(tool.Value(), "1");
    // After the fallback FileName gives the path that was found, not the name that was set.
    EXPECT_TRUE(tool.FileName().startsWith(config.path()));
    tool.SetFileName("other.ini");
    // A name found in neither folder stays as it was given.
    EXPECT_EQ(tool.FileName(), "other.ini");
    // The current folder and the settings folder hold for the whole process, so both are put back
    // for the tests that follow.
    QDir::setCurrent(before);
    SetUserConfigFolder(QString());
}

TEST(IniFile, DamagedFilesReadWithoutLoss)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.ini");
    // Not UTF-8 (so read as Windows-1250), NULs, a header without its
    // bracket, an empty header, idents without "=" or without a name, and
    // old Mac line ends.
    static const char raw[] =
        "no section=1\n[\n[Unclosed\nkey\n=value only\n\0\0\xff\xfe[S]x\nA=1\0\r[S]\rB=2";
    // The length is passed because the data contains NULs, at which a plain C string would end;
    // the minus 1 leaves out the literal's own terminator.
    const QByteArray junk(raw, sizeof raw - 1);
    writeBytes(path, junk);
    IniFile ini(path);
    EXPECT_EQ(ini.encoding(), TextEncoding::Windows1250);
    // The lone "[" gives a section with an empty name, and the line before it belongs to no listed
    // section.
    EXPECT_EQ(ini.ReadSections(), (QStringList{"", "Unclosed", "S"}));
    // "key" counts as an ident without "=", and "=value only" has an empty name. The NULs are
    // dropped from the third name, and its "[S]" opens no section because other characters stand
    // before it.
    EXPECT_EQ(ini.ReadSection("Unclosed"), (QStringList{"key", "", QString::fromUtf8("˙ţ[S]x"), "A"}));
    EXPECT_EQ(ini.ReadString("unclosed", "a"), "1");
    EXPECT_EQ(ini.ReadString("S", "B"), "2");
    // Nothing changes on disk unless something was written; a write keeps
    // every other line as it was (line ends become the file's usual one).
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readBytes(path), junk);
    ini.WriteString("S", "B", "3");
    ASSERT_TRUE(ini.save());
    // Besides the new value, just the line ends differ: each CR has become LF and the last line
    // has gained one. The NULs and the odd bytes are still there.
    static const char rewritten[] =
        "no section=1\n[\n[Unclosed\nkey\n=value only\n\0\0\xff\xfe[S]x\nA=1\0\n[S]\nB=3\n";
    EXPECT_EQ(readBytes(path), QByteArray(rewritten, sizeof rewritten - 1));
    IniFile again(path);
    EXPECT_EQ(again.ReadString("s", "b"), "3");
    EXPECT_EQ(again.ReadSection("Unclosed"), ini.ReadSection("Unclosed"));
}

TEST(IniFile, LineBreaksInWrittenTextsCannotMakeNewLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    IniFile ini(path);
    // CR and LF each turn into one space, so "v" is followed by two spaces and "[B]" stays part of
    // the value instead of opening a section.
    ini.WriteString("A", "k", "v\r\n[B]\nz=1");
    // Section names and idents are treated in the same way as values.
    ini.WriteString("C\nD", "k\n2", "w");
    ASSERT_TRUE(ini.save());
    IniFile again(path);
    EXPECT_EQ(again.ReadSections(), (QStringList{"A", "C D"}));
    EXPECT_EQ(again.ReadString("A", "k"), "v  [B] z=1");
    EXPECT_EQ(again.ReadString("C D", "k 2"), "w");
}

TEST(TextFile, Utf16WithItsMarkIsReadAndWrittenBack)
{
    const QString text = QStringLiteral("[Sekce]\r\nJméno=Žluťoučký\r\n");
    for (TextEncoding enc : {TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        const QByteArray bytes = EncodeText(text, enc);
        const DecodedText back = DecodeTextBytes(bytes);
        EXPECT_EQ(back.encoding, enc);
        // The byte order mark chooses the encoding and is not part of the decoded text.
        EXPECT_EQ(back.text, text);
        EXPECT_FALSE(back.damaged);
        // A cut in the middle of a code unit is damage, not Windows-1250.
        EXPECT_TRUE(DecodeTextBytes(bytes.left(bytes.size() - 1)).damaged);
    }
}
