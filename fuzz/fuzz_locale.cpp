// Language files ship as resources but may be replaced or damaged: loading and
// looking up any byte sequence must never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "services/LocaleManager.h"
#include "stage/FileLookup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The manager reads the stored language choice; keep that store out of the user's folder.
    fuzz::storeInRunFolderQuietly("locale");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LocaleManager* locale = LocaleManager::getInstance();
    locale->loadFromText(text);

    // Keys and index paths taken from the input itself reach real members often.
    const std::string key = text.substr(text.find('"') == std::string::npos ? 0 : text.find('"') + 1, 8);
    std::vector<int> path;
    for (size_t i = 0; i < size && i < 6; ++i) path.push_back(static_cast<int8_t>(data[i]) % 4);
    for (const std::string& k : {key, std::string("A"), std::string("NAME"), std::string()}) {
        (void)locale->getString(k, "");
        (void)locale->getString(k, path, "fallback");
        (void)locale->getString(k, {0}, "");
        (void)locale->getString(k, {0, 1}, "");
        (void)locale->getResourceName(k);
    }
    return 0;
}
