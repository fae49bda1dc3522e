/*
 * Reads the semicolon-separated records of a cadastral exchange file and builds parcels, deeds,
 * owners, labels and boundary lines from them. PrepareData empties the working collections;
 * ProcessLine then keeps the column names of a block's header and passes its data rows to the
 * reader of that block. Area and parcel rows wait in m_modelRows, so a file cut short leaves the
 * model without them, while the other readers fill collections that are searched by id. Once
 * reading is done, ProcessAfterRead fills the model and draws the lines. FinishData comes last,
 * since it joins by id records that may stand in any order in the file.
 */
#include "gis/models/cadastre/t_CreateParcelModelFromISKN.h"

#include "gis/models/parcels/e_Owners.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/parcels/e_ParcelaCastProps.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_SortedEntity.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/exchange/cad/t_DGNImport.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/port/codepage/CodePage.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(THPEntity, TOwnerEntity, "t_CreateParcelModelFromISKN")
PLUVO_DEFINE_CLASS(TCreateParcelModelFromISKN, TCreateParcelModelFromDKM, "t_CreateParcelModelFromISKN")

void THPEntity::declareProperties(PropertyTable<THPEntity> &t)
{
    t.add("ParSpoj", &Self::ParSpoj, &Self::SetParSpoj);
}

void TCreateParcelModelFromISKN::declareProperties(PropertyTable<TCreateParcelModelFromISKN> &t)
{
    t.add("Majitele", &Self::Majitele, &Self::SetMajitele);
    t.add("Lide", &Self::Lide, &Self::SetLide);
    t.add("NoPar", &Self::NoPar, &Self::SetNoPar);
    t.add("NoMaj", &Self::NoMaj, &Self::SetNoMaj);
    t.writeOnly("TestFile", &Self::SetTestFile);
    t.writeOnly("TestFile1", &Self::SetTestFile1);
    t.add("TXNopar", &Self::TXNopar, &Self::SetTXNopar);
    t.add("PNT", &Self::PNT, &Self::SetPNT);
}

namespace {

// Ties the block name as written in the file to the enumerator that indexes m_columns.
struct IsknBlockName {
    const char *name;
    TCreateParcelModelFromISKN::Block block;
};

// The blocks read, by the name after "&B" (the cadastral areas' columns
// come from the header line "&HKATUZE").
constexpr IsknBlockName kIsknBlocks[] = {
    {"SOBR", TCreateParcelModelFromISKN::bSOBR}, {"SBP", TCreateParcelModelFromISKN::bSBP},
    {"PAR", TCreateParcelModelFromISKN::bPAR},   {"OBDEBO", TCreateParcelModelFromISKN::bOBDEBO},
    {"VLA", TCreateParcelModelFromISKN::bVLA},   {"TEL", TCreateParcelModelFromISKN::bTEL},
    {"RZO", TCreateParcelModelFromISKN::bRZO},   {"OPSUB", TCreateParcelModelFromISKN::bOPSUB},
    {"OP", TCreateParcelModelFromISKN::bOP},     {"KATUZE", TCreateParcelModelFromISKN::bKATUZE},
};

// Compares the whole name, so "OP" does not catch an "OPSUB" row. An unknown name gives -1, on
// which ProcessLine skips the line.
int isknBlockOf(QByteArrayView name)
{
    for (const IsknBlockName &b : kIsknBlocks)
        if (name == QByteArrayView(b.name))
            return b.block;
    return -1;
}

TSortedEntity *isknCollection(const QString &name)
{
    auto *c = new TSortedEntity;
    c->SetName(name);
    return c;
}

// Adds the child unless that would make a cycle of owners (damaged data
// can name a person as its own partner): such a link is left out.
void isknAdopt(TEntity *parent, TElement *child)
{
    // Either pointer may be null, because callers pass the result of a look-up by id straight in;
    // an id without a record then simply makes no link.
    if (!parent || !child || IsSelfOrOwnerOf(parent, child))
        return;
    parent->AddElement(child);
}

// Latin-1 turns each byte into exactly one character, so two ids are equal as strings just when
// their bytes are equal. Quotes are not removed here, so both sides of a look-up have to be read
// the same way.
QString isknName(QByteArrayView id)
{
    return QString::fromLatin1(id.data(), id.size());
}

// The columns of a person row, set by name in this order.
constexpr const char *kIsknPersonColumns[] = {"ID_JE_1_PARTNER_BSM",
                                              "ID_JE_2_PARTNER_BSM",
                                              "OPSUB_TYPE",
                                              "CHAROS_KOD",
                                              "ICO",
                                              "DOPLNEK_ICO",
                                              "NAZEV",
                                              "NAZEV_U",
                                              "RODNE_CISLO",
                                              "TITUL_PRED_JMENEM",
                                              "JMENO",
                                              "JMENO_U",
                                              "PRIJMENI",
                                              "PRIJMENI_U",
                                              "TITUL_ZA_JMENEM",
                                              "CISLO_DOMOVNI",
                                              "CISLO_ORIENTACNI",
                                              "NAZEV_ULICE",
                                              "CAST_OBCE",
                                              "OBEC",
                                              "OKRES",
                                              "STAT",
                                              "PSC",
                                              "MESTSKA_CAST",
                                              "CP_CE"};

} // namespace

// ---------------------------------------------------------------- fields

QByteArray TCreateParcelModelFromISKN::IsoLettersTo1250(QByteArray text)
{
    // Moves six letters from their ISO 8859-2 positions to those of Windows-1250, for example 0xB9
    // to 0x9A, both "š". It has to run before decoded(), which reads all bytes as Windows-1250.
    for (char &c : text) {
        switch (static_cast<unsigned char>(c)) {
        case 0xA9:
            c = char(0x8A);
            break;
        case 0xAB:
            c = char(0x8D);
            break;
        case 0xAE:
            c = char(0x8E);
            break;
        case 0xB9:
            c = char(0x9A);
            break;
        case 0xBB:
            c = char(0x9D);
            break;
        case 0xBE:
            c = char(0x9E);
            break;
        default:
            break;
        }
    }
    return text;
}

// Removes one enclosing pair of quotes and leaves inner ones alone. The length test keeps a lone
// quote from counting as both the opening and the closing one. The result is a view into the same
// bytes as the argument.
QByteArrayView TCreateParcelModelFromISKN::Unquoted(QByteArrayView value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.sliced(1, value.size() - 2);
    return value;
}

// Cuts at semicolons outside quotes and keeps the quotes in the fields: &DPAR;12;"a;b"; gives 12,
// then "a;b" as one field, then an empty one after the last semicolon. A doubled quote inside a
// text flips the state twice and so changes nothing. A line without a semicolon gives no fields.
// The fields are views, valid only as long as the line's bytes.
void TCreateParcelModelFromISKN::SplitFields(QByteArrayView line, std::vector<QByteArrayView> &fields)
{
    fields.clear();
    // The first field names the row; the fields are what follows it.
    qsizetype i = 0;
    while (i < line.size() && line[i] != ';')
        ++i;
    if (i >= line.size())
        return;
    qsizetype start = ++i;
    bool quoted = false;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted) {
            fields.push_back(line.sliced(start, i - start));
            start = i + 1;
        }
    }
    fields.push_back(line.sliced(start));
}

// A header field holds the column name and, after a blank, its type; only the part before the
// blank is kept, so "ID N30" becomes "ID". Names are stored in upper case, and field() compares
// exactly, so its callers must ask in upper case. The row gets one slot for each column, which
// ProcessLine relies on when it fills the row by position.
void TCreateParcelModelFromISKN::setColumns(Block block, QByteArrayView line)
{
    Columns &c = m_columns[size_t(block)];
    SplitFields(line, m_fields);
    c.names.clear();
    for (QByteArrayView f : m_fields) {
        const qsizetype blank = f.indexOf(' ');
        c.names.push_back((blank < 0 ? f : f.first(blank)).toByteArray().toUpper());
    }
    c.row.assign(c.names.size(), QByteArrayView());
}

// Finds the value by column name, so the order of columns in the file does not matter. The value
// comes raw, with its quotes and blanks. A column the header did not name gives the same empty
// view as an empty value.
QByteArrayView TCreateParcelModelFromISKN::field(Block block, const char *name) const
{
    const Columns &c = m_columns[size_t(block)];
    const QByteArrayView wanted(name);
    for (size_t i = 0; i < c.names.size(); ++i)
        if (c.names[i] == wanted)
            return i < c.row.size() ? c.row[i] : QByteArrayView();
    return {};
}

// Blank, non-numeric and out-of-range values all give 0. Quotes are not removed, so a quoted "4"
// would give 0 too; readers of columns that may be quoted call Unquoted themselves.
int TCreateParcelModelFromISKN::integer(Block block, const char *name) const
{
    bool ok = false;
    const int v = field(block, name).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// For columns where a missing value may count as 0. Where the difference matters, as in readSobr,
// use the overload that reports failure.
double TCreateParcelModelFromISKN::number(Block block, const char *name) const
{
    double v = 0;
    return number(block, name, v) ? v : 0.0;
}

bool TCreateParcelModelFromISKN::number(Block block, const char *name, double &value) const
{
    QByteArray text = field(block, name).trimmed().toByteArray();
    text.replace(',', '.');
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Returns a copy without the enclosing quotes, so the result may outlive the line that field()
// only points into.
QByteArray TCreateParcelModelFromISKN::text(Block block, const char *name) const
{
    return Unquoted(field(block, name)).toByteArray();
}

QString TCreateParcelModelFromISKN::decoded(QByteArrayView bytes)
{
    return bde::codepage::decode(bytes, bde::codepage::kWindows1250);
}

// ---------------------------------------------------------------- reading

void TCreateParcelModelFromISKN::PrepareData()
{
    // Fresh collections for each import, so ids of an earlier one cannot be matched by the
    // look-ups of this one.
    m_pars.replace(*this, isknCollection(QStringLiteral("PARs")));
    m_ids.replace(*this, isknCollection(QStringLiteral("IDs")));
    m_hps.replace(*this, isknCollection(QStringLiteral("HPs")));
    m_obs.replace(*this, isknCollection(QStringLiteral("OBs")));
    m_dpms.replace(*this, isknCollection(QStringLiteral("DPMs")));
    m_vlas.replace(*this, isknCollection(QStringLiteral("VLAs")));
    m_opsubs.replace(*this, isknCollection(QStringLiteral("OPSUBs")));
    m_tels.replace(*this, isknCollection(QStringLiteral("TELs")));
    // A plain entity is enough here: FinishData walks these entries from first to last and does
    // not search them by name.
    auto *rzos = new TOwnerEntity;
    rzos->SetName(QStringLiteral("RZOs"));
    m_rzos.replace(*this, rzos);
    for (Columns &c : m_columns) {
        c.names.clear();
        c.row.clear();
    }
    m_currentHP = nullptr;
    m_currentOB = nullptr;
    m_currentDPM = nullptr;
    m_parcelIndex.clear();
    m_areaRead.clear();
    m_modelRows.clear();
    m_txNopar = 0;
    m_endMark = false;
    m_linesRead = 0;
    m_lastRead = {};
    m_pointsWithoutCoordinates.clear();
    // The point layer belongs to the caller and may already hold points. Their number is noted so
    // that ProcessEndOfFile can take back just the points this import added.
    auto *pnt = ElementAs<TEntity>(m_pnt.get());
    m_pntBefore = pnt ? pnt->GetCount() : 0;
    newTexts(QStringLiteral("TXTs"));
}

void TCreateParcelModelFromISKN::ReadData()
{
    PrepareData();
    readFiles();
    // After a failed read the collections may be incomplete, so nothing is joined.
    if (Error() < 1)
        FinishData();
}

// Areas come before parcels, and an error in the first step stops the second. In test mode the
// model is not built at all.
void TCreateParcelModelFromISKN::CreateModel()
{
    // The lines come from the file; no drawing levels to prepare.
    if (m_test)
        return;
    BuildAreas();
    if (Error() < 1)
        BuildParcels();
}

// Takes one line: its first field is "&", a kind letter and a block name. B and H lines set the
// columns, D lines carry data, and other lines are passed over. The columns of a block must be
// known before its data rows, since the readers ask for values by column name.
void TCreateParcelModelFromISKN::ProcessLine(const QByteArray &line)
{
    // The end mark closes the file's data; nothing after it is read.
    if (m_endMark)
        return;
    // Blank lines count too, so the number kept with a parcel row is its line number in the file,
    // as the protocol messages quote it.
    ++m_linesRead;
    if (!line.trimmed().isEmpty())
        m_lastRead = line;
    qsizetype end = line.indexOf(';');
    if (end < 0)
        end = line.size();
    // Tested before the length checks below, which would drop the two-character mark as too short.
    if (line.first(end).trimmed() == "&K") {
        m_endMark = true;
        return;
    }
    if (line.size() < 3 || line.at(0) != '&')
        return;
    // A first field such as "&B" has no block name. From here on first[1] and first.sliced(2) stay
    // within the field.
    if (end < 3)
        return;
    const QByteArrayView first(line.constData(), end);
    const char kind = first[1];
    // For "&DPAR" the kind is 'D' and the name looked up is "PAR".
    const int found = isknBlockOf(first.sliced(2));
    if (found < 0)
        return;
    const auto block = Block(found);
    // In test mode only points and their connections are read, which is what makeLines needs.
    if (m_test && block != bSOBR && block != bSBP)
        return;
    if (kind == 'B' || kind == 'H') {
        // The cadastral areas' columns come from the header line, the
        // others from their block lines.
        if ((block == bKATUZE) != (kind == 'H'))
            return;
        SetProgressText(isknName(first));
        setColumns(block, line);
        return;
    }
    if (kind != 'D')
        return;
    Columns &c = m_columns[size_t(block)];
    SplitFields(line, m_fields);
    // A row shorter than the header leaves its last columns empty, and surplus fields are dropped:
    // with five columns and three fields, columns four and five are empty views.
    for (size_t i = 0; i < c.row.size(); ++i)
        c.row[i] = i < m_fields.size() ? m_fields[i] : QByteArrayView();
    switch (block) {
    case bKATUZE:
        readKatuze();
        break;
    case bPAR:
        readPar();
        break;
    case bSOBR:
        readSobr();
        break;
    case bSBP:
        readSbp();
        break;
    case bVLA:
        readVla();
        break;
    case bTEL:
        readTel();
        break;
    case bOPSUB:
        readOpsub();
        break;
    case bRZO:
        readRzo();
        break;
    case bOP:
        readOp();
        break;
    case bOBDEBO:
        readObdebo();
        break;
    // The table of block names does not yield bCount; the case only completes the switch over the
    // enumeration.
    case bCount:
        break;
    }
    // The views point into the line, which is gone after this call.
    std::fill(c.row.begin(), c.row.end(), QByteArrayView());
}

// Decides whether the file was read to its end mark. If it was, only the counters kept for each
// file are reset. If not, the import fails and what it put into the caller's own lists is
// withdrawn; area and parcel rows need no undoing, because they have not reached the model yet.
void TCreateParcelModelFromISKN::ProcessEndOfFile(const QString &path)
{
    const bool whole = m_endMark;
    const QByteArrayView last = m_lastRead;
    const int lines = m_linesRead;
    // A second file starts afresh.
    m_endMark = false;
    m_linesRead = 0;
    m_lastRead = {};
    if (whole)
        return;
    // A cut file would give a map with parcels and lines missing at the
    // cut: nothing of it is drawn, and the protocol says where it ends.
    constexpr qsizetype kShown = 80;
    QString record = decoded(last.first(std::min(last.size(), kShown))).trimmed();
    if (last.size() > kShown)
        record += QStringLiteral("…");
    PostTextMsg(tm_AddToProtocol,
                QStringLiteral("Soubor %1 není úplný, chybí koncová značka &K; poslední přečtený záznam "
                               "(řádek %2): %3")
                    .arg(path)
                    .arg(lines)
                    .arg(record.isEmpty() ? QStringLiteral("žádný") : record));
    // This is what makes ReadData skip FinishData.
    SetError(1);
    // The persons and definition points read so far leave the caller's
    // lists again.
    if (auto *people = ElementAs<TEntity>(m_lide.get()))
        for (TElement *person : m_opsubs->Children())
            people->RemoveElement(person);
    // Points are freed from the end, so the older ones keep their places. With 12 points noted by
    // PrepareData and 15 now, indexes 14, 13 and 12 go.
    if (auto *pnt = ElementAs<TEntity>(m_pnt.get()))
        while (pnt->GetCount() > m_pntBefore)
            pnt->FreeElementIndex(pnt->GetCount() - 1);
}

// The row is only stored. It takes effect in applyModelRows, in its reading order among the parcel
// rows.
void TCreateParcelModelFromISKN::readKatuze()
{
    m_modelRows.emplace_back(
        IsknAreaRow{integer(bKATUZE, "KOD"), decoded(IsoLettersTo1250(text(bKATUZE, "NAZEV")))});
}

// Makes the area the model's current one. With several area rows m_kuKod ends up with the code of
// the last.
void TCreateParcelModelFromISKN::applyKatuze(const IsknAreaRow &row)
{
    Tgis_ParcelModel *parcels = model();
    Tgis_Katastr *area = parcels->CreateKatastrCislo(row.code);
    parcels->SetActualKatastr(area);
    area->SetNazev(row.name);
    m_kuKod = row.code;
}

// Returns the parcel with this number in the area, making it if needed, and in both cases sets it
// as the model's current parcel. The index lasts for one import, as PrepareData clears it.
Tgis_Parcela *TCreateParcelModelFromISKN::parcelOf(Tgis_Katastr *area, int parcis, int parpod, int former)
{
    // The model's own look-up walks the area's parcels; an import of a
    // whole area keeps an index instead, seeded from what the area held.
    auto &index = m_parcelIndex[area];
    // Runs once for each area. The entry with former code -1 put in below keeps the index from
    // being empty, so an area without parcels is not walked again. It cannot be found by mistake,
    // because the key of a search has no negative former code.
    if (index.empty()) {
        index.reserve(1024);
        if (TEntity *held = area->Parcely())
            for (TElement *e : held->Children())
                if (auto *p = ElementAs<Tgis_Parcela>(e))
                    index.emplace(ParcelKey{p->PARCIS(), p->PARPOD(), p->KATUZE_KOD_PUV()}, p);
        // An empty area still marks the index as seeded.
        index.emplace(ParcelKey{0, 0, -1}, nullptr);
    }
    const ParcelKey key{parcis, parpod, former < 0 ? 0 : former};
    auto it = index.find(key);
    Tgis_ParcelModel *parcels = model();
    if (it != index.end() && it->second) {
        parcels->SetActualParcela(it->second);
        return it->second;
    }
    // The parcel goes into the current parcel group, so the caller must have chosen the group
    // first. Entering it in the index lets the next row of the same number find it.
    Tgis_Parcela *parcel = area->AddNewParcela(parcis, parpod, former, parcels->ActualSkupinaParcel());
    index[key] = parcel;
    parcels->SetActualParcela(parcel);
    return parcel;
}

// Copies the row's values, because the views behind field() end with the line.
void TCreateParcelModelFromISKN::readPar()
{
    IsknParcelRow row;
    row.line = m_linesRead;
    row.area = integer(bPAR, "KATUZE_KOD");
    row.parcis = integer(bPAR, "KMENOVE_CISLO_PAR");
    // The sign keeps the two numbering series apart: number 15 of series 1 is stored as -15 and so
    // gets a different key in parcelOf than 15 of the other series.
    if (integer(bPAR, "DRUH_CISLOVANI_PAR") == 1)
        row.parcis = -row.parcis;
    row.parpod = integer(bPAR, "PODDELENI_CISLA_PAR");
    row.former = integer(bPAR, "KATUZE_KOD_PUV");
    row.kultura = integer(bPAR, "DRUPOZ_KOD");
    row.zdpaze = integer(bPAR, "ZDPAZE_KOD");
    // The area is scaled down by 10,000, so 12345 in the file becomes 1.2345.
    row.vymera = number(bPAR, "VYMERA_PARCELY") / 10000.0;
    row.dil = integer(bPAR, "DIL_PARCELY");
    row.telId = isknName(field(bPAR, "TEL_ID"));
    row.id = isknName(field(bPAR, "ID"));
    m_modelRows.emplace_back(std::move(row));
}

// Carries the stored rows into the model in reading order, then frees them. Rows with an empty ID
// cannot be compared and are all applied.
void TCreateParcelModelFromISKN::applyModelRows()
{
    // A parcel row's ID names one part: a second row of the ID would give
    // the parcel a second part of one ID (its area twice, one part never
    // drawn). The first row stands; the others are left out and listed.
    QHash<QString, const IsknParcelRow *> byId;
    // byId keeps addresses of rows inside m_modelRows, so nothing called from this loop may add to
    // or reorder that vector.
    for (const auto &held : m_modelRows) {
        if (const auto *area = std::get_if<IsknAreaRow>(&held)) {
            applyKatuze(*area);
            continue;
        }
        const auto &row = std::get<IsknParcelRow>(held);
        if (!row.id.isEmpty()) {
            if (const auto at = byId.constFind(row.id); at != byId.constEnd()) {
                const IsknParcelRow &first = **at;
                PostTextMsg(tm_AddToProtocol,
                            (first.sameValues(row) ? QStringLiteral("Parcela ID %1: řádek %2 opakuje řádek %3, "
                                                                    "vynechán")
                                                   : QStringLiteral("Parcela ID %1: řádek %2 má jiné hodnoty než "
                                                                    "řádek %3 se stejným ID, vynechán"))
                                .arg(row.id)
                                .arg(row.line)
                                .arg(first.line));
                continue;
            }
            byId.insert(row.id, &row);
        }
        applyPar(row);
    }
    m_areaRead.clear();
    m_modelRows.clear();
    m_modelRows.shrink_to_fit();
}

// Puts one parcel row into the model. The order of calls matters: parcelOf uses the current group,
// and CreateParCast takes no arguments and so depends on the parcel that parcelOf made current.
void TCreateParcelModelFromISKN::applyPar(const IsknParcelRow &row)
{
    Tgis_ParcelModel *parcels = model();
    Tgis_Katastr *area = parcels->CreateKatastrCislo(row.area);
    parcels->SetActualKatastr(area);
    parcels->CreateSkupinaParcelCislo(1);
    Tgis_Parcela *parcel = parcelOf(area, row.parcis, row.parpod, row.former);
    // A blank code reads as 0 and leaves the land use the parcel already has.
    if (row.kultura > 0)
        parcel->SetKultura(row.kultura);
    Tgis_ParcelaCast *part = parcels->CreateParCast();
    switch (row.zdpaze) {
    case 4:
        parcel->SetPK(true);
        // The sign added in readPar is only for telling the series apart, so it is dropped again:
        // -15 gives 15.
        part->SetPKCIS(std::abs(row.parcis));
        part->SetPKPOD(row.parpod);
        break;
    case 6:
        part->SetGP(true);
        break;
    default:
        break;
    }
    // A parcel of several parts has a row for each part, each with the
    // part's own area: the parcel's area is their sum. The first row of
    // the run replaces what the parcel held.
    if (m_areaRead.contains(parcel)) {
        // Two rows of 0.03 and 0.02 for one parcel give 0.05: the first sets the area and the
        // second adds to it.
        parcel->SetAddVymera(row.vymera);
    } else {
        parcel->SetVymera(row.vymera);
        m_areaRead.insert(parcel);
    }
    part->SetVymera(row.vymera);
    part->SetPK_Dil(row.dil);
    part->SetTEL_ID(row.telId);
    part->SetaID(row.id);
    // The part is wrapped in an entry named by the parcel row's ID. Labels, forest rows and
    // definition points carry that ID and reach the part through this entry.
    auto *entry = new TOwnerEntity;
    entry->SetName(row.id);
    entry->AddElement(part);
    m_pars->AddElement(entry);
}

void TCreateParcelModelFromISKN::readSobr()
{
    const QString id = isknName(field(bSOBR, "ID"));
    double y = 0, x = 0;
    if (!number(bSOBR, "SOURADNICE_Y", y) || !number(bSOBR, "SOURADNICE_X", x)) {
        // A blank coordinate is not 0: the point is not made, and the
        // lines through it are reported instead of drawn.
        m_pointsWithoutCoordinates.insert(id);
        return;
    }
    auto *point = new TPointElement;
    point->SetName(id);
    // The file's Y and X become the drawing's x and y with swapped roles and opposite sign: Y
    // 743000, X 1043000 gives the point (-743000, -1043000).
    point->SetMinX(-y);
    point->SetMinY(-x);
    // The point's accuracy code rides in the angle.
    point->SetAngle(integer(bSOBR, "KODCHB_KOD"));
    m_ids->AddElement(point);
}

// Returns the entity that gathers the connections of one line. Neighbouring rows with the same id
// reuse the current one without a search; a row that returns to an earlier id still finds it in
// the collection, so a line is not split in two.
THPEntity *TCreateParcelModelFromISKN::collector(TSortedEntity *collection, WeakRef<THPEntity> &current,
                                                 const QString &id)
{
    if (THPEntity *c = current.get(); c && c->GetName() == id)
        return c;
    auto *found = ElementAs<THPEntity>(collection->FindElementName(id));
    if (!found) {
        found = new THPEntity;
        found->SetName(id);
        collection->AddElement(found);
    }
    current = found;
    return found;
}

// Adds one point to the line that the row names. The point is looked up at once, so its coordinate
// row has to come before this one.
void TCreateParcelModelFromISKN::readSbp()
{
    bool ok = false;
    int parameter = Unquoted(field(bSBP, "PARAMETRY_SPOJENI")).trimmed().toInt(&ok);
    // A blank or unreadable parameter becomes 5, which the test below refuses, so the row adds
    // nothing.
    if (!ok)
        parameter = 5;
    THPEntity *line = nullptr;
    // A boundary line id has priority over the other two. Those are gathered only when there is a
    // layer to draw them in.
    if (const QByteArrayView hp = field(bSBP, "HP_ID"); !hp.isEmpty()) {
        line = collector(m_hps.get(), m_currentHP, isknName(hp));
    } else if (m_linParSlu) {
        if (const QByteArrayView ob = field(bSBP, "OB_ID"); !ob.isEmpty())
            line = collector(m_obs.get(), m_currentOB, isknName(ob));
        else if (const QByteArrayView dpm = field(bSBP, "DPM_ID"); !dpm.isEmpty())
            line = collector(m_dpms.get(), m_currentDPM, isknName(dpm));
    }
    // The collector may have been made already even if the row is refused here; makeLines passes
    // over one with fewer than two connections.
    if (!line || !(parameter < 5 || parameter == 16))
        return;
    const QString pointId = isknName(field(bSBP, "BP_ID"));
    TElement *point = m_ids->FindElementName(pointId);
    if (!point) {
        // Only the first such point is remembered, which is enough for makeLines to leave the line
        // out and name the cause.
        if (m_pointsWithoutCoordinates.contains(pointId) && line->PointWithoutCoordinates().isEmpty())
            line->SetPointWithoutCoordinates(pointId);
        return;
    }
    // One point can belong to many lines with a different position in each, so the position is the
    // name of a wrapper and not of the shared point.
    auto *connection = new TOwnerEntity;
    connection->SetName(isknName(field(bSBP, "PORADOVE_CISLO_BODU").trimmed()));
    connection->AddElement(point);
    line->AddElement(connection);
    // Each accepted row overwrites the parameter, so the last one decides whether the line is
    // drawn as an arc.
    line->SetParSpoj(parameter);
}

// A share only notes the ids of its person and its deed here; FinishData turns them into links
// when all rows are in.
void TCreateParcelModelFromISKN::readVla()
{
    auto *share = new Tgis_Vlastnictvi;
    share->SetName(isknName(field(bVLA, "ID")));
    share->SetOPSUB_ID(isknName(field(bVLA, "OPSUB_ID")));
    share->SetTEL_ID(isknName(field(bVLA, "TEL_ID")));
    share->SetPODIL_CITATEL(integer(bVLA, "PODIL_CITATEL"));
    share->SetPODIL_JMENOVATEL(integer(bVLA, "PODIL_JMENOVATEL"));
    bool ok = false;
    // Unlike the other numbers of this row, the code is accepted with or without quotes.
    const int right = Unquoted(field(bVLA, "TYPRAV_KOD")).trimmed().toInt(&ok);
    share->SetTYPRAV_KOD(ok ? right : 0);
    m_vlas->AddElement(share);
}

void TCreateParcelModelFromISKN::readTel()
{
    auto *deed = new tgis_Tel;
    deed->SetName(isknName(field(bTEL, "ID")));
    deed->SetKATUZE_KOD(integer(bTEL, "KATUZE_KOD"));
    deed->SetCISLO_TEL(integer(bTEL, "CISLO_TEL"));
    m_tels->AddElement(deed);
}

// The person goes into two lists: the caller's, which is the result, and m_opsubs, which serves
// the joining and tells ProcessEndOfFile whom to take out again. Without the caller's lists the
// row is passed over.
void TCreateParcelModelFromISKN::readOpsub()
{
    auto *people = ElementAs<TEntity>(m_lide.get());
    if (!m_majitele || !people)
        return;
    auto *person = new Tgis_Person;
    person->SetaID(decoded(IsoLettersTo1250(text(bOPSUB, "ID"))));
    for (const char *column : kIsknPersonColumns) {
        const QByteArray value = text(bOPSUB, column);
        // Each column is set through the property of the same name, so a name in
        // kIsknPersonColumns must match a property of Tgis_Person.
        person->SetPropertyStringByName(QLatin1String(column),
                                        value.isEmpty() ? QString() : decoded(IsoLettersTo1250(value)));
    }
    m_opsubs->AddElement(person);
    people->AddElement(person);
}

// Only rows with protection code 26 are kept. FinishData sets the PUPFL marks of the parcel and
// the part named here.
void TCreateParcelModelFromISKN::readRzo()
{
    if (integer(bRZO, "ZPOCHR_KOD") != 26)
        return;
    auto *forest = new TIntegerElement;
    forest->SetName(isknName(field(bRZO, "PAR_ID")));
    forest->SetValue(26);
    m_rzos->AddElement(forest);
}

void TCreateParcelModelFromISKN::readOp()
{
    // Only parcel-number labels, written as "PC" in double quotes.
    if (field(bOP, "OPAR_TYPE") != QByteArrayView("\"PC\""))
        return;
    const double x = -number(bOP, "SOURADNICE_Y"), y = -number(bOP, "SOURADNICE_X");
    auto *label = new TtmpText;
    const QString value = decoded(text(bOP, "TEXT"));
    label->SetText(value);
    label->SetName(value);
    // The font name serves as a carrier for the parcel row's ID until FinishData uses it to find
    // the part.
    label->SetFontName(isknName(field(bOP, "PAR_ID")));
    // Minimum, maximum and reference point are all the same, so the label is a single position
    // without extent.
    label->SetMinX(x);
    label->SetMinY(y);
    label->SetMaxX(x);
    label->SetMaxY(y);
    label->SetAbsRefX(x);
    label->SetAbsRefY(y);
    m_texts->AddElement(label);
}

// Adds a definition point to the caller's layer. Its properties carry the parcel row's ID, by
// which FinishData finds the part; a row without that ID is of no use and is left out.
void TCreateParcelModelFromISKN::readObdebo()
{
    auto *layer = ElementAs<TEntity>(m_pnt.get());
    const QByteArrayView parId = field(bOBDEBO, "PAR_ID");
    if (!layer || parId.isEmpty())
        return;
    const double x = -number(bOBDEBO, "SOURADNICE_Y"), y = -number(bOBDEBO, "SOURADNICE_X");
    auto *point = new TTopolPointElement;
    point->SetDruh(8210);
    point->SetBarva(13);
    point->SetZnacka(1);
    auto *geometry = new TPointElement;
    geometry->SetMinX(x);
    geometry->SetMinY(y);
    point->SetGeometry(geometry);
    point->SetAbsRefX(x);
    point->SetAbsRefY(y);
    auto *values = new Tgis_ParcelaCast_Props;
    values->SetPropertyStringByName(QStringLiteral("aID"), isknName(parId));
    point->SetProperties(values);
    layer->AddElement(point);
}

// ---------------------------------------------------------------- lines

namespace {

// The position is compared as a number, since as text "10" would come before "9". A name that is
// not a number counts as 0.
int isknSequence(const TElement *connection)
{
    bool ok = false;
    const int n = connection->GetName().toInt(&ok);
    return ok ? n : 0;
}

// Gives the point inside a connection wrapper, or null if the wrapper is empty or holds something
// else.
const TPointElement *isknPointOf(const TElement *connection)
{
    const auto *holder = dynamic_cast<const TEntity *>(connection);
    return holder && holder->GetCount() > 0 ? ElementAs<const TPointElement>(holder->Children().front())
                                            : nullptr;
}

} // namespace

// Turns an arc given by three points into a chain of vertices. For (1,0), (0,1), (-1,0) the
// bisectors meet at (0,0) and r is 1; the step is 2*acos(0.9), about 0.902, so vertices fall at 0,
// 0.902, 1.804 and 2.706, and the end at pi makes five.
std::vector<double> TCreateParcelModelFromISKN::ArcVertices(const double p1[2], const double p2[2],
                                                            const double p3[2])
{
    const std::vector<double> straight{p1[0], p1[1], p2[0], p2[1], p3[0], p3[1]};
    // The centre: where the perpendicular bisectors of P1P2 and P2P3 meet.
    const double ax = (p1[0] + p2[0]) / 2, ay = (p1[1] + p2[1]) / 2;
    const double bx = (p2[0] + p3[0]) / 2, by = (p2[1] + p3[1]) / 2;
    const double d1x = -(p2[1] - p1[1]), d1y = p2[0] - p1[0];
    const double d2x = -(p3[1] - p2[1]), d2y = p3[0] - p2[0];
    const double det = d1x * d2y - d1y * d2x;
    const double scale = std::max({std::abs(d1x), std::abs(d1y), std::abs(d2x), std::abs(d2y)});
    // The limit grows with the square of the lengths, as the determinant does, so the test does
    // not depend on the units. Points on one line, or all equal, have no usable centre and are
    // joined directly.
    if (!(scale > 0) || std::abs(det) <= 1e-12 * scale * scale)
        return straight;
    const double t = ((bx - ax) * d2y - (by - ay) * d2x) / det;
    const double cx = ax + t * d1x, cy = ay + t * d1y;
    const double r = std::hypot(p3[0] - cx, p3[1] - cy);
    if (!(r > 0) || !std::isfinite(r))
        return straight;
    const auto direction = [&](const double p[2]) { return std::atan2(p[1] - cy, p[0] - cx); };
    // Angles lie between -pi and pi. The three cases below are the clockwise orders; swapping the
    // ends makes the sweep run counter-clockwise through P2, and the vertices then go from P3 to
    // P1.
    double a1 = direction(p1), a2 = direction(p2), a3 = direction(p3);
    // The sweep of increasing angle from a1 to a3 must pass a2.
    if ((a1 < a3 && a3 < a2) || (a2 < a1 && a1 < a3) || (a3 < a2 && a2 < a1))
        std::swap(a1, a3);
    // An arc crossing the jump at pi gets a full turn added: from 3.0 to -3.0 becomes 3.0 to
    // 3.283, a sweep of 0.283.
    if (a1 > a3)
        a3 += 2 * M_PI;
    // A chord with this step departs from the arc by at most 0.1: for r = 100 it is 2*acos(0.999),
    // about 0.089. The clamp covers radii below 0.05, where the quotient falls under -1 and acos
    // would give NaN.
    double step = 2 * std::acos(std::clamp((r - 0.1) / r, -1.0, 1.0));
    // A radius so large that the step vanishes, or an arc needing more
    // vertices than a drawing can use: the step grows to keep 1,000.
    constexpr int kMaxVertices = 1000;
    step = std::max(step, (a3 - a1) / (kMaxVertices - 1));
    std::vector<double> xy;
    // The loop stops at 999 vertices even if rounding would allow one more step, which leaves room
    // for the end vertex as number 1,000.
    for (double a = a1; a < a3 && xy.size() < 2 * (kMaxVertices - 1); a += step) {
        xy.push_back(cx + r * std::cos(a));
        xy.push_back(cy + r * std::sin(a));
    }
    // The end is added separately, because whole steps rarely land on it and the line must reach
    // its last point.
    xy.push_back(cx + r * std::cos(a3));
    xy.push_back(cy + r * std::sin(a3));
    return xy;
}

// Draws each gathered line of one kind as a polyline in the given layer. The style holds, in this
// order, the values for Druh, Barva and Znacka. Without a layer nothing is drawn.
void TCreateParcelModelFromISKN::makeLines(TSortedEntity *collection, const QString &kind, TEntity *layer,
                                           const int style[3])
{
    if (!collection || !layer)
        return;
    const std::vector<TElement *> collectors = collection->Children();
    SetProgress(0);
    SetMaxProgress(int(collectors.size()));
    SetProgressText(kind + QStringLiteral(" -> LIN"));
    std::vector<double> xy;
    for (std::size_t n = 0; n < collectors.size(); ++n) {
        if (n % 100 == 0)
            SetProgress(int(n));
        auto *hp = ElementAs<THPEntity>(collectors[n]);
        if (!hp)
            continue;
        if (!hp->PointWithoutCoordinates().isEmpty()) {
            // Drawn without the point, the line would cut across its
            // parcels; it is left out and said so.
            PostTextMsg(tm_AddToProtocol, QStringLiteral("Linie %1 %2 není nakreslena: bod %3 nemá souřadnice")
                                              .arg(kind, hp->GetName(), hp->PointWithoutCoordinates()));
            continue;
        }
        if (hp->GetCount() < 2)
            continue;
        std::vector<TElement *> connections = hp->Children();
        // Rows may come in any order, so the points are put in sequence first. The sort is stable,
        // so points with equal numbers keep the order they were held in.
        std::stable_sort(connections.begin(), connections.end(), [](const TElement *a, const TElement *b) {
            return isknSequence(a) < isknSequence(b);
        });
        int accuracy = 0;
        xy.clear();
        if (hp->ParSpoj() == 16) {
            if (connections.size() < 3)
                continue;
            double p[3][2];
            for (int i = 0; i < 3; ++i) {
                const TPointElement *point = isknPointOf(connections[size_t(i)]);
                p[i][0] = point ? point->MinX() : 0;
                p[i][1] = point ? point->MinY() : 0;
            }
            xy = ArcVertices(p[0], p[1], p[2]);
        } else {
            for (const TElement *c : connections)
                if (const TPointElement *point = isknPointOf(c)) {
                    xy.push_back(point->MinX());
                    xy.push_back(point->MinY());
                    // Overwritten at each vertex, so the line takes the accuracy code of its last
                    // point, rounded back from the angle where readSobr put it.
                    accuracy = int(std::lround(point->Angle()));
                }
        }
        // Four numbers are two vertices, the least that makes a line.
        if (xy.size() < 4)
            continue;
        auto *line = new TPolyLineElement;
        line->AddXYs(xy.data(), int(xy.size() / 2));
        line->RecalculateRect();
        line->CalculateLabelProps();
        auto *element = new TTopolLineElement;
        element->SetGeometry(line);
        element->SetDruh(qint16(style[0]));
        element->SetBarva(qint16(style[1]));
        element->SetZnacka(qint16(style[2]));
        // The target is one byte; without the clamp a code of 300 would wrap to 44 instead of
        // becoming 255.
        element->SetPresnost(quint8(std::clamp(accuracy, 0, 255)));
        layer->AddElement(element);
    }
}

// Boundary lines go to their own layer; the DPM and OB lines share the second one and differ only
// in style.
void TCreateParcelModelFromISKN::ProcessAfterRead()
{
    // Every file was read whole: the areas and parcels enter the model.
    applyModelRows();
    makeLines(m_hps.get(), QStringLiteral("HP"), m_linPar.get(), m_linParcela);
    makeLines(m_dpms.get(), QStringLiteral("DPM"), m_linParSlu.get(), m_linDPM);
    makeLines(m_obs.get(), QStringLiteral("OB"), m_linParSlu.get(), m_linBudova);
}

// ---------------------------------------------------------------- joining

namespace {

// Accepts null, so the result of FindElementName can be passed in directly.
Tgis_ParcelaCast *isknPartOf(TElement *entry)
{
    auto *holder = dynamic_cast<TEntity *>(entry);
    return holder ? holder->FindChild<Tgis_ParcelaCast>() : nullptr;
}

} // namespace

// Links the collected records by id. Shares must be tied to deeds first, because the loop over the
// parcels finds the shares of a deed among its owners. Without any parcel row only m_noPar is set
// and nothing is linked.
void TCreateParcelModelFromISKN::FinishData()
{
    if (m_test)
        return;
    m_noPar = m_pars->GetCount() == 0;
    if (m_noPar)
        return;

    for (TElement *e : m_vlas->Children()) {
        auto *share = ElementAs<Tgis_Vlastnictvi>(e);
        if (!share)
            continue;
        // The share becomes an owner of the deed and, below, the person an owner of the share, so
        // the chain runs from person to share to deed.
        isknAdopt(share, m_tels->FindElementName(share->TEL_ID()));
        auto *person = ElementAs<Tgis_Person>(m_opsubs->FindElementName(share->OPSUB_ID()));
        if (!person)
            continue;
        isknAdopt(person, share);
        if (person->OPSUB_TYPE() == QLatin1String("BSM")) {
            // Joint property of spouses: each partner holds the pair.
            for (const QString &partner : {person->ID_JE_1_PARTNER_BSM(), person->ID_JE_2_PARTNER_BSM()})
                if (!partner.isEmpty())
                    isknAdopt(ElementAs<TEntity>(m_opsubs->FindElementName(partner)), person);
        }
    }

    // The label takes the part as its child, and AssignParcel later finds it there.
    if (TEntity *texts = m_texts.get())
        for (TElement *e : texts->Children())
            if (auto *label = ElementAs<TtmpText>(e))
                if (Tgis_ParcelaCast *part = isknPartOf(m_pars->FindElementName(label->FontName())))
                    label->AddElement(part);

    for (TElement *e : m_rzos->Children())
        if (Tgis_ParcelaCast *part = isknPartOf(m_pars->FindElementName(e->GetName()))) {
            // The mark goes on the whole parcel as well as on the part the row names.
            if (Tgis_Parcela *parcel = part->Parcela())
                parcel->SetPUPFL(true);
            part->SetPUPFLc(true);
        }

    auto *owners = ElementAs<Tgis_Majitele>(m_majitele.get());
    for (TElement *e : m_pars->Children()) {
        Tgis_ParcelaCast *part = isknPartOf(e);
        auto *deed = part ? ElementAs<tgis_Tel>(m_tels->FindElementName(part->TEL_ID())) : nullptr;
        if (!deed)
            continue;
        part->SetLVC(deed->CISLO_TEL());
        part->SetLV(deed->CISLO_TEL());
        // The first share of the deed; a right of kind 30 gives way to a
        // later one of kind 92.
        Tgis_Vlastnictvi *chosen = nullptr;
        // With rights 30, 28, 92 the choice starts at 30, passes over 28 and ends at 92. With 28,
        // 92 it stays at 28, since only 30 gives way.
        for (int i = 0; i < deed->GetOwnersCount(); ++i) {
            auto *share = ElementAs<Tgis_Vlastnictvi>(deed->GetOwnerEntity(i));
            if (!share)
                continue;
            if (!chosen) {
                chosen = share;
            } else if (chosen->TYPRAV_KOD() == 30 && share->TYPRAV_KOD() == 92) {
                chosen = share;
                break;
            }
        }
        if (!chosen)
            continue;
        part->SetSuperID(chosen->PODIL_JMENOVATEL());
        // There is one owner record for each deed. The first part of the deed creates it, and
        // later parts with the same deed join it.
        auto *owner = deed->FindChild<Tgis_Majitel>();
        if (!owner) {
            owner = new Tgis_Majitel;
            deed->AddElement(owner);
            if (owners && !owner->IsMyOwner(owners))
                owners->AddElement(owner);
        }
        owner->SetSetBy(chosen);
        owner->AddElement(part);
    }

    // Until now the names of these records were the ids used in the look-ups. Automatic names may
    // be switched on only here, when these three collections are no longer searched by id; m_pars
    // is still searched below and is left out.
    for (TSortedEntity *named : {m_opsubs.get(), m_vlas.get(), m_tels.get()})
        for (TElement *e : named->Children()) {
            if (auto *person = ElementAs<Tgis_Person>(e))
                person->SetAutoName(true);
            else if (auto *share = ElementAs<Tgis_Vlastnictvi>(e))
                share->SetAutoName(true);
            else if (auto *deed = ElementAs<tgis_Tel>(e))
                deed->SetAutoName(true);
        }

    resetLayer(m_linParSlu.get());

    if (auto *points = ElementAs<TEntity>(m_pnt.get()))
        for (TElement *e : points->Children()) {
            auto *object = ElementAs<TPropertyGeometryElement>(e);
            auto *values = object ? ElementAs<Tgis_ParcelaCast_Props>(object->Properties()) : nullptr;
            if (!values)
                break;
            if (Tgis_ParcelaCast *part = isknPartOf(
                    m_pars->FindElementName(values->GetPropertyStringByName(QStringLiteral("aID")))))
                values->SetAssignBy(part);
        }
}

// A label that FinishData tied to a part gives the area straight to that part. Other labels are
// counted in m_txNopar and handed to the base class with the parcel number read from the drawing.
void TCreateParcelModelFromISKN::AssignParcel(TtmpText *text, int parcis, TAreaElement *area, int parpod)
{
    if (Tgis_ParcelaCast *part = text ? text->FindChild<Tgis_ParcelaCast>() : nullptr) {
        part->SetGeometry(area);
        part->SetBarva(m_areParcelaColor);
        part->SetZnacka(1);
        part->SetParZar(true);
        // A part can hang under several labels and so come here more than once; the test keeps it
        // from entering the layer twice.
        if (!part->IsMyOwner(m_arePar.get()))
            m_arePar->AddElement(part);
        return;
    }
    ++m_txNopar;
    TCreateParcelModelFromDKM::AssignParcel(text, parcis, area, parpod);
}

} // namespace pluvo
