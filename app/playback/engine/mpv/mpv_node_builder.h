#pragma once

#include <QByteArray>
#include <QVariant>
#include <deque>
#include <mpv/client.h>
#include <vector>

// libmpv nodes built from Qt values; the builder owns the memory, so the
// nodes live as long as it does. A bool is a flag, an integer an int64, a
// list or string list an array, a map a map, anything else text.
class MpvNodeBuilder
{
public:
    mpv_node build(const QVariant &value);
    // A copy of `text` that lives as long as the builder.
    char *string(QByteArray text);

    // A node that libmpv gave, as a Qt value (none for formats without one).
    static QVariant toVariant(const mpv_node &node);

private:
    mpv_node_list *list(std::vector<mpv_node> items, std::vector<char *> keys);

    std::deque<QByteArray> m_strings;
    std::deque<std::vector<mpv_node>> m_values;
    std::deque<std::vector<char *>> m_keys;
    std::deque<mpv_node_list> m_lists;
};
