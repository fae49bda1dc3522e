#pragma once

// The phrases the transfer writes into a stand group's note PSK_TEXT: the
// number of separate parts of the group, the number of felling areas in it
// and the further forest types on its area. Each phrase kind first takes
// its own earlier phrases out of the note, so a repeated transfer does not
// pile them up; text the user wrote around them stays.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pluvo {

class TPorostniSkupina;
class Tgis_PorostniSkupina;
class TOznaceniPorSkupinyHlaskaChybyMN;
struct KyrFillOutput;

// Longest note the plan's tables are meant to keep; a longer one is kept
// whole and reported.
inline constexpr int kDelkaPoznamkySkupiny = 1023;

// The phrases a part count or a felling count ends with (" části.",
// " těžebních ploch;" ...), in the order they are tried.
const QStringList &FrazePoctuCasti();
const QStringList &FrazePoctuTezebnichPloch();

// The text in front of a count phrase with its count cut off: the digits
// at its end removed, the rest trimmed and one final ";" dropped. Nothing
// when no digit ends the text (the phrase is then no count of ours).
std::optional<QString> OdstranCisloPredFrazi(const QString &front);

// The note without its count phrases of that list: each phrase with digits
// in front is taken out together with the digits; one without digits stays.
QString OdstranStarePocty(const QString &note, const QStringList &phrases);

// One pass of the same: the phrase taken first (the last of the list that
// occurs) goes when digits stand in front of it; else the note stays.
QString OdstranPrvniPocet(const QString &note, const QStringList &phrases);

// The note without its phrase "Další LT: …." (up to and including the
// first full stop after it, or to the end); the blank in front stays.
QString OdstranDalsiLT(const QString &note);

// One value of the group's forest-type overlay with the hectares it covers.
struct HodnotaPrekryvu {
    QString value;
    double area = 0.0;
};

// The further forest types of a group, in the order given (largest area
// first): values other than the group's own type, of 2 to 4 characters,
// covering more than 0.0051 ha, that are forest-type codes (a two-character
// value tested with a "0" added). Joined by ",".
QString SeznamDalsichLT(const std::vector<HodnotaPrekryvu> &values, const QString &groupLt);

// What a note edit leaves: the new note and, when it grew beyond the
// limit, the text of the error row that says so.
struct UpravaPoznamky {
    QString note;
    QString error;
};

// The note with the part-count phrase of `parts` in place of the old ones
// (count texts as the plan group writes them).
UpravaPoznamky PoznamkaSPoctemCasti(const QString &note, int parts);
// The same with the count in front of the note, as one survey office
// writes it: "1 část." too, and a count of 0 leaves a leading blank.
UpravaPoznamky PoznamkaSPoctemCastiNaZacatku(const QString &note, int parts);
UpravaPoznamky PoznamkaSPoctemTezebnichPloch(const QString &note, int fellingAreas);
// The note with the further forest types; with no overlay values at all
// the note is not touched.
UpravaPoznamky PoznamkaSDalsimiLT(const QString &note, const std::vector<HodnotaPrekryvu> &values,
                                  const QString &groupLt);

// An error row of the transfer for one plan element.
void PridejChybuPrenosu(TOznaceniPorSkupinyHlaskaChybyMN &errors, int odd, const QString &dil,
                        const QString &por, const QString &psk, int code, const QString &text);

} // namespace pluvo
