#pragma once

#include "core/records/listen_records.h"
#include "core/records/me.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

class L;
class QObject;
class Session;

// What the podcast and audiobook pages share: opening a book's or a
// podcast's page, playing an episode, a length as hours and minutes, who
// may manage podcasts, and a short message.

// Pushes the page of a book (or a podcast) with the session's server (the
// pages are pushed without a scope); completes when it is closed, with its
// result. `title` and `hero` (the card it was opened from) go to the page.
QCoro::Task<QVariant> openBook(const QObject *context, QString bookId, QString title = {}, QVariantMap extra = {});
QCoro::Task<QVariant> openPodcast(const QObject *context, QString podcastId, QString title = {},
                                  QVariantMap extra = {});

// Pauses or resumes the episode when it is the listen player's item, else
// plays it from its saved position (from the start once finished).
QCoro::Task<void> playEpisode(const QObject *context, Episode episode);

// A length rounded to whole minutes (half a minute up): "<m> min" under an
// hour, "<h> h <m> min" (Dutch "<h> u <m> min") from there on.
QString hoursMinutes(const L &l, double seconds);

// Whether the signed-in user may manage podcasts: an administrator on a
// profile that is not a kids profile. False while signed out.
bool isAdmin(const Session *session);
bool isAdmin(const std::optional<Me> &me);

// A short message in the window's message bar; nothing without one.
void toast(const QString &text);
