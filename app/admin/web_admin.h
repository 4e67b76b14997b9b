#pragma once

#include <QCoroTask>
#include <memory>

class Api;
class PageState;
class Session;

// Opens the server's web administration (the session's base address
// followed by "/admin") in the system's browser through the URL opener
// plug-in. When it did not open and `page` still stands, the message bar
// says so.
QCoro::Task<void> openWebAdmin(PageState *page);

// The signed-in server's Api, which every administration tool talks to
// (never a linked server's); null while signed out.
std::shared_ptr<Api> adminApi(const Session *session);
