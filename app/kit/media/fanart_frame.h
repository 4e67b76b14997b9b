#pragma once

#include "core/style/orvelo_palette.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class Palettes;

// The rules of the dark page frame with a backdrop (FanartScaffold).
class FanartFrame : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The dimming reaches its full strength at this scroll offset.
    static constexpr double fullDimOffset = 700;
    static constexpr double fullDim = 0.78;

    static FanartFrame &instance();
    static FanartFrame *create(QQmlEngine *, QJSEngine *);

    // The opacity of the ink layer over the backdrop at a scroll offset:
    // 0.78 x clamp(offset / 700, 0, 1).
    static double dimAt(double offset);
    // The frame's palette: the palette in force around it when that is
    // dark; else the palette "orvelo" of the theme file, and the built-in
    // one when that is missing or light.
    static OrveloPalette paletteFor(const OrveloPalette &around, const Palettes &palettes);

    Q_INVOKABLE double dim(double offset) const { return dimAt(offset); }
    // paletteFor with the session's palettes.
    Q_INVOKABLE OrveloPalette palette(const OrveloPalette &around) const;

private:
    FanartFrame() = default;
};
