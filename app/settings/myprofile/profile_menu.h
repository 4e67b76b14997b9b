#pragma once

#include "core/nav/page_state.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

// The quick menu of the signed-in profile, which the shell's profile box
// and the narrow settings layout's profile card open: switch profile,
// profile settings, join a watch party, the year in review, sign out.
//
//   ProfileMenu { id: profileMenu }
//   Kit.Pickable { onTap: profileMenu.open() }
//
// The menu belongs to the view it stands in: when that view is gone by
// the time an entry is chosen, the entry is not carried out.
class ProfileMenu : public PageState
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ProfileMenu(QObject *parent = nullptr);

    // The results of the menu's entries.
    static constexpr auto switchEntry = "switch";
    static constexpr auto settingsEntry = "settings";
    static constexpr auto partyEntry = "party";
    static constexpr auto wrappedEntry = "wrapped";
    static constexpr auto signOutEntry = "signout";

    Q_INVOKABLE void open();
};

// Shows the menu for `opener` and carries out the chosen entry; completes
// when that entry's action has completed, at once when nobody is signed
// in or the menu was dismissed.
QCoro::Task<void> openProfileMenu(ProfileMenu *opener);
