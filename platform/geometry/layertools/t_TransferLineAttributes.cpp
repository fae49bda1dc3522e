/*
 * Carries property values from source lines to target lines by position. DoIt checks both layers
 * and the property list, has PrepareQTree index the source layer, then walks the target layer and
 * asks one reused finder for a source line at each reference point. A hit goes to transfer, which
 * works through the property list row by row. The index, the finder and the list are children of
 * the tool, while the two layers are weak references that can turn null during the run.
 */
#include "platform/geometry/layertools/t_TransferLineAttributes.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/layertools/LineNetwork.h"
#include "platform/port/ui/Host.h"

#include <memory>

namespace pluvo {

namespace {
constexpr double kExactReach = 1e-9;
} // namespace

PLUVO_DEFINE_CLASS(TTransferLineAttributes, TTool, "t_TransferLineAttributes")

void TTransferLineAttributes::declareProperties(PropertyTable<TTransferLineAttributes> &t)
{
    t.add("SourceLevel", &Self::SourceLevel, &Self::SetSourceLevel);
    t.add("TargetLevel", &Self::TargetLevel, &Self::SetTargetLevel);
    t.add("Tolerance", &Self::Tolerance, &Self::SetTolerance);
    t.readOnly("TransferModel", &Self::TransferModel);
    t.add("SilentMode", &Self::SilentMode, &Self::SetSilentMode);
}

TStringListElement *TTransferLineAttributes::TransferModel()
{
    return m_transferModel.getOrCreate(*this);
}

TFindRectEntityInQTreeByXY *TTransferLineAttributes::QTFinder()
{
    return m_finder.getOrCreate(*this);
}

bool TTransferLineAttributes::NoTransferModel() const
{
    // Reads the field directly, since TransferModel() would create an empty list just to be asked.
    return !m_transferModel.get() || m_transferModel->NoElements();
}

void TTransferLineAttributes::PrepareQTree()
{
    StartProgress(QStringLiteral("Příprava zdrojové vrstvy..."), 0, 1);
    auto *tree = new TRectEntityQTree;
    tree->SetName(QStringLiteral("Source QT"));
    // Each run puts a fresh tree in the field, so the index reflects the source layer as it stands
    // now. The finder therefore has to get its input again after this call.
    m_sourceQT.replace(*this, tree);
    FillQTree(tree, SourceLevel());
    EndProgress();
}

void TTransferLineAttributes::transfer(TElement *from, TElement *to)
{
    TStringListElement *model = m_transferModel.get();
    // A tool without a list copies nothing. Rows run in order, so when two rows name the same
    // target property the later one writes last.
    for (int row = 0; model && row < model->GetCount(); ++row)
        to->SetPropertyStringByName(model->GetString(row),
                                    from->GetPropertyStringByName(model->GetNameAtIndex(row)));
}

void TTransferLineAttributes::DoIt()
{
    SetError(0);
    auto fail = [this](const char *text) {
        SetError(1);
        port::showMessage(QString::fromUtf8(text));
    };
    TEntity *source = SourceLevel();
    TEntity *target = TargetLevel();
    if (!source || !target)
        return fail("Nebyla nastavena zdrojová nebo cílová vrstva - The end");
    if (source->NoElements() || target->NoElements())
        return fail("Zdrojová nebo cílová vrstva neobsahuje žádné linie - The end");
    if (NoTransferModel())
        return fail("Nejsou definovány atributy pro přenos - The end");

    PrepareQTree();
    const QString title = QStringLiteral("Přenos atributů z vrstvy ") + source->GetName() +
                          QStringLiteral(" do ") + target->GetName();
    const int last = target->GetLastIndex();
    StartProgress(title, 0, last);
    QTFinder()->SetInput(SourceQT());
    // Hit tests take only what lies strictly nearer than the tolerance: a
    // zero tolerance stands for an exact pass through the reference point,
    // which a nanometre reach keeps, instead of matching nothing at all.
    QTFinder()->SetTolerance(m_tolerance > kExactReach ? m_tolerance : kExactReach);
    m_lCount = 0;
    for (int i = 0; i <= last; ++i) {
        // A handler may have freed the layer, the tree or the finder
        // meanwhile.
        target = TargetLevel();
        TFindRectEntityInQTreeByXY *finder = QTFinder();
        if (!target || i >= target->GetCount() || !SourceQT() || !finder)
            break;
        if (auto *line = dynamic_cast<TGeometryElement *>(target->Get(i))) {
            finder->SetX(line->AbsRefX());
            finder->SetY(line->AbsRefY());
            finder->DoIt();
            if (TElement *found = finder->Output()) {
                transfer(found, line);
                // Counts matched target lines, not copied properties: a match with three rows adds
                // 1.
                ++m_lCount;
            }
        }
        // With last = 250 this runs at 0, 100, 200 and 250, so the final state is shown even off
        // the hundreds.
        if (i % 100 == 0 || i == last) {
            SetProgressText(QStringLiteral("%1 zpracováno, %2 přenos").arg(i).arg(m_lCount));
            MessageTurn(this, i);
        }
    }
    EndProgress();
    // Silent mode drops only this closing message; the failures above are still shown.
    if (!m_silentMode)
        port::showMessage(QStringLiteral("Asi hotovo (teda jako přenos Atributů)"));
    PostMsg(tm_ModelChanged, nullptr, nullptr, false);
}

} // namespace pluvo
