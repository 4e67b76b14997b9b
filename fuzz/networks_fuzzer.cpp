// Feeds network lists to the strict network parser and the connection
// manager's address reading. The input is text, one entry a line, as the
// server's configuration teaches the home networks; each line is also read
// as a device address and as a server address. Besides crashes and
// sanitizer findings, a parsed network that does not contain its own
// address, or has a prefix longer than its address, is a fault.
#include "core/net/api.h"
#include "core/net/cidr.h"
#include "core/net/connection_types.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Keeps one input's work bounded: networks times addresses.
constexpr qsizetype maxLines = 64;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QHostAddress addressOf(const QByteArray &bytes)
{
    if (bytes.size() == 4)
        return QHostAddress(quint32(quint8(bytes[0])) << 24 | quint32(quint8(bytes[1])) << 16
                            | quint32(quint8(bytes[2])) << 8 | quint32(quint8(bytes[3])));
    return QHostAddress(reinterpret_cast<const quint8 *>(bytes.constData()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QStringView> lines = QStringView(text).split(u'\n').mid(0, maxLines);

    QList<Cidr> networks;
    QList<QHostAddress> addresses;
    for (const QStringView line : lines) {
        if (const auto cidr = Cidr::parse(line)) {
            const int bits = int(cidr->bytes().size()) * 8;
            check(bits == 32 || bits == 128);
            check(cidr->prefixLength() >= 0 && cidr->prefixLength() <= bits);
            check(cidr->contains(addressOf(cidr->bytes())));
            networks.append(*cidr);
        }
        QHostAddress address;
        if (address.setAddress(line.trimmed().toString()))
            addresses.append(address);

        const QString entry = line.toString();
        const QString normalized = Api::normalizeAddress(entry);
        (void)Api::isHomeAddress(entry);
        if (!normalized.isEmpty())
            (void)Api::isHomeAddress(normalized);
        (void)connectionModeFromName(line);
        (void)connectionRouteFromName(line);
        (void)connectionReasonFromName(line);
    }
    for (const Cidr &network : std::as_const(networks)) {
        for (const QHostAddress &address : std::as_const(addresses))
            (void)network.contains(address);
    }
    return 0;
}
