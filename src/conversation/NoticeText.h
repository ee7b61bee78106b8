#pragma once
#include <string>

// Texts of the background notices that are stored ahead of the trip to the
// background which sends them.
namespace conversation {

/// The notice of a contact's first message: its name (from the row of the
/// player's gender) and the opening line of its script.
std::string firstMessageNotice(int playerGender, int contact);

}  // namespace conversation
