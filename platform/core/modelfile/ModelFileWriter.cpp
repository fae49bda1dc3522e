/*
 * Writes an element tree as a list of class and element records, numbering elements in the order
 * they are written. TPluvoSaver::DoIt marks the tree, writes the header and starts the walk. For
 * each element, Process then assigns the index, fills in references that waited for it, and calls
 * the virtual hooks for class, properties and children. TStreamSaver implements those hooks on a
 * TValueWriter that lives only during its DoIt. An element's ID is the shared state: at or below
 * m_mark it awaits writing, while from 0 up it is a file index. TSaver is a simpler walk in which
 * elements write their own records.
 */
#include "platform/core/modelfile/ModelFileWriter.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/OldStream.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/Host.h"
#include "platform/core/elements/StoredValues.h"

#include <QSaveFile>
#include <QScopeGuard>

namespace pluvo {

namespace {

// Progress and the message loop every this many elements.
constexpr int kProgressStep = 500;
// References nested deeper than this are refused rather than risking the
// stack; no real model comes near.
constexpr int kMaxWriteNesting = 1000;

const char kMagic[5] = "ZUK0";
const char kOldMagic[5] = "TPF0";
const QString kProduct = QStringLiteral("VOREM");
const QString kVersion = QStringLiteral("4.0 BETA");

// Kinds as class records store them.
int fileKind(TypeKind k)
{
    // Wide kinds are folded into the narrow ones, so a tkUString property is recorded as
    // tkLString. The other kinds go out as their enum value, which makes the numbering of TypeKind
    // part of the file format.
    if (k == tkUString)
        return tkLString;
    if (k == tkWChar)
        return tkChar;
    return int(k);
}

QString propertyLine(const QString &className, const QString &prop, const char *tail)
{
    return className + QStringLiteral(" property \"") + prop + QStringLiteral("\"") +
           QString::fromLatin1(tail);
}

// Opens the temporary file that replaces the target on commit.
void openForSaving(QSaveFile &file, const QString &name)
{
    // Trimming serves only this test: a name of spaces counts as empty, but an accepted name goes
    // to DiskPath untrimmed.
    if (name.trimmed().isEmpty())
        throw EPluvoError(QStringLiteral("Chybné jméno souboru : ") + name + QStringLiteral(" !"));
    file.setFileName(DiskPath(name));
    if (!file.open(QIODevice::WriteOnly))
        throw EPluvoError(QStringLiteral("Soubor ") + name + QStringLiteral(" nelze vytvořit: ") +
                          file.errorString());
}

// The target is replaced only here. QSaveFile also remembers earlier write errors, so a write that
// failed during the walk makes commit fail and is reported at this point.
void commitSaving(QSaveFile &file, const QString &name)
{
    if (!file.commit())
        throw EPluvoError(QStringLiteral("Soubor ") + name + QStringLiteral(" nelze uložit: ") +
                          file.errorString());
}

// Called before a file is opened. TPluvoSaver::DoIt merely returns without an input, so
// TStreamSaver would otherwise go on to commit a file without any model in it.
void requireInput(const TElement *input, const QString &name)
{
    if (!input)
        throw EPluvoError(QStringLiteral("Není co uložit: do souboru ") + name +
                          QStringLiteral(" nebyl předán žádný model."));
}

} // namespace

// ---------------------------------------------------------------- TPluvoSaver

PLUVO_DEFINE_CLASS(TPluvoSaver, TRecursor, "ModelFileWriter")

void TPluvoSaver::declareProperties(PropertyTable<TPluvoSaver> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("NoGandalf", &Self::NoGandalf, &Self::SetNoGandalf);
}

TPluvoSaver::TPluvoSaver() = default;

// Freeing the class table detaches the shared registry entries.
TPluvoSaver::~TPluvoSaver() = default;

TElement *TPluvoSaver::ActualElement() const
{
    // The range check matters outside a save: m_written is emptied at the end while m_actualRecord
    // keeps its last value, for example 41, and the result is then null.
    return m_actualRecord >= 0 && m_actualRecord < int(m_written.size()) ? m_written[size_t(m_actualRecord)]
                                                                         : nullptr;
}

TPluvoInstance *TPluvoSaver::Instance() const
{
    // Null until the first DoIt creates it. Pointing it at the element on request spares Process
    // from updating it for each record.
    if (m_instance)
        m_instance->SetInstance(ActualElement());
    return m_instance.get();
}

QString TPluvoSaver::NumberToPropertyName(int)
{
    return QStringLiteral("FileName");
}

void TPluvoSaver::protocol(const QString &line)
{
    m_protocol.append(line);
    PostTextMsg(8, line);
}

void TPluvoSaver::startGauge()
{
    port::host().setBusy(true);
    auto *entity = dynamic_cast<TEntity *>(Input());
    // An input that is not an entity counts as exactly one step, which is not above the limit, so
    // no gauge appears. A tree of 500 elements gets none either, one of 501 does.
    const int total = entity ? entity->WholeCount() : kProgressStep;
    if (total > kProgressStep) {
        StartProgress(QStringLiteral("Ukládání modelu do souboru ") + m_fileName +
                          QStringLiteral(" -celkem ") + QString::number(total) + QStringLiteral(" Elementů"),
                      0, total);
        m_gauge = true;
    }
}

void TPluvoSaver::endGauge()
{
    port::host().setBusy(false);
    // EndProgress is called only to match a StartProgress; m_gauge remembers whether there was one
    // and is cleared for the next save.
    if (m_gauge)
        EndProgress();
    m_gauge = false;
}

void TPluvoSaver::DoIt()
{
    m_instance = std::make_unique<TPluvoInstance>();
    if (!Input())
        return;
    // Children kept as values that the walk makes go back into values
    // once it is over (m_written no longer refers to them then).
    KeptChildrenScope keptChildren;
    startGauge();
    try {
        // Marks, class table and slots must be fresh before the walk, since Process compares IDs
        // with m_mark and CheckClass looks in m_slots.
        Prepare();
        m_counter = 0;
        m_written.clear();
        m_forward.clear();
        m_nesting = 0;
        m_actualRecord = -1;
        SaveInfo();
        TRecursor::DoIt();
        if (!m_noGandalf) {
            // The closing record comes from a local element. Giving it m_mark lets Process accept
            // it as unwritten, and taking it off m_written afterwards removes a pointer that would
            // dangle once this block ends.
            TYouShallNotPass sentinel;
            sentinel.SetID(m_mark);
            Process(&sentinel);
            m_written.pop_back();
        }
        // A target that left the tree before its turn keeps "none".
        for (auto it = m_forward.cbegin(); it != m_forward.cend(); ++it)
            protocol(QStringLiteral("Saver Error: ") + it.key()->GetName() +
                     QStringLiteral(" - odkaz na element, který nebyl uložen"));
        m_forward.clear();
    } catch (...) {
        m_written.clear();
        m_forward.clear();
        endHeldWrites();
        endGauge();
        throw;
    }
    m_written.clear();
    endHeldWrites();
    endGauge();
}

void TPluvoSaver::GoInside(TElement *element)
{
    if (auto *entity = dynamic_cast<TEntity *>(element); entity && !NotInside()) {
        const int held = entity->HeldChildrenToWrite();
        // Zero is a valid count: the entity still gets a HeldWrite, and Process then writes "no
        // children" from it without asking GetCount. A negative count or a missing child class
        // leads to the ordinary walk.
        if (held >= 0 && entity->HeldChildClass()) {
            writeHeldChildren(entity, held);
            return;
        }
    }
    TRecursor::GoInside(element);
}

void TPluvoSaver::writeHeldChildren(TEntity *entity, int count)
{
    const ClassInfo *cls = entity->HeldChildClass();
    TElement *standIn = m_standIns.value(cls);
    if (!standIn) {
        m_standInStore.emplace_back(cls->create());
        standIn = m_standInStore.back().get();
        m_standIns.insert(cls, standIn);
    }
    // The children have no element records of their own between them, so
    // their file indexes run on from the first.
    const int first = m_counter;
    entity->BeginHeldWrite(standIn, first);
    // Pushed only after BeginHeldWrite has returned, so endHeldWrites ends just those entities
    // that were really begun.
    m_heldWrites.push_back({entity, count, first});
    for (int i = 0; i < count; ++i) {
        entity->FillHeldChild(i, standIn);
        standIn->SetID(m_mark);
        Process(standIn);
    }
}

const TPluvoSaver::HeldWrite *TPluvoSaver::heldWriteOf(const TElement *element) const
{
    // Looking at the top is enough: a nested reference may push another entity above this one, but
    // that entry is popped when its own record is written, before the outer entity's turn comes.
    return !m_heldWrites.empty() && m_heldWrites.back().entity == element ? &m_heldWrites.back() : nullptr;
}

void TPluvoSaver::endHeldWrites()
{
    // Process pops an entry as it writes the entity's record, so what is left here belongs to
    // entities whose record was not reached, as after an exception.
    for (const HeldWrite &held : m_heldWrites)
        held.entity->EndHeldWrite();
    m_heldWrites.clear();
    m_standIns.clear();
    m_standInStore.clear();
}

void TPluvoSaver::Prepare()
{
    ResetModelIDs();
}

void TPluvoSaver::ResetModelIDs()
{
    // The new mark comes before ResetIDs, which takes no mark as an argument; the tree has to
    // carry the value kept in m_mark.
    m_mark = NewPassMark();
    Input()->ResetIDs();
    m_classes = std::make_unique<TPluvoClasses>();
    m_slots.clear();
    m_slotStore.clear();
    // It pointed into m_slotStore, just cleared. CheckClass would otherwise compare through a dead
    // pointer on the first element.
    m_actualSlot = nullptr;
}

bool TPluvoSaver::QGoInside(TElement *element)
{
    return element->GetID() <= m_mark && dynamic_cast<TEntity *>(element) != nullptr;
}

void TPluvoSaver::Process(TElement *element)
{
    if (element->GetID() > m_mark)
        return; // written already in this save, or not part of it
    const int index = m_counter++;
    // The index always equals the element's position in m_written, which referenceForm relies on.
    // Both are set before any property is written, so an element that refers to itself gets a
    // plain index instead of being nested without end.
    element->SetID(index);
    m_written.push_back(element);
    if (!m_forward.isEmpty()) {
        auto it = m_forward.find(element);
        if (it != m_forward.end()) {
            // Each waiting place holds -1 so far. If two earlier records refer to this element and
            // it gets index 57, both places are overwritten with 57.
            for (qint64 offset : it.value())
                PatchForwardReference(offset, index);
            m_forward.erase(it);
        }
    }
    if (m_counter % kProgressStep == 0) {
        SetProgress(m_counter);
        SetProgressText(QStringLiteral("Uloženo ") + QString::number(m_counter) +
                        QStringLiteral(" elementů"));
        // Message handlers run here in the middle of the save. They must not delete elements of
        // the tree, because m_written and m_forward hold bare pointers to them.
        ProcessPendingMessages();
    }
    // The hooks below find their element through ActualElement, so this is set before CheckClass,
    // which in turn chooses the m_actualSlot that NewElement and SaveProperties use.
    m_actualRecord = index;
    if (!CheckClass())
        SaveClass(m_actualSlot->entry);
    NewElement();
    SaveProperties();
    if (const HeldWrite *held = heldWriteOf(element)) {
        // SaveElements looks the entry up again through heldWriteOf, so it must run before the
        // entry is popped.
        SaveElements(held->count > 0);
        held->entity->EndHeldWrite();
        m_heldWrites.pop_back();
        return;
    }
    auto *entity = dynamic_cast<TEntity *>(element);
    SaveElements(entity && entity->GetCount() > 0);
}

// Returns false once per class and save, which makes Process write the class record before the
// first element of that class. Either way m_actualSlot ends up on the element's class. The first
// test saves a lookup when elements of one class follow each other.
bool TPluvoSaver::CheckClass()
{
    const ClassInfo *c = &ActualElement()->classInfo();
    if (m_actualSlot && m_actualSlot->entry->ElementClass() == c)
        return true;
    if (ClassSlot *slot = m_slots.value(c)) {
        m_actualSlot = slot;
        return true;
    }
    TPluvoClasses *registry = pluvo::PluvoClasses();
    TPluvoClass *entry = registry ? registry->GetPluvoClassByName(c->name) : nullptr;
    // A class missing from the registry does not stop the save: it is logged and registered on the
    // spot. The registry is fetched again afterwards because it may have been null before.
    if (!entry) {
        protocol(c->name + QStringLiteral(" - Unknown class !"));
        RegisterElementClass(*c);
        entry = pluvo::PluvoClasses()->ActualClass();
    }
    // The entry is shared with the registry. Its ID stays what it was: the
    // class number lives in the slot, since the entry may itself be an
    // element of the saved tree (the world holds the registry).
    const int entryId = entry->GetID();
    m_classes->AddPluvoClass(entry);
    entry->SetID(entryId);

    auto slot = std::make_unique<ClassSlot>();
    slot->entry = entry;
    // Taken before the slot is stored, so classes are numbered 0, 1, 2 in the order they are first
    // met.
    slot->number = int(m_slotStore.size());
    const auto &props = c->properties();
    // Candidates are positions in the full property list, not a compact count. With three
    // properties of which the second has no setter, they are 0 and 2, matching the order in which
    // SaveClass lists the names.
    for (int i = 0; i < int(props.size()); ++i) {
        const PropInfo *p = props[size_t(i)];
        if (p->hasGetter() && p->hasSetter() && p->storedDeclared())
            slot->candidates.push_back(i);
    }
    m_actualSlot = slot.get();
    // The raw pointers stay valid when m_slotStore grows, since that moves the unique_ptrs and not
    // the slots they own.
    m_slots.insert(c, slot.get());
    m_slotStore.push_back(std::move(slot));
    return false;
}

void TPluvoSaver::SaveProperties()
{
    const TElement *e = ActualElement();
    const auto &props = e->classInfo().properties();
    // A nested reference switches m_actualSlot while this loop runs. The loop stays bound to the
    // candidates it began with, and saveNested restores the slot and record before the next
    // property.
    for (int i : m_actualSlot->candidates) {
        const PropInfo *p = props[size_t(i)];
        if (!p->storedFor(e))
            continue;
        m_actualPropertyIndex = i;
        switch (p->kind) {
        case tkInteger:
        case tkEnumeration:
        case tkSet:
            SaveInteger(qint32(ReadStoredValue(*p, e).ordinal));
            break;
        case tkChar:
            // A narrow character is a single ANSI byte and needs mapping to Unicode; a wide one is
            // a UTF-16 unit already.
            SaveChar(AnsiToChar(quint8(ReadStoredValue(*p, e).ordinal)));
            break;
        case tkWChar:
            SaveChar(QChar(char16_t(ReadStoredValue(*p, e).ordinal)));
            break;
        case tkFloat:
            SaveFloat(ReadStoredValue(*p, e).real);
            break;
        case tkString:
        case tkLString:
        case tkUString:
            SaveString(ReadStoredValue(*p, e).text);
            break;
        case tkClass: {
            TElement *target = nullptr;
            // Only the reading is guarded: a getter that throws yields the reference -1, "none",
            // while errors from writing the target still end the save. A null target writes
            // nothing at all.
            try {
                target = ReadStoredValue(*p, e).object;
            } catch (...) {
                SaveInteger(-1);
                break;
            }
            if (target)
                SaveElement(target);
            break;
        }
        default:
            break; // kinds without a value form
        }
    }
}

TPluvoSaver::RefForm TPluvoSaver::referenceForm(const TElement *target) const
{
    // With m_mark at -5 and ten records written, a target with ID 7 found at m_written[7] is
    // Index, ID 12 is Nested as a leftover, -5 is Forward, and -1 or -3 is Nested.
    const int id = target->GetID();
    if (id >= 0)
        // An index of this file only when the element at that index is the
        // target; an index left over from another save is no reference here.
        return (id < int(m_written.size()) && m_written[size_t(id)] == target) ? RefForm::Index
                                                                               : RefForm::Nested;
    if (id != -1 && id <= m_mark)
        return RefForm::Forward; // in the walked tree, its record still to come
    // -1: not part of the walked tree. So is an element carrying the mark
    // of another walk, -2 included: marks are handed out from -2 on, so an
    // ID of -2 cannot be trusted to mean "the subtree is marked already";
    // the whole subtree is marked and written here.
    return RefForm::Nested;
}

void TPluvoSaver::saveNested(TElement *target)
{
    if (m_nesting >= kMaxWriteNesting)
        throw EPluvoError(
            QStringLiteral("Ukládání modelu: odkazy na elementy jsou vnořeny příliš hluboko (") +
            target->GetName() + QStringLiteral(")"));
    ++m_nesting;
    // Writing the target moves the actual record, slot and property index, yet the referring
    // record is only half written and needs them back afterwards.
    const int id = target->GetID();
    const int actual = m_actualRecord;
    ClassSlot *slot = m_actualSlot;
    const int propertyIndex = m_actualPropertyIndex;
    target->ResetIDs(); // the target and what it holds; some may get a second record
    // Same order as the main walk: what the target holds is written first, so the target's own
    // record is the last one in the nested list.
    if (QGoInside(target))
        GoInside(target);
    Process(target);
    target->SetID(id); // written again, nested, at every reference and save
    m_actualRecord = actual;
    m_actualSlot = slot;
    m_actualPropertyIndex = propertyIndex;
    --m_nesting;
}

// --------------------------------------------------------------- TStreamSaver

PLUVO_DEFINE_CLASS_NOPROPS(TStreamSaver, TPluvoSaver, "ModelFileWriter")

TStreamSaver::TStreamSaver() = default;
TStreamSaver::~TStreamSaver() = default;

void TStreamSaver::DoIt()
{
    requireInput(Input(), m_fileName);
    // The stream written into a device; the writer is forgotten whatever
    // happens.
    const auto writeInto = [this](QIODevice *device) {
        TValueWriter writer(device, 4096);
        m_writer = &writer;
        const auto forget = qScopeGuard([this] { m_writer = nullptr; });
        TPluvoSaver::DoIt();
        // Closes the record list SaveInfo opened. The flush must follow, since the writer buffers
        // and the file may be committed right after this.
        writer.WriteListEnd();
        writer.FlushBuffer();
    };
    // A caller's device is neither opened nor committed here, and after a failure it keeps
    // whatever was already written to it.
    if (m_device) {
        writeInto(m_device);
        return;
    }
    QSaveFile file;
    openForSaving(file, m_fileName);
    try {
        writeInto(&file);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    commitSaving(file, m_fileName);
}

void TStreamSaver::SaveInfo()
{
    m_writer->WriteSignature(kMagic);
    m_writer->WriteString(kProduct);
    m_writer->WriteString(kVersion);
    m_writer->WriteString(m_comment.isEmpty() ? QStringLiteral("No comment") : m_comment);
    m_writer->WriteListBegin();
}

void TStreamSaver::SaveClass(TPluvoClass *entry)
{
    const ClassInfo *c = entry->ElementClass();
    // Stands where an element record has its class number. Those start at 0, so -1 tells a reader
    // that a class record follows.
    m_writer->WriteInteger(-1);
    m_writer->WriteString(entry->GetName());
    m_writer->WriteInteger(m_actualSlot->number);
    m_writer->WriteListBegin();
    const auto &props = c ? c->properties() : std::vector<const PropInfo *>{};
    const TElement *e = ActualElement();
    // Every property is listed, even one that never carries a value, because element records name
    // a property by its position in this list.
    for (const PropInfo *p : props) {
        m_writer->WriteString(p->name);
        m_writer->WriteInteger(fileKind(p->kind));
        // The checks below only add protocol lines, and only for properties stored for the element
        // that brought this class record about.
        if (!p->storedFor(e))
            continue;
        if (!p->hasGetter() || !p->hasSetter())
            protocol(propertyLine(entry->GetName(), p->name, " is Read or Write Only!"));
        if (p->kind == tkClass) {
            const ClassInfo *rc = p->refClass ? p->refClass() : nullptr;
            if (!rc || !rc->inheritsFrom(TElement::staticClass()))
                protocol(propertyLine(entry->GetName(), p->name, " is not Element!"));
        }
    }
    m_writer->WriteListEnd();
}

// An element record is its class number, its index, the property list and the child part, written
// by NewElement, SaveProperties and SaveElements in that order.
void TStreamSaver::NewElement()
{
    m_writer->WriteInteger(m_actualSlot->number);
    m_writer->WriteInteger(ActualElement()->GetID());
}

void TStreamSaver::SaveProperties()
{
    // Zero integers, empty strings and unstored properties are left out, so the list varies in
    // length and needs an explicit end.
    m_writer->WriteListBegin();
    TPluvoSaver::SaveProperties();
    m_writer->WriteListEnd();
}

void TStreamSaver::SaveElements(bool hasChildren)
{
    if (!hasChildren) {
        m_writer->WriteInteger(0);
        return;
    }
    m_writer->WriteInteger(1);
    m_writer->WriteListBegin();
    if (const HeldWrite *held = heldWriteOf(ActualElement())) {
        // These children are not objects that could be asked for an ID. With first 40 and count 3
        // the list is 40, 41, 42.
        for (int i = 0; i < held->count; ++i)
            m_writer->WriteInteger(held->first + i);
        m_writer->WriteListEnd();
        return;
    }
    // The cast holds because Process passes true only for an entity. Children were written before
    // it, so their IDs are normally file indexes; a negative one is logged and still listed.
    for (TElement *child : static_cast<TEntity *>(ActualElement())->Children()) {
        if (!child)
            continue;
        const int id = child->GetID();
        if (id < 0)
            protocol(child->GetName() + QStringLiteral(": ") + QString::number(id) + QStringLiteral("\r"));
        m_writer->WriteInteger(id);
    }
    m_writer->WriteListEnd();
}

void TStreamSaver::SaveInteger(qint32 value)
{
    // Property 3 with value 7 is written as 3, 7; with value 0 neither number appears. SaveString
    // treats an empty text likewise, whereas characters and floats are written even when zero.
    if (value == 0)
        return;
    m_writer->WriteInteger(m_actualPropertyIndex);
    m_writer->WriteInteger(value);
}

void TStreamSaver::SaveChar(QChar value)
{
    m_writer->WriteInteger(m_actualPropertyIndex);
    m_writer->WriteChar(value);
}

void TStreamSaver::SaveFloat(double value)
{
    m_writer->WriteInteger(m_actualPropertyIndex);
    m_writer->WriteFloat(value);
}

void TStreamSaver::SaveString(const QString &value)
{
    if (value.isEmpty())
        return;
    m_writer->WriteInteger(m_actualPropertyIndex);
    m_writer->WriteString(value);
}

void TStreamSaver::SaveElement(TElement *target)
{
    m_writer->WriteInteger(m_actualPropertyIndex);
    switch (referenceForm(target)) {
    case RefForm::Index:
        m_writer->WriteInteger(target->GetID());
        return;
    case RefForm::Forward:
        WriteForwardReference(target);
        return;
    case RefForm::Nested:
        // The number after the property index tells the forms apart: 0 or more is a record index,
        // -1 means none, and -2 announces a list holding the target's records.
        m_writer->WriteInteger(-2);
        m_writer->WriteListBegin();
        saveNested(target);
        m_writer->WriteListEnd();
        return;
    }
}

void TStreamSaver::WriteForwardReference(TElement *target)
{
    // Room for the index, "none" until the target's record is written.
    m_forward[target].push_back(m_writer->Position());
    // Fixed width, because the index that later replaces -1 has to fit exactly the same bytes. The
    // position above is taken first, so it points at the start of this number.
    m_writer->WriteFixedInteger(-1);
}

void TStreamSaver::PatchForwardReference(qint64 offset, int index)
{
    m_writer->PatchFixedInteger(offset, index);
}

// --------------------------------------------------------------------- TSave

PLUVO_DEFINE_CLASS_NOPROPS(TSave, TStreamSaver, "ModelFileWriter")

// -------------------------------------------------------------------- TSaver

PLUVO_DEFINE_CLASS_NOPROPS(TSaver, TRecursor, "ModelFileWriter")

TSaver::TSaver()
{
    SetName(QStringLiteral("PLUVO.ZUK"));
}

TSaver::TSaver(const QString &fileName)
{
    SetName(fileName);
}

void TSaver::DoIt()
{
    const QString name = GetName();
    requireInput(Input(), name);
    port::host().setBusy(true);
    KeptChildrenScope keptChildren; // what the walk makes goes back into values
    QSaveFile file;
    try {
        // Opened inside the try block so that a failed open also clears the busy state.
        openForSaving(file, name);
        TValueWriter writer(&file, 64000);
        m_writer = &writer;
        m_counter = 0;
        writer.WriteSignature(kOldMagic);
        writer.WriteListBegin();
        TRecursor::DoIt();
        writer.WriteListEnd();
        writer.FlushBuffer();
        m_writer = nullptr;
        commitSaving(file, name);
    } catch (...) {
        m_writer = nullptr;
        // openForSaving may have thrown before the file was open, and then there is nothing to
        // cancel.
        if (file.isOpen())
            file.cancelWriting();
        port::host().setBusy(false);
        throw;
    }
    port::host().setBusy(false);
}

void TSaver::Process(TElement *element)
{
    if (element->GetID() > CurrentPassMark())
        return;
    // An index of 0 or more lies above the pass mark, so an element met again is skipped by the
    // test above. It is set before Save, so the element already has its number while writing
    // itself.
    element->SetID(m_counter++);
    element->Save(*m_writer);
}

// ------------------------------------------------------------------- helpers

void SaveModelFile(TElement *root, const QString &fileName, const QString &comment)
{
    TSave saver(fileName);
    saver.SetInput(root);
    saver.SetComment(comment);
    saver.DoIt();
}

void SaveModelFile(TElement *root, QIODevice &device, const QString &name)
{
    // No comment is passed on, so the header carries "No comment". The closing sentinel record is
    // written here too, as NoGandalf stays off.
    TSave saver(name);
    saver.SetDevice(&device);
    saver.SetInput(root);
    saver.DoIt();
}

} // namespace pluvo
