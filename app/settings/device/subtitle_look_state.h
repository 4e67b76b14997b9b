#pragma once

#include "settings/device/device_page_state.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

// The subtitle style page and its preview: size, colour, position and
// background, each written at once through the player settings.
class SubtitleLookState : public DevicePageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString size READ size NOTIFY changed)
    Q_PROPERTY(QVariantList sizes READ sizes NOTIFY changed)
    Q_PROPERTY(double scale READ scale NOTIFY changed)
    // The five colours in order: {color, marked}; only the stored colour is
    // marked (none when it is another).
    Q_PROPERTY(QVariantList swatches READ swatches NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(QString position READ position NOTIFY changed)
    Q_PROPERTY(QVariantList positions READ positions NOTIFY changed)
    Q_PROPERTY(bool background READ background NOTIFY changed)

public:
    explicit SubtitleLookState(QObject *parent = nullptr);

    QString size() const;
    QVariantList sizes() const;
    double scale() const;
    QVariantList swatches() const;
    QColor color() const;
    QString position() const;
    QVariantList positions() const;
    bool background() const;

    Q_INVOKABLE void setSize(const QString &name);
    Q_INVOKABLE void setColor(const QColor &color);
    Q_INVOKABLE void setPosition(const QString &name);
    Q_INVOKABLE void setBackground(bool on);

    // The sample line's font size in a preview of that height: 0.16 of it,
    // times the size's scale.
    Q_INVOKABLE double sampleSize(double previewHeight) const;
};
