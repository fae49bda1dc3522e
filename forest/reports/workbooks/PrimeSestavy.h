#pragma once

// The reports that read the plan data themselves, run together after the
// statistics of a source: the government-regulation lists, the four care
// plans and the forms of the recognised seed stands, each with its
// parameters (from the command line or a script).

#include <QString>
#include <QStringList>

#include <optional>

namespace pluvo {

class TLesniCelek;

struct ParametryPrimychSestav {
    // The government-regulation lists when set: the plan's age in years.
    std::optional<int> stariPlanu;
    // Their parcel table; none: asked for through the host.
    std::optional<QString> tabulkaParcel;
    // The four care plans.
    bool planyPece = false;
    // The seed-stand forms when set: the selection mode (true: classes A
    // and B and selected stands; false: class C), then the region (0: all)
    // and the species ("" or "*": all) the rows are narrowed to.
    std::optional<bool> tiskAB;
    int kraj = 0;
    QString drevina;

    bool nejakaSestava() const { return stariPlanu || planyPece || tiskAB; }
};

// Runs the reports the parameters ask for on the opened unit, with the
// templates of `slozkaProgramu` (empty: the unit's program folder).
// Answers the workbooks written; what could not be made is said in a
// message or a protocol line.
QStringList ProvedPrimeSestavy(TLesniCelek &celek, const ParametryPrimychSestav &parametry,
                               const QString &slozkaProgramu = {});

// The statistics of the source in `slozka` for the slots `sady` (all when
// empty), their tables, with `sesity` their summary workbooks, then the
// direct reports of `parametry`; `soubory` gets every file written. False
// with a Czech `chyba` when the statistics or the tables failed.
bool VypoctyAPrimeSestavyZeSlozky(const QString &slozka, const QStringList &sady, bool sesity,
                                  const ParametryPrimychSestav &parametry, QStringList &soubory,
                                  QString &chyba, const QString &programovyAdresar = {});

} // namespace pluvo
