#pragma once

#include <QCoroTask>

class PageState;

// The account actions that the settings and the devices page start.

// Approves another device's quick-connect sign-in: asks for the code,
// looks up the device that shows it, asks to sign it in and approves it.
// It stops when the page closes while the code is asked for or looked
// up; once confirmed, its outcome shows in the message bar that stood when
// it began, even when the page has closed since. A failure shows its
// message there and approves nothing.
QCoro::Task<void> approveCode(PageState *page);

// Changes the account's password in the password dialog; "Password
// changed." shows while the page stands.
QCoro::Task<void> changePassword(PageState *page);
