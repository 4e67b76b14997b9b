/*
 * Holds the state of one item's page and runs its loads and actions. The page sets the id and
 * perhaps a hero card, then calls start(); reload() fetches the details and afterwards launches
 * the rows for collections and extras. The getters keep nothing: they work out their value from
 * m_detail, m_hero, m_season and the rows whenever they are read, and the one signal changed()
 * tells the view to read them again. Buttons come back through press() by key, and actions that
 * may alter the item end in another reload().
 */
#include "library/item/item_screen_state.h"

#include "admin/manage/item_admin.h"
#include "core/nav/dialog_service.h"
#include "core/nav/navigator.h"
#include "core/nav/page_scope.h"
#include "core/nav/watched.h"
#include "core/net/api.h"
#include "core/net/api_exception.h"
#include "core/net/attempt.h"
#include "core/records/json_reader.h"
#include "core/session/session.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/watchlists/choose_lists.h"
#include "library/item/item_rules.h"
#include "library/item/season_view_state.h"
#include "library/item/show_rules.h"
#include "library/open_item.h"
#include "playback/engine/playback_api.h"
#include "playback/player_screen.h"
#include "shell/itemmenu/item_menu.h"
#include "core/net/json_body.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// One of the rows' requests for the page's item: none when it fails (the
// row is left out then); a malformed answer passes on.
QCoro::Task<std::optional<Api::Answer>> rowAnswer(std::shared_ptr<Api> api, QString itemId, QString what)
{
    const QString path = u"/api/items/"_s + Api::segment(itemId) + u'/' + what;
    // attempt() catches the failure and valueUnlessFailed() sorts it: a failed request becomes
    // none, a malformed answer is thrown again for the loader to catch.
    co_return valueUnlessFailed(co_await attempt(api->get(path)));
}

// The collections the item is part of (those with items); none when the
// request failed.
QCoro::Task<std::optional<QList<ItemScreenState::PartOf>>> fetchPartOf(std::shared_ptr<Api> api, QString itemId)
{
    const std::optional<Api::Answer> reply = co_await rowAnswer(api, itemId, u"collections"_s);
    QList<ItemScreenState::PartOf> parts;
    // None and an empty list differ: none means the request failed, empty means the item is in no
    // collection with items.
    if (!reply)
        co_return std::nullopt;
    const Api::Answer &answer = *reply;
    if (!answer || !answer->isArray())
        throw MalformedAnswer(u"collections of an item"_s);
    for (const QJsonValue &element : answer->toArray()) {
        const JsonReader r(element, u"collection"_s);
        ItemScreenState::PartOf part{r.text(u"name"_s, QString()), r.records<MediaCard>(u"items"_s, &MediaCard::fromJson)};
        // Dropped here, so tailRows() never has to show a collection's row without cards.
        if (!part.items.isEmpty())
            parts.append(std::move(part));
    }
    co_return parts;
}

// The item's extras, its trailer among them, and the titles like it.
struct Extras
{
    QList<MediaCard> local;
    QList<MediaCard> similar;
    // The id of the first extra of kind "Trailer". That extra stays in `local` as well, so it is
    // reachable from the extras row and from the trailer button.
    std::optional<QString> trailerId;
};

// None when the request failed.
QCoro::Task<std::optional<Extras>> fetchExtras(std::shared_ptr<Api> api, QString itemId)
{
    const std::optional<Api::Answer> reply = co_await rowAnswer(api, itemId, u"extras"_s);
    if (!reply)
        co_return std::nullopt;
    const L &l = L::of();
    Extras extras;
    // There are two layers here: `reply` says whether the request succeeded, the Answer inside it
    // whether there was a body. A missing body is read as JSON null.
    const JsonReader r(reply->value_or(QJsonValue()), u"extras"_s);
    for (const QJsonValue &element : r.list(u"local"_s).value_or(QJsonArray())) {
        if (!element.isObject())
            r.fail(u"local"_s, u"an element is not an object"_s);
        const QJsonObject object = element.toObject();
        extras.local.append(extraCard(l, object));
        const QJsonValue kind = object.value(u"kind"_s);
        // The first trailer wins. The kind is read from the raw object because the card carries
        // only its translated label.
        if (!extras.trailerId && kind.isString() && kind.toString() == "Trailer"_L1)
            extras.trailerId = extras.local.last().id;
    }
    extras.similar = r.records<MediaCard>(u"moreLikeThis"_s, &MediaCard::fromJson);
    co_return extras;
}

// Puts the item on a list of the user's, or takes it off.
QCoro::Task<void> sendToggle(std::shared_ptr<Api> api, QString path, bool remove)
{
    if (remove)
        co_await api->del(path);
    else
        co_await api->put(path, JsonBody::object());
}

} // namespace

// Connects the signals and loads nothing; that waits for start(), when the id has been set.
ItemScreenState::ItemScreenState(QObject *parent) : PageState(parent)
{
    connect(&Watched::instance(), &Watched::changed, this, [this] {
        // A watched change before start() asks for nothing, since the first load will fetch the
        // present state anyway.
        if (m_started)
            launch(reload());
    });
    // Marks set ahead of a request redraw the tabs and the buttons.
    connect(&Watched::instance(), &Watched::marksChanged, this, &ItemScreenState::changed);
    // The getters make their texts when they are read, so announcing a change is all a new
    // language needs.
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &ItemScreenState::changed);
    // body() and errorMessage() depend on the error, but the view listens to changed().
    connect(this, &PageState::errorChanged, this, &ItemScreenState::changed);
}

// Setting the id does not load; the requests read m_itemId when they start.
void ItemScreenState::setItemId(const QString &id)
{
    if (m_itemId == id)
        return;
    m_itemId = id;
    Q_EMIT changed();
}

void ItemScreenState::setHero(std::optional<MediaCard> hero)
{
    m_hero = std::move(hero);
    Q_EMIT changed();
}

void ItemScreenState::setQmlHero(const QVariant &hero)
{
    // An undefined or foreign value from QML clears the hero instead of being an error.
    if (hero.canConvert<MediaCard>() && hero.isValid())
        setHero(hero.value<MediaCard>());
    else
        setHero(std::nullopt);
}

void ItemScreenState::setWindowWidth(double width)
{
    if (qFuzzyCompare(m_windowWidth, width))
        return;
    // showHeader() and seasonsRow() are laid out for this width, so the view has to read them
    // again.
    m_windowWidth = width;
    Q_EMIT changed();
}

std::optional<MediaCard> ItemScreenState::currentCard() const
{
    // The details win over the hero, which just bridges the time until they arrive or stands in
    // when they fail.
    if (m_detail)
        return m_detail->item;
    return m_hero;
}

bool ItemScreenState::isShow() const
{
    const auto card = currentCard();
    return card && card->type == "Show"_L1;
}

std::optional<MediaCard> ItemScreenState::chosenSeason() const
{
    // m_season is a wish, checked against the loaded seasons on each call. If a reload brings a
    // list without that season, this gives none and the page falls back to the show.
    if (!isShow() || m_season.isEmpty() || !m_detail)
        return std::nullopt;
    for (const MediaCard &season : seasonsOf(*m_detail)) {
        if (season.id == m_season)
            return season;
    }
    return std::nullopt;
}

// Chooses the layout, and the order of the tests matters. With any card at hand an error does not
// take over the page. A show known only by its hero is laid out as "item" until its details
// arrive, because the show layout needs them.
QString ItemScreenState::body() const
{
    if (!currentCard())
        return error().isEmpty() ? u"busy"_s : u"error"_s;
    if (chosenSeason())
        return u"season"_s;
    if (isShow() && m_detail)
        return u"show"_s;
    return u"item"_s;
}

QString ItemScreenState::errorMessage() const
{
    return error().isEmpty() ? QString() : errorText(L::of(), error());
}

QVariant ItemScreenState::backdrop() const
{
    // From the most exact source to the least: the item's own backdrop, the one beside it in the
    // details, then the hero's. The hero's picture thus stays when the details bring none.
    if (m_detail && m_detail->item.backdrop)
        return *m_detail->item.backdrop;
    if (m_detail && m_detail->backdrop)
        return *m_detail->backdrop;
    if (m_hero && m_hero->backdrop)
        return *m_hero->backdrop;
    return {};
}

bool ItemScreenState::isLinked() const
{
    return linked().has_value();
}

QString ItemScreenState::linkedLabel() const
{
    const auto server = linked();
    return server ? L::of().text(u"itemOnServer"_s).arg(server->name) : QString();
}

QVariant ItemScreenState::seasonCard() const
{
    return optionalToVariant(chosenSeason());
}

QVariantList ItemScreenState::tabs() const
{
    if (!isShow() || !m_detail)
        return {};
    const auto chosen = chosenSeason();
    // An empty id stands for no chosen season.
    return seasonTabsLook(L::of(), seasonsOf(*m_detail), chosen ? chosen->id : QString());
}

bool ItemScreenState::hasSeasons() const
{
    return isShow() && m_detail && !seasonsOf(*m_detail).isEmpty();
}

QVariantMap ItemScreenState::showHeader() const
{
    if (!m_detail || !isShow())
        return {};
    const bool linked = isLinked();
    // hasTrailer turns true when loadExtras() is done, which may be after the header was first
    // shown. Managing is off for a linked server's item, whatever the account's role here.
    return showHeaderLook(L::of(), {.detail = *m_detail,
                                    .windowWidth = m_windowWidth,
                                    .linked = linked,
                                    .canManage = mayAdminister(session()) && !linked,
                                    .hasTrailer = m_trailerId.has_value()});
}

QVariantMap ItemScreenState::seasonsRow() const
{
    if (!m_detail || !isShow())
        return {};
    return seasonsRowLook(L::of(), *m_detail, m_windowWidth);
}

QString ItemScreenState::episodeLine() const
{
    const auto card = currentCard();
    // The leading :: calls the free function from item_rules; without it the name would mean this
    // method.
    return card ? ::episodeLine(*card).value_or(QString()) : QString();
}

bool ItemScreenState::hasEpisodeLine() const
{
    const auto card = currentCard();
    return card && ::episodeLine(*card).has_value();
}

bool ItemScreenState::titleAsLogo() const
{
    const auto card = currentCard();
    // An episode keeps its written title even when its card has a logo.
    return card && card->logo && card->type != "Episode"_L1;
}

QString ItemScreenState::facts() const
{
    const auto card = currentCard();
    return card ? itemFacts(L::of(), *card) : QString();
}

QVariantList ItemScreenState::buttons() const
{
    const auto card = currentCard();
    if (!card)
        return {};
    // The details may still be missing; itemButtons() then gives what the card alone allows. It
    // also combines `admin` with `linked` itself, so the bare rule is passed on.
    return itemButtons(L::of(), {.current = *card, .detail = m_detail, .linked = isLinked(),
                                 .admin = mayAdminister(session())});
}

QString ItemScreenState::tagline() const
{
    return m_detail ? m_detail->tagline.value_or(QString()) : QString();
}

QString ItemScreenState::overview() const
{
    const auto card = currentCard();
    return card ? card->overview.value_or(QString()) : QString();
}

QStringList ItemScreenState::fileChips() const
{
    return m_detail ? distinctLabels(m_detail->files) : QStringList();
}

QVariantList ItemScreenState::cast() const
{
    return m_detail ? toVariantList(m_detail->cast) : QVariantList();
}

QVariantList ItemScreenState::children() const
{
    // childCards() gives seasons without a title their numbered name in the current language.
    return m_detail ? toVariantList(childCards(L::of(), m_detail->children)) : QVariantList();
}

// The rows below the body in their fixed order: extras, one row for each collection, similar
// titles. A row without cards is left out, so before the loads are done the list is simply
// shorter.
QVariantList ItemScreenState::tailRows() const
{
    const L &l = L::of();
    QVariantList rows;
    auto add = [&rows](const QString &kind, const QString &title, const QList<MediaCard> &items) {
        rows.append(QVariantMap{{u"kind"_s, kind}, {u"title"_s, title}, {u"items"_s, toVariantList(items)}});
    };
    if (!m_extras.isEmpty())
        add(u"extras"_s, l.text(u"itemExtras"_s), m_extras);
    for (const PartOf &part : m_partOf)
        add(u"partOf"_s, l.text(u"itemPartOf"_s).arg(part.name), part.items);
    if (!m_moreLikeThis.isEmpty())
        add(u"moreLikeThis"_s, l.text(u"itemMoreLikeThis"_s), m_moreLikeThis);
    return rows;
}

void ItemScreenState::start()
{
    // A second call does nothing, so a view that is shown again does not load twice.
    if (m_started)
        return;
    m_started = true;
    launch(reload());
}

void ItemScreenState::selectSeason(const QString &id)
{
    if (m_season == id)
        return;
    // The id is not checked here; chosenSeason() does that. An empty id leads back to the show.
    m_season = id;
    Q_EMIT changed();
}

// Fetches the details and then sees to the rows. It runs at the start, on watched changes and
// after actions, and may overlap with itself; the guard lets only the newest run apply its
// details.
QCoro::Task<void> ItemScreenState::reload()
{
    const Guard guard = begin();
    // Two guards for two questions: `guard` asks whether this is still the newest load, `page`
    // whether the page still stands.
    const Guard page = standing();
    const std::shared_ptr<Api> server = api();
    const Attempt<ItemDetail> detail = co_await attempt(fetchItemDetail(server, m_itemId));
    if (detail.failure && isMalformed(detail.failure))
        co_return; // nothing of it is applied, nothing further is loaded
    // m_detail is not cleared, so details shown before stay on the page when a later load fails.
    if (detail.failure) {
        // Refused, unreachable or broken off: the page says so.
        fail(guard, detail.failure);
    } else if (guard) {
        m_detail = *detail.value;
        setError(QString());
        Q_EMIT changed();
    }
    // Here the page alone counts: the rows are loaded even when the details failed or a newer load
    // has begun, as they depend on the id and not on the details.
    if (!page)
        co_return;
    // Asked again by each reload as long as no collections are known, so a failed request gets
    // another chance.
    if (m_partOf.isEmpty())
        launch(loadPartOf());
    if (!m_extrasLoaded)
        launch(loadExtras());
}

QCoro::Task<void> ItemScreenState::loadPartOf()
{
    const Guard page = standing();
    // A row that fails or does not read stays out, and nothing is said.
    const Attempt<std::optional<QList<PartOf>>> parts = co_await attempt(fetchPartOf(api(), m_itemId));
    // Three ways to have nothing: the page is gone, the answer did not read, or the request
    // failed. Only past these tests may both optionals be opened below.
    if (!page || !parts.value || !*parts.value)
        co_return;
    m_partOf = **parts.value;
    Q_EMIT changed();
}

QCoro::Task<void> ItemScreenState::loadExtras()
{
    // The flag below is set before the request is awaited, so a reload in the meantime does not
    // ask a second time.
    const Guard page = standing();
    // Once per page, also when this request fails.
    m_extrasLoaded = true;
    // A request that fails or an answer that does not read: the rows stay
    // out, and nothing is said.
    const Attempt<std::optional<Extras>> extras = co_await attempt(fetchExtras(api(), m_itemId));
    if (!page || !extras.value || !*extras.value)
        co_return;
    // All three are set before the one signal, so the view never sees the extras without their
    // trailer.
    m_extras = (*extras.value)->local;
    m_trailerId = (*extras.value)->trailerId;
    m_moreLikeThis = (*extras.value)->similar;
    Q_EMIT changed();
}

// Runs the action of a button or menu entry. The first group may be called without details:
// playing needs just a card, and the other methods check for what they need. The second group
// reads m_detail and comes after the test for it. An unknown key does nothing.
void ItemScreenState::press(const QString &key)
{
    if (key == "play"_L1)
        launch(play(false));
    else if (key == "fromStart"_L1)
        launch(play(true));
    else if (key == "watchlist"_L1)
        launch(toggleWatchlist());
    else if (key == "follow"_L1)
        launch(toggleFollow());
    else if (key == "lists"_L1)
        launch(runLists());
    else if (key == "manage"_L1)
        launch(runAdmin());
    else if (key == "moreSheet"_L1)
        launch(runMoreSheet());
    else if (key == "trailer"_L1 && m_trailerId)
        launch(PlayerScreen::open(this, *m_trailerId, {.fromStart = true}));
    if (!m_detail)
        return;
    const MediaCard item = m_detail->item;
    if (key == "action"_L1) {
        // Worked out again from the same inputs as in itemButtons(), so the first action here is
        // the one the button shows.
        const QList<ItemAction> actions = itemActions(item, isLinked(), m_detail->resumeSeconds > 0);
        if (!actions.isEmpty())
            launch(runItemAction(this, item, actions.first()));
    } else if (key == "more"_L1) {
        launch(showItemMenu(this, item, m_detail->resumeSeconds > 0, false));
    } else if (key == "watched"_L1 || key == "unwatched"_L1) {
        // These two keys name their action outright and do not depend on the order of
        // itemActions().
        launch(runItemAction(this, item, key == "watched"_L1 ? ItemAction::Watched : ItemAction::Unwatched));
    }
}

QCoro::Task<void> ItemScreenState::play(bool fromStart)
{
    const Guard page = standing();
    // The card the page shows plays even when its details did not load.
    const std::optional<MediaCard> card = m_detail ? std::optional<MediaCard>(m_detail->item) : currentCard();
    if (!card)
        co_return;
    QString id = card->id;
    const QString type = card->type.toLower();
    // A show or season is not played itself: the server is asked for its next item, and that id
    // takes its place.
    if (type == "show"_L1 || type == "season"_L1) {
        PlaybackApi playback(api(), session()->deviceProfile());
        // No next item, or none to be had: nothing plays.
        const Attempt<std::optional<MediaCard>> next = co_await attempt(playback.next(id));
        if (!page || !next.value || !*next.value)
            co_return;
        id = (*next.value)->id;
    }
    const PlayerScreen::Options options{.fromStart = fromStart};
    co_await PlayerScreen::open(this, id, options);
    // Playing may have moved the position, which the resume label and the actions depend on.
    if (page)
        co_await reload();
}

QCoro::Task<void> ItemScreenState::toggleWatchlist()
{
    // An empty path makes toggle() end at once. This way every branch returns a task without this
    // method being a coroutine itself.
    if (!m_detail)
        return toggle(QString(), false);
    // The present state decides the direction: an item on the watchlist is taken off, any other is
    // put on.
    return toggle(u"/api/watchlist/"_s + Api::segment(m_detail->item.id), m_detail->inWatchlist);
}

QCoro::Task<void> ItemScreenState::toggleFollow()
{
    if (!m_detail)
        return toggle(QString(), false);
    return toggle(u"/api/items/"_s + Api::segment(m_detail->item.id) + u"/follow"_s, m_detail->following);
}

QCoro::Task<void> ItemScreenState::toggle(QString path, bool remove)
{
    if (path.isEmpty())
        co_return;
    // The flag in m_detail is not changed ahead; the button turns over when the reload brings the
    // new state. After a failed request nothing is loaded and it stays as it was.
    const bool sent = co_await acting(sendToggle(api(), path, remove));
    if (sent)
        co_await reload();
}

QCoro::Task<void> ItemScreenState::runLists()
{
    if (!m_detail)
        co_return;
    const Guard page = standing();
    // Copied before the dialog is awaited, so the choice starts from a list that a reload cannot
    // change.
    const QStringList lists(m_detail->lists.begin(), m_detail->lists.end());
    co_await chooseLists(this, lists, m_detail->item.id);
    if (page)
        co_await reload();
}

QCoro::Task<void> ItemScreenState::runAdmin()
{
    if (!m_detail)
        co_return;
    const Guard page = standing();
    const bool changed = co_await showItemAdmin(this, *m_detail);
    // Closing the administration without a change costs no request.
    if (changed && page)
        co_await reload();
}

QCoro::Task<void> ItemScreenState::runMoreSheet()
{
    // Empty unless the item is a show with loaded details, so this test also makes the use of
    // m_detail below valid.
    const QVariantMap look = showHeader();
    if (look.isEmpty())
        co_return;
    const Guard page = standing();
    // Three parallel lists: the sheet shows labels and icons and answers with an index, which
    // leads back to the key at the same place.
    QStringList keys;
    QStringList labels;
    QStringList icons;
    for (const QVariant &entry : look.value(u"moreEntries"_s).toList()) {
        const QVariantMap map = entry.toMap();
        keys.append(map.value(u"key"_s).toString());
        labels.append(map.value(u"label"_s).toString());
        icons.append(map.value(u"icon"_s).toString());
    }
    const std::optional<int> picked = co_await DialogService::instance()->sheet(m_detail->item.title, labels, icons);
    // None means that nothing was picked. The range is tested because the index is used on `keys`
    // directly.
    if (!picked || !page || *picked < 0 || *picked >= keys.size())
        co_return;
    // The picked key takes the same path as a button's, so an entry of the sheet needs a branch in
    // press() to have an effect.
    press(keys.at(*picked));
}

void ItemScreenState::openCard(const QVariant &card)
{
    if (card.canConvert<MediaCard>())
        launch(openItem(this, card.value<MediaCard>()));
}

void ItemScreenState::openChild(const QVariant &card)
{
    if (!card.canConvert<MediaCard>())
        return;
    const MediaCard child = card.value<MediaCard>();
    // The child's card goes along as the hero, so the new page has something to show before its
    // own details arrive.
    QVariantMap hero{{u"hero"_s, QVariant::fromValue(child)}};
    launch(Navigator::instance()->push(itemPage(u"item"_s, child.id, child.title, hero), this));
}

void ItemScreenState::openExtra(const QVariant &card)
{
    // Extras start at the beginning, like the trailer in press(), and are not resumed.
    if (card.canConvert<MediaCard>())
        launch(PlayerScreen::open(this, card.value<MediaCard>().id, {.fromStart = true}));
}

void ItemScreenState::openCast(int index)
{
    // The index comes from the view and is checked against the present cast, which a reload may
    // have changed.
    if (!m_detail || index < 0 || index >= m_detail->cast.size())
        return;
    const CastMember member = m_detail->cast.at(index);
    launch(Navigator::instance()->push(
        Navigator::Page::named(u"person"_s, {{u"member"_s, QVariant::fromValue(member)}}), this));
}
