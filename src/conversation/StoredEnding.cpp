/*
 * Reads a contact's end flag as text instead of as a boolean, which lets it tell a stored 0 from a
 * value that holds no number.
 */
#include "conversation/StoredEnding.h"

#include <cstdlib>
#include <set>
#include <string>

#include "conversation/ConversationKeys.h"
#include "services/DataManager.h"
#include "stage/Log.h"

namespace conversation {

bool storedEnded(const char* letter, int contact) {
    const std::string key = keys::contactKey(keys::kIsEnd, letter, contact);
    const std::string text = DataManager::getInstance()->loadData(key, std::string("0"), true);
    // Booleans are stored as decimal numbers; any number but 0 is true.
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol leaves end at the start when it finds no number: "abc" falls through, while "1x"
    // counts as true.
    if (end != text.c_str()) return value != 0;
    static std::set<std::string> reported;
    if (reported.insert(key).second) {
        stage::log("conversation: the stored %s cannot be read, the story counts as not ended", key.c_str());
    }
    return false;
}

}  // namespace conversation
