#pragma once
#include <memory>
#include <string>

namespace stage {

/// The stored-settings store: typed values under ASCII keys in one SQLite file
/// in the writable path (WAL journal). Reads come from a write-through cache;
/// setting the value already stored writes nothing. A value is durable once
/// flush() returns (and, in practice, once its set returns: each set is its own
/// transaction). A damaged file is moved aside as "<file>.broken" and a fresh
/// store is started, with one log line.
class SettingsStore {
public:
    /// The store of the process, opened on first use at writablePath()/"settings.db".
    static SettingsStore& instance();
    /// Closes the shared store so that the next instance() reopens it (after the
    /// writable path changed, or to simulate a restart in tests).
    static void closeInstance();

    /// Opens (or creates) a store at an explicit file path.
    static std::unique_ptr<SettingsStore> open(const std::string& filePath);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool getBool(const std::string& key, bool defaultValue = false);
    int getInt(const std::string& key, int defaultValue = 0);
    float getFloat(const std::string& key, float defaultValue = 0.0f);
    double getDouble(const std::string& key, double defaultValue = 0.0);
    std::string getString(const std::string& key, const std::string& defaultValue = std::string());

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);

    bool has(const std::string& key);
    void remove(const std::string& key);
    /// Makes every set so far durable. False when the file could not be written.
    bool flush();

    const std::string& filePath() const;

private:
    struct Impl;
    explicit SettingsStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace stage
