#pragma once

// Moves of whole store folders (a data folder, its PHS folder) that put a
// working copy in the place of a store, each checked and undone together
// when a later one is refused. Where the file system can, a copy and the
// folder it replaces trade places in one step, so that a program killed
// meanwhile leaves the folder at its path, old or new, never missing.

#include <QString>

#include <vector>

namespace bde {

// The folders `a` and `b` trade places in one step of the file system;
// false where it cannot (then nothing moved).
bool exchangeFolders(const QString &a, const QString &b);

class FolderMoves {
public:
    // Moves the folder `from` to `to`, which must not exist.
    bool move(const QString &from, const QString &to);
    // Puts the folder `copy` in the place of `original`: the two trade
    // places (the original then lies at `copy`); where the file system
    // refuses, the original goes to `aside` first and the copy follows.
    // Without an original the copy is only moved.
    bool replace(const QString &copy, const QString &original, const QString &aside);
    // Puts back, in reverse order, every move made so far.
    void undo();

private:
    struct Move {
        QString from, to;
        bool exchanged; // `from` and `to` traded places
    };
    std::vector<Move> m_done;
};

// Puts a store's working copy in the place of the store: the copy of the
// data folder `dataCopy` takes the place of `data`, the copy of the PHS
// folder `phsCopy` (when there is one) that of `phs`; the folders replaced
// end up in `staging`, which holds the copies. The copies stand on the disk
// whole before. False (a move refused, the moves before it undone) leaves
// the store as it was. The new names are put on the disk afterwards.
// While both folders are being replaced a marker in `staging` names the
// copies: a program killed between the two leaves the new data beside the
// old PHS folder, and finishHalfSwap() puts the old data back.
bool swapStoreIn(const QString &dataCopy, const QString &data, const QString &phsCopy, const QString &phs,
                 const QString &staging);
// Undoes the half of a swap into `data` and `phs` that a program killed in
// swapStoreIn() left in one of the working folders beside `data` whose
// names match `workingFolders` (each holding the copies under the data
// folder's name and "PHS"): the store's own folders go back in place, and
// the marker goes. A swap that was whole stays.
void finishHalfSwaps(const QString &data, const QString &phs, const QString &workingFolders);

} // namespace bde
