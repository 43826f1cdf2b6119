#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string_view>

namespace engine {

// A statement prepared once and reused for the life of its connection.
class SqliteStatement {
public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Returns the SQLite result code; on failure the statement stays empty.
    int Prepare(sqlite3* db, std::string_view sql);
    sqlite3_stmt* Handle() const { return m_Statement; }

private:
    sqlite3_stmt* m_Statement = nullptr;
};

// One execution of a kept statement. Bound text is not copied, so the bound
// views must outlive the scope; the destructor resets the statement and clears
// its bindings. An empty statement binds nothing and steps to SQLITE_MISUSE.
class StatementRun {
public:
    explicit StatementRun(const SqliteStatement& statement) : m_Statement(statement.Handle()) {}
    ~StatementRun();
    StatementRun(const StatementRun&) = delete;
    StatementRun& operator=(const StatementRun&) = delete;

    void BindText(int index, std::string_view text);
    void BindInt(int index, int64_t value);
    void BindDouble(int index, double value);
    int Step();

    int ColumnType(int column) const;
    int64_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    std::string_view ColumnText(int column) const;

private:
    sqlite3_stmt* m_Statement;
};

} // namespace engine
