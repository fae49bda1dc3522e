/*
 * Wraps the dBASE engine's tables as elements, once for attribute tables and once for scripts.
 * TDatasetElement owns its table from construction and reports failures by an error code, while
 * TDBTableElement makes its table on first use and runs most operations through guarded, which
 * turns engine exceptions into a message and an error flag. Activating a script table opens the
 * file and builds one definition and one value element for each column, matched by position from
 * then on. Values pass from the record to the elements in RestoreFields and back in
 * SetStoreFields. A script changes a record by Edit or Append, then StoreFields, then Post.
 */
#include "platform/exchange/dbase/e_DatasetElement.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/port/ui/Host.h"

#include <QDate>
#include <QFileInfo>

namespace pluvo {

// The NOPROPS form serves the two collections, which declare no properties of their own. The other
// classes each have a declareProperties below.
PLUVO_DEFINE_CLASS(TDatasetElement, TOwnerEntity, "e_DatasetElement")
PLUVO_DEFINE_CLASS(TDBFieldDefElement, TOwnerElement, "e_DatasetElement")
PLUVO_DEFINE_CLASS_NOPROPS(TDBFieldsCollection, TOwnerEntity, "e_DatasetElement")
PLUVO_DEFINE_CLASS_NOPROPS(TDBFieldDefsCollection, TOwnerEntity, "e_DatasetElement")
PLUVO_DEFINE_CLASS(TDBTableElement, TFileBasedEntity, "e_DatasetElement")

void TDatasetElement::declareProperties(PropertyTable<TDatasetElement> &t)
{
    t.readOnly("No_BDE", &Self::No_BDE);
    t.add("Error", &Self::Error, &Self::SetError);
}

void TDBFieldDefElement::declareProperties(PropertyTable<TDBFieldDefElement> &t)
{
    t.add("Field_DataType", &Self::Field_DataType, &Self::SetField_DataType);
    t.add("Field_NativeDataType", &Self::Field_NativeDataType, &Self::SetField_NativeDataType);
    t.add("Field_Size", &Self::Field_Size, &Self::SetField_Size);
    t.add("Field_Precision", &Self::Field_Precision, &Self::SetField_Precision);
}

// Several properties are commands carried out by assignment. Next, Edit and Append act on true,
// while EmptyTable, StoreFields and Post ignore the assigned value, so assigning false runs them
// as well. Reading EmptyTable only asks a question, assigning it deletes records.
void TDBTableElement::declareProperties(PropertyTable<TDBTableElement> &t)
{
    t.readOnly("Fields", &Self::Fields);
    t.readOnly("FieldDefs", &Self::FieldDefs);
    t.add("Active", &Self::Active, &Self::SetActive);
    t.readOnly("EOF", &Self::Eof);
    t.writeOnly("Next", &Self::SetNext);
    t.readOnly("RecordCount", &Self::RecordCount);
    t.add("RecNo", &Self::RecNo, &Self::SetRecNo);
    t.add("Edit", &Self::Edit, &Self::SetEdit);
    t.writeOnly("Append", &Self::SetAppend);
    t.add("EmptyTable", &Self::EmptyTable, &Self::SetEmptyTable);
    t.writeOnly("StoreFields", &Self::SetStoreFields);
    t.writeOnly("Post", &Self::SetPost);
}

namespace {

// A number field without decimals of up to nine digits holds whole
// numbers: scripts get it as an integer, as its definition's type says.
bool holdsWholeNumbers(const bde::FieldDef &def)
{
    switch (def.type) {
    case bde::FieldType::SmallInt:
    case bde::FieldType::Integer:
    case bde::FieldType::AutoInc:
        return true;
    case bde::FieldType::Float:
        // Nine digits reach 999,999,999, which fits a 32-bit integer, while ten digits could pass
        // 2,147,483,647. A field of size 9 without decimals is therefore whole, and one of size 10
        // stays a float.
        return def.decimals == 0 && def.size > 0 && def.size <= 9;
    default:
        return false;
    }
}

// Whole numbers are settled first, because a Float field of size 5 without decimals would
// otherwise come out as ftFloat. Types without a case, memos among them, give ftUnknown.
TFieldType fieldTypeOf(const bde::FieldDef &def)
{
    if (holdsWholeNumbers(def))
        return def.type == bde::FieldType::SmallInt ? ftSmallint : ftInteger;
    switch (def.type) {
    case bde::FieldType::String:
        return ftString;
    case bde::FieldType::Float:
        return ftFloat;
    case bde::FieldType::Money:
        return ftCurrency;
    case bde::FieldType::Bcd:
        return ftBCD;
    case bde::FieldType::Date:
        return ftDate;
    case bde::FieldType::Logical:
        return ftBoolean;
    default:
        return ftUnknown;
    }
}

// Types without a letter here give a null character, which callers can tell from a real one.
QChar dbaseLetterOf(bde::FieldType type)
{
    switch (type) {
    case bde::FieldType::String:
        return QLatin1Char('C');
    case bde::FieldType::Date:
        return QLatin1Char('D');
    case bde::FieldType::Logical:
        return QLatin1Char('L');
    case bde::FieldType::Memo:
        return QLatin1Char('M');
    case bde::FieldType::Float:
        return QLatin1Char('N');
    default:
        return QChar();
    }
}

// The value element of a field (its class by the field's type) holding
// the value.
TTypeElement *newFieldValue(const bde::FieldDef &def, const QVariant &value)
{
    // An invalid value, as used when there is no record, gives 0, false or an empty text according
    // to the field, so the element always exists. Dates become ISO text, because they are held in
    // a string element.
    if (holdsWholeNumbers(def))
        return TIntegerElement::CreateAll(def.name, value.isValid() ? qint32(value.toLongLong()) : 0);
    if (def.type == bde::FieldType::Logical)
        return TBooleanElement::CreateAll(def.name, value.toBool());
    if (def.type == bde::FieldType::Float || def.type == bde::FieldType::Money || def.type == bde::FieldType::Bcd)
        return TFloatElement::CreateAll(def.name, value.toDouble());
    return TStringElement::CreateAll(def.name, def.type == bde::FieldType::Date ? value.toDate().toString(Qt::ISODate)
                                                                                 : value.toString());
}

// The branches must stay in step with newFieldValue, which picked the element's class by the same
// tests. A type moved in one function only would be written through the wrong setter.
void setFieldValue(TTypeElement &element, const bde::FieldDef &def, const QVariant &value)
{
    if (holdsWholeNumbers(def))
        element.SetAsInteger(value.isValid() ? qint32(value.toLongLong()) : 0);
    else if (def.type == bde::FieldType::Logical)
        element.SetAsBoolean(value.toBool());
    else if (def.type == bde::FieldType::Float || def.type == bde::FieldType::Money ||
             def.type == bde::FieldType::Bcd)
        element.SetAsFloat(value.toDouble());
    else if (def.type == bde::FieldType::Date)
        element.SetAsString(value.toDate().toString(Qt::ISODate));
    else
        element.SetAsString(value.toString());
}

// The value of the element for the field; an empty date text is a blank
// date, a text in the Czech day order is taken as well.
QVariant fieldValueOf(const TTypeElement &element, const bde::FieldDef &def)
{
    if (holdsWholeNumbers(def))
        return element.GetAsInteger();
    if (def.type == bde::FieldType::Logical)
        return element.GetAsBoolean();
    if (def.type == bde::FieldType::Float || def.type == bde::FieldType::Money || def.type == bde::FieldType::Bcd)
        return element.GetAsFloat();
    const QString text = element.GetAsString();
    if (def.type == bde::FieldType::Date) {
        // An invalid QVariant stands for a blank date. Both "2024-05-03" and "3.5.2024" give the
        // third of May, with the ISO form tried first, and a text that fits neither form is stored
        // as blank too.
        if (text.trimmed().isEmpty())
            return QVariant();
        QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (!date.isValid())
            date = QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
        return date.isValid() ? QVariant(date) : QVariant();
    }
    return text;
}

} // namespace

// The switch is read again before each transfer of fields, so a change made while a table is open
// applies from the next transfer on.
void TakeTransliterationSwitch(bde::Table &table)
{
    table.setTransliterate(BDETransLiterateSwitch());
}

// ---------------------------------------------------------------- data set

TDatasetElement::TDatasetElement() : m_table(std::make_unique<bde::Table>()), m_noBde(NoBDESwitch()) {}

TDatasetElement::~TDatasetElement()
{
    if (m_table->active())
        m_table->close();
}

QString TDatasetElement::TableName() const
{
    // A table without a name gives an empty text. Otherwise a relative path is resolved against
    // the current directory.
    return m_table->tableName().isEmpty() ? QString() : QFileInfo(m_table->filePath()).absoluteFilePath();
}

void TDatasetElement::SetTableName(const QString &path)
{
    m_table->setTableName(path);
}

bool TDatasetElement::ReadOnly() const
{
    return m_table->readOnly();
}

void TDatasetElement::SetReadOnly(bool readOnly)
{
    m_table->setReadOnly(readOnly);
}

// Gives the physical record number, or -1 with the reason in the error code: NoRecord for a closed
// table or no current record, EngineError when the engine throws. The code is reset on entry, so
// it speaks only of the latest call.
int TDatasetElement::RecNo()
{
    m_error = NoError;
    try {
        const quint32 record = m_table->active() ? m_table->physicalRecNo() : 0;
        if (record > 0)
            return int(record);
        m_error = NoRecord;
    } catch (const bde::BdeError &) {
        m_error = EngineError;
    }
    return -1;
}

void TDatasetElement::SetRecNo(int recNo)
{
    m_error = NoError;
    try {
        // The sign is tested before the cast, since -1 would turn into 4,294,967,295. The table is
        // asked to move only when it is open.
        if (recNo <= 0 || !m_table->active() || !m_table->setPhysicalRecNo(quint32(recNo)))
            m_error = NoRecord;
    } catch (const bde::BdeError &) {
        m_error = EngineError;
    }
}

int TDatasetElement::RecordCount()
{
    m_error = NoError;
    try {
        if (m_table->active())
            return m_table->recordCount();
        // A closed table counts as EngineError here, whereas RecNo and SetRecNo report it as
        // NoRecord.
        m_error = EngineError;
    } catch (const bde::BdeError &) {
        m_error = EngineError;
    }
    return -1;
}

// ---------------------------------------------------------------- field definition

void TDBFieldDefElement::SetByFieldDef(const bde::FieldDef &def)
{
    SetName(def.name);
    m_dataType = fieldTypeOf(def);
    m_size = def.size;
    m_precision = def.decimals;
}

void TDBFieldDefElement::SetByDbfFieldDef(const bde::FieldDef &def)
{
    // The common part is filled first and the dBASE letter added to it. Definitions made by
    // SetByFieldDef alone keep their native type unset.
    SetByFieldDef(def);
    m_nativeType = dbaseLetterOf(def.type);
}

// ---------------------------------------------------------------- table for scripts

TDBTableElement::TDBTableElement() : m_noBde(NoBDESwitch()) {}

TDBTableElement::~TDBTableElement()
{
    // The table is created on demand, so there may be none to close.
    if (m_tab && m_tab->active())
        m_tab->close();
}

bde::Table *TDBTableElement::Tab()
{
    if (!m_tab)
        m_tab = std::make_unique<bde::Table>();
    return m_tab.get();
}

bool TDBTableElement::LoadFromFile(const QString &fileName)
{
    // Only the name is noted here. The file is opened by SetActive, so the returned true does not
    // mean that it exists or can be read.
    Tab()->setTableName(fileName);
    SetName(fileName);
    return true;
}

TDBFieldsCollection *TDBTableElement::Fields()
{
    // A collection already among the children is taken over before a new one is added, so the
    // element does not end up with two. The pointer is then kept to spare the search.
    if (!m_fields) {
        auto *found = ElementAs<TDBFieldsCollection>(FindElementClass(TDBFieldsCollection::staticClass()));
        if (!found) {
            found = new TDBFieldsCollection;
            AddElement(found);
        }
        m_fields = found;
    }
    return m_fields.get();
}

TDBFieldDefsCollection *TDBTableElement::FieldDefs()
{
    if (!m_fieldDefs) {
        auto *found = ElementAs<TDBFieldDefsCollection>(FindElementClass(TDBFieldDefsCollection::staticClass()));
        if (!found) {
            found = new TDBFieldDefsCollection;
            AddElement(found);
        }
        m_fieldDefs = found;
    }
    return m_fieldDefs.get();
}

// Only engine errors are caught, and the caller carries on after them. A caller that depends on
// success has to check the table's state itself, as SetActive does.
template <typename Operation> void TDBTableElement::guarded(Operation &&operation)
{
    try {
        operation();
    } catch (const bde::BdeError &e) {
        SetError(1);
        port::host().showMessage(QStringLiteral("DB: ") + e.message(), QString(), port::MsgIcon::None);
    }
}

bool TDBTableElement::Active() const
{
    return m_tab && m_tab->active();
}

void TDBTableElement::SetActive(bool active)
{
    // Closing leaves the value elements and definitions in place, so the last values can still be
    // read. They are freed at the next activation.
    if (!active) {
        if (m_tab)
            m_tab->close();
        return;
    }
    SetError(0);
    // Both collections are emptied before opening. Otherwise a second activation would append the
    // columns again and break the match between element and column positions.
    Fields()->FreeAll();
    FieldDefs()->FreeAll();
    bde::Table *tab = Tab();
    guarded([&] {
        if (tab->active())
            tab->close();
        tab->setTableName(GetFileName());
        tab->open();
    });
    // An exception from open was already swallowed by guarded, so the table's own state decides
    // whether there are columns to describe.
    if (!tab->active()) {
        SetError(1);
        return;
    }
    for (int i = 0; i < tab->fieldCount(); ++i) {
        auto *def = new TDBFieldDefElement;
        if (m_noBde)
            def->SetByDbfFieldDef(tab->fieldDef(i));
        else
            def->SetByFieldDef(tab->fieldDef(i));
        FieldDefs()->AddElement(def);
    }
    fillFieldElements();
}

void TDBTableElement::fillFieldElements()
{
    bde::Table *tab = Tab();
    TakeTransliterationSwitch(*tab);
    // An empty table is at its beginning and its end at once. The elements are still made then,
    // with blank values, so that scripts find every column.
    const bool hasRecord = !tab->eof() || !tab->bof();
    for (int i = 0; i < tab->fieldCount(); ++i)
        Fields()->AddElement(newFieldValue(tab->fieldDef(i), hasRecord ? tab->field(i).value() : QVariant()));
}

bool TDBTableElement::Eof() const
{
    // A missing or closed table counts as being at its end, so a script that loops until EOF
    // stops.
    return !m_tab || !m_tab->active() || m_tab->eof();
}

void TDBTableElement::SetNext(bool move)
{
    if (move && Active())
        guarded([&] { m_tab->next(); });
    // The elements are loaded again even when no move was asked for, so assigning false rereads
    // the current record and drops changes not yet stored.
    RestoreFields();
}

int TDBTableElement::RecordCount() const
{
    return Active() ? m_tab->recordCount() : 0;
}

int TDBTableElement::RecNo() const
{
    return Active() ? m_tab->recNo() : 0;
}

void TDBTableElement::SetRecNo(int recNo)
{
    // Only the table moves. The elements keep the values of the earlier record until RestoreFields
    // runs, for example through SetNext.
    if (Active())
        guarded([&] { m_tab->setRecNo(recNo); });
}

bool TDBTableElement::Edit() const
{
    // A record being appended is in the Insert state, so this is false for it.
    return Active() && m_tab->state() == bde::DataSetState::Edit;
}

void TDBTableElement::SetEdit(bool edit)
{
    if (edit && Active())
        guarded([&] { m_tab->edit(); });
}

void TDBTableElement::SetAppend(bool append)
{
    if (!append || !Active())
        return;
    guarded([&] { m_tab->append(); });
    // The new record's values replace those of the record before, so the script starts from them
    // and not from a copy of the old row.
    RestoreFields();
}

bool TDBTableElement::EmptyTable() const
{
    // Also true when a table with records has moved past its last one, so it tells whether there
    // is a current record to read more than whether the file is empty.
    return !Active() || m_tab->recordCount() == 0 || m_tab->eof();
}

void TDBTableElement::SetEmptyTable(bool)
{
    if (Active())
        guarded([&] { m_tab->emptyTable(); });
}

void TDBTableElement::SetStoreFields(bool)
{
    if (!Active())
        return;
    TDBFieldsCollection *fields = Fields();
    TakeTransliterationSwitch(*m_tab);
    guarded([&] {
        // Scripts can reach the collection, so its count may differ from the number of columns,
        // and the smaller one is used. An element that is no value is skipped without shifting the
        // others. If a field throws, those before it are already set and the rest are left alone.
        const int count = std::min(fields->GetCount(), m_tab->fieldCount());
        for (int i = 0; i < count; ++i)
            if (auto *value = ElementAs<TTypeElement>(fields->Get(i)))
                m_tab->field(i).setValue(fieldValueOf(*value, m_tab->fieldDef(i)));
    });
}

void TDBTableElement::SetPost(bool)
{
    if (Active())
        guarded([&] { m_tab->post(); });
}

void TDBTableElement::RestoreFields()
{
    if (!Active())
        return;
    TDBFieldsCollection *fields = Fields();
    TakeTransliterationSwitch(*m_tab);
    // A freshly appended record counts as a record even where the table is at both ends, as when
    // it is the first one. Without that test its values would be replaced by blanks.
    const bool hasRecord = m_tab->state() == bde::DataSetState::Insert || !m_tab->eof() || !m_tab->bof();
    const int count = std::min(fields->GetCount(), m_tab->fieldCount());
    for (int i = 0; i < count; ++i)
        if (auto *value = ElementAs<TTypeElement>(fields->Get(i)))
            setFieldValue(*value, m_tab->fieldDef(i), hasRecord ? m_tab->field(i).value() : QVariant());
}

// Only the elements are cleared, and the record changes once SetStoreFields and SetPost follow.
// The last branch serves both texts and dates, and an empty date text is stored as a blank date.
void TDBTableElement::ClearFields()
{
    TDBFieldsCollection *fields = Fields();
    for (int i = 0; i < fields->GetCount(); ++i) {
        auto *value = ElementAs<TTypeElement>(fields->Get(i));
        if (!value)
            continue;
        if (value->Is<TIntegerElement>())
            value->SetAsInteger(0);
        else if (value->Is<TBooleanElement>())
            value->SetAsBoolean(false);
        else if (value->Is<TFloatElement>())
            value->SetAsFloat(0);
        else
            value->SetAsString(QString());
    }
}

} // namespace pluvo
