#pragma once

// The change journal of a compartment correction. Every value a correction
// writes goes through it, so that the run
//   - reports each change as a protocol line (element, property, old → new),
//   - marks every element whose stored value changed as edited, so that the
//     store writes it,
//   - puts every element back exactly as it was (values, colours, edit
//     marks, rows moved to the deleted sets) when the run fails half-way.
// A write that fails (a refused value, an injected fault) raises
// ChybaZapisu; the per-element guards of the corrections never swallow it,
// so it ends the whole run.

#include "forest/model/levels/e_Drevina.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace pluvo {

class TLesniMnozina;
class TObecnyLesniPrvek;
struct ClassInfo;
struct PropInfo;

// A write the journal could not make; the run is undone.
class ChybaZapisu : public std::runtime_error {
public:
    explicit ChybaZapisu(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

class ZurnalOprav {
public:
    ZurnalOprav() = default;
    ZurnalOprav(const ZurnalOprav &) = delete;
    ZurnalOprav &operator=(const ZurnalOprav &) = delete;

    // A stored field written directly, without the setter's side effects.
    template <typename E, typename V> void pole(E &element, const char *property, V E::*field, V value)
    {
        V *target = &(element.*field);
        if (*target == value)
            return;
        const V old = *target;
        // The steps hold the field's address and one value: small enough for
        // std::function to keep them without an allocation of their own.
        zapis(
            element, property, [target, value] { *target = value; }, [target, old] { *target = old; });
    }
    // A stock volume of a species row as its property writes it: while the
    // bark switch is on, the volume is given without bark and stored over
    // bark.
    void objem(TDrevina &row, const char *property, int TDrevina::*field, int volume);
    // A value written through a setter with side effects; `undo` puts the
    // element back as it was before `apply`.
    void setterem(TObecnyLesniPrvek &element, const char *property, std::function<void()> apply,
                  std::function<void()> undo);
    // Every colour of the element's colour list becomes the default one.
    void barvyBile(TObecnyLesniPrvek &element);
    // One colour of one property.
    void barva(TObecnyLesniPrvek &element, const QString &property, qint32 colour);
    // An element changed by a step that the journal undoes as a whole
    // (moving a row to the deleted set and back).
    void krok(TObecnyLesniPrvek &element, std::function<void()> apply, std::function<void()> undo);

    // A recomputation that carries a change through a whole part of the
    // tree (a stand group's area through its storeys, species and
    // afforestation rows): the stored values, colours and edit marks of
    // `root` and of every row below it are taken before `apply`. Each value
    // that changed is named in the protocol and marks its element edited;
    // an element left as it was keeps its edit mark; the undo puts every
    // value of the part back.
    void prepocet(TObecnyLesniPrvek &root, const std::function<void()> &apply);

    // The child leaves the owner's live set for its deleted set, so that
    // the store deletes its row with the next save. A child that never had
    // a row is freed once the run stands instead.
    void doSmazanych(TObecnyLesniPrvek &owner, TLesniMnozina &live, std::function<TLesniMnozina *()> deleted,
                     TObecnyLesniPrvek &child);

    // The child leaves the set for good, without a trace in the deleted
    // sets: what a filter drops for a report. Freed once the run stands.
    void uvolni(TObecnyLesniPrvek &owner, TLesniMnozina &set, TObecnyLesniPrvek &child);

    // A message of the correction (what the original showed in a box):
    // kept as a protocol line.
    void zprava(const QString &text) { m_zaznamy.push_back({nullptr, nullptr, nullptr, text}); }

    // Every element back as before the run, newest change first; the
    // protocol is kept. Safe to call once after a failure.
    void vratZpet();
    // The run stands: what waited for it (freeing removed new rows) is done.
    void dokonci();
    // The protocol lines in the order of the changes and messages: one
    // line per element and property whose value differs from the one before
    // the run ("designation: property old → new", the element designated
    // as it stands after the run), written out once when asked.
    QStringList protokol() const;
    int pocetZmen() const { return int(m_kroky.size()); }

    // Called before every write with the element written; a test raises
    // ChybaZapisu here to make a run fail at a chosen element.
    std::function<void(TObecnyLesniPrvek &)> predZapisem;

private:
    // The journal's number of a property name: each name a run writes is
    // kept once, and the changes are looked up by element and number.
    int cisloNazvu(const char *property);
    int cisloNazvu(const QByteArray &property);
    // The property of that number in the element's class, looked up by name
    // once per class.
    const PropInfo *vlastnost(const TElement &element, int cislo);
    void zapis(TObecnyLesniPrvek &element, const char *property, const std::function<void()> &apply,
               std::function<void()> undo);
    void oznacEditovany(TObecnyLesniPrvek &element);
    void predKrokem(TObecnyLesniPrvek &element);

    // A protocol entry: a message (no element), or the value of a
    // property before its first change in the run.
    struct Zaznam {
        const TElement *element;
        QByteArray property; // a copy: callers may pass names of temporaries
        const PropInfo *info;
        QString text; // the message, or the value before
    };

    std::vector<std::function<void()>> m_kroky; // undo steps, oldest first
    std::vector<TObecnyLesniPrvek *> m_uvolnit;  // removed new rows, freed when the run stands
    QHash<TObecnyLesniPrvek *, bool> m_editovan; // edit marks before the run
    std::vector<Zaznam> m_zaznamy;
    // The entry of each element and property (by its number) changed so far.
    QHash<std::pair<const TElement *, int>, size_t> m_zmenene;
    QHash<QByteArray, int> m_cislaNazvu;
    std::vector<QByteArray> m_nazvy; // by number
    QHash<std::pair<const ClassInfo *, int>, const PropInfo *> m_vlastnosti;
    // The lines of a run that stands, written before removed rows are freed.
    QStringList m_hotovyProtokol;
};

// The designation of an element in protocol lines: its full designation
// where its class publishes one, else its name.
QString OznaceniVProtokolu(const TElement &element);

} // namespace pluvo
