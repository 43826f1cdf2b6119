/*
 * Lets one compiled SQLite statement serve many executions. SqliteStatement owns the handle; a
 * StatementRun borrows it for one round of binding, stepping and reading columns, and leaves it
 * ready for the next. Parameters are bound before the first Step, and columns hold values only
 * after a Step that returned SQLITE_ROW.
 */
#include "engine/storage/SqliteStatement.h"

namespace engine {

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_Statement);
}

int SqliteStatement::Prepare(sqlite3* db, std::string_view sql) {
    sqlite3_finalize(m_Statement);
    m_Statement = nullptr;
    // Kept statements are reused on every call; the flag tells SQLite so.
    return sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &m_Statement, nullptr);
}

StatementRun::~StatementRun() {
    if (m_Statement != nullptr) {
        // Ends the execution even when the caller stopped before SQLITE_DONE, which would
        // otherwise keep its lock on the file. A reset keeps the bindings, hence the separate
        // clear.
        sqlite3_reset(m_Statement);
        sqlite3_clear_bindings(m_Statement);
    }
}

void StatementRun::BindText(int index, std::string_view text) {
    if (m_Statement != nullptr) {
        // SQLITE_STATIC: the view outlives this run, and copying would allocate per call.
        sqlite3_bind_text(m_Statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_STATIC);
    }
}

void StatementRun::BindInt(int index, int64_t value) {
    if (m_Statement != nullptr) {
        sqlite3_bind_int64(m_Statement, index, value);
    }
}

void StatementRun::BindDouble(int index, double value) {
    if (m_Statement != nullptr) {
        sqlite3_bind_double(m_Statement, index, value);
    }
}

int StatementRun::Step() {
    return m_Statement != nullptr ? sqlite3_step(m_Statement) : SQLITE_MISUSE;
}

int StatementRun::ColumnType(int column) const {
    return sqlite3_column_type(m_Statement, column);
}

int64_t StatementRun::ColumnInt(int column) const {
    return sqlite3_column_int64(m_Statement, column);
}

double StatementRun::ColumnDouble(int column) const {
    return sqlite3_column_double(m_Statement, column);
}

std::string_view StatementRun::ColumnText(int column) const {
    const unsigned char* text = sqlite3_column_text(m_Statement, column);
    // Asked after the text call, which may convert the value and so change its length.
    const int bytes = sqlite3_column_bytes(m_Statement, column);
    if (text == nullptr) {
        return {};
    }
    // Points into SQLite's memory: valid until the next Step or the end of the run.
    return {reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)};
}

} // namespace engine
