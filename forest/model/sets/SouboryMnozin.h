#pragma once

// Sets in files of their own: a set file is a model file whose root is the
// set. A newer companion file ("nn" before the extension) takes precedence
// when reading; writing keeps numbered backups (1 the newest); a small lock
// file (".UZI") names the computer that currently writes the set, so that a
// set opened on another computer is read-only and overriding someone else's
// lock needs the user's yes.
//
// A save writes the new file completely beside the target first; only then
// do the backups rotate and the new file take the target's place, so a
// failed write leaves the previous file and its backups as they were. A
// save that never finished leaves its temporary file; the next reading of
// the set removes it.

#include <QString>

namespace pluvo {

class TElement;

// The paths beside a set file.
QString CestaSouputnika(const QString &path);         // Rozh.zuk -> Rozhnn.zuk
QString CestaZalohy(const QString &path, int number); // Rozh.zuk, 2 -> Rozh2.zuk
QString CestaZamku(const QString &path);              // Rozh.zuk -> Rozh.UZI

// Reads a set file (or its newer companion); none for a missing file (with a
// message when `report`), a file that cannot be read, or a root that is no
// owner entity. A root container named "BaUKL" is unwrapped.
TElement *NactiElementZeSouboru(const QString &path, bool report);
// Writes the element and everything below it as a model file with `backups`
// rotated backups; false (after a message naming the step) on failure.
bool UlozDoSouboruSeZalohami(TElement *element, const QString &path, int backups);
// The same, without the end sentinel of model files.
bool UlozDoSouboruSeZalohamiBezGandalfa(TElement *element, const QString &path, int backups);

// Removes what saves of the set file that never finished (the program
// ended during the save) left beside it: their temporary files. A save
// running now, in this program or another, keeps its own; where the file
// system has no folder locks, only leftovers an hour old go. Answers how
// many files were removed. Reading a set file sweeps first.
int SmazOpusteneDocasneSoubory(const QString &setPath);

// The write lock: the computer named in it, "nikdo" when nobody (also for a
// missing file or key).
QString KdoPraveUziva(const QString &setPath);
void NastavKdoPraveUziva(const QString &setPath, const QString &computer);
// The name of this computer as the lock records it.
QString JmenoTohotoPocitace();
inline const QString kNikdo = QStringLiteral("nikdo");

} // namespace pluvo
