#pragma once

// The container of a plan's own code lists (TCiselPluvo): the management-set
// grids and codes, species rules, MZD requirements, national-park rules,
// organisational levels, protected areas, forest managers, cadastral areas,
// owners' properties and decision types. Every list is one of the
// container's own elements; the members only refer to them. Five lists are
// kept as model files in the plan's PHS folder by the container itself.
//
// TPoznNmdDto holds the three lists of selectable note texts, kept as model
// files too.

#include "forest/plan/ManagementSets.h"
#include "forest/plan/NationalParkRules.h"
#include "forest/plan/Owners.h"
#include "forest/plan/PlanLists.h"
#include "platform/core/elements/WeakRef.h"

namespace pluvo {

class TCiselPluvo : public TObecnyLesniPrvek {
    PLUVO_CLASS(TCiselPluvo, TObecnyLesniPrvek)
public:
    TCiselPluvo();

    // The file-kept lists, in file order.
    enum FileList { HospSoubPhs, LesTypPhs, DrKtgPhs, SpecPodHSPhs, CisHs, FileListCount };
    // The file written and preferred when loading; the older name.
    static QString PreferredFileName(FileList list);
    static QString OlderFileName(FileList list);
    TLesniMnozina *FileKeptList(FileList list) const { return m_fileLists[size_t(list)]; }

    // Replaces the five file-kept lists by the folder's files: the preferred
    // name, else the older one; a missing file leaves the list absent
    // (reported when `report`).
    void nactiSeZZuku(const QString &folder, bool report);
    // Writes the five lists under the preferred names with two backups each.
    // Answers whether every list was written.
    bool ulozSeDoZukuCIS(const QString &folder);
    // Writes them under the older names (two backups, no end sentinel); the
    // preferred files of the lists written are removed, so that a later load
    // reads what was written now rather than an older file.
    bool ulozSeDoZukuCIS2015(const QString &folder);
    // Appends every element of the other container's file-kept lists to the
    // same lists here (shared, not copied).
    void SpojSCiselPluvoem(TCiselPluvo *other);
    // Fills the decision types from a Paradox table (its path); a repeated
    // type and code keeps the first record's values.
    void zTabulkyTypRozhodnutiMN(const QString &tablePath);
    // The silvicultural measure of the management set for the age; "neni
    // soubor" when the code list has no such set.
    QString zasahDlePHS(const QString &managementSet, int age) const;

    // MZD requirement rows from the decree table for every management set of
    // the code list, restricted to the set's family; the second form shows
    // the set being done as progress text.
    void DoplnMZDHospSoubPuv1();
    void DoplnMZDHospSoub1(bool showProgress = true);
    // Replaces every MZD row by the species rows of its decree row (the
    // general row, or the one of the set's species group near it).
    void RozvinMZDHospSoub1();

    THospSoubPhsMN *HospSoubPhsMN() const { return fileList<THospSoubPhsMN>(HospSoubPhs); }
    TLesTypPhsMN *LesTypPhsMN() const { return fileList<TLesTypPhsMN>(LesTypPhs); }
    TDrKtgPhsMN *DrKtgPhsMN() const { return fileList<TDrKtgPhsMN>(DrKtgPhs); }
    TSpecPodHSPhsMN *SpecPodHSPhsMN() const { return fileList<TSpecPodHSPhsMN>(SpecPodHSPhs); }
    TProbirkaPhsMN *ProbirkaPhsMN() const { return m_probirkaPhs; }
    TZiduvRSHMN *ZiduvRSHMN() const { return m_ziduvRSH; }
    TCisHsMN *cisHsMN() const { return fileList<TCisHsMN>(CisHs); }
    void SetcisHsMN(TCisHsMN *list) { m_fileLists[CisHs] = list; }
    TMZDHospSoubMN *MZDHospSoubMN() const { return m_mzdHospSoub; }
    TOrgUrMN *OrgUr1MN() const { return m_orgUr1; }
    TOrgUrMN *OrgUr2MN() const { return m_orgUr2; }
    TOrgUrMN *OrgUr3MN() const { return m_orgUr3; }
    TCisSCHUMN *CisSCHUMN() const { return m_cisSCHU; }
    TOLHMN *OLHMN() const { return m_olh; }
    void SetOLHMN(TOLHMN *list) { m_olh = list; }
    TKodPopisMN *KatastryMN() const { return m_katastry; }
    TmajetkyMN *majetkyMN() const { return m_majetky; }
    // A different list is held and added to the elements (the previous one
    // stays an element of the container).
    void SetmajetkyMN(TmajetkyMN *list);
    TTypRozhodnutiMN *TypRozhodnutiMN() const { return m_typRozhodnuti; }
    void SetTypRozhodnutiMN(TTypRozhodnutiMN *list) { m_typRozhodnuti = list; }
    // The state-enterprise database form: a reference only, none at first.
    TElement *LOraLCR() const { return m_loraLcr; }
    void SetLOraLCR(TElement *form) { m_loraLcr = form; }

private:
    template <typename T> T *addList(T *list, const char *name = nullptr);
    template <typename T> T *fileList(FileList list) const { return ElementAs<T>(FileKeptList(list)); }

    // The five file-kept lists, in file order.
    std::array<WeakRef<TLesniMnozina>, FileListCount> m_fileLists;
    WeakRef<TProbirkaPhsMN> m_probirkaPhs;
    WeakRef<TZiduvRSHMN> m_ziduvRSH;
    WeakRef<TMZDHospSoubMN> m_mzdHospSoub;
    WeakRef<TOrgUrMN> m_orgUr1;
    WeakRef<TOrgUrMN> m_orgUr2;
    WeakRef<TOrgUrMN> m_orgUr3;
    WeakRef<TCisSCHUMN> m_cisSCHU;
    WeakRef<TOLHMN> m_olh;
    WeakRef<TKodPopisMN> m_katastry;
    WeakRef<TmajetkyMN> m_majetky;
    WeakRef<TTypRozhodnutiMN> m_typRozhodnuti;
    WeakRef<TElement> m_loraLcr;
};

class TPoznNmdDto : public TObecnyLesniPrvek {
    PLUVO_CLASS(TPoznNmdDto, TObecnyLesniPrvek)
public:
    TPoznNmdDto();

    enum NoteList { Pozn, NMD, DTO, NoteListCount };
    static QString FileName(NoteList list);
    TVybTextMN *List(NoteList list) const { return m_lists[size_t(list)]; }
    TVybTextMN *VybPozn_MN() const { return List(Pozn); }
    TVybTextMN *VybNMD_MN() const { return List(NMD); }
    TVybTextMN *VybDTO_MN() const { return List(DTO); }

    // Writes the three lists with one backup each.
    bool ulozSeDoZuku1(const QString &folder);
    // Frees the three lists; loads the three files when the folder holds the
    // general notes' file (a missing one is reported and stays absent),
    // otherwise makes three empty lists.
    void nactiSeZZuku1(const QString &folder);

private:
    std::array<WeakRef<TVybTextMN>, NoteListCount> m_lists;
};

} // namespace pluvo
