import QtQuick
import Orvelo
import Orvelo.Core
import Orvelo.Kit as Kit

// One settings category as a page of its own (the narrow layout's rows
// open it): its scope badge and its body. When the category has left the
// catalogue (the video formats were reset, the profile signed out) the
// page is an empty "Settings" page.
AccountPage {
    id: page
    property string categoryId

    readonly property var category: {
        settings.categories
        return settings.category(page.categoryId)
    }
    readonly property bool present: category.id !== undefined

    title: present ? category.title : L.navSettings
    // The first control of the content takes the initial focus.
    firstFocusIn: content

    SettingsScreenState { id: settings }

    Flickable {
        id: scroller
        objectName: "categoryPageScroller"
        anchors.fill: parent
        visible: page.present
        contentHeight: content.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            width: Math.min(scroller.width, 860)
            spacing: 16
            ScopeBadge {
                visible: page.present && page.category.scope !== ""
                scope: page.present ? page.category.scope : ""
                text: {
                    settings.categories
                    return settings.scopeText(scope)
                }
            }
            CategoryBody {
                width: content.width
                category: page.category
                catalogue: settings
            }
        }
    }
}
