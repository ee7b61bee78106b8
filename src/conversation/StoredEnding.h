#pragma once

// The stored "the story has ended" flag of a contact, read the one way every
// reader shares (the conversation, the gift album, the card's collection,
// the background notices, the completion count).
namespace conversation {

/// True when the isEnd key of the contact (player letter "M" or "F") holds a
/// stored true. Missing or unreadable counts as not ended, the key's
/// default, logged once per key: an unreadable boolean would otherwise load
/// as true and end a story that never reached its ending.
bool storedEnded(const char* letter, int contact);

}  // namespace conversation
