// Loading the AWB list: 10,000 document files read header-only into the list table, as the
// main window does at start, side by side with reading the same files' bytes alone.
// Run: build/bench/bench_DocumentList  (the ratio of the two times is the figure to watch).
#include "uAwbUtils.h"

#include "FileUtilsVx.h"
#include "core/CodePage.h"
#include "AwbListTable.h"
#include "data/MemTable.h"
#include "SampleDocumentTables.h"
#include "BenchSmoke.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const int kFiles = int(BenchSize(10000, 50));

struct Corpus {
    QTemporaryDir dir;
    QStringList names;

    Corpus()
    {
        SetSystemCodePage(1250);
        SampleDocumentTables t;
        t.awb.edit();
        t.awb.fieldByName("ppWeightCharge")->setAsCurrency(Currency::fromRaw(12345678));
        t.awb.post();
        for (int i = 0; i < kFiles; ++i) {
            SampleDocumentTables::set(t.awb, "Identification", QStringLiteral("AWB-%1").arg(i));
            const QString name = QStringLiteral("awb%1.kvf").arg(i, 6, 10, QLatin1Char('0'));
            AppendTextToFile(dir.filePath(name), t.awbText(), true);
            names << name;
        }
    }
};

Corpus& TheCorpus()
{
    static Corpus corpus;
    return corpus;
}

void BM_RawBytes(benchmark::State& state)
{
    Corpus& c = TheCorpus();
    const QString folder = c.dir.path() + QDir::separator();
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString& name : c.names) {
            QFile f(folder + name);
            if (f.open(QIODevice::ReadOnly))
                total += f.readAll().size();
        }
        benchmark::DoNotOptimize(total);
    }
}

// The text loading alone (decoding included), to tell it apart from the parsing.
void BM_LoadText(benchmark::State& state)
{
    Corpus& c = TheCorpus();
    const QString folder = c.dir.path() + QDir::separator();
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString& name : c.names)
            total += LoadTextFile(folder + name).size();
        benchmark::DoNotOptimize(total);
    }
}

// What the main window does for each file of its list: the bytes, the header's cells, one
// appended row.
[[gnu::noinline]] int LoadList(const QString& folder, const QStringList& names)
{
    auto list = NewAwbListTable();
    const TDocumentHeaderReader reader(TDocumentHeaderReader::Kind::Awb, *list);
    const int soubor = list->fieldByName("soubor")->index();
    BulkUpdate bulk(*list);
    for (const QString& name : names) {
        std::vector<Value> row = reader.ReadFile(LoadFileBytes(folder + name));
        row[size_t(soubor)] = Value(name);
        list->appendRecord(std::move(row));
    }
    return list->recordCount();
}

// The bytes alone as the main window reads them.
void BM_LoadBytes(benchmark::State& state)
{
    Corpus& c = TheCorpus();
    const QString folder = c.dir.path() + QDir::separator();
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString& name : c.names)
            total += LoadFileBytes(folder + name).size();
        benchmark::DoNotOptimize(total);
    }
}

// The header reader alone, per file, on bytes in the processor's cache as they are right
// after their read (a few hundred files, read over and over).
void BM_HeaderReader(benchmark::State& state)
{
    Corpus& c = TheCorpus();
    const QString folder = c.dir.path() + QDir::separator();
    QList<QByteArray> files;
    for (const QString& name : c.names.mid(0, 256))
        files << LoadFileBytes(folder + name);
    auto list = NewAwbListTable();
    const TDocumentHeaderReader reader(TDocumentHeaderReader::Kind::Awb, *list);
    for (auto _ : state) {
        size_t total = 0;
        for (const QByteArray& bytes : files)
            total += reader.ReadFile(bytes).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * files.size());
}

void BM_ListHeaders(benchmark::State& state)
{
    Corpus& c = TheCorpus();
    const QString folder = c.dir.path() + QDir::separator();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadList(folder, c.names));
}

} // namespace

BENCHMARK(BM_RawBytes)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_LoadBytes)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_HeaderReader)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_ListHeaders)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK_MAIN();
