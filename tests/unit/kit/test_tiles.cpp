// The rules behind media tiles, rows, the cover grid, avatars, the busy
// dots and the fan-art frame: geometry and overlays as tables, and the tile
// state following the watched overlay and the language.
#include "test_program.h"
#include "core/net/api.h"
#include "core/artwork/disk_image_cache.h"
#include "core/artwork/image_provider.h"
#include "core/nav/page_scope.h"
#include "core/style/palettes.h"
#include "core/nav/watched.h"
#include "fake_server.h"
#include "l10n/l_en.h"
#include "l10n/l_nl.h"
#include "l10n/l_texts.h"
#include "task_wait.h"
#include "kit/media/avatar_look.h"
#include "kit/bulb_phase.h"
#include "kit/media/fanart_frame.h"
#include "kit/media/net_image_source.h"
#include "kit/media/tile_info.h"
#include "kit/media/tile_rules.h"
#include "kit/media/tiles.h"
#include "main/app_main.h"

#include <QBuffer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QtTest>

using fixtures::FakeServer;
using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// The id is made from the type, so two cards of the same type share one. A case that needs
// different items has to set the ids itself.
MediaCard card(const QString &type, const QString &title = u"Title"_s)
{
    return MediaCard::make(u"id-"_s + type, type, title);
}

// A null pointer becomes "no value", while "" stays a value that is present. The overlay rows
// depend on that difference.
std::optional<QString> opt(const char *text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

// The server address behind an image source, "" for none.
QString addressOf(const QString &source)
{
    // Undoes what the image source does: cuts off the provider's prefix and lets the provider read
    // the rest. A source that is not in that form gives no address, so comparing it with a real
    // one fails.
    const QString prefix = u"image://server/"_s;
    if (!source.startsWith(prefix))
        return {};
    const auto request = ImageProvider::parse(source.mid(prefix.size()));
    return request ? request->address : QString();
}

// The default size has the 2:3 shape of the 120 by 180 boxes it is shown in. One flat colour keeps
// its value when the picture is scaled, so pixels can be compared exactly.
QByteArray png(QColor colour, QSize size = QSize(300, 450))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The delay holds the answer back, which gives a case time to look at the tile while its picture
// is still loading.
Reply pngReply(QColor colour, int delayMs = 0)
{
    Reply reply;
    reply.body = png(colour);
    reply.contentType = "image/png";
    reply.delayMs = delayMs;
    return reply;
}

// A fresh artwork cache and a fake server whose Api the image provider
// uses; both are put back when the bed goes.
struct ImageBed
{
    QTemporaryDir cacheRoot;
    FakeServer server;
    std::shared_ptr<Api> api;
    // Filled when the bed is made, before start() puts its own function in place, so the
    // destructor puts back the right one even when start() failed half-way.
    const std::function<std::shared_ptr<Api>()> sessionApi = ImageProvider::currentApi;

    // Returns false when the server cannot listen. The provider then still has its earlier Api,
    // but the cache has already moved to the temporary folder.
    bool start()
    {
        DiskImageCache::resetForTesting(cacheRoot.path());
        if (!server.listen())
            return false;
        api = Api::create(server.baseUrl().toString(), u"tok"_s);
        // The function holds its own share of the Api, so the Api lives for as long as the
        // provider can ask for it.
        ImageProvider::currentApi = [a = api] { return a; };
        return true;
    }
    ~ImageBed()
    {
        // A destructor's body runs before the members go, so the provider lets go of this Api and
        // the cache leaves the folder while the server and the folder still exist.
        ImageProvider::currentApi = sessionApi;
        DiskImageCache::resetForTesting(QString());
    }
};

} // namespace

// Most rules are checked as tables: a _data function lists inputs with expected values, and its
// partner feeds them to TileRules, AvatarLook, BulbPhase or FanartFrame. Other cases follow a
// TileInfo while the watched overlay or the language changes under it. The picture cases load real
// QML against a fake server, with an ImageBed that swaps the provider's Api and cache for their
// duration. Overlay, language, cache and provider are shared by the whole process, which is why
// init() and ImageBed put them into a known state.
class TestTiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void tileGeometry_data();
    void tileGeometry();
    void rowShapeAndHeight_data();
    void rowShapeAndHeight();
    void tileImage_data();
    void tileImage();
    void coverCells_data();
    void coverCells();
    void overlays_data();
    void overlays();
    void textLines_data();
    void textLines();
    void menuByType_data();
    void menuByType();
    void tilesFollowTheWatchedOverlay();
    void tilesFollowTheLanguage();
    void qmlListsOfCards();
    void imageSourceUsesTheApiInScope();
    void netImageLoadsFadesAndKeepsThePrevious();
    void roundedPictureScrolledAwayAndBackStillShows();
    void avatarColours_data();
    void avatarColours();
    void avatarInitials_data();
    void avatarInitials();
    void bulbs_data();
    void bulbs();
    void fanartDimming_data();
    void fanartDimming();
    void fanartPalette();
};

// Qt Test runs this before every case and every table row. Both objects are singletons, so without
// it the Dutch texts or a watched mark of one case would reach the next.
void TestTiles::init()
{
    Watched::instance().clear();
    LTexts::instance().setLocale(u"en"_s);
}

void TestTiles::tileGeometry_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("wide"); // the tile's override, or none
    QTest::addColumn<double>("tileWidth");
    QTest::addColumn<bool>("isWide");
    QTest::addColumn<double>("imageWidth");
    QTest::addColumn<double>("imageHeight");
    QTest::addColumn<double>("width");

    // A poster is 1.5 times as high as it is wide, 160 * 1.5 = 240, and the tile is 6 wider than
    // its picture.
    QTest::newRow("poster 160") << "Movie" << QVariant() << 160.0 << false << 160.0 << 240.0 << 166.0;
    // A wide picture is 1.75 times the tile width, 160 * 1.75 = 280, with a 16:9 height, 280 * 9 /
    // 16 = 157.5. The tile again adds 6.
    QTest::newRow("episode 160 is wide") << "Episode" << QVariant() << 160.0 << true << 280.0 << 157.5 << 286.0;
    QTest::newRow("extra is wide") << "Extra" << QVariant() << 100.0 << true << 175.0 << 98.4375 << 181.0;
    QTest::newRow("music video is wide") << "MusicVideo" << QVariant() << 140.0 << true << 245.0 << 137.8125
                                         << 251.0;
    QTest::newRow("video is wide") << "Video" << QVariant() << 140.0 << true << 245.0 << 137.8125 << 251.0;
    // Type names are compared with their case, so this one gets the poster's shape: 150 by 225.
    QTest::newRow("lower-case episode is a poster") << "episode" << QVariant() << 150.0 << false << 150.0
                                                     << 225.0 << 156.0;
    QTest::newRow("override makes a film wide") << "Movie" << QVariant(true) << 160.0 << true << 280.0 << 157.5
                                                << 286.0;
    // The override works in both directions. This episode measures 130 by 195, as a film of that
    // width would.
    QTest::newRow("override makes an episode a poster") << "Episode" << QVariant(false) << 130.0 << false
                                                        << 130.0 << 195.0 << 136.0;
}

void TestTiles::tileGeometry()
{
    QFETCH(QString, type);
    QFETCH(QVariant, wide);
    QFETCH(double, tileWidth);
    QFETCH(bool, isWide);
    QFETCH(double, imageWidth);
    QFETCH(double, imageHeight);
    QFETCH(double, width);

    // An invalid QVariant means "no override" and lets the type decide. That differs from false,
    // which forces a poster.
    const std::optional<bool> override = wide.isValid() ? std::optional<bool>(wide.toBool()) : std::nullopt;
    const TileLook look = TileRules::look(card(type), override, tileWidth, {}, false, LEn::instance());
    QCOMPARE(look.wide, isWide);
    QCOMPARE(look.imageWidth, imageWidth);
    QCOMPARE(look.imageHeight, imageHeight);
    QCOMPARE(look.width, width);

    // The same through the QML object.
    TileInfo info;
    info.setCard(card(type));
    info.setWide(wide);
    info.setTileWidth(tileWidth);
    QCOMPARE(info.isWide(), isWide);
    QCOMPARE(info.imageWidth(), imageWidth);
    QCOMPARE(info.imageHeight(), imageHeight);
    QCOMPARE(info.width(), width);
}

void TestTiles::rowShapeAndHeight_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<double>("tileWidth");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<double>("tileAreaHeight");

    // The area is the picture's height plus 92, for poster rows and wide rows alike: 160 * 1.5 +
    // 92 = 332.
    QTest::newRow("films") << QStringList{"Movie", "Show", "Season"} << 160.0 << false << 240.0 + 92;
    // A single wide card decides for the whole row, so the films in it are measured as wide too:
    // 160 * 1.75 * 9 / 16 = 157.5.
    QTest::newRow("one episode makes the row wide") << QStringList{"Movie", "Episode", "Show"} << 160.0 << true
                                                    << 157.5 + 92;
    // A row without cards counts as a poster row, so it still has a height: 140 * 1.5 = 210, plus
    // 92.
    QTest::newRow("empty") << QStringList{} << 140.0 << false << 210.0 + 92;
    QTest::newRow("extras") << QStringList{"Extra"} << 120.0 << true << 120 * 1.75 * 9 / 16 + 92;
}

void TestTiles::rowShapeAndHeight()
{
    QFETCH(QStringList, types);
    QFETCH(double, tileWidth);
    QFETCH(bool, wide);
    QFETCH(double, tileAreaHeight);

    QList<MediaCard> cards;
    for (const QString &type : types)
        cards << card(type);
    QCOMPARE(TileRules::rowWide(cards), wide);
    QCOMPARE(TileRules::rowTileAreaHeight(tileWidth, wide), tileAreaHeight);
    // The same question asked through the singleton, with the cards as a list of variants.
    QCOMPARE(Tiles::instance().rowWide(toVariantList(cards)), wide);
}

void TestTiles::tileImage_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("wide");
    QTest::addColumn<std::optional<QString>>("poster");
    QTest::addColumn<std::optional<QString>>("still");
    QTest::addColumn<std::optional<QString>>("backdrop");
    QTest::addColumn<QStringList>("covers");
    QTest::addColumn<bool>("mosaic");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<std::optional<QString>>("path");

    const QStringList none;
    const QStringList covers{"/c1.jpg", "/c2.jpg"};
    // A card's own poster wins over its covers: no mosaic, although two covers are there.
    QTest::newRow("film poster") << "Movie" << QVariant() << opt("/p.jpg") << opt("/s.jpg") << opt("/b.jpg")
                                 << covers << false << "thumb" << opt("/p.jpg");
    QTest::newRow("collection without poster: covers") << "Collection" << QVariant() << opt(nullptr)
                                                       << opt(nullptr) << opt(nullptr) << covers << true
                                                       << "thumb" << opt(nullptr);
    // The backdrop does not stand in for a missing poster. An upright tile then has no path at
    // all.
    QTest::newRow("no poster, no covers") << "Movie" << QVariant() << opt(nullptr) << opt(nullptr)
                                          << opt("/b.jpg") << none << false << "thumb" << opt(nullptr);
    // A wide tile falls back to the backdrop where an upright one would show the covers.
    QTest::newRow("wide tile never a mosaic") << "Collection" << QVariant(true) << opt(nullptr) << opt(nullptr)
                                              << opt("/b.jpg") << covers << false << "still" << opt("/b.jpg");
    QTest::newRow("episode still") << "Episode" << QVariant() << opt("/p.jpg") << opt("/s.jpg")
                                   << opt("/b.jpg") << none << false << "still" << opt("/s.jpg");
    // The poster is there but is not used: a wide tile goes from the still to the backdrop and
    // stops.
    QTest::newRow("episode without still: backdrop") << "Episode" << QVariant() << opt("/p.jpg")
                                                     << opt(nullptr) << opt("/b.jpg") << none << false
                                                     << "still" << opt("/b.jpg");
    // An extra asks for the kind "backdrop" even though its path comes from the still.
    QTest::newRow("extra: kind backdrop") << "Extra" << QVariant() << opt(nullptr) << opt("/s.jpg")
                                          << opt("/b.jpg") << none << false << "backdrop" << opt("/s.jpg");
    // The path follows the tile's shape and the kind follows the type, so an upright extra pairs
    // the poster's path with the kind "backdrop".
    QTest::newRow("extra as a poster: kind backdrop, poster path") << "Extra" << QVariant(false)
                                                                   << opt("/p.jpg") << opt("/s.jpg")
                                                                   << opt(nullptr) << none << false
                                                                   << "backdrop" << opt("/p.jpg");
    // With neither still nor backdrop a wide film has no picture. Its poster is not used in the
    // wide shape.
    QTest::newRow("film in a wide row") << "Movie" << QVariant(true) << opt("/p.jpg") << opt(nullptr)
                                        << opt(nullptr) << none << false << "still" << opt(nullptr);
}

void TestTiles::tileImage()
{
    QFETCH(QString, type);
    QFETCH(QVariant, wide);
    QFETCH(std::optional<QString>, poster);
    QFETCH(std::optional<QString>, still);
    QFETCH(std::optional<QString>, backdrop);
    QFETCH(QStringList, covers);
    QFETCH(bool, mosaic);
    QFETCH(QString, kind);
    QFETCH(std::optional<QString>, path);

    MediaCard c = card(type);
    c.poster = poster;
    c.still = still;
    c.backdrop = backdrop;
    c.covers = covers;
    const std::optional<bool> override = wide.isValid() ? std::optional<bool>(wide.toBool()) : std::nullopt;
    const TileLook look = TileRules::look(c, override, 160, {}, false, LEn::instance());
    QCOMPARE(look.mosaic, mosaic);
    // A tile that is no mosaic reports no covers, even when its card has some, as in the first row
    // of the table.
    QCOMPARE(look.covers, mosaic ? covers : QStringList());
    QCOMPARE(look.imageKind, kind);
    QCOMPARE(look.imagePath, path);
}

void TestTiles::coverCells_data()
{
    QTest::addColumn<QStringList>("covers");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("one fills all four") << QStringList{"a"} << QStringList{"a", "a", "a", "a"};
    QTest::newRow("two") << QStringList{"a", "b"} << QStringList{"a", "b", "a", "b"};
    // Short lists start over from the front, like k modulo the count: with three covers, cell 3
    // takes 3 % 3 = 0, the first one again.
    QTest::newRow("three: 1, 2 / 3, 1") << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c", "a"};
    QTest::newRow("four") << QStringList{"a", "b", "c", "d"} << QStringList{"a", "b", "c", "d"};
    QTest::newRow("five: the first four") << QStringList{"a", "b", "c", "d", "e"}
                                          << QStringList{"a", "b", "c", "d"};
    // An empty list needs a case of its own, since there is no count to divide by. Each cell is
    // then empty.
    QTest::newRow("none: empty cells") << QStringList{} << QStringList{"", "", "", ""};
}

void TestTiles::coverCells()
{
    QFETCH(QStringList, covers);
    QFETCH(QStringList, cells);
    QStringList got;
    for (int k = 0; k < 4; ++k)
        got << TileRules::coverAt(covers, k);
    QCOMPARE(got, cells);
}

void TestTiles::overlays_data()
{
    QTest::addColumn<double>("progress");
    QTest::addColumn<bool>("watched");
    QTest::addColumn<std::optional<QString>>("upNext");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<double>("barValue");
    QTest::addColumn<std::optional<QString>>("badgeEn");
    QTest::addColumn<std::optional<QString>>("badgeNl");

    QTest::newRow("nothing") << 0.0 << false << opt(nullptr) << false << 0.0 << opt(nullptr) << opt(nullptr);
    QTest::newRow("half watched") << 0.5 << false << opt(nullptr) << true << 0.5 << opt(nullptr)
                                  << opt(nullptr);
    // Progress is cut to the range 0 to 1 before it is shown: 1.3 becomes a full bar here, and
    // -0.2 in the next row gives none.
    QTest::newRow("progress 1.3 is a full bar") << 1.3 << false << opt(nullptr) << true << 1.0 << opt(nullptr)
                                                << opt(nullptr);
    QTest::newRow("negative progress: no bar") << -0.2 << false << opt(nullptr) << false << 0.0
                                               << opt(nullptr) << opt(nullptr);
    // Watched wins over both others: the progress of 0.6 and the up-next badge disappear together.
    QTest::newRow("watched: check only") << 0.6 << true << opt("newEpisode") << false << 0.0 << opt(nullptr)
                                         << opt(nullptr);
    QTest::newRow("new season") << 0.0 << false << opt("newSeason") << false << 0.0 << opt("New season")
                                << opt("Nieuw seizoen");
    // "newSeason" has a text of its own. Another value, even an episode code such as this one,
    // falls back to the text for a new episode.
    QTest::newRow("any other up-next: new episode") << 0.0 << false << opt("S02E03") << false << 0.0
                                                    << opt("New episode") << opt("Nieuwe aflevering");
    // What counts is that a value is present, not what it says, so code that tests for an empty
    // text would lose this badge.
    QTest::newRow("empty up-next still counts") << 0.0 << false << opt("") << false << 0.0
                                                << opt("New episode") << opt("Nieuwe aflevering");
    // Bar and badge do not exclude each other; both stand on the same tile.
    QTest::newRow("up-next with progress") << 0.25 << false << opt("newSeason") << true << 0.25
                                           << opt("New season") << opt("Nieuw seizoen");
}

void TestTiles::overlays()
{
    QFETCH(double, progress);
    QFETCH(bool, watched);
    QFETCH(std::optional<QString>, upNext);
    QFETCH(bool, bar);
    QFETCH(double, barValue);
    QFETCH(std::optional<QString>, badgeEn);
    QFETCH(std::optional<QString>, badgeNl);

    MediaCard c = card(u"Show"_s);
    c.upNext = upNext;
    const TileWatchState state{watched, progress};
    // The texts are handed in as an argument, so one card can be read in two languages without
    // changing the language of the program.
    const TileLook en = TileRules::look(c, std::nullopt, 160, state, true, LEn::instance());
    QCOMPARE(en.showProgress, bar);
    QCOMPARE(en.progress, barValue);
    QCOMPARE(en.watched, watched);
    QCOMPARE(en.upNext, badgeEn);
    const TileLook nl = TileRules::look(c, std::nullopt, 160, state, true, LNl::instance());
    QCOMPARE(nl.upNext, badgeNl);
}

void TestTiles::textLines_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<std::optional<QString>>("showTitle");
    QTest::addColumn<QVariant>("season");
    QTest::addColumn<QVariant>("episode");
    QTest::addColumn<std::optional<QString>>("subtitle");
    QTest::addColumn<QVariant>("year");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");

    const QVariant none;
    // An episode puts its show first and moves its own title to the second line, behind the code.
    // Season and episode are padded to two digits, and the year 2020 does not appear.
    QTest::newRow("episode with show and code")
        << "Episode" << "Pilot" << opt("The Show") << QVariant(1) << QVariant(2) << opt(nullptr) << QVariant(2020)
        << "The Show" << u"S01 \u00B7 E02 \u00B7 Pilot"_s;
    // A season without an episode number gives no code at all. Without a show the title takes the
    // first line as well, so it stands on both.
    QTest::newRow("episode without code or show")
        << "Episode" << "Pilot" << opt(nullptr) << QVariant(1) << none << opt(nullptr) << none << "Pilot"
        << "Pilot";
    // An empty title adds no separator after the code. Two digits are a minimum, not a limit: 120
    // is written in full.
    QTest::newRow("episode without title") << "Episode" << "" << opt("The Show") << QVariant(10)
                                           << QVariant(120) << opt(nullptr) << none << "The Show"
                                           << u"S10 \u00B7 E120"_s;
    // The show's title is ignored for a type other than Episode, and the year fills the second
    // line.
    QTest::newRow("film with year") << "Movie" << "Film" << opt("ignored") << none << none << opt(nullptr)
                                    << QVariant(1999) << "Film" << "1999";
    // The subtitle comes before the year, so 2001 is not shown.
    QTest::newRow("extra with subtitle over year") << "Extra" << "Trailer" << opt(nullptr) << none << none
                                                   << opt("Behind the scenes") << QVariant(2001) << "Trailer"
                                                   << "Behind the scenes";
    // Neither the show's title nor the season number fills the second line of a season; without a
    // subtitle or a year it stays empty.
    QTest::newRow("nothing below") << "Season" << "Season 1" << opt("The Show") << QVariant(1) << none
                                   << opt(nullptr) << none << "Season 1" << "";
    QTest::newRow("lower-case episode is no episode") << "episode" << "Pilot" << opt("The Show") << QVariant(1)
                                                      << QVariant(2) << opt(nullptr) << none << "Pilot" << "";
}

void TestTiles::textLines()
{
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(std::optional<QString>, showTitle);
    QFETCH(QVariant, season);
    QFETCH(QVariant, episode);
    QFETCH(std::optional<QString>, subtitle);
    QFETCH(QVariant, year);
    QFETCH(QString, line1);
    QFETCH(QString, line2);

    MediaCard c = card(type, title);
    c.showTitle = showTitle;
    // Set only when the row gives a number, because a season left out is not the same as season 0.
    if (season.isValid())
        c.season = season.toInt();
    if (episode.isValid())
        c.episode = episode.toInt();
    c.subtitle = subtitle;
    if (year.isValid())
        c.year = year.toInt();
    QCOMPARE(TileRules::titleLine(c), line1);
    QCOMPARE(TileRules::secondLine(c), line2);
}

void TestTiles::menuByType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("hasMenu");
    // The shape of a tile does not decide this: MusicVideo and Extra are both wide, yet one has a
    // menu and the other has none.
    QTest::newRow("Movie") << "Movie" << true;
    QTest::newRow("Season") << "Season" << true;
    QTest::newRow("MusicVideo") << "MusicVideo" << true;
    QTest::newRow("Collection") << "Collection" << false;
    QTest::newRow("Album") << "Album" << false;
    QTest::newRow("Extra") << "Extra" << false;
}

void TestTiles::menuByType()
{
    QFETCH(QString, type);
    QFETCH(bool, hasMenu);
    TileInfo info;
    info.setCard(card(type));
    QCOMPARE(info.hasMenu(), hasMenu);
}

void TestTiles::tilesFollowTheWatchedOverlay()
{
    FakeServer server;
    QVERIFY(server.listen());
    // Marking an item sends a request, so the route has to exist for the mark to go through.
    server.route("POST", "/api/items/*/watched", Reply::empty());
    const auto api = Api::create(server.baseUrl().toString(), u"tok"_s);

    MediaCard film = MediaCard::make(u"f1"_s, u"Movie"_s, u"Film"_s);
    // Progress and badge are both set, so that the mark has something to hide on the tiles.
    film.progress = 0.4;
    film.upNext = u"newEpisode"_s;
    // Two tiles of the same item and one of another.
    TileInfo first;
    TileInfo second;
    TileInfo other;
    first.setCard(film);
    second.setCard(film);
    // A copy that differs in its id alone. A signal from this tile would mean that the overlay was
    // not matched by item.
    MediaCard otherFilm = film;
    otherFilm.id = u"f2"_s;
    other.setCard(otherFilm);
    QVERIFY(first.showProgress() && first.showUpNext() && !first.watched());

    // The spies come after setCard, so that setting up the tiles is not counted.
    QSignalSpy firstChanged(&first, &TileInfo::lookChanged);
    QSignalSpy secondChanged(&second, &TileInfo::lookChanged);
    QSignalSpy otherChanged(&other, &TileInfo::lookChanged);
    fixtures::wait(Watched::instance().set(api, u"f1"_s, true));
    for (TileInfo *tile : {&first, &second}) {
        QVERIFY(tile->watched());
        QVERIFY(!tile->showProgress());
        QVERIFY(!tile->showUpNext());
    }
    // The check, the bar and the badge change together, yet the tile reports it once.
    QCOMPARE(firstChanged.size(), 1);
    QCOMPARE(secondChanged.size(), 1);
    QCOMPARE(otherChanged.size(), 0); // nothing changed for it

    // Marked unwatched, the card's own progress stays hidden.
    fixtures::wait(Watched::instance().set(api, u"f1"_s, false));
    QVERIFY(!first.watched());
    QVERIFY(!first.showProgress());
    // The badge comes back because it was covered by the mark, not removed from the card.
    QVERIFY(first.showUpNext());
}

void TestTiles::tilesFollowTheLanguage()
{
    MediaCard show = card(u"Show"_s);
    show.upNext = u"newSeason"_s;
    TileInfo info;
    info.setCard(show);
    // The tile is given no language; it takes the current one from LTexts.
    QCOMPARE(info.upNext(), u"New season"_s);
    QSignalSpy changed(&info, &TileInfo::lookChanged);
    LTexts::instance().setLocale(u"nl"_s);
    QCOMPARE(info.upNext(), u"Nieuw seizoen"_s);
    // The signal is what makes bindings read the text again, as the card itself has not changed.
    QCOMPARE(changed.size(), 1);
}

void TestTiles::qmlListsOfCards()
{
    // What a QML list of cards arrives as: card values and card objects;
    // other elements, and objects that do not read as cards, are left out.
    const QVariantMap episode{{u"id"_s, u"e1"_s}, {u"type"_s, u"Episode"_s}, {u"season"_s, 2.9}};
    const QVariantMap noId{{u"type"_s, u"Episode"_s}};
    // One field of the wrong type, a number as title, is enough for the whole object to be left
    // out.
    const QVariantMap badTitle{{u"id"_s, u"x"_s}, {u"title"_s, 5}};
    QVariantList mixed{QVariant::fromValue(card(u"Movie"_s)), QVariant(5), episode, noId, badTitle};
    const QList<MediaCard> cards = Tiles::cardsOf(mixed);
    // Of the five elements the card value and the episode object remain, in their order. The
    // number, the object without an id and the one with the bad title are gone.
    QCOMPARE(cards.size(), 2);
    QCOMPARE(cards[1].id, u"e1"_s);
    QCOMPARE(cards[1].season, std::optional<int>(2));
    QVERIFY(Tiles::instance().rowWide(mixed));
    // The object without an id says Episode, but since it is left out it cannot make the row wide
    // either.
    QVERIFY(!Tiles::instance().rowWide(QVariantList{QVariant::fromValue(card(u"Movie"_s)), noId}));
    // An undefined value counts as an empty list, and a typed list of cards, as in the next line,
    // works like a list of variants.
    QVERIFY(!Tiles::instance().rowWide(QVariant()));
    QVERIFY(Tiles::instance().rowWide(QVariant::fromValue(QList<MediaCard>{card(u"Episode"_s)})));

    // A tile given something that is no card shows an empty card.
    TileInfo info;
    info.setQmlCard(QVariant(u"not a card"_s));
    QCOMPARE(info.title(), QString());
    info.setQmlCard(QVariant::fromValue(card(u"Movie"_s, u"Film"_s)));
    QCOMPARE(info.title(), u"Film"_s);
}

void TestTiles::imageSourceUsesTheApiInScope()
{
    const auto main = Api::create(u"http://127.0.0.1:8096"_s, u"tok"_s);
    // The items are on the stack with parents declared before them. They are destroyed in reverse
    // order, so a child has left its parent before the parent would delete its children.
    QQuickItem page;
    QQuickItem row(&page);
    QQuickItem image(&row);
    auto *scope = new PageScope(main, std::nullopt, &page);
    ApiScope::set(&page, scope);

    const NetImageSource &images = NetImageSource::instance();
    // The image has no scope of its own, so the search climbs through the row to the page. The
    // kind becomes a part of the path.
    QCOMPARE(addressOf(images.source(&image, u"poster"_s, u"/x.jpg"_s)),
             u"http://127.0.0.1:8096/api/images/poster/x.jpg"_s);
    QCOMPARE(addressOf(images.source(&image, u"thumb"_s, u"/a1/b2.jpg"_s)),
             u"http://127.0.0.1:8096/api/images/thumb/a1/b2.jpg"_s);
    // This path already names a place under /api/, so it is used as it stands and the kind plays
    // no part.
    QCOMPARE(addressOf(images.source(&image, u"thumb"_s, u"/api/photos/7/view"_s)),
             u"http://127.0.0.1:8096/api/photos/7/view"_s);
    // No path: nothing to load.
    QCOMPARE(images.source(&image, u"thumb"_s, QVariant()), QString());
    QCOMPARE(images.source(&image, u"thumb"_s, QVariant::fromValue(nullptr)), QString());
    QCOMPARE(images.source(&image, u"thumb"_s, u""_s), QString());
    // A path that would leave its place is no address either.
    QCOMPARE(images.source(&image, u"thumb"_s, u"/../../etc/passwd"_s), QString());

    // A linked server's scope on the row wins over the page's.
    const auto linked = Api::linked(main, u"srv2"_s);
    ApiScope::set(&row, new PageScope(linked, std::nullopt, &row));
    QCOMPARE(addressOf(images.source(&image, u"thumb"_s, u"/y.jpg"_s)),
             u"http://127.0.0.1:8096/api/federation/srv2/api/images/thumb/y.jpg"_s);

    // Outside every scope and without a session: no Api, no address.
    QQuickItem alone;
    QCOMPARE(images.source(&alone, u"thumb"_s, u"/x.jpg"_s), QString());
}

void TestTiles::netImageLoadsFadesAndKeepsThePrevious()
{
    ImageBed bed;
    QVERIFY(bed.start());
    FakeServer &server = bed.server;
    const auto &api = bed.api;
    server.route("GET", "/api/images/thumb/a.png", pngReply(Qt::red));
    // The delay keeps the second picture loading long enough to see the first one still standing
    // behind it.
    server.route("GET", "/api/images/thumb/b.png", pngReply(Qt::blue, 400));
    server.route("GET", "/api/images/thumb/gone.png", Reply::empty(404));

    QQmlEngine engine;
    registerOrveloQml(&engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Orvelo.Kit as Kit\n"
                      "Item { property alias image: image; property alias twin: twin\n"
                      "  Kit.NetImage { id: image; width: 120; height: 180; kind: 'thumb' }\n"
                      "  Kit.NetImage { id: twin; width: 120; height: 180; kind: 'thumb' } }",
                      QUrl(u"qrc:/tests/NetImages.qml"_s));
    // Creation is split in two so that the scope is in place before the components complete.
    // Created in one go, they would be complete before any scope was set on the root.
    std::unique_ptr<QObject> root(component.beginCreate(engine.rootContext()));
    QVERIFY2(root, qPrintable(component.errorString()));
    ApiScope::set(root.get(), new PageScope(api, std::nullopt, root.get()));
    component.completeCreate();
    auto *image = root->property("image").value<QQuickItem *>();
    auto *front = image->findChild<QQuickItem *>(u"netImagePicture"_s);
    auto *placeholder = image->findChild<QQuickItem *>(u"netImagePlaceholder"_s);
    QVERIFY(front && placeholder);
    // The previous picture's Image is made only while it is kept.
    const auto previousShows = [](QQuickItem *box) {
        // False when the item does not exist as well as when it is hidden, so this helper says
        // nothing about whether the picture has been released.
        auto *previous = box->findChild<QQuickItem *>(u"netImagePrevious"_s);
        return previous && previous->isVisible();
    };
    QVERIFY(!image->findChild<QQuickItem *>(u"netImagePrevious"_s));

    // No path: the placeholder, no request.
    QVERIFY(placeholder->isVisible());
    QCOMPARE(server.requests().size(), 0);

    // The first picture: transparent while it loads, then it fades in.
    image->setProperty("path", u"/a.png"_s);
    // Read before the event loop runs again, so the load cannot have finished yet.
    QCOMPARE(front->opacity(), 0.0);
    QVERIFY(!placeholder->isVisible());
    QTRY_VERIFY(image->property("ready").toBool());
    // Ready marks the end of the load, not of the fade, so the opacity is still below 1 at this
    // moment.
    QVERIFY(front->opacity() < 1.0);
    QTRY_COMPARE(front->opacity(), 1.0);
    QCOMPARE(server.count("GET", "/api/images/thumb/a.png"), 1);
    // The picture's request carries the session's token, so it went out through the Api and not as
    // a plain download.
    QVERIFY(!server.last().header("Authorization").isEmpty());
    // Decoded at the box's width.
    QCOMPARE(front->implicitWidth(), 120.0);
    QCOMPARE(front->implicitHeight(), 180.0);

    // A picture already in memory shows at once.
    auto *twin = root->property("twin").value<QQuickItem *>();
    twin->setProperty("path", u"/a.png"_s);
    auto *twinFront = twin->findChild<QQuickItem *>(u"netImagePicture"_s);
    // No turn of the event loop lies between setting the path and this check, so the picture can
    // come from memory alone, and it skips the fade.
    QVERIFY(twin->property("ready").toBool());
    QCOMPARE(twinFront->opacity(), 1.0);

    // A new address keeps the previous picture until the new one is there.
    image->setProperty("path", u"/b.png"_s);
    QCOMPARE(front->opacity(), 0.0);
    QVERIFY(previousShows(image));
    // The placeholder stays away while an older picture can fill the box.
    QVERIFY(!placeholder->isVisible());
    QTRY_VERIFY(image->property("ready").toBool());
    QTRY_COMPARE(front->opacity(), 1.0);
    QTRY_VERIFY(!previousShows(image));
    // and is let go once the new one stands.
    QTRY_VERIFY(!image->findChild<QQuickItem *>(u"netImagePrevious"_s));

    // A failed load shows the placeholder.
    image->setProperty("path", u"/gone.png"_s);
    QTRY_VERIFY(placeholder->isVisible());
    // After a failed load the older picture must not remain, or the tile would show the wrong
    // item.
    QVERIFY(!previousShows(image));

    // So does a path taken away from a picture.
    twin->setProperty("path", QVariant());
    QVERIFY(twin->findChild<QQuickItem *>(u"netImagePlaceholder"_s)->isVisible());
    QVERIFY(!previousShows(twin));

    root.reset();
}

void TestTiles::roundedPictureScrolledAwayAndBackStillShows()
{
    ImageBed bed;
    QVERIFY(bed.start());
    FakeServer &server = bed.server;
    const auto &api = bed.api;
    server.route("GET", "/api/images/thumb/red.png", pngReply(Qt::red));

    QQuickWindow window;
    window.resize(200, 300);
    QQmlEngine engine;
    registerOrveloQml(&engine);
    QQmlComponent component(&engine);
    // Only the first cell has a picture; the list makes cells only as
    // they show.
    component.setData("import QtQuick\nimport Orvelo.Kit as Kit\n"
                      "Rectangle { width: 200; height: 300; color: 'black'; property alias list: list\n"
                      "  ListView { id: list; anchors.fill: parent; cacheBuffer: 0; model: 40; spacing: 20\n"
                      "    delegate: Kit.NetImage { required property int index; width: 120; height: 180\n"
                      "      radius: 30; kind: 'thumb'; path: index === 0 ? '/red.png' : undefined } } }",
                      QUrl(u"qrc:/tests/RoundedList.qml"_s));
    std::unique_ptr<QObject> root(component.beginCreate(engine.rootContext()));
    QVERIFY2(root, qPrintable(component.errorString()));
    ApiScope::set(root.get(), new PageScope(api, std::nullopt, root.get()));
    component.completeCreate();
    // This sets the visual parent alone; the item still belongs to root, which deletes it at the
    // end.
    qobject_cast<QQuickItem *>(root.get())->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
    auto *list = root->property("list").value<QQuickItem *>();

    // The picture fills its box, and its corners show what is behind it.
    const auto picturedAndRounded = [&window] {
        const QImage shot = window.grabWindow();
        // The centre and the middle of the top edge must be red. With a radius of 30 the corner's
        // circle is centred on (30, 30), and (2, 2) lies about 39.6 away from it, so the black
        // behind shows; (117, 177) does the same for the opposite corner.
        return shot.pixelColor(60, 90) == QColor(Qt::red) && shot.pixelColor(60, 2) == QColor(Qt::red)
               && shot.pixelColor(2, 2) == QColor(Qt::black) && shot.pixelColor(117, 177) == QColor(Qt::black);
    };
    QTRY_VERIFY(picturedAndRounded());

    const auto firstCell = [list] {
        QQuickItem *cell = nullptr;
        // Gives null while the list has no cell for index 0, which is how the waits below see the
        // cell go and come back.
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, cell), Q_ARG(int, 0));
        return cell;
    };
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    // The cell has to be gone before the view returns; otherwise the old cell would be checked
    // again instead of a new one.
    QTRY_VERIFY(!firstCell());
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    QTRY_VERIFY(firstCell());
    QTRY_VERIFY(picturedAndRounded());
    // The new cell found its picture without asking the server a second time.
    QCOMPARE(server.count("GET", "/api/images/thumb/red.png"), 1);

    root.reset();
}

void TestTiles::avatarColours_data()
{
    QTest::addColumn<double>("avatar");
    QTest::addColumn<QString>("colour");
    // The expected colours in the order of their index. Other numbers are brought into 0 to 7 by a
    // modulo of 8 that does not go negative.
    const char *colours[] = {"#ffb23f", "#ff5a4e", "#4fd1a1", "#6aa8ff", "#b48cff", "#ff7eb6", "#3fd0d4", "#c6e06a"};
    for (int i = 0; i < 8; ++i)
        QTest::addRow("%d", i) << double(i) << QString::fromLatin1(colours[i]);
    // 13 - 8 = 5 and, in the next row, -3 + 8 = 5, so both give the sixth colour. A plain C++
    // remainder would leave -3 as it is.
    QTest::newRow("13") << 13.0 << "#ff7eb6";
    QTest::newRow("-3") << -3.0 << "#ff7eb6";
    QTest::newRow("-8") << -8.0 << "#ffb23f";
    QTest::newRow("8") << 8.0 << "#ffb23f";
    // 1e15 divides by 8, so one more gives index 1. The value is far beyond a 32-bit int, so it
    // has to be reduced before it is narrowed.
    QTest::newRow("huge") << 1e15 + 1 << "#ff5a4e";
    // There is no remainder to take here, so the first colour stands in.
    QTest::newRow("not a number") << qQNaN() << "#ffb23f";
}

void TestTiles::avatarColours()
{
    QFETCH(double, avatar);
    QFETCH(QString, colour);
    const QColor got = AvatarLook::instance().color(avatar);
    QCOMPARE(got.name(), colour);
    // name() leaves out the alpha value, so a transparent colour would pass the line above.
    QCOMPARE(got.alpha(), 255);
}

void TestTiles::avatarInitials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initial");
    QTest::newRow("letter") << "anna" << "A";
    QTest::newRow("empty") << "" << "?";
    // This character takes two QChars, so taking the first one alone would cut it in half.
    QTest::newRow("emoji") << u"\U0001F600 Smiley"_s << u"\U0001F600"_s;
    // Three emoji held together by joiners count as one character for the reader. The initial is
    // the whole group of eight QChars.
    QTest::newRow("family emoji (joined)") << u"\U0001F468\u200D\U0001F469\u200D\U0001F467 Home"_s
                                           << u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
    QTest::newRow("flag") << u"\U0001F1F3\U0001F1F1 nl"_s << u"\U0001F1F3\U0001F1F1"_s;
    // The letter becomes upper case and keeps its separate accent. Taking just the first code
    // point would lose the mark.
    QTest::newRow("letter with a combining mark") << u"e\u0301mile"_s << u"E\u0301"_s;
    QTest::newRow("accented") << u"élise"_s << u"É"_s;
    QTest::newRow("digit") << "7even" << "7";
}

void TestTiles::avatarInitials()
{
    QFETCH(QString, name);
    QFETCH(QString, initial);
    QCOMPARE(AvatarLook::initialOf(name), initial);
}

void TestTiles::bulbs_data()
{
    QTest::addColumn<double>("phase");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("lit");
    QTest::newRow("9 at 0") << 0.0 << 9 << QList<int>{0, 1};
    QTest::newRow("9 at 0.5") << 0.5 << 9 << QList<int>{4, 5};
    // The light does not run round the end: dot 8 is lit alone, and dot 0 stays dark until the
    // phase starts over.
    QTest::newRow("9 near the end") << 0.99 << 9 << QList<int>{8};
    // Read as i / 13, dots 2, 3 and 4 stand at 0.15, 0.23 and 0.31, close to the phase of 0.25,
    // while dots 1 at 0.08 and 5 at 0.38 stay dark.
    QTest::newRow("13 at 0.25") << 0.25 << 13 << QList<int>{2, 3, 4};
    // A single dot is lit even at a phase far from its place at 0.
    QTest::newRow("1 dot") << 0.7 << 1 << QList<int>{0};
}

void TestTiles::bulbs()
{
    QFETCH(double, phase);
    QFETCH(int, count);
    QFETCH(QList<int>, lit);
    QList<int> got;
    for (int i = 0; i < count; ++i) {
        if (BulbPhase::isLit(phase, count, i))
            got << i;
    }
    QCOMPARE(got, lit);
}

void TestTiles::fanartDimming_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("dim");
    QTest::newRow("top") << 0.0 << 0.0;
    // The dimming grows evenly with the offset: half of 700 gives half of 0.78. Past 700 it stays
    // there, and above the top it stays at 0.
    QTest::newRow("350") << 350.0 << 0.39;
    QTest::newRow("700") << 700.0 << 0.78;
    QTest::newRow("beyond") << 2000.0 << 0.78;
    QTest::newRow("overscroll above the top") << -40.0 << 0.0;
}

void TestTiles::fanartDimming()
{
    QFETCH(double, offset);
    QFETCH(double, dim);
    QCOMPARE(FanartFrame::dimAt(offset), dim);
}

void TestTiles::fanartPalette()
{
    // "paper" names its scheme as light, while "orvelo" names none and still has to come out dark,
    // which the check after byId confirms.
    const Palettes palettes = Palettes::parse(R"({"default": "paper", "themes": {
        "paper": {"scheme": "light", "ink": "#FFFFFF", "surface": "#F0F0F0", "raised": "#E0E0E0",
                  "hover": "#D0D0D0", "line": "#C0C0C0", "line-strong": "#B0B0B0", "text": "#101010",
                  "muted": "#202020", "subtle": "#303030", "bulb": "#0050FF", "bulb-bright": "#3070FF",
                  "on-bulb": "#FFFFFF", "on-air": "#FF0000", "ok": "#00AA00"},
        "orvelo": {"ink": "#010203", "surface": "#0F1118", "raised": "#141722", "hover": "#181B26",
                   "line": "#1D212E", "line-strong": "#2E3446", "text": "#EDEFF5", "muted": "#B9BFD0",
                   "subtle": "#9AA1B5", "bulb": "#FFB23F", "bulb-bright": "#FFD08A", "on-bulb": "#06070B",
                   "on-air": "#FF5A4E", "ok": "#4FD1A1"}}})");
    const OrveloPalette light = palettes.byId(u"paper"_s);
    const OrveloPalette dark = palettes.byId(u"orvelo"_s);
    QVERIFY(!light.isDark && dark.isDark);

    // Dark around: that palette.
    QCOMPARE(FanartFrame::paletteFor(dark, palettes), dark);
    // A dark palette is handed back as it is, even one that does not come from this file.
    QCOMPARE(FanartFrame::paletteFor(OrveloPalette::builtIn(), palettes), OrveloPalette::builtIn());
    // Light around: the file's "orvelo".
    QCOMPARE(FanartFrame::paletteFor(light, palettes).ink, QColor(0x01, 0x02, 0x03));
    // A file without "orvelo" whose default is light would give a light
    // frame: the built-in dark palette stands in.
    const Palettes onlyLight = Palettes::parse(R"({"themes": {"paper": {"scheme": "light",
        "ink": "#FFFFFF", "surface": "#F0F0F0", "raised": "#E0E0E0", "hover": "#D0D0D0", "line": "#C0C0C0",
        "line-strong": "#B0B0B0", "text": "#101010", "muted": "#202020", "subtle": "#303030",
        "bulb": "#0050FF", "bulb-bright": "#3070FF", "on-bulb": "#FFFFFF", "on-air": "#FF0000",
        "ok": "#00AA00"}}})");
    QCOMPARE(FanartFrame::paletteFor(light, onlyLight), OrveloPalette::builtIn());
}

ORVELO_TEST_MAIN(TestTiles)
#include "test_tiles.moc"
