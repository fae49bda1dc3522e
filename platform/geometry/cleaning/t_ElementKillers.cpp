/*
 * Tools that take elements out of an entity in bulk. TAllElementKiller has an interpreter tool
 * resolve a path to an entity, asks the user, and frees the children of a chosen class. Two
 * smaller tools share one backward walk over their Input and differ in what they do with map
 * objects without geometry: one frees them, the other takes them out of the Input. Both walks fit
 * the index to the current size, since one removal may take out several elements.
 */
#include "platform/geometry/cleaning/t_ElementKillers.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/cleaning/CleaningSupport.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

// ---------------------------------------------------------- TAllElementKiller

PLUVO_DEFINE_CLASS(TAllElementKiller, TTool, "t_ElementKillers")

void TAllElementKiller::declareProperties(PropertyTable<TAllElementKiller> &t)
{
    t.add("GlobalPath", &TAllElementKiller::GlobalPath, &TAllElementKiller::SetGlobalPath);
    t.add("ElementClassName", &TAllElementKiller::ElementClassName, &TAllElementKiller::SetElementClassName);
    t.add("ConfirmText", &TAllElementKiller::ConfirmText, &TAllElementKiller::SetConfirmText);
}

// The interpreter is created by its registered class name when a path is set and none is held yet,
// and later paths reuse it. If the class is not registered or makes something other than a TTool,
// the path is still stored but there is nothing to resolve it.
void TAllElementKiller::SetGlobalPath(const QString &path)
{
    m_globalPath = path;
    if (!m_interpreter) {
        const ClassInfo *c = GetRegisteredClass(QStringLiteral("TCommandLine"));
        TElement *made = c && c->create ? c->create() : nullptr;
        if (auto *interpreter = dynamic_cast<TTool *>(made))
            m_interpreter.replace(*this, interpreter);
        else
            delete made;
    }
    // Setting the text does not run the interpreter; DoIt does, so the path is resolved against
    // the state at that moment.
    if (m_interpreter)
        SetPropertyTextByName(m_interpreter, QStringLiteral("Line"), path);
}

QString TAllElementKiller::ElementClassName() const
{
    return m_class ? QString(m_class->name) : QString();
}

// An unknown name clears the class chosen before. ElementClassName then answers an empty text, and
// DoIt frees nothing.
void TAllElementKiller::SetElementClassName(const QString &name)
{
    m_class = PluvoClasses() ? PluvoClasses()->GetClass(name) : nullptr;
    if (!m_class)
        PostTextMsg(tm_AddToProtocol, QStringLiteral("ElementKiller - unknown class: ") + name);
}

void TAllElementKiller::DoIt()
{
    TEntity *entity = nullptr;
    if (TTool *interpreter = Interpreter()) {
        interpreter->DoIt();
        bool ok = false;
        // The interpreter hands back its result as text holding an element's reference number.
        // Text that is not a whole number, or an element that is not an entity, leaves entity null
        // and ends in the message below.
        const qint64 number =
            WholeNumberOf(GetPropertyTextByName(m_interpreter, QStringLiteral("ResultLine")), &ok);
        if (ok)
            entity = dynamic_cast<TEntity *>(ElementHandles::elementOf(qint32(number)));
    }
    if (!entity) {
        port::showMessage(QStringLiteral("Nemohu nalézt cestu: ") + m_globalPath);
        return;
    }
    // The entity is held by reference across the question: a handler may
    // free it while the dialog is open.
    WeakRef<TEntity> target(entity);
    // Any answer but Ok leaves before anything is touched.
    if (port::host().ask(m_confirmText, QStringLiteral("?"),
                         int(port::MsgButton::Ok) | int(port::MsgButton::Cancel)) != port::MsgButton::Ok)
        return;

    int count = 0;
    if (m_class) {
        // If the entity was freed during the question, the start index is -1 and the loop does not
        // run.
        for (int i = target ? target->GetLastIndex() : -1; i >= 0; --i) {
            if (!target)
                break;
            // Freeing one child may remove others as well. If i steps to 7 but the last index is
            // now 5, the walk goes on from 5; an emptied entity ends it.
            i = std::min(i, target->GetLastIndex());
            if (i < 0)
                break;
            TElement *element = target->Children()[size_t(i)];
            // The test follows inheritance, so children of classes derived from the chosen one are
            // freed too.
            if (element && element->InheritsFrom(*m_class)) {
                FreeEverywhere(element);
                ++count;
            }
        }
    }
    // The update and the notices are sent when something was freed and the entity is still there;
    // the closing message appears in either case, with 0 if nothing matched.
    if (count > 0 && target) {
        if (auto *rect = dynamic_cast<TRectEntity *>(target.get()))
            rect->ResetAndUpdate();
        PostMsgToOwners(tm_BreakAndReview, nullptr, false);
        PostMsg(tm_ModelChanged, nullptr, nullptr, false);
    }
    port::showMessage(QStringLiteral("Bylo odstraněno celkem ") + QString::number(count) +
                      QStringLiteral(" elementů"));
}

// ------------------------------------------- elements without their geometry

namespace {

// Walks the Input entity from its last element to its first and hands
// every map object without geometry to `drop`, which takes it out.
template <typename Drop> void dropGeometryless(TTool &tool, Drop &&drop)
{
    // The weak reference turns null if drop causes the Input to be freed, and the loop condition
    // then ends the walk. A tool without an Input starts at -1 and does nothing.
    WeakRef<TEntity> input(InputEntity(tool));
    for (int i = input ? input->GetLastIndex() : -1; i >= 0 && input; --i) {
        i = std::min(i, input->GetLastIndex());
        if (i < 0)
            break;
        auto *element = dynamic_cast<TGeometryElement *>(input->Children()[size_t(i)]);
        if (element && element->NoGeometry())
            drop(*input, element);
    }
}

} // namespace

PLUVO_DEFINE_CLASS_NOPROPS(TFreeNoGeometryElements, TTool, "t_ElementKillers")

void TFreeNoGeometryElements::DoIt()
{
    // Frees the object itself, so other holders lose it too; the entity passed in is not needed
    // for that.
    dropGeometryless(*this, [](TEntity &, TElement *element) { FreeEverywhere(element); });
}

PLUVO_DEFINE_CLASS_NOPROPS(TRemoveNoGeometryElements, TTool, "t_ElementKillers")

void TRemoveNoGeometryElements::DoIt()
{
    // Takes the object out of the Input alone and does not go through FreeEverywhere.
    dropGeometryless(*this, [](TEntity &input, TElement *element) { input.RemoveElement(element); });
}

// -------------------------------------------------------- TGeometryCheckTool

PLUVO_DEFINE_CLASS(TGeometryCheckTool, TTool, "t_ElementKillers")

void TGeometryCheckTool::declareProperties(PropertyTable<TGeometryCheckTool> &t)
{
    t.add("Layer", &TGeometryCheckTool::Layer, &TGeometryCheckTool::SetLayer);
}

} // namespace pluvo
