#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One colour palette: every colour of the client comes from one. Immutable
// once made. QML sees it as the value type `orveloPalette` (read-only
// properties: id, isDark and the fourteen colours).
struct OrveloPalette
{
    Q_GADGET
    QML_VALUE_TYPE(orveloPalette)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(bool isDark MEMBER isDark CONSTANT)
    Q_PROPERTY(QColor ink MEMBER ink CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor raised MEMBER raised CONSTANT)
    Q_PROPERTY(QColor hover MEMBER hover CONSTANT)
    Q_PROPERTY(QColor line MEMBER line CONSTANT)
    Q_PROPERTY(QColor lineStrong MEMBER lineStrong CONSTANT)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(QColor muted MEMBER muted CONSTANT)
    Q_PROPERTY(QColor subtle MEMBER subtle CONSTANT)
    Q_PROPERTY(QColor bulb MEMBER bulb CONSTANT)
    Q_PROPERTY(QColor bulbBright MEMBER bulbBright CONSTANT)
    Q_PROPERTY(QColor onBulb MEMBER onBulb CONSTANT)
    Q_PROPERTY(QColor onAir MEMBER onAir CONSTANT)
    Q_PROPERTY(QColor ok MEMBER ok CONSTANT)

public:
    QString id;
    bool isDark = true;
    QColor ink;        // page background
    QColor surface;    // card and panel background
    QColor raised;     // filled input fields, message bars
    QColor hover;      // hover and focused-button background
    QColor line;       // dividers and thin borders
    QColor lineStrong; // strong borders, field outlines, inactive switch tracks
    QColor text;       // main text
    QColor muted;      // secondary text, list row icons, field labels
    QColor subtle;     // tertiary text, hints, inactive switch thumbs
    QColor bulb;       // the accent: primary actions, focus borders, progress
    QColor bulbBright; // the bright accent
    QColor onBulb;     // text and icons on the accent
    QColor onAir;      // errors and live markers
    QColor ok;         // success

    // The built-in dark palette "orvelo", used wherever no other applies.
    static const OrveloPalette &builtIn();

    // A blend of two palettes at t (0: from, 1: to): every colour mixed
    // linearly; id and isDark are to's from the midpoint on.
    static OrveloPalette lerp(const OrveloPalette &from, const OrveloPalette &to, qreal t);

    bool operator==(const OrveloPalette &other) const;
    bool operator!=(const OrveloPalette &other) const { return !(*this == other); }
};
