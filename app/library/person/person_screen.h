#pragma once

#include "core/nav/page_state.h"
#include "core/records/item_detail.h"

#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class L;

// The person page of one cast member: loads the person once, through the
// Api of the page's scope, and keeps the chosen kind of titles and whether
// the biography is shown in full. The page shows a busy indicator until
// the person or an error is there, and keeps what it got for its whole
// life: there is no reload.
class PersonScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The CastMember the page was opened with.
    Q_PROPERTY(QVariant member READ qmlMember WRITE setMemberValue NOTIFY memberChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY personChanged)
    // The Person, or undefined until it arrived.
    Q_PROPERTY(QVariant person READ qmlPerson NOTIFY personChanged)
    // The message of a failed load; empty while there is none.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    // "Born <date>  ·  Died <date>  ·  <place>"; empty without any of them.
    Q_PROPERTY(QString facts READ facts NOTIFY factsChanged)
    // The backdrop of the first title on this server, of every kind;
    // undefined without one.
    Q_PROPERTY(QVariant backdrop READ backdrop NOTIFY personChanged)
    Q_PROPERTY(Filter filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(bool bioOpen READ bioOpen WRITE setBioOpen NOTIFY bioOpenChanged)
    // The titles the filter shows, in the server's order: PersonCredit
    // values (on this server) and ElsewhereCredit values (elsewhere).
    Q_PROPERTY(QVariantList credits READ credits NOTIFY creditsChanged)
    Q_PROPERTY(QVariantList elsewhere READ elsewhere NOTIFY creditsChanged)

public:
    // The kinds of titles the page lists.
    enum class Filter { All, Movies, Series };
    Q_ENUM(Filter)

    explicit PersonScreenState(QObject *parent = nullptr);

    CastMember member() const { return m_member; }
    void setMember(const CastMember &member);
    const std::optional<Person> &person() const { return m_person; }
    bool loaded() const { return m_person.has_value(); }
    QString errorMessage() const;
    QString facts() const;
    QVariant backdrop() const;
    Filter filter() const { return m_filter; }
    void setFilter(Filter filter);
    bool bioOpen() const { return m_bioOpen; }
    void setBioOpen(bool open);

    QList<PersonCredit> shownCredits() const;
    QList<ElsewhereCredit> shownElsewhere() const;
    QVariantList credits() const;
    QVariantList elsewhere() const;

    // Asks for the person, the first time only.
    Q_INVOKABLE void load();
    // Opens the item page of a title on this server.
    Q_INVOKABLE void open(const QVariant &card);

    // A birthday or deathday as a long date in the language of `l`, from
    // the date as written (no conversion to local time): "January 5, 1970"
    // or "5 januari 1970". A text that is no ISO 8601 date or date and time
    // comes back unchanged.
    static QString longDate(const QString &text, const L &l);

Q_SIGNALS:
    void memberChanged();
    void personChanged();
    void errorMessageChanged();
    void factsChanged();
    void filterChanged();
    void bioOpenChanged();
    void creditsChanged();

private:
    QVariant qmlMember() const { return QVariant::fromValue(m_member); }
    void setMemberValue(const QVariant &member);
    QVariant qmlPerson() const;
    void apply(Person person);

    CastMember m_member;
    std::optional<Person> m_person;
    Filter m_filter = Filter::All;
    bool m_bioOpen = false;
    bool m_started = false;
};
