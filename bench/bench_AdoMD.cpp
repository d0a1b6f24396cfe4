// 100,000 rows fetched into the in-memory table, side by side with a bare QSqlQuery loop over the
// same rows on the same connection (target: at most 1.5 times), and a sort of them by a column
// (target: at most 100 ms). SQLite always; PostgreSQL too when KV_TEST_PG names a server.
#include "uAdoMD.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 100000;

std::unique_ptr<TAdoConnectionVx> Database(const QString& cs)
{
    auto c = std::make_unique<TAdoConnectionVx>();
    c->SetConnectionString(cs);
    c->Open();
    c->Execute(QStringLiteral("DROP TABLE IF EXISTS bench_rows"));
    if (c->Driver() == TAdoDriver::PostgreSQL) {
        c->Execute(
            QStringLiteral("CREATE TABLE bench_rows (id int PRIMARY KEY, name varchar(40), city varchar(40), "
                           "amount float, pieces int)"));
        c->Execute(QStringLiteral(
            "INSERT INTO bench_rows SELECT x, 'Firma ' || (x * 7919 % 100000), 'Město ' || (x % 97), "
            "x * 1.25, x % 13 FROM generate_series(1, %1) AS x")
                       .arg(kRows));
    } else {
        c->Execute(QStringLiteral(
            "CREATE TABLE bench_rows (id INTEGER PRIMARY KEY, name VARCHAR(40), city VARCHAR(40), "
            "amount REAL, pieces INT)"));
        c->Execute(QStringLiteral(
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
            "INSERT INTO bench_rows SELECT x, 'Firma ' || (x * 7919 % 100000), 'Město ' || (x % 97), "
            "x * 1.25, x % 13 FROM n")
                       .arg(kRows));
    }
    return c;
}

const QString kSql = QStringLiteral("SELECT id, name, city, amount, pieces FROM bench_rows");

TAdoConnectionVx& Connection(bool postgres)
{
    static std::unique_ptr<TAdoConnectionVx> lite
        = Database(QStringLiteral("Provider=SQLite;Data Source=:memory:"));
    static std::unique_ptr<TAdoConnectionVx> pg;
    if (postgres && !pg)
        pg = Database(qEnvironmentVariable("KV_TEST_PG"));
    return postgres ? *pg : *lite;
}

bool Skip(benchmark::State& state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("KV_TEST_PG")) {
        state.SkipWithError("KV_TEST_PG not set");
        return true;
    }
    return false;
}

// The floor: Qt's own loop doing the essential work of a fetch, so that the two sides compare
// fairly. Every value of every row is read as a QVariant into rows it keeps (one vector of
// values per row, the rows in a vector that grows as they come, as a caller without a row
// count would write it), and those rows are freed at the end of each round, just as the
// in-memory table of the other side is.
void BareQSqlQuery(benchmark::State& state, bool postgres)
{
    if (Skip(state, postgres))
        return;
    TAdoConnectionVx& c = Connection(postgres);
    for (auto _ : state) {
        QSqlQuery q(c.Database());
        q.setForwardOnly(true);
        q.exec(kSql);
        const int cols = q.record().count();
        std::vector<std::vector<QVariant>> rows;
        while (q.next()) {
            std::vector<QVariant> row;
            row.reserve(size_t(cols));
            for (int i = 0; i < cols; ++i)
                row.push_back(q.value(i));
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows.data());
        if (rows.size() != size_t(kRows))
            state.SkipWithError("wrong row count");
    }
}

void FetchIntoAdoMD(benchmark::State& state, bool postgres)
{
    if (Skip(state, postgres))
        return;
    TAdoConnectionVx& c = Connection(postgres);
    for (auto _ : state) {
        auto md = TAdoMD::CreateAdoMD(kSql, &c, true);
        if (md->recordCount() != kRows)
            state.SkipWithError("wrong row count");
    }
}

void SortAdoMD(benchmark::State& state, bool postgres)
{
    if (Skip(state, postgres))
        return;
    auto md = TAdoMD::CreateAdoMD(kSql, &Connection(postgres), true);
    bool byName = true;
    for (auto _ : state) {
        md->SetSortOrder(byName ? QStringLiteral("name") : QStringLiteral("amount DESC"));
        byName = !byName;
    }
}

} // namespace

BENCHMARK_CAPTURE(BareQSqlQuery, SQLite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FetchIntoAdoMD, SQLite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortAdoMD, SQLite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareQSqlQuery, PostgreSQL, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FetchIntoAdoMD, PostgreSQL, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortAdoMD, PostgreSQL, true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
