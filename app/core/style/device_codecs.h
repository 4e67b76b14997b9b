#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The device's hardware video decoders, as far as the platform can tell.
// This platform has no decoder tables: every question is answered with
// none (the device cannot tell), which the player treats as allowed.
class DeviceCodecs
{
public:
    // Codec name -> the largest picture height the hardware decodes.
    using Table = QHash<QString, int>;

    // Loads the tables; nothing to load here.
    static void load();

    // The tables for 8-bit and 10-bit video; none here.
    static const std::optional<Table> &table8() { return s_table8; }
    static const std::optional<Table> &table10() { return s_table10; }
    // Codecs decoded at 2160 lines and 60 frames per second; empty here.
    static const QSet<QString> &uhd60() { return s_uhd60; }
    // The audio formats the device said it passes through ("eac3",
    // "dtshd", ...); none here.
    static const std::optional<QStringList> &passthrough() { return s_passthrough; }

    // What a device with tables would report; tests set it and clear it
    // again with the defaults.
    struct Tables
    {
        std::optional<Table> table8;
        std::optional<Table> table10;
        QSet<QString> uhd60;
        std::optional<QStringList> passthrough;
    };
    static void setTables(Tables tables = {});

    // Whether the hardware decodes the codec at that depth and height:
    // true, false, or none when the device has no table to tell.
    static std::optional<bool> decodes(const QString &codec, int bits = 8, int height = 0);
    // One line per hardware decoder, for the settings page; empty here.
    static QStringList summary();

private:
    static std::optional<Table> s_table8;
    static std::optional<Table> s_table10;
    static QSet<QString> s_uhd60;
    static std::optional<QStringList> s_passthrough;
};
