#pragma once

// The whole JSON library, for the files that build or read a request body.
// core/net/api.h names JsonBody with the library's declarations only, so
// the many files that include it without touching a body do not compile the
// library's templates.
#include <nlohmann/json.hpp>

using JsonBody = nlohmann::ordered_json;
