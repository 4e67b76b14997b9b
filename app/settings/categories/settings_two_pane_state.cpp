/*
 * Ties the category list and the pane together through the focus. A row's node that gains the
 * focus calls select(), and recomputed() then works out the shown category, with m_shown
 * remembering the last id so that shownChanged() is emitted only when it differs. backToList() is
 * reached both from onKey() and from the routine registered for the shell.
 */
#include "settings/categories/settings_two_pane_state.h"

#include "kit/focus/focus_node.h"
#include "kit/focus/remote_keys.h"
#include "settings/categories/settings_back.h"

SettingsTwoPaneState::SettingsTwoPaneState(QObject *parent) : SettingsScreenState(parent)
{
    m_shown = shownId();
    setSettingsBackHandler(this, [this] { return backToList(); });
}

SettingsTwoPaneState::~SettingsTwoPaneState()
{
    clearSettingsBackHandler(this);
}

QString SettingsTwoPaneState::shownId() const
{
    // A selection whose category has left the catalogue is kept, so it shows again once the
    // category returns.
    if (!m_selected.isEmpty() && contains(m_selected))
        return m_selected;
    return catalogue().isEmpty() ? QString() : catalogue().first().id;
}

void SettingsTwoPaneState::recomputed()
{
    const QString shown = shownId();
    if (shown != m_shown) {
        m_shown = shown;
        Q_EMIT shownChanged();
    }
}

void SettingsTwoPaneState::setPane(QQuickItem *pane)
{
    if (m_pane == pane)
        return;
    m_pane = pane;
    Q_EMIT paneChanged();
}

FocusNode *SettingsTwoPaneState::rowNode(const QString &id)
{
    if (FocusNode *node = m_nodes.value(id))
        return node;
    auto *node = new FocusNode(this);
    node->setDebugLabel(QStringLiteral("settings ") + id);
    connect(node, &FocusNode::hasFocusChanged, this, [this, node, id] {
        if (node->hasFocus() && id != m_selected)
            select(id);
    });
    m_nodes.insert(id, node);
    return node;
}

void SettingsTwoPaneState::select(const QString &id)
{
    if (m_selected == id)
        return;
    m_selected = id;
    Q_EMIT selectedChanged();
    recomputed();
}

bool SettingsTwoPaneState::backToList()
{
    if (!m_pane || !m_pane->hasActiveFocus() || m_selected.isEmpty() || !contains(m_selected))
        return false;
    FocusNode *node = m_nodes.value(m_selected);
    // A node without an item has no row that could take the focus.
    if (!node || !node->item())
        return false;
    node->requestFocus();
    return node->hasFocus();
}

void SettingsTwoPaneState::enterPane()
{
    if (!m_pane)
        return;
    m_pane->forceActiveFocus(Qt::TabFocusReason);
    // The first element of the pane in traversal order.
    QQuickItem *next = m_pane->nextItemInFocusChain(true);
    // The chain can lead out of a pane without controls; the focus then stays on the pane itself.
    if (next && next != m_pane && m_pane->isAncestorOf(next))
        next->forceActiveFocus(Qt::TabFocusReason);
}

bool SettingsTwoPaneState::rowHasFocus() const
{
    return std::any_of(m_nodes.cbegin(), m_nodes.cend(), [](const FocusNode *node) { return node->hasFocus(); });
}

bool SettingsTwoPaneState::onKey(int key, bool pressed, bool autoRepeat)
{
    if (key == Qt::Key_Right && pressed && rowHasFocus()) {
        enterPane();
        return true;
    }
    if (key != Qt::Key_Escape && key != Qt::Key_Back)
        return false;
    if (RemoteKeys::isBackKey(key, pressed, autoRepeat)) {
        if (!backToList())
            return false;
        m_backSwallowed = true;
        return true;
    }
    // After a back press that moved the focus, the key's further events are still taken here, up
    // to and including the release that clears the flag. Otherwise they would be passed on
    // although the press was already used.
    if (!m_backSwallowed)
        return false;
    if (!pressed)
        m_backSwallowed = false;
    return true;
}
