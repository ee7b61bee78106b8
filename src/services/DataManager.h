#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include <rapidjson/document.h>

#include "stage/SettingsStore.h"

// Where saved values go. Local is the engine's settings store; Cloud mirrors
// values into a JSON document sent to the games service; Database stores nothing.
enum class StorageMode : int32_t { Local = 0, Cloud = 1, Database = 2 };

// The single door to persistent values: typed values kept as texts under ASCII
// keys, enciphered with DataEncryptor when the caller asks. Every save flushes.
// A missing key loads as the caller's default; a value that cannot be
// deciphered loads as the empty text, -1, true or 0 by type.
class DataManager {
public:
    static DataManager* getInstance();
    // Deletes the instance (its storage mode and cloud document); the next getInstance() makes a fresh one.
    static void destroyInstance();

    // Saves made while a SaveGroup lives reach the store as one atomic group:
    // after a crash at any moment it holds all of them or none. Their flush
    // happens once, when the outermost group ends. Use one wherever values only
    // make sense together (a delivery and its time stamp, the first-run form).
    class SaveGroup {
    public:
        SaveGroup() : store_(stage::SettingsStore::instance()) {}

    private:
        stage::SettingsStore::Group store_;
    };

    void setStorageMode(StorageMode mode);
    StorageMode getStorageMode() const { return mode_; }

    void saveData(const std::string& key, const std::string& value, bool encrypt);
    void saveDataSwitch(const std::string& key, const std::string& value, bool encrypt);
    // Keeps a string literal from binding to the bool overload.
    void saveData(const char* key, const char* value, bool encrypt);
    void saveData(const char* key, int value, bool encrypt);
    void saveData(const char* key, float value, bool encrypt);
    void saveData(const char* key, double value, bool encrypt);
    void saveData(const char* key, bool value, bool encrypt);

    std::string loadData(const std::string& key, const std::string& defaultValue, bool encrypt);
    std::string loadDataSwitch(const std::string& key, const std::string& defaultValue, bool encrypt);
    std::string loadData(const char* key, const char* defaultValue, bool encrypt);
    int loadData(const char* key, int defaultValue, bool encrypt);
    float loadData(const char* key, float defaultValue, bool encrypt);
    double loadData(const char* key, double defaultValue, bool encrypt);
    bool loadData(const char* key, bool defaultValue, bool encrypt);

    void saveDataLocal(const std::string& key, const std::string& value, bool encrypt);
    std::string loadDataLocal(const std::string& key, const std::string& defaultValue, bool encrypt);
    void saveDataCloud(const std::string& key, const std::string& value);
    std::string loadDataCloud(const std::string& key, const std::string& defaultValue);
    void saveDataDatabase(const std::string& key, const std::string& value);
    std::string loadDataDatabase(const std::string& key, const std::string& defaultValue);

    // Saved-game data from the games service replaces the cloud document when it is valid JSON.
    void onLoadGameData(const std::string& data);
    void onSaveGameData(bool succeeded);

    // The cloud document as compact JSON (what the games service is handed).
    std::string cloudDocumentText() const;

    // Text forms of the typed values (classic locale).
    static std::string toText(int value);
    static std::string toText(float value);
    static std::string toText(double value);
    static std::string toText(bool value);
    // Parsers of those forms, with the failure values: -1, true, 0.
    static int parseInt(const std::string& text);
    static bool parseBool(const std::string& text);
    static float parseFloat(const std::string& text);
    static double parseDouble(const std::string& text);

private:
    DataManager();
    // The cipher of a key's value, and the value of its stored cipher: the
    // game stores and reads the same values again and again (every frame,
    // every answer), and a text enciphers the same under the same key, so
    // each key keeps the last pair it met.
    const std::string& enciphered(const std::string& key, const std::string& value);
    const std::string& deciphered(const std::string& key, const std::string& stored);

    struct CipherPair {
        std::string cipherKey;
        std::string plain;
        std::string cipher;
    };
    StorageMode mode_ = StorageMode::Local;
    rapidjson::Document cloud_;
    std::unordered_map<std::string, CipherPair> ciphers_;
};
