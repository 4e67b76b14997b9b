#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <vector>

// A QR code of a text, drawn in dark modules on a transparent ground,
// scaled to the item's smaller side, at an error-correction level (medium
// unless told).
class QrCode : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(Level level READ level WRITE setLevel NOTIFY textChanged)
    Q_PROPERTY(int modules READ modules NOTIFY textChanged)

public:
    enum class Level { Low, Medium, Quartile, High };
    Q_ENUM(Level)

    explicit QrCode(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    Level level() const { return m_level; }
    void setLevel(Level level);
    // Modules per side; 0 when there is no text or it does not fit a code.
    int modules() const { return m_size; }
    bool dark(int x, int y) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();
    void colorChanged();

private:
    void encode();

    QString m_text;
    Level m_level = Level::Medium;
    QColor m_color = Qt::black;
    int m_size = 0;
    std::vector<bool> m_modules;
};
