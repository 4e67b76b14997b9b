#pragma once

#include <QByteArray>
#include <QStringView>
#include <optional>

class QHostAddress;

// A network prefix such as "192.168.0.0/16" or "fe80::/10": the network's
// address bytes (4 for IPv4, 16 for IPv6) and the prefix length in bits.
class Cidr
{
public:
    // Reads "address[/length]" with an optional "# comment" behind it.
    // IPv4 must be a dotted quad of four decimal groups (0..255; a leading
    // zero does not make a group octal); IPv6 is any numeric IPv6 text. No
    // length means the whole address (32 or 128 bits). None for anything
    // else.
    static std::optional<Cidr> parse(QStringView text);

    // Whether the address lies in the network. An IPv4-mapped IPv6 address
    // counts as its IPv4 address against an IPv4 network.
    bool contains(const QHostAddress &address) const;

    QByteArray bytes() const { return m_bytes; }
    int prefixLength() const { return m_prefixLength; }

private:
    Cidr(QByteArray bytes, int prefixLength) : m_bytes(std::move(bytes)), m_prefixLength(prefixLength) {}

    QByteArray m_bytes;
    int m_prefixLength = 0;
};
