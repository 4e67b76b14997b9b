#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>

class Api;

// One chapter of a file's timeline.
struct Chapter
{
    double start = 0; // seconds
    std::optional<QString> title;
};

// Where one thumbnail of the trickplay sheets lies: the sheet (counted from
// 0) and the pixel offset of its top-left corner on that sheet.
struct TrickplayFrame
{
    int sheet = 0;
    int x = 0;
    int y = 0;
    bool operator==(const TrickplayFrame &) const = default;
};

// The geometry of a file's trickplay thumbnails: one every `interval`
// seconds, `width` x `height` pixels, packed row by row into sheets of
// `columns` x `rows` tiles (/api/files/<fileId>/trickplay/<sheet>.jpg).
struct Trickplay
{
    double interval = 0;
    int width = 0;
    int height = 0;
    int columns = 0;
    int rows = 0;
    int count = 0;

    // Throws MalformedAnswer when a number is missing or is no number.
    static Trickplay fromJson(const QJsonObject &object);
    // Whether every number is above 0, so that frame() has an answer.
    bool usable() const;
    // The thumbnail for a position in seconds; a position before the start
    // gives the first, one past the last thumbnail the last. Only for a
    // usable() geometry.
    TrickplayFrame frame(double seconds) const;
};

// What the server knows about positions in one file: its chapters, in
// answer order, and its trickplay geometry.
struct Timeline
{
    QList<Chapter> chapters;
    std::optional<Trickplay> trickplay;

    // Throws MalformedAnswer for an answer of the wrong shape. A trickplay
    // geometry with a number of 0 or less is left out (it has no frames).
    static Timeline fromJson(const QJsonObject &object);
    // GET /api/files/<fileId>/timeline. None when the file has neither
    // chapters nor thumbnails, and for any failure: without an answer the
    // player simply has no chapters and no thumbnails.
    static QCoro::Task<std::optional<Timeline>> load(std::shared_ptr<Api> api, QString fileId);
};

Q_DECLARE_METATYPE(Timeline)
