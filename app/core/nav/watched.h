#pragma once

#include "core/records/media_card.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class Api;
class QJSEngine;
class QQmlEngine;

// The watched state the user set in this run, per item id, over what the
// server's cards say, and a change counter that every tile and page that
// shows watched state listens to. One per process; the same id on a linked
// server and on the main server shares one override.
class Watched : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int changes READ changes NOTIFY changed)
    // Moves at every change of an override, also one that is set ahead of
    // a request and taken back when it fails: views that draw watched state
    // follow it; pages reload only on `changes`.
    Q_PROPERTY(int marks READ marks NOTIFY marksChanged)

public:
    static Watched &instance();
    static Watched *create(QQmlEngine *, QJSEngine *);

    // Increased by one after each successful change.
    int changes() const { return m_changes; }
    int marks() const { return m_marks; }
    std::optional<bool> overrideOf(const QString &id) const;

    // The override for the card's id, else the card's own flag.
    Q_INVOKABLE bool watched(const MediaCard &card) const;
    // 0 when the card's id has an override (either way), else its progress.
    Q_INVOKABLE double progress(const MediaCard &card) const;
    // Whether the card can be marked watched or unwatched.
    Q_INVOKABLE bool canMark(const MediaCard &card) const;
    // Whether the card can be removed from "Continue watching".
    Q_INVOKABLE bool canHide(const MediaCard &card) const;

    // Posts the new state through `api` (the session's or a linked
    // server's); only after success keeps the override and counts a
    // change. Fails with ApiException.
    QCoro::Task<void> set(std::shared_ptr<Api> api, QString id, bool watched);
    // Posts the removal from "Continue watching"; only after success counts
    // a change (no override is kept). Fails with ApiException.
    QCoro::Task<void> hideFromContinue(std::shared_ptr<Api> api, QString id);

    // Drop every override, or one id's; neither counts a change nor tells
    // anybody.
    void clear();
    void forget(const QString &id);
    // Sets one id's override, or removes it (none), ahead of a request or
    // to take such a step back: redraws (marks) without counting a change.
    void mark(const QString &id, std::optional<bool> watched);

Q_SIGNALS:
    void changed();
    void marksChanged();

private:
    quint64 m_epoch = 0; // moves at every clear()
    Watched() = default;
    void countChange();

    QHash<QString, bool> m_overrides;
    int m_changes = 0;
    int m_marks = 0;
};
