#pragma once

// A generation-98 store in a temporary folder for the compartment tests and
// the benchmark: compartments built in memory level by level, written by
// the store's own writer, read back, and every data table as pxlib sees it.

#include "forest/model/sets/e_ObecnyLesniPrvek.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace pluvo {

class TLesniMnozina;
class TOddeleni;
class TOvr98;

namespace gen98::testing {

// Every data table's rows, each row its values joined, in pxlib's order.
using TableRows = std::map<QString, std::vector<QString>>;

class StoreFolder {
public:
    StoreFolder();
    bool valid() const { return m_dir.isValid(); }
    // Creates an empty store with the header row of one unit; `encrypted`
    // puts the stores' password on its tables. A copy of the store made
    // once per process; createAnew makes it table by table.
    void create(bool encrypted = false);
    void createAnew(bool encrypted = false);
    // create() with what `fill` writes into the store: `fill` runs once per
    // process for each `key`, on a store of its own, and every call copies
    // that store. For the cases of a suite that each start from the same
    // written compartments.
    void createFilled(const QString &key, const std::function<void(const StoreFolder &)> &fill);
    // The folder stays when this object goes.
    void keep() { m_dir.setAutoRemove(false); }
    std::unique_ptr<TOvr98> open() const;
    TableRows rowsByPxlib() const;
    // Only through our own engine: quicker, for the benchmark's comparison.
    QString source() const { return m_source; }
    QString root() const { return m_dir.path(); }
    QString program() const { return m_program; }

private:
    QTemporaryDir m_dir;
    QString m_source, m_program;
};

// The store of the program folder `program` and the data folder `source`
// opened as StoreFolder::open() opens its own (for a helper process given
// the folders of a test's store).
std::unique_ptr<TOvr98> openStore(const QString &program, const QString &source);

// A compartment numbered `odd` with every level: sub-compartments, stands
// with notes, categories, statuses, land rows, groups with notes, storeys
// with proposals, species with damage and afforestation. `speciesPerStorey`
// sets its size.
std::unique_ptr<TOddeleni> makeCompartment(int odd, int speciesPerStorey = 2, int groupsPerStand = 2);

// Element creation in a set by designation.
TObecnyLesniPrvek *addTo(TLesniMnozina *set, const QString &designation);

// A text listing every element below (and with) the compartment: its
// class, designation and the values the store keeps, one line each.
QString dump(const TObecnyLesniPrvek &e);

// Runs `work` in a second process, as another program on the same store,
// and waits for it; answers its exit code: 0 when the work answered true, 1
// when it threw. The process ends without destructors, so the files stay as
// the work left them.
int runAsOtherProgram(const std::function<bool()> &work);

// Copies every file below `from` to the same place below `to`.
void copyTree(const QString &from, const QString &to);

// Reads every compartment of the store from the first.
std::vector<std::unique_ptr<TOddeleni>> readAll(TOvr98 &m);

// Forks a process that runs `work` with the store's writes counted and ends
// with status 77 at the write numbered `kill` (a kill at that write); else
// with 0 when `work` answered true, 2 when it answered false or threw.
// `writesMade`, memory shared with the caller, receives the count of writes
// of a run that was not killed. Returns the process, -1 when none started.
// Kill point 0 forks nothing: `work` runs to its end in this process, its
// writes counted, and the answer is 0 when it answered true, else 2. A
// process that forks many killed runs does that once first: the sanitizer
// records the call stack of every allocation once per process, in a table
// each forked run would otherwise write afresh (a copy of every page it
// touches); recorded beforehand, the runs find their stacks there.
int forkKilledAtWrite(int kill, const std::function<bool()> &work, int *writesMade = nullptr);

} // namespace gen98::testing
} // namespace pluvo
