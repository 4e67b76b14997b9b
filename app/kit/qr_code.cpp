/*
 * Draws a text as a QR code, with encoding kept apart from painting. A changed text or level runs
 * encode(), which stores the code as a square grid of modules and asks for a repaint; a changed
 * colour only repaints. paint() reads the grid through dark() and scales it to the item. A size of
 * 0 means there is no code, and then nothing is drawn.
 */
#include "kit/qr_code.h"

#include <QPainter>
#include <qrcodegen.hpp>

QrCode::QrCode(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
}

void QrCode::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    encode();
}

void QrCode::setLevel(Level level)
{
    if (m_level == level)
        return;
    m_level = level;
    encode();
}

void QrCode::encode()
{
    // Indexed by the number of the Level, so this order must match that enum's.
    static constexpr qrcodegen::QrCode::Ecc eccOf[] = {
        qrcodegen::QrCode::Ecc::LOW, qrcodegen::QrCode::Ecc::MEDIUM,
        qrcodegen::QrCode::Ecc::QUARTILE, qrcodegen::QrCode::Ecc::HIGH};
    // The old grid goes first, so an empty or too long text leaves no stale code.
    m_size = 0;
    m_modules.clear();
    if (!m_text.isEmpty()) {
        try {
            // encodeText may raise the level when that costs no size; the
            // asked level is the least.
            const auto code = qrcodegen::QrCode::encodeText(m_text.toUtf8().constData(),
                                                            eccOf[int(m_level)]);
            m_size = code.getSize();
            m_modules.resize(size_t(m_size) * size_t(m_size));
            for (int y = 0; y < m_size; ++y)
                for (int x = 0; x < m_size; ++x)
                    m_modules[size_t(y) * size_t(m_size) + size_t(x)] = code.getModule(x, y);
        } catch (const qrcodegen::data_too_long &) {
            m_size = 0;
        }
    }
    Q_EMIT textChanged();
    update();
}

void QrCode::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

bool QrCode::dark(int x, int y) const
{
    return x >= 0 && y >= 0 && x < m_size && y < m_size
           && m_modules[size_t(y) * size_t(m_size) + size_t(x)];
}

void QrCode::paint(QPainter *painter)
{
    if (m_size == 0)
        return;
    const qreal side = qMin(width(), height());
    // A 21-module code in an item 210 wide and 250 high gets a side of 210, modules of 10, left 0
    // and top 20.
    const qreal module = side / m_size;
    const qreal left = (width() - side) / 2;
    const qreal top = (height() - side) / 2;
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            // Light modules and a margin are not painted, so what lies behind the item must supply
            // them.
            if (dark(x, y))
                // A hair of overlap keeps hairlines from showing between
                // modules at fractional sizes.
                painter->drawRect(QRectF(left + x * module, top + y * module, module + 0.5, module + 0.5));
        }
    }
}
