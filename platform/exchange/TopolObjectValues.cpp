#include "platform/exchange/TopolObjectValues.h"

#include "platform/exchange/TopolAttributes.h"
#include "platform/exchange/e_TopoLElement.h"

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
        auto *owner = dynamic_cast<TopolAttributeTableOwner *>(objectRegister);
        TopolAttributeTable *table = owner ? owner->AttributeTable() : nullptr;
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
    if (!m_object)
        return m_element.GetPropertyStringByName(name);
    // As TTopoLElement::GetPropertyStringByName: a record field named like
    // a property every element carries first, then the object's own or
    // attached value, then any field of the record.
    if (std::optional<QString> field = AttributeFieldBeforeProperty(*m_object, name))
        return *field;
    const QString own = m_object->TPropertyGeometryElement::GetPropertyStringByName(name);
    if (!own.isEmpty() || !recordFound())
        return own;
    try {
        return m_table->GetFieldAsString(name);
    } catch (const std::exception &) {
        return QString();
    }
}

} // namespace pluvo
