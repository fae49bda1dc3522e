#include "platform/core/tools/t_ExchangeElementClass.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_SortedEntity.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TExchangeElementClass, TResultTool, "e_SortedEntity")

void TExchangeElementClass::declareProperties(PropertyTable<TExchangeElementClass> &t)
{
    t.add("SrcClassName", &Self::SrcClassName, &Self::SetSrcClassName);
    t.add("DstClassName", &Self::DstClassName, &Self::SetDstClassName);
}

void TExchangeElementClass::SetSrcClassName(const QString &name)
{
    m_srcName = name;
    m_src = FindRegisteredClass(name);
}

void TExchangeElementClass::SetDstClassName(const QString &name)
{
    m_dstName = name;
    m_dst = FindRegisteredClass(name);
}

QString TExchangeElementClass::NumberToPropertyName(int number)
{
    switch (number) {
    case 0:
        return QStringLiteral("SrcClassName");
    case 1:
        return QStringLiteral("DstClassName");
    default:
        return TResultTool::NumberToPropertyName(number);
    }
}

void TExchangeElementClass::DoIt()
{
    m_result = QStringLiteral("I");
    TElement *input = Input();
    if (!input)
        return;
    m_result = QStringLiteral("S");
    if (!m_src || !input->InheritsFrom(*m_src))
        return;
    m_result = QStringLiteral("D");
    if (!m_dst || !m_dst->create)
        return;
    // Only an element that keeps its owners knows the containers to put the
    // new element into; freeing any other would leave its holders with a
    // freed element.
    if (!KeepsOwners(input)) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Element ") + input->GetName() +
                                          QStringLiteral(" nevede své vlastníky, jeho třídu nelze vyměnit"));
        return;
    }
    TElement *replacement = m_dst->create();

    // Every container that holds the input gets the new element in its
    // place. Only elements with an owners list know their containers.
    std::vector<TEntity *> holders;
    for (int i = 0; i < input->GetOwnersCount(); ++i)
        if (auto *holder = dynamic_cast<TEntity *>(input->GetOwnerEntity(i)))
            if (std::find(holders.begin(), holders.end(), holder) == holders.end())
                holders.push_back(holder);
    for (TEntity *holder : holders) {
        int index;
        while ((index = holder->IndexOf(input)) >= 0) {
            holder->InsertElement(index, replacement);
            holder->RemoveElementIndex(index + 1);
        }
    }

    // The elements go over to the new entity; the old one lets go of them
    // before it is freed, so none is freed with it.
    auto *from = dynamic_cast<TEntity *>(input);
    auto *to = dynamic_cast<TEntity *>(replacement);
    if (from && to) {
        for (TElement *child : from->Children())
            to->AddElement(child);
        for (int i = from->GetCount() - 1; i >= 0; --i)
            from->RemoveElementIndex(i);
    }
    replacement->SetName(input->GetName());
    delete input;
    SetInput(nullptr);
    SetOutput(replacement);
}

} // namespace pluvo
