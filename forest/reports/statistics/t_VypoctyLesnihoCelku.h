#pragma once

// The statistics of a plan from a script or the command line: the unit of
// a source folder opened, the chosen statistic sets (by slot name, or all)
// gated, the run over every compartment, and the summary tables written.
//
//   TVypoctyLesnihoCelku('vzor/LHP', 'PlochyVEK_STMN,KubikySousiMN')

#include "platform/core/tools/t_Tool.h"

#include <functional>

namespace pluvo {

class TLesniCelek;

// Runs the statistics of the source in `slozka` (a plan folder with DATA
// is read from DATA) for the slots named in `sady` (all when empty) and,
// with `tabulky`, writes their tables; `soubory` gets the files written.
// `potom`, when given, runs on the unit after a run that went through
// (after the tables) and adds what it wrote to `soubory`. False with a
// Czech `chyba`.
using PoVypoctech = std::function<void(TLesniCelek &unit, QStringList &soubory)>;
bool VypoctyZeSlozky(const QString &slozka, const QStringList &sady, bool tabulky, QStringList &soubory,
                     QString &chyba, const QString &programovyAdresar = {}, const PoVypoctech &potom = {});

class TVypoctyLesnihoCelku : public TTool {
    PLUVO_CLASS(TVypoctyLesnihoCelku, TTool)
public:
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &folder) { m_directory = folder; }
    // Slot names separated by commas; empty: every statistic.
    QString Sady() const { return m_sady; }
    void SetSady(const QString &names) { m_sady = names; }
    bool Tabulky() const { return m_tabulky; }
    void SetTabulky(bool on) { m_tabulky = on; }
    // The files the last run wrote, one per line.
    QString Soubory() const { return m_soubory; }

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    QString m_directory;
    QString m_sady;
    bool m_tabulky = true;
    QString m_soubory;
};

} // namespace pluvo
