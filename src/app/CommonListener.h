#pragma once
#include <string>

// Receives the host's free-form messages that no other listener claimed.
class CommonListener {
public:
    virtual ~CommonListener() = default;
    // A message from the host: its key and its value, both as sent.
    virtual void onCommonCallback(const std::string& key, const std::string& value) = 0;
};
