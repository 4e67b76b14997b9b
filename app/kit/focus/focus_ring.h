#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The colour of a focus ring. A ring in the accent colour disappears on an
// element that is itself filled with the accent (a selected chip, tab or
// row): there the ring takes the alternative colour (the text colour, as
// on a filled button), so the focused element always shows a ring that
// stands out from its own fill.
//
//   border.color: Kit.FocusRing.against(fill, Ov.bulb, Ov.text)
class FocusRing : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // `ring` where it stands out from `fill`, else `alternative`.
    Q_INVOKABLE static QColor against(const QColor &fill, const QColor &ring, const QColor &alternative);
    // Whether a ring of `ring` shows against `fill`: the fill is mostly
    // transparent, or the two colours lie well apart.
    Q_INVOKABLE static bool standsOut(const QColor &ring, const QColor &fill);
};
