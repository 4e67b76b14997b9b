// Trickplay thumbnails and the seek bar's painter: sheets fetched from the
// fake server with the Api's header and kept for the page, the one tile of
// a time cut from its sheet, and the painter's repaints.
#include "test_program.h"
#include "core/net/api.h"
#include "playback/seekbar/bar_painter.h"
#include "playback/seekbar/trickplay_frame_item.h"
#include "playback/seekbar/trickplay_sheets.h"
#include "signed_in_session.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtTest>

using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// 320 x 180 tiles, 10 x 10 to a sheet, one every 10 s.
Trickplay geometry()
{
    Trickplay trickplay;
    trickplay.interval = 10;
    trickplay.width = 320;
    trickplay.height = 180;
    trickplay.columns = 10;
    trickplay.rows = 10;
    trickplay.count = 250;
    return trickplay;
}

QColor tileColour(int tile)
{
    return QColor::fromHsv((tile * 47) % 360, 255, 255);
}

// A sheet whose every tile is one flat colour.
QByteArray sheetJpeg(int sheet)
{
    QImage image(3200, 1800, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int j = 0; j < 100; ++j)
        painter.fillRect(QRect((j % 10) * 320, (j / 10) * 180, 320, 180), tileColour(sheet * 100 + j));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

QImage render(TrickplayFrameItem &frame)
{
    QImage image(int(frame.width()), int(frame.height()), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    frame.paint(&painter);
    return image;
}

} // namespace

class TestTrickplayFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void drawsTheTileOfATime();
    void failedSheetDrawsNothing();
    void sheetsAreKeptAndDropped();
    void linkedServerSheets();
    void painterRepaintsOnChange();

private:
    std::unique_ptr<fixtures::SignedInSession> m_session;
};

void TestTrickplayFrame::init()
{
    m_session = std::make_unique<fixtures::SignedInSession>();
    for (int sheet = 0; sheet < 3; ++sheet)
        m_session->server().route("GET", u"/api/files/f%201/trickplay/%1.jpg"_s.arg(sheet),
                                  Reply::text(sheetJpeg(sheet), 200, "image/jpeg"));
}

void TestTrickplayFrame::cleanup()
{
    m_session.reset();
}

void TestTrickplayFrame::drawsTheTileOfATime()
{
    TrickplaySheets sheets(m_session->api(), u"f 1"_s, geometry());
    TrickplayFrameItem frame;
    frame.setWidth(160);
    frame.setSheets(&sheets);
    QCOMPARE(frame.implicitHeight(), 90.0);
    frame.setHeight(90);
    frame.setSeconds(125);
    QVERIFY(QTest::qWaitFor([&] { return frame.drawn(); }, 20000));
    // Thumbnail 12: sheet 0 at (640, 180).
    QCOMPARE(frame.sourceRect(), QRectF(640, 180, 320, 180));
    QImage image = render(frame);
    QVERIFY(near(image.pixelColor(80, 45), tileColour(12)));
    QVERIFY(near(image.pixelColor(2, 2), tileColour(12)));
    QVERIFY(near(image.pixelColor(157, 87), tileColour(12)));

    // The file id went into the path as one segment, with the header.
    const fixtures::RecordedRequest request = m_session->server().requests().last();
    QCOMPARE(request.path, u"/api/files/f%201/trickplay/0.jpg"_s);
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));

    // Thumbnail 100 is on the next sheet: the last tile stays meanwhile.
    frame.setSeconds(1005);
    QVERIFY(frame.drawn());
    QCOMPARE(frame.sourceRect(), QRectF(640, 180, 320, 180));
    QVERIFY(QTest::qWaitFor([&] { return frame.sourceRect() == QRectF(0, 0, 320, 180); }, 20000));
    QVERIFY(near(render(frame).pixelColor(80, 45), tileColour(100)));
}

void TestTrickplayFrame::failedSheetDrawsNothing()
{
    m_session->server().route("GET", "/api/files/f%201/trickplay/1.jpg", Reply::text("gone", 404));
    TrickplaySheets sheets(m_session->api(), u"f 1"_s, geometry());
    QSignalSpy failed(&sheets, &TrickplaySheets::sheetFailed);
    TrickplayFrameItem frame;
    frame.setSize(QSizeF(160, 90));
    frame.setSheets(&sheets);
    frame.setSeconds(5);
    QVERIFY(QTest::qWaitFor([&] { return frame.drawn(); }, 20000));
    frame.setSeconds(1005);
    QVERIFY(failed.wait(20000));
    QVERIFY(!frame.drawn());
    QCOMPARE(render(frame).pixelColor(80, 45).alpha(), 0);
    // A failed sheet is not asked for again.
    frame.setSeconds(1015);
    QTest::qWait(100);
    QCOMPARE(m_session->server().count(u"GET"_s, u"/api/files/f%201/trickplay/1.jpg"_s), 1);

    // A geometry without frames draws nothing and asks for nothing.
    Trickplay empty = geometry();
    empty.count = 0;
    TrickplaySheets none(m_session->api(), u"f 1"_s, empty);
    frame.setSheets(&none);
    QVERIFY(!frame.drawn());
    QCOMPARE(none.requests(), 0);
}

void TestTrickplayFrame::sheetsAreKeptAndDropped()
{
    TrickplaySheets sheets(m_session->api(), u"f 1"_s, geometry(), nullptr, 2);
    QSignalSpy ready(&sheets, &TrickplaySheets::sheetReady);
    auto load = [&](int sheet) {
        if (!sheets.sheet(sheet).isNull())
            return true;
        return QTest::qWaitFor([&] { return !sheets.sheet(sheet).isNull(); }, 20000);
    };
    QVERIFY(load(0));
    QVERIFY(load(1));
    // Asked for while it loads: one request.
    QVERIFY(sheets.sheet(2).isNull());
    QVERIFY(sheets.sheet(2).isNull());
    QVERIFY(load(2));
    QCOMPARE(sheets.requests(), 3);
    // Two are kept: 0 went first, 1 and 2 are still here.
    QVERIFY(!sheets.sheet(1).isNull());
    QVERIFY(!sheets.sheet(2).isNull());
    QCOMPARE(sheets.requests(), 3);
    QVERIFY(load(0));
    QCOMPARE(sheets.requests(), 4);
    // 1 was used before 2, so it went for 0.
    QVERIFY(!sheets.sheet(2).isNull());
    QCOMPARE(sheets.requests(), 4);
}

void TestTrickplayFrame::linkedServerSheets()
{
    const std::shared_ptr<Api> linked = Api::linked(m_session->api(), u"ls1"_s);
    m_session->server().route("GET", "/api/federation/ls1/api/files/f%201/trickplay/0.jpg",
                              Reply::text(sheetJpeg(0), 200, "image/jpeg"));
    TrickplaySheets sheets(linked, u"f 1"_s, geometry());
    QCOMPARE(sheets.address(0), linked->url(u"/api/files/f%201/trickplay/0.jpg"_s));
    QVERIFY(sheets.address(0).contains(u"/api/federation/ls1/api/files/"_s));
    QVERIFY(sheets.sheet(0).isNull());
    QVERIFY(QTest::qWaitFor([&] { return !sheets.sheet(0).isNull(); }, 20000));
    QCOMPARE(m_session->server().count(u"GET"_s, u"/api/federation/ls1/api/files/f%201/trickplay/0.jpg"_s), 1);
}

void TestTrickplayFrame::painterRepaintsOnChange()
{
    BarPainter painter;
    painter.setSize(QSizeF(1000, 25));
    const int start = painter.repaints();
    painter.setProgress(0.5);
    painter.setProgress(0.5);
    painter.setMarks({0.25, 0.5});
    painter.setMarks({0.25, 0.5});
    painter.setFocused(false);
    painter.setColour(Qt::white);
    QCOMPARE(painter.repaints(), start + 2);
    painter.setThickness(8);
    painter.setKnob(17);
    painter.setFocused(true);
    painter.setColour(Qt::red);
    QCOMPARE(painter.repaints(), start + 6);

    // Played part in the colour, marks dark over it, the track beyond.
    painter.setFocused(false);
    QImage image(1000, 25, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    painter.paint(&p);
    p.end();
    QCOMPARE(image.pixelColor(100, 12), QColor(Qt::red));
    QVERIFY(image.pixelColor(250, 12).red() < 120);
    QVERIFY(image.pixelColor(800, 12).red() < 80 && image.pixelColor(800, 12).green() > 20);
    // The knob stands out of the track at the progress.
    QCOMPARE(image.pixelColor(500, 5), QColor(Qt::red));
    QCOMPARE(image.pixelColor(400, 5), QColor(Qt::black));
}

ORVELO_TEST_MAIN(TestTrickplayFrame)
#include "test_trickplay_frame.moc"
