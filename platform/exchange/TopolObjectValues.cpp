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

TopolObjectValues::TopolObjectValues(const TElement &element)
    : m_element(element)
{
    if (tovReadsAsTopolObject(element))
        m_object = static_cast<const TTopoLElement *>(&element);
}

bool TopolObjectValues::recordFound()
{
    if (m_record == Record::NotSought) {
        m_record = Record::Missing;
        auto *owner = dynamic_cast<TopolAttributeTableOwner *>(m_object->GetObjectRegister());
        try {
            if (owner && m_object->SetDBFRecord()) {
                m_table = owner->AttributeTable();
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
