#pragma once

#include "l10n/l.h"

// The English texts: every text of the client, in one place.
class LEn final : public L
{
public:
    static const LEn &instance();

    QString localeName() const override { return QStringLiteral("en"); }
    const QList<QPair<QString, QString>> &texts() const override;
    QString wrappedHoursShort(const QString &n) const override;
    QString wrappedListenKicker(int books, int episodes) const override;
    QString themeName(const QString &id) const override;
    QString langName(const QString &code) const override;

private:
    // Screen time, live TV, watch parties and the player (l_en_playing.cpp).
    static QList<QPair<QString, QString>> playingTexts();
    // The texts of music: the library, album and artist pages, now playing and the mini player (l_en_music.cpp).
    static QList<QPair<QString, QString>> musicTexts();
    // The texts of spoken audio: the listen player, listen now, the listen bar, audiobooks and podcasts (l_en_listen.cpp).
    static QList<QPair<QString, QString>> listenTexts();
    // The texts of the device settings, connection, updates and info pages (l_en_device.cpp).
    static QList<QPair<QString, QString>> deviceTexts();
    // The texts of the account pages: history, notifications, devices, newsletter and home layout (l_en_account.cpp).
    static QList<QPair<QString, QString>> accountTexts();
    // The texts of profile management, screen-time schedules and the linked server page (l_en_profile.cpp).
    static QList<QPair<QString, QString>> profileTexts();
    // The texts of the administration dashboard, imported accounts and item administration (l_en_admin.cpp).
    static QList<QPair<QString, QString>> adminTexts();
};
