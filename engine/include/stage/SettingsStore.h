#pragma once
#include <memory>
#include <string>
#include <vector>

namespace stage {

/// The stored-settings store: typed values under printable-ASCII keys in one
/// SQLite file in the writable path (WAL journal). Reads come from a
/// write-through cache; setting the value already stored writes nothing.
/// The journal ("<file>-wal", with its index "<file>-shm") stays beside the
/// file between sessions, no larger than the data (with a floor of 24 KB):
/// past that, and at every checkpoint() and clean close, it is folded into the
/// file and cut to nothing, so a disk with room for the data about twice over
/// keeps every save. After a clean close the file alone holds every value.
/// A file deleted while the store is open is noticed at the next group or
/// checkpoint(), logged, and written again from the values held.
///
/// Durability: each set or remove is its own committed transaction
/// (synchronous=NORMAL), so once it returns the value survives the process being
/// killed at any moment. A power loss or OS crash may roll back sets made after
/// the last flush(); once flush() returns true everything set before it
/// survives that too. The file is never left damaged by a crash.
///
/// Values round-trip exactly: floats and doubles bit for bit (negative zero,
/// denormals, NaN payloads), texts byte for byte. Reading a key under another
/// type converts where it makes sense (the text "12" read as an int gives 12)
/// and gives the default otherwise. A damaged file (or a folder in its place, an
/// empty file, another program's database) is moved aside as "<file>.broken",
/// byte for byte with its journal as "<file>.broken-wal", with one log line,
/// and a fresh store starts. A file that can be read but not
/// written (a read-only folder, another user's file, a full disk) is read and
/// play goes on with changes kept in memory, said once on the log; each
/// flush() tries the file again, and once it opens everything held is saved.
///
/// Values that only make sense together are set inside a Group: its sets and
/// removes commit as one transaction when the outermost Group ends, so after a
/// crash at any moment the file holds all of them or none.
///
/// Main thread only. Each file is meant to be open in one store at a time: the
/// cache does not see writes made through another store on the same file.
class SettingsStore {
public:
    /// The store of the process, opened on first use at writablePath()/"settings.db".
    static SettingsStore& instance();
    /// Closes the shared store so that the next instance() reopens it (after the
    /// writable path changed, or to simulate a restart in tests).
    static void closeInstance();

    /// Opens (or creates) a store at an explicit file path.
    static std::unique_ptr<SettingsStore> open(const std::string& filePath);

    /// Flushes and closes.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The value under key, or defaultValue when absent or not convertible.
    bool getBool(const std::string& key, bool defaultValue = false);
    int getInt(const std::string& key, int defaultValue = 0);
    float getFloat(const std::string& key, float defaultValue = 0.0f);
    double getDouble(const std::string& key, double defaultValue = 0.0);
    std::string getString(const std::string& key, const std::string& defaultValue = std::string());

    /// Stores value under key (committed before returning); invalid keys are refused with a log line.
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);

    /// True when a value of any type is stored under key.
    bool has(const std::string& key);
    /// Deletes the value under key, if any (committed before returning).
    void remove(const std::string& key);
    /// Makes every set so far durable across power loss (retrying any write that
    /// failed). False when the file could not be written or the store is memory-only.
    bool flush();
    /// Flushes, then folds the journal into the file and cuts it to nothing;
    /// a file deleted while open is first written again from the values
    /// held. Called when the app is paused or goes to the background. False
    /// when something could not be written.
    bool checkpoint();

    /// An atomic group of changes, for as long as the object lives. Reads see
    /// each set at once and setting the stored value writes nothing, as outside
    /// a group; the changes reach the file together when the outermost group
    /// ends. Groups nest: an inner group joins the outer one. A flush() asked
    /// for inside a group returns false and happens when the group ends. When
    /// the group cannot be committed (disk full, an I/O error) none of it is in
    /// the file, the cache keeps its values, and flush() retries them, again
    /// as one transaction.
    class Group {
    public:
        explicit Group(SettingsStore& store);
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

    private:
        SettingsStore& store_;
    };

    /// The file this store was opened on (empty for a store in memory).
    const std::string& filePath() const;
    /// Every stored key, sorted (for tools that list the store).
    std::vector<std::string> keys() const;
    /// False while changes stay in memory only: the file could not be opened
    /// for writing, or the last write failed. Hosts show it (a window title).
    bool savesChanges() const;

    // Stores in memory, for tools and tests that play many fresh games in one
    // process. The game itself only ever uses the file store of instance().

    /// A store with no file: values live as long as the object, flush() is false.
    static std::unique_ptr<SettingsStore> openInMemory();
    /// A store in memory holding the values this one holds now (a snapshot).
    std::unique_ptr<SettingsStore> copyInMemory() const;
    /// Makes `store` what instance() returns and hands back the store it
    /// replaces (null when none was open).
    static std::unique_ptr<SettingsStore> replaceInstance(std::unique_ptr<SettingsStore> store);

private:
    struct Impl;
    explicit SettingsStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace stage
