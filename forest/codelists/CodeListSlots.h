/*
 * Holds the code-list names as three macros that take another macro, X, and apply it to one entry
 * after another. The header declares nothing by itself: the code that includes it defines X,
 * expands a list and can then define X anew to draw something else from the same entries. The
 * first two lists pair a name with a text; the third joins names from those two, so its second and
 * third arguments must match their first arguments exactly, letter case included. A name changed
 * in a store's list therefore has to be changed in the facade list too.
 */
#pragma once

// The vocabulary of the code lists, each list once: the table slots of the
// Paradox store with the file the store opens itself from the program's
// "ciselnik" folder ("" for a slot that only binding a source fills), the
// query properties of the SQLite store with the table their query selects
// ("" for a property no form fills), and the facade properties with the
// Paradox slot and the SQLite property each one reads. The lists expand into
// the enumerations and property tables of the stores and the facade.
//
// tb_ZVL_StatZkr falls back on "ZVL_STAT.DB" when its own file is missing,
// and fd_ZVL_Stat selects "ZVL_STBzOchr" while the plan option
// CiselnikZvlStBezOchrPrir is on; both are coded where the tables are opened.

#define PLUVO_CISELNIK_TB_SLOTS(X)                                                                           \
    X(Tb_PorPO, "")                                                                                          \
    X(Tb_PorPP, "")                                                                                          \
    X(Tb_PorPR, "")                                                                                          \
    X(Tb_PorNPP, "")                                                                                         \
    X(Tb_PorNPR, "")                                                                                         \
    X(Tb_PorSCHU, "")                                                                                        \
    X(Tb_PorEVL, "")                                                                                         \
    X(Tb_PorNP, "")                                                                                          \
    X(Tb_PorCHKO, "")                                                                                        \
    X(Tb_PorKtg, "")                                                                                         \
    X(Tb_PorZvl, "")                                                                                         \
    X(Tb_Probir, "")                                                                                         \
    X(Tb_HS, "")                                                                                             \
    X(Tb_LT, "Cis_LT.db")                                                                                    \
    X(Tb_SLT, "Cis_SLT.db")                                                                                  \
    X(Tb_Ktg, "Kategori.db")                                                                                 \
    X(Tb_PorKtg1, "")                                                                                        \
    X(Tb_PorZvlSt, "")                                                                                       \
    X(tb_PLT_LT, "")                                                                                         \
    X(tb_nal, "Cis_nale.db")                                                                                 \
    X(tb_tvar, "tvar.db")                                                                                    \
    X(tb_HZ, "Zpusob.db")                                                                                    \
    X(tb_ZJZ, "CIS_ZJZ.DB")                                                                                  \
    X(tb_ZVL_Stat, "ZVL_STAT.DB")                                                                            \
    X(tb_ZVL_StatZkr, "ZVL_St_Zkr.DB")                                                                       \
    X(tb_Druh_vla, "DRUH_VLA.DB")                                                                            \
    X(Tb_PaOh, "CIS_PAOH.DB")                                                                                \
    X(tb_LeOb98, "Cis_LeOb.db")                                                                              \
    X(tb_LeOb99, "CisLeOb99.db")                                                                             \
    X(tb_Podob, "Cis_Podob.db")                                                                              \
    X(tb_sdr_por, "SDR_POR.DB")                                                                              \
    X(tb_Druh_poz, "DRUH_POZ.DB")                                                                            \
    X(tb_Biotop, "Biotop.DB")                                                                                \
    X(tb_Pot_vla, "POT_VLA.DB")                                                                              \
    X(tb_TeTy1, "CIS_TETY.DB")                                                                               \
    X(tb_PLT, "CIS_PLT.DB")                                                                                  \
    X(tb_EVL, "C_OCHR_EVL.DB")                                                                               \
    X(tb_PO, "C_OCHR_PO.DB")                                                                                 \
    X(tb_CHKO, "C_OCHR_CHKO.DB")                                                                             \
    X(tb_NP, "C_OCHR_NP.DB")                                                                                 \
    X(tb_NPP, "C_OCHR_NPP.DB")                                                                               \
    X(tb_NPR, "C_OCHR_NPR.DB")                                                                               \
    X(tb_PP, "C_OCHR_PP.DB")                                                                                 \
    X(tb_PR, "C_OCHR_PR.DB")                                                                                 \
    X(tb_ZONA1, "C_OCHR_ZONY.DB")                                                                            \
    X(tb_ZONA_2020, "C_OCHR_ZONYNP2022.DB")                                                                  \
    X(TB_SCHU, "C_OCHR_SCHU.DB")                                                                             \
    X(tb_LVS, "CIS_LVS.DB")                                                                                  \
    X(tb_Gen_PUV, "CIS_Gen_PUV.DB")                                                                          \
    X(tb_TypManag, "CISManag.DB")                                                                            \
    X(tb_TechTyp, "technTyp.DB")                                                                             \
    X(tb_ORP, "ORP.DB")                                                                                      \
    X(tb_KuOrpKraj, "KuOrpKraj.DB")                                                                          \
    X(tb_KU6a, "KU6.DB")                                                                                     \
    X(tb_KU6b, "KU.DB")                                                                                      \
    X(Tb9_6Win, "9_6_WIN.db")                                                                                \
    X(tbObce6, "Obce.db")                                                                                    \
    X(tb_Kval_P, "Kval_P.db")                                                                                \
    X(tb_Duv_tezb, "Duv_Tezb.db")                                                                            \
    X(tb_OmezeniTO, "CisOmezeniTO.DB")                                                                       \
    X(tb_Druh_Zal, "Druh_Zal.db")                                                                            \
    X(tb_Dan, "Cis_Dan.db")                                                                                  \
    X(tb_Majetky, "")                                                                                        \
    X(tb_Katastry, "")                                                                                       \
    X(tb_OLH, "")                                                                                            \
    X(tb_genKl, "Gen_Klas.db")                                                                               \
    X(tb_imise98, "Imise.db")                                                                                \
    X(tb_imise99, "Imise99.db")                                                                              \
    X(Tb_puvod, "PUVOD_DR.DB")                                                                               \
    X(tb_DrevCis, "CIS_DREV.DB")                                                                             \
    X(tb_posk, "Cis_Posk.DB")                                                                                \
    X(Tb_OrgUr1, "")                                                                                         \
    X(Tb_OrgUr2, "")                                                                                         \
    X(Tb_OrgUr3, "")                                                                                         \
    X(TB_MelDrVyhl, "")                                                                                      \
    X(TB_Cis_Bezl, "Cis_Bezl.db")                                                                            \
    X(TB_Cis_Jine, "Cis_Jine.db")                                                                            \
    X(TB_Cis_Ost, "Cis_ost.db")                                                                              \
    X(TB_Zp_TEZBY, "Zp_TEZBY.db")                                                                            \
    X(TB_ODVOZ_TEZ, "ODV_TEZ.db")                                                                            \
    X(Tb_RustTab, "RustTab.DB")

// X gets a property name and a table name. Positions do not line up with the slot list: counted
// from zero, Tb_LT is entry 13 there while fd_LT is entry 17 here, since four PHS entries follow
// fd_HS, so the stores can be matched only by name. Table names are not unique: fd_Ktg and
// FD_Kategorie both give "KATEGORI", so a table name cannot serve as a key back to one property.
// Prefixes fd_ and FD_ are distinct to the compiler and must be copied as written. A // comment
// inside the list would swallow the entries after it, because the backslashes join the lines
// first.
#define PLUVO_CISELNIK_VCL_QUERIES(X)                                                                        \
    X(fd_PorPO, "PorPO")                                                                                     \
    X(fd_PorPP, "PorPP")                                                                                     \
    X(fd_PorPR, "PorPR")                                                                                     \
    X(fd_PorNPP, "PorNPP")                                                                                   \
    X(fd_PorNPR, "PorNPR")                                                                                   \
    X(fd_PorSCHU, "PorSCHU")                                                                                 \
    X(fd_PorEVL, "PorEVL")                                                                                   \
    X(fd_PorNP, "PorNP")                                                                                     \
    X(fd_PorCHKO, "PorCHKO")                                                                                 \
    X(fd_PorKtg, "PorKtg")                                                                                   \
    X(fd_PorZvl, "PorZvl")                                                                                   \
    X(fd_Probir, "Probir")                                                                                   \
    X(fd_HS, "TAB_HS")                                                                                       \
    X(fd_HospSoubPHS, "HospSoubPHS")                                                                         \
    X(FD_DrKtgPhs, "DrKtgPhs")                                                                               \
    X(FD_LesTypPhs, "LesTypPhs")                                                                             \
    X(FD_SpecPodHsPHS, "SpecPodHsPHS")                                                                       \
    X(fd_LT, "CisLT")                                                                                        \
    X(fd_SLT, "Cis_SLT")                                                                                     \
    X(fd_Ktg, "KATEGORI")                                                                                    \
    X(fd_PorKtg1, "kategpor")                                                                                \
    X(fd_PorZvlSt, "")                                                                                       \
    X(fd_PLT_LT, "PLT_LT")                                                                                   \
    X(fd_nal, "cis_nalekomb")                                                                                \
    X(fd_tvar, "tvar")                                                                                       \
    X(fd_HZ, "zpusob")                                                                                       \
    X(fd_ZJZ, "cis_ZJZ")                                                                                     \
    X(fd_ZVL_Stat, "ZVL_STAT")                                                                               \
    X(fd_ZVL_StatZkr, "ZVL_ST_zkr")                                                                          \
    X(fd_Druh_vla, "DRUH_VLA")                                                                               \
    X(fd_PaOh, "cis_PAOH")                                                                                   \
    X(fd_LeOb98, "cis_LEOB")                                                                                 \
    X(fd_LeOb99, "CISLOB99")                                                                                 \
    X(fd_Podob, "CIS_Podob")                                                                                 \
    X(fd_sdr_por, "SDR_POR")                                                                                 \
    X(fd_Druh_poz, "DRUH_POZ")                                                                               \
    X(fd_Biotop, "")                                                                                         \
    X(fd_Pot_vla, "Pot_VLA")                                                                                 \
    X(fd_TeTy1, "CIS_TETY")                                                                                  \
    X(fd_PLT, "cis_PLT")                                                                                     \
    X(fd_EVL, "c_ochr_evl")                                                                                  \
    X(fd_PO, "c_ochr_po")                                                                                    \
    X(fd_CHKO, "c_ochr_chko")                                                                                \
    X(fd_NP, "c_ochr_np")                                                                                    \
    X(fd_NPP, "c_ochr_npp")                                                                                  \
    X(fd_NPR, "c_ochr_npr")                                                                                  \
    X(fd_PP, "c_ochr_pp")                                                                                    \
    X(fd_PR, "c_ochr_pr")                                                                                    \
    X(fd_ZONA1, "c_ochr_zony")                                                                               \
    X(fd_ZONA_2020, "C_OCHR_ZONYNP2022")                                                                     \
    X(fd_SCHU, "c_ochr_schu")                                                                                \
    X(fd_LVS, "CIS_LVS")                                                                                     \
    X(fd_Gen_PUV, "")                                                                                        \
    X(fd_TypManag, "cismanag")                                                                               \
    X(fd_TechTyp, "")                                                                                        \
    X(fd_ORP, "Orp")                                                                                         \
    X(fd_KuOrpKraj, "KuOrpKraj")                                                                             \
    X(fd9_6Win, "A9_6_win")                                                                                  \
    X(fdObce6, "")                                                                                           \
    X(fd_Kval_P, "KVAL_P")                                                                                   \
    X(fd_Duv_tezb, "DUV_TEZB")                                                                               \
    X(fd_OmezeniTO, "CisOmezeniTO")                                                                          \
    X(fd_Druh_Zal, "DRUH_ZAL")                                                                               \
    X(fd_Dan, "CIS_DAN")                                                                                     \
    X(fd_Majetky, "MAJETKY")                                                                                 \
    X(fd_OLH, "OLH")                                                                                         \
    X(fd_genKl, "GEN_KLAS")                                                                                  \
    X(fd_imise98, "IMISE")                                                                                   \
    X(fd_imise99, "IMISE99")                                                                                 \
    X(fd_puvod, "Puvod_Dr")                                                                                  \
    X(fd_DrevCis, "CIS_DREV")                                                                                \
    X(fd_posk, "CISPOSK1")                                                                                   \
    X(fd_OrgUr1, "orgur1")                                                                                   \
    X(fd_OrgUr2, "orgur2")                                                                                   \
    X(fd_OrgUr3, "orgur3")                                                                                   \
    X(fd_MelDrVyhl, "MelDrVyhl")                                                                             \
    X(fd_Cis_Bezl, "CIS_BEZL")                                                                               \
    X(fd_Cis_Jine, "Cis_jine")                                                                               \
    X(fd_Cis_Ost, "cis_ost")                                                                                 \
    X(fd_Zp_TEZBY, "ZP_TEZBY")                                                                               \
    X(fd_ODVOZ_TEZ, "ODV_TEZ")                                                                               \
    X(fd_RustTab, "RustTab")                                                                                 \
    X(FD_Kategorie, "KATEGORI")                                                                              \
    X(FD_Obce6, "Obce")                                                                                      \
    X(FD_KU6, "KU6")                                                                                         \
    X(FD_Obce, "Obce")                                                                                       \
    X(FD_KU, "KU")

// X gets three bare names and no text, so the file or table is found by going through the other
// lists: TB_LT leads to Tb_LT and its "Cis_LT.db" on the Paradox side, and to fd_LT and its
// "CisLT" on the SQLite side. The first name often differs from the second only in letter case,
// and for some, such as Tb9_6Win and TB_Cis_Bezl, it is identical, so expanding both as
// declarations in one scope would clash. The third name may repeat, as FD_KU6 does, so only the
// first identifies an entry. The order also differs from the slot list: TB_PorPR precedes TB_PorPP
// here.
#define PLUVO_CISELNIK_FACADE(X)                                                                             \
    X(TB_PorPO, Tb_PorPO, fd_PorPO)                                                                          \
    X(TB_PorPR, Tb_PorPR, fd_PorPR)                                                                          \
    X(TB_PorPP, Tb_PorPP, fd_PorPP)                                                                          \
    X(TB_PorNPP, Tb_PorNPP, fd_PorNPP)                                                                       \
    X(TB_PorNPR, Tb_PorNPR, fd_PorNPR)                                                                       \
    X(TB_PorEVL, Tb_PorEVL, fd_PorEVL)                                                                       \
    X(TB_PorSCHU, Tb_PorSCHU, fd_PorSCHU)                                                                    \
    X(TB_PorNP, Tb_PorNP, fd_PorNP)                                                                          \
    X(TB_PorCHKO, Tb_PorCHKO, fd_PorCHKO)                                                                    \
    X(TB_PorZvl, Tb_PorZvl, fd_PorZvl)                                                                       \
    X(TB_PorKtg, Tb_PorKtg, fd_PorKtg)                                                                       \
    X(TB_Probir, Tb_Probir, fd_Probir)                                                                       \
    X(TB_LT, Tb_LT, fd_LT)                                                                                   \
    X(TB_SLT, Tb_SLT, fd_SLT)                                                                                \
    X(TB_PorKtg1, Tb_PorKtg1, fd_PorKtg1)                                                                    \
    X(TB_PLT_LT, tb_PLT_LT, fd_PLT_LT)                                                                       \
    X(TB_PorZvlSt, Tb_PorZvlSt, fd_PorZvlSt)                                                                 \
    X(TB_PaOh, Tb_PaOh, fd_PaOh)                                                                             \
    X(TB_nal, tb_nal, fd_nal)                                                                                \
    X(TB_tvar, tb_tvar, fd_tvar)                                                                             \
    X(TB_HZ, tb_HZ, fd_HZ)                                                                                   \
    X(TB_ZJZ, tb_ZJZ, fd_ZJZ)                                                                                \
    X(TB_ZVL_Stat, tb_ZVL_Stat, fd_ZVL_Stat)                                                                 \
    X(TB_ZVL_StatZkr, tb_ZVL_StatZkr, fd_ZVL_StatZkr)                                                        \
    X(TB_Druh_vla, tb_Druh_vla, fd_Druh_vla)                                                                 \
    X(TB_LeOb98, tb_LeOb98, fd_LeOb98)                                                                       \
    X(TB_LeOb99, tb_LeOb99, fd_LeOb99)                                                                       \
    X(TB_Podob, tb_Podob, fd_Podob)                                                                          \
    X(TB_sdr_por, tb_sdr_por, fd_sdr_por)                                                                    \
    X(TB_Druh_poz, tb_Druh_poz, fd_Druh_poz)                                                                 \
    X(TB_Biotop, tb_Biotop, fd_Biotop)                                                                       \
    X(TB_Pot_vla, tb_Pot_vla, fd_Pot_vla)                                                                    \
    X(TB_TeTy1, tb_TeTy1, fd_TeTy1)                                                                          \
    X(TB_PLT, tb_PLT, fd_PLT)                                                                                \
    X(TB_EVL, tb_EVL, fd_EVL)                                                                                \
    X(TB_ZONA1, tb_ZONA1, fd_ZONA1)                                                                          \
    X(TB_ZONA_2020, tb_ZONA_2020, fd_ZONA_2020)                                                              \
    X(TB_PO, tb_PO, fd_PO)                                                                                   \
    X(TB_CHKO, tb_CHKO, fd_CHKO)                                                                             \
    X(TB_NP, tb_NP, fd_NP)                                                                                   \
    X(TB_NPP, tb_NPP, fd_NPP)                                                                                \
    X(TB_NPR, tb_NPR, fd_NPR)                                                                                \
    X(TB_PP, tb_PP, fd_PP)                                                                                   \
    X(TB_PR, tb_PR, fd_PR)                                                                                   \
    X(TB_LVS, tb_LVS, fd_LVS)                                                                                \
    X(TB_Gen_PUV, tb_Gen_PUV, fd_Gen_PUV)                                                                    \
    X(TB_TypManag, tb_TypManag, fd_TypManag)                                                                 \
    X(TB_TechTyp, tb_TechTyp, fd_TechTyp)                                                                    \
    X(TB_ORP, tb_ORP, fd_ORP)                                                                                \
    X(TB_KuOrpKraj, tb_KuOrpKraj, fd_KuOrpKraj)                                                              \
    X(TB_KU6a, tb_KU6a, FD_KU6)                                                                              \
    X(TB_KU6b, tb_KU6b, FD_KU6)                                                                              \
    X(Tb9_6Win, Tb9_6Win, fd9_6Win)                                                                          \
    X(tbObce6, tbObce6, fdObce6)                                                                             \
    X(TB_Kval_P, tb_Kval_P, fd_Kval_P)                                                                       \
    X(TB_Duv_tezb, tb_Duv_tezb, fd_Duv_tezb)                                                                 \
    X(TB_RustTab, Tb_RustTab, fd_RustTab)                                                                    \
    X(TB_Druh_Zal, tb_Druh_Zal, fd_Druh_Zal)                                                                 \
    X(TB_Dan, tb_Dan, fd_Dan)                                                                                \
    X(TB_Majetky, tb_Majetky, fd_Majetky)                                                                    \
    X(TB_OLH, tb_OLH, fd_OLH)                                                                                \
    X(TB_HS, Tb_HS, fd_HS)                                                                                   \
    X(TB_genKl, tb_genKl, fd_genKl)                                                                          \
    X(TB_imise98, tb_imise98, fd_imise98)                                                                    \
    X(TB_imise99, tb_imise99, fd_imise99)                                                                    \
    X(TB_Ktg, Tb_Ktg, fd_Ktg)                                                                                \
    X(TB_puvod, Tb_puvod, fd_puvod)                                                                          \
    X(TB_posk, tb_posk, fd_posk)                                                                             \
    X(TB_DrevCis, tb_DrevCis, fd_DrevCis)                                                                    \
    X(TB_OrgUr1, Tb_OrgUr1, fd_OrgUr1)                                                                       \
    X(TB_OrgUr2, Tb_OrgUr2, fd_OrgUr2)                                                                       \
    X(TB_OrgUr3, Tb_OrgUr3, fd_OrgUr3)                                                                       \
    X(TB_MelDrVyhl, TB_MelDrVyhl, fd_MelDrVyhl)                                                              \
    X(TB_Cis_Bezl, TB_Cis_Bezl, fd_Cis_Bezl)                                                                 \
    X(TB_Cis_Jine, TB_Cis_Jine, fd_Cis_Jine)                                                                 \
    X(TB_Cis_Ost, TB_Cis_Ost, fd_Cis_Ost)                                                                    \
    X(TB_Zp_TEZBY, TB_Zp_TEZBY, fd_Zp_TEZBY)                                                                 \
    X(TB_ODVOZ_TEZ, TB_ODVOZ_TEZ, fd_ODVOZ_TEZ)                                                              \
    X(TB_Schu, TB_SCHU, fd_SCHU)
