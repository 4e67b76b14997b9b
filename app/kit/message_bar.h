#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <exception>

class QJSEngine;
class QQmlEngine;

// The window's one message bar: a short message, optionally with an icon,
// that stands for 4 seconds; a new message replaces the one shown. The bar
// is drawn by a host (Kit.MessageBarHost) that the root view places once;
// without a host nothing is shown.
//
//   Kit.MessageBar.show(text, "home")          // QML
//   MessageBar::instance().show(text, icon);    // C++
class MessageBar : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // A glyph name of the icon font; empty for none.
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // Raised by every message, so a host can restart its entrance.
    Q_PROPERTY(int serial READ serial NOTIFY changed)
    Q_PROPERTY(bool hosted READ hosted NOTIFY hostedChanged)

public:
    static MessageBar &instance();
    static MessageBar *create(QQmlEngine *, QJSEngine *);

    QString text() const { return m_text; }
    QString icon() const { return m_icon; }
    bool shown() const { return m_shown; }
    int serial() const { return m_serial; }
    bool hosted() const;

    // Shows a message for `duration`. False (and nothing shown) without a
    // host.
    Q_INVOKABLE bool show(const QString &text, const QString &icon = QString());
    // Shows a message for a time of its own (a short note) instead of
    // `duration()`.
    bool show(const QString &text, const QString &icon, std::chrono::milliseconds duration);
    // Shows the message of a failure (errorText of its failureCode).
    bool showFailure(std::exception_ptr failure);
    Q_INVOKABLE void dismiss();

    // Hosts register themselves while they stand.
    Q_INVOKABLE void addHost(QObject *host);
    Q_INVOKABLE void removeHost(QObject *host);

    // How long a message stands; tests shorten it.
    std::chrono::milliseconds duration() const { return m_duration; }
    void setDuration(std::chrono::milliseconds duration) { m_duration = duration; }

Q_SIGNALS:
    void changed();
    void hostedChanged();

private:
    MessageBar();

    QString m_text;
    QString m_icon;
    bool m_shown = false;
    int m_serial = 0;
    QList<QPointer<QObject>> m_hosts;
    QTimer m_timer;
    std::chrono::milliseconds m_duration{4000};
};
