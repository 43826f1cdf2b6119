#include "engine/storage/StoreSalvage.h"

#include "engine/storage/SqliteStatement.h"
#include "engine/storage/ValueChecksum.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

namespace engine {
namespace {

// Past this many rowids without a readable row the rest is taken as lost;
// a damaged leaf page holds far fewer rows.
constexpr int64_t kMaxGap = 4096;

bool ReadRow(const StatementRun& run, bool withChecksum, SalvagedRow& row) {
    if (run.ColumnType(1) != SQLITE_TEXT || run.ColumnType(2) != SQLITE_INTEGER) {
        return false;
    }
    row.key = std::string(run.ColumnText(1));
    row.type = run.ColumnInt(2);
    switch (run.ColumnType(3)) {
    case SQLITE_INTEGER:
        row.storage = SalvagedRow::Storage::Integer;
        row.integer = run.ColumnInt(3);
        break;
    case SQLITE_FLOAT:
        row.storage = SalvagedRow::Storage::Real;
        row.real = run.ColumnDouble(3);
        break;
    case SQLITE_NULL:
        row.storage = SalvagedRow::Storage::Null;
        break;
    case SQLITE_TEXT:
        row.storage = SalvagedRow::Storage::Text;
        row.text = std::string(run.ColumnText(3));
        break;
    default:
        return false;
    }
    row.hasChecksum = withChecksum && run.ColumnType(4) == SQLITE_INTEGER;
    row.checksum = row.hasChecksum ? run.ColumnInt(4) : 0;
    return true;
}

class Reader {
public:
    Reader(sqlite3* db, bool withChecksum, Salvage& out)
        : m_WithChecksum(withChecksum), m_Out(out) {
        const char* columns =
            withChecksum ? "rowid, key, type, value, sum" : "rowid, key, type, value";
        m_Ok = m_Scan.Prepare(db, std::string("SELECT ") + columns +
                                      " FROM kv WHERE rowid > ?1 ORDER BY rowid") == SQLITE_OK &&
               m_One.Prepare(db, std::string("SELECT ") + columns + " FROM kv WHERE rowid = ?1") ==
                   SQLITE_OK;
    }
    bool Ok() const { return m_Ok; }

    void Run() {
        int64_t last = std::numeric_limits<int64_t>::min();
        for (;;) {
            if (Scan(last)) {
                return;
            }
            // The scan broke on a damaged page: look for the next row that
            // reads on its own, then scan on from it.
            int64_t next = last + 1;
            const int64_t end = last + kMaxGap;
            bool found = false;
            for (; next <= end && next > last; ++next) {
                if (ReadOne(next)) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                return;
            }
            last = next;
        }
    }

private:
    // True at the end of the table, false when a step failed.
    bool Scan(int64_t& last) {
        StatementRun run(m_Scan);
        run.BindInt(1, last);
        for (;;) {
            const int code = run.Step();
            if (code == SQLITE_DONE) {
                return true;
            }
            if (code != SQLITE_ROW) {
                // A scan that never got past the start of the table still
                // goes row by row from rowid 1.
                if (last == std::numeric_limits<int64_t>::min()) {
                    last = 0;
                }
                return false;
            }
            last = run.ColumnInt(0);
            Keep(run);
        }
    }

    bool ReadOne(int64_t rowid) {
        StatementRun run(m_One);
        run.BindInt(1, rowid);
        if (run.Step() != SQLITE_ROW) {
            return false;
        }
        Keep(run);
        return true;
    }

    void Keep(const StatementRun& run) {
        SalvagedRow row;
        if (!ReadRow(run, m_WithChecksum, row)) {
            ++m_Out.damaged;
            return;
        }
        if (row.hasChecksum && row.checksum != ChecksumOfRow(row.key, run, 2, 3)) {
            ++m_Out.damaged;
            return;
        }
        m_Out.rows.push_back(std::move(row));
    }

    SqliteStatement m_Scan;
    SqliteStatement m_One;
    bool m_WithChecksum;
    bool m_Ok = false;
    Salvage& m_Out;
};

// A copy of the file that SQLite will read: a truncated file still claims
// its old size in the header, which SQLite refuses outright, so the copy
// claims the pages it has. False when the file cannot be read or written.
bool MakeReadableCopy(const std::string& path, const std::string& copy) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        return false;
    }
    constexpr size_t kHeader = 100;
    if (bytes.size() >= kHeader) {
        const auto byte = [&bytes](size_t at) { return static_cast<unsigned char>(bytes[at]); };
        size_t pageSize = (static_cast<size_t>(byte(16)) << 8) | byte(17);
        pageSize = pageSize == 1 ? 65536 : pageSize;
        if (pageSize >= 512 && (pageSize & (pageSize - 1)) == 0) {
            bytes.resize((bytes.size() + pageSize - 1) / pageSize * pageSize, '\0');
            const size_t pages = bytes.size() / pageSize;
            for (int i = 0; i < 4; ++i) {
                bytes[28 + i] = static_cast<char>((pages >> (8 * (3 - i))) & 0xff);
            }
        }
    }
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

Salvage SalvageRows(const std::string& path) {
    Salvage salvage;
    const std::string copy = path + ".reading";
    if (!MakeReadableCopy(path, copy)) {
        std::error_code ec;
        std::filesystem::remove(copy, ec);
        return salvage;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        std::error_code ec;
        std::filesystem::remove(copy, ec);
        return salvage;
    }
    // A damaged cell must fail its read, not be read as something else.
    sqlite3_exec(db, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);
    {
        Reader withChecksum(db, true, salvage);
        if (withChecksum.Ok()) {
            withChecksum.Run();
        } else {
            Reader older(db, false, salvage); // a file from before checksums
            if (older.Ok()) {
                older.Run();
            }
        }
    }
    sqlite3_close(db);
    std::error_code ec;
    std::filesystem::remove(copy, ec);
    return salvage;
}

} // namespace engine
