#pragma once

#include "playback/engine/playback_records.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class L;

// The text of the statistics panel: its readings of libmpv, the number
// formats, the server's reasons and the sections the panel shows and
// copies. Everything here is a function of its inputs.
namespace NerdStats {

// The libmpv properties read on every tick, in this order.
QStringList propertyNames();

// One reading of the properties (only those that had a value).
struct Sample
{
    QMap<QString, QString> values;

    // The property's text as a number; none when absent or not a number.
    std::optional<double> n(const QString &name) const;
    int width() const;
    int height() const;
    std::optional<double> fps() const;
    int frames() const;
    int dropped() const;
    std::optional<double> buffer() const;
    // Video plus audio bit rate (bits per second); none when both are missing.
    std::optional<double> bitrate() const;
    // The cache speed in bits per second when above 0.
    std::optional<double> network() const;
    // The hardware decoder in use; none for "no" or nothing.
    std::optional<QString> hwdec() const;
};

// One row: label, value and a note (empty for none).
struct Row
{
    QString label;
    QString value;
    QString note;
};

struct Section
{
    QString title;
    QList<Row> rows;
};

// What the sections are built from.
struct Inputs
{
    StreamStart stream;
    PlayableFile file;
    bool badCodec = false;
    double position = 0;      // the player's current position (seconds)
    QSize screen;             // the view in physical pixels
    std::optional<Sample> last;
    std::optional<QJsonObject> server;
    std::optional<double> latencyMs;
};

// Rounds to the nearest integer, halves away from zero.
qint64 roundHalfAway(double value);
QString mbps(double bitsPerSecond);
QString kbps(double bitsPerSecond);
QString codec(const std::optional<QString> &name);
QString method(const L &l, const QString &method);
// One reason of the stream start, in words.
QString reason(const L &l, const QString &reason, const PlayableFile &file, bool badCodec);
QString videoReason(const L &l, const QString &value, const PlayableFile &file, bool badCodec);
QString frameRate(double fps);
// "1 of 200 (0.50%)".
QString droppedText(const L &l, int dropped, int frames);

QList<Section> sections(const L &l, const Inputs &inputs);
// The sections as plain text, headed by the panel's name.
QString copyText(const QList<Section> &sections);

// The bit-rate history keeps this many values.
constexpr int historySize = 60;
// Appends a tick's rate (its bit rate, else its network speed) to the
// history; true when one was added.
bool record(QList<double> &history, const Sample &sample);
// The points of the graph in a box of `width` by `height`, oldest first;
// none with fewer than 2 samples.
QList<QPointF> graphPoints(const QList<double> &samples, double width, double height);

} // namespace NerdStats
