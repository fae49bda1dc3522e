/*
 * Builds a small generation-97 store on disk for tests and opens it through TOvr. The constructor
 * makes the code lists, the empty tables and the plan row; addCompartment then writes a tree of
 * linked rows, and open gives a module over the result. Each child row carries its parent's ID in
 * VAZBA, so parents must be added first and their returned IDs passed on. add does all the row
 * writing and numbers rows from one counter shared by the tables.
 */
#include "forest/stores/paradox/tests/Gen97Fixture.h"

#include "forest/stores/paradox/Ovr97.h"

#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"

#include <QDir>

namespace pluvo::gen97::testing {

Store97::Store97(const Omissions &omissions)
{
    m_program = m_dir.path() + QStringLiteral("/prog");
    m_source = m_dir.path() + QStringLiteral("/zdroj");
    // Both folders must be created before the first add, which opens a table that already exists.
    createCodeLists(m_program + QStringLiteral("/CISELNIK"));
    createStore(m_source, omissions);
    // The plan row has the fixed ID 1, and addCompartment links its compartments to that number.
    add(QStringLiteral("LHC.DB"), {{"ID", 1},
                                   {"LHC_KOD", 654321},
                                   {"LHC_NAZ", QStringLiteral("Horní Les")},
                                   {"LHP_OD", QStringLiteral("1997")},
                                   {"LHP_DO", QStringLiteral("2006")},
                                   {"ETAT_TO", 1200},
                                   {"ETAT_TV", 300}});
}

// Appends one row and returns its ID, or 0 when the table has no ID column. The table is opened
// and closed on each call, so no handle stays on the file between calls.
double Store97::add(const QString &file, Values values)
{
    bde::Table t;
    t.setTableName(bde::tablePath(m_source, file));
    t.open();
    t.append();
    double id = 0;
    bool hasId = false;
    for (const auto &[column, value] : values) {
        // An old table without the column leaves the value out.
        if (t.fieldIndex(QString::fromLatin1(column)) < 0)
            continue;
        t.setValue(QString::fromLatin1(column), value);
        // A given ID is kept and does not advance the counter.
        if (QLatin1String(column) == QLatin1String("ID")) {
            hasId = true;
            id = value.toDouble();
        }
    }
    // Only tables with an ID column use up a number; note or damage rows without one leave the
    // counter as it was.
    if (!hasId && t.fieldIndex(QStringLiteral("ID")) >= 0) {
        id = m_nextId++;
        t.setValue(QStringLiteral("ID"), id);
    }
    t.post();
    t.close();
    return id;
}

// Writes one compartment with two parts, A and B, and one stand in each. Nearly all detail hangs
// on the first stand; the second has only its link, name and owner. A second call repeats the same
// content under new IDs, with just the compartment number different. Returns the ID of the
// compartment.
double Store97::addCompartment(int odd)
{
    const double o = add(QStringLiteral("ODDELENI.DB"), {{"VAZBA", 1}, {"ODD", odd}});
    const double d1 = add(QStringLiteral("DILEC.DB"), {{"VAZBA", o}, {"DIL", QStringLiteral("A")}});
    const double d2 = add(QStringLiteral("DILEC.DB"), {{"VAZBA", o}, {"DIL", QStringLiteral("B")}});
    const double p1 = add(QStringLiteral("POROST.DB"), {{"VAZBA", d1},
                                                        {"POR", QStringLiteral("1")},
                                                        {"MAJ_KOD", 77},
                                                        {"MAJ_DRUH", 1},
                                                        {"PAS_OHR", QStringLiteral("B")},
                                                        {"LES_OBL", QStringLiteral("10")},
                                                        {"ZVL_STATUS", 12},
                                                        {"ORG_UROVEN1", 3},
                                                        {"ORG_UROVEN2", 0},
                                                        {"OLH", QStringLiteral("5")}});
    add(QStringLiteral("POROST.DB"), {{"VAZBA", d2}, {"POR", QStringLiteral("2")}, {"MAJ_KOD", 77}});
    // The note is spread over two rows of the same stand. The first ends in a blank, so the two
    // joined in this order read "Stará poznámka".
    add(QStringLiteral("POR_POZN.DB"), {{"VAZBA", p1}, {"POZNAMKA", QStringLiteral("Stará ")}});
    add(QStringLiteral("POR_POZN.DB"), {{"VAZBA", p1}, {"POZNAMKA", QStringLiteral("poznámka")}});
    add(QStringLiteral("PREKRYV.DB"), {{"VAZBA", p1}, {"Ktg_str", QStringLiteral("32a")}});
    // Office 3101 is below 200000, the limit dumpAsStoredBy98 uses; an office listed as 3101 is
    // raised there to 203101.
    add(QStringLiteral("BEZLESI.DB"), {{"VAZBA", p1},
                                       {"BZL", 5},
                                       {"LES_URAD", 3101},
                                       {"KU_KOD", 612345},
                                       {"BZL_P", 0.25},
                                       {"BZL_VYUZ", QStringLiteral("průsek")},
                                       {"Vyuziti", QStringLiteral("PR")}});
    // The stand group hangs on stand 1, and the storey below takes over its area of 2.5.
    const double s1 = add(QStringLiteral("PS.DB"), {{"VAZBA", p1},
                                                    {"PSK", QStringLiteral("1")},
                                                    {"KU_KOD", 612345},
                                                    {"LES_URAD", 3101},
                                                    {"LT", QStringLiteral("5S1")},
                                                    {"SLT", QStringLiteral("5S")},
                                                    {"HOSP_TVAR", QStringLiteral("V")},
                                                    {"PSK_P", 2.5},
                                                    {"PSK_P0", 2.5},
                                                    {"PSK_V", 2.48}});
    add(QStringLiteral("PS_POZN.DB"), {{"Vazba", s1}, {"Poznamka", QStringLiteral("Skupina u cesty")}});
    const double e1 = add(QStringLiteral("ETAZ.DB"), {{"VAZBA", s1},
                                                      {"ETAZ", QStringLiteral("1")},
                                                      {"HS", 45},
                                                      {"ETAZ_PP", 2.5},
                                                      {"VEK", 85},
                                                      {"Rok_zjisteni_zasoby", 1996},
                                                      {"ZAKM", 9},
                                                      {"OBMYTI", 110},
                                                      {"MZD", 20},
                                                      {"HOSP_TV", QStringLiteral("V")}});
    // Each call overwrites both members, so they refer to the latest compartment: its only storey
    // and its first stand, not the stand in part B.
    m_lastStorey = e1;
    m_lastStand = p1;
    // The figures agree with the storey: 400 per hectare on 2.5 hectares gives the total of 1000,
    // and the shares of the two species, 70 and 30, add up to 100. Change them together.
    const double sm = add(QStringLiteral("DREVINA.DB"), {{"VAZBA", e1},
                                                         {"DR_ZKR", QStringLiteral("SM")},
                                                         {"ZAST", 70},
                                                         {"TLOUSTKA", 32},
                                                         {"VYSKA", 28},
                                                         {"BON_R", 2},
                                                         {"DR_ZAS_HA", 400},
                                                         {"DR_ZAS_CELK", 1000},
                                                         {"PUVOD_DR", QStringLiteral("A")}});
    add(QStringLiteral("DREVINA.DB"), {{"VAZBA", e1}, {"DR_ZKR", QStringLiteral("BK")}, {"ZAST", 30}});
    // Damage is linked to the SM species row, not to the storey.
    add(QStringLiteral("POSKOZ.DB"), {{"Vazba", sm}, {"Druh_poskozeni", 3}, {"Stupen_poskozeni", 2}});
    // The first proposal is consistent too: 16 per hectare on 2.5 hectares gives the volume of 40.
    add(QStringLiteral("NAVRH.DB"), {{"Vazba", e1},
                                     {"N_Druh_vykonu", 11},
                                     {"N_Zkratka_dreviny", QStringLiteral("SM")},
                                     {"N_Plocha", 2.5},
                                     {"N_Nalehavost", 1},
                                     {"Pocet_Zasahu", 2},
                                     {"N_Objem", 40},
                                     {"N_Procento", 8},
                                     {"N_ObjemHa", 16}});
    // Two proposals share kind 10 on one storey, one per species, with volumes of 300 and 90. Only
    // the SM row has an area and a reason, so the BK row covers a proposal with those columns left
    // out.
    add(QStringLiteral("NAVRH.DB"), {{"Vazba", e1},
                                     {"N_Druh_vykonu", 10},
                                     {"N_Zkratka_dreviny", QStringLiteral("SM")},
                                     {"N_Plocha", 1.2},
                                     {"Duvod", 4},
                                     {"N_Objem", 300}});
    add(QStringLiteral("NAVRH.DB"), {{"Vazba", e1},
                                     {"N_Druh_vykonu", 10},
                                     {"N_Zkratka_dreviny", QStringLiteral("BK")},
                                     {"N_Objem", 90}});
    add(QStringLiteral("NAVRH.DB"), {{"Vazba", e1},
                                     {"N_Druh_vykonu", 1},
                                     {"N_Zkratka_dreviny", QStringLiteral("BK")},
                                     {"N_Plocha", 0.3},
                                     {"N_Procento", 100}});
    // These other areas, like the ones in OST_POZ.DB below, hang directly on the compartment and
    // bypass its parts and stands.
    add(QStringLiteral("JINE_POZ.DB"), {{"VAZBA", o},
                                        {"JP", 1},
                                        {"JP_P", 0.4},
                                        {"LES_URAD", 3101},
                                        {"DRUH_POZ", 3},
                                        {"Vyuziti", QStringLiteral("LO")}});
    add(QStringLiteral("OST_POZ.DB"), {{"VAZBA", o},
                                       {"OST", 2},
                                       {"OST_P", 0.1},
                                       {"LES_URAD", 3101},
                                       {"Vyuziti", QStringLiteral("CE")}});
    return o;
}

// Gives the caller a new module of its own at each call, opened on the source folder and placed on
// the first compartment, so a test can read without moving there first.
std::unique_ptr<TOvr> Store97::open() const
{
    auto m = std::make_unique<TOvr>(m_program);
    m->openSource(m_source);
    m->TB_ODD.first();
    return m;
}

} // namespace pluvo::gen97::testing
