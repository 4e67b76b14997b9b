#pragma once

#include "core/session/audio_stream.h"

#include <QCoroTask>
#include <QObject>

// The app-wide podcast and audiobook player. Its streams play through the
// opener the playback core installs at start-up; the listening pages drive
// it, and the session already drives what it needs of it.
class ListenPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY changed)
    Q_PROPERTY(bool yielded READ yielded NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)

public:
    using QObject::QObject;

    bool hasItem() const { return m_hasItem; }
    bool yielded() const { return m_yielded; }
    bool playing() const { return m_playing; }

    using Opener = AudioStreamOpener;
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    const Opener &opener() const { return m_opener; }

    QCoro::Task<void> reopen();
    // Pauses while playing; else nothing (another player is opening).
    QCoro::Task<void> pause();
    // Pauses a loaded item and marks it as having yielded to music.
    QCoro::Task<void> yieldToMusic();
    // Pauses, reports the position once more and drops the item.
    QCoro::Task<void> close();

Q_SIGNALS:
    void changed();

protected:
    Opener m_opener;
    bool m_hasItem = false;
    bool m_yielded = false;
    bool m_playing = false;
};
