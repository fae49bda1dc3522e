#include "platform/exchange/TopolObjectValues.h"

#include "platform/exchange/TopolAttributes.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <exception>

namespace pluvo {

namespace {

// The TopoL object classes that read their values as TTopoLElement does;
// derived classes may answer names their own way.
bool tovReadsAsTopolObject(const TElement &element)
{
    const ClassInfo *kind = &element.classInfo();
    return kind == &TTopolAreaElement::staticClass() || kind == &TTopolLineElement::staticClass() ||
           kind == &TTopolPointElement::staticClass() || kind == &TTopolTextElement::staticClass() ||
           kind == &TTopoLElement::staticClass();
}

} // namespace

QString TopolRecordFiles::FileOf(const TTopoLElement &object, const TElement *objectRegister)
{
    // As TTopoLElement::GetDBFName: the type of the object and the kind of
    // the first element registered under its number name the file.
    const auto *first = ElementAs<TTopoLElement>(object.GetFirstRegisteredElement());
    if (!first)
        return QString();
    const auto key = std::make_tuple(objectRegister, object.ObjectType().unicode(), first->Druh());
    auto it = m_files.find(key);
    if (it == m_files.end()) {
        const QString block = object.BlockName();
        it = m_files.emplace(key, block.isEmpty() ? QString() : TopolDBFFileName(block, object.ObjectType(), first->Druh()))
                 .first;
    }
    return it->second;
}

TopolAttributeTable *TopolRecordFiles::TableOf(TElement *objectRegister)
{
    if (objectRegister != m_lastRegister || !m_lastRegister) {
        auto *owner = dynamic_cast<TopolAttributeTableOwner *>(objectRegister);
        m_lastTable = owner ? owner->AttributeTable() : nullptr;
        m_lastRegister = objectRegister;
    }
    return m_lastTable;
}

bool TopolRecordFiles::ClassHasProperty(const ClassInfo &c, const QString &name)
{
    // A pass asks by the same few name texts again and again: the text
    // itself is recognised before any names are compared.
    for (const NameOfClass &known : m_names)
        if (known.c == &c && known.name.constData() == name.constData() && known.name.size() == name.size())
            return known.property;
    for (const NameOfClass &known : m_names)
        if (known.c == &c && known.name == name)
            return known.property;
    const bool property = c.property(name) != nullptr;
    m_names.push_back({&c, name, property});
    return property;
}

TopolObjectValues::TopolObjectValues(const TElement &element, TopolRecordFiles *files)
    : m_element(element)
    , m_files(files)
{
    if (tovReadsAsTopolObject(element))
        m_object = static_cast<const TTopoLElement *>(&element);
}

bool TopolObjectValues::recordFound()
{
    if (m_record == Record::NotSought) {
        m_record = Record::Missing;
        // As TTopoLElement::SetDBFRecord, with the register found once.
        TElement *objectRegister = m_object->GetObjectRegister();
        TopolAttributeTable *table = nullptr;
        if (m_files) {
            table = m_files->TableOf(objectRegister);
        } else if (auto *owner = dynamic_cast<TopolAttributeTableOwner *>(objectRegister)) {
            table = owner->AttributeTable();
        }
        try {
            const QString file = !table ? QString()
                                 : m_files ? m_files->FileOf(*m_object, objectRegister)
                                           : m_object->DBFName();
            if (table && table->SetForNameCislo(file, m_object->OrigNo())) {
                m_table = table;
                m_record = Record::Found;
            }
        } catch (const std::exception &) {
        }
    }
    return m_record == Record::Found;
}

QString TopolObjectValues::Value(const QString &name)
{
    return read(name, nullptr);
}

QString TopolObjectValues::ValueOrNumber(const QString &name, std::optional<double> &number)
{
    number.reset();
    return read(name, &number);
}

QString TopolObjectValues::read(const QString &name, std::optional<double> *number)
{
    if (!m_object)
        return m_element.GetPropertyStringByName(name);
    if (m_files && !m_files->ClassHasProperty(m_object->classInfo(), name)) {
        // A name the class does not publish: no record field comes before
        // the properties and the object has no value of its own by it, so
        // the attached list answers, then the record.
        const TProperties *list = m_object->Properties();
        QString attached = list ? list->GetPropertyStringByName(name) : QString();
        if (!attached.isEmpty() || !recordFound())
            return attached;
        return fieldOfRecord(name, number);
    }
    // As TTopoLElement::GetPropertyStringByName: a record field named like
    // a property every element carries first, then the object's own or
    // attached value, then any field of the record.
    if (std::optional<QString> field = AttributeFieldBeforeProperty(*m_object, name))
        return *field;
    const QString own = m_object->TPropertyGeometryElement::GetPropertyStringByName(name);
    if (!own.isEmpty() || !recordFound())
        return own;
    return fieldOfRecord(name, number);
}

QString TopolObjectValues::fieldOfRecord(const QString &name, std::optional<double> *number)
{
    try {
        if (number && (*number = m_table->GetFieldAsNumber(name)))
            return QString();
        return m_table->GetFieldAsString(name);
    } catch (const std::exception &) {
        return QString();
    }
}

} // namespace pluvo
