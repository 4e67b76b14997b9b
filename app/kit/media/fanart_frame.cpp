/*
 * Works out how strongly a backdrop is dimmed as the page scrolls, and which dark palette the
 * frame uses over it.
 */
#include "kit/media/fanart_frame.h"

#include "core/nav/qml_singleton.h"

#include "core/style/palettes.h"
#include "core/session/session.h"

#include <algorithm>
#include <cmath>

FanartFrame &FanartFrame::instance()
{
    static FanartFrame frame;
    return frame;
}

FanartFrame *FanartFrame::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

double FanartFrame::dimAt(double offset)
{
    // std::clamp would hand NaN on to the opacity.
    if (std::isnan(offset))
        return 0;
    // Offset 350 gives 0.78 x 0.5 = 0.39; negative offsets give 0.
    return fullDim * std::clamp(offset / fullDimOffset, 0.0, 1.0);
}

OrveloPalette FanartFrame::paletteFor(const OrveloPalette &around, const Palettes &palettes)
{
    if (around.isDark)
        return around;
    const OrveloPalette orvelo = palettes.byId(QStringLiteral("orvelo"));
    return orvelo.isDark ? orvelo : OrveloPalette::builtIn();
}

OrveloPalette FanartFrame::palette(const OrveloPalette &around) const
{
    // A QML singleton: it stands in no page, so in no scope.
    const Session *session = Session::instance();
    // With no session, a default-constructed Palettes is searched instead.
    return paletteFor(around, session ? session->palettes() : Palettes());
}
