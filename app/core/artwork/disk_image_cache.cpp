/*
 * Stores downloaded pictures as files and keeps their total size bounded. The first dir() call
 * queues the opening of the folder on the pool, and that job in turn queues the trim; both futures
 * live in one shared state, so later callers wait for the same opening. Reading, renewing and
 * storing take a finished file path, and the times renewed by touch() decide which files trim()
 * deletes first.
 */
#include "core/artwork/disk_image_cache.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <vector>

qint64 DiskImageCache::trimAbove = DiskImageCache::defaultTrimAbove;
qint64 DiskImageCache::trimTo = DiskImageCache::defaultTrimTo;

namespace {

using TrimResult = DiskImageCache::TrimResult;

// Has no lock: dir(), startupTrim() and the reset use it from the GUI thread, and workers get
// copies of what they need.
struct RunState
{
    QString cacheRoot; // empty: the platform's application cache folder
    std::optional<QFuture<std::optional<QString>>> opening;
    QFuture<TrimResult> trim;
};

RunState &runState()
{
    static RunState state;
    return state;
}

QFuture<TrimResult> finishedTrim(TrimResult result = {})
{
    QPromise<TrimResult> promise;
    QFuture<TrimResult> future = promise.future();
    promise.start();
    promise.addResult(result);
    promise.finish();
    return future;
}

} // namespace

QString DiskImageCache::keyOf(const QString &address)
{
    // Hashing gives a name of fixed length without slashes, whatever characters the address holds.
    return QString::fromLatin1(
        QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString DiskImageCache::fileOf(const QString &folder, const QString &address)
{
    return folder + u'/' + keyOf(address);
}

QThreadPool *DiskImageCache::pool()
{
    // Becomes null when the application object deletes the pool, so a later application object
    // gets a new one.
    static QPointer<QThreadPool> workers;
    if (!workers) {
        // Owned by the application object, whose end waits for running work.
        workers = new QThreadPool(QCoreApplication::instance());
        // At least two threads even on a single core, so a long trim does not hold up every
        // picture.
        workers->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    }
    return workers;
}

QCoro::Task<std::optional<QString>> DiskImageCache::dir()
{
    RunState &state = runState();
    if (!state.opening) {
        const QString root = state.cacheRoot.isEmpty()
                                 ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                                 : state.cacheRoot;
        // Started before the job is queued, so startupTrim() has a running future at once. It is
        // shared because a QPromise cannot be copied, while the closures holding it are.
        auto trimmed = std::make_shared<QPromise<TrimResult>>();
        trimmed->start();
        state.trim = trimmed->future();
        QThreadPool *workers = pool();
        // The limits are copied here so that the worker never reads the changeable statics.
        const qint64 above = trimAbove;
        const qint64 to = trimTo;
        state.opening = offThread([root, trimmed, workers, above, to]() -> std::optional<QString> {
            // Must run once on every path: the early returns report an empty result, the normal
            // one leaves it to the trim job.
            const auto finish = [trimmed](TrimResult result) {
                trimmed->addResult(result);
                trimmed->finish();
            };
            if (root.isEmpty() || !QDir::isAbsolutePath(root)) {
                finish({});
                return std::nullopt;
            }
            const QString folder = QDir::cleanPath(root + QStringLiteral("/artwork"));
            if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
                finish({});
                return std::nullopt;
            }
            // The trim runs beside the first loads; the folder is answered
            // at once.
            workers->start([folder, finish, above, to] { finish(trim(folder, above, to)); });
            return folder;
        });
    }
    // Awaits a copy, which stays valid if the shared state is reset during the wait.
    const QFuture<std::optional<QString>> opening = *state.opening;
    co_return co_await opening;
}

QFuture<DiskImageCache::TrimResult> DiskImageCache::startupTrim()
{
    RunState &state = runState();
    if (!state.opening)
        return finishedTrim();
    return state.trim;
}

std::optional<QByteArray> DiskImageCache::read(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.readAll();
    // readAll() can return part of a file when reading fails, so the error decides.
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool DiskImageCache::touch(const QString &file, const QDateTime &time)
{
    // Opening for reading never creates or truncates the file.
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.setFileTime(time, QFileDevice::FileModificationTime);
}

bool DiskImageCache::store(const QString &file, const QByteArray &bytes)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A short write drops the temporary file and leaves any earlier file of this name as it was.
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

void DiskImageCache::discard(const QString &file)
{
    QFile::remove(file);
}

DiskImageCache::TrimResult DiskImageCache::trim(const QString &folder, qint64 above, qint64 to)
{
    TrimResult result;
    if (!QFileInfo(folder).isDir()) {
        result.failed = true;
        return result;
    }

    struct Entry
    {
        QString path;
        qint64 size;
        qint64 modified;
    };
    std::vector<Entry> entries;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QDateTime modified = info.lastModified();
        // A file without a time cannot be ranked, so nothing is deleted; `before` then holds only
        // a partial sum.
        if (!modified.isValid()) {
            result.failed = true;
            return result;
        }
        entries.push_back({path, info.size(), modified.toMSecsSinceEpoch()});
        result.before += info.size();
    }
    result.files = int(entries.size());
    result.after = result.before;
    if (result.before <= above)
        return result;

    // Oldest first. With limits of 300 and 240 and a total of 310, removing files of 50 and 30
    // leaves 260, then 230, and the loop stops.
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.modified < b.modified; });
    for (const Entry &entry : entries) {
        if (result.after <= to)
            break;
        // Ends at the first failure instead of deleting more recent files in its place.
        if (!QFile::remove(entry.path)) {
            result.failed = true;
            break;
        }
        result.after -= entry.size;
        ++result.removed;
    }
    return result;
}

void DiskImageCache::resetForTesting(const QString &cacheRoot)
{
    RunState &state = runState();
    if (state.opening) {
        state.opening->waitForFinished();
        state.trim.waitForFinished();
    }
    pool()->waitForDone(); // writes still under way
    // Clearing this makes the next dir() open a folder again, with the root and limits set below.
    state.opening.reset();
    state.trim = QFuture<TrimResult>();
    state.cacheRoot = cacheRoot;
    trimAbove = defaultTrimAbove;
    trimTo = defaultTrimTo;
}
