/*
 * Answers from replaceable static tables whether the device decodes a codec at a given bit depth
 * and height.
 */
#include "core/style/device_codecs.h"

std::optional<DeviceCodecs::Table> DeviceCodecs::s_table8;
std::optional<DeviceCodecs::Table> DeviceCodecs::s_table10;
QSet<QString> DeviceCodecs::s_uhd60;
std::optional<QStringList> DeviceCodecs::s_passthrough;

void DeviceCodecs::load()
{
    // The platform exposes no decoder tables.
}

void DeviceCodecs::setTables(Tables tables)
{
    s_table8 = std::move(tables.table8);
    s_table10 = std::move(tables.table10);
    s_uhd60 = std::move(tables.uhd60);
    s_passthrough = std::move(tables.passthrough);
}

std::optional<bool> DeviceCodecs::decodes(const QString &codec, int bits, int height)
{
    // Depths up to 8 use the first table, anything above, such as 10 or 12, the second. A missing
    // table means unknown, while a codec absent from a present table is a definite no.
    const std::optional<Table> &table = bits > 8 ? s_table10 : s_table8;
    if (!table)
        return std::nullopt;
    // Only the argument is lowered, so the table's keys must be lower case to be found.
    const auto it = table->constFind(codec.toLower());
    if (it == table->constEnd())
        return false;
    return height <= *it;
}

QStringList DeviceCodecs::summary()
{
    // No tables, so no hardware decoder to list.
    return {};
}
