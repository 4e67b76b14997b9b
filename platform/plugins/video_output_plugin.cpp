/*
 * Handles the window and keep-awake calls of the video output channel. Fullscreen calls act on the
 * window that the given function returns at that moment. Keep-awake calls change the set of
 * holders in a ScreenSaverInhibitor, whose apply() compares that set with the cookie it has and
 * starts a D-Bus call when the two disagree. The channel reply does not wait for D-Bus; the answer
 * arrives later on the event loop.
 */
#include "plugins/video_output_plugin.h"

#include "engine/message_channels.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QSet>
#include <QVariantMap>
#include <QWindow>
#include <optional>

namespace orvelo {

namespace {

// Holds the desktop's screen saver off while at least one holder wants it.
// One Inhibit per stretch of wanting, matched by one UnInhibit with its
// cookie; calls are asynchronous and a missing service is not an error.
class ScreenSaverInhibitor : public QObject
{
public:
    using QObject::QObject;

    // Holders form a set, so asking twice under one name counts once and a single release ends it.
    // With holders a and b, releasing a leaves the inhibition in place until b is released too.
    void hold(const QString &holder, bool awake)
    {
        if (awake)
            m_holders.insert(holder);
        else
            m_holders.remove(holder);
        apply();
    }

private:
    // Nothing is started while a call is under way, which keeps two cookies from being requested
    // at once. A change made in that time is picked up when the call's callback comes back here.
    void apply()
    {
        const bool wanted = !m_holders.isEmpty();
        if (wanted && !m_cookie && !m_pending)
            inhibit();
        else if (!wanted && m_cookie && !m_pending)
            uninhibit();
    }

    static QDBusMessage call(const QString &method)
    {
        return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                              QStringLiteral("/org/freedesktop/ScreenSaver"),
                                              QStringLiteral("org.freedesktop.ScreenSaver"), method);
    }

    void inhibit()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QDBusMessage message = call(QStringLiteral("Inhibit"));
        message << QCoreApplication::applicationName() << QStringLiteral("Playing video");
        // Set before returning to the event loop, so that a hold() arriving before the answer does
        // not send a second call.
        m_pending = true;
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
            // The watcher may not be deleted inside its own signal, so its deletion is left to the
            // event loop.
            w->deleteLater();
            m_pending = false;
            const QDBusPendingReply<uint> reply = *w;
            if (!reply.isError())
                m_cookie = reply.value();
            apply();
        });
    }

    void uninhibit()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Takes the cookie and empties the member in one step, so it is given back once. apply()
        // has checked that there is one; without it the dereference would be undefined.
        const uint cookie = *std::exchange(m_cookie, std::nullopt);
        if (!bus.isConnected())
            return;
        QDBusMessage message = call(QStringLiteral("UnInhibit"));
        message << cookie;
        m_pending = true;
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            m_pending = false;
            // A holder may have come back while UnInhibit was under way; this then asks for a new
            // cookie.
            apply();
        });
    }

    QSet<QString> m_holders;
    // Optional instead of a plain number, so that no cookie value has to stand for "none".
    std::optional<uint> m_cookie;
    bool m_pending = false;
};

} // namespace

void registerVideoOutputPlugin(MessageChannels &channels, std::function<QWindow *()> window)
{
    // Lives with the application object, which ends the session-bus calls.
    QPointer<ScreenSaverInhibitor> inhibitor = new ScreenSaverInhibitor(QCoreApplication::instance());
    channels.registerChannel(
        QStringLiteral("orvelo/video_output"),
        [window, inhibitor](const QString &method, const QVariant &arguments, ChannelReplyHandler reply) {
            // Handled before the window is looked up, so keeping awake works without a window.
            if (method == QLatin1String("KeepAwake")) {
                const QVariantMap args = arguments.toMap();
                const QString holder = args.value(QStringLiteral("holder")).toString();
                if (holder.isEmpty()) {
                    reply(ChannelReply{{}, QStringLiteral("missing holder")});
                    return;
                }
                // The pointer turns null once the application object has deleted the inhibitor;
                // the call still succeeds.
                if (inhibitor)
                    inhibitor->hold(holder, args.value(QStringLiteral("awake")).toBool());
                reply(ChannelReply{});
                return;
            }
            QWindow *w = window ? window() : nullptr;
            if (!w) {
                reply(ChannelReply{{}, QStringLiteral("no window")});
                return;
            }
            if (method == QLatin1String("Utils.EnterNativeFullscreen")) {
                w->showFullScreen();
                reply(ChannelReply{});
            } else if (method == QLatin1String("Utils.ExitNativeFullscreen")) {
                w->showNormal();
                reply(ChannelReply{});
            } else {
                reply(ChannelReply{{}, QStringLiteral("unknown method %1").arg(method)});
            }
        });
}

} // namespace orvelo
