#pragma once

// The commands of the flat view: write-only properties that run an
// operation on the current chain when any value is written to them. This
// header is the views library's own: the command tables of the two
// sources and the small helpers they share.

#include "forest/views/e_LHCPrezCele.h"

#include <QString>

#include <initializer_list>
#include <vector>

namespace pluvo {

class TDrevina;
class TEtaz;
class TObecnyLesniPrvek;

namespace flatview {

// The part of the chain a command may change, which its journal records
// before it runs.
enum class Rozsah : quint8 {
    Nic,      // switches and notices: nothing of the plan
    Porost,   // the current stand and the chain down to it
    Oddeleni, // the whole current compartment
};

struct Prikaz {
    const char *nazev;
    void (*provest)(TLHCPrezCele &view);
    Rozsah rozsah;
};

// The proposals, computations and recomputations, and the corrections,
// fill-ins, rows, questions, notices and switches.
std::vector<Prikaz> PrikazyNavrhu();
std::vector<Prikaz> PrikazyOprav();
// Both lists in the order they are published.
const std::vector<Prikaz> &VsechnyPrikazy();
// Runs a command under its journal: a command that raises leaves the
// chain as it was, and the error goes on to the caller.
void SpustPrikaz(TLHCPrezCele &view, const Prikaz &command);

// ---- values of an element by property name
double Realna(const TElement *e, const char *property);
void NastavRealnou(TElement *e, const char *property, double value);
qint64 Cela(const TElement *e, const char *property);
void NastavCelou(TElement *e, const char *property, qint64 value);
QString Text(const TElement *e, const char *property);
void NastavText(TElement *e, const char *property, const QString &value);
// Whether the value's colour is blue (typed by the user).
bool JeModra(const TObecnyLesniPrvek *e, const char *property);
void NastavBarvu(TObecnyLesniPrvek *e, const char *property, qint32 colour);
// The values get the computed colour, when the element has a colour list.
void OznacVypoctene(TObecnyLesniPrvek *e, std::initializer_list<const char *> properties);
// Rounded to the nearest integer, halves to the even one.
int Zaokrouhli(double value);
// 32 beeps, then the message.
void Upozorni(const QString &text);
// The question form with three lines (caption "Dotaz" unless given); true
// for yes.
bool ZeptejSe(const QString &line1, const QString &line2 = QString(), const QString &line3 = QString(),
              const QString &caption = QStringLiteral("Dotaz"));

// The program-wide tending switch of the plan settings (phs.ini,
// ObecneParametry, probirky_Z_Tabulky) as the opened store set it.
bool ProbirkyZTabulky();

} // namespace flatview
} // namespace pluvo
