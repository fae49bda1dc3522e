#include "platform/port/excel/ZipPackage.h"

#include "platform/port/excel/ExcelError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace excel {

namespace {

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

// A part made piece by piece while the archive is written. The archive
// reads it once, from the start, when it is closed. The pieces are made on
// a thread of their own, a few ahead of the compression that takes them:
// making a large sheet's text and compressing it take about as long each,
// and so they run side by side. While the archive is closed the caller
// waits in it, so the maker is the only one reading the workbook then.
class ProducedSource {
public:
    explicit ProducedSource(std::function<QByteArray()> produce) : produce_(std::move(produce))
    {
        zip_error_init(&error);
    }
    ~ProducedSource()
    {
        stopMaking();
        zip_error_fini(&error);
    }

    void startMaking()
    {
        stopMaking();
        ended_ = false;
        failed_ = false;
        piece_.clear();
        offset_ = 0;
        maker_ = std::thread([this] { make(); });
    }

    // The maker stops at its next piece; what it made is dropped.
    void stopMaking()
    {
        if (!maker_.joinable())
            return;
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        maker_.join();
        const std::lock_guard lock(mutex_);
        stop_ = false;
        made_ = false;
        ready_.clear();
    }

    // Up to `length` bytes of the part; fewer only at its end. -1 when the
    // maker failed.
    zip_int64_t read(char *out, zip_uint64_t length)
    {
        zip_uint64_t given = 0;
        while (given < length && !ended_) {
            if (offset_ == piece_.size()) {
                if (!takePiece()) {
                    zip_error_set(&error, ZIP_ER_READ, 0);
                    return -1;
                }
                if (ended_)
                    break;
            }
            const zip_uint64_t n = std::min<zip_uint64_t>(length - given, zip_uint64_t(piece_.size() - offset_));
            std::memcpy(out + given, piece_.constData() + offset_, std::size_t(n));
            given += n;
            offset_ += qsizetype(n);
        }
        return zip_int64_t(given);
    }

    zip_error_t error;

private:
    // Pieces made ahead of the one read, at most.
    static constexpr std::size_t kAhead = 3;

    void make()
    {
        for (;;) {
            QByteArray piece;
            bool failed = false;
            try {
                piece = produce_();
            } catch (...) {
                failed = true;
            }
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || ready_.size() < kAhead; });
            if (stop_)
                return;
            const bool last = failed || piece.isEmpty();
            failed_ = failed;
            if (!failed)
                ready_.push_back(std::move(piece));
            made_ = last;
            lock.unlock();
            changed_.notify_all();
            if (last)
                return;
        }
    }

    // The next piece into piece_; ended_ after the last. False when the
    // maker failed.
    bool takePiece()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !ready_.empty() || made_; });
        if (ready_.empty()) {
            if (failed_)
                return false;
            ended_ = true;
            return true;
        }
        piece_ = std::move(ready_.front());
        ready_.pop_front();
        offset_ = 0;
        if (piece_.isEmpty())
            ended_ = true;
        lock.unlock();
        changed_.notify_all();
        return true;
    }

    std::function<QByteArray()> produce_;
    std::thread maker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QByteArray> ready_; // the last one made is empty
    bool made_ = false;            // the maker ended: its last piece is in ready_, or it failed
    bool failed_ = false;
    bool stop_ = false;
    // Read by the archive's thread only.
    QByteArray piece_;
    qsizetype offset_ = 0;
    bool ended_ = false;
};

zip_int64_t ProducedSourceCallback(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<ProducedSource *>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source->startMaking();
        return 0;
    case ZIP_SOURCE_READ:
        return source->read(static_cast<char *>(data), length);
    case ZIP_SOURCE_CLOSE:
        source->stopMaking();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        return 0;
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

zip_source_t *ProducedPartSource(zip_t *zip, const std::function<QByteArray()> &produce)
{
    auto *state = new ProducedSource(produce);
    zip_source_t *source = zip_source_function(zip, &ProducedSourceCallback, state);
    if (!source)
        delete state;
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
    auto fail = [&](const QString &why) {
        throw ExcelError(QStringLiteral("Sešit \"%1\" nelze uložit: %2").arg(path, why));
    };
    if (!QDir().mkpath(target.absolutePath()))
        fail(QStringLiteral("nelze vytvořit složku %1").arg(target.absolutePath()));
    QString tempPath;
    {
        QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
        temp.setAutoRemove(false);
        if (!temp.open())
            fail(temp.errorString());
        tempPath = temp.fileName();
    }
    auto removeTemp = [&] { QFile::remove(tempPath); };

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
    for (const PackagePart &part : parts) {
        zip_source_t *source = part.produce ? ProducedPartSource(zip, part.produce)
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
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, part.large ? 1 : 6);
    }
    if (zip_close(zip) != 0) {
        const QString why = QString::fromLocal8Bit(zip_strerror(zip));
        zip_discard(zip);
        removeTemp();
        fail(why);
    }
    QFile::setPermissions(tempPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        removeTemp();
        fail(QStringLiteral("nelze přejmenovat dočasný soubor na cílový"));
    }
}

} // namespace excel
