#pragma once

#include "core/nav/page_state.h"
#include "listen/music/music_answers.h"
#include "listen/music/track_rows.h"

#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The artist page: the artist, their popular tracks (the first ten shown)
// and albums, loaded once through the session's Api.
class MusicArtistScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString artistId READ artistId WRITE setArtistId NOTIFY artistIdChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY detailChanged)
    // The Artist, or undefined until it arrived.
    Q_PROPERTY(QVariant artist READ artist NOTIFY detailChanged)
    // The backdrop path, or undefined.
    Q_PROPERTY(QVariant backdrop READ backdrop NOTIFY detailChanged)
    // The first popular tracks, numbered by place.
    Q_PROPERTY(TrackRows *popular READ popular CONSTANT)
    Q_PROPERTY(QVariantList albums READ albums NOTIFY detailChanged)

public:
    // Popular tracks shown on the page; all of them play.
    static constexpr int popularShown = 10;

    explicit MusicArtistScreenState(QObject *parent = nullptr);

    QString artistId() const { return m_artistId; }
    void setArtistId(const QString &id);
    bool loaded() const { return m_detail.has_value(); }
    const std::optional<ArtistDetail> &detail() const { return m_detail; }
    QVariant artist() const;
    QVariant backdrop() const;
    TrackRows *popular() { return &m_popular; }
    QVariantList albums() const;

    // Asks for the artist, the first time only.
    Q_INVOKABLE void load();
    // Plays the whole popular list from the one at `index`.
    Q_INVOKABLE void playPopular(int index);
    // With a library: up to 100 of the artist's tracks in random order from
    // the server (the server's refusal changes nothing and says nothing);
    // without: the popular tracks shuffled here.
    Q_INVOKABLE void shuffle();

Q_SIGNALS:
    void artistIdChanged();
    void detailChanged();

private:
    QCoro::Task<void> shuffleFromServer(QString libraryId, QString artistId);

    QString m_artistId;
    std::optional<ArtistDetail> m_detail;
    TrackRows m_popular;
    bool m_started = false;
};
