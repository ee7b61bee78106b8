/*
 * Reads and writes named game values through DataManager, enciphered in both directions so that
 * saves and loads match. Times are kept as decimal texts, because DataManager has no overload for
 * 64-bit integers.
 */
#include "services/GameKeys.h"

#include <cerrno>
#include <cstdlib>

#include "services/DataManager.h"

namespace gamekeys {

bool load(const Key<bool>& key) { return DataManager::getInstance()->loadData(key.name, key.fallback, true); }
int load(const Key<int>& key) { return DataManager::getInstance()->loadData(key.name, key.fallback, true); }
std::string load(const TextKey& key) { return DataManager::getInstance()->loadData(key.name, key.fallback, true); }

void save(const Key<bool>& key, bool value) { DataManager::getInstance()->saveData(key.name, value, true); }
void save(const Key<int>& key, int value) { DataManager::getInstance()->saveData(key.name, value, true); }
void save(const TextKey& key, const std::string& value) {
    // The name must not be null, since it is made into a std::string here.
    DataManager::getInstance()->saveData(std::string(key.name), value, true);
}

int64_t loadSeconds(const TextKey& key, int64_t fallback, std::string* unreadable) {
    const std::string text = load(key);
    if (!text.empty()) {
        // strtoll sets errno on overflow but does not clear it on success.
        errno = 0;
        char* end = nullptr;
        const long long parsed = std::strtoll(text.c_str(), &end, 10);
        // The whole text must be a number: "120" is taken, "120s" is reported and gives the
        // fallback.
        if (errno == 0 && end != text.c_str() && *end == '\0') return parsed;
        if (unreadable) *unreadable = text;
    }
    return fallback;
}

// Does not save now.
int64_t firstPlayTime(int64_t now, std::string* unreadable) { return loadSeconds(kFirstPlayTime, now, unreadable); }

void saveSeconds(const TextKey& key, int64_t seconds) { save(key, std::to_string(static_cast<long long>(seconds))); }

}  // namespace gamekeys
