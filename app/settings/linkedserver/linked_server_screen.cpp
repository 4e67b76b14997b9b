/*
 * Drives a linked server's page from one server record that is set once and gives the page its own
 * Api and scope. The record supplies the chips and tiles, while the home rows come from a single
 * request made by start(), which needs the server set first. Choosing a library changes just the
 * selection. Each change of state, error or language ends in the changed signal, which rebuilds
 * the three row models from the same getters the properties use.
 */
#include "settings/linkedserver/linked_server_screen.h"

#include "core/net/api.h"
#include "core/session/session.h"
#include "kit/error_text.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/home/home_screen.h"
#include "library/open_item.h"
#include "shell/shell.h"

namespace {

QCoro::Task<QList<HomeSection>> fetchLinkedRows(std::shared_ptr<Api> api)
{
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/home"));
    // Both a missing answer and one of another JSON type become an exception, so neither can pass
    // for a home without rows.
    if (!answer || !answer->isObject())
        throw MalformedAnswer(QStringLiteral("a linked server's home that is not an object"));
    co_return LinkedServerScreenState::kept(HomeData::fromJson(answer->toObject()).sections);
}

// Awaits openItem() and drops what it completes with, so act() gets a plain Task<void>.
QCoro::Task<void> openLinkedCard(const QObject *from, MediaCard card)
{
    co_await openItem(from, std::move(card));
}

} // namespace

LinkedServerScreenState::LinkedServerScreenState(QObject *parent)
    : PageState(parent), m_chipRows(new KeyedRows(this)), m_tileRows(new KeyedRows(this)),
      m_homeRows(new KeyedRows(this, QStringLiteral("title")))
{
    // Connected first, and Qt calls direct connections in order, so the row models are up to date
    // before later listeners to changed run. The home rows are keyed by title, which must
    // therefore be present in each map from rowList().
    connect(this, &LinkedServerScreenState::changed, this, [this] {
        m_chipRows->setRows(chips());
        m_tileRows->setRows(tiles());
        m_homeRows->setRows(rowList());
    });
    // The header line depends on the error and the texts on the language, yet their properties
    // notify through changed, so both signals are led into it.
    connect(this, &PageState::errorChanged, this, &LinkedServerScreenState::changed);
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &LinkedServerScreenState::changed);
}

void LinkedServerScreenState::setQmlLinked(const QVariant &linked)
{
    // A value of another type is ignored, which leaves the page without a server and still open to
    // a later one.
    if (linked.canConvert<LinkedServer>())
        setLinked(linked.value<LinkedServer>());
}

void LinkedServerScreenState::setLinked(LinkedServer server)
{
    // One page shows one server for its whole life.
    if (m_server)
        return;
    m_server = std::move(server);
    const Session *session = this->session();
    const std::shared_ptr<Api> main = session ? session->api() : nullptr;
    if (main) {
        // When the id gives no Api, the page keeps the server, so its name and chips still show,
        // but has an error instead of a scope. start() then finds no m_api and asks nothing; the
        // same holds without a session.
        const auto api = unlessMalformed([&] { return Api::linked(main, m_server->id); });
        if (api) {
            m_api = *api;
            m_scope = new PageScope(m_api, m_server, this);
        } else {
            setError(QStringLiteral("invalid_response"));
        }
    }
    // The server, scope and name notify through linkedChanged, the chips, tiles and line through
    // changed, so both are needed.
    Q_EMIT linkedChanged();
    Q_EMIT changed();
}

QVariantList LinkedServerScreenState::chips() const
{
    if (!m_server)
        return {};
    // The overview's chip carries the server's name and the empty id that select() takes for "no
    // library"; it is marked while m_selected is empty.
    QVariantList chips{QVariantMap{{QStringLiteral("id"), QString()},
                                   {QStringLiteral("label"), m_server->name},
                                   {QStringLiteral("selected"), !m_selected.has_value()}}};
    for (const Library &library : m_server->browsable()) {
        chips.append(QVariantMap{{QStringLiteral("id"), library.id},
                                 {QStringLiteral("label"), library.name},
                                 {QStringLiteral("selected"), m_selected && m_selected->id == library.id}});
    }
    return chips;
}

QVariantList LinkedServerScreenState::tiles() const
{
    if (!m_server || !m_server->online)
        return {};
    const L &l = L::of();
    QVariantList tiles;
    for (const Library &library : m_server->browsable()) {
        // The zero form is this same text with 0 filled in; the last argument passes it with its
        // placeholder still open.
        const QString other = l.text(QStringLiteral("linkedTitlesOther"));
        tiles.append(QVariantMap{
            {QStringLiteral("id"), library.id},
            {QStringLiteral("name"), library.name},
            {QStringLiteral("icon"), libraryIcon(library.kind)},
            {QStringLiteral("count"), l.countText(library.count, other.arg(0),
                                                  l.text(QStringLiteral("linkedTitlesOne")), other)},
        });
    }
    return tiles;
}

QVariant LinkedServerScreenState::qmlLibrary() const
{
    // A null value rather than an invalid QVariant, since QML reads the first as null and the
    // second as undefined.
    return m_selected ? QVariant::fromValue(*m_selected) : QVariant::fromValue(nullptr);
}

QString LinkedServerScreenState::libraryKey() const
{
    if (!m_server || !m_selected)
        return QString();
    // Server "s1" with library "7" gives "linked-s1-7", so equal library ids on two servers get
    // different keys.
    return QStringLiteral("linked-") + m_server->id + QLatin1Char('-') + m_selected->id;
}

QString LinkedServerScreenState::line() const
{
    if (!m_server)
        return QString();
    const L &l = L::of();
    // Being offline or unreachable comes before the other errors because its text names the
    // server; any other error gets the general wording.
    if (!m_server->online || error() == QLatin1String("linked_server_unreachable"))
        return l.text(QStringLiteral("linkedUnreachable")).arg(m_server->name);
    if (!error().isEmpty())
        return errorText(l, error());
    return l.text(QStringLiteral("linkedShares")).arg(m_server->name);
}

QString LinkedServerScreenState::title(const L &l, const HomeSection &section)
{
    // The home page's titles, but for its watch-list row, which is no
    // linked server's.
    if (section.kind == QLatin1String("watchlist"))
        return section.title.value_or(QString());
    return HomeScreenState::sectionTitle(l, section);
}

QList<HomeSection> LinkedServerScreenState::kept(const QList<HomeSection> &sections)
{
    static const QStringList shown{QStringLiteral("continue"), QStringLiteral("recent"),
                                   QStringLiteral("recommendation")};
    QList<HomeSection> rows;
    for (const HomeSection &section : sections) {
        if (!section.items.isEmpty() && shown.contains(section.kind))
            rows.append(section);
    }
    return rows;
}

QVariantList LinkedServerScreenState::rowList() const
{
    const L &l = L::of();
    QVariantList rows;
    for (const HomeSection &section : m_rows) {
        rows.append(QVariantMap{{QStringLiteral("title"), title(l, section)},
                                {QStringLiteral("items"), toVariantList(section.items)}});
    }
    return rows;
}

void LinkedServerScreenState::start()
{
    // The flag is set after these tests, so a call made before the server is known does not use up
    // the one load. It is not reset afterwards, so a failed load is not repeated from here.
    if (m_started || !m_server || !m_server->online || !m_api)
        return;
    m_started = true;
    load<QList<HomeSection>>(fetchLinkedRows(m_api), [this](QList<HomeSection> rows) {
        m_rows = std::move(rows);
        Q_EMIT changed();
    });
}

void LinkedServerScreenState::select(const QString &libraryId)
{
    if (!m_server)
        return;
    std::optional<Library> next;
    for (const Library &library : m_server->browsable()) {
        if (library.id == libraryId)
            next = library;
    }
    // An unknown id also leaves next empty, which would otherwise count as choosing the overview.
    if (!libraryId.isEmpty() && !next)
        return;
    // Overview to overview has no value on either side and counts as the same; library "a" to "b"
    // has both, and the ids decide. Testing next before its id keeps an empty optional from being
    // read.
    const bool same = next.has_value() == m_selected.has_value() && (!next || next->id == m_selected->id);
    if (same)
        return;
    m_selected = std::move(next);
    Q_EMIT changed();
}

void LinkedServerScreenState::open(const QVariant &card, QObject *from)
{
    // Without an item to open from, the page itself is the context.
    if (card.canConvert<MediaCard>())
        act(openLinkedCard(from ? from : this, card.value<MediaCard>()));
}
