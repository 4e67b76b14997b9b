#pragma once

#include "core/style/orvelo_palette.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class QVariantAnimation;

// The theme in force at one object: the attached object behind `Ov`.
//
// Reading (any item, any QML object):
//   color: Ov.surface            // a colour of the palette in force here
//   visible: Ov.isDark
//   property orveloPalette p: Ov.palette
//
// Setting (makes the object a theme scope for itself and everything below
// it, like the toolkit's own attached styles):
//   Ov.palette: Session.palette  // this palette here and below
//   Ov.changeDuration: 200       // a change of it takes 200 ms (linear)
//   Ov.forceDark: true           // the palette from above when it is dark,
//                                // else the built-in one (VideoTheme)
//
// The palette in force is found from the nearest enclosing scope: up the
// visual parents, and from a popup's content to the item the popup belongs
// to. Outside every scope it is the built-in palette. An object finds its
// scope again when it moves to another parent or window and whenever a
// scope is set, reset or dropped. One limit, as with the toolkit's own
// attached styles: when an item between an object and its scope moves to
// another scope inside the same window, the object keeps the old palette
// until one of those happens.
//
// While a change of an explicitly set palette runs (changeDuration > 0),
// `palette` and the colours switch at the midpoint and `themePalette`
// blends every colour linearly over the whole time; the app's
// toolkit-level colours (background, Material settings) follow
// themePalette. Below the changing scope themePalette equals palette.
class Theme : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(OrveloPalette palette READ palette WRITE setPalette RESET resetPalette NOTIFY paletteChanged)
    Q_PROPERTY(bool forceDark READ forceDark WRITE setForceDark NOTIFY forceDarkChanged)
    Q_PROPERTY(int changeDuration READ changeDuration WRITE setChangeDuration NOTIFY changeDurationChanged)
    Q_PROPERTY(OrveloPalette themePalette READ themePalette NOTIFY themePaletteChanged)
    Q_PROPERTY(QString id READ id NOTIFY paletteChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY paletteChanged)
    Q_PROPERTY(QColor ink READ ink NOTIFY paletteChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY paletteChanged)
    Q_PROPERTY(QColor raised READ raised NOTIFY paletteChanged)
    Q_PROPERTY(QColor hover READ hover NOTIFY paletteChanged)
    Q_PROPERTY(QColor line READ line NOTIFY paletteChanged)
    Q_PROPERTY(QColor lineStrong READ lineStrong NOTIFY paletteChanged)
    Q_PROPERTY(QColor text READ text NOTIFY paletteChanged)
    Q_PROPERTY(QColor muted READ muted NOTIFY paletteChanged)
    Q_PROPERTY(QColor subtle READ subtle NOTIFY paletteChanged)
    Q_PROPERTY(QColor bulb READ bulb NOTIFY paletteChanged)
    Q_PROPERTY(QColor bulbBright READ bulbBright NOTIFY paletteChanged)
    Q_PROPERTY(QColor onBulb READ onBulb NOTIFY paletteChanged)
    Q_PROPERTY(QColor onAir READ onAir NOTIFY paletteChanged)
    Q_PROPERTY(QColor ok READ ok NOTIFY paletteChanged)

public:
    explicit Theme(QObject *attachee);
    ~Theme() override;

    // The theme attached to an object; made when `create` is set.
    static Theme *of(QObject *object, bool create = false);

    const OrveloPalette &palette() const { return m_palette; }
    void setPalette(const OrveloPalette &palette);
    void resetPalette();
    bool forceDark() const { return m_forceDark; }
    void setForceDark(bool on);
    int changeDuration() const { return m_changeDuration; }
    void setChangeDuration(int ms);
    const OrveloPalette &themePalette() const { return m_themePalette; }
    // Whether this object sets a palette or forces a dark one.
    bool isScope() const { return m_explicit.has_value() || m_forceDark; }

    QString id() const { return m_palette.id; }
    bool isDark() const { return m_palette.isDark; }
    QColor ink() const { return m_palette.ink; }
    QColor surface() const { return m_palette.surface; }
    QColor raised() const { return m_palette.raised; }
    QColor hover() const { return m_palette.hover; }
    QColor line() const { return m_palette.line; }
    QColor lineStrong() const { return m_palette.lineStrong; }
    QColor text() const { return m_palette.text; }
    QColor muted() const { return m_palette.muted; }
    QColor subtle() const { return m_palette.subtle; }
    QColor bulb() const { return m_palette.bulb; }
    QColor bulbBright() const { return m_palette.bulbBright; }
    QColor onBulb() const { return m_palette.onBulb; }
    QColor onAir() const { return m_palette.onAir; }
    QColor ok() const { return m_palette.ok; }

    // The nearest scope above an object (not the object's own), or none.
    static Theme *scopeAbove(const QObject *object);

Q_SIGNALS:
    void paletteChanged();
    void forceDarkChanged();
    void changeDurationChanged();
    void themePaletteChanged();

private:
    void watchAttachee();
    // Finds the scope above again and recomputes.
    Q_SLOT void resolve();
    void setUp(Theme *up);
    // The palette this object's subtree gets, from the explicit palette or
    // the one above, with forceDark applied.
    OrveloPalette target() const;
    // Recomputes the palette in force (starting a change when `animate` and
    // a change time is set); true when it moved.
    bool update(bool animate);
    bool setInForce(const OrveloPalette &palette, const OrveloPalette &theme);
    // The themes below take a moved palette.
    void cascade();
    // This theme and everything below recompute.
    void refreshDown();
    void onTick(qreal t);
    // Every theme finds its scope again (a scope came, went or moved).
    static void resolveAll();

    QObject *m_attachee;
    QPointer<Theme> m_up;
    QSet<Theme *> m_below; // a set: a scope can hold thousands, and items come and go
    std::optional<OrveloPalette> m_explicit;
    bool m_forceDark = false;
    int m_changeDuration = 0;
    OrveloPalette m_palette = OrveloPalette::builtIn();
    OrveloPalette m_themePalette = OrveloPalette::builtIn();
    // A running change: from what, to what.
    QVariantAnimation *m_animation = nullptr;
    OrveloPalette m_fromPalette;
    OrveloPalette m_fromTheme;
    OrveloPalette m_to;
};

// The attaching type of Theme: `Ov.<property>` in QML.
class Ov : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Ov is an attached property: Ov.palette, Ov.bulb, ...")
    QML_ATTACHED(Theme)

public:
    static Theme *qmlAttachedProperties(QObject *object) { return new Theme(object); }
};

// The palette in force at an object (C++ side of `Ov.palette`).
OrveloPalette ov(const QObject *object);
