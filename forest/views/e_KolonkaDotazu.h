#pragma once

// Query columns: a query column names one column of the flat stand view
// (TLHCPrezCele) with the level it belongs to, whether it is exported, its
// type and the width of its text field in an export. A set of them
// (TKolonkaDotazuMN) says which plan values a query or an export shows and
// in which order; it is stored in model files by its published properties.
// NovyDotaz fills a set with the default catalogue of 339 columns.

#include "forest/model/sets/e_LesniMnozina.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"

#include <memory>

namespace pluvo {

class TKolonkaDotazu : public TObecnyLesniPrvek {
    PLUVO_CLASS(TKolonkaDotazu, TObecnyLesniPrvek)
public:
    // "ANO" when the trimmed value begins with a or A, else "NE".
    QString Exportovat() const { return FExportovat; }
    void SetExportovat(const QString &value);
    // The name of TypeKind; writing one of the names sets the kind, any
    // other text leaves it. Text columns (kind 18) read "UString", so that
    // a set stored and read back keeps their kind; "String" is kind 5.
    QString TypeKind_nazev() const;
    void SetTypeKind_nazev(const QString &name);

    QString FKolonka;
    QString FObjekt;
    QString FPodminka;
    QString FExportovat;
    int FDelkaFtString = 0;
    quint8 FTypeKind = 0;
};

// The name of a type kind ("DivnyTyp" for one the list does not have).
QString NazevTypeKind(int kind);

class TKolonkaDotazuMN : public TypedSet<TKolonkaDotazu> {
    PLUVO_CLASS(TKolonkaDotazuMN, TLesniMnozina)
public:
    TKolonkaDotazuMN();

    // Appends one query column; it becomes the current element.
    void pridej(const QString &VKolonka, const QString &VObjekt, const QString &VPodminka, quint8 VTypeKind,
                int VDelkaFtString, const QString &VExportovat);
    // Replaces the set's contents by the default catalogue.
    void NovyDotaz();

    QString FNazev;
    QString FOdkudPochazi;
};

// Reads a set of query columns from a model file; none, with the reason in
// Czech in `chyba`, when the file cannot be read or holds something else.
std::unique_ptr<TKolonkaDotazuMN> NactiKolonkyDotazu(const QString &path, QString &chyba);

// The default catalogue's rows.
struct RadekKatalogu {
    const char *objekt;
    const char *kolonka;
    int delka;
    bool exportovat;
};
const RadekKatalogu *KatalogDotazu();
int PocetRadkuKatalogu();

} // namespace pluvo
