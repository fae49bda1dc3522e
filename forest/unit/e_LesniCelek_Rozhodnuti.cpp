// The plan-wide rows kept beside a unit's plan: the decisions
// ("Rozhodnu.ZUK", held by the unit) and the record book
// ("LHEvidence.ZUK", a child of the header), both set files of the folder
// shared beside the plan, read and saved under the write lock of set files
// with three backups.

#include "forest/unit/e_LesniCelek.h"

#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/plan/RecordBook.h"
#include "forest/unit/Rozhodnuti.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/Reflection.h"
#include "platform/port/ui/Host.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace pluvo {

namespace {

constexpr int kPlanRowBackups = 3;

QString sharedFile(const QString &folder, const char *name)
{
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QString::fromLatin1(name));
}

// A set file that reads as the set class wanted; none when it is missing,
// damaged or of another class (a damaged file is said once).
template <typename T> T *openPlanRows(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return nullptr;
    TLesniMnozina *set = nullptr;
    try {
        set = TLesniMnozina::OtevriLesniMnozinuZeSouboru(path);
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Soubor ") + path + QStringLiteral(" nelze načíst: ") + ExceptionText(e));
        return nullptr;
    }
    if (auto *typed = dynamic_cast<T *>(set))
        return typed;
    if (set)
        delete set;
    port::showError(QStringLiteral("Soubor ") + path + QStringLiteral(" neobsahuje očekávané řádky."));
    return nullptr;
}

// What the file held when this program last read or wrote it: the hash
// of its bytes, empty for a missing file.
QByteArray planRowsFingerprint(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return hash.result();
}

// Saves the set unless another program saved the file since this one read
// it: that program's rows would be lost, so the save is refused with a
// message and the file stays as the other program left it. The check and
// the write happen under one lock of the file, so two programs saving at
// once cannot both pass the check.
bool savePlanRows(TLesniMnozina &set, const char *what, QByteArray &fingerprint)
{
    const QString path = set.AdresaZuku();
    if (path.isEmpty()) {
        // A unit without a catalogue entry has no shared folder to keep it in.
        port::showMessage(QString::fromUtf8(what) +
                          QStringLiteral(" nelze uložit: celek nemá složku společných pomocných dat."));
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lck"));
    lock.setStaleLockTime(60000);
    if (!lock.tryLock(30000)) {
        port::showMessage(QString::fromUtf8(what) + QStringLiteral(" nelze uložit: soubor ") + path +
                          QStringLiteral(" právě ukládá jiný program."));
        return false;
    }
    if (planRowsFingerprint(path) != fingerprint) {
        port::showMessage(QStringLiteral("Soubor ") + path +
                          QStringLiteral(" mezitím uložil jiný program. Načtěte jej znovu a změny zopakujte; ") +
                          QStringLiteral("jinak by se jeho změny ztratily."));
        return false;
    }
    const bool written = set.UlozDoZukuPodleAdresy(kPlanRowBackups);
    if (written)
        fingerprint = planRowsFingerprint(path);
    return written;
}

} // namespace

void TLesniCelek::declarePlanRowProperties(PropertyTable<TLesniCelek> &t)
{
    t.readOnly("RadekRozhodnutiMN", &Self::RadekRozhodnutiMN);
    t.add("RadekLHEvidenceMN", &Self::RadekLHEvidenceMN, &Self::SetRadekLHEvidenceMN).stored(false);
}

// ------------------------------------------------------------ decisions

TRadekRozhodnutiMN *TLesniCelek::RadekRozhodnutiMN()
{
    if (!m_rozhodnuti.get())
        NactiRadekRozhodnuti();
    if (!m_rozhodnuti.get()) {
        TRadekRozhodnutiMN *set = m_rozhodnuti.getOrCreate(*this, QStringLiteral("RadekRozhodnutiMN"));
        set->SetAdresaZuku(sharedFile(AdresarSpolecnychPomDat_SC(), "Rozhodnu.ZUK"));
        m_rozhodnutiOtisk = planRowsFingerprint(set->AdresaZuku());
    }
    return m_rozhodnuti.get();
}

void TLesniCelek::NactiRadekRozhodnuti()
{
    m_rozhodnuti.replace(*this, nullptr);
    const QString path = sharedFile(AdresarSpolecnychPomDat_SC(), "Rozhodnu.ZUK");
    m_rozhodnutiOtisk = planRowsFingerprint(path);
    if (auto *set = openPlanRows<TRadekRozhodnutiMN>(path)) {
        set->SetName(QStringLiteral("RadekRozhodnutiMN"));
        m_rozhodnuti.replace(*this, set);
        set->SetAktualniPrvek(nullptr);
    }
}

bool TLesniCelek::UlozRadekRozhodnuti()
{
    TRadekRozhodnutiMN *set = m_rozhodnuti.get();
    return set && savePlanRows(*set, "Rozhodnutí", m_rozhodnutiOtisk);
}

// ------------------------------------------------------------ the record book

TRadekLHEvidenceMN *TLesniCelek::RadekLHEvidenceMN()
{
    bool loaded = false;
    if (!m_evidence.get()) {
        NactiRadekLHEvidence();
        loaded = m_evidence.get() != nullptr;
    }
    if (!m_evidence.get()) {
        auto *set = new TRadekLHEvidenceMN;
        set->SetName(QStringLiteral("RadekLHEvidenceMN"));
        set->SetAdresaZuku(sharedFile(AdresarSpolecnychPomDat_SC(), "LHEvidence.ZUK"));
        m_evidenceOtisk = planRowsFingerprint(set->AdresaZuku());
        LHC()->AddElement(set);
        m_evidence = set;
    }
    if (!loaded && !m_evidence->CiselVykonPodVykon())
        otevriCiselnikVykonu(*m_evidence);
    return m_evidence.get();
}

void TLesniCelek::SetRadekLHEvidenceMN(TRadekLHEvidenceMN *set)
{
    m_evidence = set;
}

void TLesniCelek::NactiRadekLHEvidence()
{
    if (TRadekLHEvidenceMN *old = m_evidence.get())
        if (TLHC *lhc = LHCKdyzJe())
            lhc->FreeElement(old);
    m_evidence = nullptr;
    if (AdresarSpolecnychPomDat_SC().isEmpty())
        return;
    const QString path = sharedFile(AdresarSpolecnychPomDat_SC(), "LHEvidence.ZUK");
    m_evidenceOtisk = planRowsFingerprint(path);
    TRadekLHEvidenceMN *set = openPlanRows<TRadekLHEvidenceMN>(path);
    if (!set) {
        set = new TRadekLHEvidenceMN;
        set->SetAdresaZuku(path);
    }
    set->SetName(QStringLiteral("RadekLHEvidenceMN"));
    LHC()->AddElement(set);
    set->SetAktualniPrvek(nullptr);
    m_evidence = set;
    otevriCiselnikVykonu(*set);
}

void TLesniCelek::otevriCiselnikVykonu(TRadekLHEvidenceMN &set)
{
    // The operations' code list: the plan's own beside its rows, else the
    // one an installation keeps in "ciselnik" beside the program.
    QString folder = AdresarSpolecnychPomDat_SC();
    if (folder.isEmpty() || !QFileInfo::exists(QDir(folder).filePath(QStringLiteral("CisEvid.DB"))))
        folder = QDir(ProgramovyAdresar()).filePath(QStringLiteral("ciselnik"));
    m_cisEvid.reset(TMujTFDQueryTTable::CreateParadoxTable(folder, QStringLiteral("CisEvid.DB")));
    set.SetCiselVykonPodVykon(m_cisEvid.get());
    try {
        m_cisEvid->Open();
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Číselník výkonů ") + QDir(folder).filePath(QStringLiteral("CisEvid.DB")) +
                        QStringLiteral(" nelze otevřít: ") + ExceptionText(e));
    }
}

bool TLesniCelek::UlozRadekLHEvidence()
{
    TRadekLHEvidenceMN *set = RadekLHEvidenceMN();
    return savePlanRows(*set, "Lesní hospodářská evidence", m_evidenceOtisk);
}

TRadekLHEvidenceMN *TLesniCelek::RadekLHEvidenceMNKdyzJe() const
{
    return m_evidence.get();
}

TLesniMnozina *TLesniCelek::EvidenceEtaze(TEtaz &storey)
{
    const auto *unit = storey.OwnerTypu<TLesniCelek>();
    const TPorostniSkupina *group = storey.OwnerPorostniSkupina();
    const TPorost *stand = group ? group->OwnerPorost() : nullptr;
    const TDilec *sub = stand ? stand->OwnerDilec() : nullptr;
    const TOddeleni *odd = sub ? sub->OwnerOddeleni() : nullptr;
    const QString key = StoreyRecordBookKey(odd ? odd->FODD : 0, sub ? sub->DIL() : QString(),
                                            stand ? stand->POR() : QString(), group ? group->PSK() : QString(),
                                            storey.ETAZ());
    TLesniMnozina *view = RecordBookOfStorey(unit ? unit->RadekLHEvidenceMNKdyzJe() : nullptr, key);
    view->SetName(QStringLiteral("RadekLHEvidenceMN"));
    return view;
}

} // namespace pluvo
