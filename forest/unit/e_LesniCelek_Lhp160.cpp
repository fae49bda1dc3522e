// The unit over older plan records: the index of compartments to district
// files, the first compartment with the header, the walk across the
// district files in the order of their numbers, a compartment by number
// and the counts over every file.

#include "forest/unit/e_LesniCelek.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/unit/sources/Lhp160Oddeleni.h"
#include "forest/unit/sources/StareLHP.h"

#include "platform/core/values/e_ListElements.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace pluvo {

namespace {

// Pads to two digits, so 7 gives "07" and 12 stays "12"; a number of three digits passes through
// uncut.
QString district160(int district)
{
    return QString::number(district).rightJustified(2, QLatin1Char('0'));
}

} // namespace

// Reads the folder anew on each call, so files added or removed meanwhile are seen at once. The
// methods below that look for the first, last or next file rely on the ascending order of the
// result.
std::vector<std::pair<int, QString>> TLesniCelek::lhp160Soubory()
{
    std::vector<std::pair<int, QString>> out;
    const QDir dir(FAdresarObecnychDatLHP);
    const QStringList names =
        dir.entryList({QString::number(LHC()->FLHC_KOD) + QStringLiteral(".*V")}, QDir::Files, QDir::Name);
    // The mask lets through any text between the dot and the V; only names that
    // ParseLhp160FileName accepts get into the list.
    for (const QString &name : names) {
        int kod = 0, district = 0;
        if (ParseLhp160FileName(name, kod, district))
            out.emplace_back(district, name);
    }
    // The folder gives names in text order, so the numbers are sorted here; files with an equal
    // number keep their name order.
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return out;
}

// With no files this gives 1000 and maxCisloPolesi160 gives -1, so a range from the lowest to the
// highest is then empty.
int TLesniCelek::MinCisloPolesi160()
{
    const auto files = lhp160Soubory();
    return files.empty() ? 1000 : files.front().first;
}

int TLesniCelek::maxCisloPolesi160()
{
    const auto files = lhp160Soubory();
    return files.empty() ? -1 : files.back().first;
}

// Takes a bare file name, not a path. The one reader is used again for each file, so opening
// another file gives up the place in the one before.
void TLesniCelek::otevriSouborLHP160(const QString &name)
{
    if (!m_univStareLHP)
        m_univStareLHP = std::make_unique<TUnivStareLHP>();
    m_univStareLHP->Soubor_LHP = QDir(FAdresarObecnychDatLHP).filePath(name);
    m_univStareLHP->Open();
}

// Only names the following file and opens nothing. An empty result means that no reader exists,
// that the open file's name cannot be parsed, or that no higher district has a file.
QString TLesniCelek::DalsiSouborLHP160()
{
    if (!m_univStareLHP)
        return {};
    const QString open = QFileInfo(m_univStareLHP->Soubor_LHP).fileName();
    int kod = 0, district = 0;
    if (!ParseLhp160FileName(open, kod, district))
        return {};
    // From "123.07V" this makes "123.08V": the part up to the dot, the next number and the last
    // letter as the open file has it. A hit here spares listing the folder.
    const QString nextName = open.left(open.indexOf(QLatin1Char('.')) + 1) + district160(district + 1) +
                             open.right(1);
    if (QFileInfo::exists(QDir(FAdresarObecnychDatLHP).filePath(nextName)))
        return nextName;
    if (district == maxCisloPolesi160())
        return {};
    // The numbers may have gaps. With districts 7 and 12 the guess for 8 fails, and the first
    // higher number in the sorted list is 12.
    for (const auto &[d, name] : lhp160Soubory())
        if (d > district)
            return name;
    return {};
}

// Without a reader the answer is true, while a file name that cannot be parsed gives false.
bool TLesniCelek::souborLHPJePosledni()
{
    if (!m_univStareLHP)
        return true;
    int kod = 0, district = 0;
    return ParseLhp160FileName(QFileInfo(m_univStareLHP->Soubor_LHP).fileName(), kod, district) &&
           district == maxCisloPolesi160();
}

// The end of one file ends the walk only if no further district file follows.
bool TLesniCelek::lhp160Konec()
{
    return !m_univStareLHP || (m_univStareLHP->Eof1() && DalsiSouborLHP160().isEmpty());
}

// Goes through every record with a reader of its own, so the walk's reader is not moved. Fills the
// list of compartments and the lines "compartment=district" by which
// NactiOddeleniZVetyLHP_DleCisla finds the file.
void TLesniCelek::NactiIndexyZVetyLHP()
{
    FSeznamLHP160.clear();
    m_seznamOddeleni.clear();
    TUnivStareLHP reader;
    for (const auto &[district, name] : lhp160Soubory()) {
        reader.Soubor_LHP = QDir(FAdresarObecnychDatLHP).filePath(name);
        reader.Open();
        QString previous;
        for (; !reader.Eof1(); reader.Next()) {
            // Consecutive records of one compartment are skipped by comparing with the previous
            // number; the lists are searched only when the number changes.
            const QString odd = CisloOddeleniVSeznamu(forest::DigitsToInt(reader.D(7)));
            if (odd == previous)
                continue;
            previous = odd;
            if (!m_seznamOddeleni.contains(odd))
                m_seznamOddeleni << odd;
            // For the file "123.07V" the part after the equals sign is "07".
            const QString line = odd + QLatin1Char('=') + name.mid(name.indexOf(QLatin1Char('.')) + 1).chopped(1);
            // A compartment found in two districts keeps the line of the lower one, as the files
            // come in ascending order. The equals sign in the comparison keeps 1 from matching 12.
            if (!std::any_of(FSeznamLHP160.cbegin(), FSeznamLHP160.cend(),
                             [&](const QString &l) { return l.startsWith(odd + QLatin1Char('=')); }))
                FSeznamLHP160 << line;
        }
    }
    FSeznamLHP160.sort();
    m_seznamOddeleni.sort();
    m_seznamNacten = true;
    auto *element = new TStringListElement;
    element->SetName(QStringLiteral("SeznamLHP160_elem"));
    for (const QString &line : std::as_const(FSeznamLHP160))
        element->SetNextName(line);
    m_seznamLHP160Elem.replace(*this, element);
}

// The index must be built before the compartment is read, because the lookup by number goes
// through it. The header comes from the file with the lowest district.
void TLesniCelek::NactiZVetyLHPJenJednoOddeleni()
{
    NactiSe_LHP160();
    m_univStareLHP = std::make_unique<TUnivStareLHP>();
    NactiIndexyZVetyLHP();
    const auto files = lhp160Soubory();
    if (files.empty())
        return;
    otevriSouborLHP160(files.front().second);
    NactiLHC_LHP160(*LHC(), *m_univStareLHP, ProgramovyAdresar());
    if (m_seznamOddeleni.isEmpty())
        return;
    auto odd = NactiOddeleniZVetyLHP_DleCisla(m_seznamOddeleni.first().trimmed().toInt());
    if (odd)
        odd->nastavAktualniNaPrvni();
    drzOddeleni(std::move(odd));
}

// Moves the walk's own reader: the file is opened again and read up to the first record with this
// number, and a later NactiOddeleniZVetyLHP goes on from where the reader is left. Returns null if
// the index does not know the number.
std::unique_ptr<TOddeleni> TLesniCelek::NactiOddeleniZVetyLHP_DleCisla(int CisloOdd)
{
    const QString key = CisloOddeleniVSeznamu(CisloOdd) + QLatin1Char('=');
    QString district;
    for (const QString &line : std::as_const(FSeznamLHP160))
        if (line.startsWith(key))
            district = line.mid(key.size());
    if (district.isEmpty())
        return nullptr;
    otevriSouborLHP160(QString::number(LHC()->FLHC_KOD) + QLatin1Char('.') + district + QLatin1Char('V'));
    while (!m_univStareLHP->Eof1() && forest::DigitsToInt(m_univStareLHP->D(7)) != CisloOdd)
        m_univStareLHP->Next();
    if (m_univStareLHP->Eof1())
        return nullptr;
    return NactiOddeleniZVetyLHP();
}

std::unique_ptr<TOddeleni> TLesniCelek::NactiOddeleniZVetyLHP()
{
    if (!m_univStareLHP)
        return nullptr;
    // A loop and not a single test, since the next file may itself hold no record.
    while (m_univStareLHP->Eof1()) {
        const QString next = DalsiSouborLHP160();
        if (next.isEmpty())
            return nullptr;
        otevriSouborLHP160(next);
    }
    return NactiOddeleni_LHP(*m_univStareLHP);
}

int TLesniCelek::lhp160Spocitej(const std::function<int(TOddeleni &)> &pocet)
{
    // A reader of its own, so that the walk's place stays.
    TUnivStareLHP reader;
    int n = 0;
    for (const auto &[district, name] : lhp160Soubory()) {
        reader.Soubor_LHP = QDir(FAdresarObecnychDatLHP).filePath(name);
        // There is no Next here: the loop relies on NactiOddeleni_LHP to move the reader on. Each
        // compartment is freed after its count, so pocet must not keep a reference to it.
        for (reader.Open(); !reader.Eof1();)
            if (auto odd = NactiOddeleni_LHP(reader))
                n += pocet(*odd);
    }
    return n;
}

} // namespace pluvo
