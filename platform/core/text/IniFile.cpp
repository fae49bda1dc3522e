/*
 * Parses a profile file into sections of lines and keeps, beside the raw text of a line, the ident
 * and value taken from it. The constructor loads the text and parse splits it; after that two
 * levels of hash index lead from a folded section name to its section and from a folded ident to
 * its line. Reads go through these indexes, while writes change the lines, rebuild the index
 * concerned and set m_modified. The indexes hold positions, so a vector that gains or loses
 * elements must be reindexed before the next lookup. text() joins the raw lines again and save()
 * encodes them for the disk.
 */
#include "platform/core/text/IniFile.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"

#include <QFileInfo>

namespace pluvo {

namespace {

// White space and NULs (left by damaged files) at both ends removed.
QString trimLine(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && (text[b].isSpace() || text[b].isNull()))
        ++b;
    while (e > b && (text[e - 1].isSpace() || text[e - 1].isNull()))
        --e;
    return text.mid(b, e - b);
}

// Stored names and asked ones both pass through here, so " Data " and "DATA" meet under the same
// key.
QString fold(const QString &name)
{
    return trimLine(name).toCaseFolded();
}

// A line break inside a written name or value would end its line and start
// another (a new ident or section from a value): it becomes a space.
QString oneLine(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return out;
}

// A value in matching double or single quotes loses them, as the profile
// functions do.
QString unquote(const QString &value)
{
    // The size test keeps a lone quote, which is both first and last character, from being taken
    // for a pair.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

bool isSectionHeader(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char('['));
}

QString headerName(const QString &trimmed)
{
    // The name ends at the first "]" and the rest is ignored: for "[Data] x" close is 5 and mid(1,
    // 4) gives "Data". Without a "]" the whole rest of the line is the name.
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    return trimLine(close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1));
}

} // namespace

QString AnoNe(bool value)
{
    return value ? QStringLiteral("ANO") : QStringLiteral("NE");
}

// Has no third answer as ReadBool does: a text it does not know, "NE" and the empty one included,
// is false.
bool IsAno(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    return t == QLatin1String("ANO") || t == QLatin1String("1") || t == QLatin1String("TRUE");
}

void IniFile::Section::reindex()
{
    index.clear();
    for (int i = 0; i < int(lines.size()); ++i)
        if (lines[size_t(i)].isKey) {
            // A later duplicate is not entered: with "a=1" at 0 and "A=2" at 1, the key "a" stays
            // on 0.
            const QString key = fold(lines[size_t(i)].ident);
            if (!index.contains(key))
                index.insert(key, i);
        }
}

// The pointer leads into lines, so it holds only until that vector is changed.
const IniFile::Line *IniFile::Section::find(const QString &ident) const
{
    auto it = index.constFind(fold(ident));
    return it == index.cend() ? nullptr : &lines[size_t(it.value())];
}

IniFile::IniFile(const QString &path) : m_path(DiskPath(path))
{
    // Section 0 must exist before parse, which appends lines to the last section; it also stands
    // when there is no file to read.
    m_sections.push_back(Section{});
    DecodedText file;
    if (QFileInfo(m_path).isFile() && ReadTextFile(m_path, file)) {
        m_exists = true;
        m_encoding = file.encoding;
        // Only a text with "\n" and no "\r\n" at all leaves the default; mixed line ends are all
        // written as "\r\n".
        if (!file.text.contains(QLatin1String("\r\n")) && file.text.contains(QLatin1Char('\n')))
            m_lineEnd = QStringLiteral("\n");
        parse(file.text);
    }
    reindexSections();
}

void IniFile::parse(const QString &text)
{
    for (const QString &raw : SplitTextLines(text)) {
        const QString trimmed = trimLine(raw);
        if (isSectionHeader(trimmed)) {
            Section s;
            s.name = headerName(trimmed);
            // Kept whole so that text() gives back the header with its own spacing and whatever
            // follows the "]".
            s.header = raw;
            m_sections.push_back(std::move(s));
            continue;
        }
        Line line;
        line.raw = raw;
        // A line without "=" counts as an ident with an empty value. The split is at the first
        // "=", so "a=b=c" gives the ident "a" and the value "b=c". Comments and blank lines live
        // on only as raw text.
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char(';'))) {
            const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
            line.isKey = true;
            line.ident = trimLine(eq < 0 ? trimmed : trimmed.left(eq));
            line.value = eq < 0 ? QString() : unquote(trimLine(trimmed.mid(eq + 1)));
        }
        m_sections.back().lines.push_back(std::move(line));
    }
    for (Section &s : m_sections)
        s.reindex();
}

void IniFile::reindexSections()
{
    m_sectionIndex.clear();
    // Starts at 1, since the lines before the first header have no name to be found by. Of several
    // sections with equal names the first is entered, so reads and writes by name go there.
    for (int i = 1; i < int(m_sections.size()); ++i) {
        const QString key = fold(m_sections[size_t(i)].name);
        if (!m_sectionIndex.contains(key))
            m_sectionIndex.insert(key, i);
    }
}

const IniFile::Section *IniFile::section(const QString &name) const
{
    auto it = m_sectionIndex.constFind(fold(name));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[size_t(it.value())];
}

IniFile::Section *IniFile::section(const QString &name)
{
    // The cast only takes off the const added in the same line; the object itself is not const
    // here.
    return const_cast<Section *>(static_cast<const IniFile *>(this)->section(name));
}

// The reference points into m_sections and holds until a section is added or removed.
IniFile::Section &IniFile::sectionForWrite(const QString &name)
{
    if (Section *s = section(name))
        return *s;
    // A new section is set apart from the text before it by a blank line.
    std::vector<Line> &last = m_sections.back().lines;
    // An empty document gets no blank line, so its first line is the new header; nor does one
    // whose last line is already blank.
    const bool fileHasText = m_sections.size() > 1 || !last.empty();
    if (fileHasText && (last.empty() || !trimLine(last.back().raw).isEmpty()))
        last.push_back(Line{});
    Section s;
    s.name = name.trimmed();
    s.header = QLatin1Char('[') + s.name + QLatin1Char(']');
    // This may move the sections in memory, so last must not be used from here on.
    m_sections.push_back(std::move(s));
    reindexSections();
    return m_sections.back();
}

bool IniFile::SectionExists(const QString &sectionName) const
{
    return section(sectionName) != nullptr;
}

bool IniFile::ValueExists(const QString &sectionName, const QString &ident) const
{
    const Section *s = section(sectionName);
    return s && s->find(ident);
}

QString IniFile::ReadString(const QString &sectionName, const QString &ident,
                            const QString &defaultValue) const
{
    const Section *s = section(sectionName);
    const Line *line = s ? s->find(ident) : nullptr;
    return line ? line->value : defaultValue;
}

int IniFile::ReadInteger(const QString &sectionName, const QString &ident, int defaultValue) const
{
    bool ok = false;
    const QString text = ReadString(sectionName, ident).trimmed();
    const int n = TextToInt(text, &ok);
    // A missing ident and an empty value both arrive as empty text and give the default.
    return ok && !text.isEmpty() ? n : defaultValue;
}

bool IniFile::ReadBool(const QString &sectionName, const QString &ident, bool defaultValue) const
{
    const QString t = ReadString(sectionName, ident).trimmed().toUpper();
    if (t == QLatin1String("ANO") || t == QLatin1String("1") || t == QLatin1String("TRUE"))
        return true;
    if (t == QLatin1String("NE") || t == QLatin1String("0") || t == QLatin1String("FALSE"))
        return false;
    return defaultValue;
}

QStringList IniFile::ReadSection(const QString &sectionName) const
{
    // Walks the lines and not the index, so an ident repeated in the section is listed each time
    // it occurs.
    QStringList out;
    if (const Section *s = section(sectionName))
        for (const Line &line : s->lines)
            if (line.isKey)
                out << line.ident;
    return out;
}

QStringList IniFile::ReadSectionValues(const QString &sectionName) const
{
    QStringList out;
    if (const Section *s = section(sectionName))
        for (const Line &line : s->lines)
            if (line.isKey)
                out << line.ident + QLatin1Char('=') + line.value;
    return out;
}

QStringList IniFile::ReadSections() const
{
    QStringList out;
    for (size_t i = 1; i < m_sections.size(); ++i)
        out << m_sections[i].name;
    return out;
}

void IniFile::WriteString(const QString &sectionName, const QString &identText, const QString &valueText)
{
    // Cleaned before the lookup, so that the name searched for is also the name stored.
    const QString ident = oneLine(identText);
    const QString value = oneLine(valueText);
    Section &s = sectionForWrite(oneLine(sectionName));
    m_modified = true;
    auto it = s.index.constFind(fold(ident));
    if (it != s.index.cend()) {
        Line &line = s.lines[size_t(it.value())];
        line.value = value;
        // Built from the stored ident, which keeps the file's spelling of the name; spaces around
        // "=" and quotes around the old value are lost.
        line.raw = line.ident + QLatin1Char('=') + value;
        return;
    }
    Line line;
    line.isKey = true;
    line.ident = ident.trimmed();
    line.value = value;
    line.raw = line.ident + QLatin1Char('=') + value;
    // After the section's last ident, before the blank lines that end it.
    size_t pos = s.lines.size();
    // For the lines "a=1", "", "" pos goes from 3 to 1. A comment line stops the walk too, so the
    // new ident lands behind it.
    while (pos > 0 && !s.lines[pos - 1].isKey && trimLine(s.lines[pos - 1].raw).isEmpty())
        --pos;
    s.lines.insert(s.lines.begin() + qsizetype(pos), std::move(line));
    // The insertion shifted the lines behind pos, so their indexed positions are stale.
    s.reindex();
}

void IniFile::WriteInteger(const QString &sectionName, const QString &ident, int value)
{
    WriteString(sectionName, ident, QString::number(value));
}

void IniFile::WriteBool(const QString &sectionName, const QString &ident, bool value)
{
    WriteString(sectionName, ident, AnoNe(value));
}

void IniFile::DeleteKey(const QString &sectionName, const QString &ident)
{
    Section *s = section(sectionName);
    if (!s)
        return;
    const QString key = fold(ident);
    const auto before = s->lines.size();
    // Takes out the duplicates as well; otherwise the next equal ident would begin to answer.
    std::erase_if(s->lines, [&key](const Line &l) { return l.isKey && fold(l.ident) == key; });
    if (s->lines.size() != before) {
        s->reindex();
        m_modified = true;
    }
}

void IniFile::EraseSection(const QString &sectionName)
{
    const QString key = fold(sectionName);
    const auto before = m_sections.size();
    // Runs from the back, so that an erase moves only sections already checked, and stops before
    // section 0, which has to stay.
    for (size_t i = m_sections.size() - 1; i >= 1; --i)
        if (fold(m_sections[i].name) == key)
            m_sections.erase(m_sections.begin() + qsizetype(i));
    if (m_sections.size() != before) {
        reindexSections();
        m_modified = true;
    }
}

QString IniFile::text() const
{
    QString out;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const Section &s = m_sections[i];
        if (i > 0)
            out += s.header + m_lineEnd;
        for (const Line &line : s.lines)
            out += line.raw + m_lineEnd;
    }
    return out;
}

bool IniFile::save()
{
    // An unmodified document counts as saved, so a missing file is not created by reading alone.
    if (!m_modified)
        return true;
    // On failure m_modified stays set, and a later call tries again.
    if (!WriteFileSafely(m_path, EncodeText(text(), m_encoding)))
        return false;
    m_modified = false;
    m_exists = true;
    return true;
}

QString ReadProfileString(const QString &file, const QString &section, const QString &ident,
                          const QString &defaultValue)
{
    return IniFile(file).ReadString(section, ident, defaultValue);
}

bool WriteProfileString(const QString &file, const QString &section, const QString &ident,
                        const QString &value)
{
    // Reads, parses and rewrites the whole file for one value; a group of changes is cheaper
    // through one IniFile and a single save().
    IniFile ini(file);
    ini.WriteString(section, ident, value);
    return ini.save();
}

} // namespace pluvo
