#include "platform/display/symbology/KeywordReader.h"

#include "platform/core/text/CtiRadek.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/text/TextHelpers.h"

#include <QRegularExpression>

#include <algorithm>

namespace pluvo {

TCteniParametru::TCteniParametru(const QString &JmSouboru, bool &OKej)
{
    OKej = false;
    SouborOK = false;
    ChybaParametru = true;
    if (JmSouboru.isEmpty())
        return;
    DecodedText decoded;
    if (ReadTextFile(JmSouboru, decoded) && !decoded.text.isEmpty()) {
        m_lines = SplitTextLines(decoded.text);
        OKej = !m_lines.isEmpty();
    }
    if (OKej) {
        Radek = m_lines.first();
        m_next = 0;
        CisloRadku = 1;
    }
    SouborOK = OKej;
    ChybaParametru = false;
}

TCteniParametru::TCteniParametru(const QStringList &lines) : m_lines(lines)
{
    SouborOK = !m_lines.isEmpty();
    ChybaParametru = false;
    if (SouborOK) {
        Radek = m_lines.first();
        CisloRadku = 1;
    }
}

void TCteniParametru::DejRadek(bool &JeToParametr, bool &JeToInfo, bool &PosledniRadek, QString &NazevParametru,
                               QString &HodnotaParametru)
{
    JeToParametr = JeToInfo = false;
    NazevParametru.clear();
    HodnotaParametru.clear();
    PosledniRadek = !SouborOK || m_next >= m_lines.size() - 1;
    if (!SouborOK || m_next >= m_lines.size())
        return;
    ++CisloRadku;
    const QString line = TrimSpaces(Radek);
    ++m_next;
    Radek = m_next < m_lines.size() ? m_lines[m_next] : QString();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
        return;
    if (line.startsWith(QLatin1Char('['))) {
        JeToInfo = true;
        const int close = line.indexOf(QLatin1Char(']'), 1);
        QString name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).toUpper().trimmed();
        if (name.contains(QLatin1Char('[')) && close >= 0) {
            // One level of nested brackets stays part of the name.
            const int next = line.indexOf(QLatin1Char(']'), close + 1);
            const QString rest = next < 0 ? line.mid(close + 1) : line.mid(close + 1, next - close - 1);
            name = (name + QLatin1Char(']') + rest.toUpper()).trimmed();
        }
        HodnotaParametru = name;
        Hodnota = name;
        return;
    }
    const int eq = line.indexOf(QLatin1Char('='));
    NazevParametru = (eq < 0 ? line : line.left(eq)).trimmed().toUpper();
    HodnotaParametru = eq < 0 ? QString() : line.mid(eq + 1, 250).trimmed();
    JeToParametr = true;
    Hodnota = HodnotaParametru;
}

qint32 TCteniParametru::DejLongIntParametr()
{
    TCtiRadekClass cursor(Hodnota);
    const qint32 v = cursor.DejLongInt();
    ChybaParametru = cursor.DosloKChybe();
    return ChybaParametru ? 0 : v;
}

namespace {

// A value written with an exponent ("1e15", "2.5E-3"): the line cursor
// reads only the digits before the "e", so 1e15 mm would be read as 1 mm.
// Such a value is taken whole; beyond the largest real of the old files
// (about 1.7e38) it stays at that, a size larger than any page.
bool exponentValue(const QString &text, double &value)
{
    static const QRegularExpression form(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)[eE][+-]?\\d+$"));
    if (!form.match(text).hasMatch())
        return false;
    constexpr double kLargestReal48 = 1.7e38;
    value = std::clamp(text.toDouble(), -kLargestReal48, kLargestReal48);
    return true;
}

// The real of a value, by the line cursor's getter unless written with an
// exponent; `failed` as the cursor's error flag (0 then).
double realValue(const QString &text, bool &failed, double (TCtiRadekClass::*read)())
{
    double v = 0;
    if (exponentValue(text, v)) {
        failed = false;
        return v;
    }
    TCtiRadekClass cursor(text);
    v = (cursor.*read)();
    failed = cursor.DosloKChybe();
    return failed ? 0 : v;
}

} // namespace

double TCteniParametru::DejRealParametr()
{
    return realValue(Hodnota, ChybaParametru, &TCtiRadekClass::DejReal);
}

double TCteniParametru::DejExtendedParametr()
{
    return realValue(Hodnota, ChybaParametru, &TCtiRadekClass::DejExtended);
}

bool TCteniParametru::DejBooleanParametr() const
{
    if (Hodnota.isEmpty())
        return false;
    const QChar c = Hodnota.at(0).toUpper();
    return c == u'1' || c == u'A' || c == u'J' || c == u'T' || c == u'Y';
}

qint32 TCteniParametru::DejIntParametr() const
{
    TCtiRadekClass cursor(Hodnota);
    const qint32 v = cursor.DejInteger();
    return cursor.DosloKChybe() ? 0 : v;
}

bool TCteniParametru::DejBoolParametr() const
{
    TCtiRadekClass cursor(Hodnota);
    return cursor.DejBoolean();
}

} // namespace pluvo
