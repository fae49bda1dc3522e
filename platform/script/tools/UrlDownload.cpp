/*
 * Fetches one URL into a QSaveFile, whose content takes the target's place only on commit. The
 * address and the target are checked before anything is opened; then curl is configured and runs
 * the blocking transfer. Meanwhile curl calls back into writeBody and onProgress, which share one
 * Transfer. The result code finally decides between commit and cancel and picks the Czech error
 * text.
 */
#include "platform/script/tools/UrlDownload.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/script/files/FolderEntries.h"

#include <QSaveFile>

#include <curl/curl.h>

#include <mutex>

namespace pluvo {

namespace {

void initCurlOnce()
{
    // Downloads may start on several threads, and global initialisation is not thread-safe in
    // every libcurl build; call_once lets one thread do it while the others wait.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    QSaveFile *file = nullptr;
    bool writeFailed = false;
    bool onMainThread = false;
    const std::atomic<bool> *cancel = nullptr;
};

size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const qint64 n = qint64(size * count);
    if (t->file->write(data, n) != n) {
        // Taking fewer bytes than were offered makes libcurl stop with a general write error; the
        // flag lets the caller name the file as the cause.
        t->writeFailed = true;
        return 0;
    }
    return size_t(n);
}

// libcurl calls this also while no data arrives, about once a second, so a cancel request is
// noticed during a stall too.
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(user);
    // A download on the main thread lets the application go on meanwhile.
    if (t->onMainThread)
        ProcessPendingMessages();
    // A nonzero answer makes libcurl end the transfer.
    return t->cancel && t->cancel->load() ? 1 : 0;
}

} // namespace

bool DownloadUrlWithCurl(const QString &url, const QString &diskPath, QString &error,
                         const DownloadOptions &options)
{
    error.clear();
    const QString prefix = QStringLiteral("Stažení %1 se nezdařilo: ").arg(url);
    if (url.trimmed().isEmpty()) {
        error = prefix + QStringLiteral("adresa je prázdná");
        return false;
    }
    // The download is renamed over the target: a device, a FIFO or a file
    // with further hard links would be replaced instead of written.
    if (const QString refusal = ReplacementRefusal(diskPath); !refusal.isEmpty()) {
        error = prefix + QStringLiteral("soubor %1 nelze přepsat (%2)").arg(diskPath, refusal);
        return false;
    }
    QSaveFile file(diskPath);
    if (!file.open(QIODevice::WriteOnly)) {
        error = prefix + QStringLiteral("soubor %1 nelze vytvořit (%2)").arg(diskPath, file.errorString());
        return false;
    }
    initCurlOnce();
    CURL *curl = curl_easy_init();
    if (!curl) {
        error = prefix + QStringLiteral("knihovnu libcurl nelze spustit");
        return false;
    }
    // May live on the stack because curl_easy_perform returns only after the last callback.
    Transfer transfer{&file, false, IsMainThread(), options.cancel};
    char message[CURL_ERROR_SIZE] = {0};
    const QByteArray address = url.trimmed().toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // libcurl leaves progress callbacks off by default; without this neither cancelling nor the
    // message pumping would happen.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // Keeps libcurl from using signals for its timeouts, which a program with several threads
    // needs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Without this an HTTP error page would count as a successful transfer and be committed as the
    // file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
    // Redirects have their own protocol list, so this one keeps the same four schemes after a
    // redirect.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp,ftps");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(options.connectTimeoutSeconds));
    // Works as a pair with the next option: a speed below 1 byte per second for
    // stallTimeoutSeconds (30 by default) ends the transfer with the timeout code.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(options.stallTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(options.totalTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "VOREM");
    const CURLcode rc = curl_easy_perform(curl);
    // Must be read before the cleanup frees the handle; it stays 0 when no response code was
    // received.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    if (rc == CURLE_OK) {
        // A complete transfer can still fail here, when the data cannot be flushed or renamed; the
        // target then keeps its old content.
        if (file.commit())
            return true;
        error = prefix + QStringLiteral("soubor %1 nelze zapsat (%2)").arg(diskPath, file.errorString());
        return false;
    }
    file.cancelWriting();
    if (transfer.writeFailed)
        error = prefix + QStringLiteral("soubor %1 nelze zapsat (%2)").arg(diskPath, file.errorString());
    else if (rc == CURLE_HTTP_RETURNED_ERROR)
        error = prefix + QStringLiteral("server odpověděl chybou %1").arg(status);
    else if (rc == CURLE_ABORTED_BY_CALLBACK)
        error = prefix + QStringLiteral("stahování bylo přerušeno");
    else if (rc == CURLE_OPERATION_TIMEDOUT)
        error = prefix + QStringLiteral("vypršel čas pro odpověď serveru");
    else if (rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST)
        error = prefix +
                QStringLiteral("server není dostupný (%1)").arg(QString::fromUtf8(curl_easy_strerror(rc)));
    else if (rc == CURLE_UNSUPPORTED_PROTOCOL || rc == CURLE_URL_MALFORMAT)
        error = prefix + QStringLiteral("adresa není platná");
    else
        error = prefix + QString::fromUtf8(message[0] ? message : curl_easy_strerror(rc));
    return false;
}

} // namespace pluvo
