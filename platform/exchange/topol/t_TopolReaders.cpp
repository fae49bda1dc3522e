/*
 * Supplies the common base for reading TopoL blocks: it converts coordinates, filters objects by
 * kind, rectangle and condition, and steps through the fixed-size records of a file held in
 * memory. CreateBlockWCS prepares a reader and ends by loading its file. From then on SeekTo and
 * ReadIt share m_position as their cursor, and StartGauge sets the step at which ReadIt reports
 * progress. The settings in a block's INFO.TXT come from a separate reader that needs just the
 * block folder.
 */
#include "platform/exchange/topol/t_TopolReaders.h"

#include "platform/core/condition/ConditionParser.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/exchange/topol/TopolBlockSave.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/coords/e_WCS.h"
#include "platform/port/ui/Host.h"

#include <algorithm>

namespace pluvo {

using namespace topol;

PLUVO_DEFINE_CLASS(TTopolManipulator, TTool, "t_TopolReaders")
PLUVO_DEFINE_CLASS(TTopoLReader, TTopolManipulator, "t_TopolReaders")
PLUVO_DEFINE_CLASS_NOPROPS(TTopoLObjectReader, TTopoLReader, "t_TopolReaders")
PLUVO_DEFINE_CLASS_NOPROPS(TTopoLBlokInfoReader, TTopolManipulator, "t_TopolReaders")

void TTopolManipulator::declareProperties(PropertyTable<TTopolManipulator> &t)
{
    t.add("FiltrDruhu", &Self::FiltrDruhu, &Self::SetFiltrDruhu);
    t.add("RectLimits", &Self::RectLimits, &Self::SetRectLimits);
    t.add("MinSize", &Self::MinSize, &Self::SetMinSize);
    t.add("Condition", &Self::Condition, &Self::SetCondition);
    t.add("WCS", &Self::GetWCS, &Self::SetWCS);
    t.add("BlockName", &Self::BlockName, &Self::SetBlockName);
    t.writeOnly("Protocol", &Self::SetProtocol);
}

void TTopoLReader::declareProperties(PropertyTable<TTopoLReader> &t)
{
    t.add("Barva", &Self::Barva, &Self::SetBarva);
    t.add("Znacka", &Self::Znacka, &Self::SetZnacka);
    t.readOnly("Size", &Self::Size);
    t.readOnly("Register", &Self::Register);
    t.add("UseMemory", &Self::UseMemory, &Self::SetUseMemory);
}

TWCS *TopolWcsById(int id)
{
    auto *world = dynamic_cast<TWCSWorld *>(World());
    return world ? world->GetIDWCS(id) : nullptr;
}

// ---------------------------------------------------------------- manipulator

void TTopolManipulator::SetCondition(const QString &text)
{
    m_condition = text;
    ResetCondition();
}

// Both flags must fall together with the compiled condition; a failure flag left standing would
// make OKCondition reject objects under the new text too.
void TTopolManipulator::ResetCondition()
{
    m_compiled.reset();
    m_conditionCompiled = false;
    m_conditionFailed = false;
}

void TTopolManipulator::SetProtocol(const QString &text)
{
    // Pending messages run before this returns, so a caller must expect other handlers to run in
    // the middle of its work.
    PostTextMsg(tm_AddToProtocol, text);
    ProcessPendingMessages();
}

TDoubleRect TTopolManipulator::GetLimitRect(double phY, double phX, double ldY, double ldX) const
{
    double x1, y1, x2, y2;
    SourToICS(TSour{phY, phX}, x1, y1);
    SourToICS(TSour{ldY, ldX}, x2, y2);
    // Without a coordinate system both axes change sign, which swaps the order of the corners:
    // source Y 100 and 200 become x -100 and -200. Sorting gives MinX -200 and MaxX -100 whichever
    // corner came first.
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

bool TTopolManipulator::OKRectLimits(double phY, double phX, double ldY, double ldX) const
{
    if (!m_rectLimits)
        return true;
    const TDoubleRect r = GetLimitRect(phY, phX, ldY, ldX);
    const TRectangle *limits = m_rectLimits->GetRect();
    return r.MinX <= limits->MaxX() && limits->MinX() <= r.MaxX && r.MinY <= limits->MaxY() &&
           limits->MinY() <= r.MaxY;
}

void TTopolManipulator::SourToICS(const TSour &sour, double &x, double &y) const
{
    if (TWCS *wcs = GetWCS()) {
        double z = 0;
        wcs->GiveICS(sour.Y, sour.X, 0, x, y, z);
        return;
    }
    // Without a system the block is S-JTSK, kept negated inside.
    x = -sour.Y;
    y = -sour.X;
}

// The inverse of SourToICS. TTopolCoordWriter::AddCoords repeats this conversion in its vertex
// loop, so a change here has to be made there too.
void TTopolManipulator::ICSToSour(TSour &sour, double x, double y) const
{
    if (TWCS *wcs = GetWCS()) {
        double z = 0;
        wcs->GiveWCSFromICS(x, y, 0, sour.Y, sour.X, z);
        return;
    }
    sour.Y = -x;
    sour.X = -y;
}

void TTopolManipulator::SetProps(const TStringListElement *props)
{
    if (!props)
        return;
    // An entry named "@MinSize" sets MinSize; an "@" name that matches no property is skipped
    // silently. Entries are applied in list order.
    for (int i = 0; i < props->GetCount(); ++i) {
        const QString name = props->GetNameAtIndex(i);
        if (!name.startsWith(QLatin1Char('@')))
            continue;
        const QString property = name.mid(1);
        if (PropertyIndexByName(this, property) >= 0)
            SetPropertyTextByName(this, property, props->GetString(i));
    }
}

bool TTopolManipulator::OKFiltr(char objekt, const TElement *topObjekt) const
{
    return !m_filtrDruhu || m_filtrDruhu->OKDruh(objekt, topObjekt);
}

bool TTopolManipulator::OKCondition(TElement *element)
{
    if (m_condition.isEmpty() || !element)
        return true;
    if (m_conditionFailed)
        return false;
    // The failure flag is set before the message is shown, so a call arriving while the box is
    // open returns false instead of reporting again.
    auto fail = [&] {
        m_conditionFailed = true;
        m_compiled.reset();
        port::showError(QStringLiteral("Condition processing Error\r\n") + m_condition);
        return false;
    };
    try {
        // The flag, not the pointer, records that compilation has run, so a null result is not
        // compiled again for the next element.
        if (!m_conditionCompiled) {
            m_compiled.reset(CreateConditionFromText(m_condition));
            m_conditionCompiled = true;
        }
        return IsConditionTrue(element, m_compiled.get());
    } catch (const std::exception &) {
        return fail();
    }
}

// ---------------------------------------------------------------- record reader

void TTopoLReader::OpenStream()
{
    m_file = RecordFile::Load(m_filePath, m_recordSize);
    m_position = 0;
}

TTopolBlockRegister *TTopoLReader::GetRegister()
{
    // Asked for every object read: the reference is looked up once.
    if (TTopolBlockRegister *known = m_register.get())
        return known;
    TRegister *reg = ObjectModelRegister(true);
    // A missing register is not remembered, so the next call looks for it again.
    if (!reg)
        return nullptr;
    auto *block = ElementAs<TTopolBlockRegister>(
        reg->GetAndCreateBlockRegister(BlockName(), QStringLiteral("TTopolBlockRegister")));
    m_register = block;
    return block;
}

// The index is not checked here; one outside the file makes the next ReadIt throw.
void TTopoLReader::SeekTo(int index)
{
    if (m_file)
        m_position = index;
}

const char *TTopoLReader::ReadIt()
{
    if (!m_file)
        throw ETopolReadError("soubor " + m_filePath.toStdString() + " nelze číst");
    // With 5 records the positions 0 to 4 pass and 5 throws. The cursor stays put on a throw, so a
    // repeated call fails the same way.
    if (m_position < 0 || m_position >= m_file->Count())
        throw ETopolReadError("záznam " + std::to_string(m_position) + " je za koncem souboru " +
                              m_filePath.toStdString());
    const char *record = m_file->Record(m_position);
    ++m_position;
    // The position has already moved on, so with a step of 50 progress is reported on reading
    // records 49, 99 and so on; NextReadReportsProgress adds one for the same reason. A step of 0,
    // the state before StartGauge, turns reporting off.
    if (m_gaugeStep > 0 && m_position % m_gaugeStep == 0) {
        SetProgress(m_position);
        ProcessPendingMessages();
    }
    return record;
}

void TTopoLReader::StartGauge()
{
    port::host().setBusy(true);
    StartProgress(ClassName() + QStringLiteral(" (") + m_filePath + QStringLiteral(") "), 0,
                  Size());
    // For 10000 records the step is 250; for 400 the quotient is only 10 and the floor of 50
    // applies.
    m_gaugeStep = std::max(Size() / 40, 50);
    ProcessPendingMessages();
}

void TTopoLReader::EndGauge()
{
    port::host().setBusy(false);
    EndProgress();
    ProcessPendingMessages();
}

// ---------------------------------------------------------------- object reader

std::vector<int> TTopoLReader::BlankRecords(int first) const
{
    std::vector<int> out;
    if (!m_file)
        return out;
    // Records are looked at directly, without moving the cursor. The first byte picks the fill
    // value, so a record mixing 00 and FF bytes is not listed.
    for (int index = std::max(first, 0); index < m_file->Count(); ++index) {
        const char *record = m_file->Record(index);
        const char fill = record[0];
        if ((fill == '\0' || fill == '\xFF') &&
            std::all_of(record, record + m_recordSize, [fill](char c) { return c == fill; }))
            out.push_back(index);
    }
    return out;
}

void TTopoLObjectReader::CreateBlockWCS(const QString &blockDirectory, TWCS *wcs)
{
    // A save of the block a killed program left is finished or undone.
    RecoverBlock(blockDirectory);
    SetWCS(wcs);
    // SetRecordSize and GetFileName are virtual: the derived reader supplies its size and file
    // here, and both must be in place before OpenStream loads with them.
    SetRecordSize();
    m_filePath = BlockFilePath(blockDirectory, GetFileName());
    SetBlockName(blockDirectory);
    SetUseMemory(false);
    OpenStream();
}

void TTopoLObjectReader::DoNewObject(TElement *element)
{
    if (OnNewObject())
        OnNewObject()(element);
}

// ---------------------------------------------------------------- info reader

TWCS *TTopoLBlokInfoReader::GetWCS() const
{
    // The number is read from INFO.TXT at each call, so a system stored through SetWCS does not
    // affect this answer.
    return TopolWcsById(CoordinateSystem());
}

void TTopoLBlokInfoReader::ReadRectangle(double &xMin, double &yMin, double &xMax, double &yMax) const
{
    const TBlockInfo info = ReadBlockInfo(BlockName());
    xMin = info.MinX;
    yMin = info.MinY;
    xMax = info.MaxX;
    yMax = info.MaxY;
}

void TTopoLBlokInfoReader::ReadBlockRectangle(const QString &blockDirectory, double &xMin, double &yMin,
                                              double &xMax, double &yMax)
{
    TTopoLBlokInfoReader reader;
    reader.CreateBlock(blockDirectory);
    reader.ReadRectangle(xMin, yMin, xMax, yMax);
}

bool TTopoLBlokInfoReader::BlockOverlapsRect(const QString &blockDirectory, const TRectEntity *region)
{
    double xMin, yMin, xMax, yMax;
    ReadBlockRectangle(blockDirectory, xMin, yMin, xMax, yMax);
    // This test precedes the one for a null region, so a block without a rectangle is accepted
    // even when no region is given.
    if (xMin == 0 && xMax == 0)
        return true;
    if (!region)
        return false;
    const TRectangle *r = region->GetRect();
    return r->MinX() <= xMax && xMin <= r->MaxX() && r->MinY() <= yMax && yMin <= r->MaxY();
}

} // namespace pluvo
