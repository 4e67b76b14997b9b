// The error messages and recommendation row titles in both languages.
#include "test_program.h"
#include "l10n/l_en.h"
#include "l10n/l_nl.h"
#include "kit/error_text.h"

#include <QtTest>

namespace {

// Test columns hold a QVariant because a row must be able to say "absent" as well as "empty"; this
// turns it into the optional that the tested functions take.
std::optional<QString> optional(const QVariant &value)
{
    // Only a QVariant without a type is invalid. One that holds a null QString is still valid and
    // comes back as an empty string, so isNull() here would merge the two cases.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

} // namespace

// Each row carries the expected English and Dutch text, and the test slots check both languages
// from that one row.
class TestErrorText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errorTexts_data()
    {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("nl");

        // The code doubles as the row's name, so a failure shows which code it was. The texts are
        // read as UTF-8 because some hold characters outside ASCII, such as the arrow in the
        // linked server message.
        const auto row = [](const char *code, const char *en, const char *nl) {
            QTest::newRow(code) << QVariant(QString::fromUtf8(code)) << QString::fromUtf8(en)
                                << QString::fromUtf8(nl);
        };
        row("network", "Can't reach the server. Check the address and your network.",
            "De server is niet bereikbaar. Controleer het adres en je netwerk.");
        row("tls", "The secure connection failed. Check the certificate on your proxy.",
            "De beveiligde verbinding is mislukt. Controleer het certificaat op je proxy.");
        row("invalid_address", "That is not a valid address.", "Dat is geen geldig adres.");
        row("server_not_found", "No Orvelo server answered at this address.",
            "Op dit adres antwoordt geen Orvelo-server.");
        row("invalid_credentials", "Wrong username or password.", "Verkeerde gebruikersnaam of wachtwoord.");
        row("quick_connect_disabled", "Quick Connect is turned off on this server.",
            "Quick Connect staat uit op deze server.");
        row("insecure_connection", "This connection is not allowed by your administrator.",
            "Je beheerder staat deze verbinding niet toe.");
        // Shares its text with insecure_connection in both languages; a change of wording has to
        // be made in both rows.
        row("not_allowed", "This connection is not allowed by your administrator.",
            "Je beheerder staat deze verbinding niet toe.");
        row("invalid_pin", "Wrong PIN, try again.", "Verkeerde pincode, probeer het opnieuw.");
        row("parent_pin_missing", "The main profile has no code yet. Set one in the web app first.",
            "Het hoofdprofiel heeft nog geen code. Stel die eerst in via de webapp.");
        row("checksum_mismatch", "The download is damaged. Try again.",
            "De download is beschadigd. Probeer het opnieuw.");
        row("requests_not_allowed", "Requests are not available for this profile.",
            "Verzoeken zijn niet beschikbaar voor dit profiel.");
        row("already_available", "This title is already on the server.", "Deze titel staat al op de server.");
        row("too_many_requests", "You have many open requests. Wait until some are handled.",
            "Je hebt veel open verzoeken. Wacht tot er een paar zijn afgehandeld.");
        // Adjacent literals join into one string, so the space before each closing quote is part
        // of the expected text.
        row("too_many_streams",
            "This account is already watching as many videos at the same time as it may. Stop one on "
            "another device and try again.",
            "Dit account kijkt al zoveel video's tegelijk als mag. Stop er een op een ander apparaat en "
            "probeer het opnieuw.");
        row("tmdb_required", "The server has no TMDB key, so requests don't work yet.",
            "De server heeft geen TMDB-sleutel, dus verzoeken werken nog niet.");
        row("subtitles_not_configured", "Subtitle search is not set up on the server.",
            "Ondertitels zoeken is niet ingesteld op de server.");
        row("subtitles_not_allowed", "This profile may not search for subtitles.",
            "Dit profiel mag geen ondertitels zoeken.");
        row("subtitles_limit", "The daily download limit is reached. Try again later.",
            "De daglimiet voor downloads is bereikt. Probeer het later opnieuw.");
        row("subtitles_key_refused", "OpenSubtitles can't be reached right now.",
            "OpenSubtitles is nu niet bereikbaar.");
        // A refused key and an unreachable service read the same to the user, while the two codes
        // stay separate rows.
        row("subtitles_unreachable", "OpenSubtitles can't be reached right now.",
            "OpenSubtitles is nu niet bereikbaar.");
        row("linked_server_unreachable", "The linked server can't be reached right now.",
            "De gekoppelde server is nu niet bereikbaar.");
        row("linked_server_refused",
            "The linked server no longer accepts this server. Link again in the web admin under Admin → "
            "Linked servers.",
            "De gekoppelde server accepteert deze server niet meer. Koppel opnieuw in het webbeheer onder "
            "Beheer → Gekoppelde servers.");
        row("recording_not_allowed", "Only admins can record on this server.",
            "Op deze server kunnen alleen beheerders opnemen.");
        row("already_planned", "This is already being recorded.", "Dit wordt al opgenomen.");

        // Everything else names the code; the comparison is exact.
        row("http_502", "Something went wrong (http_502).", "Er ging iets mis (http_502).");
        // Differs from the known code only in its capital N, and so gets the general message
        // instead of the network one.
        row("Network", "Something went wrong (Network).", "Er ging iets mis (Network).");
        // The trailing space is neither trimmed for the lookup nor dropped from the message.
        row("network ", "Something went wrong (network ).", "Er ging iets mis (network ).");
        // A placeholder and markup inside the code must come out untouched: nothing may fill the
        // "%1" or escape the tags.
        row("%1 <b>x</b>", "Something went wrong (%1 <b>x</b>).", "Er ging iets mis (%1 <b>x</b>).");
        // Added without the helper, whose row name would be empty here. An empty code still counts
        // as a code, so the general message appears with nothing between the brackets.
        QTest::newRow("empty code") << QVariant(QString()) << QStringLiteral("Something went wrong ().")
                                    << QStringLiteral("Er ging iets mis ().");
        // No code means no error, so both languages give an empty text rather than the general
        // message.
        QTest::newRow("absent code") << QVariant() << QString() << QString();
    }

    void errorTexts()
    {
        QFETCH(QVariant, code);
        QFETCH(QString, en);
        QFETCH(QString, nl);
        // A failed QCOMPARE leaves the slot, so the Dutch text is compared only once the English
        // one matches.
        QCOMPARE(errorText(LEn::instance(), optional(code)), en);
        QCOMPARE(errorText(LNl::instance(), optional(code)), nl);
    }

    void recommendationTitles_data()
    {
        // Kind and value can be absent, hence QVariant; library and fallback are plain strings
        // that can at most be empty.
        QTest::addColumn<QVariant>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("nl");

        // Left without a type on purpose: this is what optional() turns into nullopt.
        const QVariant none;
        const auto text = [](const char *s) { return QVariant(QString::fromUtf8(s)); };
        QTest::newRow("recentlyReleased") << text("recentlyReleased") << none << "Films" << "Row"
                                          << "Recently released in Films" << "Net uitgekomen in Films";
        // The value "x" shows up in neither title, so this kind ignores it.
        QTest::newRow("topUnwatched") << text("topUnwatched") << text("x") << "Films" << "Row"
                                      << "Top unwatched in Films" << "Top nog niet gezien in Films";
        // The genre goes in as given, and the phrase happens to be the same in both languages.
        QTest::newRow("topInGenre") << text("topInGenre") << text("Comedy") << "Films" << "Row"
                                    << "Top Comedy in Films" << "Top Comedy in Films";
        // The genre is part of the title, so without it the fallback replaces the whole text, even
        // though the library is known.
        QTest::newRow("topInGenre without value") << text("topInGenre") << none << "Films" << "Row"
                                                  << "Row" << "Row";
        // The title names the actor only; "Films" is passed but not shown.
        QTest::newRow("topByActor") << text("topByActor") << text("Ada Stone") << "Films" << "Row"
                                    << "With Ada Stone" << "Met Ada Stone";
        QTest::newRow("topByActor without value") << text("topByActor") << none << "Films" << "Row"
                                                  << "Row" << "Row";
        // For this kind the value picks the season. Neither the library nor the fallback appears
        // in the title.
        QTest::newRow("christmas") << text("seasonal") << text("christmas") << "Films" << "Row"
                                   << "Christmas favourites" << "Voor Kerst";
        // Library and fallback are empty from here on to show that a season's title needs neither.
        QTest::newRow("halloween") << text("seasonal") << text("halloween") << "" << ""
                                   << "Halloween favourites" << "Voor Halloween";
        QTest::newRow("valentine") << text("seasonal") << text("valentine") << "" << ""
                                   << "Valentine's favourites" << "Voor Valentijn";
        QTest::newRow("summer") << text("seasonal") << text("summer") << "" << ""
                                << "Summer favourites" << "Voor de zomer";
        // A season without its own wording is put into the phrase untranslated, so the Dutch title
        // keeps the English word.
        QTest::newRow("other season as given") << text("seasonal") << text("Easter") << "" << ""
                                               << "Easter favourites" << "Voor Easter";
        // Unlike a missing genre or actor, a missing season does not lead to the fallback "Row":
        // the phrase stays, with an empty gap and its space.
        QTest::newRow("season absent") << text("seasonal") << none << "" << "Row"
                                       << " favourites" << "Voor ";
        QTest::newRow("recentlyWatched") << text("recentlyWatched") << none << "Series" << "Row"
                                         << "Recently watched in Series" << "Onlangs bekeken in Series";
        // An empty library is not treated as missing either; the title keeps its trailing space,
        // which the comparison includes.
        QTest::newRow("no library") << text("recentlyWatched") << none << "" << "Row"
                                    << "Recently watched in " << "Onlangs bekeken in ";
        // The fallback is used word for word in both languages, and the value and library are left
        // out.
        QTest::newRow("unknown kind") << text("trending") << text("x") << "Films" << "Trending now"
                                      << "Trending now" << "Trending now";
        QTest::newRow("unknown kind, empty fallback") << text("trending") << none << "Films" << ""
                                                      << "" << "";
        // A capital R is enough to make the kind unknown, so the fallback appears.
        QTest::newRow("kind compared exactly") << text("RecentlyReleased") << none << "Films" << "Row"
                                               << "Row" << "Row";
        // A value on its own does not select a title; without a kind the fallback is used.
        QTest::newRow("absent kind") << none << text("Comedy") << "Films" << "Row" << "Row" << "Row";
        // The genre is "%2" and the library "%1". Filling the placeholders one after the other
        // could replace the "%2" just inserted with the library, so this row fails unless both go
        // in as plain text.
        QTest::newRow("placeholders stay text") << text("topInGenre") << text("%2") << "%1" << ""
                                                << "Top %2 in %1" << "Top %2 in %1";
    }

    void recommendationTitles()
    {
        QFETCH(QVariant, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, library);
        QFETCH(QString, fallback);
        QFETCH(QString, en);
        QFETCH(QString, nl);
        // The QVariants become optionals here, so an absent column reaches the function as nullopt
        // and not as an empty string.
        QCOMPARE(recommendationTitle(LEn::instance(), optional(kind), optional(value), library, fallback), en);
        QCOMPARE(recommendationTitle(LNl::instance(), optional(kind), optional(value), library, fallback), nl);
    }
};

// The class is declared in this source file, so the moc output included below has to stay for its
// Q_OBJECT code to be built.
ORVELO_TEST_GUILESS_MAIN(TestErrorText)
#include "test_error_text.moc"
