#pragma once

// Downloading a URL into a file (WMS and tile pictures, files scripts
// fetch). The file is written beside its target first and takes the
// target's place only when the whole answer arrived, so a failed download
// never leaves a truncated file where a good one was. A connection that
// cannot be made, or that stops sending, ends with a Czech error after its
// timeout.

#include <QString>

#include <atomic>

namespace pluvo {

struct DownloadOptions {
    int connectTimeoutSeconds = 20;
    // The transfer ends when nothing arrives for this long.
    int stallTimeoutSeconds = 30;
    // Whole transfer; 0: no limit beyond the stall timeout.
    int totalTimeoutSeconds = 0;
    // Set (from any thread) to end the transfer early; the download then
    // fails and leaves the target as it was.
    const std::atomic<bool> *cancel = nullptr;
};

// Downloads `url` into the file (a disk path) through libcurl; false with
// the reason in `error` (Czech) when it failed. Only http, https, ftp and
// ftps are fetched; an answer of 400 or above is a failure.
bool DownloadUrlWithCurl(const QString &url, const QString &diskPath, QString &error,
                         const DownloadOptions &options = {});

} // namespace pluvo
