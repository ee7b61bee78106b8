#pragma once
#include <string>

// The mail to the game's support, opened from the other tab and the review prompt.
namespace supportmail {

// Opens the host's mail composer to the support address with the subject
// "<app name> Android v<package version>" and `body`. Without a configured
// address it opens all the same (logged once): the player can type one, and
// the review prompt that leads here is never shown again.
void open(const std::string& body);

}  // namespace supportmail
