#pragma once

#include "core/nav/page_state.h"
#include "playback/engine/playback_records.h"
#include "playback/stats/nerd_stats.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Api;
class MpvEngine;

// The state of the statistics panel over the running video: once a second
// it reads the engine's properties and asks the server for the stream
// session's statistics, keeps the last of each and a bit-rate history, and
// builds the sections the panel shows and copies. One panel belongs to one
// stream: the player makes a new one for every stream.
//
// One tick runs at a time: a tick that falls due while the previous one
// still waits (the statistics request may take the API's whole time-out)
// is skipped, so an older answer never replaces a newer one. A failed
// statistics request keeps the last answer and latency.
class NerdStatsState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the player")
    // [{title, rows: [{label, value, note}]}], in the order shown.
    Q_PROPERTY(QVariantList sections READ sectionsValue NOTIFY changed)
    // The bit-rate history, oldest first (bits per second).
    Q_PROPERTY(QVariantList samples READ samplesValue NOTIFY changed)
    // "peak " and the largest sample; empty without samples.
    Q_PROPERTY(QString peak READ peak NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    // Whether the panel offers the player's action for a bad picture.
    Q_PROPERTY(bool badPictureOffered READ badPictureOffered CONSTANT)

public:
    struct Inputs
    {
        QPointer<MpvEngine> engine;
        std::shared_ptr<Api> api;
        StreamStart stream;
        PlayableFile file;
        bool badCodec = false;
        std::function<double()> position;
        std::function<void()> onClose;
        std::function<void()> onBadPicture; // empty: not offered
    };

    // The poll interval and how long "Copied" stands; tests shorten them.
    static std::chrono::milliseconds interval;
    static std::chrono::milliseconds copiedFor;

    explicit NerdStatsState(Inputs inputs, QObject *parent = nullptr);
    ~NerdStatsState() override;

    // Runs the first tick and starts the timer; nothing once stopped.
    void start();
    // The panel is removed: the timer stops and later answers change nothing.
    void stop();
    bool shown() const { return m_shown; }

    // The statistics request's path for this stream.
    QString statsPath() const;
    // One tick now (the timer's work); skipped while one is pending.
    void tick();
    bool pending() const { return m_pending; }

    const std::optional<NerdStats::Sample> &last() const { return m_last; }
    const std::optional<QJsonObject> &server() const { return m_server; }
    std::optional<double> latencyMs() const { return m_latencyMs; }
    const QList<double> &samples() const { return m_samples; }
    NerdStats::Inputs inputs() const;
    QList<NerdStats::Section> sections() const;
    QString copyText() const { return NerdStats::copyText(sections()); }

    QVariantList sectionsValue() const;
    QVariantList samplesValue() const;
    QString peak() const;
    bool copied() const { return m_copied; }
    bool badPictureOffered() const { return bool(m_inputs.onBadPicture); }

    // The view's size in physical pixels (the Resolution row's note).
    Q_INVOKABLE void setScreen(double width, double height, double pixelRatio);
    // Copies the sections as text; "Copied" stands for a while.
    Q_INVOKABLE void copy();
    Q_INVOKABLE void close();
    Q_INVOKABLE void badPicture();

Q_SIGNALS:
    void changed();
    void copiedChanged();

private:
    QCoro::Task<void> runTick(Guard panel);

    Inputs m_inputs;
    QTimer m_timer;
    bool m_shown = false;
    bool m_started = false;
    bool m_pending = false;
    QSize m_screen;
    std::optional<NerdStats::Sample> m_last;
    std::optional<QJsonObject> m_server;
    std::optional<double> m_latencyMs;
    QList<double> m_samples;
    bool m_copied = false;
};
