/*
 * Translates between Qt values and libmpv's node trees in both directions. Building recurses depth
 * first: children are finished, then their vector is moved into the builder and the parent points
 * at it. All storage sits in deques that only grow at the end, so pointers already handed out stay
 * valid while more nodes are built. Reading back copies everything, so the result does not depend
 * on the node's memory.
 */
#include "playback/engine/mpv/mpv_node_builder.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

mpv_node MpvNodeBuilder::build(const QVariant &value)
{
    mpv_node node{};
    switch (value.typeId()) {
    case QMetaType::Bool:
        node.format = MPV_FORMAT_FLAG;
        node.u.flag = value.toBool() ? 1 : 0;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        node.format = MPV_FORMAT_INT64;
        node.u.int64 = value.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        node.format = MPV_FORMAT_DOUBLE;
        node.u.double_ = value.toDouble();
        break;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        std::vector<mpv_node> items;
        for (const QVariant &item : value.toList())
            items.push_back(build(item));
        node.format = MPV_FORMAT_NODE_ARRAY;
        node.u.list = list(std::move(items), {});
        break;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        std::vector<mpv_node> items;
        std::vector<char *> keys;
        for (auto it = map.begin(); it != map.end(); ++it) {
            // Key and value are pushed in the same pass, so keys[i] always names values[i].
            keys.push_back(string(it.key().toUtf8()));
            items.push_back(build(it.value()));
        }
        node.format = MPV_FORMAT_NODE_MAP;
        node.u.list = list(std::move(items), std::move(keys));
        break;
    }
    case QMetaType::QByteArray:
        node.format = MPV_FORMAT_STRING;
        node.u.string = string(value.toByteArray());
        break;
    // An invalid value, or one with no text form, becomes an empty string, not a node without a
    // format.
    default:
        node.format = MPV_FORMAT_STRING;
        node.u.string = string(value.toString().toUtf8());
        break;
    }
    return node;
}

char *MpvNodeBuilder::string(QByteArray text)
{
    // The pointer is taken from the stored array, not the parameter, which is gone on return.
    return m_strings.emplace_back(std::move(text)).data();
}

mpv_node_list *MpvNodeBuilder::list(std::vector<mpv_node> items, std::vector<char *> keys)
{
    auto &values = m_values.emplace_back(std::move(items));
    auto &names = m_keys.emplace_back(std::move(keys));
    // The count serves values and keys alike: {"a": 1, "b": 2} gives num 2 with two keys. Arrays,
    // and empty maps, get null keys.
    return &m_lists.emplace_back(
        mpv_node_list{int(values.size()), values.data(), names.empty() ? nullptr : names.data()});
}

QVariant MpvNodeBuilder::toVariant(const mpv_node &node)
{
    switch (node.format) {
    case MPV_FORMAT_STRING:
    case MPV_FORMAT_OSD_STRING:
        return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_FLAG:
        return node.u.flag != 0;
    case MPV_FORMAT_INT64:
        return qlonglong(node.u.int64);
    case MPV_FORMAT_DOUBLE:
        return node.u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList items;
        for (int i = 0; i < node.u.list->num; ++i)
            items.append(toVariant(node.u.list->values[i]));
        return items;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap map;
        // A key that occurs twice keeps its last value, and the map sorts by key, so libmpv's
        // order is lost.
        for (int i = 0; i < node.u.list->num; ++i)
            map.insert(QString::fromUtf8(node.u.list->keys[i]), toVariant(node.u.list->values[i]));
        return map;
    }
    default:
        return {};
    }
}
