// The host program's portable rules: the engine project it describes, the
// window's scale for a monitor, and how command-line arguments are read
// and handed on (the Windows conversions themselves are tested under wine).
#include "test_program.h"
#include "engine_project.h"
#include "entry_arguments.h"
#include "window_geometry.h"

#include <QtTest>

using namespace orvelo::host;

namespace {

// Stands in for the system's conversion: records the lengths it was asked
// for and fails on a text that starts with '!'.
struct RecordingConversion
{
    // Points at the caller's vector, so copies of this object share one log and the const call
    // operator can still add to it. The vector must outlive them.
    std::vector<std::size_t> *lengths;

    // The result has one 'x' per unit asked for, so its size alone shows which length was passed
    // in.
    std::optional<std::string> operator()(const char16_t *text, std::size_t length) const
    {
        lengths->push_back(length);
        // Reads the first unit without looking at the length, so the text may not be null.
        if (text[0] == u'!')
            return std::nullopt;
        return std::string(length, 'x');
    }
};

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name.
class TestHostCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void projectFromDataFolder()
    {
        const EngineProject project = EngineProject::fromDataFolder("data");
        QCOMPARE(project.applicationLibraryPath, std::string("data/app.so"));
        QCOMPARE(project.icuDataPath, std::string("data/icudtl.dat"));
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // check.
        QCOMPARE(project.assetsPath.rfind("data/", 0), 0u);
        // "data/" is 5 characters long, so a longer path must name something inside the folder.
        QVERIFY(project.assetsPath.size() > 5);
        QVERIFY(project.entryArguments.empty());
    }

    void scale_data()
    {
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<QList<int>>("geometry");
        QTest::newRow("96: as given") << 96u << QList<int>{10, 10, 1440, 900};
        // 120 / 96 is 1.25: 10 becomes 12.5 and loses its fraction, 1440 becomes 1800 and 900
        // becomes 1125.
        QTest::newRow("120: 12.5 truncated to 12") << 120u << QList<int>{12, 12, 1800, 1125};
        QTest::newRow("144") << 144u << QList<int>{15, 15, 2160, 1350};
        QTest::newRow("168: 17.5 and 1575") << 168u << QList<int>{17, 17, 2520, 1575};
        // The factor is 0.75, so 10 gives 7.5 and then 7; a scale held at 1 or above would fail
        // here.
        QTest::newRow("72: below 96 shrinks") << 72u << QList<int>{7, 7, 1080, 675};
    }
    void scale()
    {
        QFETCH(unsigned, dpi);
        QFETCH(QList<int>, geometry);
        const WindowGeometry scaled = scaledWindowGeometry({10, 10, 1440, 900}, dpi);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QList<int>{scaled.x, scaled.y, scaled.width, scaled.height}), geometry);
    }

    void utf8Argument_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<bool>("fails");
        // The length the conversion must be asked for; -1 means it must not be called at all.
        QTest::addColumn<int>("converted");
        QTest::addColumn<int>("resultLength");
        QTest::newRow("empty: not converted") << 0 << false << -1 << 0;
        QTest::newRow("short") << 5 << false << 5 << 5;
        QTest::newRow("at the limit") << 32767 << false << 32767 << 32767;
        // The cut happens before the conversion: it is asked for 32767 units, not 40000.
        QTest::newRow("40,000 units: the first 32,767") << 40000 << false << 32767 << 32767;
        QTest::newRow("failed conversion: empty") << 5 << true << 5 << 0;
    }
    void utf8Argument()
    {
        QFETCH(int, units);
        QFETCH(bool, fails);
        QFETCH(int, converted);
        QFETCH(int, resultLength);
        std::u16string text(std::size_t(units), u'a');
        // Needs at least one unit to overwrite, so a failing row must have a length above 0.
        if (fails)
            text[0] = u'!';
        std::vector<std::size_t> lengths;
        const std::string result = orvelo::host::utf8Argument(text.c_str(), RecordingConversion{&lengths});
        QCOMPARE(int(result.size()), resultLength);
        if (converted < 0)
            QVERIFY(lengths.empty());
        else
            QCOMPARE(lengths, std::vector<std::size_t>{std::size_t(converted)});
    }

    void noTextIsEmpty()
    {
        std::vector<std::size_t> lengths;
        // The cast gives the null pointer a character type, which a bare nullptr lacks.
        QCOMPARE(orvelo::host::utf8Argument(static_cast<const char16_t *>(nullptr), RecordingConversion{&lengths}),
                 std::string());
        QVERIFY(lengths.empty());
    }

    void argumentsAfterProgramName()
    {
        std::u16string program = u"orvelo.exe", first = u"a", bad = u"!", last = u"ccc";
        // The array borrows the strings' buffers, so they must stay alive and unchanged in size
        // while it is used.
        char16_t *argv[] = {program.data(), first.data(), bad.data(), last.data()};
        std::vector<std::size_t> lengths;
        // Wraps the two-argument conversion into one that takes just the text, so every argument
        // passes through utf8Argument as well.
        const auto toUtf8 = [&lengths](const char16_t *text) {
            return orvelo::host::utf8Argument(text, RecordingConversion{&lengths});
        };
        // Order and count kept; the one that fails to convert stays, empty.
        QCOMPARE(orvelo::host::argumentsAfterProgramName(argv, 4, toUtf8),
                 (std::vector<std::string>{"x", "", "xxx"}));
        // A count of 1 is the program name alone, which leaves nothing to hand on.
        QVERIFY(orvelo::host::argumentsAfterProgramName(argv, 1, toUtf8).empty());
        // A command line that could not be split.
        QVERIFY(orvelo::host::argumentsAfterProgramName(static_cast<char16_t **>(nullptr), 3, toUtf8).empty());
    }
};

ORVELO_TEST_GUILESS_MAIN(TestHostCore)
#include "test_host_core.moc"
