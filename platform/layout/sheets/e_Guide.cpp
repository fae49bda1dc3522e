/*
 * Prunes a nested tree of map sheets down to the selected ones and keeps the extra parts that hang
 * beside the sheets as children of the root. Pruning runs from the larger sheets inwards: the
 * outer levels ask their pages to prune themselves, and the two inner levels free what is not
 * selected. The root makes its parts on demand, so reading a part or saving may first add children
 * and reorder them. The fields refer to those same children, which is why replacing, loading and
 * reordering all go through the fields or through neighbour exchanges. Saving and loading must
 * handle the two part references in the same order.
 */
#include "platform/layout/sheets/e_Guide.h"

#include "platform/core/elements/OldStream.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

namespace {

// Frees, from the last column to the first, every page of the column that
// is not selected, then the column when it is left empty.
void guideFreeUnselected(TSpaceTree *page)
{
    TSpaceMatrix *matrix = page->ExistingMatrix();
    if (!matrix)
        return;
    // Counting down keeps the indices still to be visited valid when an entry is freed; the inner
    // loop does the same.
    for (int c = matrix->GetCount() - 1; c >= 0; --c) {
        auto *column = dynamic_cast<TSpaces *>(matrix->Get(c));
        if (!column)
            continue;
        for (int s = column->GetCount() - 1; s >= 0; --s) {
            auto *space = dynamic_cast<TMapSpace *>(column->Get(s));
            if (space && !space->Selected())
                column->FreeElement(space);
        }
        if (column->NoSpaces())
            matrix->FreeElement(column);
    }
}

// Each page of the matrix prunes itself, columns and pages in order.
void guidePrunePages(TSpaceTree *page)
{
    TSpaceMatrix *matrix = page->ExistingMatrix();
    if (!matrix)
        return;
    // A guide page called here changes its own matrix, not the one being walked. Taking emptied
    // pages out of this matrix is left to the base call that follows in the callers. The
    // static_cast relies on each child of the matrix being a TEntity.
    for (TElement *column : matrix->Children())
        for (TElement *space : static_cast<TEntity *>(column)->Children())
            if (auto *tree = dynamic_cast<TSpaceTree *>(space))
                tree->FreeEmptySpaces();
}

// Moves the child at `from` to `to` (to < from), the others keeping their
// order, by neighbour exchanges, so that the fields holding the children
// keep them.
void guideMoveBefore(TEntity *owner, int from, int to)
{
    // Moving 3 to 1 in A B C D exchanges 3 with 2, then 2 with 1, and gives A D B C. Nothing
    // happens when from is not above to.
    for (int i = from; i > to; --i)
        owner->ExchangeElementsIndex(i, i - 1);
}

} // namespace

PLUVO_DEFINE_CLASS_NOPROPS(TVectors, TOwnerEntity, "e_Guide")
PLUVO_DEFINE_CLASS_NOPROPS(TUserMapSpaces, TRectEntity, "e_Guide")
PLUVO_DEFINE_CLASS_NOPROPS(TGuidePage_2, TSMO_2, "e_Guide")
PLUVO_DEFINE_CLASS(TGuidePage_5, TSMO_5, "e_Guide")
PLUVO_DEFINE_CLASS_NOPROPS(TGuidePage_10, TSMO_10, "e_Guide")
PLUVO_DEFINE_CLASS_NOPROPS(TGuidePage_25, TSMO_25, "e_Guide")
PLUVO_DEFINE_CLASS_NOPROPS(TGuidePage_50, TSMO_50, "e_Guide")
PLUVO_DEFINE_CLASS(TGuide, TSMO, "e_Guide")

void TGuidePage_5::declareProperties(PropertyTable<TGuidePage_5> &t)
{
    t.readOnly("CIT", &Self::CIT);
    t.readOnly("RAS", &Self::RAS);
    t.readOnly("RAK", &Self::RAK);
    t.readOnly("TRAS", &Self::TRAS);
    t.readOnly("TRAK", &Self::TRAK);
    t.readOnly("FileName", &Self::FileName);
}

QString TGuidePage_5::FileName() const
{
    return Zkratka() + QString::number(Col()) + QString::number(Row());
}

void TGuidePage_5::FreeEmptySpaces()
{
    guideFreeUnselected(this);
}

void TGuidePage_10::FreeEmptySpaces()
{
    // Only the mark on the 1:5000 page itself counts: an unselected one goes even if it holds
    // selected 1:2000 pages, and a kept one is not asked to prune its own.
    guideFreeUnselected(this);
}

void TGuidePage_25::FreeEmptySpaces()
{
    guidePrunePages(this);
    TSpaceTree::FreeEmptySpaces();
}

void TGuidePage_50::FreeEmptySpaces()
{
    // The pages must prune first: a 1:10000 page with no selected 1:5000 page becomes empty here,
    // and only then can the base call recognise it as empty.
    guidePrunePages(this);
    TSpaceTree::FreeEmptySpaces();
}

// -------------------------------------------------------------------- TGuide

void TGuide::declareProperties(PropertyTable<TGuide> &t)
{
    // The parts are children and go to the model file as such; found again
    // among the children after a load.
    t.add("Vectors", &Self::Vectors, &Self::SetVectors).stored(false);
    t.add("UserMapSpaces", &Self::UserMapSpaces, &Self::SetUserMapSpaces).stored(false);
    t.readOnly("ZM", &Self::ZM);
    t.readOnly("ZMSpace", &Self::ZMSpace);
    // These write-only properties act as commands. Writing false to the two Create ones does
    // nothing, whereas FreeEmptySpaces prunes on either value, which only chooses the depth.
    t.writeOnly("CreateByStandardScript", &Self::setCreateByStandardScript);
    t.writeOnly("CreateByRasters", &Self::setCreateByRasters);
    t.writeOnly("FreeEmptySpaces", &Self::setFreeEmptySpaces);
    t.writeOnly("AddUserMapSpace", &Self::setAddUserMapSpace);
}

QString TGuide::GetName() const
{
    return QStringLiteral("Průvodce ");
}

TVectors *TGuide::vectorsIfAny() const
{
    // Looks up without making, so MakeParts can test for absence. MakeParts reads the field with a
    // plain get() afterwards and so relies on a found child being held there.
    return const_cast<ChildField<TVectors> &>(m_vectors).getOrFind(*this);
}

TUserMapSpaces *TGuide::userMapSpacesIfAny() const
{
    return const_cast<ChildField<TUserMapSpaces> &>(m_userMapSpaces).getOrFind(*this);
}

TMapsZM *TGuide::ZM()
{
    // An existing child named "ZM" is adopted before getOrCreate is reached, so it is not doubled;
    // one of another class fails the cast and is passed over.
    if (!m_zm.get())
        if (auto *found = dynamic_cast<TMapsZM *>(FindElementName(QStringLiteral("ZM"))))
            m_zm.hold(*this, found);
    return m_zm.getOrCreate(*this, QStringLiteral("ZM"));
}

TZMSpace *TGuide::ZMSpace()
{
    if (auto *found = static_cast<TZMSpace *>(FindElementClass(TZMSpace::staticClass())))
        return found;
    auto *space = new TZMSpace;
    AddElement(space);
    return space;
}

// Must use the IfAny lookups, because Vectors() and UserMapSpaces() call this method and would
// recurse. The user map spaces take no part in the ordering.
void TGuide::MakeParts()
{
    if (!userMapSpacesIfAny()) {
        auto *spaces = new TUserMapSpaces;
        spaces->SetName(QStringLiteral("Uživatelské mapové prostory"));
        m_userMapSpaces.replace(*this, spaces);
    }
    TZMSpace *zmSpace = ZMSpace();
    TMapsZM *zm = ZM();
    if (!vectorsIfAny()) {
        auto *vectors = new TVectors;
        vectors->SetName(QStringLiteral("Vektorová kresba průvodce"));
        m_vectors.replace(*this, vectors);
    }
    // From Vectors, ZM, ZMSpace the first move gives ZM, Vectors, ZMSpace and the second ZMSpace,
    // ZM, Vectors. The second move leaves ZM ahead of Vectors.
    const int vectorsAt = IndexOf(m_vectors.get());
    if (const int zmAt = IndexOf(zm); vectorsAt < zmAt)
        guideMoveBefore(this, zmAt, vectorsAt);
    // Read again because the first move may have shifted ZM.
    const int zmAt = IndexOf(zm);
    if (const int spaceAt = IndexOf(zmSpace); zmAt < spaceAt)
        guideMoveBefore(this, spaceAt, zmAt);
}

TVectors *TGuide::Vectors()
{
    MakeParts();
    return m_vectors.get();
}

void TGuide::SetVectors(TVectors *vectors)
{
    // Kept as a child, so that it is saved and freed with the guide.
    m_vectors.exchange(*this, vectors);
}

TUserMapSpaces *TGuide::UserMapSpaces()
{
    MakeParts();
    return m_userMapSpaces.get();
}

void TGuide::SetUserMapSpaces(TUserMapSpaces *spaces)
{
    m_userMapSpaces.exchange(*this, spaces);
}

bool TGuide::CreateByStandardScript()
{
    QString error;
    if (Create_SMO_50_ByScript(DiskPath(ExpandProgramPath(QStringLiteral("MAPLSMO.txt"))), &error))
        return true;
    port::showError(error);
    return false;
}

void TGuide::setCreateByStandardScript(bool on)
{
    if (on)
        CreateByStandardScript();
}

void TGuide::setCreateByRasters(bool on)
{
    if (on)
        CreateByRasters();
}

TUserMapSpace *TGuide::GetUserMapSpace(double x, double y)
{
    TUserMapSpaces *spaces = UserMapSpaces();
    // Walking from the end settles overlaps: if spaces 0 and 2 both hold the point, 2 is returned.
    for (int i = spaces->GetCount() - 1; i >= 0; --i) {
        auto *space = dynamic_cast<TUserMapSpace *>(spaces->Get(i));
        if (space && x >= space->MinX() && x <= space->MaxX() && y >= space->MinY() && y <= space->MaxY())
            return space;
    }
    return nullptr;
}

void TGuide::AddUserMapSpace(TUserMapSpace *space)
{
    if (!space)
        return;
    TUserMapSpaces *spaces = UserMapSpaces();
    spaces->AddElement(space);
    spaces->UpdateRect(space);
}

void TGuide::setAddUserMapSpace(TElement *space)
{
    // An element of another class becomes null in the cast, and AddUserMapSpace ignores null.
    AddUserMapSpace(dynamic_cast<TUserMapSpace *>(space));
}

void TGuide::FreeEmptySpaces(bool all)
{
    // Without all, a 1:50000 page that still holds unselected sheets keeps them and stays.
    if (all)
        guidePrunePages(this);
    TSpaceTree::FreeEmptySpaces();
}

void TGuide::Save(TValueWriter &writer)
{
    // Fills both fields, so that neither reference below is written from an unset one.
    MakeParts();
    TSMO::Save(writer);
    SaveElement(m_vectors.get(), writer);
    SaveElement(m_userMapSpaces.get(), writer);
}

void TGuide::Load(TValueReader &reader, TEntity *index)
{
    TSMO::Load(reader, index);
    // Both references are read before either is used, so the stream position does not depend on
    // the class found.
    TElement *vectors = LoadElement(reader, index);
    TElement *spaces = LoadElement(reader, index);
    if (auto *v = dynamic_cast<TVectors *>(vectors)) {
        m_vectors.exchange(*this, v);
    } else if (auto *other = dynamic_cast<TEntity *>(vectors)) {
        // A drawing stored as another class: its name and children go to a
        // new container, the old one goes.
        auto *converted = new TVectors;
        converted->SetName(other->GetName());
        // Each child leaves the old container before it joins the new one, so it has one owner at
        // a time; taking index 0 repeatedly keeps their order.
        while (other->GetCount() > 0) {
            TElement *child = other->Get(0);
            other->RemoveElement(child);
            converted->AddElement(child);
        }
        // Freed only when it is a child of this guide, and after its children have moved out, so
        // they are not lost with it.
        if (IndexOf(other) >= 0)
            FreeElement(other);
        m_vectors.replace(*this, converted);
    }
    if (auto *s = dynamic_cast<TUserMapSpaces *>(spaces))
        m_userMapSpaces.exchange(*this, s);
}

void RegisterGuideClasses()
{
    RegisterElementClasses<TVectors, TUserMapSpaces, TGuidePage_2, TGuidePage_5, TGuidePage_10, TGuidePage_25,
                           TGuidePage_50, TGuide>();
}

} // namespace pluvo
