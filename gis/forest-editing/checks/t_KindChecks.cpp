/*
 * Compares the kind, colour and symbol numbers of map objects with a catalogue of kinds, and
 * repairs the kind where colour and symbol settle it. The check walks Layer, reads three integer
 * properties by name from a geometry element and reports a mismatch as an error element, with the
 * text left in m_failureText for GetErrorMsg. The repair takes a list of error elements as its
 * input, goes from an error to its geometry and on to the map object in Layer, and writes the kind
 * there. Both handle messages during the walk, so they look their collections up again inside the
 * loop.
 */
#include "gis/forest-editing/checks/t_KindChecks.h"

#include "gis/forest-editing/checks/CheckSupport.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/editing/dialogs/e_TopolDruhy.h"

namespace pluvo {

// -------------------------------------------------------------- TCheck_Druhy

PLUVO_DEFINE_CLASS(TCheck_Druhy, TCheckSpaceEntity, "t_KindChecks")

void TCheck_Druhy::declareProperties(PropertyTable<TCheck_Druhy> &t)
{
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("Layer", &Self::Layer, &Self::SetLayer).stored(false);
    t.add("Druhy", &Self::Druhy, &Self::SetDruhy).stored(false);
    t.add("ZnackaPropertyName", &Self::ZnackaPropertyName, &Self::SetZnackaPropertyName);
    t.add("BarvaPropertyName", &Self::BarvaPropertyName, &Self::SetBarvaPropertyName);
    t.add("DruhPropertyName", &Self::DruhPropertyName, &Self::SetDruhPropertyName);
}

void TCheck_Druhy::DoIt()
{
    auto *layer = ElementAs<TEntity>(m_layer.get());
    if (!layer || layer->NoElements()) {
        ShowCheckMessage(QStringLiteral("Check Druhy - Vrstva neexistuje, nebo je prázdná !!!!"));
        return;
    }
    auto *kinds = ElementAs<TTopolDruhCollection>(m_druhy.get());
    if (!kinds) {
        ShowCheckMessage(QStringLiteral("Check Druhy - Nejsou definovány druhy pro kontrolu !!!!"));
        return;
    }
    // Empty property names take their defaults here and keep them in the fields, so the property
    // table shows the filled names after a run.
    if (m_znackaName.isEmpty())
        m_znackaName = QStringLiteral("Znacka");
    if (m_barvaName.isEmpty())
        m_barvaName = QStringLiteral("Barva");
    if (m_druhName.isEmpty())
        m_druhName = QStringLiteral("Druh");
    StartProgress(m_comment, 0, layer->GetLastIndex());
    SetProgressText(QStringLiteral("hledáme nesrovnalosti..."));
    SetProgress(0);
    ProcessPendingMessages();
    // The loop has no fixed bound: the layer may shrink or vanish while messages are handled, so
    // its count is asked again on each turn.
    for (int i = 0;; ++i) {
        layer = ElementAs<TEntity>(m_layer.get());
        kinds = ElementAs<TTopolDruhCollection>(m_druhy.get());
        if (!layer || !kinds || i >= layer->GetCount())
            break;
        StepProgress(i);
        // StepProgress may turn the message loop, so the pointers taken before it are fetched
        // again from the weak references.
        layer = ElementAs<TEntity>(m_layer.get());
        kinds = ElementAs<TTopolDruhCollection>(m_druhy.get());
        if (!layer || !kinds || i >= layer->GetCount())
            break;
        auto *object = ElementAs<TGeometryElement>(layer->Get(i));
        if (!object)
            continue;
        SetInput(object);
        const int d = object->GetPropertyIntByName(m_druhName);
        const int b = object->GetPropertyIntByName(m_barvaName);
        const int z = object->GetPropertyIntByName(m_znackaName);
        // The first kind of the code among the collection's kinds: the
        // catalogue's own finder looks at none of them.
        TTopolDruh *kind = nullptr;
        for (TTopolDruh *k : kinds->Kinds())
            if (k->KOD() == d) {
                kind = k;
                break;
            }
        // An unknown code sets the actual kind to null, so the kind of the preceding object does
        // not linger in the catalogue.
        kinds->SetActualDruh(kind);
        m_failureText.clear();
        if (kind && kind->Znacka() == z && kind->Barva() == b)
            continue;
        // Expected values stand in brackets: an object of code 5, colour 3 and symbol 12, against
        // a kind of colour 4 and symbol 12, gives D:5,B:3(4),Z:12(12).
        if (kind)
            m_failureText = QStringLiteral("D:%1,B:%2(%3),Z:%4(%5)")
                                .arg(d)
                                .arg(b)
                                .arg(kind->Barva())
                                .arg(z)
                                .arg(kind->Znacka());
        else
            m_failureText = QStringLiteral("Druh?-D:%1,B:%2,Z:%3").arg(d).arg(b).arg(z);
        SetError(GetErrorNumber());
        AddErrorElement();
    }
}

// ----------------------------------------------------- TSolveDruhBarvaZnacka

PLUVO_DEFINE_CLASS(TSolveDruhBarvaZnacka, TSolveErrors, "t_KindChecks")

void TSolveDruhBarvaZnacka::declareProperties(PropertyTable<TSolveDruhBarvaZnacka> &t)
{
    t.add("Druhy", &Self::Druhy, &Self::SetDruhy).stored(false);
    t.add("Layer", &Self::Layer, &Self::SetLayer).stored(false);
    t.add("ByDruh", &Self::ByDruh, &Self::SetByDruh);
    t.add("KillErrorElements", &Self::KillErrorElements, &Self::SetKillErrorElements);
}

void TSolveDruhBarvaZnacka::DoIt()
{
    auto *errors = ElementAs<TEntity>(Input());
    if (!errors || errors->NoElements() || !m_druhy || !m_layer)
        return;
    StartProgress(QStringLiteral("Oprava Druhu podle barvy a Značky..."), 0, errors->GetLastIndex());
    int fixed = 0;
    int notFixable = 0;
    // SolveOneError deletes the error it fixes, so the walk goes down from the last index: a list
    // that shrinks behind it leaves the lower indexes still to be visited unchanged.
    for (int i = errors->GetLastIndex(); i >= 0; --i) {
        errors = ElementAs<TEntity>(Input());
        if (!errors)
            break;
        // Handling messages may have shortened the list by more than one, so indexes past its end
        // are passed over until they fit again.
        if (i >= errors->GetCount())
            continue;
        auto *error = ElementAs<TErrorGeometryElement>(errors->Get(i));
        if (!error)
            continue;
        if (SolveOneError(error))
            ++fixed;
        else
            ++notFixable;
        SetProgress(i);
        SetProgressText(QString::number(fixed) + QStringLiteral(" objektů opraveno, ") +
                        QString::number(notFixable) + QStringLiteral(" nelze opravit automaticky"));
        ProcessPendingMessages();
    }
}

bool TSolveDruhBarvaZnacka::SolveOneError(TErrorGeometryElement *error)
{
    TGeometry *geometry = error ? error->Geometry() : nullptr;
    TGeometryElement *object = geometry ? MapObjectIn(geometry, m_layer.get()) : nullptr;
    auto *kinds = ElementAs<TEntity>(m_druhy.get());
    if (!object || !kinds)
        return false;
    // The property names are fixed here, unlike in TCheck_Druhy, where they can be set.
    const int barva = object->GetPropertyIntByName(QStringLiteral("Barva"));
    const int znacka = object->GetPropertyIntByName(QStringLiteral("Znacka"));
    TTopolDruh *match = nullptr;
    for (TElement *e : kinds->Children()) {
        auto *kind = ElementAs<TTopolDruh>(e);
        // A child that is not a kind ends the search without a repair.
        if (!kind)
            return false;
        if (kind->Barva() != barva || kind->Znacka() != znacka)
            continue;
        if (match)
            return false; // two kinds of that colour and symbol
        match = kind;
    }
    if (!match)
        return false;
    object->SetPropertyIntByName(QStringLiteral("Druh"), match->KOD());
    // Deleted last, after the kind is written. The caller's pointer is dead once true is returned,
    // so it may count the result but not touch the error.
    delete error;
    return true;
}

} // namespace pluvo
