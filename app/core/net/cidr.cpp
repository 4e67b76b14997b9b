/*
 * Turns the text of a network prefix into address bytes and a bit length, and tests addresses
 * against it. Cidr::parse() cuts off the comment and the length, and a colon in the address part
 * decides between the IPv6 and the IPv4 reader. contains() brings the tested address into the same
 * byte form, most significant byte first, and compares only the prefix bits. The byte count alone,
 * 4 or 16, tells the families apart.
 */
#include "core/net/cidr.h"

#include <QHostAddress>
#include <QList>

namespace {

// A run of ASCII digits, nothing else; none when empty or longer than
// maxDigits.
std::optional<int> decimal(QStringView text, qsizetype maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // maxDigits keeps this from overflowing: both callers pass 3, so the value is at most 999.
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// Exactly four decimal groups of 0..255 separated by ".". QHostAddress is
// not used here: it accepts "10.1" and reads "010.1.1.1" as octal.
std::optional<QByteArray> parseIpv4(QStringView text)
{
    const QList<QStringView> groups = text.split(u'.');
    if (groups.size() != 4)
        return std::nullopt;
    QByteArray bytes;
    for (const QStringView group : groups) {
        const auto value = decimal(group, 3);
        if (!value || *value > 255)
            return std::nullopt;
        bytes.append(char(*value));
    }
    return bytes;
}

std::optional<QByteArray> parseIpv6(QStringView text)
{
    QHostAddress address;
    // A scoped address such as "fe80::1%eth0" is refused, since the 16 bytes have no place for the
    // scope.
    if (!address.setAddress(text.toString()) || address.protocol() != QAbstractSocket::IPv6Protocol
        || !address.scopeId().isEmpty())
        return std::nullopt;
    const Q_IPV6ADDR raw = address.toIPv6Address();
    return QByteArray(reinterpret_cast<const char *>(raw.c), 16);
}

// Empty for a null address, which contains() then turns down because the size fits no network.
QByteArray rawBytes(const QHostAddress &address)
{
    bool isV4 = false;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 v4 = address.toIPv4Address(&isV4);
        if (!isV4)
            return {};
        const char bytes[4] = {char(v4 >> 24), char(v4 >> 16), char(v4 >> 8), char(v4)};
        return QByteArray(bytes, 4);
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        const Q_IPV6ADDR raw = address.toIPv6Address();
        return QByteArray(reinterpret_cast<const char *>(raw.c), 16);
    }
    return {};
}

} // namespace

std::optional<Cidr> Cidr::parse(QStringView text)
{
    const qsizetype hash = text.indexOf(u'#');
    const QStringView entry = (hash < 0 ? text : text.left(hash)).trimmed();
    const QList<QStringView> parts = entry.split(u'/');
    if (parts.size() > 2)
        return std::nullopt;

    const QStringView addressText = parts.at(0).trimmed();
    const std::optional<QByteArray> bytes = addressText.contains(u':') ? parseIpv6(addressText)
                                                                       : parseIpv4(addressText);
    if (!bytes)
        return std::nullopt;

    const int bits = int(bytes->size()) * 8;
    int length = bits;
    if (parts.size() == 2) {
        const auto value = decimal(parts.at(1).trimmed(), 3);
        if (!value)
            return std::nullopt;
        length = *value;
    }
    if (length < 0 || length > bits)
        return std::nullopt;
    return Cidr(*bytes, length);
}

bool Cidr::contains(const QHostAddress &address) const
{
    QByteArray bytes = rawBytes(address);
    if (bytes.size() == 16 && m_bytes.size() == 4) {
        static const QByteArray mappedPrefix = QByteArray(10, '\0') + QByteArray(2, '\xff');
        if (bytes.startsWith(mappedPrefix))
            bytes = bytes.right(4);
    }
    if (bytes.size() != m_bytes.size())
        return false;

    int remaining = m_prefixLength;
    for (qsizetype i = 0; i < bytes.size() && remaining > 0; ++i) {
        const int m = std::min(remaining, 8);
        const auto mask = quint8(0xff << (8 - m));
        if ((quint8(bytes.at(i)) & mask) != (quint8(m_bytes.at(i)) & mask))
            return false;
        remaining -= m;
    }
    return true;
}
