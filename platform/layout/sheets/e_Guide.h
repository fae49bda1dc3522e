#pragma once

// The map-sheet guide: a state map sheet system used as the guide to a set
// of map sheets. Its pages are the sheets of the series; the pages of
// interest are marked selected and pruning frees the rest. Beside the pages
// it holds the user's own map spaces, a vector drawing and the base-map
// sheet grid with its map space.

#include "platform/core/elements/ChildField.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"

namespace pluvo {

// The container of the guide's vector drawing.
class TVectors : public TOwnerEntity {
    PLUVO_CLASS(TVectors, TOwnerEntity)
};

// The container of the user's map spaces.
class TUserMapSpaces : public TRectEntity {
    PLUVO_CLASS(TUserMapSpaces, TRectEntity)
};

class TGuidePage_2 : public TSMO_2 {
    PLUVO_CLASS(TGuidePage_2, TSMO_2)
};

// A 1:5000 page: its 1:2000 pages are guide pages, and pruning keeps the
// selected ones. It names its file by abbreviation, column and row; the
// raster flags of the old raster formats read false.
class TGuidePage_5 : public TSMO_5 {
    PLUVO_CLASS(TGuidePage_5, TSMO_5)
public:
    TSMO_2 *Create_SMO_2() override { return new TGuidePage_2; }
    void FreeEmptySpaces() override;
    // Abbreviation, column and row written together ("ABCD37").
    QString FileName() const;
    bool CIT() const { return false; }
    bool RAS() const { return false; }
    bool RAK() const { return false; }
    bool TRAS() const { return false; }
    bool TRAK() const { return false; }
};

// A 1:10000 page: its 1:5000 pages are guide pages; pruning keeps the
// selected ones.
class TGuidePage_10 : public TSMO_10 {
    PLUVO_CLASS(TGuidePage_10, TSMO_10)
public:
    TSMO_5 *Create_SMO_5() override { return new TGuidePage_5; }
    void FreeEmptySpaces() override;
};

class TGuidePage_25 : public TSMO_25 {
    PLUVO_CLASS(TGuidePage_25, TSMO_25)
public:
    // Each page prunes itself, then pages left without sub-pages go.
    void FreeEmptySpaces() override;
};

class TGuidePage_50 : public TSMO_50 {
    PLUVO_CLASS(TGuidePage_50, TSMO_50)
public:
    TSMO_10 *Create_SMO_10() override { return new TGuidePage_10; }
    TSMO_25 *Create_SMO_25() override { return new TGuidePage_25; }
    void FreeEmptySpaces() override;
};

class TGuide : public TSMO {
    PLUVO_CLASS(TGuide, TSMO)
public:
    // Whatever was written: "Průvodce ".
    QString GetName() const override;
    TSMO_50 *Create_SMO_50() override { return new TGuidePage_50; }

    // The parts, made when missing (see MakeParts).
    TVectors *Vectors();
    void SetVectors(TVectors *vectors);
    TUserMapSpaces *UserMapSpaces();
    void SetUserMapSpaces(TUserMapSpaces *spaces);
    // The child "ZM", found or made.
    TMapsZM *ZM();
    // The first child map space of the base map, found or made.
    TZMSpace *ZMSpace();
    // Makes the missing parts and orders them ZMSpace, ZM, Vectors.
    void MakeParts();

    // The guide filled from "MAPLSMO.TXT" of the program's folder; false,
    // with the message shown, when the list cannot be read.
    bool CreateByStandardScript();
    // The same; no raster is consulted.
    bool CreateByRasters() { return CreateByStandardScript(); }
    // The last user map space whose rectangle holds the point, edges
    // included; none.
    TUserMapSpace *GetUserMapSpace(double x, double y);
    void AddUserMapSpace(TUserMapSpace *space);
    // With `all` each 1:50000 page prunes itself first; then pages without
    // sub-pages and empty columns go.
    void FreeEmptySpaces(bool all);
    void FreeEmptySpaces() override { FreeEmptySpaces(false); }

    // Old stream format: the system's record, then the references of the
    // vector drawing and of the user map spaces.
    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;

private:
    void setCreateByStandardScript(bool on);
    void setCreateByRasters(bool on);
    void setFreeEmptySpaces(bool all) { FreeEmptySpaces(all); }
    void setAddUserMapSpace(TElement *space);
    TVectors *vectorsIfAny() const;
    TUserMapSpaces *userMapSpacesIfAny() const;

    ChildField<TVectors> m_vectors;
    ChildField<TUserMapSpaces> m_userMapSpaces;
    ChildField<TMapsZM> m_zm;
};

void RegisterGuideClasses();

} // namespace pluvo
