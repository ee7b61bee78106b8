#pragma once
#include <cstddef>
#include <string>

#include <rapidjson/document.h>

// Every JSON reply of the maker's servers (and of the store plug-in) is read
// here: one bound on its body, and rapidjson's iterative parser, which keeps no
// recursion on the stack however deeply a body nests.
namespace serverreply {

/// The largest reply body a request of the game accepts (its maxBodyBytes).
constexpr std::size_t kMaxBodyBytes = 1024 * 1024;

/// Parses `body` into `document`; true when it is a JSON object within the bound.
bool parseObject(const std::string& body, rapidjson::Document& document);

}  // namespace serverreply
