#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// What a profile's avatar shows: one of eight colours chosen by the
// profile's avatar number, and the first character of its name.
//
//   color: Kit.AvatarLook.color(profile.avatar)
//   text: Kit.AvatarLook.initial(profile.name)
//   font: Kit.AvatarLook.font(size / 2)
class AvatarLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static AvatarLook &instance();
    static AvatarLook *create(QQmlEngine *, QJSEngine *);

    // Colour number `avatar` modulo 8 (never negative: -3 is colour 5).
    static QColor colorOf(qint64 avatar);
    // The first grapheme cluster of the name in upper case (a whole emoji,
    // a letter with its combining marks), or "?" for an empty name.
    static QString initialOf(const QString &name);

    // The initial's font at a pixel size: BigShoulders, weight 900, with
    // the colour emoji font as its first fallback (so an emoji initial is
    // drawn in colour, not as another font's outline).
    static QFont fontOf(int pixelSize);

    Q_INVOKABLE QColor color(double avatar) const;
    Q_INVOKABLE QFont font(double pixelSize) const;
    Q_INVOKABLE QString initial(const QString &name) const { return initialOf(name); }

private:
    AvatarLook() = default;
};
