// The settings file lives where the player (or a damaged disk) can change it:
// opening any file, reading every entry under every type, and writing again
// must never crash, and what is written after opening must read back.
//
// Input: first byte odd, the rest is the whole file; even, the rest is rows
// of the settings table, each "kind byte, storage byte, key NUL value NUL".
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "stage/Log.h"
#include "stage/SettingsStore.h"

namespace {
std::string folder;

struct Row {
    int kind;
    int storage;  // how the value column holds it: integer, text, blob or null
    std::string key;
    std::string value;
};

std::vector<Row> rowsOf(const uint8_t* data, size_t size) {
    std::vector<Row> rows;
    size_t at = 0;
    auto field = [&](std::string& out) {
        while (at < size && data[at] != 0) out.push_back(static_cast<char>(data[at++]));
        ++at;
    };
    while (at + 2 <= size && rows.size() < 64) {
        Row row{static_cast<int8_t>(data[at]) % 8, data[at + 1] % 4, {}, {}};
        at += 2;
        field(row.key);
        field(row.value);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The table layout the store itself makes; the fuzzer fills it with any rows.
void writeRows(const std::string& path, const std::vector<Row>& rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA synchronous=OFF; CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);", nullptr,
                     nullptr, nullptr) == SQLITE_OK) {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES(?1, ?2, ?3)", -1, &insert, nullptr);
        for (const Row& row : rows) {
            sqlite3_bind_blob(insert, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, row.kind);
            switch (row.storage) {
            case 0: sqlite3_bind_int64(insert, 3, std::strtoll(row.value.c_str(), nullptr, 10)); break;
            case 1: sqlite3_bind_text(insert, 3, row.value.data(), static_cast<int>(row.value.size()), SQLITE_TRANSIENT); break;
            case 2: sqlite3_bind_blob(insert, 3, row.value.data(), static_cast<int>(row.value.size()), SQLITE_TRANSIENT); break;
            default: sqlite3_bind_null(insert, 3); break;
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    sqlite3_close(db);
}

void readEverything(stage::SettingsStore& store, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        (void)store.has(row.key);
        (void)store.getBool(row.key, true);
        (void)store.getInt(row.key, 7);
        (void)store.getFloat(row.key, 0.5f);
        (void)store.getDouble(row.key, 0.25);
        (void)store.getString(row.key, "default");
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fuzz::makeRunFolder("store");
    stage::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (folder.empty() || size == 0) return 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    const std::string path = folder + "/settings.db";

    std::vector<Row> rows;
    if (data[0] & 1) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        rows = rowsOf(data + 1, size - 1);
        writeRows(path, rows);
    }
    {
        auto store = stage::SettingsStore::open(path);
        readEverything(*store, rows);
        store->setString("written", "after open");
        store->setInt("count", 3);
        store->flush();
    }
    auto store = stage::SettingsStore::open(path);
    readEverything(*store, rows);
    if (store->getString("written") != "after open" || store->getInt("count") != 3) std::abort();
    return 0;
}
