// Cost of the database layer over the native client API: the same named-parameter select run many
// times through db::Query and through sqlite3 / libpq directly, on each backend, in one run.
// Prints nanoseconds per select and the ratio layer / native.

#include "query.h"
#include "scratch_database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int kRows = 1000;

double nanosPerRun(int runs, const std::function<void(int)>& body) {
    body(0); // warm-up
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        body(i);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count() / runs;
}

void fill(db::Connection& c, bool pg) {
    c.executeScript(QStringLiteral("CREATE TABLE pesagem (id %1 PRIMARY KEY, peso %2, nome VARCHAR(40))")
                        .arg(pg ? "bigint" : "INTEGER", pg ? "double precision" : "REAL"));
    db::Transaction t(c);
    db::Query insert(c, QStringLiteral("insert into pesagem values (:id, :peso, :nome)"));
    for (int i = 0; i < kRows; ++i)
        insert.bind(u"id", i).bind(u"peso", 100.0 + i / 8.0).bind(u"nome", QStringLiteral("meia carcaça %1").arg(i)).exec();
    t.commit();
}

const QString kSelect = QStringLiteral("select id, peso, nome from pesagem where id = :id and peso > :minimo");

double layerRun(db::Connection& c, int runs) {
    db::Query q(c, kSelect);
    double sink = 0;
    const double ns = nanosPerRun(runs, [&](int i) {
        q.bind(u"id", i % kRows).bind(u"minimo", 0.0);
        q.open();
        sink += q.result().at(0, 1).toDouble() + static_cast<double>(q.result().at(0, 2).toString().size());
    });
    if (sink < 0)
        std::puts("");
    return ns;
}

double nativeSqlite(sqlite3* db, int runs) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "select id, peso, nome from pesagem where id = ?1 and peso > ?2", -1, &stmt, nullptr);
    double sink = 0;
    const double ns = nanosPerRun(runs, [&](int i) {
        sqlite3_reset(stmt);
        sqlite3_bind_int64(stmt, 1, i % kRows);
        sqlite3_bind_double(stmt, 2, 0.0);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const std::string nome(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)),
                                   static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
            sink += sqlite3_column_double(stmt, 1) + static_cast<double>(nome.size());
        }
    });
    sqlite3_finalize(stmt);
    if (sink < 0)
        std::puts("");
    return ns;
}

double nativePostgres(PGconn* conn, int runs) {
    double sink = 0;
    const Oid types[2] = {20, 701};
    const double ns = nanosPerRun(runs, [&](int i) {
        const std::string id = std::to_string(i % kRows);
        const char* values[2] = {id.c_str(), "0"};
        PGresult* r = PQexecParams(conn, "select id, peso, nome from pesagem where id = $1 and peso > $2", 2, types,
                                   values, nullptr, nullptr, 0);
        if (PQntuples(r) > 0) {
            const std::string nome(PQgetvalue(r, 0, 2), static_cast<size_t>(PQgetlength(r, 0, 2)));
            sink += std::stod(PQgetvalue(r, 0, 1)) + static_cast<double>(nome.size());
        }
        PQclear(r);
    });
    if (sink < 0)
        std::puts("");
    return ns;
}

void report(const char* backend, double layer, double native) {
    std::printf("%-10s layer %9.0f ns/select   native %9.0f ns/select   ratio %.3f\n", backend, layer, native,
                layer / native);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20000;
    {
        testsupport::ScratchDatabase scratch(db::Backend::SQLite);
        auto c = scratch.open();
        fill(*c, false);
        const double native = nativeSqlite(static_cast<sqlite3*>(c->nativeHandle()), runs);
        const double layer = layerRun(*c, runs);
        report("SQLite", layer, native);
    }
    if (!testsupport::postgresAvailable()) {
        std::printf("PostgreSQL skipped: PESAGEM_PG_ADMIN is not set\n");
        return 0;
    }
    testsupport::ScratchDatabase scratch(db::Backend::PostgreSQL);
    auto c = scratch.open();
    fill(*c, true);
    const int pgRuns = runs / 4;
    const double native = nativePostgres(static_cast<PGconn*>(c->nativeHandle()), pgRuns);
    const double layer = layerRun(*c, pgRuns);
    report("PostgreSQL", layer, native);
    return 0;
}
