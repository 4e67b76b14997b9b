/*
 * Polls the engine and the server for the statistics panel and turns the latest results into what
 * QML shows. A timer calls tick(), which launches runTick(); that coroutine waits first for the
 * engine and then for the server, and stores its results only after both. The getters rebuild
 * sections and lists from the stored results on each call. After each wait, the guard from
 * standing() and m_shown decide whether the coroutine may still change the panel.
 */
#include "playback/stats/nerd_stats_state.h"

#include "core/nav/launch.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "core/session/clock.h"
#include "l10n/l.h"
#include "playback/engine/engine_disposed.h"
#include "playback/engine/mpv/mpv_engine.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// The interval is read once, in start(), so changing it later does not affect a running timer;
// copiedFor is read at each copy.
std::chrono::milliseconds NerdStatsState::interval{1000};
std::chrono::milliseconds NerdStatsState::copiedFor{1500};

NerdStatsState::NerdStatsState(Inputs inputs, QObject *parent) : PageState(parent), m_inputs(std::move(inputs))
{
    connect(&m_timer, &QTimer::timeout, this, &NerdStatsState::tick);
}

NerdStatsState::~NerdStatsState() = default;

void NerdStatsState::start()
{
    // m_started is not reset by stop(), so a panel that was started and stopped cannot start
    // again.
    if (m_started)
        return;
    m_started = true;
    m_shown = true;
    tick();
    m_timer.start(interval);
}

void NerdStatsState::stop()
{
    m_shown = false;
    m_timer.stop();
}

QString NerdStatsState::statsPath() const
{
    const QString path = u"/api/playback/stats"_s;
    if (!m_inputs.stream.sessionId)
        return path;
    return path + u"?session="_s + Api::queryValue(*m_inputs.stream.sessionId);
}

void NerdStatsState::tick()
{
    if (!m_shown || m_pending)
        return;
    // runTick() has to clear this on its ways out while the panel exists; otherwise every later
    // tick would return above.
    m_pending = true;
    launch(runTick(standing()));
}

QCoro::Task<void> NerdStatsState::runTick(Guard panel)
{
    // A weak pointer, tested before use. Without an engine the values stay empty and the server is
    // still asked.
    QPointer<MpvEngine> engine = m_inputs.engine;
    QMap<QString, QString> values;
    if (engine) {
        try {
            const QStringList names = NerdStats::propertyNames();
            values = co_await engine->readProperties(names);
        } catch (const EngineDisposed &) {
            // The tick ends here without asking the server, and the last sample and answer stay.
            // The guard comes first because the panel may have gone during the wait.
            if (panel)
                m_pending = false;
            co_return;
        }
    }
    if (!panel || !m_shown) {
        if (panel)
            m_pending = false;
        co_return;
    }
    // The shared pointer in the coroutine keeps the client alive through the request, even if the
    // panel is destroyed meanwhile.
    const std::shared_ptr<Api> api = m_inputs.api;
    const QString path = statsPath();
    const qint64 began = Clock::instance().monotonicMs();
    std::optional<QJsonObject> answer;
    std::optional<double> latency;
    // The statistics are a courtesy of the server: any failure keeps the
    // last answer.
    const Attempt<Api::Answer> reply = co_await attempt(api->get(path));
    // Latency is measured only for an answer that is a JSON object: begun at 5000 and answered at
    // 5042, it is 42 ms.
    if (reply.value && *reply.value && (*reply.value)->isObject()) {
        answer = (*reply.value)->toObject();
        latency = double(Clock::instance().monotonicMs() - began);
    }
    if (!panel)
        co_return;
    // Cleared before the m_shown test, so that a stopped panel is not left pending.
    m_pending = false;
    if (!m_shown)
        co_return;
    // The engine's readings are replaced even when the request failed, so they can be newer than
    // m_server and m_latencyMs.
    m_last = NerdStats::Sample{values};
    if (answer) {
        m_server = std::move(answer);
        m_latencyMs = latency;
    }
    NerdStats::record(m_samples, *m_last);
    Q_EMIT changed();
}

NerdStats::Inputs NerdStatsState::inputs() const
{
    NerdStats::Inputs in;
    in.stream = m_inputs.stream;
    in.file = m_inputs.file;
    in.badCodec = m_inputs.badCodec;
    // The position is asked for at each call, not stored by the tick.
    in.position = m_inputs.position ? m_inputs.position() : 0;
    in.screen = m_screen;
    in.last = m_last;
    in.server = m_server;
    in.latencyMs = m_latencyMs;
    return in;
}

QList<NerdStats::Section> NerdStatsState::sections() const
{
    return NerdStats::sections(L::of(), inputs());
}

QVariantList NerdStatsState::sectionsValue() const
{
    QVariantList list;
    for (const NerdStats::Section &section : sections()) {
        QVariantList rows;
        for (const NerdStats::Row &row : section.rows)
            rows << QVariantMap{{u"label"_s, row.label}, {u"value"_s, row.value}, {u"note"_s, row.note}};
        list << QVariantMap{{u"title"_s, section.title}, {u"rows"_s, rows}};
    }
    return list;
}

QVariantList NerdStatsState::samplesValue() const
{
    QVariantList list;
    for (double value : m_samples)
        list << value;
    return list;
}

QString NerdStatsState::peak() const
{
    // An empty list has no largest element, and max_element would return an end iterator that must
    // not be dereferenced.
    if (m_samples.isEmpty())
        return QString();
    const double top = *std::max_element(m_samples.begin(), m_samples.end());
    return L::of().text(u"nerdPeak"_s) + NerdStats::mbps(top);
}

void NerdStatsState::setScreen(double width, double height, double pixelRatio)
{
    // A ratio the window cannot tell yet counts as one.
    if (!(pixelRatio > 0))
        pixelRatio = 1;
    // The negated comparisons also catch NaN. One bad side empties both: -1 by 720 becomes 0 by 0.
    if (!(width >= 0) || !(height >= 0))
        width = height = 0;
    // For example, 1280 by 720 at a ratio of 1.5 gives 1920 by 1080.
    const QSize size(int(NerdStats::roundHalfAway(width * pixelRatio)),
                     int(NerdStats::roundHalfAway(height * pixelRatio)));
    if (size == m_screen)
        return;
    m_screen = size;
    Q_EMIT changed();
}

void NerdStatsState::copy()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(copyText());
    // A hidden panel still fills the clipboard, but sets no mark and starts no timer.
    if (!m_shown)
        return;
    m_copied = true;
    Q_EMIT copiedChanged();
    // Every copy has its own timer: the first to run clears the mark.
    QTimer::singleShot(copiedFor, this, [this] {
        // With copies at 0 and 1000 ms and a delay of 1500, the mark clears at 1500; the timer due
        // at 2500 finds it cleared and emits nothing.
        if (!m_shown || !m_copied)
            return;
        m_copied = false;
        Q_EMIT copiedChanged();
    });
}

void NerdStatsState::close()
{
    if (m_inputs.onClose)
        m_inputs.onClose();
}

void NerdStatsState::badPicture()
{
    if (m_inputs.onBadPicture)
        m_inputs.onBadPicture();
}
