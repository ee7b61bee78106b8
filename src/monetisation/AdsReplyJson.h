#pragma once
#include <string>

#include <rapidjson/document.h>

// Parses a server reply body into document; true when it is a JSON object.
// Iterative, so a deeply nested body cannot exhaust the stack.
bool parseReplyObject(const std::string& body, rapidjson::Document& document);
