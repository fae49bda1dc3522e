/*
 * Keeps a plan's code lists and note texts as child elements and moves some of them between memory
 * and model files. Both containers create their lists as children in the constructor and reach
 * them through weak references, so a reference may be null and has to be tested before use.
 * Loading frees the old lists before it reads the folder, then attaches what was read; saving
 * skips lists that are absent. One table is filled from a database table instead, and one lookup
 * answers the measure for a management set and age.
 */
#include "forest/plan/CiselPluvo.h"

#include "forest/codelists/MujTFDQueryTTable.h"
#include "platform/core/elements/Reflection.h"
#include "forest/model/sets/SouboryMnozin.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFile>

namespace pluvo {

namespace {

constexpr const char *kCiselPluvoUnit = "CiselPluvo";

// One row of the file table. The class is kept as a function address, so its ClassInfo is fetched
// when a file is loaded and not while the static table is being set up.
struct FileKeptList {
    const char *preferred;
    const char *older;
    const ClassInfo &(*listClass)();
};
// Indexed by TCiselPluvo::FileList, so the rows must stay in the order of that enum. A row out of
// place would load a file against the wrong class, and loadList would then drop it.
const FileKeptList kFiles[TCiselPluvo::FileListCount] = {
    {"HsPhs19.Zuk", "HsPhs.Zuk", &THospSoubPhsMN::staticClass},
    {"LTPhs19.Zuk", "LTPhs.Zuk", &TLesTypPhsMN::staticClass},
    {"DrKtgPhs19.Zuk", "DrKtgPhs.Zuk", &TDrKtgPhsMN::staticClass},
    {"SpecPPhs19.Zuk", "SpecPPhs.Zuk", &TSpecPodHSPhsMN::staticClass},
    {"CisHsPhs19.Zuk", "CisHsPhs.Zuk", &TCisHsMN::staticClass}};

// Indexed by TPoznNmdDto::NoteList and must keep its order.
constexpr const char *kNoteFiles[TPoznNmdDto::NoteListCount] = {"VybPozn.Zuk", "VybNMD.Zuk", "VybDTO.Zuk"};

QString inFolder(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}

// The file's list when it is of the class, or none (a root of another class
// is freed).
TLesniMnozina *loadList(const QString &path, bool report, const ClassInfo &listClass)
{
    TElement *root = NactiElementZeSouboru(path, report);
    // The class test has to come before the static_cast, which checks nothing itself. A null root
    // falls through to the delete, where it does nothing.
    if (root && root->InheritsFrom(listClass))
        return static_cast<TLesniMnozina *>(root);
    delete root;
    return nullptr;
}

} // namespace

PLUVO_DEFINE_CLASS(TCiselPluvo, TObecnyLesniPrvek, kCiselPluvoUnit)

void TCiselPluvo::declareProperties(PropertyTable<TCiselPluvo> &t)
{
    t.readOnly("HospSoubPhsMN", &Self::HospSoubPhsMN);
    t.readOnly("LesTypPhsMN", &Self::LesTypPhsMN);
    t.readOnly("DrKtgPhsMN", &Self::DrKtgPhsMN);
    t.readOnly("SpecPodHSPhsMN", &Self::SpecPodHSPhsMN);
    t.readOnly("ProbirkaPhsMN", &Self::ProbirkaPhsMN);
    t.readOnly("ZiduvRSHMN", &Self::ZiduvRSHMN);
    // The entries with a setter are marked as not stored: they refer to elements and hold no data
    // of this container.
    t.add("cisHsMN", &Self::cisHsMN, &Self::SetcisHsMN).stored(false);
    t.readOnly("MZDHospSoubMN", &Self::MZDHospSoubMN);
    t.readOnly("OrgUr1MN", &Self::OrgUr1MN);
    t.readOnly("OrgUr2MN", &Self::OrgUr2MN);
    t.readOnly("OrgUr3MN", &Self::OrgUr3MN);
    t.readOnly("CisSCHUMN", &Self::CisSCHUMN);
    t.add("OLHMN", &Self::OLHMN, &Self::SetOLHMN).stored(false);
    t.readOnly("KatastryMN", &Self::KatastryMN);
    t.add("majetkyMN", &Self::majetkyMN, &Self::SetmajetkyMN).stored(false);
    t.add("TypRozhodnutiMN", &Self::TypRozhodnutiMN, &Self::SetTypRozhodnutiMN).stored(false);
    t.add("LOraLCR", &Self::LOraLCR, &Self::SetLOraLCR).stored(false);
}

// Makes the list a child of this container and hands the same pointer back for the weak reference.
// Without a name the list keeps the one it was constructed with; the three TOrgUrMN lists share a
// class, so their names tell them apart.
template <typename T> T *TCiselPluvo::addList(T *list, const char *name)
{
    if (name)
        list->SetName(QString::fromLatin1(name));
    AddElement(list);
    return list;
}

// CisHs is added after two lists that have no file, so the order of the children differs from the
// order of FileList. Reach a list through its reference and not by its position among the
// children.
TCiselPluvo::TCiselPluvo()
{
    m_fileLists[HospSoubPhs] = addList(new THospSoubPhsMN);
    m_fileLists[LesTypPhs] = addList(new TLesTypPhsMN);
    m_fileLists[DrKtgPhs] = addList(new TDrKtgPhsMN);
    m_fileLists[SpecPodHSPhs] = addList(new TSpecPodHSPhsMN);
    m_probirkaPhs = addList(new TProbirkaPhsMN);
    m_ziduvRSH = addList(new TZiduvRSHMN);
    m_fileLists[CisHs] = addList(new TCisHsMN);
    m_mzdHospSoub = addList(new TMZDHospSoubMN);
    m_orgUr1 = addList(new TOrgUrMN, "OrgUr1MN");
    m_orgUr2 = addList(new TOrgUrMN, "OrgUr2MN");
    m_orgUr3 = addList(new TOrgUrMN, "OrgUr3MN");
    m_cisSCHU = addList(new TCisSCHUMN, "CisSCHUMN");
    m_olh = addList(new TOLHMN);
    m_katastry = addList(new TKodPopisMN, "katastryMN");
    m_majetky = addList(new TmajetkyMN);
    m_typRozhodnuti = addList(new TTypRozhodnutiMN);
}

QString TCiselPluvo::PreferredFileName(FileList list)
{
    return QString::fromLatin1(kFiles[list].preferred);
}

QString TCiselPluvo::OlderFileName(FileList list)
{
    return QString::fromLatin1(kFiles[list].older);
}

void TCiselPluvo::nactiSeZZuku(const QString &folder, bool report)
{
    // All five lists go before any file is looked at, so a missing file cannot leave earlier codes
    // behind. Raw pointers taken earlier from the getters are invalid afterwards and must be
    // fetched again.
    for (int i = 0; i < FileListCount; ++i) {
        const auto list = FileList(i);
        if (TLesniMnozina *old = FileKeptList(list))
            FreeElement(old);
    }
    for (int i = 0; i < FileListCount; ++i) {
        const auto list = FileList(i);
        QString path = inFolder(folder, PreferredFileName(list));
        if (!QFile::exists(path))
            path = inFolder(folder, OlderFileName(list));
        // Assigned even when the result is null, which is how a list becomes absent. A loaded list
        // has no parent until the next loop adds it. With only HsPhs.Zuk in the folder, the first
        // list comes from that older file and the other four are null.
        m_fileLists[size_t(i)] = loadList(path, report, kFiles[i].listClass());
    }
    for (int i = 0; i < FileListCount; ++i)
        if (TLesniMnozina *set = FileKeptList(FileList(i)))
            AddElement(set);
}

bool TCiselPluvo::ulozSeDoZukuCIS(const QString &folder)
{
    bool all = true;
    // The save stands on the left of && so that it runs even after an earlier failure; the other
    // way round, one failed list would stop the rest from being written. An absent list is skipped
    // and does not turn the answer to false.
    for (int i = 0; i < FileListCount; ++i)
        if (TLesniMnozina *set = FileKeptList(FileList(i)))
            all = UlozDoSouboruSeZalohami(set, inFolder(folder, PreferredFileName(FileList(i))), 2) && all;
    return all;
}

bool TCiselPluvo::ulozSeDoZukuCIS2015(const QString &folder)
{
    bool all = true;
    for (int i = 0; i < FileListCount; ++i) {
        TLesniMnozina *set = FileKeptList(FileList(i));
        if (!set)
            continue;
        // Removal of the preferred file waits for a successful save. After a failure the loop goes
        // on to the next list and leaves this one's preferred file in place.
        if (!UlozDoSouboruSeZalohamiBezGandalfa(set, inFolder(folder, OlderFileName(FileList(i))), 2)) {
            all = false;
            continue;
        }
        // A preferred file left beside it would be read instead of this one.
        const QString preferred = inFolder(folder, PreferredFileName(FileList(i)));
        QFile::remove(preferred);
        // The companion file belongs to the preferred file and goes with it.
        QFile::remove(CestaSouputnika(preferred));
    }
    return all;
}

void TCiselPluvo::SpojSCiselPluvoem(TCiselPluvo *other)
{
    // Merging a container with itself would append to the very list being walked, whose count is
    // read again on each pass.
    if (!other || other == this)
        return;
    for (int i = 0; i < FileListCount; ++i) {
        TLesniMnozina *mine = FileKeptList(FileList(i));
        TLesniMnozina *theirs = other->FileKeptList(FileList(i));
        if (!mine || !theirs)
            continue;
        for (int n = 0; n < theirs->GetCount(); ++n)
            mine->AddElement(theirs->Get(n));
    }
}

// Adds to the list as it stands, without emptying it first. A failure is shown to the user and not
// passed on, and rows added before it stay in the list.
void TCiselPluvo::zTabulkyTypRozhodnutiMN(const QString &tablePath)
{
    TTypRozhodnutiMN *list = m_typRozhodnuti;
    if (!list)
        return;
    // Marks how far the import got, for the message in the handler. If opening the table throws,
    // the message ends with Krok=1; if reading Popis throws, it ends with Krok=12. Keep each
    // assignment ahead of the work it stands for.
    QString step = QStringLiteral("1");
    QString previousCode;
    std::unique_ptr<TMujTFDQueryTTable> table;
    try {
        table.reset(TMujTFDQueryTTable::CreateParadoxTable(QString(), tablePath));
        table->SetReadOnly(true);
        table->SetExclusive(false);
        table->Open();
        step = QStringLiteral("2");
        sql::DataSet &d = table->DataSet();
        // Column positions are looked up once before the loop. A negative index means the column
        // was not found, and that field of the row is then left alone.
        const int fTyp = d.fieldIndex(u"Typ_Dokum"), fKod = d.fieldIndex(u"Kod"), fPopis = d.fieldIndex(u"Popis");
        for (d.first(); !d.eof(); d.next()) {
            step = QStringLiteral("3");
            // The key joins type and code with a hyphen, so type A with code 1 becomes A-1 and the
            // same code may occur under several types.
            list->SetNovyPrvek(d.fieldByName(QStringLiteral("Typ_Dokum")).asString() + QLatin1Char('-') +
                               d.fieldByName(QStringLiteral("Kod")).asString());
            if (auto *row = ElementAs<TTypRozhodnuti>(list->AktualniPrvek())) {
                step = QStringLiteral("4");
                previousCode = row->FKod;
                if (fTyp >= 0)
                    row->FTyp_Dokum = d.text(fTyp);
                step = QStringLiteral("8");
                if (fKod >= 0)
                    row->FKod = d.text(fKod);
                step = QStringLiteral("12");
                if (fPopis >= 0)
                    row->FPopis = d.text(fPopis);
                step = QStringLiteral("13");
            }
            step = QStringLiteral("14");
        }
        step = QStringLiteral("15");
    } catch (const std::exception &) {
        port::showMessage(QStringLiteral("Problémy v tabulce \"") + tablePath +
                          QStringLiteral("\". Volejte horkou linku. Pkod=") + previousCode +
                          QStringLiteral(" Krok=") + step);
    }
}

// Codes are compared trimmed and in upper case, so " 45a " finds "45A". The current element is
// tried first and therefore wins if two rows carry the same code; otherwise the first match in
// list order answers. The search leaves the current element unchanged.
QString TCiselPluvo::zasahDlePHS(const QString &managementSet, int age) const
{
    TCisHsMN *codes = cisHsMN();
    if (codes) {
        const QString wanted = managementSet.trimmed().toUpper();
        auto matches = [&wanted](const TElement *e) {
            const auto *row = ElementAs<const TCisHs>(e);
            return row && row->FCISLO_HS.trimmed().toUpper() == wanted;
        };
        TElement *current = codes->AktualniPrvek();
        if (current && matches(current))
            return ElementAs<TCisHs>(current)->zasahDlePHS(age);
        for (int i = 0; i < codes->GetCount(); ++i)
            if (matches(codes->Get(i)))
                return ElementAs<TCisHs>(codes->Get(i))->zasahDlePHS(age);
    }
    // Reached both when the code list is absent and when no row matches.
    return QStringLiteral("neni soubor");
}

void TCiselPluvo::SetmajetkyMN(TmajetkyMN *list)
{
    // Stops a list that is already held from being added a second time. Passing null only clears
    // the reference.
    if (list == m_majetky.get())
        return;
    m_majetky = list;
    if (list)
        AddElement(list);
}

// ------------------------------------------------------------ TPoznNmdDto

PLUVO_DEFINE_CLASS(TPoznNmdDto, TObecnyLesniPrvek, kCiselPluvoUnit)

void TPoznNmdDto::declareProperties(PropertyTable<TPoznNmdDto> &table)
{
    table.readOnly("VybPozn_MN", &Self::VybPozn_MN);
    table.readOnly("VybNMD_MN", &Self::VybNMD_MN);
    table.readOnly("VybDTO_MN", &Self::VybDTO_MN);
}

TPoznNmdDto::TPoznNmdDto()
{
    for (auto &list : m_lists) {
        auto *set = new TVybTextMN;
        AddElement(set);
        list = set;
    }
}

QString TPoznNmdDto::FileName(NoteList list)
{
    return QString::fromLatin1(kNoteFiles[list]);
}

// Works like ulozSeDoZukuCIS: each list present is tried even after a failure, and absent ones do
// not affect the answer.
bool TPoznNmdDto::ulozSeDoZuku1(const QString &folder)
{
    bool all = true;
    for (int i = 0; i < NoteListCount; ++i)
        if (TVybTextMN *set = m_lists[size_t(i)])
            all = UlozDoSouboruSeZalohami(set, inFolder(folder, FileName(NoteList(i))), 1) && all;
    return all;
}

void TPoznNmdDto::nactiSeZZuku1(const QString &folder)
{
    // The old lists are freed whichever way the new ones are made, so unsaved texts are lost here.
    for (auto &list : m_lists) {
        if (TVybTextMN *set = list)
            FreeElement(set);
        list = nullptr;
    }
    // The first file alone decides for all three. A folder with only VybNMD.Zuk gives three empty
    // lists and that file is not read; a folder with only VybPozn.Zuk gives one loaded list and
    // two null references, which the next save skips.
    const bool fromFiles = QFile::exists(inFolder(folder, FileName(Pozn)));
    for (int i = 0; i < NoteListCount; ++i) {
        TVybTextMN *set =
            fromFiles ? static_cast<TVybTextMN *>(
                            loadList(inFolder(folder, FileName(NoteList(i))), true, TVybTextMN::staticClass()))
                      : new TVybTextMN;
        m_lists[size_t(i)] = set;
        if (set)
            AddElement(set);
    }
}

} // namespace pluvo
