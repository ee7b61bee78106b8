#include "DataFolder.h"

#include "DataFolderLock.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "services/BuildSettings.h"
#include "services/DataEncryptor.h"
#include "stage/SettingsStore.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;
constexpr const char* kResetPrefix = "reset-";

}  // namespace

std::string setDataAside(const std::string& folder, std::time_t when, std::string* error,
                         const std::function<void()>& afterStep) {
    std::error_code failure;
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, failure))
        // The lock stays: moved aside, it would no longer keep a second game off the folder.
        if (entry.path().filename().string().rfind(kResetPrefix, 0) != 0 &&
            entry.path().filename() != kDataFolderLockFile)
            entries.push_back(entry.path());
    if (failure) {
        if (fs::exists(folder)) *error = "cannot read the data folder " + folder + ": " + failure.message();
        return {};
    }
    if (entries.empty()) return {};

    char stamp[32];
    std::tm local{};
    localtime_r(&when, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path aside = fs::path(folder) / (kResetPrefix + std::string(stamp));
    for (int n = 2; fs::exists(aside); ++n) aside = fs::path(folder) / (kResetPrefix + std::string(stamp) + "-" + std::to_string(n));
    if (!fs::create_directory(aside, failure)) {
        *error = "cannot create " + aside.string() + ": " + failure.message();
        return {};
    }
    // Moved one by one, a reset killed between the store file and its
    // journal would split the store. Files are linked into the new folder
    // first, so it holds the whole store before anything leaves the data
    // folder; then the originals go, the store file first (a journal left
    // without it is set aside at the next start). Folders are renamed.
    std::vector<fs::path> linked;
    for (const fs::path& entry : entries) {
        const fs::path target = aside / entry.filename();
        if (fs::is_regular_file(fs::symlink_status(entry, failure))) {
            fs::create_hard_link(entry, target, failure);
            if (!failure) {
                linked.push_back(entry);
                if (afterStep) afterStep();
                continue;
            }
        }
        fs::rename(entry, target, failure);
        if (failure) {
            *error = "cannot move " + entry.string() + " aside: " + failure.message();
            return aside.string();
        }
        if (afterStep) afterStep();
    }
    std::stable_partition(linked.begin(), linked.end(), [](const fs::path& p) { return p.filename() == "settings.db"; });
    for (const fs::path& original : linked) {
        fs::remove(original, failure);
        if (failure) {
            *error = "cannot remove " + original.string() + " after keeping it aside: " + failure.message();
            return aside.string();
        }
        if (afterStep) afterStep();
    }
    return aside.string();
}

namespace {

// The stored text deciphered; false when it is not enciphered (then `plain` is as stored).
bool decipherStored(const std::string& stored, std::string* plain) {
    const DataEncryptor& cipher = *DataEncryptor::getInstance();
    const std::string& key = BuildSettings::getInstance()->cipherKey();
    *plain = cipher.decrypt(stored, key);
    // Deciphering fails and deciphering the empty text both give "": the
    // cipher text of "" tells them apart.
    if (!plain->empty() || stored == cipher.encrypt("", key)) return true;
    *plain = stored;
    return false;
}

}  // namespace

bool storedValue(const std::string& key, std::string* plain) {
    stage::SettingsStore& store = stage::SettingsStore::instance();
    const std::vector<std::string> keys = store.keys();
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) return false;
    decipherStored(store.getString(key), plain);
    return true;
}

std::string storeListing() {
    stage::SettingsStore& store = stage::SettingsStore::instance();
    std::string out;
    for (const std::string& name : store.keys()) {
        std::string plain;
        if (decipherStored(store.getString(name), &plain))
            out += name + " = " + plain + "\n";
        else
            out += name + " = " + plain + "  (not enciphered)\n";
    }
    return out;
}

}  // namespace desktop
