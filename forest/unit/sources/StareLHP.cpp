/*
 * Steps through plan records one at a time and hands out their fields by number, from either a
 * fixed-width text file or a dBASE table. Soubor_LHP decides the source in Open; while m_table is
 * set, records come from the table, otherwise from bytes loaded whole into memory. Open already
 * reads the first record, so a loop tests Eof1 before it uses D and ends with Next. Description
 * records run alongside the text records in file order and are not looked up by key.
 */
#include "forest/unit/sources/StareLHP.h"

#include "forest/codelists/ForestTexts.h"

#include "platform/port/bde/Table.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/ui/Host.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace pluvo {

namespace {


constexpr int kRecordsCodePage = 1250;
// One length byte and up to 88 bytes of text; nine such lines make the 801 bytes of a description
// record.
constexpr int kDescriptionLineSize = 89;

bool isDbfPath(const QString &path)
{
    return path.toUpper().contains(QLatin1String(".DBF"));
}

bool readWhole(const QString &path, QByteArray &into)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    into = f.readAll();
    return true;
}

} // namespace

// The fields follow each other without gaps up to position 160, each starting where the one before
// ends, so a changed width shifts the fields behind it. D7 covers positions 14 to 16 and D8
// position 17.
const std::array<Lhp160Field, 65> kLhp160Layout = {{
    {1, 5},    {6, 1},    {7, 2},    {9, 2},    {11, 1},   {12, 2},   {14, 3},   {17, 1},   {18, 2},   {20, 3},
    {23, 2},   {25, 2},   {27, 1},   {28, 1},   {29, 5},   {34, 3},   {37, 4},   {41, 3},   {44, 3},   {47, 5},
    {52, 3},   {55, 2},   {57, 3},   {60, 3},   {63, 4},   {67, 2},   {69, 2},   {71, 2},   {73, 1},   {74, 4},
    {78, 3},   {81, 5},   {86, 2},   {88, 2},   {90, 2},   {92, 2},   {94, 1},   {95, 2},   {97, 4},   {101, 5},
    {106, 3},  {109, 4},  {113, 2},  {115, 4},  {119, 2},  {121, 1},  {122, 4},  {126, 2},  {128, 1},  {129, 4},
    {133, 2},  {135, 1},  {136, 4},  {140, 2},  {142, 1},  {143, 4},  {147, 2},  {149, 2},  {151, 1},  {152, 2},
    {154, 1},  {155, 1},  {156, 2},  {158, 2},  {160, 1},
}};


TUnivStareLHP::TUnivStareLHP() = default;
TUnivStareLHP::~TUnivStareLHP() = default;

QString TUnivStareLHP::cestaPopisu(const QString &recordFile)
{
    // The cut is at the first full stop of the file's own name: a full stop
    // in a folder's name would name a file in no folder at all.
    const qsizetype nameStart = std::max(recordFile.lastIndexOf(QLatin1Char('/')),
                                         recordFile.lastIndexOf(QLatin1Char('\\'))) + 1;
    const qsizetype dot = recordFile.indexOf(QLatin1Char('.'), nameStart);
    if (dot < 0)
        return recordFile + QStringLiteral(".tlh");
    // For example "123456.05V" becomes "12345605.tlh".
    return recordFile.left(dot) + recordFile.mid(dot + 1, 2) + QStringLiteral(".tlh");
}

void TUnivStareLHP::closeAll()
{
    m_table.reset();
    m_records.clear();
    m_descriptions.clear();
    m_line.clear();
    m_popis.clear();
    m_nextLine = 0;
    m_nextDescription = 0;
    m_descriptionExists = false;
    m_descriptionKey = -1;
    m_end = true;
    m_opened = false;
}

void TUnivStareLHP::Open()
{
    closeAll();
    if (isDbfPath(Soubor_LHP)) {
        m_table = std::make_unique<bde::Table>();
        m_table->setTableName(Soubor_LHP);
        m_table->setReadOnly(true);
        try {
            m_table->open();
            m_table->first();
            m_opened = true;
        } catch (const std::exception &e) {
            port::showMessage(QStringLiteral("Nemohu otevřít soubor LHP160 \"") + Soubor_LHP + QStringLiteral("\" ") +
                              QString::fromUtf8(e.what()));
            // Without m_table the other methods take the text branch, where m_opened is still
            // false and m_end true, so the reader stands at its end.
            m_table.reset();
        }
        return;
    }
    const QString popis = cestaPopisu(Soubor_LHP);
    if (QFileInfo::exists(popis)) {
        m_descriptionExists = true;
        if (!readWhole(popis, m_descriptions)) {
            port::showMessage(QStringLiteral("Nemohu otevřít textový soubor \"") + popis + QLatin1Char('"'));
            m_descriptionExists = false;
        }
    }
    if (!readWhole(Soubor_LHP, m_records)) {
        port::showMessage(QStringLiteral("Nemohu otevřít soubor LHP160 \"") + Soubor_LHP + QLatin1Char('"'));
        return;
    }
    m_opened = true;
    m_end = false;
    Next();
}

void TUnivStareLHP::First()
{
    if (m_table) {
        m_table->first();
        return;
    }
    if (!m_opened)
        return;
    // Records and descriptions are consumed in step, so both offsets and the key go back together.
    m_descriptionKey = -1;
    m_nextLine = 0;
    m_nextDescription = 0;
    m_end = false;
    m_line.clear();
    m_popis.clear();
    Next();
}

void TUnivStareLHP::Next()
{
    if (m_table) {
        m_table->next();
        return;
    }
    if (!m_opened) {
        m_end = true;
        return;
    }
    // At the end m_line keeps the last record and D still returns its fields; Eof1 is what tells
    // the difference.
    if (m_nextLine >= m_records.size()) {
        m_end = true;
    } else {
        m_end = false;
        qsizetype end = m_records.indexOf('\n', m_nextLine);
        const qsizetype next = end < 0 ? m_records.size() : end + 1;
        if (end < 0)
            end = m_records.size();
        if (end > m_nextLine && m_records.at(end - 1) == '\r')
            --end;
        m_line = m_records.mid(m_nextLine, end - m_nextLine);
        m_nextLine = next;
    }
    if (m_descriptionExists)
        readDescriptionFor();
}

void TUnivStareLHP::readDescriptionFor()
{
    const QString sub = D(8);
    if (sub.isEmpty()) {
        // Without a sub-compartment letter there is no key: the record
        // keeps the description read before.
        port::showMessage(QStringLiteral("chyba TUnivStareLHP.Next 9"));
        return;
    }
    // If D7 gives 12 and D8 is "A", the key is 12 * 100 + 65 = 1265. Consecutive records with the
    // same key share one description, and a change of key takes the next 801 bytes, so both files
    // have to be in the same order.
    const int key = forest::DigitsToInt(D(7)) * 100 + sub.at(0).unicode();
    if (key == m_descriptionKey)
        return;
    if (m_nextDescription + kDescriptionSize > m_descriptions.size()) {
        port::showMessage(QStringLiteral("Nešel načíst popis file"));
    } else {
        m_popis = m_descriptions.mid(m_nextDescription, kDescriptionSize);
        m_nextDescription += kDescriptionSize;
    }
    // Stored even when the descriptions have run out, so that consecutive records with the same
    // key do not repeat the message.
    m_descriptionKey = key;
}

bool TUnivStareLHP::Eof1() const
{
    if (m_table)
        return m_table->eof();
    return m_end;
}

QString TUnivStareLHP::D(int n) const
{
    if (n < 1 || n > kFieldCount)
        return {};
    if (m_table) {
        const QString column = QStringLiteral("D") + QString::number(n);
        if (m_table->eof() || m_table->fieldIndex(column) < 0)
            return {};
        return m_table->value(column).toString();
    }
    const Lhp160Field &f = kLhp160Layout[std::size_t(n - 1)];
    // A record cut short gives an empty field here, or a shortened one if it ends inside the
    // field.
    if (f.from - 1 >= m_line.size())
        return {};
    return bde::codepage::decode(m_line.mid(f.from - 1, f.width), kRecordsCodePage);
}

QString TUnivStareLHP::popisRadek(int line) const
{
    if (line < 1 || line > kDescriptionLines || m_popis.size() < line * kDescriptionLineSize)
        return {};
    const qsizetype at = qsizetype(line - 1) * kDescriptionLineSize;
    const int length = std::min(int(quint8(m_popis.at(at))), kDescriptionLineSize - 1);
    return bde::codepage::decode(m_popis.mid(at + 1, length), kRecordsCodePage);
}

bool ParseLhp160FileName(const QString &fileName, int &lhcKod, int &district)
{
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    // In "123456.05V" the part after the full stop loses its last character, which gives 123456
    // and 5. A failed conversion writes 0, so the outputs count only when true is returned.
    bool okKod = false, okDistrict = false;
    const QString rest = fileName.mid(dot + 1);
    lhcKod = fileName.left(dot).toInt(&okKod);
    district = rest.left(rest.size() - 1).toInt(&okDistrict);
    return okKod && okDistrict && !rest.isEmpty();
}

} // namespace pluvo
