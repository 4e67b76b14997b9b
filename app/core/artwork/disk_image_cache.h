#pragma once

#include "core/net/off_thread.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QPromise>
#include <QString>
#include <QThreadPool>
#include <QCoroTask>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// The artwork cache folder: the folder "artwork" inside the application
// cache folder. A file is named after the SHA-1 of the image address and
// holds the downloaded bytes exactly; its modification time is its recency.
//
// Process-wide. The folder is opened once per run, on the first call to
// dir(); that opening also starts the one trim of the run. All file work
// runs on the worker threads of pool(), never on the GUI thread; the
// blocking functions below are for those workers.
class DiskImageCache
{
public:
    // Trimming starts above trimAbove bytes and stops at or below trimTo.
    static constexpr qint64 defaultTrimAbove = 314'572'800; // 300 MiB
    static constexpr qint64 defaultTrimTo = 251'658'240;    // 240 MiB
    // The limits the next opening of the folder trims to; tests shrink them.
    static qint64 trimAbove;
    static qint64 trimTo;

    struct TrimResult
    {
        int files = 0;      // files found
        int removed = 0;    // files deleted
        qint64 before = 0;  // bytes before
        qint64 after = 0;   // bytes left (as counted; files that failed stay counted)
        bool failed = false; // listing, reading or a deletion failed
    };

    // The file name of an address: its SHA-1 as 40 lower-case hex digits.
    static QString keyOf(const QString &address);
    // The cache file of an address in a folder.
    static QString fileOf(const QString &folder, const QString &address);

    // The folder, or none when it could not be made (then nothing is cached
    // this run). The first call opens it and starts the trim without waiting
    // for it; every later call answers the same. GUI thread only.
    static QCoro::Task<std::optional<QString>> dir();
    // The trim started by the opening of this run (a finished, empty result
    // before the first dir()). GUI thread only.
    static QFuture<TrimResult> startupTrim();

    // --- blocking, for worker threads -------------------------------------
    // All bytes of a cache file; none when it is missing or unreadable.
    static std::optional<QByteArray> read(const QString &file);
    // Sets the file's modification time; false when that failed.
    static bool touch(const QString &file, const QDateTime &time);
    // Writes the bytes under a temporary name and renames the result into
    // place, so the file is either whole or absent.
    static bool store(const QString &file, const QByteArray &bytes);
    static void discard(const QString &file);
    // Deletes the least recently used files of the folder (not recursing)
    // while their total is above `to`, when it is above `above`.
    static TrimResult trim(const QString &folder, qint64 above, qint64 to);

    // The worker threads of image loading. GUI thread only.
    static QThreadPool *pool();
    // Runs `fn` on pool() and answers its result; what it throws is rethrown
    // to whoever awaits the future.
    template<typename F>
    static QFuture<std::invoke_result_t<F>> offThread(F fn);

    // Tests: forget this run's folder (after waiting for its trim and the
    // writes under way) and use `cacheRoot` in place of the platform's cache
    // folder (empty: the platform's). The limits go back to their defaults.
    static void resetForTesting(const QString &cacheRoot);
};

template<typename F>
QFuture<std::invoke_result_t<F>> DiskImageCache::offThread(F fn)
{
    return runOnPool(pool(), std::move(fn));
}
