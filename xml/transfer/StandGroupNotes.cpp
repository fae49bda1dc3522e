/*
 * Edits the note text of a stand group: earlier generated phrases are taken out, new ones put in,
 * and an overlong result is reported. Counts are found by their phrase endings and cut just when
 * digits stand directly in front, which is what tells them from the user's own words. The edits
 * work on copies and return the new note with an error text in UpravaPoznamky; none of them
 * shortens a note because of its length. PridejChybuPrenosu stands apart and appends an error row
 * to the list it is given.
 */
#include "xml/transfer/StandGroupNotes.h"

#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/derived/TiskoveHodnoty.h"
#include "forest/unit/NacteniZKyru.h"

namespace pluvo {

namespace {

// The phrase of the list that is taken next: the last of the list order
// that occurs in the text, at its first occurrence; -1 when none occurs.
int takenPhrase(const QString &text, const QStringList &phrases, qsizetype &position)
{
    // A later entry of the list wins over an earlier one wherever they stand: in "2 části. 3
    // částí;" the phrase " částí;" is taken. The position is written only on a hit, so callers
    // must test the result before using it.
    int taken = -1;
    for (int i = 0; i < phrases.size(); ++i) {
        const qsizetype at = text.indexOf(phrases.at(i));
        if (at >= 0) {
            taken = i;
            position = at;
        }
    }
    return taken;
}

QString tooLongAfterAdding(const QString &note, const QString &added)
{
    // A note of exactly 1023 characters still fits; from 1024 on the error text is made. An empty
    // text means no error.
    if (note.size() <= kDelkaPoznamkySkupiny)
        return {};
    return QStringLiteral("PSK_TEXT je delší než 1023 znaků. Přidávalo se \"") + added +
           QStringLiteral("\".");
}

UpravaPoznamky insertedCount(const QString &withoutOld, const QString &countText)
{
    UpravaPoznamky result;
    // The blank is added here because cutting an old count also trims the text that stood before
    // it.
    result.note = forest::InsertBeforeNoteMarker(withoutOld, QLatin1Char(' ') + countText);
    result.error = tooLongAfterAdding(result.note, countText);
    return result;
}

} // namespace

const QStringList &FrazePoctuCasti()
{
    // Each phrase starts with a blank and ends with a punctuation mark, so the bare word inside a
    // sentence is not taken for a count. The order matters, since takenPhrase prefers the later
    // entries.
    static const QStringList phrases{
        QStringLiteral(" část."), QStringLiteral(" části."), QStringLiteral(" částí."),
        QStringLiteral(" část;"), QStringLiteral(" části;"), QStringLiteral(" částí;"),
        QStringLiteral(" část,"), QStringLiteral(" části,"), QStringLiteral(" částí,"),
    };
    return phrases;
}

const QStringList &FrazePoctuTezebnichPloch()
{
    static const QStringList phrases{
        QStringLiteral(" těžební plocha."),  QStringLiteral(" těžební plochy."),
        QStringLiteral(" těžebních ploch."), QStringLiteral(" těžební plocha;"),
        QStringLiteral(" těžební plochy;"),  QStringLiteral(" těžebních ploch;"),
        QStringLiteral(" těžební plocha,"),  QStringLiteral(" těžební plochy,"),
        QStringLiteral(" těžebních ploch,"),
    };
    return phrases;
}

std::optional<QString> OdstranCisloPredFrazi(const QString &front)
{
    qsizetype end = front.size();
    // Walks back over the plain digits 0 to 9. For "Probírka; 12" the digits go, the rest is
    // trimmed to "Probírka;" and the final semicolon is dropped, leaving "Probírka".
    while (end > 0 && front.at(end - 1) >= QLatin1Char('0') && front.at(end - 1) <= QLatin1Char('9'))
        --end;
    if (end == front.size())
        return std::nullopt;
    return forest::StripLastChar(forest::TrimText(front.left(end)), QLatin1Char(';'));
}

QString OdstranStarePocty(const QString &note, const QStringList &phrases)
{
    QString rest = note;
    QString kept;
    qsizetype at = 0;
    // Each pass moves the text up to and including the taken phrase out of rest, so rest shrinks
    // and the loop ends even when a phrase without digits is kept.
    for (int taken = takenPhrase(rest, phrases, at); taken >= 0; taken = takenPhrase(rest, phrases, at)) {
        const QString &phrase = phrases.at(taken);
        const QString front = rest.left(at);
        if (const auto cut = OdstranCisloPredFrazi(front))
            kept += *cut;
        else
            kept += front + phrase;
        rest = rest.mid(at + phrase.size());
    }
    return kept + rest;
}

QString OdstranPrvniPocet(const QString &note, const QStringList &phrases)
{
    qsizetype at = 0;
    const int taken = takenPhrase(note, phrases, at);
    if (taken < 0)
        return note;
    // Without digits the phrase is the user's wording: the note comes back unchanged and no other
    // phrase is tried.
    const auto cut = OdstranCisloPredFrazi(note.left(at));
    if (!cut)
        return note;
    return *cut + note.mid(at + phrases.at(taken).size());
}

QString OdstranDalsiLT(const QString &note)
{
    static const QString marker = QStringLiteral("Další LT:");
    const qsizetype start = note.indexOf(marker);
    if (start < 0)
        return note;
    // "A Další LT: 3K5. B" is cut from the marker through the full stop; the blanks on both sides
    // remain.
    const qsizetype stop = note.indexOf(QLatin1Char('.'), start + marker.size());
    if (stop < 0)
        return note.left(start);
    return note.left(start) + note.mid(stop + 1);
}

QString SeznamDalsichLT(const std::vector<HodnotaPrekryvu> &values, const QString &groupLt)
{
    QStringList list;
    for (const HodnotaPrekryvu &entry : values) {
        const qsizetype length = entry.value.size();
        // The area test is written negated so that a NaN area is rejected too.
        if (entry.value == groupLt || length < 2 || length > 4 || !(entry.area > 0.0051))
            continue;
        // "3K" is tested as "3K0" but goes into the list as "3K".
        const QString tested = length == 2 ? entry.value + QLatin1Char('0') : entry.value;
        if (forest::IsForestTypeCode(tested))
            list.append(entry.value);
    }
    return list.join(QLatin1Char(','));
}

UpravaPoznamky PoznamkaSPoctemCasti(const QString &note, int parts)
{
    return insertedCount(OdstranStarePocty(note, FrazePoctuCasti()), PocetCastiSlovne(parts));
}

UpravaPoznamky PoznamkaSPoctemCastiNaZacatku(const QString &note, int parts)
{
    const QString countText = PocetCastiSlovneDleDobrevana(parts);
    UpravaPoznamky result;
    result.note = countText + QLatin1Char(' ') + OdstranPrvniPocet(note, FrazePoctuCasti());
    result.error = tooLongAfterAdding(result.note, countText);
    return result;
}

UpravaPoznamky PoznamkaSPoctemTezebnichPloch(const QString &note, int fellingAreas)
{
    return insertedCount(OdstranStarePocty(note, FrazePoctuTezebnichPloch()),
                         PocetCastiTezbySlovne(fellingAreas));
}

UpravaPoznamky PoznamkaSDalsimiLT(const QString &note, const std::vector<HodnotaPrekryvu> &values,
                                  const QString &groupLt)
{
    UpravaPoznamky result{note, {}};
    if (values.empty())
        return result;
    // If there are overlay values but none qualifies, the old phrase is still removed and no new
    // one is written.
    const QString list = SeznamDalsichLT(values, groupLt);
    result.note = OdstranDalsiLT(note);
    if (!list.isEmpty())
        result.note = forest::InsertBeforeNoteMarker(result.note,
                                                     QStringLiteral(" Další LT: ") + list + QLatin1Char('.'));
    // The long note is kept whole, so the report names the part beyond the
    // limit as kept, not as dropped.
    if (result.note.size() > kDelkaPoznamkySkupiny)
        result.error = QStringLiteral("PSK_TEXT delší 1023 zn. Uloženo celé, přes limit: \"") +
                       result.note.mid(kDelkaPoznamkySkupiny) + QLatin1Char('"');
    return result;
}

void PridejChybuPrenosu(TOznaceniPorSkupinyHlaskaChybyMN &errors, int odd, const QString &dil,
                        const QString &por, const QString &psk, int code, const QString &text)
{
    // Created with new and not deleted here: from AddElement on, the list has to look after the
    // row.
    auto *row = new TOznaceniPorSkupinyHlaskaChyby;
    row->FOdd = odd;
    row->FDil = dil;
    row->FPor = por;
    row->FPsk = psk;
    row->FcisloChyby = code;
    row->FHlaskaChyby = text;
    errors.AddElement(row);
}

} // namespace pluvo
