#pragma once

#include "l10n/l.h"

// The Dutch texts: every text of the client, in one place.
class LNl final : public L
{
public:
    static const LNl &instance();

    QString localeName() const override { return QStringLiteral("nl"); }
    const QList<QPair<QString, QString>> &texts() const override;
    QString wrappedHoursShort(const QString &n) const override;
    QString wrappedListenKicker(int books, int episodes) const override;
    QString themeName(const QString &id) const override;
    QString langName(const QString &code) const override;

private:
    // Screen time, live TV, watch parties and the player (l_nl_playing.cpp).
    static QList<QPair<QString, QString>> playingTexts();
};
