#include "settings/profiles/profile_dialog_state.h"

#include "l10n/l.h"

#include <QTextBoundaryFinder>

namespace {

// The number of characters as the user sees them.
int graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

ProfileDialogState::ProfileDialogState(std::optional<ProfileSummary> profile, QList<int> ages, QObject *parent)
    : QObject(parent), m_profile(std::move(profile)), m_ages(std::move(ages)),
      m_chipRows(new KeyedRows(this, QStringLiteral("value")))
{
    if (m_profile) {
        m_name = clamped(m_profile->name, maxName);
        m_avatar = m_profile->avatar;
        m_kids = m_profile->isKids;
        m_age = m_profile->maxAge;
    }
    m_chipRows->setRows(chips());
    connect(this, &ProfileDialogState::changed, this, [this] { m_chipRows->setRows(chips()); });
}

QString ProfileDialogState::title() const
{
    return L::of().text(m_profile ? QStringLiteral("profEdit") : QStringLiteral("profAdd"));
}

QString ProfileDialogState::clamped(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

void ProfileDialogState::setName(const QString &name)
{
    const QString kept = clamped(name, maxName);
    if (kept == m_name) {
        // The field may hold more than was kept: it takes the kept text back.
        if (kept != name)
            Q_EMIT changed();
        return;
    }
    m_name = kept;
    Q_EMIT changed();
}

int ProfileDialogState::nameLength() const
{
    return graphemeCount(m_name);
}

void ProfileDialogState::setAvatar(int avatar)
{
    if (avatar < 0 || avatar > 7 || avatar == m_avatar)
        return;
    m_avatar = avatar;
    Q_EMIT changed();
}

void ProfileDialogState::setKids(bool kids)
{
    if (main() || kids == m_kids)
        return;
    m_kids = kids;
    if (m_kids && !m_age)
        m_age = kidsAge;
    Q_EMIT changed();
}

QVariantList ProfileDialogState::chips() const
{
    const L &l = L::of();
    QVariantList chips;
    if (main())
        return chips;
    if (!m_kids) {
        chips.append(QVariantMap{{QStringLiteral("value"), QVariant::fromValue(nullptr)},
                                 {QStringLiteral("label"), l.text(QStringLiteral("profEverything"))},
                                 {QStringLiteral("selected"), !m_age.has_value()}});
    }
    for (const int age : m_ages) {
        chips.append(QVariantMap{{QStringLiteral("value"), age},
                                 {QStringLiteral("label"), l.text(QStringLiteral("profUpTo")).arg(age)},
                                 {QStringLiteral("selected"), m_age == age}});
    }
    return chips;
}

void ProfileDialogState::choose(const QVariant &age)
{
    const std::optional<int> next = age.isNull() || !age.isValid() ? std::nullopt : std::optional<int>(age.toInt());
    if (main() || next == m_age)
        return;
    m_age = next;
    Q_EMIT changed();
}

void ProfileDialogState::save()
{
    const QString name = m_name.trimmed();
    if (name.isEmpty())
        return;
    const bool kids = !main() && m_kids;
    const std::optional<int> age = main() ? std::nullopt : m_age;
    Q_EMIT finished(QVariantMap{{QStringLiteral("age"), age ? QVariant(*age) : QVariant::fromValue(nullptr)},
                                {QStringLiteral("avatar"), m_avatar},
                                {QStringLiteral("kids"), kids},
                                {QStringLiteral("name"), name}});
}
