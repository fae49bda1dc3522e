#pragma once

#include <QtGlobal>

class QFile;

namespace pluvo::xmlimport {

// A read-only mapping of a whole file that survives the file being cut
// while it is read. Reading a mapped page that lies past the file's end
// raises SIGBUS, which would end the program in the middle of an import;
// another program truncating or rewriting the plan file, or a read error of
// the disk, must instead fail the import with a message. A process-wide
// SIGBUS handler puts zero pages in place of the mapping's rest from the
// faulting page on and marks the mapping cut; the reading goes on over the
// zeros and the caller asks `cut()` when it has read. Faults outside every
// guarded mapping go to the handler that was there before.
class GuardedFileMap {
public:
    GuardedFileMap() = default;
    GuardedFileMap(const GuardedFileMap &) = delete;
    GuardedFileMap &operator=(const GuardedFileMap &) = delete;
    ~GuardedFileMap();

    // Maps the open file whole; false when it is empty, no regular file or
    // cannot be mapped (the caller reads it instead), or when every guard
    // slot is taken.
    bool map(QFile &file);
    const uchar *data() const { return m_data; }
    qint64 size() const { return m_size; }
    // A page past the file's end (or one the disk could not give) was
    // touched since the mapping was made.
    bool cut() const;
    // The file no longer has the size or the modification time it had when
    // it was mapped: another program wrote it while it was read.
    bool changed() const;
    // Gives the whole pages below upTo back; they are read from the file
    // again if touched.
    void release(qint64 upTo);
    qint64 released() const { return m_released; }
    void unmap();

private:
    uchar *m_data = nullptr;
    qint64 m_size = 0;
    qint64 m_released = 0;
    int m_slot = -1;
    int m_fd = -1;
    qint64 m_mtimeNs = 0;
};

} // namespace pluvo::xmlimport
