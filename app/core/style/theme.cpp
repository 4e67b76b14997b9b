/*
 * Keeps a tree of attached themes in step with the object tree and passes palettes down it. Each
 * theme links to its nearest enclosing scope and is listed in that scope's m_below; a registry
 * maps objects to their themes for the walk upwards. A change recomputes one theme through update,
 * and cascade carries it down if the palette moved. When an object starts or stops being a scope,
 * the links themselves are stale, so resolveAll rebuilds them all. Signal handlers may run in the
 * middle of this, so walks use guarded copies.
 */
#include "core/style/theme.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantAnimation>
#include <QtQml/qqml.h>

namespace {

QHash<const QObject *, Theme *> &registry()
{
    static auto *themes = new QHash<const QObject *, Theme *>; // outlives every theme
    return *themes;
}

// Set while a rebuild waits in the event queue, so that tearing down many scopes costs one
// rebuild.
bool resolveQueued = false;

// The next object up from `object` on the way to its theme scope: a popup's
// content goes to the popup, a popup to the item it belongs to, an item to
// its visual parent (or its owner while it has none).
QObject *upFrom(const QObject *object)
{
    if (const auto *item = qobject_cast<const QQuickItem *>(object)) {
        QObject *owner = item->parent();
        // Most owners are items, and an item is never a popup: the cheap
        // pointer test first, the class name only for the rest (the walk
        // runs for every themed item made or moved).
        if (owner && !qobject_cast<QQuickItem *>(owner) && owner->inherits("QQuickPopup"))
            return owner;
        if (QQuickItem *parent = item->parentItem())
            return parent;
        return owner;
    }
    if (object->inherits("QQuickPopup")) {
        if (auto *parent = object->property("parent").value<QQuickItem *>())
            return parent;
    }
    return object->parent();
}

// Guards against a popup placed inside its own content.
constexpr int maxDepth = 4096;

} // namespace

// The theme is registered and linked before it computes its palette, because target reads the
// link. Nothing is below it yet, so there is no cascade.
Theme::Theme(QObject *attachee) : QObject(attachee), m_attachee(attachee)
{
    registry().insert(attachee, this);
    watchAttachee();
    setUp(scopeAbove(m_attachee));
    update(false);
}

Theme::~Theme()
{
    registry().remove(m_attachee);
    // Read before the links are cut; a theme that was no scope had nothing depending on it for its
    // palette.
    const bool wasScope = isScope();
    setUp(nullptr);
    for (Theme *below : std::as_const(m_below))
        below->m_up = nullptr;
    m_below.clear();
    if (wasScope && !resolveQueued && QCoreApplication::instance()) {
        // Whatever stood below finds its scope again once the tear-down is
        // over.
        resolveQueued = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                resolveQueued = false;
                resolveAll();
            },
            Qt::QueuedConnection);
    }
}

Theme *Theme::of(QObject *object, bool create)
{
    if (!object)
        return nullptr;
    if (Theme *theme = registry().value(object))
        return theme;
    if (!create)
        return nullptr;
    // Goes through the QML engine's attached object, so C++ and QML share one theme per object.
    if (auto *theme = qobject_cast<Theme *>(qmlAttachedPropertiesObject<Ov>(object, true)))
        return theme;
    return new Theme(object); // the QML types are not registered (plain C++)
}

Theme *Theme::scopeAbove(const QObject *object)
{
    if (!object)
        return nullptr;
    const auto &themes = registry();
    // Starts one step up, so the object's own theme is skipped; themes that are no scope are
    // passed over.
    QObject *current = upFrom(object);
    for (int depth = 0; current && depth < maxDepth; ++depth) {
        if (Theme *theme = themes.value(current); theme && theme->isScope())
            return theme;
        current = upFrom(current);
    }
    return nullptr;
}

void Theme::watchAttachee()
{
    if (auto *item = qobject_cast<QQuickItem *>(m_attachee)) {
        connect(item, &QQuickItem::parentChanged, this, &Theme::resolve);
        connect(item, &QQuickItem::windowChanged, this, &Theme::resolve);
        return;
    }
    // A popup, or any other object with a parent notification.
    const QMetaObject *meta = m_attachee->metaObject();
    // The signal is found by name at run time because the popup class is not known here; objects
    // without it are not followed when they move.
    const int signal = meta->indexOfSignal("parentChanged()");
    if (signal >= 0) {
        const int slot = metaObject()->indexOfSlot("resolve()");
        QMetaObject::connect(m_attachee, signal, this, slot);
    }
}

void Theme::resolve()
{
    setUp(scopeAbove(m_attachee));
    if (update(false))
        cascade();
}

// Changes both directions of the link together: leaves the old scope's m_below, then joins the new
// one's.
void Theme::setUp(Theme *up)
{
    if (m_up == up)
        return;
    if (m_up)
        m_up->m_below.remove(this);
    m_up = up;
    if (up)
        up->m_below.insert(this);
}

OrveloPalette Theme::target() const
{
    // An explicit palette wins over the one above, and the built-in one is last. With forceDark, a
    // light result is replaced by the built-in palette, a dark one is kept.
    const OrveloPalette &base = m_explicit ? *m_explicit : m_up ? m_up->m_palette : OrveloPalette::builtIn();
    if (m_forceDark && !base.isDark)
        return OrveloPalette::builtIn();
    return base;
}

bool Theme::update(bool animate)
{
    const OrveloPalette to = target();
    const bool running = m_animation && m_animation->state() == QAbstractAnimation::Running;
    // A running change already heading for this palette is left alone, so an unrelated rebuild
    // does not cut it short.
    if (running && to == m_to)
        return false;
    if (animate && m_changeDuration > 0 && to != (running ? m_to : m_palette)) {
        // The new change starts from what is shown now: interrupted at 30 percent, it continues
        // from that blend without a jump. The end points are stored before start because onTick
        // reads them.
        m_fromPalette = m_palette;
        m_fromTheme = m_themePalette;
        m_to = to;
        if (!m_animation) {
            m_animation = new QVariantAnimation(this);
            m_animation->setStartValue(0.0);
            m_animation->setEndValue(1.0);
            m_animation->setEasingCurve(QEasingCurve::Linear);
            connect(m_animation, &QVariantAnimation::valueChanged, this,
                    [this](const QVariant &value) { onTick(value.toReal()); });
        }
        m_animation->stop();
        m_animation->setDuration(m_changeDuration);
        m_animation->start();
        // Nothing is reported as moved yet; onTick cascades once the palette switches.
        return false;
    }
    if (running)
        m_animation->stop();
    return setInForce(to, to);
}

bool Theme::setInForce(const OrveloPalette &palette, const OrveloPalette &theme)
{
    const bool paletteMoved = palette != m_palette;
    const bool themeMoved = theme != m_themePalette;
    // Both members are stored before either signal, so a handler reading one sees the other up to
    // date as well.
    m_palette = palette;
    m_themePalette = theme;
    if (themeMoved)
        Q_EMIT themePaletteChanged();
    if (paletteMoved)
        Q_EMIT paletteChanged();
    return paletteMoved;
}

void Theme::cascade()
{
    // Copied with guarded pointers, since handlers may delete themes or change m_below during the
    // loop.
    const QList<QPointer<Theme>> below(m_below.cbegin(), m_below.cend());
    for (const QPointer<Theme> &theme : below) {
        if (theme && theme->update(false))
            theme->cascade();
    }
}

void Theme::refreshDown()
{
    // Unlike cascade, goes on down even if this palette did not move, since relinked themes below
    // may still be out of date.
    update(false);
    const QList<QPointer<Theme>> below(m_below.cbegin(), m_below.cend());
    for (const QPointer<Theme> &theme : below) {
        if (theme)
            theme->refreshDown();
    }
}

void Theme::onTick(qreal t)
{
    // With a duration of 200 ms the palette switches just after 100 ms, while the blend moves on
    // each tick.
    const OrveloPalette &palette = t > 0.5 ? m_to : m_fromPalette;
    if (setInForce(palette, OrveloPalette::lerp(m_fromTheme, m_to, t)))
        cascade();
}

void Theme::resolveAll()
{
    // Relinks every theme first, then recomputes from those with nothing above, so each reads a
    // parent that is already current.
    const QList<QPointer<Theme>> themes(registry().cbegin(), registry().cend());
    for (const QPointer<Theme> &theme : themes) {
        if (theme)
            theme->setUp(scopeAbove(theme->m_attachee));
    }
    for (const QPointer<Theme> &theme : themes) {
        if (theme && !theme->m_up)
            theme->refreshDown();
    }
}

void Theme::setPalette(const OrveloPalette &palette)
{
    if (m_explicit && *m_explicit == palette)
        return;
    const bool had = m_explicit.has_value();
    const bool wasScope = isScope();
    m_explicit = palette;
    // A new scope has no themes linked to it yet; those beneath still point past it.
    if (!wasScope) {
        resolveAll();
        return;
    }
    // A first explicit palette applies at once; replacing an earlier one may animate.
    if (update(had))
        cascade();
}

void Theme::resetPalette()
{
    if (!m_explicit)
        return;
    m_explicit.reset();
    // With forceDark still on, this remains a scope and its links stay valid.
    if (!isScope()) {
        resolveAll();
        return;
    }
    if (update(false))
        cascade();
}

void Theme::setForceDark(bool on)
{
    if (m_forceDark == on)
        return;
    const bool wasScope = isScope();
    m_forceDark = on;
    Q_EMIT forceDarkChanged();
    // If a palette is set explicitly, the object is a scope either way and a plain update is
    // enough.
    if (wasScope != isScope()) {
        resolveAll();
        return;
    }
    if (update(false))
        cascade();
}

void Theme::setChangeDuration(int ms)
{
    // Negative times become 0, which means no animation; a change already running keeps its
    // duration.
    ms = std::max(0, ms);
    if (m_changeDuration == ms)
        return;
    m_changeDuration = ms;
    Q_EMIT changeDurationChanged();
}

OrveloPalette ov(const QObject *object)
{
    // Looks up without creating a theme. A null object matches nothing and gets the built-in
    // palette.
    if (Theme *own = registry().value(object))
        return own->palette();
    if (Theme *scope = Theme::scopeAbove(object))
        return scope->palette();
    return OrveloPalette::builtIn();
}
