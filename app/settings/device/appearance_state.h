#pragma once

#include "core/nav/keyed_rows.h"
#include "settings/device/device_page_state.h"

#include <QtQml/qqmlregistration.h>

// The appearance page: the palettes as cards and the interface language.
// Both choices go through the session; a refused change keeps the one
// shown and says why in the message bar.
class AppearanceState : public DevicePageState
{
    Q_OBJECT
    QML_ELEMENT
    // One map per palette in the theme file's order: {id, name, dark,
    // palette (its colours), active}.
    Q_PROPERTY(QVariantList palettes READ palettes NOTIFY changed)
    // The same for the view, matched by id: a choice changes only the
    // marks, so the focused card stays.
    Q_PROPERTY(KeyedRows *paletteRows READ paletteRows CONSTANT)
    // The active language's code ("de" for an account language we do not
    // offer) and the offered ones {value, label}.
    Q_PROPERTY(QString language READ language NOTIFY changed)
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)

public:
    explicit AppearanceState(QObject *parent = nullptr);

    QVariantList palettes() const;
    KeyedRows *paletteRows() const { return m_paletteRows; }
    QString language() const;
    QVariantList languages() const;

    Q_INVOKABLE void setTheme(const QString &id);
    Q_INVOKABLE void setLanguage(const QString &code);

private:
    KeyedRows *m_paletteRows;
};
