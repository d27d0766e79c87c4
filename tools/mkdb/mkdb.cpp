// Build-time tool: makes a database file from SQL scripts.
//   mkdb OUTPUT [--base FILE] SCRIPT...
// With --base the output starts as a copy of FILE (the sample book starts as
// the template). Any failing statement stops the build and removes the output.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// ok reports only whether the file opened, so an empty script succeeds and simply runs no
// statements.
static std::string readFile(const char* path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    *ok = bool(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

static bool copyFile(const char* from, const char* to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!in || !out) return false;
    // Inserting no characters sets the stream's failbit, so an empty source counts as a failed
    // copy.
    out << in.rdbuf();
    return bool(out);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mkdb OUTPUT [--base FILE] SCRIPT...\n");
        return 2;
    }
    const char* output = argv[1];
    // The database is built beside OUTPUT and renamed at the end, so a failing script leaves an
    // earlier OUTPUT untouched.
    const std::string temp = std::string(output) + ".tmp";
    // SQLite would open a leftover temp file as an existing database, and the scripts would run on
    // top of its old contents.
    std::remove(temp.c_str());
    int first = 2;
    // For "mkdb out.db --base t.db a.sql" argc is 5 and the scripts start at argv[4]; without
    // --base they start at argv[2].
    if (argc > 3 && std::strcmp(argv[2], "--base") == 0) {
        if (!copyFile(argv[3], temp.c_str())) {
            std::fprintf(stderr, "mkdb: cannot copy %s\n", argv[3]);
            return 1;
        }
        first = 4;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(temp.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "mkdb: cannot create %s\n", temp.c_str());
        return 1;
    }
    // All scripts share this one transaction, so a script with its own BEGIN fails.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; BEGIN", nullptr, nullptr, nullptr);
    for (int i = first; i < argc; ++i) {
        bool ok = false;
        const std::string sql = readFile(argv[i], &ok);
        if (!ok) {
            std::fprintf(stderr, "mkdb: cannot read %s\n", argv[i]);
            sqlite3_close(db);
            std::remove(temp.c_str());
            return 1;
        }
        // Run statement by statement so an error names the statement that failed.
        const char* tail = sql.c_str();
        while (tail && *tail) {
            sqlite3_stmt* stmt = nullptr;
            const char* start = tail;
            // Compiles only the first statement and moves tail past it; start keeps its beginning
            // for the error text, cut to 200 bytes.
            if (sqlite3_prepare_v2(db, tail, -1, &stmt, &tail) != SQLITE_OK) {
                std::string where(start, std::min<size_t>(std::strlen(start), 200));
                std::fprintf(stderr, "%s: error: %s\n  near: %s\n", argv[i], sqlite3_errmsg(db), where.c_str());
                sqlite3_close(db);
                std::remove(temp.c_str());
                return 1;
            }
            if (!stmt) continue; // blank or comment
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
            if (rc != SQLITE_DONE) {
                std::fprintf(stderr, "%s: error: %s\n  in: %s\n", argv[i], sqlite3_errmsg(db), sqlite3_sql(stmt));
                // sqlite3_close refuses to close while a statement is unfinalized, so this comes
                // first, but after the message that still reads stmt.
                sqlite3_finalize(stmt);
                sqlite3_close(db);
                std::remove(temp.c_str());
                return 1;
            }
            sqlite3_finalize(stmt);
        }
    }
    // VACUUM cannot run inside a transaction, so it has to follow the COMMIT.
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "mkdb: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        std::remove(temp.c_str());
        return 1;
    }
    sqlite3_close(db);
    // On Windows rename does not replace an existing file, so the old output goes first.
    std::remove(output);
    if (std::rename(temp.c_str(), output) != 0) {
        std::fprintf(stderr, "mkdb: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
