/*
 * Fetches one cast member's record and turns it into what the person page shows: a line of facts,
 * a backdrop, and the credits on this server and elsewhere. load() starts fetchPerson() once,
 * apply() stores the result, and the getters compute their texts and lists anew from m_person on
 * each read. The member must be set before load(), which takes the request path from it. The page
 * reads a value again only on its signal, so a change to an input has to emit the signals of what
 * is derived from it.
 */
#include "library/person/person_screen.h"

#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "kit/error_text.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/open_item.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace {

// Both parameters are taken by value: the coroutine goes on after load() has returned, and its own
// shared pointer keeps the Api alive until the answer is there.
QCoro::Task<Person> fetchPerson(std::shared_ptr<Api> api, QString path)
{
    const Api::Answer answer = co_await api->get(path);
    // An answer without a value is read as JSON null, so it passes through the same reader as any
    // other.
    co_return Person::fromJson(JsonReader(answer.value_or(QJsonValue()), QStringLiteral("person")).object());
}

// The type is compared exactly, case included. A card that is neither "Movie" nor "Show" appears
// under All alone.
bool showsCredit(PersonScreenState::Filter filter, const PersonCredit &credit)
{
    switch (filter) {
    case PersonScreenState::Filter::All:
        return true;
    case PersonScreenState::Filter::Movies:
        return credit.card.type == QLatin1String("Movie");
    case PersonScreenState::Filter::Series:
        return credit.card.type == QLatin1String("Show");
    }
    // Reached only for a value outside the enum. The switch has no default, so a compiler can
    // point out an enumerator that is added later.
    return true;
}

// These credits carry a flag in place of a type, so whatever is not a show counts as a movie.
bool showsElsewhere(PersonScreenState::Filter filter, const ElsewhereCredit &credit)
{
    switch (filter) {
    case PersonScreenState::Filter::All:
        return true;
    case PersonScreenState::Filter::Movies:
        return !credit.isShow;
    case PersonScreenState::Filter::Series:
        return credit.isShow;
    }
    return true;
}

} // namespace

PersonScreenState::PersonScreenState(QObject *parent) : PageState(parent)
{
    connect(this, &PageState::errorChanged, this, &PersonScreenState::errorMessageChanged);
    // The facts and the message are written in the active language.
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &PersonScreenState::factsChanged);
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &PersonScreenState::errorMessageChanged);
}

// Stores the member without fetching. Once load() has run, a new member no longer changes the
// person.
void PersonScreenState::setMember(const CastMember &member)
{
    if (m_member == member)
        return;
    m_member = member;
    Q_EMIT memberChanged();
}

void PersonScreenState::setMemberValue(const QVariant &member)
{
    setMember(member.value<CastMember>());
}

QVariant PersonScreenState::qmlPerson() const
{
    return optionalToVariant(m_person);
}

void PersonScreenState::load()
{
    if (m_started)
        return;
    // Set before the request and not reset when it fails, so a second call does nothing, even
    // while the first is still waiting.
    m_started = true;
    PageState::load<Person>(fetchPerson(api(), m_member.apiPath()), [this](Person person) { apply(std::move(person)); });
}

void PersonScreenState::apply(Person person)
{
    // The person is stored before the signals, because their handlers read the getters at once.
    m_person = std::move(person);
    Q_EMIT personChanged();
    Q_EMIT factsChanged();
    Q_EMIT creditsChanged();
}

void PersonScreenState::open(const QVariant &card)
{
    // This object is the context, so the title opens in the page's own scope and talks to the same
    // server.
    launch(openItem(this, card.value<MediaCard>()));
}

QString PersonScreenState::errorMessage() const
{
    if (error().isEmpty())
        return QString();
    const L &l = L::of();
    // Both codes mean that the server does not know the person, which has a text of its own; the
    // rest share errorText().
    if (error() == QLatin1String("http_404") || error() == QLatin1String("not_found"))
        return l.text(QStringLiteral("personNotFound"));
    return errorText(l, error());
}

QString PersonScreenState::facts() const
{
    if (!m_person)
        return QString();
    const L &l = L::of();
    QStringList parts;
    if (m_person->birthday)
        parts.append(l.text(QStringLiteral("personBorn")).arg(longDate(*m_person->birthday, l)));
    if (m_person->deathday)
        parts.append(l.text(QStringLiteral("personDied")).arg(longDate(*m_person->deathday, l)));
    if (m_person->placeOfBirth)
        parts.append(*m_person->placeOfBirth);
    return parts.join(QStringLiteral("  ·  "));
}

QVariant PersonScreenState::backdrop() const
{
    // Reads the unfiltered list, so the picture stays when the filter changes. Only the first
    // title is asked: if it has no backdrop, later ones are not tried.
    if (!m_person || m_person->inLibrary.isEmpty())
        return QVariant();
    return optionalToVariant(m_person->inLibrary.first().card.backdrop);
}

void PersonScreenState::setFilter(Filter filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    Q_EMIT filterChanged();
    // Both credit lists are computed from the filter, so they have to be read again as well.
    Q_EMIT creditsChanged();
}

void PersonScreenState::setBioOpen(bool open)
{
    if (m_bioOpen == open)
        return;
    m_bioOpen = open;
    Q_EMIT bioOpenChanged();
}

QList<PersonCredit> PersonScreenState::shownCredits() const
{
    QList<PersonCredit> shown;
    if (m_person) {
        for (const PersonCredit &credit : m_person->inLibrary) {
            if (showsCredit(m_filter, credit))
                shown.append(credit);
        }
    }
    return shown;
}

QList<ElsewhereCredit> PersonScreenState::shownElsewhere() const
{
    QList<ElsewhereCredit> shown;
    if (m_person) {
        for (const ElsewhereCredit &credit : m_person->elsewhere) {
            if (showsElsewhere(m_filter, credit))
                shown.append(credit);
        }
    }
    return shown;
}

QVariantList PersonScreenState::credits() const
{
    return toVariantList(shownCredits());
}

QVariantList PersonScreenState::elsewhere() const
{
    return toVariantList(shownElsewhere());
}

QString PersonScreenState::longDate(const QString &text, const L &l)
{
    // A date, alone or followed by a time ("1970-01-05T23:30:00-05:00"):
    // the day is the one written, whatever the zone.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ]\d{2}:\d{2}(?::\d{2}(?:[.,]\d+)?)?)"
                       R"((?:Z|[+-]\d{2}(?::?\d{2})?)?)?\s*$)"));
    // The time and zone are matched but not captured: "1970-01-05T23:30:00-05:00" gives 1970, 1
    // and 5.
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return text;
    // The pattern checks digits only. "1970-02-30" matches it, makes an invalid date and comes
    // back as written.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return text;
    if (l.localeName() == QLatin1String("nl")) {
        const QString month = QLocale(QLocale::Dutch).standaloneMonthName(date.month(), QLocale::LongFormat);
        return QStringLiteral("%1 %2 %3").arg(date.day()).arg(month.toLower()).arg(date.year());
    }
    const QString month = QLocale(QLocale::English).monthName(date.month(), QLocale::LongFormat);
    return QStringLiteral("%1 %2, %3").arg(month).arg(date.day()).arg(date.year());
}
