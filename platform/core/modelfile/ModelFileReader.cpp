/*
 * Reads model files into elements. TStreamLoader looks at the four-byte mark, passes TPF0 files to
 * TLoader and runs TPluvoLoader::DoIt for ZUK0 files. There each record gets a place in
 * m_container, and that place is the number by which references and child lists name it. Records
 * of classes given to KeepRecordsAsValues wait as plain values until an entity takes them or their
 * element is needed, and references to records not yet settled wait in m_pending. At the end
 * Output is chosen, and an optional container entity receives the elements read.
 */
#include "platform/core/modelfile/ModelFileReader.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/OldStream.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/WindowEvents.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/ui/Host.h"
#include "platform/core/elements/StoredValues.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <limits>

namespace pluvo {

namespace {

// Nested reference lists deeper than this are a damaged file, not a model.
constexpr int kMaxNesting = 1000;
// Progress every this many bytes read.
constexpr qint64 kGaugeStep = 102400;

// Gives a kind number a name for protocol lines, borrowing the enumeration names of the
// LostTypeKind property. Kind 22 has a name of its own here when the enumeration does not reach
// that far, and a number without a name is written as digits, so a strange kind in a file still
// gives a usable line.
QString kindName(int kind)
{
    const PropInfo *p = TPluvoClassProperty::staticClass().property(QStringLiteral("LostTypeKind"));
    if (p && p->enumInfo && kind >= 0 && kind < p->enumInfo->names.size())
        return p->enumInfo->names[kind];
    if (kind == 22)
        return QStringLiteral("tkMRecord");
    return QString::number(kind);
}

bool isTextKind(int k)
{
    return k == tkString || k == tkLString || k == tkUString;
}
bool isCharKind(int k)
{
    return k == tkChar || k == tkWChar;
}

QString propertyLine(const QString &className, const QString &prop, const QString &tail)
{
    return className + QStringLiteral(" property \"") + prop + QStringLiteral("\"") + tail;
}

QString located(const QString &fileName, qsizetype offset)
{
    return QStringLiteral(" (soubor ") + fileName + QStringLiteral(", pozice ") + QString::number(offset) +
           QStringLiteral(")");
}

// The classes whose records are offered as values.
std::vector<const ClassInfo *> &heldClasses()
{
    // Built on the first call, so a class can be added from the start-up code of another source
    // file, whatever the order in which statics are initialised.
    static std::vector<const ClassInfo *> classes;
    return classes;
}

// TStreamLoader::DoIt catches this type and throws it again with the file name and the offset
// added, so the text given here need only say what is wrong.
[[noreturn]] void damaged(const char *what)
{
    throw EInvalidValue(QString::fromUtf8(what));
}

// Frees the elements read by an abandoned load. Links among them go first
// (children they hold of one another, owners they list), so that freeing
// one never reaches another that is freed on its own.
void freeElements(TEntity &container)
{
    // Copied, not referenced: Clear empties the container's own list, while the pointers are
    // needed until the last delete.
    std::vector<TElement *> items = container.Children();
    container.Clear();
    const QSet<TElement *> loaded(items.begin(), items.end());
    for (TElement *e : items)
        if (auto *entity = dynamic_cast<TEntity *>(e))
            for (int i = entity->GetCount() - 1; i >= 0; --i)
                if (loaded.contains(entity->Get(i)))
                    entity->RemoveElementIndex(i);
    // Owners outside the container are left too, for instance a target entity that had already
    // received some of the elements. The loop counts down because each removal shortens the owner
    // list.
    for (TElement *e : items)
        for (int i = e->GetOwnersCount() - 1; i >= 0; --i)
            if (auto *owner = dynamic_cast<TEntity *>(e->GetOwnerEntity(i)))
                owner->RemoveElement(e);
    // The same pointer may stand at two places in the container; the set lets it be deleted once.
    QSet<TElement *> freed;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (!freed.contains(*it)) {
            freed.insert(*it);
            delete *it;
        }
}

void openForReading(const QString &name, QFile &file)
{
    const QString path = DiskPath(name);
    if (!QFileInfo::exists(path))
        throw EBadStream(QStringLiteral("Soubor ") + name + QStringLiteral(" neexistuje!"));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EBadStream(QStringLiteral("Soubor ") + name + QStringLiteral(" nelze otevřít: ") +
                         file.errorString());
}

QByteArray readWholeFile(const QString &name)
{
    QFile file;
    openForReading(name, file);
    QByteArray data = file.readAll();
    // readAll returns what it could read and gives no sign of a failure, so without this check a
    // file cut short by a read error would pass for a complete one.
    if (file.error() != QFileDevice::NoError)
        throw EBadStream(QStringLiteral("Soubor ") + name + QStringLiteral(" nelze přečíst: ") +
                         file.errorString());
    return data;
}

} // namespace

// --------------------------------------------------------------- TPluvoLoader

PLUVO_DEFINE_CLASS(TPluvoLoader, TTool, "ModelFileReader")

void TPluvoLoader::declareProperties(PropertyTable<TPluvoLoader> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("ContainerEntity", &Self::ContainerEntity, &Self::SetContainerEntity);
    t.readOnly("_Container", &Self::Container);
}

TPluvoLoader::TPluvoLoader() = default;

TPluvoLoader::~TPluvoLoader() = default;

TEntity *TPluvoLoader::ContainerEntity() const
{
    return m_containerEntity;
}

void TPluvoLoader::SetContainerEntity(TEntity *entity)
{
    m_containerEntity = entity;
}

// The accessor is pointed at the current record on each call, so it follows the load. Before
// Prepare there is none, and after the load it stands on no element.
TPluvoInstance *TPluvoLoader::Instance() const
{
    if (m_instance)
        m_instance->SetInstance(ActualElement());
    return m_instance.get();
}

TElement *TPluvoLoader::ActualElement() const
{
    if (!m_container || m_actualRecord < 0 || m_actualRecord >= m_container->GetCount())
        return nullptr;
    // While the current record is held as values this is the shared mark, not an element of the
    // record's class; code that needs the real element calls makeHeld first.
    return m_container->Children()[size_t(m_actualRecord)];
}

TPluvoClass *TPluvoLoader::ActualClass() const
{
    return m_actualClass >= 0 && m_actualClass < int(m_fileClasses.size()) ? actualFileClass().entry
                                                                           : nullptr;
}

QString TPluvoLoader::NumberToPropertyName(int number)
{
    return number == 0 ? QStringLiteral("FileName") : QStringLiteral("ContainerEntity");
}

void TPluvoLoader::protocol(const QString &line)
{
    m_protocol.append(line);
    PostTextMsg(8, line);
}

void TPluvoLoader::StartGauge()
{
    port::host().setBusy(true);
    // The gauge takes an int, so a size above 2147483647 is cut to that value; UpdateGauge cuts
    // the position in the same way.
    const qint64 max = GetGaugeMax();
    StartProgress(QStringLiteral("Načítání modelu ze souboru ") + m_fileName, 0,
                  int(std::min<qint64>(max, std::numeric_limits<int>::max())));
    ProcessPendingMessages();
}

void TPluvoLoader::EndGauge()
{
    port::host().setBusy(false);
    EndProgress();
}

void TPluvoLoader::Prepare()
{
    m_container = std::make_unique<TQuickEntity>();
    m_instance = std::make_unique<TPluvoInstance>();
    m_pending.clear();
    m_lastElementIndex = -1;
    m_actualRecord = -1;
    m_lastTopRecord = -1;
    m_previousTopRecord = -1;
    m_placedWithoutOwners.clear();
    // One element stands in the container for the held records, many places pointing to the same
    // object. It keeps places and record numbers equal, and it must be left out wherever the
    // container is walked to free or hand over elements.
    m_heldMark = std::make_unique<TElement>();
    dropHeldBookkeeping();
    PrepareClasses();
}

void TPluvoLoader::dropHeldBookkeeping()
{
    // These go together: m_heldOf points into m_open, m_open into m_heldValues, and m_heldProps
    // runs beside m_heldValues entry by entry. Clearing one alone would leave positions that lead
    // nowhere.
    m_heldOf.clear();
    m_open.clear();
    m_heldValues.clear();
    m_heldProps.clear();
    m_openCount = 0;
}

void TPluvoLoader::PrepareClasses()
{
    m_classes = std::make_unique<TPluvoClasses>();
    m_fileClasses.clear();
    m_actualClass = -1;
}

// Runs a load from preparation to Finish. If a step throws, the elements read so far are freed,
// the state is emptied and the exception goes on to the caller, so a failed load leaves no Output.
// Output is chosen before Finish, because Finish spares it when freeing unheld elements and then
// gives up the container in which it is found.
void TPluvoLoader::DoIt()
{
    SetOutput(nullptr);
    StartGauge();
    try {
        Prepare();
        LoadInfo();
        LoadClasses();
        LoadAll();
        // Held records no entity took are elements like any other.
        for (int record = 0; record < int(m_heldOf.size()); ++record)
            if (m_heldOf[size_t(record)].isOpen())
                makeHeld(record);
        // No record is open by now, so each reference gets a lasting element: one made from its
        // record, or the child of the entity that took it.
        resolvePending();
        // The Output is the element of the last record at the top level:
        // elements written nested in a reference come after the record that
        // refers to them, and are not the root.
        int outputRecord = m_lastTopRecord;
        if (outputRecord >= 0 &&
            dynamic_cast<TYouShallNotPass *>(m_container->Children()[size_t(outputRecord)])) {
            // A closing TYouShallNotPass record is a marker, not the root. With top-level records
            // 4 and 7, where 7 is the marker, the Output becomes element 4. Removing place 7 does
            // not move place 4, so the earlier number still holds.
            TElement *sentinel = m_container->Children()[size_t(outputRecord)];
            m_container->RemoveElementIndex(outputRecord);
            delete sentinel;
            outputRecord = m_previousTopRecord;
        }
        SetOutput(outputRecord >= 0 ? m_container->Children()[size_t(outputRecord)] : nullptr);
        Finish();
    } catch (...) {
        if (m_container) {
            // The marks of held records are no elements to free.
            const std::vector<TElement *> items = m_container->Children();
            m_container->Clear();
            for (TElement *e : items)
                if (e != m_heldMark.get())
                    m_container->AddElement(e);
            freeElements(*m_container);
        }
        dropHeldBookkeeping();
        m_container.reset();
        m_pending.clear();
        m_placedWithoutOwners.clear();
        m_actualRecord = -1;
        // Output may have been set before Finish failed, and would then point to an element freed
        // just above.
        SetOutput(nullptr);
        EndGauge();
        throw;
    }
    EndGauge();
}

// Hands the elements over and lets go of them. freeUnheld comes first, while container places
// still match what was read. Clear drops the list without freeing the elements, which Output and
// the target entity go on using.
void TPluvoLoader::Finish()
{
    if (m_freesUnheld)
        freeUnheld();
    if (TEntity *target = ContainerEntity())
        for (TElement *e : m_container->Children())
            if (e != m_heldMark.get())
                target->AddElement(e);
    m_container->Clear();
    dropHeldBookkeeping();
    m_container.reset();
    m_placedWithoutOwners.clear();
    m_actualRecord = -1;
}

// Frees elements that nothing holds, except the Output. For an element with an owner list an empty
// list decides; for the others the children of the entities read are gathered into a set and
// searched. That set is built only when such an element exists, as it means a walk over the whole
// model.
void TPluvoLoader::freeUnheld()
{
    const TElement *output = Output();
    const auto &read = m_container->Children();
    std::vector<int> unheld;
    std::vector<int> untracked;
    for (int i = 0; i < int(read.size()); ++i) {
        const TElement *e = read[size_t(i)];
        if (!e || e == m_heldMark.get() || e == output)
            continue;
        if (!e->KeptOwners())
            untracked.push_back(i);
        else if (e->GetOwnersCount() == 0)
            unheld.push_back(i);
    }
    // An element that keeps no owner list is held when some entity read
    // lists it (children kept as values are no elements).
    if (!untracked.empty()) {
        QSet<const TElement *> listed;
        for (TElement *e : read)
            if (auto *entity = dynamic_cast<TEntity *>(e); entity && e != m_heldMark.get() &&
                                                          entity->HeldChildrenToWrite() < 0)
                for (const TElement *child : entity->Children())
                    listed.insert(child);
        for (int i : untracked)
            if (!listed.contains(read[size_t(i)]))
                unheld.push_back(i);
    }
    // Freeing one frees what only it holds, never another unheld one.
    for (int i : unheld) {
        TElement *e = read[size_t(i)];
        // The place is emptied before the delete, so the container does not list a freed element.
        // Places stay where they are, which keeps the remaining numbers in unheld valid.
        m_container->Put(i, nullptr);
        delete e;
    }
}

void TPluvoLoader::AddClass(const QString &name)
{
    auto fc = std::make_unique<FileClass>();
    fc->entry = new TPluvoClass;
    const ClassInfo *c = GetRegisteredClass(name);
    // A class can be registered and still have no way to create it; such a class is treated like
    // an unknown one.
    if (c && c->create) {
        fc->entry->SetElementClass(c);
        fc->cls = c;
        const auto &held = heldClasses();
        // Decided when the class is read from the file, so KeepRecordsAsValues has an effect only
        // on classes read after it was called.
        fc->held = std::find(held.begin(), held.end(), c) != held.end();
    } else {
        // Elements of a class this program no longer has keep what an owner
        // entity can hold: the name, the children.
        protocol(name + QStringLiteral(" - Unknown class !"));
        fc->cls = &TOwnerEntity::staticClass();
        fc->entry->SetElementClass(fc->cls);
        fc->entry->SetName(name + QStringLiteral(" ?"));
    }
    m_classes->AddElement(fc->entry); // file order: the position is the class number
    // A nested record list can bring more classes and make this vector grow. The FileClass objects
    // stay where they are behind their pointers, so the reference held by LoadProperties and the
    // FileProp addresses in m_pending remain good.
    m_fileClasses.push_back(std::move(fc));
    m_actualClass = int(m_fileClasses.size()) - 1;
    m_actualPropertyIndex = 0;
}

// Matches a property named in the file with the program's own and settles how its values are
// treated: taken as they are, converted, or dropped. A whole number for a text property is
// converted, 42 becoming the text 42; a real number for an integer property is a type error. Lost
// and refused properties are still added to props, because records name a property by its position
// there and their values have to be read past.
void TPluvoLoader::AddClassProperty(const QString &name, int fileKind)
{
    FileClass &fc = *m_fileClasses[size_t(m_actualClass)];
    const QString className = fc.entry->GetName();
    auto *cp = new TPluvoClassProperty;
    cp->SetName(name);
    cp->SetLostTypeKind(fileKind);
    fc.entry->AddElement(cp);
    FileProp fp;
    fp.entry = cp;
    fp.fileKind = fileKind;
    // Stays the file's kind for a lost property, so that its values are read in their own form.
    fp.ownKind = fileKind;
    const int trueIndex = fc.cls->propertyIndex(name);
    cp->SetTrueIndex(trueIndex);
    if (trueIndex < 0) {
        cp->SetLostProperty(true);
        protocol(className + QStringLiteral(" lost property: ") + name);
        fc.props.push_back(fp);
        return;
    }
    const PropInfo *prop = fc.cls->property(trueIndex);
    cp->SetPropInfo(prop);
    const int t = prop->kind;
    const int f = fileKind;
    const bool stored = prop->storedDeclared();
    bool compatible = true;
    bool convert = false;
    if (t == f || (t == tkInt64 && f == tkInteger) || (isCharKind(t) && isCharKind(f))) {
        // Same form (8-bit characters of old files included).
    } else if (isTextKind(t)) {
        if (f == tkClass)
            compatible = false;
        else if (f != tkString && f != tkLString)
            convert = true;
    } else if ((f == tkString || f == tkLString) && t != tkClass) {
        convert = true;
    } else {
        compatible = false;
    }
    if (convert) {
        cp->SetTypeMishmash(true);
        protocol(propertyLine(className, name,
                              QStringLiteral(" type conv.: ") + kindName(f) + QStringLiteral(" to ") +
                                  kindName(t)));
    }
    if (!compatible) {
        cp->SetTrueIndex(-1);
        protocol(propertyLine(className, name, QStringLiteral(" type error: ") + QString::number(f)));
    }
    // This warning and the next one only go to the protocol; they do not change whether the
    // property counts as compatible.
    if (compatible && stored && f == tkClass) {
        const ClassInfo *rc = prop->refClass ? prop->refClass() : nullptr;
        if (!rc || !rc->inheritsFrom(TElement::staticClass()))
            protocol(propertyLine(className, name, QStringLiteral(" is not Element!")));
    }
    if (stored && (!prop->hasGetter() || !prop->hasSetter()))
        protocol(propertyLine(className, name, QStringLiteral(" is Read or Write Only!")));
    fp.prop = prop;
    fp.trueIndex = compatible ? trueIndex : -1;
    fp.ownKind = t;
    fp.convert = convert;
    fp.writable = prop->hasGetter() && prop->hasSetter();
    fc.props.push_back(fp);
    ++m_actualPropertyIndex;
}

void TPluvoLoader::NewElement(int classNumber)
{
    if (classNumber < 0 || classNumber >= int(m_fileClasses.size()))
        damaged("Chybné číslo třídy elementu");
    m_actualClass = classNumber;
    m_actualPropertyIndex = 0;
    // Records nested in a reference are made at once: the reference wants
    // the element.
    if (actualFileClass().held && m_nesting == 0) {
        // The mark takes the record's place so that the count grows as for a made element; LoadAll
        // compares that count with the number in the file right after this call.
        m_container->AddElement(m_heldMark.get());
        m_actualRecord = m_container->GetCount() - 1;
        m_heldOf.resize(size_t(m_actualRecord) + 1);
        m_heldOf[size_t(m_actualRecord)].index = int(m_open.size());
        // The record's values will start at the present end of m_heldValues: with 6 values kept so
        // far, a record of two values has first 6 and count 2. They lie side by side because
        // records nested in a reference are not held, and a held record is made into an element
        // before a reference in it is read.
        m_open.push_back({classNumber, m_heldValues.size(), 0});
        ++m_openCount;
        return;
    }
    TElement *e = actualFileClass().cls->create();
    e->SetID(-1);
    m_container->AddElement(e);
    m_actualRecord = m_container->GetCount() - 1;
}

void TPluvoLoader::holdValue(const FileProp &fp, const Value &value)
{
    // Values the element would not take are dropped here, as setting them
    // would drop them.
    if (value.kind == 0 || fp.trueIndex < 0 || !fp.writable || int(fp.prop->kind) != value.kind)
        return;
    RecordValue &held = newHeldValue(fp);
    held.kind = value.kind;
    held.ordinal = value.v.ordinal;
    held.real = value.v.real;
    held.text = value.v.text;
}

RecordValue &TPluvoLoader::newHeldValue(const FileProp &fp)
{
    // The number comes from the distance between addresses, so fp must be the entry inside the
    // current class's props, not a copy of it. The current record must still be open as well,
    // since its count is raised next.
    m_heldProps.push_back(int(&fp - actualFileClass().props.data()));
    ++m_open[size_t(m_heldOf[size_t(m_actualRecord)].index)].count;
    RecordValue &held = m_heldValues.emplace_back();
    held.prop = fp.prop;
    return held;
}

// Turns a held record into its element at the same place, so its number stays good for references
// and child lists. Values go through setPropertyOf in the order they were read, and failures reach
// the protocol as for other records. closeOpen has to come last: it may empty m_heldValues and
// m_heldProps, from which the loop reads.
TElement *TPluvoLoader::makeHeld(int record)
{
    HeldSlot &slot = m_heldOf[size_t(record)];
    const OpenRecord open = m_open[size_t(slot.index)];
    const FileClass &fc = *m_fileClasses[size_t(open.classNumber)];
    TElement *e = fc.cls->create();
    e->SetID(-1);
    m_container->Put(record, e);
    for (int i = 0; i < open.count; ++i) {
        const RecordValue &held = m_heldValues[open.first + size_t(i)];
        Value v;
        v.kind = held.kind;
        v.v.ordinal = held.ordinal;
        v.v.real = held.real;
        v.v.text = held.text;
        setPropertyOf(e, fc.entry, fc.props[size_t(m_heldProps[open.first + size_t(i)])], v);
    }
    slot.index = -1;
    closeOpen();
    return e;
}

void TPluvoLoader::closeOpen()
{
    // Records are listed soon after they are read: once none waits, the
    // values kept so far are done with.
    if (--m_openCount == 0) {
        m_open.clear();
        m_heldValues.clear();
        m_heldProps.clear();
    }
}

// Answers for the three states of a record: made, its element stands in the container; open, it is
// made now; taken, the entity that took it is asked for the child, and slot.index is then the
// place inside that entity. The result can be null in the last case.
TElement *TPluvoLoader::recordElement(int record)
{
    if (!isHeld(record))
        return m_container->Get(record);
    const HeldSlot &slot = m_heldOf[size_t(record)];
    if (slot.isOpen())
        return makeHeld(record);
    auto *taker = dynamic_cast<TEntity *>(m_container->Get(slot.taker));
    return taker ? taker->ChildOfTakenRecord(slot.index) : nullptr;
}

void TPluvoLoader::SetProperty(const FileProp &fp, const Value &value)
{
    setPropertyOf(ActualElement(), actualFileClass().entry, fp, value);
}

void TPluvoLoader::setPropertyOf(TElement *element, const TPluvoClass *entry, const FileProp &fp,
                                 const Value &value)
{
    if (fp.trueIndex < 0 || !fp.writable || int(fp.prop->kind) != value.kind)
        return;
    // A value that cannot be set costs that one property and a protocol line, not the load. An
    // enumeration with three names takes 0 to 2; a 3 from the file throws here and leaves the
    // property as it was.
    try {
        // An ordinal outside its enumeration would leave the property in a
        // state no code expects.
        if (value.kind == tkEnumeration && fp.prop->enumInfo &&
            (value.v.ordinal < 0 || value.v.ordinal >= fp.prop->enumInfo->names.size()))
            throw EInvalidValue(kInvalidValueText);
        WriteStoredValue(*fp.prop, element, value.v);
    } catch (...) {
        protocol(QStringLiteral("Loader Property Set Error: ") + entry->GetName() + QStringLiteral(" ") +
                 fp.prop->name);
    }
}

bool TPluvoLoader::keepsOwners(const TElement *e)
{
    return e->KeepsOwnersList();
}

void TPluvoLoader::AddNextElement(int index)
{
    addChildTo(dynamic_cast<TEntity *>(ActualElement()), index);
}

void TPluvoLoader::addChildTo(TEntity *entity, int index)
{
    // Children are always written before their entity, so a child's index
    // is below the entity's own; anything else is a damaged list, and taking
    // it could make an entity hold one of its owners. An element that keeps
    // no owners list can have only one holder, or it would be freed twice.
    TElement *child = nullptr;
    if (index >= 0 && index < m_actualRecord) {
        if (isHeld(index)) {
            HeldSlot &held = m_heldOf[size_t(index)];
            if (held.isOpen() && entity) {
                const OpenRecord &open = m_open[size_t(held.index)];
                // The entity gets a pointer straight into m_heldValues and must take what it needs
                // during this call, since closeOpen may empty that list right after. A negative
                // answer means it refuses, and the element is made instead.
                const int slot = entity->TakeChildRecord(
                    {m_fileClasses[size_t(open.classNumber)]->cls, m_heldValues.data() + open.first, open.count});
                if (slot >= 0) {
                    // From here on index means the place within the taker and no longer a position
                    // in m_open; recordElement relies on that.
                    held.taker = m_actualRecord;
                    held.index = slot;
                    closeOpen();
                    return;
                }
            }
            // Refused, or listed a second time: the element itself.
            if (held.isOpen() && !entity)
                child = nullptr;
            else
                child = recordElement(index);
        } else {
            child = m_container->Get(index);
        }
    }
    bool refused = !entity || !child;
    if (!refused && !keepsOwners(child)) {
        // The first entity to list such a child gets it. If records 5 and 8 both list it, 5 keeps
        // it, while 8 goes without and the protocol says so.
        refused = m_placedWithoutOwners.contains(child);
        m_placedWithoutOwners.insert(child);
    }
    if (refused) {
        protocol(QStringLiteral("Loader Error: ") + actualFileClass().entry->GetName() +
                 QStringLiteral(" element ") + QString::number(index));
        return;
    }
    // An entity may refuse a child by throwing, as a class list does with a foreign element; the
    // load then goes on without that child.
    try {
        entity->AddElement(child);
    } catch (...) {
    }
}

// Sets the references that readReference put off, in the order they were met. A number that still
// lies beyond the last record names nothing, and is reported instead of being set.
void TPluvoLoader::resolvePending()
{
    for (const PendingReference &p : m_pending) {
        if (p.index < m_container->GetCount()) {
            // A record the referring entity took as values: it answers for
            // it itself (a set makes the last of them current, as adding
            // elements would).
            if (isHeld(p.index) && m_heldOf[size_t(p.index)].taker == p.record)
                continue;
            Value v;
            v.kind = tkClass;
            v.v.object = recordElement(p.index);
            setPropertyOf(m_container->Get(p.record), p.entry, *p.prop, v);
        } else {
            protocol(QStringLiteral("Loader Error: ") + p.entry->GetName() + QStringLiteral(" ClassProperty ") +
                     p.prop->entry->GetName());
        }
    }
    m_pending.clear();
}

// -------------------------------------------------------------- TStreamLoader

PLUVO_DEFINE_CLASS_NOPROPS(TStreamLoader, TPluvoLoader, "ModelFileReader")

TStreamLoader::TStreamLoader() = default;
TStreamLoader::~TStreamLoader() = default;

void TStreamLoader::DoIt()
{
    if (m_fileName.isEmpty())
        throw EBadStreamName(QStringLiteral("Chybné jméno souboru : ") + m_fileName + QStringLiteral(" !"));
    // Read as the records need it: the file is never held whole.
    QFile file;
    openForReading(m_fileName, file);
    TValueReader reader(&file, file.size());
    reader.SetTextPool(true);
    // m_reader points to a local object, so each way out of this function sets it back to null.
    // The handlers do so themselves because they still need the reader for the offset of the
    // error.
    m_reader = &reader;
    m_lastReported = 0;
    m_nesting = 0;
    m_windowTurnCount = 0;
    m_sinceTurn.start();
    try {
        char magic[4];
        reader.ReadRaw(magic, 4);
        if (memcmp(magic, "TPF0", 4) == 0) {
            m_reader = nullptr;
            // Closed first, because the old loader opens the same file again by name and reads it
            // from the start.
            file.close();
            UseOldLoader();
            return;
        }
        if (memcmp(magic, "ZUK0", 4) != 0) {
            m_reader = nullptr;
            throw EBadStream(m_fileName + QStringLiteral(" ... neznámý typ souboru"));
        }
        TPluvoLoader::DoIt();
    } catch (const EStreamReadError &e) {
        m_reader = nullptr;
        throw EStreamReadError(e.message() + located(m_fileName, reader.ErrorOffset()));
    } catch (const EInvalidValue &e) {
        m_reader = nullptr;
        throw EInvalidValue(e.message() + located(m_fileName, reader.ErrorOffset()));
    } catch (...) {
        m_reader = nullptr;
        throw;
    }
    m_reader = nullptr;
}

void TStreamLoader::UseOldLoader()
{
    TLoader old(m_fileName);
    old.DoIt();
    SetOutput(old.Output());
}

qint64 TStreamLoader::GetGaugeMax()
{
    return m_reader ? m_reader->Size() : 0;
}

void TStreamLoader::UpdateGauge()
{
    const qint64 pos = m_reader->Position();
    const bool windowsTurn = m_windowTurns && m_sinceTurn.elapsed() >= kWindowTurnMs;
    const bool gauge = pos - m_lastReported >= kGaugeStep;
    if (!gauge && !windowsTurn)
        return;
    if (gauge) {
        // Rounded down to a whole step so that reports stay on multiples of it: at 250000 the
        // value kept is 204800, and the next report is due from 307200, however large the records
        // in between.
        m_lastReported = pos - pos % kGaugeStep;
        SetProgress(int(std::min<qint64>(pos, std::numeric_limits<int>::max())));
        SetProgressText(QString::number(pos) + QStringLiteral(" bytů z celkových ") +
                        QString::number(m_reader->Size()));
    }
    ProcessPendingMessages();
    if (windowsTurn) {
        // The loaded elements are the loader's own until the load ends:
        // nothing a window does meanwhile reaches them.
        ProcessWindowEvents();
        ProcessPendingMessages();
        ++m_windowTurnCount;
        // Restarted after the windows have had their turn, so the time they used does not count
        // towards the next one.
        m_sinceTurn.start();
    }
}

// The three texts are not used, but they have to be read so that what follows starts at the right
// byte.
void TStreamLoader::LoadInfo()
{
    m_reader->ReadString(); // product word
    m_reader->ReadString(); // version
    m_reader->ReadString(); // comment
}

void TStreamLoader::LoadClass()
{
    const QString name = m_reader->ReadString();
    m_reader->ReadInteger(); // the saver's class number; records number themselves
    AddClass(name);
    m_reader->ReadListBegin();
    while (!m_reader->EndOfList()) {
        const QString prop = m_reader->ReadString();
        int kind = m_reader->ReadInteger();
        // Both character kinds are read by the one tkWChar case in readValue; there the property's
        // own kind decides whether an 8-bit or a 16-bit value is set.
        if (kind == tkChar)
            kind = tkWChar;
        AddClassProperty(prop, kind);
    }
}

// Reads one list in which -1 announces a class and another number is the class of a record. After
// the class number come the record's own number, its properties and its children. References can
// hold such a list themselves, so this calls itself by way of LoadProperties and readReference.
void TStreamLoader::LoadAll()
{
    m_reader->ReadListBegin();
    while (!m_reader->EndOfList()) {
        const qint32 n = m_reader->ReadInteger();
        if (n == -1) {
            LoadClass();
        } else {
            NewElement(n);
            const qint32 index = m_reader->ReadInteger();
            // Child lists and references use these numbers as container places, so a file whose
            // numbering slips is given up here before it can link the wrong elements.
            if (index != m_container->GetCount() - 1)
                damaged("Chybné pořadové číslo elementu");
            const int record = m_actualRecord;
            LoadProperties();
            LoadElements();
            // Set when the record is complete, after records nested in it. At the end of a nested
            // list it therefore names the last record of that list, which is what readReference
            // returns.
            m_lastElementIndex = index;
            if (m_nesting == 0) {
                m_previousTopRecord = m_lastTopRecord;
                m_lastTopRecord = record;
            }
        }
        UpdateGauge();
    }
}

TPluvoLoader::Value TStreamLoader::readValue(const FileProp &fp)
{
    Value out;
    const int t = fp.ownKind;
    switch (fp.fileKind) {
    case tkInteger:
    case tkEnumeration:
    case tkSet: {
        const qint32 i = m_reader->ReadInteger();
        if (fp.convert) {
            out.kind = t;
            out.v.text = QString::number(i);
        } else {
            out.kind = fp.fileKind;
            out.v.ordinal = i;
        }
        return out;
    }
    case tkWChar: {
        const QChar c = m_reader->ReadChar();
        if (fp.convert) {
            out.kind = t;
            out.v.text = QString(c);
        } else if (t == tkChar) {
            out.kind = tkChar;
            out.v.ordinal = CharToAnsi(c);
        } else {
            out.kind = tkWChar;
            out.v.ordinal = c.unicode();
        }
        return out;
    }
    case tkFloat: {
        const double d = m_reader->ReadFloat();
        if (fp.convert) {
            out.kind = t;
            out.v.text = FloatToText(d);
        } else {
            out.kind = tkFloat;
            out.v.real = d;
        }
        return out;
    }
    case tkString:
    case tkLString:
    case tkUString: {
        const QString s = m_reader->ReadString();
        if (!fp.convert) {
            // A text of an older kind for a tkUString property is given the property's kind, or
            // setPropertyOf would drop it for the difference.
            out.kind = t == tkUString ? tkUString : fp.fileKind;
            out.v.text = s;
            return out;
        }
        switch (t) {
        case tkInteger:
        case tkEnumeration:
        case tkSet: {
            bool ok = false;
            const qint64 n = WholeNumberOf(s, &ok);
            out.kind = t;
            // A text that is no whole number, or lies outside 32 bits like 99999999999, gives 0
            // and not a cut-off value.
            out.v.ordinal =
                (ok && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
                    ? n
                    : 0;
            break;
        }
        case tkChar:
            out.kind = tkChar;
            out.v.ordinal = s.isEmpty() ? quint8('-') : CharToAnsi(s[0]);
            break;
        case tkFloat:
            out.kind = tkFloat;
            out.v.real = ParseFloatAnySeparator(s);
            break;
        default:
            // The text has been read already, so the next read starts where it should; the kind
            // left at 0 tells LoadProperties to set nothing.
            break; // nothing to set
        }
        return out;
    }
    default:
        return out; // kinds without a value form: nothing follows
    }
}

// Reads a reference in one of its forms: -1 for none, -2 for a record list that follows in place,
// 0 and up for a record number. Other negative numbers are reported and read as none. When
// deferred comes back true the null result means not yet known, and the caller must leave the
// property alone.
TElement *TStreamLoader::readReference(const FileProp &fp, bool &deferred)
{
    deferred = false;
    const qint32 r = m_reader->ReadInteger();
    const int count = m_container->GetCount();
    if (r == -1)
        return nullptr;
    if (r == -2) {
        // Each level goes through LoadAll again and uses stack, so a damaged file must be stopped
        // before the recursion exhausts it.
        if (m_nesting >= kMaxNesting)
            damaged("Příliš hluboko vnořené odkazy na elementy");
        ++m_nesting;
        // The nested records overwrite these three. Without putting them back, the value would be
        // set on the last nested record instead of the one that holds the reference.
        const int actualClass = m_actualClass;
        const int actualRecord = m_actualRecord;
        const int propertyIndex = m_actualPropertyIndex;
        LoadAll();
        m_actualClass = actualClass;
        m_actualRecord = actualRecord;
        m_actualPropertyIndex = propertyIndex;
        --m_nesting;
        // With 5 records before the nested list and two in it, the last one is 6 and is the
        // target. If the list was empty, the number is still that of an earlier record, below 5,
        // and there is no target.
        if (m_lastElementIndex < count || m_lastElementIndex >= m_container->GetCount())
            return nullptr; // the nested list held no element
        TElement *target = m_container->Get(m_lastElementIndex);
        target->SetID(-1);
        return target;
    }
    if (r >= 0 && r < count) {
        if (isHeld(r) && m_heldOf[size_t(r)].isOpen()) {
            // Whoever lists it decides what it becomes: set once
            // everything is read.
            m_pending.push_back({m_actualRecord, &fp, actualFileClass().entry, r});
            deferred = true;
            return nullptr;
        }
        return recordElement(r);
    }
    if (r >= count) {
        // A record still to come (an element of the tree that the saver
        // reached after the reference): set once everything is read.
        m_pending.push_back({m_actualRecord, &fp, actualFileClass().entry, r});
        deferred = true;
        return nullptr;
    }
    protocol(QStringLiteral("Loader Error: ") + actualFileClass().entry->GetName() +
             QStringLiteral(" ClassProperty ") + fp.entry->GetName());
    return nullptr;
}

// Keeps a held record's value. Whole numbers and texts go directly into m_heldValues, other kinds
// by way of readValue and holdValue. The value is read before its kind is compared, because the
// stream has to move past it even when it is not kept.
void TStreamLoader::readHeldValue(const FileProp &fp)
{
    const int own = int(fp.prop ? fp.prop->kind : 0);
    if (!fp.convert && fp.trueIndex >= 0 && fp.writable) {
        switch (fp.fileKind) {
        case tkInteger:
        case tkEnumeration:
        case tkSet: {
            const qint32 i = m_reader->ReadInteger();
            if (own == fp.fileKind) {
                RecordValue &held = newHeldValue(fp);
                held.kind = fp.fileKind;
                held.ordinal = i;
            }
            return;
        }
        case tkString:
        case tkLString:
        case tkUString: {
            const int kind = own == tkUString ? tkUString : fp.fileKind;
            QString s = m_reader->ReadString();
            if (own == kind) {
                RecordValue &held = newHeldValue(fp);
                held.kind = kind;
                held.text = std::move(s);
            }
            return;
        }
        default:
            break;
        }
    }
    holdValue(fp, readValue(fp));
}

void TStreamLoader::LoadProperties()
{
    m_reader->ReadListBegin();
    const FileClass &fc = actualFileClass();
    bool held = isHeld(m_actualRecord);
    while (!m_reader->EndOfList()) {
        const qint32 q = m_reader->ReadInteger();
        // The number is a position in the class's property list as given in the file. Without a
        // known property there is no kind, so the length of the value is unknown and reading
        // cannot go on.
        if (q < 0 || q >= int(fc.props.size()))
            damaged("Chybné číslo vlastnosti elementu");
        const FileProp &fp = fc.props[size_t(q)];
        m_actualPropertyIndex = q;
        if (held) {
            if (fp.fileKind != tkClass) {
                readHeldValue(fp);
                continue;
            }
            // Values read so far are set now and the rest go directly to the element. For a
            // number, a text and then a reference, the first two are held and set here, and the
            // reference follows on the finished element.
            makeHeld(m_actualRecord); // a reference: the element is needed
            held = false;
        }
        if (fp.fileKind == tkClass) {
            // Only this reference's own deferral counts: the records nested
            // in it may defer references of their own.
            bool deferred = false;
            Value v;
            v.kind = tkClass;
            v.v.object = readReference(fp, deferred);
            if (!deferred)
                SetProperty(fp, v);
        } else {
            const Value v = readValue(fp);
            if (v.kind != 0)
                SetProperty(fp, v);
        }
    }
}

void TStreamLoader::LoadElements()
{
    const qint32 n = m_reader->ReadInteger();
    // Only the low byte counts: 0 and 256 both mean that no list follows, 1 means that one does.
    if ((n & 0xFF) == 0)
        return;
    if (isHeld(m_actualRecord))
        makeHeld(m_actualRecord); // a record with children of its own
    m_reader->ReadListBegin();
    // The entity is looked up once for its whole list of children.
    auto *entity = dynamic_cast<TEntity *>(ActualElement());
    // If the record is no entity, addChildTo reports the indexes one by one, and the list is still
    // read to its end so that the next record starts in the right place.
    while (!m_reader->EndOfList())
        addChildTo(entity, m_reader->ReadInteger());
}

// ---------------------------------------------------------------------- TLoad

PLUVO_DEFINE_CLASS_NOPROPS(TLoad, TStreamLoader, "ModelFileReader")

// -------------------------------------------------------------------- TLoader

PLUVO_DEFINE_CLASS_NOPROPS(TLoader, TTool, "ModelFileReader")

TLoader::TLoader()
{
    SetName(QStringLiteral("PLUVO.ZUK"));
}

TLoader::TLoader(const QString &fileName)
{
    SetName(fileName);
}

// Reads the older format, where each element follows its class name and loads itself. A bad name
// or mark throws, but once reading has begun, an unknown class or a failure is shown to the user,
// the elements read are freed and Output stays empty.
void TLoader::DoIt()
{
    SetOutput(nullptr);
    const QString name = GetName();
    port::host().setBusy(true);
    // Its destructor ends the busy state on each way out, by return or by exception.
    struct BusyOff {
        ~BusyOff() { port::host().setBusy(false); }
    } busyOff;
    if (name.isEmpty())
        throw EBadStreamName(QStringLiteral("Chybné jméno streamu : ") + name + QStringLiteral(" !"));
    const QByteArray data = readWholeFile(name);
    TValueReader reader(data);
    char magic[4] = {};
    // The size is tested first, so a file shorter than four bytes is reported as a bad format and
    // not as a read error.
    if (data.size() < 4 || (reader.ReadRaw(magic, 4), memcmp(magic, "TPF0", 4) != 0))
        throw EBadStream(QStringLiteral("Invalid stream format") + located(name, 0));
    TQuickEntity container;
    QString className;
    try {
        reader.ReadListBegin();
        while (!reader.EndOfList()) {
            // Emptied before the read, so that a failure in reading the name is not reported under
            // the previous element's class.
            className.clear();
            className = reader.ReadString();
            const ClassInfo *c = GetRegisteredClass(className);
            if (!c || !c->create) {
                port::host().showMessage(QStringLiteral("Neregistrovaný element: ") + className, QString(),
                                         port::MsgIcon::Error);
                freeElements(container);
                return;
            }
            TElement *e = c->create();
            try {
                e->Load(reader, &container); // its children are among those read before it
            } catch (...) {
                container.AddElement(e); // freed with the rest
                throw;
            }
            container.AddElement(e);
        }
    } catch (const std::exception &e) {
        port::host().showMessage(QStringLiteral("Chyba při čtení elementu: ") + className +
                                     QStringLiteral(" - ") + ExceptionText(e) +
                                     located(name, reader.ErrorOffset()),
                                 QString(), port::MsgIcon::Error);
        freeElements(container);
        return;
    }
    // Children come before the element that holds them, so the last one read is the root. Clearing
    // the container next lets go of the elements without freeing them.
    SetOutput(container.GetCount() > 0 ? container.Get(container.GetCount() - 1) : nullptr);
    container.Clear();
}

// ------------------------------------------------------------------- helpers

void KeepRecordsAsValues(const ClassInfo &c)
{
    auto &held = heldClasses();
    // Adding a class a second time changes nothing.
    if (std::find(held.begin(), held.end(), &c) == held.end())
        held.push_back(&c);
}

// Null stands for a load that threw as well as for a file without an element; callers who need the
// reason have to run a loader themselves.
TElement *LoadModelFile(const QString &fileName)
{
    TLoad loader(fileName);
    try {
        loader.DoIt();
        return loader.Output();
    } catch (...) {
        return nullptr;
    }
}

TElement *LoadModelFileGivingWindowTurns(const QString &fileName, int *turns)
{
    TLoad loader(fileName);
    loader.SetGivesWindowTurns(true);
    TElement *loaded = nullptr;
    try {
        loader.DoIt();
        loaded = loader.Output();
    } catch (...) {
    }
    // Filled in after a failed load too, with the turns given up to that point; callers that do
    // not want the count pass null.
    if (turns)
        *turns = loader.WindowTurns();
    return loaded;
}

void RegisterModelFileClasses()
{
    RegisterElementClasses<TSaver, TSave, TLoad, TLoader>();
    // Callers create the savers and loaders as TSave and TLoad.
    LeaveUnregistered<TPluvoSaver, TStreamSaver, TPluvoLoader, TStreamLoader>();
}

} // namespace pluvo
