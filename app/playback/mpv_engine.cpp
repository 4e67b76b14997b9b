#include "playback/mpv_engine.h"

#include "core/nav/launch.h"
#include "core/net/origin.h"
#include "playback/mpv_handle.h"
#include "playback/video_engine.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <deque>
#include <mpv/client.h>
#include <vector>

using namespace std::chrono;

// ---------------------------------------------------------------------------
// Waiting without blocking: a latch that resumes its waiters from the event
// loop once released. Resuming later (never from inside the event drain or
// dispose()) keeps a resumed operation from running while the engine is in
// the middle of something else.

struct MpvEngine::Latch
{
    bool open = false;
    std::vector<std::coroutine_handle<>> waiters;

    void release()
    {
        if (open)
            return;
        open = true;
        auto pending = std::move(waiters);
        waiters.clear();
        auto *app = QCoreApplication::instance();
        for (auto handle : pending) {
            if (app)
                QMetaObject::invokeMethod(app, [handle] { handle.resume(); }, Qt::QueuedConnection);
        }
    }

    struct Awaiter
    {
        Latch *latch;
        bool await_ready() const noexcept { return latch->open; }
        void await_suspend(std::coroutine_handle<> handle) { latch->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };
};

// What outlives the engine: whether it was released, and whose turn it is.
struct MpvEngine::Shared
{
    bool disposed = false;
    bool busy = false;
    std::deque<std::shared_ptr<Latch>> waiting;

    void leave()
    {
        if (waiting.empty()) {
            busy = false;
            return;
        }
        auto next = waiting.front();
        waiting.pop_front();
        next->release(); // the turn passes on; busy stays set
    }
};

// Holds the engine's turn until it goes or is released.
class MpvEngine::Turn
{
public:
    explicit Turn(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    Turn(const Turn &) = delete;
    Turn &operator=(const Turn &) = delete;
    ~Turn() { release(); }
    void release()
    {
        if (auto shared = std::exchange(m_shared, nullptr))
            shared->leave();
    }

private:
    std::shared_ptr<Shared> m_shared;
};

// The answer to one asynchronous libmpv request.
struct MpvEngine::Reply
{
    quint64 id = 0;
    int error = 0; // a libmpv error code; 0 or above is success
    QVariant value;
    std::shared_ptr<Latch> done = std::make_shared<Latch>();
};

// One opened file, from loadfile until it has loaded or ended.
struct MpvEngine::Load
{
    quint64 request = 0;
    qint64 entry = -1;
    bool loaded = false;
    std::shared_ptr<Latch> done = std::make_shared<Latch>();
};

namespace {

// libmpv nodes built from Qt values; the builder owns the memory.
class NodeBuilder
{
public:
    mpv_node build(const QVariant &value)
    {
        mpv_node node{};
        switch (value.typeId()) {
        case QMetaType::Bool:
            node.format = MPV_FORMAT_FLAG;
            node.u.flag = value.toBool() ? 1 : 0;
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            node.format = MPV_FORMAT_INT64;
            node.u.int64 = value.toLongLong();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            node.format = MPV_FORMAT_DOUBLE;
            node.u.double_ = value.toDouble();
            break;
        case QMetaType::QVariantList:
        case QMetaType::QStringList: {
            std::vector<mpv_node> items;
            for (const QVariant &item : value.toList())
                items.push_back(build(item));
            node.format = MPV_FORMAT_NODE_ARRAY;
            node.u.list = list(std::move(items), {});
            break;
        }
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            std::vector<mpv_node> items;
            std::vector<char *> keys;
            for (auto it = map.begin(); it != map.end(); ++it) {
                keys.push_back(string(it.key().toUtf8()));
                items.push_back(build(it.value()));
            }
            node.format = MPV_FORMAT_NODE_MAP;
            node.u.list = list(std::move(items), std::move(keys));
            break;
        }
        case QMetaType::QByteArray:
            node.format = MPV_FORMAT_STRING;
            node.u.string = string(value.toByteArray());
            break;
        default:
            node.format = MPV_FORMAT_STRING;
            node.u.string = string(value.toString().toUtf8());
            break;
        }
        return node;
    }

    char *string(QByteArray text)
    {
        return m_strings.emplace_back(std::move(text)).data();
    }

private:
    mpv_node_list *list(std::vector<mpv_node> items, std::vector<char *> keys)
    {
        auto &values = m_values.emplace_back(std::move(items));
        auto &names = m_keys.emplace_back(std::move(keys));
        return &m_lists.emplace_back(
            mpv_node_list{int(values.size()), values.data(), names.empty() ? nullptr : names.data()});
    }

    std::deque<QByteArray> m_strings;
    std::deque<std::vector<mpv_node>> m_values;
    std::deque<std::vector<char *>> m_keys;
    std::deque<mpv_node_list> m_lists;
};

QVariant fromNode(const mpv_node &node)
{
    switch (node.format) {
    case MPV_FORMAT_STRING:
    case MPV_FORMAT_OSD_STRING:
        return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_FLAG:
        return node.u.flag != 0;
    case MPV_FORMAT_INT64:
        return qlonglong(node.u.int64);
    case MPV_FORMAT_DOUBLE:
        return node.u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList items;
        for (int i = 0; i < node.u.list->num; ++i)
            items.append(fromNode(node.u.list->values[i]));
        return items;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap map;
        for (int i = 0; i < node.u.list->num; ++i)
            map.insert(QString::fromUtf8(node.u.list->keys[i]), fromNode(node.u.list->values[i]));
        return map;
    }
    default:
        return {};
    }
}

// A header name is an HTTP token; a value may not break the header line.
bool validHeader(const QByteArray &name, const QByteArray &value)
{
    if (name.isEmpty())
        return false;
    static const QByteArray extra = "!#$%&'*+-.^_`|~";
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                        || extra.contains(c);
        if (!ok)
            return false;
    }
    for (char c : value) {
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    }
    return true;
}

// Seconds as libmpv reads them, always with a point.
QString secondsText(microseconds value, int decimals)
{
    return QString::number(double(value.count()) / 1e6, 'f', decimals);
}

constexpr qint64 entryStarted = 1;
constexpr qint64 entryLoaded = 2;
constexpr qint64 entryEnded = 3;

} // namespace

// ---------------------------------------------------------------------------

MpvEngine::MpvEngine(QObject *parent) : MpvEngine(Settings{}, parent) {}

MpvEngine::MpvEngine(Settings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_shared(std::make_shared<Shared>())
{
    // Safe start-up: no configuration files, no scripts (neither the user's
    // nor the built-in ones), no downloader hook, verified TLS, no terminal
    // output, no window of its own (the render API's "libmpv" output draws
    // only into a view), and nothing loaded from beside a file.
    MpvHandle::Options options{
        {"config", "no"},
        {"load-scripts", "no"},
        {"osc", "no"},
        {"ytdl", "no"},
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"terminal", "no"},
        {"tls-verify", "yes"},
        {"vo", "libmpv"},
        {"force-window", "no"},
        {"stop-screensaver", "no"},
        {"idle", "yes"},
        {"keep-open", "yes"},
        {"sub-auto", "no"},
        {"audio-file-auto", "no"},
        {"cover-art-auto", "no"},
        {"network-timeout", "20"},
        {"scale", "bilinear"},
        {"dscale", "bilinear"},
        {"cscale", "bilinear"},
    };
    if (!m_settings.audioOutput.isEmpty())
        options.append({"ao", m_settings.audioOutput.toUtf8()});
    m_handle = MpvHandle::create(options);
    if (m_handle) {
        m_handle->setEngine(this);
        observe();
    }
}

MpvEngine::~MpvEngine()
{
    dispose();
}

void MpvEngine::observe()
{
    mpv_handle *mpv = m_handle->get();
    mpv_request_log_messages(mpv, "error");
    mpv_observe_property(mpv, 0, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv, 0, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, 0, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, 0, "core-idle", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, 0, "idle-active", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, 0, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, 0, "sub-text", MPV_FORMAT_STRING);
    mpv_observe_property(mpv, 0, "secondary-sub-text", MPV_FORMAT_STRING);
    mpv_observe_property(mpv, 0, "vid", MPV_FORMAT_STRING);
}

bool MpvEngine::disposed() const
{
    return m_shared->disposed;
}

void MpvEngine::check(const std::shared_ptr<Shared> &shared)
{
    // Reads only what outlives the engine: after a co_await or a signal the
    // engine itself may be gone (which always means it was disposed).
    if (shared->disposed)
        throw EngineDisposed();
}

double MpvEngine::positionSeconds() const
{
    return double(m_position.count()) / 1e6;
}

std::shared_ptr<MpvHandle> MpvEngine::renderHandle() const
{
    if (m_shared->disposed || !m_outputRequested)
        return nullptr;
    return m_handle;
}

void MpvEngine::attachView()
{
    ++m_views;
}

void MpvEngine::detachView()
{
    if (m_views > 0)
        --m_views;
}

// ---------------------------------------------------------------------------
// Turns and requests

QCoro::Task<void> MpvEngine::enter()
{
    const auto shared = m_shared;
    if (shared->disposed)
        throw EngineDisposed();
    if (!shared->busy) {
        shared->busy = true;
        co_return;
    }
    auto latch = std::make_shared<Latch>();
    shared->waiting.push_back(latch);
    co_await Latch::Awaiter{latch.get()};
    if (shared->disposed) {
        shared->leave();
        throw EngineDisposed();
    }
}

QCoro::Task<void> MpvEngine::waitFor(std::shared_ptr<Latch> latch)
{
    co_await Latch::Awaiter{latch.get()};
}

std::shared_ptr<MpvEngine::Reply> MpvEngine::newReply()
{
    auto reply = std::make_shared<Reply>();
    reply->id = m_nextRequest++;
    m_replies.emplace(reply->id, reply);
    return reply;
}

QCoro::Task<MpvEngine::Reply> MpvEngine::request(std::shared_ptr<Reply> reply)
{
    const auto shared = m_shared;
    co_await Latch::Awaiter{reply->done.get()};
    if (shared->disposed)
        throw EngineDisposed();
    co_return *reply;
}

QCoro::Task<MpvEngine::Reply> MpvEngine::command(QVariant node)
{
    auto reply = newReply();
    NodeBuilder builder;
    mpv_node args = builder.build(node);
    const int issued = m_handle && m_handle->get()
                           ? mpv_command_node_async(m_handle->get(), reply->id, &args)
                           : MPV_ERROR_UNINITIALIZED;
    if (issued < 0) {
        m_replies.erase(reply->id);
        reply->error = issued;
        co_return *reply;
    }
    co_return co_await request(reply);
}

QCoro::Task<MpvEngine::Reply> MpvEngine::setProperty(QString name, QVariant value)
{
    auto reply = newReply();
    const QByteArray key = name.toUtf8();
    int issued = MPV_ERROR_UNINITIALIZED;
    if (m_handle && m_handle->get()) {
        NodeBuilder builder;
        const int type = value.typeId();
        if (type == QMetaType::QString || type == QMetaType::QByteArray) {
            // Text is parsed the way libmpv parses option values.
            QByteArray bytes = value.toByteArray();
            if (type == QMetaType::QString)
                bytes = value.toString().toUtf8();
            char *text = builder.string(std::move(bytes));
            issued = mpv_set_property_async(m_handle->get(), reply->id, key.constData(),
                                            MPV_FORMAT_STRING, &text);
        } else {
            mpv_node node = builder.build(value);
            issued = mpv_set_property_async(m_handle->get(), reply->id, key.constData(),
                                            MPV_FORMAT_NODE, &node);
        }
    }
    if (issued < 0) {
        m_replies.erase(reply->id);
        reply->error = issued;
        co_return *reply;
    }
    if (name == QLatin1String("pause"))
        m_pauseWrites.insert(reply->id);
    co_return co_await request(reply);
}

QCoro::Task<MpvEngine::Reply> MpvEngine::getProperty(QString name)
{
    auto reply = newReply();
    const QByteArray key = name.toUtf8();
    const int issued = m_handle && m_handle->get()
                           ? mpv_get_property_async(m_handle->get(), reply->id, key.constData(),
                                                    MPV_FORMAT_STRING)
                           : MPV_ERROR_UNINITIALIZED;
    if (issued < 0) {
        m_replies.erase(reply->id);
        reply->error = issued;
        co_return *reply;
    }
    co_return co_await request(reply);
}

// ---------------------------------------------------------------------------
// Operations

QCoro::Task<void> MpvEngine::open(QString url, Headers headers, OpenOptions options)
{
    const auto shared = m_shared;
    co_await enter();
    Turn turn(shared);

    for (const auto &[name, value] : headers) {
        if (!validHeader(name, value)) {
            Q_EMIT error(QStringLiteral("A request header was refused: it has a line break or "
                                        "an invalid name."));
            co_return;
        }
    }
    if (!m_handle) {
        Q_EMIT error(QStringLiteral("The player library could not be started."));
        co_return;
    }

    // 1. The video output, once per engine.
    if (!m_outputRequested) {
        co_await createOutput(options.videoCodec, options.pictureSubtitles);
        check(shared);
    }

    // 2. The request headers, as a list (never joined into one text). With
    // headers, redirects are not followed: they would carry the headers to
    // wherever the answer points.
    for (const auto &header : headers) {
        if (!m_secrets.contains(header.second))
            m_secrets.append(header.second);
    }
    QVariantList fields;
    for (const auto &[name, value] : headers)
        fields.append(QVariant(name + ": " + value));
    Reply set = co_await setProperty(QStringLiteral("http-header-fields"), fields);
    check(shared);
    QVariantMap lavf;
    if (!headers.isEmpty())
        lavf.insert(QStringLiteral("max_redirects"), QStringLiteral("0"));
    set = co_await setProperty(QStringLiteral("stream-lavf-o"), lavf);
    check(shared);

    // The file's own video track, unless no view can show it (sound only
    // then, until a view draws).
    // (A named value: GCC 12 destroys a ?: temporary inside co_await twice.)
    const QString video = m_videoHeld ? QStringLiteral("no") : QStringLiteral("auto");
    set = co_await setProperty(QStringLiteral("vid"), video);
    check(shared);

    // 3. No subtitle until one is chosen; the external one is added once the
    // file has loaded (libmpv refuses it earlier).
    set = co_await setProperty(QStringLiteral("sid"), QStringLiteral("no"));
    check(shared);
    setSubtitle({QString(), QString()});
    check(shared);

    // 4. Load the address as the only playlist entry, from the start
    // position (a per-file option, gone with the file).
    auto load = std::make_shared<Load>();
    QVariantMap fileOptions;
    fileOptions.insert(QStringLiteral("start"), secondsText(options.start, 3));
    QVariantMap loadfile;
    loadfile.insert(QStringLiteral("name"), QStringLiteral("loadfile"));
    loadfile.insert(QStringLiteral("url"), url);
    loadfile.insert(QStringLiteral("flags"), QStringLiteral("replace"));
    loadfile.insert(QStringLiteral("options"), fileOptions);
    load->request = m_nextRequest; // the id command() gives its request
    m_loads.append(load);
    Reply loaded = co_await command(loadfile);
    check(shared);
    if (loaded.error < 0) {
        m_loads.removeOne(load);
        Q_EMIT error(QStringLiteral("The address could not be opened: %1")
                         .arg(QString::fromUtf8(mpv_error_string(loaded.error))));
        co_return;
    }

    // 5. Play.
    co_await startPlaying();
    check(shared);
    turn.release();

    // Wait for the file (without holding the turn: another open may replace
    // it meanwhile), then add its subtitle.
    co_await waitFor(load->done);
    check(shared);
    if (!load->loaded || !options.subtitleUrl)
        co_return;
    co_await enter();
    Turn subtitleTurn(shared);
    if (load->entry != m_currentEntry)
        co_return;
    co_await addSubtitle(url, *options.subtitleUrl, headers);
}

QCoro::Task<void> MpvEngine::addSubtitle(QString stream, QString subtitle, Headers headers)
{
    const auto shared = m_shared;
    // The headers go only where the stream itself goes.
    const bool bare = !headers.isEmpty() && !sameOrigin(QUrl(stream), QUrl(subtitle));
    Reply reply;
    if (bare) {
        reply = co_await setProperty(QStringLiteral("http-header-fields"), QVariantList());
        check(shared);
    }
    QVariantList subAdd{QStringLiteral("sub-add"), subtitle, QStringLiteral("select"),
                        QStringLiteral("external"), QStringLiteral("auto")};
    reply = co_await command(subAdd);
    check(shared);
    if (bare) {
        QVariantList fields;
        for (const auto &[name, value] : headers)
            fields.append(QVariant(name + ": " + value));
        reply = co_await setProperty(QStringLiteral("http-header-fields"), fields);
        check(shared);
    }
}

QCoro::Task<void> MpvEngine::createOutput(std::optional<QString> videoCodec, bool pictureSubtitles)
{
    const auto shared = m_shared;
    const VideoOutputChoice choice = videoOutputFor(VideoEngine::decoding, videoCodec, pictureSubtitles);
    VideoOutput output = VideoOutput::from(choice);
    if (!choice.vo && !m_settings.videoOutput.isEmpty())
        output.vo = m_settings.videoOutput;
    const bool drawsIntoView = output.vo == QLatin1String("libmpv");

    // Views of this engine now make their render context. Wait for one when
    // a view stands in a window; an engine without a shown view (an audio
    // player) does not wait and plays its sound without picture.
    m_outputRequested = true;
    m_hardwareRender = output.hardwareAcceleration;
    Q_EMIT renderHandleChanged();
    check(shared);
    if (drawsIntoView && m_views > 0 && !m_renderReady) {
        m_renderLatch = std::make_shared<Latch>();
        auto latch = m_renderLatch;
        QTimer::singleShot(m_settings.outputWait, this, [latch] { latch->release(); });
        co_await waitFor(latch);
        check(shared);
        m_renderLatch.reset();
    }

    Reply reply = co_await setProperty(QStringLiteral("vo"), output.vo);
    check(shared);
    reply = co_await setProperty(QStringLiteral("hwdec"), output.hwdec);
    check(shared);
    if (drawsIntoView && !m_renderReady) {
        // No view draws yet: sound only, until one does.
        m_videoHeld = true;
        reply = co_await setProperty(QStringLiteral("audio-display"), QStringLiteral("no"));
        check(shared);
    }
    m_output = output;
    Q_EMIT videoOutputChanged();
}

void MpvEngine::renderContextChanged(bool created)
{
    if (m_shared->disposed)
        return;
    m_renderReady = created;
    if (!created) {
        // libmpv drops the video track with the render context it drew into.
        if (m_output && m_output->vo == QLatin1String("libmpv"))
            m_videoHeld = true;
        return;
    }
    if (m_renderLatch)
        m_renderLatch->release();
    if (m_videoHeld && m_output) {
        m_videoHeld = false;
        launch(restoreVideo());
    }
}

QCoro::Task<void> MpvEngine::restoreVideo()
{
    const auto shared = m_shared;
    // A view draws again: choose the file's video track (the one chosen
    // before, else its first picture that is no cover) so that its chain is
    // built for the new render context.
    co_await enter();
    Turn turn(shared);
    Reply reply = co_await setProperty(QStringLiteral("audio-display"),
                                       QStringLiteral("embedded-first"));
    check(shared);
    Reply tracks = co_await getProperty(QStringLiteral("track-list"));
    check(shared);
    QString chosen;
    const QJsonArray list = QJsonDocument::fromJson(tracks.value.toString().toUtf8()).array();
    for (const QJsonValue &value : list) {
        const QJsonObject track = value.toObject();
        if (track.value(QStringLiteral("type")).toString() != QLatin1String("video"))
            continue;
        const QString id = QString::number(track.value(QStringLiteral("id")).toInteger());
        if (id == m_lastVideoTrack) {
            chosen = id;
            break;
        }
        if (chosen.isEmpty() && !track.value(QStringLiteral("albumart")).toBool())
            chosen = id;
    }
    if (chosen.isEmpty())
        chosen = QStringLiteral("auto");
    reply = co_await setProperty(QStringLiteral("vid"), chosen);
}

QCoro::Task<void> MpvEngine::startPlaying()
{
    const auto shared = m_shared;
    m_followPause = true;
    setPlaying(true);
    check(shared);
    Reply reply = co_await setProperty(QStringLiteral("pause"), false);
}

QCoro::Task<void> MpvEngine::play()
{
    const auto shared = m_shared;
    co_await enter();
    Turn turn(shared);
    if (m_eofReached) {
        m_eofReached = false;
        setCompleted(false);
        check(shared);
        QVariantList seek{QStringLiteral("seek"), QStringLiteral("0"), QStringLiteral("absolute")};
        Reply reply = co_await command(seek);
        check(shared);
    }
    co_await startPlaying();
}

QCoro::Task<void> MpvEngine::pause()
{
    const auto shared = m_shared;
    co_await enter();
    Turn turn(shared);
    m_followPause = false;
    setPlaying(false);
    check(shared);
    Reply reply = co_await setProperty(QStringLiteral("pause"), true);
}

QCoro::Task<void> MpvEngine::seek(microseconds position)
{
    const auto shared = m_shared;
    co_await enter();
    Turn turn(shared);
    // The seek takes the end away; a play() right after must not start over
    // because libmpv's report of that is still on its way.
    m_eofReached = false;
    setCompleted(false);
    check(shared);
    QVariantList seek{QStringLiteral("seek"), secondsText(position, 4), QStringLiteral("absolute")};
    Reply reply = co_await command(seek);
}

QCoro::Task<void> MpvEngine::setVolume(double volume)
{
    const auto shared = m_shared;
    co_await enter();
    Turn turn(shared);
    if (std::isnan(volume))
        co_return;
    Reply reply = co_await setProperty(QStringLiteral("volume"), std::clamp(volume, 0.0, 100.0));
}

QCoro::Task<void> MpvEngine::setProperties(Properties properties)
{
    const auto shared = m_shared;
    co_await enter();
    Turn turn(shared);
    for (qsizetype i = 0; i < properties.size(); ++i) {
        Reply reply = co_await setProperty(properties[i].first, properties[i].second);
        check(shared);
    }
}

QCoro::Task<QMap<QString, QString>> MpvEngine::readProperties(QStringList names)
{
    const auto shared = m_shared;
    co_await enter();
    Turn turn(shared);
    QMap<QString, QString> values;
    for (const QString &name : names) {
        Reply reply = co_await getProperty(name);
        check(shared);
        if (reply.error < 0)
            continue;
        const QString text = reply.value.toString();
        if (!text.isEmpty())
            values.insert(name, text);
    }
    co_return values;
}

void MpvEngine::dispose()
{
    if (m_shared->disposed)
        return;
    m_shared->disposed = true;

    if (m_handle && m_handle->get()) {
        // Silence at once, whatever the view does with its render context.
        const char *stop[] = {"stop", nullptr};
        mpv_command_async(m_handle->get(), 0, stop);
    }
    auto handle = std::move(m_handle);

    // Everything that waits ends now, with EngineDisposed.
    auto replies = std::move(m_replies);
    m_replies.clear();
    for (auto &entry : replies) {
        entry.second->error = MPV_ERROR_UNINITIALIZED;
        entry.second->done->release();
    }
    const auto loads = std::move(m_loads);
    m_loads.clear();
    for (const auto &load : loads)
        load->done->release();
    if (m_renderLatch)
        m_renderLatch->release();
    auto waiting = std::move(m_shared->waiting);
    m_shared->waiting.clear();
    for (const auto &latch : waiting)
        latch->release();

    if (handle)
        handle->retire();
    // Views let go of the player; the render context goes on the render
    // thread, and then the player.
    Q_EMIT renderHandleChanged();
}

// ---------------------------------------------------------------------------
// Events (GUI thread, from MpvHandle's drain)

void MpvEngine::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        propertyChanged(property->name, property->format, property->data);
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *message = static_cast<const mpv_event_log_message *>(event.data);
        const auto text = playbackError(QString::fromUtf8(message->prefix),
                                        QString::fromUtf8(message->level),
                                        QString::fromUtf8(message->text), m_secrets);
        if (text)
            Q_EMIT error(*text);
        break;
    }
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_SET_PROPERTY_REPLY:
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        const auto found = m_replies.find(event.reply_userdata);
        if (found == m_replies.end())
            break;
        auto reply = found->second;
        m_replies.erase(found);
        m_pauseWrites.remove(reply->id);
        reply->error = event.error;
        if (event.event_id == MPV_EVENT_COMMAND_REPLY && event.error >= 0) {
            reply->value = fromNode(static_cast<const mpv_event_command *>(event.data)->result);
            for (const auto &load : m_loads) {
                if (load->request == reply->id)
                    load->entry = reply->value.toMap().value(QStringLiteral("playlist_entry_id"), -1)
                                      .toLongLong();
            }
        } else if (event.event_id == MPV_EVENT_GET_PROPERTY_REPLY && event.error >= 0) {
            const auto *property = static_cast<const mpv_event_property *>(event.data);
            if (property->format == MPV_FORMAT_STRING)
                reply->value = QString::fromUtf8(*static_cast<char **>(property->data));
        }
        reply->done->release();
        resolveLoads();
        break;
    }
    case MPV_EVENT_START_FILE: {
        m_currentEntry = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        m_entries.insert(m_currentEntry, entryStarted);
        resolveLoads();
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        m_entries.insert(m_currentEntry, entryLoaded);
        resolveLoads();
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        if (m_entries.value(end->playlist_entry_id) != entryLoaded)
            m_entries.insert(end->playlist_entry_id, entryEnded);
        resolveLoads();
        break;
    }
    default:
        break;
    }
}

void MpvEngine::resolveLoads()
{
    for (auto it = m_loads.begin(); it != m_loads.end();) {
        const auto load = *it;
        if (load->entry < 0) {
            ++it;
            continue;
        }
        const qint64 state = m_entries.value(load->entry);
        // A later entry starting means this one was replaced before it got far.
        const bool superseded = m_currentEntry > load->entry;
        if (state == entryLoaded || state == entryEnded || superseded) {
            load->loaded = state == entryLoaded;
            it = m_loads.erase(it);
            load->done->release();
        } else {
            ++it;
        }
    }
    // Keep only recent entries.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it.key() < m_currentEntry - 16)
            it = m_entries.erase(it);
        else
            ++it;
    }
}

void MpvEngine::propertyChanged(const char *name, int format, void *data)
{
    const QByteArrayView property(name);
    const bool has = format != MPV_FORMAT_NONE && data;
    auto flag = [&] { return has && format == MPV_FORMAT_FLAG && *static_cast<int *>(data) != 0; };
    auto text = [&] {
        return has && format == MPV_FORMAT_STRING ? QString::fromUtf8(*static_cast<char **>(data))
                                                  : QString();
    };

    QPointer<MpvEngine> self(this);
    if (property == "vid") {
        const QString track = text();
        if (!track.isEmpty() && track != QLatin1String("no"))
            m_lastVideoTrack = track;
        return;
    }
    if (property == "time-pos") {
        if (has && format == MPV_FORMAT_DOUBLE) {
            const double value = *static_cast<double *>(data);
            if (std::isfinite(value))
                setPosition(microseconds(std::llround(value * 1e6)));
        }
        return;
    }
    if (property == "pause") {
        m_pauseProperty = flag();
        // While a write of "pause" is under way, a report may still describe
        // the state before it: only later reports are followed.
        if (m_followPause && m_pauseWrites.isEmpty())
            setPlaying(!m_pauseProperty);
    } else if (property == "paused-for-cache") {
        m_pausedForCache = flag();
    } else if (property == "core-idle") {
        m_coreIdle = flag();
    } else if (property == "idle-active") {
        m_idleActive = flag();
    } else if (property == "eof-reached") {
        m_eofReached = flag();
        setCompleted(m_eofReached);
    } else if (property == "sub-text") {
        m_subText = text();
        setSubtitle({m_subText, m_secondarySubText});
        return;
    } else if (property == "secondary-sub-text") {
        m_secondarySubText = text();
        setSubtitle({m_subText, m_secondarySubText});
        return;
    } else {
        return;
    }
    if (self)
        updateBuffering();
}

void MpvEngine::updateBuffering()
{
    // Waiting for data: the cache says so, or playback stands still although
    // nobody paused it, a file is there and its end is not reached.
    const bool buffering = m_pausedForCache
                           || (m_coreIdle && !m_pauseProperty && !m_idleActive && !m_eofReached);
    if (buffering == m_buffering)
        return;
    m_buffering = buffering;
    Q_EMIT bufferingChanged();
}

void MpvEngine::setPosition(microseconds position)
{
    if (position == m_position)
        return;
    m_position = position;
    Q_EMIT positionChanged();
}

void MpvEngine::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged();
}

void MpvEngine::setCompleted(bool completed)
{
    if (completed == m_completed)
        return;
    m_completed = completed;
    Q_EMIT completedChanged();
}

void MpvEngine::setSubtitle(const QStringList &subtitle)
{
    if (subtitle == m_subtitle)
        return;
    m_subtitle = subtitle;
    Q_EMIT subtitleChanged();
}

std::optional<QString> MpvEngine::playbackError(QStringView prefix, QStringView level, QString text,
                                                const QList<QByteArray> &secrets)
{
    if (level != u"error")
        return std::nullopt;
    static const QStringList modules{QStringLiteral("file"), QStringLiteral("vd"),
                                     QStringLiteral("ad"), QStringLiteral("cplayer"),
                                     QStringLiteral("stream")};
    const bool counts = modules.contains(prefix)
                        || (prefix == u"ffmpeg" && text.startsWith(QLatin1String("tcp:")));
    if (!counts)
        return std::nullopt;
    // A failed attempt that libmpv recovers from by itself is no playback
    // error: with hwdec "auto" each hardware decoder that cannot be set up
    // logs "Could not open codec." before the next one (in the end the
    // software decoder) is tried, and a hardware decoding error falls back
    // to software decoding. A decoder that cannot be set up at all is still
    // reported ("Failed to initialize a decoder for codec ...").
    if ((prefix == u"vd" || prefix == u"ad")
        && (text.startsWith(QLatin1String("Could not open codec."))
            || text.contains(QLatin1String("(hardware decoding)"))))
        return std::nullopt;
    // Nothing that could carry a credential leaves the engine.
    if (text.contains(QLatin1String("authorization"), Qt::CaseInsensitive))
        return std::nullopt;
    for (const QByteArray &secret : secrets) {
        const QString value = QString::fromUtf8(secret).trimmed();
        if (value.isEmpty())
            continue;
        if (text.contains(value))
            return std::nullopt;
        // The credential alone, without its scheme ("Bearer ").
        const QString last = value.section(u' ', -1);
        if (last.size() >= 4 && text.contains(last))
            return std::nullopt;
    }
    return text.trimmed();
}
