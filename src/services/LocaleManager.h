#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <rapidjson/document.h>

#include "services/SingleInstance.h"

// The texts of the current language: one JSON file per language, loaded whole
// and looked up by key, optionally through an index path into nested arrays.
// Lookups that find nothing give the default, or the key itself when the
// default is empty; a key shown that way is logged once per loaded file.
class LocaleManager {
public:
    static LocaleManager* getInstance();
    // Drops the instance so the next getInstance() chooses and loads a file again.
    static void destroyInstance();

    std::string getString(const std::string& key, const std::string& defaultValue);
    std::string getString(const std::string& key, const std::vector<int>& indices, const std::string& defaultValue);
    std::string getStringFromArray(const rapidjson::Value& value, const std::vector<int>& indices,
                                   const std::string& fallback);

    // A picture path or font name as the current language maps it; an unmapped name comes back unchanged.
    std::string getResourceName(const std::string& name) const;

    // Reloads the document after the stored language choice changed.
    void changeLanguage();

    // The file chosen for a stored choice ("mySelectLanguage"); -1 asks the device.
    static std::string fileForChoice(int choice, bool askDevice);
    // The file that was loaded last (after the Japanese fallback), empty before any load.
    const std::string& loadedFile() const { return loadedFile_; }
    // Replaces the document with a parsed language file; invalid text leaves it empty.
    bool loadFromText(const std::string& text);

private:
    friend class SingleInstance<LocaleManager>;
    LocaleManager();
    void loadFile(const std::string& fileName);
    // Top-level keys of the document to their values, built once per load so a
    // lookup costs the same in a small file and a large one.
    void indexKeys();
    const rapidjson::Value* find(const std::string& key) const;
    // The default, or the key (logged the first time) when there is none.
    std::string fallbackFor(const std::string& key, const std::vector<int>& indices, const std::string& defaultValue);

    rapidjson::Document document_;
    std::unordered_map<std::string_view, const rapidjson::Value*> index_;
    std::string loadedFile_;
    // Keys (with their index paths) already logged as missing from the loaded file.
    std::unordered_set<std::string> missingLogged_;
};

// The text of a key in the current language; the key itself (logged) when it has none.
inline std::string localText(const std::string& key) {
    return LocaleManager::getInstance()->getString(key, std::string());
}

// A picture path or font name as the current language maps it.
inline std::string localised(const std::string& name) { return LocaleManager::getInstance()->getResourceName(name); }

// The font of body text in the current language.
inline std::string textFont() { return localised("TEXT_FILE"); }
