/*
 * Turns the records of a text map into boundary lines, number texts and, in VGI mode, finished
 * parcel areas. Reading is a state machine: readFiles passes a file through readLines to
 * ProcessLine, whose records set the current object, level and origin, and openLine, readPoint and
 * closeLine use that state to build one line at a time and store it. After the reading, a user
 * script may supply identical points before Transform moves the coordinates. Without VGI, the
 * inherited steps build areas from the lines and parcels from the texts; with VGI the areas are
 * filled during reading, so the later steps just complete them.
 */
#include "gis/models/cadastre/t_CreateParcelModelFromDKM.h"

#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/elements/PublishedMethods.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/areas/LabelPoints.h"
#include "platform/exchange/cad/t_DGNImport.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/layout/rasters/e_Transformation.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCreateParcelModelFromDKM, TCreateParcelModelFromDGN, "t_CreateParcelModelFromDKM")

void TCreateParcelModelFromDKM::declareProperties(PropertyTable<TCreateParcelModelFromDKM> &t)
{
    // Writable entries are the caller's settings; the read-only ones expose the reading state, so
    // a script can follow a run but not disturb it. The two published methods let a script supply
    // the identical points.
    t.add("RCoord", &Self::RCoord, &Self::SetRCoord);
    t.add("FileName1", &Self::FileName1, &Self::SetFileName1);
    t.add("VGI", &Self::VGI, &Self::SetVGI);
    t.readOnly("LastLevel", &Self::LastLevel);
    t.readOnly("LastObject", &Self::LastObject);
    t.readOnly("LineReading", &Self::LineReading);
    t.readOnly("PARcelaReading", &Self::PARcelaReading);
    t.readOnly("HoleReading", &Self::HoleReading);
    t.readOnly("L_K", &Self::L_K);
    t.readOnly("L_T", &Self::L_T);
    t.readOnly("KVAL_B", &Self::KVAL_B);
    t.readOnly("X0", &Self::X0);
    t.readOnly("Y0", &Self::Y0);
    t.readOnly("HID", &Self::HID);
    PublishMethod<Self>("TCreateParcelModelFromDKM", "AddIDBod", &Self::AddIDBod);
    PublishMethod<Self>("TCreateParcelModelFromDKM", "AddIDBodFinal", &Self::AddIDBodFinal);
}

// The entity is created lazily and owned by the tool, so groups added to it stay available between
// calls.
TEntity *TCreateParcelModelFromDKM::HID()
{
    if (!m_hid) {
        auto *hid = new TOwnerEntity;
        hid->SetName(QStringLiteral("HID"));
        m_hid.replace(*this, hid);
    }
    return m_hid.get();
}

// The group is created with its first point. Number 7 is stored under the name "7", the key
// AddIDBodFinal later looks up. A repeated number is ignored, so the first source coordinates
// stay.
void TCreateParcelModelFromDKM::AddIDBod(const QString &group, int number, double x, double y)
{
    TEntity *hid = HID();
    auto *points = dynamic_cast<TEntity *>(hid->FindElementName(group));
    if (!points) {
        points = new TOwnerEntity;
        points->SetName(group);
        hid->AddElement(points);
    }
    const QString name = QString::number(number);
    if (points->FindElementName(name))
        return;
    auto *point = new TIDBod;
    point->SetName(name);
    point->SetCislo(number);
    point->zX = x;
    point->zY = y;
    points->AddElement(point);
}

// The second half of a pair: zX and zY hold the source position, cX and cY the target. It must
// follow AddIDBod for the same group and number.
void TCreateParcelModelFromDKM::AddIDBodFinal(const QString &group, int number, double x, double y)
{
    auto *points = dynamic_cast<TEntity *>(HID()->FindElementName(group));
    auto *point = points ? dynamic_cast<TIDBod *>(points->FindElementName(QString::number(number))) : nullptr;
    if (!point)
        return;
    point->cX = x;
    point->cY = y;
    TTransformationTable *table = TrafoTable();
    // The index check keeps a point from being listed twice when its target is supplied again; the
    // second call then just replaces cX and cY.
    if (table->IndexOf(point) < 0)
        table->AddElement(point);
}

namespace {

// Words of a map text line: split at blanks, tabs and NUL characters.
QList<QByteArray> dkmWords(const QByteArray &line)
{
    QList<QByteArray> words;
    qsizetype start = -1;
    // The loop runs one step past the end and treats that position as a blank, so a word that ends
    // with the line is closed as well. Runs of separators produce no empty words: "P  1 2" gives
    // three.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const char c = i < line.size() ? line.at(i) : ' ';
        const bool gap = c == ' ' || c == '\t' || c == '\0';
        if (gap && start >= 0) {
            words.append(line.mid(start, i - start));
            start = -1;
        } else if (!gap && start < 0) {
            start = i;
        }
    }
    return words;
}

// A number with "." or "," as the decimal separator; 0 when not a number.
double dkmNumber(QByteArrayView text)
{
    // Works on a copy, since the view may point into the file buffer. "12,5" and "12.5" both give
    // 12.5.
    QByteArray copy = text.toByteArray().trimmed();
    copy.replace(',', '.');
    bool ok = false;
    const double v = copy.toDouble(&ok);
    return ok ? v : 0.0;
}

// The whole trimmed text must be an integer: "12" gives 12, while "12a", an empty text or a value
// beyond int gives the fallback.
int dkmInteger(QByteArrayView text, int otherwise = 0)
{
    bool ok = false;
    const int v = text.toByteArray().trimmed().toInt(&ok);
    return ok ? v : otherwise;
}

// Name and value of a "name=value" word, both trimmed; false without "=".
bool dkmPair(const QByteArray &word, QByteArray &name, QByteArray &value)
{
    const qsizetype eq = word.indexOf('=');
    if (eq < 0)
        return false;
    // The name is upper-cased so that "k=28" and "K=28" match alike; the value keeps its case. The
    // split is at the first "=", so later ones stay in the value.
    name = word.left(eq).trimmed().toUpper();
    value = word.mid(eq + 1).trimmed();
    return true;
}

} // namespace

void TCreateParcelModelFromDKM::OpenFile()
{
    TCreateParcelModelFromDGN::OpenFile();
    if (Error() >= 1)
        return;
    // The suffix is consulted just when VGI has not been set by the caller, so an explicit setting
    // also works for files with another suffix.
    if (!m_vgi)
        m_vgi = QFileInfo(m_fileName).suffix().toUpper() == QLatin1String("VGI");
    if (!m_fileName1.isEmpty() && !QFileInfo(m_fileName1).isFile())
        fail(QStringLiteral("Soubor ") + m_fileName1 + QStringLiteral(" neexistuje .. KONEC!"));
}

// Runs before each file, so that an unfinished parcel, hole or line of the first file cannot leak
// into the second. The origin, the relative-coordinate flag and the cadastral area code are not
// reset here; they stay until a record changes them.
void TCreateParcelModelFromDKM::resetReading()
{
    m_lastLevel = 0;
    m_lastObject.clear();
    m_lastLine.replace(*this, nullptr);
    m_lineReading = false;
    m_parcelaReading = false;
    m_holeReading = false;
    m_lastARE = nullptr;
    m_lastHole = nullptr;
    m_lK = 219;
    m_lT = 0;
}

bool TCreateParcelModelFromDKM::readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("Soubor ") + path + QStringLiteral(" neexistuje, operace končí"));
        return false;
    }
    resetReading();
    const qint64 size = file.size();
    // Progress in kilobytes keeps large files within the range of int.
    SetMaxProgress(int(size / 1024));
    const QByteArray content = file.readAll();
    qsizetype start = 0;
    int shown = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        qsizetype stop = end;
        if (stop > start && content.at(stop - 1) == '\r')
            --stop;
        // The line is a view into content, not a copy. ProcessLine and its overrides must not keep
        // it beyond this function.
        ProcessLine(QByteArray::fromRawData(content.constData() + start, stop - start));
        if (Error() >= 1)
            return false;
        start = end + 1;
        // Progress is refreshed after more than 256 further kilobytes, not per line: the first
        // update comes at 257.
        if (int(start / 1024) > shown + 256) {
            shown = int(start / 1024);
            SetProgress(shown);
        }
    }
    // Lines are normally closed by the record that follows. At the end of the file none does, so
    // the last line would be lost without this call.
    closeLine();
    ProcessEndOfFile(path);
    return Error() < 1;
}

void TCreateParcelModelFromDKM::ReadData()
{
    // The entity for texts must exist before the reading, because "&T" records add to it directly.
    newTexts(QStringLiteral("TXTs"));
    readFiles();
}

void TCreateParcelModelFromDKM::readFiles()
{
    if (!readLines(m_fileName))
        return;
    if (!m_fileName1.isEmpty()) {
        EndProgress();
        StartProgress(QStringLiteral("Import Parcel z ") + m_fileName1, 0, 100);
        SetProgressText(QStringLiteral("Soubor č.2..."));
        if (!readLines(m_fileName1))
            return;
    }
    ProcessAfterRead();
    // The order matters: the script can supply identical points before Transform needs them,
    // Transform runs after both files because it moves everything or nothing, and the layer
    // rectangle is taken from the final coordinates.
    runUserDialog();
    Transform();
    resetLayer(m_linPar.get());
}

// Starts from the defaults: code 219, which selects the parcel style, and accuracy 0. An open line
// must be closed first, as the replacement drops it.
void TCreateParcelModelFromDKM::openLine()
{
    m_lastLine.replace(*this, new TPolyLineElement);
    m_lineReading = true;
    m_lT = 0;
    m_lK = 219;
}

// Stores the line if it has at least two points; a shorter one is discarded. Either way the line
// state returns to its defaults, so calling this with no line open is harmless and ProcessLine may
// do so before any record.
void TCreateParcelModelFromDKM::closeLine()
{
    if (!m_lineReading)
        return;
    TPolyLineElement *line = m_lastLine.get();
    if (line && line->CoordsCount() > 1) {
        line->RecalculateRect();
        line->CalculateLabelProps();
        // In VGI mode the line also becomes part of the border of the current hole or, failing
        // that, of the current parcel. The code is forced back to 219, so these lines get the
        // parcel style whatever K the points carried.
        if (m_vgi) {
            if (TPolyLineAreaElement *border = m_holeReading ? m_lastHole.get() : nullptr)
                border->AddPolyLine(line, true);
            else if (m_parcelaReading && m_lastARE)
                m_lastARE->AddPolyLine(line, true);
            m_lK = 219;
        }
        auto *element = new TTopolLineElement;
        element->SetGeometry(line);
        const int *style = m_lK == 219 ? m_linParcela : m_linKatastr;
        element->SetDruh(qint16(style[0]));
        element->SetBarva(qint16(style[1]));
        element->SetZnacka(qint16(style[2]));
        // The target is one byte, so larger values are capped: 300 is stored as 255.
        element->SetPresnost(quint8(std::clamp(m_lT, 0, 255)));
        m_linPar->AddElement(element);
    }
    m_lastLine.replace(*this, nullptr);
    m_lT = 0;
    m_lK = 219;
    m_lineReading = false;
}

// With fewer than two words left nothing is read, not even attributes. Numbers that cannot be
// parsed count as 0.
void TCreateParcelModelFromDKM::readPoint(const QList<QByteArray> &words, int at)
{
    if (at + 1 >= words.size())
        return;
    double first = dkmNumber(words.at(at)), second = dkmNumber(words.at(at + 1));
    // Relative points are shifted by the header origin before the sign change: with X0 = 1000, a
    // first number of 12.5 ends as -1012.5.
    if (m_rCoord) {
        first += m_x0;
        second += m_y0;
    }
    if (TPolyLineElement *line = m_lineReading ? m_lastLine.get() : nullptr)
        line->AddXY(-first, -second);
    QByteArray name, value;
    for (int i = at + 2; i < words.size(); ++i) {
        if (!dkmPair(words.at(i), name, value))
            continue;
        // T keeps the largest value along the line, so points with 3, 5 and 4 give 5. K takes the
        // last one, from its first three characters: "22011" gives 220, and a non-number gives
        // 219.
        if (name == "T")
            m_lT = std::max(m_lT, dkmInteger(value));
        else if (name == "K")
            m_lK = dkmInteger(value.left(3), 219);
    }
}

void TCreateParcelModelFromDKM::ProcessLine(const QByteArray &line)
{
    const QList<QByteArray> words = dkmWords(line);
    if (words.isEmpty())
        return;
    const QByteArray &first = words.first();
    const bool inParcelObject = m_vgi ? m_lastObject == QLatin1String("KLADPAR") : m_lastLevel == 1;
    if (!first.startsWith('&')) {
        if (!inParcelObject)
            return;
        const QByteArray word = first.toUpper();
        if (word == "P") {
            closeLine();
            openLine();
            readPoint(words, 1);
        } else if (word == "NL") {
            // The line is closed before the flag flips, so it joins the border it was drawn for.
            // The first "NL" opens a hole and the next one returns to the outer border.
            closeLine();
            m_holeReading = !m_holeReading;
            if (m_holeReading && m_parcelaReading && m_lastARE) {
                auto *hole = new TPolyLineAreaElement;
                m_lastARE->AddHole(hole);
                m_lastHole = hole;
            } else if (!m_holeReading) {
                m_lastHole = nullptr;
            }
            openLine();
            readPoint(words, 1);
        } else if (word == "L") {
            readPoint(words, 1);
        }
        return;
    }
    // A record ends the line in progress. This must come before the switch, because closeLine
    // attaches the line to the current parcel, which an "&A" or "&T" record changes.
    closeLine();
    if (first.size() < 2)
        return;
    Tgis_ParcelModel *parcels = model();
    switch (QChar::toUpper(char16_t(first.at(1)))) {
    case 'V': {
        m_kvalB = 3;
        if (words.size() > 1) {
            const QByteArray &code = words.at(1);
            qsizetype i = 0;
            // Takes the first run of digits in the word: "KM1234X5" gives 1234. A word without
            // digits gives 0.
            while (i < code.size() && !std::isdigit(static_cast<unsigned char>(code.at(i))))
                ++i;
            qsizetype j = i;
            while (j < code.size() && std::isdigit(static_cast<unsigned char>(code.at(j))))
                ++j;
            m_kuKod = dkmInteger(code.mid(i, j - i));
        }
        if (words.size() > 2)
            m_x0 = dkmNumber(words.at(2));
        if (words.size() > 3)
            m_y0 = dkmNumber(words.at(3));
        // The remaining words are told apart by length: up to three characters set KVAL_B, longer
        // ones replace the cadastral area code, and the last of each kind wins.
        for (int i = 4; i < words.size(); ++i) {
            if (words.at(i).size() < 4)
                m_kvalB = dkmInteger(words.at(i), 3);
            else
                m_kuKod = dkmInteger(words.at(i));
        }
        // Prepared at the header because the "&A" records after it are skipped while there is no
        // actual cadastral area.
        if (m_vgi && parcels) {
            parcels->CreateKatastrCislo(m_kuKod);
            parcels->CreateSkupinaParcelCislo(1);
        }
        break;
    }
    case 'D': {
        QByteArray name, value;
        for (int i = 1; i < words.size(); ++i) {
            if (!dkmPair(words.at(i), name, value))
                continue;
            if (name == "S") {
                m_coordinateSystem = dkmInteger(value);
                // Systems 2 and 3 request the transformation. Other values leave the flag as it
                // is, so a request set by the caller survives.
                if (m_coordinateSystem == 2 || m_coordinateSystem == 3)
                    m_trafoRequired = true;
                break;
            }
        }
        break;
    }
    case 'R':
        // Four numbers, then two words: the second says whether points are
        // relative to the header origin.
        if (words.size() > 5)
            m_rCoord = words.size() > 6 && words.at(6) == "R";
        break;
    case 'O':
        m_lastObject = words.size() > 1 ? QString::fromLatin1(words.at(1)).toUpper() : QString();
        break;
    case 'U':
        m_lastLevel = words.size() > 1 ? dkmInteger(words.at(1)) : 0;
        break;
    case 'A': {
        QByteArray name, value;
        if (words.size() < 2 || !dkmPair(words.at(1), name, value) || name != "PARCIS")
            break;
        // Without an actual cadastral area there is nothing to attach the
        // parcel to: the record is left out.
        if (!parcels || !parcels->ActualKatastr())
            break;
        // "1234.5" gives parcel number 1234 with subdivision 5; "1234" gives subdivision 0.
        const qsizetype dot = value.indexOf('.');
        const int parcis = dkmInteger(dot < 0 ? value : value.left(dot));
        const int parpod = dot < 0 ? 0 : dkmInteger(value.mid(dot + 1));
        Tgis_Parcela *parcel = parcels->CreateParcelaCislo(parcis, parpod, 0);
        if (!parcel)
            break;
        parcel->SetBarva(m_areParcelaColor);
        parcel->SetZnacka(1);
        Tgis_ParcelaCast *part = parcels->CreateParCast();
        if (!part)
            break;
        part->SetBarva(m_areParcelaColor);
        part->SetZnacka(1);
        auto *area = new TPolyLineAreaElement;
        part->SetGeometry(area);
        // The part is added just when the layer does not own it yet, which avoids a second entry.
        // From here on, VGI lines go into this area until a text record ends the parcel.
        if (!part->IsMyOwner(m_arePar.get()))
            m_arePar->AddElement(part);
        m_parcelaReading = true;
        m_lastARE = area;
        break;
    }
    case 'T': {
        const bool taken = m_vgi ? m_lastObject == QLatin1String("KLADPAR") : m_lastLevel == 2;
        if (!taken || words.size() < 4)
            break;
        double first = dkmNumber(words.at(1)), second = dkmNumber(words.at(2));
        if (m_rCoord) {
            first += m_x0;
            second += m_y0;
        }
        const QByteArray &quoted = words.at(3);
        // Drops the first and last character, the quotes around the text; a word shorter than two
        // characters gives an empty text.
        QString value =
            quoted.size() >= 2 ? QString::fromLatin1(quoted.mid(1, quoted.size() - 2)) : QString();
        QByteArray name, kind;
        for (int i = 4; i < words.size(); ++i)
            if (dkmPair(words.at(i), name, kind) && name == "K") {
                // Kind 28 is marked by a minus sign in the text itself: "125" becomes "-125". The
                // first K pair decides.
                if (dkmInteger(kind) == 28)
                    value.prepend(QLatin1Char('-'));
                break;
            }
        auto *text = new TtmpText;
        text->SetText(value);
        text->SetName(value);
        // The text is placed as a single point, minimum equal to maximum, with the same sign
        // change as line points.
        text->SetMinX(-first);
        text->SetMinY(-second);
        text->SetMaxX(-first);
        text->SetMaxY(-second);
        text->SetAbsRefX(-first);
        text->SetAbsRefY(-second);
        m_texts->AddElement(text);
        m_parcelaReading = false;
        // Leaving KLADPAR means that further points and texts are ignored until an "&O" record
        // names that object again, so a VGI object yields one number text.
        if (m_vgi)
            m_lastObject = QStringLiteral("TEXT");
        break;
    }
    case 'L':
        // After the text, an "&L P" record is not drawn; it just moves the state on from TEXT.
        if (m_vgi && m_lastObject == QLatin1String("TEXT")) {
            if (words.size() > 1 && words.at(1).toUpper() == "P")
                m_lastObject = QStringLiteral("-");
            break;
        }
        if (!inParcelObject)
            break;
        if (words.size() > 1 && words.at(1).toUpper() == "P") {
            openLine();
            readPoint(words, 2);
        }
        break;
    default:
        break;
    }
}

// VGI areas already have their borders from closeLine; building them again from the line layer
// would duplicate them.
void TCreateParcelModelFromDKM::BuildAreas()
{
    if (!m_vgi)
        TCreateParcelModelFromDGN::BuildAreas();
}

void TCreateParcelModelFromDKM::BuildParcels()
{
    if (!m_vgi) {
        TCreateParcelModelFromDGN::BuildParcels();
        return;
    }
    // The areas were built while reading.
    TEntity *layer = m_arePar.get();
    // Rectangles are computed from the inside out: areas and holes first, then the layer, whose
    // rectangle comes from its elements. The label points are placed after that.
    for (TElement *e : layer->Children())
        if (auto *part = ElementAs<TGeometryElement>(e))
            if (auto *area = ElementAs<TPolyLineAreaElement>(part->Geometry())) {
                area->RecalculateRect();
                if (TEntity *holes = area->Holes())
                    for (TElement *h : holes->Children())
                        if (auto *hole = ElementAs<TPolyLineAreaElement>(h))
                            hole->RecalculateRect();
            }
    resetLayer(layer);
    TMultiAreaPointPlacer placer;
    placer.SetNoProgress(true);
    placer.SetInput(layer);
    placer.DoIt();
    if (Tgis_ParcelModel *parcels = model())
        parcels->SetUpdateAll(true);
}

} // namespace pluvo
