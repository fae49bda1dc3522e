#include "forest/codelists/CiselnikTB.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/TypDatLHP.h"
#include "forest/codelists/e_DatabaseClass.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

namespace {

struct SlotInfo {
    const char *name;
    const char *file;
};

const SlotInfo kSlots[] = {
#define PLUVO_SLOT_INFO(name, file) {#name, file},
    PLUVO_CISELNIK_TB_SLOTS(PLUVO_SLOT_INFO)
#undef PLUVO_SLOT_INFO
};
static_assert(std::size(kSlots) == kTbSlotCount);

struct WrapperInfo {
    const char *property;
    TbSlot slot;
    const char *addressField; // nullptr: none set
    const char *nameField;
    const char *elementName;
};

const WrapperInfo kWrappers[] = {
#define PLUVO_WRAPPER_INFO(name, slot, address, nameField, elementName)                                      \
    {#name, TbSlot::slot, address, nameField, elementName},
    PLUVO_CISELNIK_TB_WRAPPERS(PLUVO_WRAPPER_INFO)
#undef PLUVO_WRAPPER_INFO
};
static_assert(std::size(kWrappers) == kTbWrapperCount);

// The program's own store, made on first need; like the facade it lives for
// the whole run.
tciselnik_TB *g_programStore = nullptr;
WeakRef<tciselnik_TB> g_unitStore;

} // namespace

PLUVO_DEFINE_CLASS(tciselnik_TB, TOwnerEntity, "ciselnik_TB")

void tciselnik_TB::declareProperties(PropertyTable<tciselnik_TB> &t)
{
    // Filled at run time, never stored.
#define PLUVO_SLOT_PROPERTY(name, file)                                                                      \
    t.add(#name, &Self::slotProperty<TbSlot::name>, &Self::setSlotProperty<TbSlot::name>).stored(false);
    PLUVO_CISELNIK_TB_SLOTS(PLUVO_SLOT_PROPERTY)
#undef PLUVO_SLOT_PROPERTY
#define PLUVO_WRAPPER_PROPERTY(name, slot, address, nameField, elementName)                                  \
    t.readOnly(#name, &Self::wrapperProperty<TbWrapper::name>);
    PLUVO_CISELNIK_TB_WRAPPERS(PLUVO_WRAPPER_PROPERTY)
#undef PLUVO_WRAPPER_PROPERTY
}

tciselnik_TB::tciselnik_TB() = default;

tciselnik_TB::~tciselnik_TB()
{
    if (g_programStore == this)
        g_programStore = nullptr;
}

QString tciselnik_TB::SlotName(TbSlot slot)
{
    return QString::fromLatin1(kSlots[size_t(slot)].name);
}

QString tciselnik_TB::ProgramFile(TbSlot slot)
{
    return QString::fromLatin1(kSlots[size_t(slot)].file);
}

QString tciselnik_TB::CodeListFolder()
{
    return ProgramFolder() + QStringLiteral("ciselnik");
}

TMujTFDQueryTTable *tciselnik_TB::SlotTable(TbSlot slot) const
{
    return m_slots[size_t(slot)].get();
}

void tciselnik_TB::SetTable(TbSlot slot, TMujTFDQueryTTable *table)
{
    m_slots[size_t(slot)] = table;
}

TMujTFDQueryTTable *tciselnik_TB::Table(TbSlot slot)
{
    if (TMujTFDQueryTTable *t = SlotTable(slot))
        return t;
    if (m_tried[size_t(slot)] || !OpensItself(slot))
        return nullptr;
    m_tried[size_t(slot)] = true;
    return openOwnTable(slot);
}

TMujTFDQueryTTable *tciselnik_TB::openOwnTable(TbSlot slot)
{
    const QString folder = CodeListFolder();
    QString file = ProgramFile(slot);
    // The short status names have a list of their own only in newer
    // installations; older ones read the status list a second time.
    if (slot == TbSlot::tb_ZVL_StatZkr && !bde::Database(folder).tableExists(file))
        file = ProgramFile(TbSlot::tb_ZVL_Stat);
    std::unique_ptr<TMujTFDQueryTTable> table(TMujTFDQueryTTable::CreateParadoxTable(folder, file));
    try {
        table->Open();
    } catch (const std::exception &) {
        return nullptr; // a missing or damaged list stays empty, without a message
    }
    TMujTFDQueryTTable *opened = table.get();
    m_ownTables.push_back(std::move(table));
    SetTable(slot, opened);
    return opened;
}

TDatabaseClass *tciselnik_TB::Wrapper(TbWrapper wrapper)
{
    ChildField<TDatabaseClass> &field = m_wrappers[size_t(wrapper)];
    if (TDatabaseClass *held = field.get())
        return held;
    const WrapperInfo &info = kWrappers[size_t(wrapper)];
    auto *w = static_cast<TDatabaseClass *>(TDatabaseClass::staticClass().create());
    w->SetDataSourceType(dstTable);
    // The slot as it is, not opened for this. A slot still empty copies the
    // program's file of its list, so the wrapper browses what the slot would
    // open; a slot only binding fills leaves the wrapper without a source.
    if (const TMujTFDQueryTTable *t = SlotTable(info.slot)) {
        w->SetDataSourcePath(t->DatabaseName());
        w->SetDataSource(t->ParadoxTable() ? t->ParadoxTable()->tableName() : t->TableName());
    } else if (OpensItself(info.slot)) {
        w->SetDataSourcePath(CodeListFolder());
        w->SetDataSource(ProgramFile(info.slot));
    }
    if (info.addressField) {
        w->SetAdressField(QString::fromLatin1(info.addressField));
        w->SetNameField(QString::fromLatin1(info.nameField));
        w->SetName(QString::fromLatin1(info.elementName));
    }
    field.replace(*this, w);
    return w;
}

int tciselnik_TB::VypORP(int kuKod)
{
    return OrpOfCadastralArea(Table(TbSlot::tb_KuOrpKraj), Table(TbSlot::tb_KU6b), Table(TbSlot::tbObce6),
                              kuKod);
}

tciselnik_TB *CurrentCiselnikTB()
{
    if (tciselnik_TB *unit = g_unitStore.get())
        return unit;
    if (!g_programStore)
        g_programStore = new tciselnik_TB;
    return g_programStore;
}

tciselnik_TB *GlobalCiselnikTB()
{
    if (CodeListsUseSqlite())
        port::showMessage(QStringLiteral("Je-li dbLite nesmí se volat cislenikP"));
    return CurrentCiselnikTB();
}

void SetGlobalCiselnikTB(tciselnik_TB *store)
{
    g_unitStore = store == g_programStore ? nullptr : store;
}

} // namespace pluvo
