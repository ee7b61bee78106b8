#include "stage/SettingsStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "stage/FileLookup.h"
#include "stage/HttpClient.h"
#include "stage/Log.h"

namespace stage {
namespace {

// Stored kinds. The numbers are part of the file format: never renumber.
enum class Kind : int { Bool = 1, Int = 2, Float = 3, Double = 4, Text = 5 };

// One stored value. Floats and doubles are kept as their bit patterns so that
// negative zero, denormals and NaN payloads survive a round trip and "unchanged"
// means bit-identical.
struct Value {
    Kind kind = Kind::Text;
    int64_t number = 0;  // bool, int, or the bits of a float / double
    std::string text;

    bool operator==(const Value& other) const {
        return kind == other.kind && number == other.number && text == other.text;
    }
};

// The same bits under another type of the same size (memcpy keeps to the aliasing rules).
template <class To, class From>
To sameBits(From from) {
    static_assert(sizeof(To) == sizeof(From), "sameBits needs types of one size");
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

float floatOf(const Value& v) { return sameBits<float>(static_cast<uint32_t>(v.number)); }
double doubleOf(const Value& v) { return sameBits<double>(static_cast<uint64_t>(v.number)); }

// A number as an int; one that does not fit (or NaN) gives the default, as
// converting it would be undefined.
int intOrDefault(double d, int defaultValue) {
    return d >= INT32_MIN && d <= INT32_MAX ? static_cast<int>(d) : defaultValue;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A pipe, a socket or a device (or a link to one): nothing a store can be
// read from, and opening a pipe that nobody writes waits for ever.
bool isSpecialFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool isEmptyFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

long long fileSizeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// A path as the path of a "file:" URI. SQLite decodes every %HH of it,
// slashes included, so '?', '#' and '%' in folder names stay what they are.
std::string uriPath(const std::string& path) { return percentEncode(path); }

bool copyFile(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    std::FILE* out = std::fopen(to.c_str(), "wb");
    bool ok = out != nullptr;
    char buffer[65536];
    size_t n;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = std::fwrite(buffer, 1, n, out) == n;
    ok = ok && !std::ferror(in);
    std::fclose(in);
    if (out) ok = std::fclose(out) == 0 && ok;
    return ok;
}

// Keys are printable ASCII; anything else is refused rather than stored under a
// name nobody can type again.
bool validKey(const std::string& key) {
    if (key.empty()) return false;
    for (unsigned char c : key)
        if (c < 0x20 || c >= 0x7f) return false;
    return true;
}

bool parseWholeInt(const std::string& text, long long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end == text.c_str() + text.size();
}

bool parseWholeDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value) WITHOUT ROWID;"
    // One row that flushes once rewrote to sync the journal. Flushes now sync
    // it directly; the table stays so that every file keeps one layout.
    "CREATE TABLE IF NOT EXISTS flushes(id INTEGER PRIMARY KEY CHECK(id = 1), count INTEGER NOT NULL);"
    "INSERT OR IGNORE INTO flushes VALUES(1, 0)";

// Steps a prepared statement to its end and makes it ready to run again.
int run(sqlite3_stmt* statement) {
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    sqlite3_reset(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

struct SettingsStore::Impl {
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    std::unordered_map<std::string, Value> cache;
    // Keys whose last write failed; flush() tries them again.
    std::unordered_set<std::string> unsaved;
    bool changedSinceFlush = false;
    bool memoryOnly = false;
    // The open group: its nesting depth, the keys it wrote, whether one of its
    // writes failed (the transaction is then rolled back whole), and whether a
    // flush waits for its end.
    int groupDepth = 0;
    std::unordered_set<std::string> groupKeys;
    bool groupBroken = false;
    int groupFailure = SQLITE_OK;  // the code of the write that broke it
    bool makingRoom = false;       // a group written again after foldJournal
    bool flushWanted = false;
    // Opened with openInMemory(): no file and no database, by design.
    bool inMemory = false;

    // A write failed and was logged; cleared once nothing waits to be saved.
    bool writeFailing = false;
    // Opening again after the first try failed: its failures were said then.
    bool quietOpen = false;

    void savedAgain() {
        if (unsaved.empty()) writeFailing = false;
    }

    ~Impl() { close(); }

    void close() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(erase);
        for (sqlite3_stmt* statement : {begin, commit, rollback}) sqlite3_finalize(statement);
        upsert = erase = begin = commit = rollback = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // Result of trying to open the file: usable, damaged (move aside), or
    // failed for another reason (locked, no permission: leave the file alone).
    enum class OpenResult { Ok, Damaged, Failed };

    static bool damageCode(int rc) {
        int primary = rc & 0xff;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
    }

    // formatStep: the file is a readable database, so a plain SQL error means
    // its tables are not ours (another program's file, or an edited one).
    OpenResult fail(int rc, const char* step, bool formatStep = false) {
        std::string message = describe(rc);
        bool damaged = damageCode(rc) || (formatStep && (rc & 0xff) == SQLITE_ERROR);
        OpenResult result = damaged ? OpenResult::Damaged : OpenResult::Failed;
        if (result == OpenResult::Failed && !quietOpen)
            log("SettingsStore: cannot open %s (%s: %s)", path.c_str(), step, message.c_str());
        close();
        return result;
    }

    OpenResult tryOpen(const std::string& target) {
        int rc = sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) return fail(rc, "open");
        // Until the file is known to be sound, closing must not fold its
        // journal in: a damaged file is set aside with its journal as they are.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // SQLite opens a file it may not write read-only without saying so.
        if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "open");
        sqlite3_busy_timeout(db, 2000);
        sqlite3_extended_result_codes(db, 1);
        // Read and check everything before the first write (switching to WAL
        // rewrites the header), so a damaged file is set aside byte for byte.
        // The file opened, so a plain error here ("unsupported file format") is
        // its content, not a lock or a permission.
        if ((rc = checkIntegrity()) != SQLITE_OK) return fail(rc, "check", true);
        bool haveTable = false;
        if ((rc = tableExists(haveTable)) != SQLITE_OK) return fail(rc, "check", true);
        // Tables of another program: taking the file over would mix our keys
        // into its data. (No table at all is a store that never got its schema.)
        int otherTables = 0;
        if (!haveTable && (rc = countTables(otherTables)) != SQLITE_OK) return fail(rc, "check", true);
        if (otherTables > 0) {
            close();
            return OpenResult::Damaged;
        }
        if (haveTable && (rc = load()) != SQLITE_OK) return fail(rc, "load", true);
        if ((rc = exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc, "journal");
        if ((rc = exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc, "synchronous");
        keepJournal();
        if ((rc = exec(kSchema)) != SQLITE_OK) return fail(rc, "schema", true);
        if ((rc = prepare("INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
                          "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                          &upsert)) != SQLITE_OK)
            return fail(rc, "prepare", true);
        if ((rc = prepare("DELETE FROM settings WHERE key = ?1", &erase)) != SQLITE_OK)
            return fail(rc, "prepare", true);
        // Kept prepared: an answer's group begins and commits at every tap.
        if ((rc = prepare("BEGIN IMMEDIATE", &begin)) != SQLITE_OK || (rc = prepare("COMMIT", &commit)) != SQLITE_OK ||
            (rc = prepare("ROLLBACK", &rollback)) != SQLITE_OK)
            return fail(rc, "prepare");
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        // A store made in place holds its pages in the journal alone until
        // the first fold, and an empty file with a journal is set aside.
        if (fileSizeOf(target) == 0) foldJournal();
        return OpenResult::Ok;
    }

    // The journal stays beside the file between sessions (SQLite would delete
    // and create it again at every open), but it is kept small: once it
    // outgrows the data it is folded into the file and cut to nothing, and
    // so it is at a clean close and when the app is paused. A disk that has
    // room for the data about twice over then holds every save. Folding needs
    // the file to grow into room the journal still holds, so a journal
    // allowed to grow far past the data could no longer be folded on a full
    // disk, and saving would stop for good.
    void keepJournal() {
        int persist = 1;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        exec("PRAGMA journal_size_limit=0");
    }

    // A floor for the journal's bound, so that a small store is not folded at every set.
    static constexpr long long kJournalFloor = 24 * 1024;

    // Folds the journal into the file and cuts it to nothing; on a full disk
    // that gives the journal's room back. Only between transactions; false
    // when it failed.
    bool foldJournal() {
        if (!db || inMemory || !sqlite3_get_autocommit(db)) return false;
        return sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
    }

    // After each commit: folds the journal once it is larger than the data.
    void boundJournal() {
        if (!db || inMemory || memoryOnly) return;
        const long long journal = fileSizeOf(path + "-wal");
        if (journal > std::max(fileSizeOf(path), kJournalFloor)) foldJournal();
    }

    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    int prepare(const char* sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    }

    // A truncated or scribbled file may still open and even answer simple
    // queries. integrity_check reads every page, which for a settings file is
    // cheap, and unlike quick_check it also finds keys out of order, so a key
    // stored twice (a save would change one row and a load read the other) is
    // damage too.
    int checkIntegrity() {
        sqlite3_stmt* statement = nullptr;
        int rc = prepare("PRAGMA integrity_check(1)", &statement);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const unsigned char* verdict = sqlite3_column_text(statement, 0);
            rc = (verdict && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0) ? SQLITE_OK
                                                                                               : SQLITE_CORRUPT;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
        sqlite3_finalize(statement);
        return rc;
    }

    int tableExists(bool& exists) {
        sqlite3_stmt* statement = nullptr;
        int rc = prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'settings'", &statement);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(statement);
        exists = rc == SQLITE_ROW;
        sqlite3_finalize(statement);
        return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    int countTables(int& count) {
        sqlite3_stmt* statement = nullptr;
        int rc = prepare("SELECT count(*) FROM sqlite_schema", &statement);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(statement);
        count = rc == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
        sqlite3_finalize(statement);
        return rc == SQLITE_ROW ? SQLITE_OK : rc;
    }

    int load() {
        sqlite3_stmt* statement = nullptr;
        int rc = prepare("SELECT key, kind, value FROM settings", &statement);
        if (rc != SQLITE_OK) return rc;
        int skipped = 0;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const char* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            Value value;
            if (!key || !decode(statement, value)) {
                ++skipped;
                continue;
            }
            cache[key] = std::move(value);
        }
        sqlite3_finalize(statement);
        if (skipped > 0) log("SettingsStore: %d unreadable entries in %s ignored", skipped, path.c_str());
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    static bool decode(sqlite3_stmt* statement, Value& value) {
        int kind = sqlite3_column_int(statement, 1);
        int type = sqlite3_column_type(statement, 2);
        switch (static_cast<Kind>(kind)) {
        case Kind::Bool:
        case Kind::Int:
        case Kind::Float:
        case Kind::Double:
            if (type != SQLITE_INTEGER) return false;
            value.kind = static_cast<Kind>(kind);
            value.number = sqlite3_column_int64(statement, 2);
            return true;
        case Kind::Text: {
            if (type != SQLITE_TEXT && type != SQLITE_BLOB) return false;
            const void* bytes = sqlite3_column_blob(statement, 2);
            int size = sqlite3_column_bytes(statement, 2);
            value.kind = Kind::Text;
            value.text.assign(static_cast<const char*>(bytes ? bytes : ""), static_cast<size_t>(size));
            return true;
        }
        }
        return false;
    }

    // Moves a damaged file aside (a folder is renamed as it is) together with its
    // journal, so the fresh store cannot replay stale frames from the old one.
    // A name beside the store that nothing holds yet, for what is set aside.
    std::string asideName(const std::string& suffix) const {
        std::string target = path + suffix;
        for (int n = 2; pathExists(target) && n < 100; ++n) target = path + suffix + "." + std::to_string(n);
        return target;
    }

    void setAside() {
        const std::string target = asideName(".broken");
        if (std::rename(path.c_str(), target.c_str()) != 0) {
            log("SettingsStore: cannot move the damaged %s aside (%s)", path.c_str(), std::strerror(errno));
            return;
        }
        std::rename((path + "-wal").c_str(), (target + "-wal").c_str());
        ::unlink((path + "-shm").c_str());
        log("SettingsStore: %s was damaged; kept as %s and started a fresh store", path.c_str(), target.c_str());
    }

    // The journal stays between sessions, so one may be left where the file
    // was deleted. It belongs to no file now: SQLite would lay its pages over
    // the fresh store, bringing back parts of the old one.
    void setOrphanJournalAside() {
        if (!pathExists(path + "-wal")) return;
        if (fileSizeOf(path + "-wal") == 0) {
            // What a clean close leaves: no pages of anything.
            for (const char* suffix : {"-wal", "-shm"}) ::unlink((path + suffix).c_str());
            return;
        }
        const std::string target = asideName(".orphan-wal");
        if (std::rename((path + "-wal").c_str(), target.c_str()) != 0) {
            log("SettingsStore: cannot move the journal %s-wal aside (%s)", path.c_str(), std::strerror(errno));
            return;
        }
        ::unlink((path + "-shm").c_str());
        log("SettingsStore: %s is gone but its journal was left; kept as %s", path.c_str(), target.c_str());
    }

    // SQLite creates an empty file the moment it opens a new one, and a kill
    // right then would leave a file that looks damaged. A new store is made
    // under another name and renamed into place once it has its tables, so the
    // file at the store's path is always a whole store. (When that cannot be
    // done, tryOpen creates the file in place as before.)
    void createFresh() {
        const std::string fresh = path + ".new";
        for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((fresh + suffix).c_str());
        sqlite3* made = nullptr;
        bool ok = sqlite3_open_v2(fresh.c_str(), &made, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                  nullptr) == SQLITE_OK &&
                  sqlite3_exec(made, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
                  sqlite3_exec(made, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
        ok = sqlite3_close(made) == SQLITE_OK && ok;
        if (!ok || std::rename(fresh.c_str(), path.c_str()) != 0)
            for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((fresh + suffix).c_str());
    }

    void open() {
        const bool existed = pathExists(path);
        OpenResult result = OpenResult::Damaged;
        // An empty file is what a broken disk or a cut-short copy leaves; with
        // a journal beside it, the journal holds pages of a file that is gone
        // (our own store is never empty once open). Both are set aside.
        const bool empty = isEmptyFile(path);
        if (!pathExists(path)) {
            setOrphanJournalAside();
            createFresh();
        }
        if (!isFolder(path) && !empty && !isSpecialFile(path)) result = tryOpen(path);
        if (result == OpenResult::Damaged) {
            setAside();
            createFresh();
            result = isFolder(path) || isSpecialFile(path) ? OpenResult::Failed : tryOpen(path);
        }
        if (result != OpenResult::Ok) {
            // A file SQLite made before it failed (a full disk) holds
            // nothing; left, it would look damaged at the next start.
            if (!existed && isEmptyFile(path))
                for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
            // Keep the game running on a store that lives only as long as the
            // process, starting from whatever the file still lets us read.
            cache.clear();
            memoryOnly = true;
            std::unordered_map<std::string, Value> readable = readOnlyValues();
            if (tryOpen(":memory:") != OpenResult::Ok) log("SettingsStore: no store at all for %s", path.c_str());
            for (auto& [key, value] : readable) cache.emplace(key, value);
            log("SettingsStore: %s is not writable; progress is kept in memory and not saved", path.c_str());
        }
    }

    // A store that could not open its file (a disk full at launch) tries
    // again, quietly, at each flush; once the file opens, every value held is
    // written to it. A file that is there but does not open stays as it is
    // for the next start to deal with.
    bool reopen() {
        if (!memoryOnly || inMemory || path.empty() || groupDepth > 0) return false;
        if (isFolder(path) || isSpecialFile(path) || isEmptyFile(path)) return false;
        std::unordered_map<std::string, Value> held;
        held.swap(cache);
        close();
        quietOpen = true;
        if (!pathExists(path)) createFresh();
        const OpenResult result = pathExists(path) ? tryOpen(path) : OpenResult::Failed;
        quietOpen = false;
        if (result != OpenResult::Ok) {
            cache = std::move(held);
            tryOpen(":memory:");
            return false;
        }
        memoryOnly = false;
        writeFailing = false;
        std::vector<std::string> keys;
        for (auto& [key, value] : held) {
            keys.push_back(key);
            cache[key] = std::move(value);
        }
        changedSinceFlush = true;
        log("SettingsStore: %s can be written again; the progress kept in memory is saved there", path.c_str());
        writeAsGroup(keys);
        return true;
    }

    // The values of a file this process cannot write: a read-only folder,
    // another user's file, a full disk. A WAL file cannot be read read-only
    // without its "-shm" beside it, so when that fails a copy of the file and
    // its journal is read in a temporary folder, and last the file alone,
    // immutable (which misses what only the journal holds).
    std::unordered_map<std::string, Value> readOnlyValues() {
        std::unordered_map<std::string, Value> values;
        if (isFolder(path) || isSpecialFile(path) || !pathExists(path)) return values;
        if (readValues("file:" + uriPath(path) + "?mode=ro", values)) return values;
        if (fileSizeOf(path + "-wal") > 0 && readCopy(values)) return values;
        if (readValues("file:" + uriPath(path) + "?immutable=1", values)) return values;
        log("SettingsStore: cannot read %s at all", path.c_str());
        return values;
    }

    bool readValues(const std::string& uri, std::unordered_map<std::string, Value>& values) {
        bool read = false;
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) ==
            SQLITE_OK) {
            sqlite3_busy_timeout(db, 2000);
            bool haveTable = false;
            read = tableExists(haveTable) == SQLITE_OK && haveTable && load() == SQLITE_OK;
            if (read) values.swap(cache);
        }
        cache.clear();
        close();
        return read;
    }

    bool readCopy(std::unordered_map<std::string, Value>& values) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + FileLookup::applicationName() +
                              "-store-copy-XXXXXX";
        if (!::mkdtemp(pattern.data())) return false;
        const std::string copy = pattern + "/settings.db";
        bool read = copyFile(path, copy) && copyFile(path + "-wal", copy + "-wal") &&
                    readValues("file:" + uriPath(copy) + "?mode=ro", values);
        for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((copy + suffix).c_str());
        ::rmdir(pattern.c_str());
        return read;
    }

    // The connection's own message when it is about `rc`; a later statement
    // (a pragma, a rollback) may have cleared it to "not an error".
    std::string describe(int rc) const {
        if (db && sqlite3_extended_errcode(db) == rc) return sqlite3_errmsg(db);
        return sqlite3_errstr(rc);
    }

    // A disk that cannot take writes says so once, not at every set; the
    // cache keeps each value and flush() retries them.
    void writeFailed(const std::string& what, int rc) {
        if (!writeFailing)
            log("SettingsStore: cannot write %s to %s (%s); progress is kept in memory and not saved", what.c_str(),
                path.c_str(), db ? describe(rc).c_str() : "no store");
        writeFailing = true;
    }

    static bool diskFull(int rc) { return (rc & 0xff) == SQLITE_FULL; }

    int step(sqlite3_stmt* statement) {
        int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        return rc;
    }

    bool write(const std::string& key, const Value* value) {
        // A store opened in memory has nothing to write; the cache is the store.
        if (inMemory) return true;
        if (groupDepth > 0) {
            groupKeys.insert(key);
            // After a failed write SQLite may have rolled the transaction back
            // itself; writing on would commit the rest of the group piecemeal.
            if (groupBroken || !db || sqlite3_get_autocommit(db)) {
                groupBroken = true;
                return false;
            }
        }
        if (!db) return false;
        sqlite3_stmt* statement = value ? upsert : erase;
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (value) {
            sqlite3_bind_int(statement, 2, static_cast<int>(value->kind));
            if (value->kind == Kind::Text)
                sqlite3_bind_text64(statement, 3, value->text.data(), value->text.size(), SQLITE_STATIC, SQLITE_UTF8);
            else
                sqlite3_bind_int64(statement, 3, value->number);
        }
        int rc = step(statement);
        if (diskFull(rc) && groupDepth == 0 && foldJournal()) rc = step(statement);
        sqlite3_clear_bindings(statement);
        if (rc != SQLITE_DONE) {
            // A group that finds the disk full is written again when it ends, and only then said to fail.
            if (groupDepth == 0 || !diskFull(rc)) writeFailed("\"" + key + "\"", rc);
            if (groupDepth > 0) {
                groupBroken = true;
                groupFailure = rc;
            }
            return false;
        }
        if (groupDepth == 0) boundJournal();
        return true;
    }

    void beginGroup() {
        if (groupDepth == 0) rewriteIfDeleted();
        if (groupDepth++ > 0) return;
        groupKeys.clear();
        groupBroken = false;
        groupFailure = SQLITE_OK;
        int rc = SQLITE_OK;
        if (db && (rc = run(begin)) != SQLITE_OK) {
            log("SettingsStore: cannot start a group of changes in %s (%s)", path.c_str(), describe(rc).c_str());
            groupBroken = true;
        }
    }

    // Commits the outermost group, or rolls all of it back: its keys then wait
    // in unsaved for flush() to retry them together.
    void commitGroup() {
        if (--groupDepth > 0) return;
        int rc = groupFailure;
        const bool commitFailed = !groupBroken && db && (rc = run(commit)) != SQLITE_OK;
        if (commitFailed) groupBroken = true;
        if (groupBroken && db && !sqlite3_get_autocommit(db)) run(rollback);
        if (groupBroken && diskFull(rc) && !makingRoom && foldJournal()) {
            // Every value of the group is in the cache: written again whole
            // now that the journal has given its room back.
            const std::vector<std::string> keys(groupKeys.begin(), groupKeys.end());
            groupKeys.clear();
            groupBroken = false;
            makingRoom = true;
            writeAsGroup(keys);
            makingRoom = false;
            return;
        }
        if (commitFailed || diskFull(rc)) writeFailed("a group of changes", rc);
        if (groupBroken) {
            unsaved.insert(groupKeys.begin(), groupKeys.end());
        } else {
            for (const std::string& key : groupKeys) unsaved.erase(key);
            if (!groupKeys.empty()) savedAgain();
            boundJournal();
        }
        groupKeys.clear();
        groupBroken = false;
    }

    // The file deleted (or replaced) under the open store: every later write
    // would go into the deleted file and be gone at the next start. The
    // values held are written to a new file instead; the journal and index
    // left at the old names belong to the deleted file and are removed.
    bool rewriteIfDeleted() {
        int moved = 0;
        if (!db || inMemory || memoryOnly ||
            sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || !moved)
            return false;
        log("SettingsStore: %s was deleted while open; writing a new one from the values held", path.c_str());
        std::unordered_map<std::string, Value> held;
        held.swap(cache);
        close();
        if (!pathExists(path))
            for (const char* suffix : {"-wal", "-shm"}) ::unlink((path + suffix).c_str());
        open();
        std::vector<std::string> keys;
        for (auto& [key, value] : held) {
            keys.push_back(key);
            cache[key] = std::move(value);
        }
        changedSinceFlush = true;
        writeAsGroup(keys);
        return true;
    }

    // The keys' values from the cache, as one transaction.
    void writeAsGroup(const std::vector<std::string>& keys) {
        beginGroup();
        for (const std::string& key : keys) write(key, find(key));
        commitGroup();
    }

    bool flush();

    // Sets commit with synchronous=NORMAL: in the journal but not yet on the
    // disk. One sync of the journal makes every commit so far durable, as a
    // commit under FULL would, without a transaction of its own. Where the
    // file system keeps a rollback journal instead (no shared memory for the
    // write-ahead one), commits sync the file themselves and the journal is
    // closed between them: the file is synced once more.
    int syncJournal() {
        sqlite3_file* file = nullptr;
        int rc = sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &file);
        if (rc == SQLITE_OK && (!file || !file->pMethods))
            rc = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
        if (rc != SQLITE_OK) return rc;
        return file && file->pMethods ? file->pMethods->xSync(file, SQLITE_SYNC_NORMAL) : SQLITE_OK;
    }

    void store(const std::string& key, Value value) {
        if (!validKey(key)) {
            log("SettingsStore: refused a key that is empty or not printable ASCII");
            return;
        }
        auto found = cache.find(key);
        if (found != cache.end() && found->second == value) return;
        Value& slot = cache[key];
        slot = std::move(value);
        changedSinceFlush = true;
        if (write(key, &slot)) {
            unsaved.erase(key);
            if (groupDepth == 0) savedAgain();
        } else {
            unsaved.insert(key);
        }
    }

    const Value* find(const std::string& key) const {
        auto found = cache.find(key);
        return found == cache.end() ? nullptr : &found->second;
    }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SettingsStore::~SettingsStore() {
    if (impl_) flush();
}

namespace {
std::unique_ptr<SettingsStore>& shared() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}
}  // namespace

SettingsStore& SettingsStore::instance() {
    if (!shared()) shared() = open(FileLookup::writablePath() + "settings.db");
    return *shared();
}

void SettingsStore::closeInstance() { shared().reset(); }

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& filePath) {
    auto impl = std::make_unique<Impl>();
    impl->path = filePath;
    impl->open();
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue) {
    const Value* v = impl_->find(key);
    if (!v) return defaultValue;
    switch (v->kind) {
    case Kind::Bool:
    case Kind::Int: return v->number != 0;
    case Kind::Float: return floatOf(*v) != 0.0f;
    case Kind::Double: return doubleOf(*v) != 0.0;
    case Kind::Text:
        if (v->text == "true") return true;
        if (v->text == "false") return false;
        long long n;
        return parseWholeInt(v->text, n) ? n != 0 : defaultValue;
    }
    return defaultValue;
}

int SettingsStore::getInt(const std::string& key, int defaultValue) {
    const Value* v = impl_->find(key);
    if (!v) return defaultValue;
    switch (v->kind) {
    case Kind::Bool:
    case Kind::Int: return v->number >= INT32_MIN && v->number <= INT32_MAX ? static_cast<int>(v->number) : defaultValue;
    case Kind::Float: return intOrDefault(floatOf(*v), defaultValue);
    case Kind::Double: return intOrDefault(doubleOf(*v), defaultValue);
    case Kind::Text: {
        long long n;
        return parseWholeInt(v->text, n) && n >= INT32_MIN && n <= INT32_MAX ? static_cast<int>(n) : defaultValue;
    }
    }
    return defaultValue;
}

float SettingsStore::getFloat(const std::string& key, float defaultValue) {
    const Value* v = impl_->find(key);
    if (!v) return defaultValue;
    if (v->kind == Kind::Float) return floatOf(*v);
    return static_cast<float>(getDouble(key, defaultValue));
}

double SettingsStore::getDouble(const std::string& key, double defaultValue) {
    const Value* v = impl_->find(key);
    if (!v) return defaultValue;
    switch (v->kind) {
    case Kind::Bool:
    case Kind::Int: return static_cast<double>(v->number);
    case Kind::Float: return floatOf(*v);
    case Kind::Double: return doubleOf(*v);
    case Kind::Text: {
        double d;
        return parseWholeDouble(v->text, d) ? d : defaultValue;
    }
    }
    return defaultValue;
}

std::string SettingsStore::getString(const std::string& key, const std::string& defaultValue) {
    const Value* v = impl_->find(key);
    if (!v) return defaultValue;
    char buffer[32];
    switch (v->kind) {
    case Kind::Text: return v->text;
    case Kind::Bool: return v->number ? "true" : "false";
    case Kind::Int: return std::to_string(v->number);
    case Kind::Float:
        std::snprintf(buffer, sizeof buffer, "%.9g", floatOf(*v));
        return buffer;
    case Kind::Double:
        std::snprintf(buffer, sizeof buffer, "%.17g", doubleOf(*v));
        return buffer;
    }
    return defaultValue;
}

void SettingsStore::setBool(const std::string& key, bool value) { impl_->store(key, Value{Kind::Bool, value ? 1 : 0, {}}); }

void SettingsStore::setInt(const std::string& key, int value) { impl_->store(key, Value{Kind::Int, value, {}}); }

void SettingsStore::setFloat(const std::string& key, float value) {
    impl_->store(key, Value{Kind::Float, static_cast<int64_t>(sameBits<uint32_t>(value)), {}});
}

void SettingsStore::setDouble(const std::string& key, double value) {
    impl_->store(key, Value{Kind::Double, static_cast<int64_t>(sameBits<uint64_t>(value)), {}});
}

void SettingsStore::setString(const std::string& key, const std::string& value) {
    impl_->store(key, Value{Kind::Text, 0, value});
}

bool SettingsStore::has(const std::string& key) { return impl_->find(key) != nullptr; }

void SettingsStore::remove(const std::string& key) {
    auto found = impl_->cache.find(key);
    if (found == impl_->cache.end()) return;
    impl_->cache.erase(found);
    impl_->changedSinceFlush = true;
    if (impl_->write(key, nullptr)) {
        impl_->unsaved.erase(key);
        if (impl_->groupDepth == 0) impl_->savedAgain();
    } else {
        impl_->unsaved.insert(key);
    }
}

bool SettingsStore::flush() { return impl_->flush(); }

bool SettingsStore::checkpoint() {
    Impl& s = *impl_;
    if (s.groupDepth > 0 || s.inMemory) return false;
    s.rewriteIfDeleted();
    const bool flushed = s.flush();
    return s.foldJournal() && flushed;
}

bool SettingsStore::Impl::flush() {
    if (groupDepth > 0) {
        flushWanted = true;
        return false;
    }
    reopen();
    if (!db) return false;
    if (!unsaved.empty()) {
        // Failed writes are retried as one group: the keys of a failed group
        // must land together or not at all.
        writeAsGroup(std::vector<std::string>(unsaved.begin(), unsaved.end()));
    }
    if (!unsaved.empty() || memoryOnly) return false;
    if (!changedSinceFlush) return true;
    int rc = syncJournal();
    if (rc != SQLITE_OK) {
        writeFailed("the journal", rc);
        return false;
    }
    changedSinceFlush = false;
    return true;
}

SettingsStore::Group::Group(SettingsStore& store) : store_(store) { store_.impl_->beginGroup(); }

SettingsStore::Group::~Group() {
    Impl& s = *store_.impl_;
    s.commitGroup();
    if (s.groupDepth == 0 && s.flushWanted) {
        s.flushWanted = false;
        s.flush();
    }
}

const std::string& SettingsStore::filePath() const { return impl_->path; }

std::unique_ptr<SettingsStore> SettingsStore::openInMemory() {
    auto impl = std::make_unique<Impl>();
    impl->memoryOnly = true;
    impl->inMemory = true;
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

std::unique_ptr<SettingsStore> SettingsStore::copyInMemory() const {
    std::unique_ptr<SettingsStore> copy = openInMemory();
    copy->impl_->cache = impl_->cache;
    return copy;
}

std::unique_ptr<SettingsStore> SettingsStore::replaceInstance(std::unique_ptr<SettingsStore> store) {
    std::unique_ptr<SettingsStore> previous = std::move(shared());
    shared() = std::move(store);
    return previous;
}

std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> keys;
    keys.reserve(impl_->cache.size());
    for (const auto& entry : impl_->cache) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool SettingsStore::savesChanges() const { return impl_->db && !impl_->memoryOnly && !impl_->writeFailing; }

}  // namespace stage
