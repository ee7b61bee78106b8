#pragma once
#include <cstddef>
#include <string>

#include <rapidjson/document.h>

#include "stage/HttpClient.h"

// Every JSON reply of the maker's servers (and of the store plug-in), and the
// audio configuration, is read here: one bound on its body, and rapidjson's
// iterative parser, which keeps no recursion on the stack however deeply a
// body nests.
namespace serverreply {

/// The largest reply body a request of the game accepts (its maxBodyBytes).
constexpr std::size_t kMaxBodyBytes = 1024 * 1024;

/// Parses `body` into `document`; true when it is a JSON object within the bound.
bool parseObject(const std::string& body, rapidjson::Document& document);

/// Whether a reply of the ad configuration or the login server is an answer:
/// those servers answer with status 200, and any other code (another 2xx
/// included: a 204 of a proxy, a 203 rewritten on the way) is not their answer.
bool isAnswer(const stage::HttpResponse& response);

}  // namespace serverreply
