/*
 * Builds the bytes of TopoL block files from records held in memory. Records arrive through the
 * Add methods, called directly or by Parse, and sit in maps ordered by object number, so the order
 * of adding does not show in the files. FileBytes lays out one file at a time and leaves the maps
 * unchanged; Write stores the results. Vertex references are computed inside FileBytes, so the
 * line and vertex files agree as long as nothing is added between the two calls.
 */
#include "platform/exchange/topol/testing/TopolBlockBuilder.h"

#include "platform/exchange/topol/TopolBlockFiles.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace pluvo::topol::test {

// A second line with the same Cislo replaces the first, vertices included.
void TopolBlockBuilder::AddLine(const TLin &line, const QList<TSour> &vertices, bool keepRefs)
{
    m_lines.insert(line.Cislo, Line{line, vertices, keepRefs});
}

void TopolBlockBuilder::AddArea(const TPlocha &area)
{
    m_areas.insert(area.Cislo, area);
}

void TopolBlockBuilder::AddPoint(const TBod &point)
{
    m_points.insert(point.Cislo, point);
}

void TopolBlockBuilder::AddText(const TNapis &text, const QString &string)
{
    m_texts.insert(text.Cislo, {text, string});
}

namespace {

// Records 0 .. the highest number, the header first and deleted records in
// the gaps.
template <typename Map, typename Encode>
QByteArray recordFile(const char *fileName, const Map &objects, Encode encode)
{
    // The header is record 0 and its length serves as the record size. Objects 1 and 4, for
    // example, give five records: header, 1, two deleted ones, 4.
    QByteArray bytes = HeaderRecord(fileName);
    const int recordSize = int(bytes.size());
    const int last = objects.isEmpty() ? 0 : objects.lastKey();
    for (int n = 1; n <= last; ++n) {
        if (objects.contains(n))
            bytes += encode(objects.value(n));
        else
            bytes += HeaderRecord(fileName).left(recordSize);
    }
    return bytes;
}

// Takes exactly two numbers, Y before X; "5", "1," and "1,2,3" are refused.
bool parseSour(const QString &text, TSour &s)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool okY = false, okX = false;
    if (parts.size() != 2)
        return false;
    s.Y = parts[0].toDouble(&okY);
    s.X = parts[1].toDouble(&okX);
    return okY && okX;
}

} // namespace

QByteArray TopolBlockBuilder::FileBytes(const char *fileName) const
{
    const QByteArray name(fileName);
    // Both files come from the same pass, because a line's vertex indexes depend on how many
    // vertices the lines before it have.
    if (name == kFileCrd || name == kFileLin) {
        QByteArray crd = HeaderRecord(kFileCrd);
        int next = 1;
        // A copy, so that the references filled in below do not reach the stored records.
        auto lines = m_lines;
        for (Line &line : lines) {
            // Such a line keeps its record as given; its vertices are not written and take up no
            // indexes.
            if (line.keepRefs)
                continue;
            TLin &r = line.record;
            r.PrvniSour = next;
            // Index 0 is the header, so with three vertices each the first line gets 1 to 3 and
            // the second 4 to 6. A line without vertices ends one before it begins.
            r.PosledniSour = next + int(line.vertices.size()) - 1;
            double length = 0, minY = 0, minX = 0, maxY = 0, maxX = 0;
            for (qsizetype i = 0; i < line.vertices.size(); ++i) {
                const TSour &v = line.vertices[i];
                crd += EncodedSour(v);
                if (i > 0)
                    length += std::hypot(v.Y - line.vertices[i - 1].Y, v.X - line.vertices[i - 1].X);
                // The first vertex sets all four limits; starting from 0 would stretch the
                // rectangle to the origin.
                minY = i ? std::min(minY, v.Y) : v.Y;
                minX = i ? std::min(minX, v.X) : v.X;
                maxY = i ? std::max(maxY, v.Y) : v.Y;
                maxX = i ? std::max(maxX, v.X) : v.X;
            }
            next += int(line.vertices.size());
            r.Delka = length;
            // In S-JTSK the upper-right corner holds the smaller values.
            r.OpsanyObdelnik = {{minY, minX}, {maxY, maxX}};
        }
        if (name == kFileCrd)
            return crd;
        return recordFile(kFileLin, lines, [](const Line &l) { return EncodedLin(l.record); });
    }
    if (name == kFileAre)
        return recordFile(kFileAre, m_areas, [](const TPlocha &r) { return EncodedPlocha(r); });
    if (name == kFilePnt)
        return recordFile(kFilePnt, m_points, [](const TBod &r) { return EncodedBod(r); });
    if (name == kFileTbx)
        return recordFile(kFileTbx, m_texts, [](const QPair<TNapis, QString> &t) { return EncodedNapis(t.first); });
    if (name == kFileTtx) {
        // This line pairs with the header record of the text file, so the string of text n is on
        // line n. A number without a text still gets a line, made from an empty string; otherwise
        // the later strings would move up.
        QByteArray ttx = TextLineBytes(QStringLiteral("generated block"));
        const int last = m_texts.isEmpty() ? 0 : m_texts.lastKey();
        for (int n = 1; n <= last; ++n)
            ttx += TextLineBytes(m_texts.value(n).second);
        return ttx;
    }
    if (name == kFileInfo)
        return m_info.isEmpty() ? QByteArray() : (m_info.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
    return {};
}

// The six object files are replaced even when there are no objects. INFO.TXT is written only when
// info lines were added; one already in the folder otherwise stays. The first failure ends the
// writing and leaves the files stored before it.
bool TopolBlockBuilder::Write(const QString &folder) const
{
    if (!QDir().mkpath(folder))
        return false;
    const char *files[] = {kFileCrd, kFileLin, kFileAre, kFilePnt, kFileTbx, kFileTtx};
    for (const char *name : files) {
        QFile f(QDir(folder).filePath(QLatin1String(name)));
        const QByteArray bytes = FileBytes(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return false;
    }
    if (!m_info.isEmpty()) {
        QFile f(QDir(folder).filePath(QLatin1String(kFileInfo)));
        const QByteArray bytes = FileBytes(kFileInfo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// Adds to what the builder already holds. A line that cannot be read ends the parse, and the
// objects of the lines before it stay added.
bool TopolBlockBuilder::Parse(const QString &description, QString *error)
{
    const QStringList lines = description.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        auto fail = [&](const QString &why) {
            if (error)
                *error = QStringLiteral("řádek %1: %2").arg(i + 1).arg(why);
            return false;
        };
        QString textPart;
        if (line.trimmed().startsWith(QLatin1String("txt"))) {
            // The text runs from after the position to "|" or the end.
            const qsizetype bar = line.indexOf(QLatin1Char('|'));
            // For "txt 1 3,4 Hájovna | slope=30" the text is "Hájovna" and "slope=30" stays in the
            // line as a key. This comes before comments are cut, so a "#" in the text is kept.
            // Runs of spaces in the text become one.
            const QStringList head = line.left(bar < 0 ? line.size() : bar).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            textPart = head.mid(3).join(QLatin1Char(' '));
            line = head.mid(0, 3).join(QLatin1Char(' ')) + (bar < 0 ? QString() : QLatin1Char(' ') + line.mid(bar + 1));
        }
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString kind = words[0];
        if (kind == QLatin1String("info")) {
            AddInfoLine(words.mid(1).join(QLatin1Char(' ')));
            continue;
        }
        if (words.size() < 3)
            return fail(QStringLiteral("chybí číslo nebo souřadnice"));
        bool okNumber = false;
        const int number = words[1].toInt(&okNumber);
        if (!okNumber || number < 1)
            return fail(QStringLiteral("číslo objektu %1").arg(words[1]));
        QList<TSour> vertices;
        QMap<QString, QString> keys;
        for (qsizetype w = 2; w < words.size(); ++w) {
            const qsizetype eq = words[w].indexOf(QLatin1Char('='));
            // A word with "=" after its first character is a key; anything else must be a
            // coordinate pair. A repeated key keeps its last value, and keys the object does not
            // use are ignored.
            if (eq > 0) {
                keys.insert(words[w].left(eq), words[w].mid(eq + 1));
                continue;
            }
            TSour s;
            if (!parseSour(words[w], s))
                return fail(QStringLiteral("souřadnice %1").arg(words[w]));
            vertices << s;
        }
        // The fallback applies only when the key is absent; a value that is not a number reads as
        // 0.
        auto num = [&](const char *key, double fallback = 0) {
            return keys.contains(QLatin1String(key)) ? keys.value(QLatin1String(key)).toDouble() : fallback;
        };
        auto inum = [&](const char *key, int fallback = 0) { return int(num(key, fallback)); };
        // Without any of the three keys k stays as it was. The last suffix present wins: "ln=2
        // ln+=3" gives Koho 3 with Zaruku true, while "ln=3" and "ln-=3" both give Zaruku false.
        auto connection = [&](const char *key, TKohoZaco &k) {
            for (const char *suffix : {"", "+", "-"}) {
                const QString name = QLatin1String(key) + QLatin1String(suffix);
                if (keys.contains(name)) {
                    k.Koho = keys.value(name).toInt();
                    k.Zaruku = QLatin1String(suffix) == QLatin1String("+");
                }
            }
        };
        if (kind == QLatin1String("lin")) {
            TLin r;
            r.Cislo = number;
            r.Druh = qint16(inum("druh"));
            r.Barva = qint16(inum("barva"));
            r.Znacka = qint16(inum("znacka"));
            r.Symbol = qint16(inum("symbol"));
            r.Atributy = quint8(inum("attr"));
            r.LevaPlocha = inum("left");
            r.PravaPlocha = inum("right");
            // -1 means no connection and must be set before the keys are read, which then replace
            // only the ends they name.
            r.DrziSe.Levou.Rukou.Koho = r.DrziSe.Levou.Nohou.Koho = -1;
            r.DrziSe.Pravou.Rukou.Koho = r.DrziSe.Pravou.Nohou.Koho = -1;
            connection("ln", r.DrziSe.Levou.Nohou);
            connection("pr", r.DrziSe.Pravou.Rukou);
            if (!vertices.isEmpty())
                r.PolohaSymbolu.Sour = vertices.first();
            AddLine(r, vertices);
        } else if (kind == QLatin1String("are")) {
            TPlocha r;
            r.Cislo = number;
            r.Druh = qint16(inum("druh"));
            r.Barva = qint16(inum("barva"));
            r.Znacka = qint16(inum("znacka"));
            r.Atributy = quint8(inum("attr"));
            r.PrvniLinie = inum("prvni");
            r.CisloOtce = inum("otec");
            r.MaEnklavu = inum("enklava") != 0;
            r.Vymera = num("vymera", 1);
            // Only the first coordinate pair is used; further ones are checked and dropped.
            if (!vertices.isEmpty())
                r.Sour = vertices.first();
            if (keys.contains(QLatin1String("obd"))) {
                const QStringList c = keys.value(QLatin1String("obd")).split(QLatin1Char(','));
                if (c.size() != 4)
                    return fail(QStringLiteral("obdélník %1").arg(keys.value(QLatin1String("obd"))));
                r.OpsanyObdelnik = {{c[0].toDouble(), c[1].toDouble()}, {c[2].toDouble(), c[3].toDouble()}};
            }
            AddArea(r);
        } else if (kind == QLatin1String("pnt")) {
            TBod r;
            r.Cislo = number;
            r.Druh = qint16(inum("druh"));
            r.Barva = qint16(inum("barva"));
            r.Znacka = qint16(inum("znacka"));
            r.Atributy = quint8(inum("attr"));
            r.Uhel = num("uhel");
            if (!vertices.isEmpty())
                r.Sour = vertices.first();
            AddPoint(r);
        } else if (kind == QLatin1String("txt")) {
            TNapis r;
            r.Cislo = number;
            r.Druh = qint16(inum("druh"));
            r.TextAtrib = quint8(inum("attr"));
            r.Height = num("height", 2);
            r.WidthCoef = 1;
            r.Slope = num("slope");
            if (!vertices.isEmpty())
                r.Sour = vertices.first();
            AddText(r, textPart);
        } else {
            return fail(QStringLiteral("neznámý druh objektu %1").arg(kind));
        }
    }
    return true;
}

} // namespace pluvo::topol::test
