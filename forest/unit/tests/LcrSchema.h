// The tables of the state forest enterprise's database a unit is read
// from: the compartment tables keyed by unit id, compartment,
// sub-compartment, stand and owner, and the name tables the stands' look-ups
// read. Shared by the tests and the benchmark that fill a server with them.
#pragma once

#include "platform/port/sql/Connection.h"

#include <QStringList>

namespace pluvo {

// The key columns every compartment table starts with.
constexpr const char *kLcrStandKey = "LHC_ID INTEGER, ODD INTEGER, DIL VARCHAR(2), POR VARCHAR(2), MAJ_KOD INTEGER";

inline void createLcrSchema(sql::Connection &db)
{
    const QString key = QString::fromLatin1(kLcrStandKey);
    const QStringList tables = {
        "CREATE TABLE T_LHC (LHC_KOD INTEGER, LHC_ID INTEGER, LHC_NAZ VARCHAR(60))",
        "CREATE TABLE T_ODD (LHC_ID INTEGER, ODD INTEGER)",
        "CREATE TABLE T_DIL (LHC_ID INTEGER, ODD INTEGER, DIL VARCHAR(2))",
        "CREATE TABLE T_POR (" + key +
            ", PAS_OHR VARCHAR(2), LES_OBL VARCHAR(4), SDR_POR VARCHAR(2), OLH VARCHAR(6), HIST_ROZD VARCHAR(10),"
            " POR_TEXT VARCHAR(200), HIST_LHC VARCHAR(10), HIST_LHPOD VARCHAR(10), ORG_UR1 VARCHAR(6),"
            " ORG_UR2 VARCHAR(6), ORG_UR3 VARCHAR(6))",
        "CREATE TABLE T_PSK (" + key +
            ", PSK VARCHAR(6), PSK_P0 NUMERIC(8,2), PSK_V NUMERIC(8,2), PSK_P NUMERIC(8,2), KVAL_P VARCHAR(4),"
            " LES_URAD INTEGER, SLT VARCHAR(4), LT VARCHAR(4), TER_TYP VARCHAR(4), PRIB_VZD VARCHAR(4),"
            " KU_KOD INTEGER, PSK_TEXT VARCHAR(200), HOSP_ZP VARCHAR(4))",
        "CREATE TABLE T_ZVS (" + key + ", ZVL_STATUT VARCHAR(4))",
        "CREATE TABLE T_KATEG (" + key + ", PORADI INTEGER, KATEGORIE VARCHAR(4), KAT_SPEC VARCHAR(4))",
        "CREATE TABLE T_BZL (" + key +
            ", BZL INTEGER, KU_KOD INTEGER, LES_URAD VARCHAR(8), BZL_P0 NUMERIC(8,2), BZL_V NUMERIC(8,2),"
            " BZL_P NUMERIC(8,2), KVAL_P VARCHAR(4), BZL_VYUZ VARCHAR(4), BZL_DRUH VARCHAR(4))",
        "CREATE TABLE T_JP (" + key +
            ", JP INTEGER, KU_KOD INTEGER, LES_URAD INTEGER, JP_P0 NUMERIC(8,2), JP_V NUMERIC(8,2),"
            " JP_P NUMERIC(8,2), KVAL_P INTEGER, JP_DRUH VARCHAR(4), JP_VYUZ VARCHAR(4))",
        "CREATE TABLE T_ETAZ (" + key +
            ", PSK VARCHAR(6), ETAZ VARCHAR(3), ETAZ_PS INTEGER, VEK INTEGER, ZAKM INTEGER, OBN_DOBA INTEGER,"
            " ZAL_DRUH VARCHAR(2), ZAL_P NUMERIC(8,2))",
        "CREATE TABLE T_DREVIN (" + key +
            ", PSK VARCHAR(6), ETAZ VARCHAR(3), DR_ZKR VARCHAR(3), PROC_SOUS INTEGER, ZAST INTEGER,"
            " VYSKA INTEGER, BON_R VARCHAR(4), DR_ZAS_TAB INTEGER)",
        "CREATE TABLE T_ZAL_DR (" + key + ", PSK VARCHAR(6), ETAZ VARCHAR(3), ZAL_DR VARCHAR(3), ZAL_DR_P NUMERIC(8,2))",
        "CREATE TABLE T_POSKOZ (" + key +
            ", PSK VARCHAR(6), ETAZ VARCHAR(3), DR_ZKR VARCHAR(3), PROC_SOUS INTEGER, POSKOZ_D VARCHAR(2),"
            " POSKOZ_R INTEGER)",
        // The name tables the stands' look-ups read.
        "CREATE TABLE C_054 (LHC_ID INTEGER, KOD INTEGER, JMENO VARCHAR(60))",
        "CREATE TABLE C_MAJ (LHC_ID INTEGER, MAJ_KOD INTEGER, MAJ_DRUH INTEGER, MAJ_NAZ VARCHAR(60))",
        "CREATE TABLE C_ORG_UR (KOD INTEGER, LHC_ID INTEGER, PORADI INTEGER, POPIS VARCHAR(60))",
    };
    for (const QString &t : tables)
        db.execute(t);
}

} // namespace pluvo
