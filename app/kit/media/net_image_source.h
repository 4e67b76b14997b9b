#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The image source of a server image for the view that shows it: the
// address of an image kind and path (ImageAddress) made absolute with the
// Api in scope at the view: the nearest linked-server scope's, else the
// session's.
//
//   source: ImageAddress.base, Kit.NetImageSource.source(image, "thumb", card.poster)
//
// "" when there is nothing to load: no path, an unusable path, no Api. The
// scope is read without a dependency; reading ImageAddress.base in the
// binding makes it follow the server's address.
class NetImageSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static NetImageSource &instance();
    static NetImageSource *create(QQmlEngine *, QJSEngine *);

    // `path` may be undefined or null (no path).
    Q_INVOKABLE QString source(QObject *context, const QString &kind, const QVariant &path) const;
    // A source (as above; "" stays "") whose picture is cut to its box and
    // has its corners rounded by `radius` of the box's `width`: shown with
    // rounded corners without a mask.
    Q_INVOKABLE QString rounded(const QString &source, double radius, double width) const;

private:
    NetImageSource() = default;
};
