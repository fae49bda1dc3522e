/*
 * Turns the lines of a tablet's configuration file into a TabletConfiguration and decodes single
 * records by it into coordinates and a button. Parsing takes eight fixed lines in order, then up
 * to six button lines. The seventh line selects a text or a binary layout, and BinarniFormat
 * records which decoder fits. Layouts with missing columns or bytes beyond the record are refused
 * while parsing, and the decoders rely on this when they index by the parsed positions. Nothing is
 * kept between calls.
 */
#include "platform/exchange/devices/TabletFormat.h"

#include <bit>

namespace pluvo {

namespace {

// The text after the line's first character up to the next apostrophe (or
// the line end): the configuration's quoted values.
QString quotedTablet(const QString &line)
{
    // The first character is dropped without a look at it, so 'EVEN' followed by a remark gives
    // EVEN. An empty line gives an empty text.
    const QString rest = line.mid(1);
    const qsizetype end = rest.indexOf(QLatin1Char('\''));
    return end < 0 ? rest : rest.left(end);
}

// The line's first whole number (with its sign); none without one.
std::optional<int> firstNumberTablet(const QString &line)
{
    // A sign counts only directly before a digit: "a-b 8" gives 8 and "x -5" gives -5.
    qsizetype i = 0;
    while (i < line.size() && !line[i].isDigit() &&
           !((line[i] == u'-' || line[i] == u'+') && i + 1 < line.size() && line[i + 1].isDigit()))
        ++i;
    // Starts one past the sign or first digit found. If the loop above reached the line's end, the
    // cut is empty and toInt fails, as it does for a number too large for int.
    qsizetype j = i + 1;
    while (j < line.size() && line[j].isDigit())
        ++j;
    bool ok = false;
    const int v = line.mid(i, j - i).toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Reads the binary parameters one character at a time; once past the
// line's end every read fails and every later letter test with it.
class BinaryParamCursor {
public:
    // Keeps a reference to the line, which must therefore outlive the cursor.
    BinaryParamCursor(const QString &line, qsizetype start) : m_line(line), m_pos(start) {}
    bool failed() const { return m_failed; }
    QChar letter()
    {
        if (m_pos >= m_line.size()) {
            m_failed = true;
            return QChar();
        }
        return m_line[m_pos++].toUpper();
    }
    // Letters arrive in upper case, so the wanted one must be given in upper case too.
    bool isLetter(QChar c, char wanted) const { return !m_failed && c == QLatin1Char(wanted); }
    int digit()
    {
        const QChar c = letter();
        return m_failed ? 0 : c.unicode() - u'0';
    }
    // Three characters as one decimal number; 0 when they are not one.
    int threeDigits(bool *ok = nullptr)
    {
        // Takes three characters even when they are no number, so that the parameters after them
        // are still read from their own columns.
        QString s;
        for (int i = 0; i < 3; ++i)
            s += letter();
        bool good = false;
        const int v = m_failed ? 0 : s.toInt(&good);
        if (ok)
            *ok = good && !m_failed;
        return good ? v : 0;
    }
    qsizetype pos() const { return m_pos; }

private:
    const QString &m_line;
    qsizetype m_pos;
    bool m_failed = false;
};

// Parameters have fixed places without separators. "B064NT1060S2426AN" reads as sync 64, no
// proximity mask, button in byte 1 with mask 60, X from byte 2 and Y from byte 4, two bytes each
// with 6 bits, lower byte first, no masks and no signs.
void readBinaryParams(const QString &line, TabletConfiguration &c)
{
    BinaryParamCursor r(line, 1);
    bool ok = false;
    const int sync = r.threeDigits(&ok);
    // A missing, unreadable or zero sync value becomes 64.
    c.OdlisovaciBit = ok && sync != 0 ? quint8(sync) : 64;
    QChar l = r.letter();
    // Any other letter here stands for "none" but still uses up its place in the line.
    c.ProximityBit = r.isLetter(l, 'P') ? quint8(r.threeDigits()) : 0;
    l = r.letter();
    if (r.isLetter(l, 'T')) {
        c.FiltrTlacitek.CBytu = quint8(r.digit());
        c.FiltrTlacitek.Filtr = quint8(r.threeDigits());
    } else {
        c.FiltrTlacitek.CBytu = 0;
    }
    TBinarniSouradnice &s = c.BinarniSouradnice;
    l = r.letter();
    if (r.isLetter(l, 'S')) {
        s.PrvniX = quint8(r.digit());
        s.PrvniY = quint8(r.digit());
        s.PocetBytuSour = quint8(r.digit());
        s.PocetBituSour = quint8(r.digit());
        s.NizsiPakVyssi = r.isLetter(r.letter(), 'A');
    } else {
        // A first X byte of 0 tells the check and the decoder that the records carry no
        // coordinates.
        s.PrvniX = 0;
    }
    l = r.letter();
    if (r.isLetter(l, 'F')) {
        s.Filtr1BytuSouradnice = quint8(r.threeDigits());
        s.FiltrPBytuSouradnice = quint8(r.threeDigits());
        // After the two masks the sign letter is still to be read. Without F, the letter already
        // read is itself tested for Z, so a missing F group has no placeholder of its own.
        l = r.letter();
    } else {
        s.Filtr1BytuSouradnice = s.FiltrPBytuSouradnice = 0;
    }
    if (r.isLetter(l, 'Z')) {
        s.ZnamenkoX.CBytu = quint8(r.digit());
        s.ZnamenkoX.Filtr = quint8(r.threeDigits());
        s.ZnamenkoY.CBytu = quint8(r.digit());
        s.ZnamenkoY.Filtr = quint8(r.threeDigits());
        s.Zaporne1 = r.isLetter(r.letter(), 'A');
    }
    // Also drops a sign group cut off by the line's end. Byte 0 together with Zaporne1 true makes
    // the decoder leave both coordinates positive.
    if (r.failed() || !r.isLetter(l, 'Z')) {
        s.ZnamenkoX.CBytu = s.ZnamenkoY.CBytu = 0;
        s.Zaporne1 = true;
    }
    // The layout's text follows up to the next apostrophe.
    const QString rest = line.mid(qMin(r.pos(), line.size()));
    const qsizetype end = rest.indexOf(QLatin1Char('\''));
    c.FormatStr = end < 0 ? rest : rest.left(end);
}

// The first run of the letter in the layout: its first column (1-based)
// and the column after it; false without one.
bool runOfTablet(const QString &layout, QChar letter, int &first, int &after)
{
    // Only the first run counts. In "XXXXXX YYYYYY B" X gives 1 and 7, Y gives 8 and 14, B gives
    // 15 and 16.
    const qsizetype at = layout.indexOf(letter, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    qsizetype end = at;
    while (end < layout.size() && layout[end].toUpper() == letter.toUpper())
        ++end;
    first = int(at) + 1;
    after = int(end) + 1;
    return true;
}

// The byte numbers the binary layout reads must lie within the record.
QString binaryLayoutFault(const TabletConfiguration &c)
{
    auto beyond = [](int byteNo) { return byteNo > kBinaryRecordLength; };
    // A zero mask could never yield a button number.
    if (c.FiltrTlacitek.CBytu != 0 && c.FiltrTlacitek.Filtr == 0)
        return QStringLiteral("maska tlačítka je 0");
    if (beyond(c.FiltrTlacitek.CBytu))
        return QStringLiteral("bajt tlačítka leží za koncem záznamu");
    const TBinarniSouradnice &s = c.BinarniSouradnice;
    if (s.PrvniX != 0) {
        // Byte numbers start at 1 and the decoder subtracts 1 from them, so a Y byte of 0 would
        // index before the record.
        if (s.PrvniY == 0 || s.PocetBytuSour == 0)
            return QStringLiteral("souřadnice nemají své bajty");
        // The last byte is first + count - 1: two bytes from byte 9 end at 10 and pass, three end
        // at 11 and are refused.
        if (beyond(s.PrvniX + s.PocetBytuSour - 1) || beyond(s.PrvniY + s.PocetBytuSour - 1))
            return QStringLiteral("bajty souřadnic leží za koncem záznamu");
    }
    if (beyond(s.ZnamenkoX.CBytu) || beyond(s.ZnamenkoY.CBytu))
        return QStringLiteral("bajt znaménka leží za koncem záznamu");
    return QString();
}

} // namespace

// For example "!R#013" becomes escape, R and carriage return.
QString DecodeTabletString(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'!') {
            out += QChar(27);
        } else if (c == u'\\') {
            out += QChar(13);
        } else if (c == u'#') {
            bool ok = false;
            const QString digits = text.mid(i + 1, 3);
            const int code = digits.size() == 3 ? digits.toInt(&ok) : 0;
            bool allDigits = digits.size() == 3;
            // toInt alone would also accept a sign or spaces, such as "+12", so each character is
            // checked to be a digit.
            for (QChar d : digits)
                allDigits = allDigits && d.isDigit();
            if (!ok || !allDigits)
                return QString();
            out += QChar(code);
            // Steps over the three digits; the loop's own increment steps over the "#".
            i += 3;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<TabletConfiguration> ParseTabletConfiguration(const QStringList &lines, const QString &fileName,
                                                            QString *error)
{
    // Returns nullopt so that a caller can refuse in one statement; error may be null when no
    // message is wanted.
    auto refuse = [&](int lineNo, const QString &why) {
        if (error)
            *error = QStringLiteral("Konfigurační soubor tabletu %1, řádek %2: %3").arg(fileName).arg(lineNo).arg(why);
        return std::nullopt;
    };
    constexpr int kFixedLines = 8;
    if (lines.size() < kFixedLines)
        return refuse(int(lines.size()) + 1, QStringLiteral("chybí řádek (soubor jich má mít aspoň %1)").arg(kFixedLines));
    TabletConfiguration c;
    c.KanalStr = quotedTablet(lines[0]);
    const std::optional<int> baud = firstNumberTablet(lines[1]);
    if (!baud || *baud <= 0)
        return refuse(2, QStringLiteral("rychlost linky není kladné číslo"));
    c.baudRate = *baud;
    const QString parity = quotedTablet(lines[2]).toUpper();
    // Other letters leave parityType unset, which keeps the port's own parity.
    if (parity.startsWith(u'E'))
        c.parityType = 2;
    else if (parity.startsWith(u'O'))
        c.parityType = 1;
    const std::optional<int> dataBits = firstNumberTablet(lines[3]);
    if (!dataBits || *dataBits < 5 || *dataBits > 8)
        return refuse(4, QStringLiteral("počet datových bitů není 5 až 8"));
    c.dataBits = *dataBits;
    const std::optional<int> stop = firstNumberTablet(lines[4]);
    // An empty optional equals neither 1 nor 2, so a line without a number leaves stopBits unset.
    if (stop == 1)
        c.stopBits = 0;
    else if (stop == 2)
        c.stopBits = 2;
    c.InitStr = DecodeTabletString(quotedTablet(lines[5]));
    const QString &format = lines[6];
    // Tested on the raw line, since a binary layout starts with its letter and not with an
    // apostrophe.
    if (format.startsWith(u'B') || format.startsWith(u'b')) {
        c.BinarniFormat = true;
        readBinaryParams(format, c);
        c.DelkaVystupnihoRetezce = kBinaryRecordLength;
        if (const QString fault = binaryLayoutFault(c); !fault.isEmpty())
            return refuse(7, fault);
    } else {
        c.FormatStr = quotedTablet(format);
        if (!runOfTablet(c.FormatStr, u'X', c.Xprvni, c.Xza) || !runOfTablet(c.FormatStr, u'Y', c.Yprvni, c.Yza) ||
            !runOfTablet(c.FormatStr, u'B', c.Bprvni, c.Bza))
            return refuse(7, QStringLiteral("formát záznamu nemá sloupce X, Y a B"));
        // With B in columns 15 up to 16 the width is 1, and the button is a single character.
        c.JednoZnakoveTlacitko = c.Bza - c.Bprvni == 1;
        c.DelkaVystupnihoRetezce = int(c.FormatStr.size());
    }
    c.PromptStr = DecodeTabletString(quotedTablet(lines[7]));
    for (int n = 0; n < 6; ++n) {
        const qsizetype lineIndex = kFixedLines + n;
        // Escape marks the end of the button list. It stays when the line is missing or its first
        // quoted value is empty, and the loop then stops, leaving the later entries unset.
        c.ZnakTl[n] = QChar(27);
        if (lineIndex < lines.size()) {
            // Splitting 'a' 'Bod' at the apostrophes gives five parts, with the character in part
            // 1 and the label in part 3. Asking for more than four parts means the label needs its
            // closing apostrophe.
            const QStringList parts = lines[lineIndex].split(QLatin1Char('\''));
            if (parts.size() > 1 && !parts[1].isEmpty())
                c.ZnakTl[n] = parts[1][0];
            if (parts.size() > 4)
                c.OznaceniTl[n] = parts[3];
        }
        if (c.ZnakTl[n] == QChar(27))
            break;
    }
    return c;
}

std::optional<TabletRecord> DecodeTextRecord(const TabletConfiguration &c, const QString &record)
{
    // Columns count from 1 and the end is exclusive: 1 and 7 take six characters from index 0.
    auto columns = [&](int first, int after) { return record.mid(first - 1, after - first).trimmed(); };
    bool okX = false, okY = false;
    TabletRecord r;
    r.x = columns(c.Xprvni, c.Xza).toDouble(&okX);
    r.y = columns(c.Yprvni, c.Yza).toDouble(&okY);
    if (!okX || !okY)
        return std::nullopt;
    bool okB = false;
    r.button = (c.JednoZnakoveTlacitko ? record.mid(c.Bprvni - 1, 1) : columns(c.Bprvni, c.Bza)).toInt(&okB);
    // An unreadable button does not spoil the record; it counts as 0, unlike an unreadable X or Y.
    if (!okB)
        r.button = 0;
    return r;
}

std::optional<TabletRecord> DecodeBinaryRecord(const TabletConfiguration &c, const QByteArray &record)
{
    const TBinarniSouradnice &s = c.BinarniSouradnice;
    // Becomes the highest byte number the layout reads. X from byte 2 and Y from byte 4 with two
    // bytes each need 4 + 2 - 1 = 5 bytes, so a record of 4 is refused.
    int needed = c.FiltrTlacitek.CBytu;
    if (s.PrvniX != 0)
        needed = qMax(needed, qMax(s.PrvniX, s.PrvniY) + s.PocetBytuSour - 1);
    needed = qMax(needed, qMax<int>(s.ZnamenkoX.CBytu, s.ZnamenkoY.CBytu));
    if (record.size() < needed)
        return std::nullopt;
    // A copy, because the masks below overwrite coordinate bytes.
    QByteArray b = record; // b[n - 1] is byte n
    auto byte = [&](int n) { return quint8(b[n - 1]); };
    TabletRecord r;
    // The shift brings the mask's lowest bit down to bit 0: byte 72 with mask 60 leaves 8, and
    // shifted by 2 that is button 2.
    if (c.FiltrTlacitek.CBytu != 0 && c.FiltrTlacitek.Filtr != 0)
        r.button = (byte(c.FiltrTlacitek.CBytu) & c.FiltrTlacitek.Filtr) >> std::countr_zero(c.FiltrTlacitek.Filtr);
    if (s.PrvniX == 0)
        return r;
    // Signs are taken before the masks are applied, as a sign bit may lie in a coordinate byte
    // whose mask clears it.
    bool negX = s.ZnamenkoX.CBytu != 0 && (byte(s.ZnamenkoX.CBytu) & s.ZnamenkoX.Filtr);
    bool negY = s.ZnamenkoY.CBytu != 0 && (byte(s.ZnamenkoY.CBytu) & s.ZnamenkoY.Filtr);
    // Here a set bit means positive, so both results are turned round.
    if (!s.Zaporne1) {
        negX = !negX;
        negY = !negY;
    }
    // A mask of 0 means the byte is left as it is.
    if (s.Filtr1BytuSouradnice != 0) {
        b[s.PrvniX - 1] = char(byte(s.PrvniX) & s.Filtr1BytuSouradnice);
        b[s.PrvniY - 1] = char(byte(s.PrvniY) & s.Filtr1BytuSouradnice);
    }
    if (s.FiltrPBytuSouradnice != 0) {
        // With a single byte per coordinate the first and last byte are the same, and both masks
        // apply to it.
        const int lastX = s.PrvniX + s.PocetBytuSour - 1, lastY = s.PrvniY + s.PocetBytuSour - 1;
        b[lastX - 1] = char(byte(lastX) & s.FiltrPBytuSouradnice);
        b[lastY - 1] = char(byte(lastY) & s.FiltrPBytuSouradnice);
    }
    auto coordinate = [&](int first) {
        quint64 v = 0;
        for (int k = 0; k < s.PocetBytuSour; ++k) {
            // Visits the most significant byte first in either order. With the lower byte first, 6
            // bits each and bytes 5 and 2, the value is 2 * 64 + 5 = 133.
            const int n = s.NizsiPakVyssi ? first + s.PocetBytuSour - 1 - k : first + k;
            v = (v << s.PocetBituSour) + byte(n);
        }
        return double(v);
    };
    r.x = coordinate(s.PrvniX);
    r.y = coordinate(s.PrvniY);
    if (negX)
        r.x = -r.x;
    if (negY)
        r.y = -r.y;
    return r;
}

} // namespace pluvo
