/*
 * Builds the settings panel's rows from the inputs it was opened with, and turns a picked row back
 * into an action. The pick methods take row indexes, so they must count rows exactly as the
 * methods that build them do. Most picks end in the finished signal, carrying an action packed as
 * a map that SettingsAction::from() unpacks. Speed and audio delay take effect while the panel
 * stays open: the speed is kept here and passed to a callback, the delay lives in the shared
 * settings.
 */
#include "playback/panels/settings_panel_state.h"

#include "core/session/player_settings.h"
#include "l10n/l.h"

using namespace Qt::StringLiterals;

namespace {

// The fixed heights the quality offers below the file's own (none:
// "Original", always offered).
const QList<std::optional<int>> &qualitySteps()
{
    // The entry without a height comes first, so "Original" leads the fixed heights.
    static const QList<std::optional<int>> steps{std::nullopt, 1080, 720, 480};
    return steps;
}

QString textOf(const char16_t *name)
{
    return L::of().text(QString::fromUtf16(name));
}

} // namespace

QVariantMap panelRow(const QString &label, bool selected, bool autofocus)
{
    return QVariantMap{{u"label"_s, label}, {u"selected"_s, selected}, {u"autofocus"_s, autofocus}};
}

// --- the action -------------------------------------------------------------

QVariant SettingsAction::toVariant() const
{
    // The kind travels as its integer value, so the enum's order matters to both ends of the map.
    QVariantMap map{{u"kind"_s, int(kind)}, {u"automatic"_s, automatic}, {u"fileId"_s, fileId}};
    // A missing key stands for no height; writing 0 instead would be read back as a real maximum
    // of 0.
    if (maxHeight)
        map.insert(u"maxHeight"_s, *maxHeight);
    return map;
}

std::optional<SettingsAction> SettingsAction::from(const QVariant &answer)
{
    const QVariantMap map = answer.toMap();
    // close() answers with an invalid variant, which converts to an empty map and so ends here as
    // no action.
    if (!map.contains(u"kind"_s))
        return std::nullopt;
    SettingsAction action;
    action.kind = Kind(map.value(u"kind"_s).toInt());
    action.automatic = map.value(u"automatic"_s).toBool();
    if (map.contains(u"maxHeight"_s))
        action.maxHeight = map.value(u"maxHeight"_s).toInt();
    action.fileId = map.value(u"fileId"_s).toString();
    return action;
}

// --- the panel --------------------------------------------------------------

const QList<double> &SettingsPanelState::speedChoices()
{
    static const QList<double> choices{0.75, 1.0, 1.25, 1.5, 2.0};
    return choices;
}

SettingsPanelState::SettingsPanelState(SettingsPanelInputs inputs, QObject *parent)
    : QObject(parent), m_in(std::move(inputs)), m_speed(m_in.speed)
{
    // Relays changes of the settings, so the delay text is read again even when something else
    // changed the delay.
    if (m_in.settings)
        connect(m_in.settings, &PlayerSettings::changed, this, &SettingsPanelState::changed);
}

QVariantList SettingsPanelState::versions() const
{
    QVariantList rows;
    // With a single version there is nothing to choose, and speeds() then takes over the initial
    // focus.
    if (m_in.info.files.size() < 2)
        return rows;
    for (const PlayableFile &file : m_in.info.files) {
        const bool current = file.id == m_in.file.id;
        rows << panelRow(file.label.isEmpty() ? file.id : file.label, current, current);
    }
    return rows;
}

QList<std::optional<int>> SettingsPanelState::qualityHeights() const
{
    QList<std::optional<int>> heights;
    if (!m_in.info.qualityReduction)
        return heights;
    for (const std::optional<int> &step : qualitySteps()) {
        // Strictly lower only: a file 1080 high gets "Original", 720 and 480, since a 1080 row
        // would merely repeat "Original".
        if (!step || *step < m_in.file.height)
            heights << step;
    }
    return heights;
}

QVariantList SettingsPanelState::qualities() const
{
    QVariantList rows;
    if (!m_in.info.qualityReduction)
        return rows;
    QString automatic = textOf(u"panelAuto");
    // With an automatic height of 720 the label gains " · 720p".
    if (m_in.autoHeight)
        automatic += u" \u00B7 "_s + QString::number(*m_in.autoHeight) + u"p"_s;
    rows << panelRow(automatic, m_in.autoQuality);
    for (const std::optional<int> &height : qualityHeights()) {
        const QString label = height ? QString::number(*height) + u"p"_s : textOf(u"panelOriginal");
        // Two empty optionals compare equal, so "Original" is selected when automatic is off and
        // no maximum is set.
        rows << panelRow(label, !m_in.autoQuality && m_in.maxHeight == height);
    }
    return rows;
}

QString SettingsPanelState::speedLabel(double speed)
{
    if (speed == 1.0)
        return textOf(u"panelNormal");
    // Format 'g' drops trailing zeros: 1.25 gives "1.25×" and 2.0 gives "2×".
    return QString::number(speed, 'g', 10) + u"\u00D7"_s;
}

QVariantList SettingsPanelState::speeds() const
{
    QVariantList rows;
    if (!m_in.speedShown)
        return rows;
    // The current speed's chip takes the focus when no version row does.
    const bool first = m_in.info.files.size() < 2;
    for (double choice : speedChoices()) {
        // Exact comparison works because every offered speed is exactly representable in binary; a
        // speed outside the list, such as 1.1, selects no chip.
        const bool selected = choice == m_speed;
        rows << panelRow(speedLabel(choice), selected, selected && first);
    }
    return rows;
}

QString SettingsPanelState::delayLabel(int milliseconds)
{
    // Only the plus needs adding, as number() writes the minus itself: "+50 ms", "0 ms", "-50 ms".
    return (milliseconds > 0 ? u"+"_s : QString()) + QString::number(milliseconds) + u" ms"_s;
}

QString SettingsPanelState::delayText() const
{
    return delayLabel(m_in.settings ? m_in.settings->audioDelayMs() : 0);
}

QString SettingsPanelState::methodText() const
{
    // Every method other than direct play counts as converted.
    return textOf(m_in.method == "DirectPlay"_L1 ? u"panelDirect" : u"panelConverted");
}

void SettingsPanelState::pickVersion(int index)
{
    if (index < 0 || index >= m_in.info.files.size())
        return;
    const PlayableFile &file = m_in.info.files.at(index);
    if (file.id == m_in.file.id) {
        close();
        return;
    }
    SettingsAction action = SettingsAction::of(SettingsAction::Kind::UseVersion);
    action.fileId = file.id;
    answer(action);
}

void SettingsPanelState::pickQuality(int index)
{
    const QList<std::optional<int>> heights = qualityHeights();
    // The index may equal the size because the automatic row precedes the heights: three heights
    // make rows 0 to 3, and row 3 reads heights.at(2).
    if (index < 0 || index > heights.size())
        return;
    SettingsAction action = SettingsAction::of(SettingsAction::Kind::UseQuality);
    if (index == 0) {
        if (m_in.autoQuality) {
            close();
            return;
        }
        action.automatic = true;
        answer(action);
        return;
    }
    const std::optional<int> height = heights.at(index - 1);
    if (!m_in.autoQuality && m_in.maxHeight == height) {
        close();
        return;
    }
    // May be empty: with automatic left false, that asks for "Original".
    action.maxHeight = height;
    answer(action);
}

void SettingsPanelState::pickSpeed(int index)
{
    if (!m_in.speedShown || index < 0 || index >= speedChoices().size())
        return;
    m_speed = speedChoices().at(index);
    // The stored speed is updated first, so views that read the chips on this signal see the new
    // selection before the player is told.
    Q_EMIT changed();
    if (m_in.onSpeed)
        m_in.onSpeed(m_speed);
}

void SettingsPanelState::stepDelay(int step)
{
    // Emits nothing itself; the text refreshes through the settings' own change signal, connected
    // in the constructor.
    if (m_in.settings)
        m_in.settings->setAudioDelayMs(m_in.settings->audioDelayMs() + step);
}
