#include "platform/geometry/layertools/t_TransferLines.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/OwnerEntities.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

namespace {

// A line with vertices of its own (see CopyLineWithOwnVertices), its box
// and label computed.
TPolyLineElement *ownCopyOfLine(const TPolyLineElement *line)
{
    TPolyLineElement *copy = CopyLineWithOwnVertices(line);
    if (copy) {
        copy->RecalculateRect();
        copy->CalculateLabelProps();
    }
    return copy;
}

} // namespace

// -------------------------------------------------- TSafeTransferLinesFromTo

PLUVO_DEFINE_CLASS(TSafeTransferLinesFromTo, TTool, "t_TransferLines")

void TSafeTransferLinesFromTo::declareProperties(PropertyTable<TSafeTransferLinesFromTo> &t)
{
    t.add("SourceLayer", &Self::SourceLayer, &Self::SetSourceLayer);
    t.add("DestinationLayer", &Self::DestinationLayer, &Self::SetDestinationLayer);
    t.add("RefAreasLayer", &Self::RefAreasLayer, &Self::SetRefAreasLayer);
    t.add("RefAreaClassName", &Self::RefAreaClassName, &Self::SetRefAreaClassName);
}

void TSafeTransferLinesFromTo::SetRefAreaClassName(const QString &name)
{
    m_refAreaClassName = name;
    m_refAreaClass = name.isEmpty() ? nullptr : GetRegisteredClass(name);
}

void TSafeTransferLinesFromTo::DoIt()
{
    m_errorCount = 0;
    if (!Input()) {
        port::showMessage(QStringLiteral("Bohužel, Chybí vstupní entita linií"));
        return;
    }
    if (!SourceLayer()) {
        port::showMessage(QStringLiteral("Bohužel, zdrojová vrstva linií nebyla nalezena"));
        return;
    }
    if (!DestinationLayer()) {
        port::showMessage(QStringLiteral("Bohužel, cílová vrstva linií nebyla nalezena"));
        return;
    }
    auto *input = dynamic_cast<TEntity *>(Input());
    if (!input)
        return;
    if (input->NoElements())
        return;
    StartProgress(QStringLiteral("Přenos vybraných linií z ") + SourceLayer()->GetName() +
                      QStringLiteral(" do ") + DestinationLayer()->GetName(),
                  0, input->GetLastIndex());
    SetProgressText(RefAreasLayer() ? QStringLiteral("Referenční plochy: ") + RefAreasLayer()->GetName()
                                    : QStringLiteral("Bez referenčních ploch"));
    int done = 0;
    for (int i = input->GetLastIndex(); i >= 0; --i) {
        // The layers are read anew after every turn of the message loop: a
        // handler may have freed any of them or emptied the selection.
        input = dynamic_cast<TEntity *>(Input());
        TEntity *source = SourceLayer();
        TEntity *destination = DestinationLayer();
        if (!input || !source || !destination)
            break;
        if (i >= input->GetCount())
            continue;
        auto *element = dynamic_cast<TGeometryElement *>(input->Get(i));
        TGeometry *geometry = element ? element->Geometry() : nullptr;
        if (!geometry) {
            ++m_errorCount;
        } else if (TEntity *refAreas = RefAreasLayer();
                   refAreas && m_refAreaClass &&
                   geometry->FindClassWithOwnerInOwners(*m_refAreaClass, refAreas)) {
            ++m_errorCount;
        } else {
            // Added to the destination first, so that the line always has a
            // holder while it changes layers.
            destination->AddElement(element);
            source->RemoveElement(element);
            input->RemoveElement(element);
        }
        MessageTurn(this, ++done);
    }
    EndProgress();
    if (m_errorCount > 0)
        port::showMessage(
            QStringLiteral("Nebylo přeneseno %1 linií jsou patrně součástí ploch.").arg(m_errorCount));
    PostMsg(tm_ModelChanged, nullptr, nullptr, false);
}

// ---------------------------------------------------------- TCopyLinesFromTo

PLUVO_DEFINE_CLASS(TCopyLinesFromTo, TTool, "t_TransferLines")

void TCopyLinesFromTo::declareProperties(PropertyTable<TCopyLinesFromTo> &t)
{
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("NewLines", &Self::NewLines, &Self::SetNewLines).stored(false);
    t.add("DontSaveNewLines", &Self::DontSaveNewLines, &Self::SetDontSaveNewLines);
}

QString TCopyLinesFromTo::NumberToPropertyName(int number)
{
    return number == 0 ? QStringLiteral("Output") : QStringLiteral("Comment");
}

QString TCopyLinesFromTo::prefix() const
{
    return m_comment.isEmpty() ? GetName() : m_comment;
}

bool TCopyLinesFromTo::checkLayers(TEntity *&source, TEntity *&target)
{
    if (!Input()) {
        port::showMessage(prefix() + QStringLiteral(" Chybí zdrojová vrstva!"));
        return false;
    }
    if (!Output()) {
        port::showMessage(prefix() + QStringLiteral(" Chybí cílová vrstva!"));
        return false;
    }
    source = dynamic_cast<TEntity *>(Input());
    if (!source) {
        port::showMessage(prefix() + QStringLiteral(" zdroj(") + Input()->GetName() +
                          QStringLiteral(") není entita!"));
        return false;
    }
    target = dynamic_cast<TEntity *>(Output());
    if (!target) {
        port::showMessage(prefix() + QStringLiteral(" cíl(") + Output()->GetName() +
                          QStringLiteral(") není entita!"));
        return false;
    }
    return true;
}

void TCopyLinesFromTo::addToTarget(TGeometryElement *copy, TEntity *target)
{
    // The copy was made just now and is held by nothing but the geometry
    // it holds: it is no owner of the target.
    const KnownNotOwnerScope newCopy(copy, target);
    if (auto *layer = ElementAs<TRectEntity>(target))
        layer->AddAndUpdateRect(copy);
    else
        target->AddElement(copy);
}

TGeometryElement *TCopyLinesFromTo::copyOf(TGeometryElement *element, TEntity *target)
{
    TGeometry *geometry = element->Geometry();
    if (!geometry)
        return nullptr;
    // The line is in the target already when another object holding its
    // geometry is one of the target's.
    const bool inTarget = !ForEachOwnerEntity(*geometry, [&](TElement *owner) {
        return owner == element || !owner->IsMyOwner(target);
    });
    if (inTarget)
        return nullptr;
    auto *copy = ElementAs<TGeometryElement>(CopyElement(element));
    if (!copy)
        return nullptr;
    copy->SetGeometry(geometry);
    return copy;
}

void TCopyLinesFromTo::run(bool collect)
{
    TEntity *source = nullptr;
    TEntity *target = nullptr;
    if (!checkLayers(source, target))
        return;
    TPolyLineCollection *collected = nullptr;
    if (collect) {
        collected = new TPolyLineCollection;
        m_newLines.select(*this, collected);
    }
    StartProgress(prefix(), 0, source->GetLastIndex());
    // A copy of a layer's own line added to the same layer would be met
    // again: only the objects present at the start are copied, by their
    // reference numbers. A handler may free the target, the collection or
    // an original during a turn of the messages: the target and the
    // collection are fetched again after each turn (and only then: the
    // reference look-ups cost more than a copy's checks).
    const WeakRef<TPolyLineCollection> heldCollected(collected);
    const std::vector<qint32> refs = ChildRefs(*source);
    TPolyLineCollection *newLines = nullptr;
    for (size_t i = 0; i < refs.size(); ++i) {
        if (MessageTurn(this, int(i), 50)) {
            target = ElementAs<TEntity>(Output());
            if (!target)
                break;
            newLines = m_dontSaveNewLines ? nullptr : heldCollected.get();
        }
        auto *element = ElementAs<TGeometryElement>(ElementHandles::elementOf(refs[i]));
        if (!element)
            continue;
        TGeometryElement *copy = copyOf(element, target);
        if (!copy)
            continue;
        element->AfterCopy(copy);
        addToTarget(copy, target);
        if (newLines && m_newLines.get() == newLines)
            newLines->AddElement(copy);
    }
    EndProgress();
}

void TCopyLinesFromTo::DoIt()
{
    run(true);
}

// ------------------------------------------------------ THardCopyLinesFromTo

PLUVO_DEFINE_CLASS_NOPROPS(THardCopyLinesFromTo, TCopyLinesFromTo, "t_TransferLines")

QString THardCopyLinesFromTo::NumberToPropertyName(int)
{
    return QStringLiteral("Output");
}

void THardCopyLinesFromTo::DoIt()
{
    run(false);
}

TGeometryElement *THardCopyLinesFromTo::copyOf(TGeometryElement *element, TEntity *)
{
    auto *line = dynamic_cast<TPolyLineElement *>(element->Geometry());
    if (!line)
        return nullptr;
    auto *copy = dynamic_cast<TGeometryElement *>(CopyElement(element));
    if (!copy)
        return nullptr;
    copy->SetGeometry(ownCopyOfLine(line));
    return copy;
}

} // namespace pluvo
