#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Api;

// Where a server image is: the address of an image kind and path, and the
// image source that loads it through ImageProvider.
//
// In QML (the singleton ImageAddress of Orvelo.Core):
//     source: ImageAddress.base, ImageAddress.source("thumb", card.poster)
//     source: ImageAddress.base, ImageAddress.directSource("/api/photos/7/view")
// Both answer "" when there is nothing to load (no path, an unusable path,
// no Api); the view then shows its placeholder. An Api object may be passed
// last (a linked server's); without one the session's is used. Reading
// `base` in the binding makes it re-evaluate when the server's address
// moves or a server is attached or dropped.
class ImageAddress : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString base READ base NOTIFY baseChanged)

public:
    explicit ImageAddress(QObject *parent = nullptr);

    // The request path of an image: `path` itself when it begins with
    // "/api/", else "/api/images/" + kind + path (nothing added between
    // them). None for an empty path or one with "." or ".." segments,
    // back-slashes or control characters.
    static std::optional<QString> pathOf(const QString &kind, const QString &path);
    // The cached image source of a kind and path ("" as above).
    static QString sourceOf(const Api *api, const QString &kind, const QString &path);
    // The uncached image source of a path of the server ("" as above).
    static QString directSourceOf(const Api *api, const QString &path);

    Q_INVOKABLE QString source(const QString &kind, const QString &path, QObject *api = nullptr) const;
    Q_INVOKABLE QString directSource(const QString &path, QObject *api = nullptr) const;

    // The base address of the session's Api; "" without one.
    QString base() const { return m_base; }

Q_SIGNALS:
    void baseChanged();

private:
    void refresh();
    const Api *apiOf(QObject *api) const;

    QString m_base;
};
