#include "platform/port/excel/ZipPackage.h"

#include "platform/port/excel/ExcelError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QThread>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace excel {

namespace {

int CompressionLevel(const PackagePart &part)
{
    return part.large ? 1 : 6;
}

// The text of a large part given to a worker thread at a time.
constexpr qsizetype kParallelPiece = qsizetype(1) << 20;

// A part larger than this is not a part of a workbook we could hold.
constexpr zip_uint64_t kMaxPartSize = zip_uint64_t(1) << 30;
constexpr zip_uint64_t kMaxPackageSize = zip_uint64_t(3) << 30;

QString ZipErrorText(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

[[noreturn]] void ThrowDamagedPackage(const QString &fileName, const QString &why)
{
    throw ExcelError(QStringLiteral("Sešit \"%1\" nelze přečíst: soubor není platný sešit Office Open XML (%2).")
                         .arg(fileName, why));
}

struct ZipArchiveCloser {
    void operator()(zip_t *archive) const
    {
        if (archive)
            zip_discard(archive);
    }
};

struct ZipFileCloser {
    void operator()(zip_file_t *file) const
    {
        if (file)
            zip_fclose(file);
    }
};

// A part deflated before the archive is written: its compressed bytes with
// the checksum and size of the text they hold.
struct DeflatedPart {
    QByteArray data;
    quint32 crc = 0;
    quint64 size = 0;
};

// Deflates one piece on its own, as a run of blocks ended by a flush to a
// byte boundary: such runs put one after another, closed by an empty final
// block, are one valid deflate stream. Each piece starts without the
// history of the one before, which costs the first kilobytes of each
// megabyte a little of their compression and nothing else.
QByteArray DeflatePiece(const QByteArray &piece, int level, bool last)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ExcelError(QStringLiteral("nedostatek paměti pro kompresi"));
    QByteArray out;
    out.resize(qsizetype(deflateBound(&stream, uLong(piece.size())) + 16));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.constData()));
    stream.avail_in = uInt(piece.size());
    bool done = false;
    while (!done) {
        // Output beyond the bound (never expected) is taken in more room.
        if (qsizetype(stream.total_out) == out.size())
            out.resize(out.size() + 65536);
        stream.next_out = reinterpret_cast<Bytef *>(out.data()) + stream.total_out;
        stream.avail_out = uInt(out.size() - qsizetype(stream.total_out));
        const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && !(result == Z_BUF_ERROR && stream.avail_out == 0))
            break;
        done = last ? result == Z_STREAM_END : (stream.avail_in == 0 && stream.avail_out > 0);
    }
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    if (!done)
        throw ExcelError(QStringLiteral("komprese selhala"));
    return out;
}

// Deflates the pieces of a part on worker threads while the caller makes
// the next ones. The workers touch nothing but the byte buffers handed to
// them; the pieces are joined in their order, at most a few of them held
// at once, so that a large sheet never lies whole in memory as text.
class ParallelDeflate {
public:
    explicit ParallelDeflate(int level) : level_(level)
    {
        const int workers = std::max(1, QThread::idealThreadCount() - 1);
        limit_ = std::size_t(2 * workers);
        for (int i = 0; i < workers; ++i)
            workers_.emplace_back([this] { work(); });
    }
    ~ParallelDeflate()
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread &t : workers_)
            t.join();
    }
    ParallelDeflate(const ParallelDeflate &) = delete;
    ParallelDeflate &operator=(const ParallelDeflate &) = delete;

    void add(QByteArray piece)
    {
        if (piece.isEmpty())
            return;
        joinFinished();
        {
            // Room for one more: the first pieces, once deflated, are joined.
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return failed_ || jobs_.size() < limit_ || jobs_.front()->done; });
        }
        joinFinished();
        {
            const std::lock_guard lock(mutex_);
            if (failed_)
                return;
            jobs_.push_back(std::make_shared<Job>(Job{std::move(piece), {}, 0, false}));
        }
        changed_.notify_all();
    }

    // The whole part, once every piece is deflated.
    DeflatedPart finish()
    {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] {
                return failed_ || std::all_of(jobs_.begin(), jobs_.end(), [](const auto &job) { return job->done; });
            });
            if (failed_)
                throw ExcelError(QStringLiteral("komprese selhala"));
        }
        joinFinished();
        out_.data += DeflatePiece(QByteArray(), level_, true);
        return std::move(out_);
    }

private:
    struct Job {
        QByteArray text;
        QByteArray deflated;
        quint32 crc;
        bool done;
    };

    void work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stop_ || next_ < jobs_.size(); });
            if (stop_)
                return;
            const std::shared_ptr<Job> job = jobs_[next_++];
            lock.unlock();
            QByteArray deflated;
            bool ok = true;
            try {
                deflated = DeflatePiece(job->text, level_, false);
            } catch (const ExcelError &) {
                ok = false;
            }
            const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(job->text.constData()), uInt(job->text.size())));
            lock.lock();
            job->deflated = std::move(deflated);
            job->crc = crc;
            job->done = true;
            failed_ = failed_ || !ok;
            changed_.notify_all();
        }
    }

    // Joins the deflated pieces at the front, in their order.
    void joinFinished()
    {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                const std::lock_guard lock(mutex_);
                if (jobs_.empty() || !jobs_.front()->done)
                    break;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                --next_;
            }
            changed_.notify_all();
            out_.data += job->deflated;
            out_.crc = quint32(crc32_combine(out_.crc, job->crc, z_off_t(job->text.size())));
            out_.size += quint64(job->text.size());
        }
    }

    const int level_;
    std::size_t limit_ = 1;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Job>> jobs_; // in the part's order; the first next_ taken by workers
    std::size_t next_ = 0;
    bool stop_ = false;
    bool failed_ = false;
    DeflatedPart out_; // the caller's only
};

// The part's text made piece by piece by its maker, or cut from its data,
// deflated on worker threads.
DeflatedPart DeflateInParallel(const PackagePart &part, int level)
{
    ParallelDeflate deflater(level);
    if (part.produce) {
        for (QByteArray piece = part.produce(); !piece.isEmpty(); piece = part.produce())
            deflater.add(std::move(piece));
    } else {
        for (qsizetype at = 0; at < part.data.size(); at += kParallelPiece)
            deflater.add(part.data.mid(at, kParallelPiece));
    }
    return deflater.finish();
}

// A source handing libzip a part deflated already, with the checksum and
// sizes libzip would otherwise compute: it copies the bytes as they are.
struct DeflatedSource {
    DeflatedPart part;
    qsizetype offset = 0;
    zip_error_t error;
    int level = 6;
};

zip_int64_t DeflatedSourceCallback(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<DeflatedSource *>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t n = std::min<zip_uint64_t>(length, zip_uint64_t(source->part.data.size() - source->offset));
        std::memcpy(data, source->part.data.constData() + source->offset, std::size_t(n));
        source->offset += qsizetype(n);
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = source->part.size;
        st->comp_size = zip_uint64_t(source->part.data.size());
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->crc = source->part.crc;
        return 0;
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        // What libzip's own deflating would note: the version that reads
        // deflate and, for the fastest levels, the "super fast" flag.
        auto *attributes = static_cast<zip_file_attributes_t *>(data);
        attributes->valid |= ZIP_FILE_ATTRIBUTES_VERSION_NEEDED | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        attributes->version_needed = 20;
        attributes->general_purpose_bit_flags = source->level < 3 ? 2 << 1 : source->level > 7 ? 1 << 1 : 0;
        attributes->general_purpose_bit_mask = 0x0006;
        return 0;
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

zip_source_t *DeflatedPartSource(zip_t *zip, DeflatedPart part, int level)
{
    auto *state = new DeflatedSource{std::move(part), 0, {}, level};
    zip_error_init(&state->error);
    zip_source_t *source = zip_source_function(zip, &DeflatedSourceCallback, state);
    if (!source) {
        zip_error_fini(&state->error);
        delete state;
    }
    return source;
}

} // namespace

std::vector<PackagePart> ReadZipPackage(const QByteArray &archive, const QString &fileName)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    if (!source) {
        const QString why = ZipErrorText(&error);
        zip_error_fini(&error);
        ThrowDamagedPackage(fileName, why);
    }
    std::unique_ptr<zip_t, ZipArchiveCloser> zip(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip) {
        zip_source_free(source);
        const QString why = ZipErrorText(&error);
        zip_error_fini(&error);
        ThrowDamagedPackage(fileName, why);
    }
    zip_error_fini(&error);

    std::vector<PackagePart> parts;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE))
            ThrowDamagedPackage(fileName, QString::fromLocal8Bit(zip_strerror(zip.get())));
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(u'/'))
            continue; // a folder entry
        total += st.size;
        if (st.size > kMaxPartSize || total > kMaxPackageSize)
            ThrowDamagedPackage(fileName, QStringLiteral("část %1 je příliš velká").arg(name));
        std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(zip.get(), zip_uint64_t(i), 0));
        if (!file)
            ThrowDamagedPackage(fileName, QString::fromLocal8Bit(zip_strerror(zip.get())));
        QByteArray data;
        data.resize(qsizetype(st.size));
        zip_int64_t got = 0;
        while (zip_uint64_t(got) < st.size) {
            const zip_int64_t n = zip_fread(file.get(), data.data() + got, st.size - zip_uint64_t(got));
            if (n <= 0)
                break;
            got += n;
        }
        if (zip_uint64_t(got) != st.size)
            ThrowDamagedPackage(fileName, QStringLiteral("část %1 je poškozená: %2")
                                              .arg(name, QString::fromLocal8Bit(zip_file_strerror(file.get()))));
        // A further read reaches the end and checks the part's checksum.
        char probe;
        if (zip_fread(file.get(), &probe, 1) < 0)
            ThrowDamagedPackage(fileName, QStringLiteral("část %1 je poškozená: %2")
                                              .arg(name, QString::fromLocal8Bit(zip_file_strerror(file.get()))));
        parts.push_back({name, std::move(data), false});
    }
    return parts;
}

void WriteZipPackage(const std::vector<PackagePart> &parts, const QString &path)
{
    const QFileInfo target(path);
    auto fail = [&](const QString &why, int systemError = 0) {
        throw ExcelError(QStringLiteral("Sešit \"%1\" nelze uložit: %2").arg(path, why), systemError);
    };
    errno = 0;
    if (!QDir().mkpath(target.absolutePath()))
        fail(QStringLiteral("nelze vytvořit složku %1").arg(target.absolutePath()), errno);
    QString tempPath;
    {
        // Made here rather than by QTemporaryFile, whose failure does not
        // keep the system's reason. Named after the target, cut so that a
        // target whose name is as long as a name may be still gets one.
        QString stem = target.fileName();
        while (QFile::encodeName(stem).size() > 200)
            stem.chop(stem.size() > 1 && stem.back().isLowSurrogate() ? 2 : 1);
        QByteArray name =
            QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + stem + QStringLiteral(".XXXXXX"));
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            fail(QString::fromLocal8Bit(std::strerror(error)), error);
        }
        ::close(fd);
        tempPath = QFile::decodeName(name);
    }
    auto removeTemp = [&] { QFile::remove(tempPath); };

    // The large parts are deflated first, on worker threads; the others
    // libzip deflates as it writes them.
    std::vector<std::optional<DeflatedPart>> deflated(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PackagePart &part = parts[i];
        if (!part.produce && !(part.large && part.data.size() > kParallelPiece))
            continue;
        try {
            deflated[i] = DeflateInParallel(part, CompressionLevel(part));
        } catch (const ExcelError &e) {
            removeTemp();
            fail(e.message());
        } catch (const std::exception &e) {
            removeTemp();
            fail(QString::fromLocal8Bit(e.what()));
        }
    }

    int errorCode = 0;
    zip_t *zip = zip_open(QFile::encodeName(tempPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const QString why = ZipErrorText(&error);
        zip_error_fini(&error);
        removeTemp();
        fail(why);
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PackagePart &part = parts[i];
        zip_source_t *source =
            deflated[i] ? DeflatedPartSource(zip, std::move(*deflated[i]), CompressionLevel(part))
                        : zip_source_buffer(zip, part.data.constData(), zip_uint64_t(part.data.size()), 0);
        const QByteArray name = part.name.toUtf8();
        const zip_int64_t index = source ? zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            const QString why = QString::fromLocal8Bit(zip_strerror(zip));
            zip_discard(zip);
            removeTemp();
            fail(why);
        }
        if (!deflated[i])
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, CompressionLevel(part));
    }
    if (zip_close(zip) != 0) {
        const QString why = QString::fromLocal8Bit(zip_strerror(zip));
        zip_error_t *error = zip_get_error(zip);
        const int systemError = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
        zip_discard(zip);
        removeTemp();
        fail(why, systemError);
    }
    QFile::setPermissions(tempPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const int error = errno;
        removeTemp();
        fail(QStringLiteral("nelze přejmenovat dočasný soubor na cílový"), error);
    }
}

} // namespace excel
