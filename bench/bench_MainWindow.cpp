// The main window at start: from the data module's creation until both lists of N air
// waybills and N bills of lading are filled and the (restored) window has painted once, side by
// side with reading the same files' bytes alone (the ratio is the figure to watch; N = 1,000,
// 10,000 and 100,000 show how the cost grows). Then the incremental search in a list of 10,000
// rows, per key, and the resident memory of the program with 20,000 listed documents against
// the same program with empty lists (two child runs of this executable).
//
// Run: build/bench/bench_MainWindow
#include "FileUtilsVx.h"
#include "MainBlock.h"
#include "uAwbSezn.h"
#include "uAwbUtils.h"
#include "uDBGridVx.h"
#include "uExceptionHandlerVx.h"
#include "uTab.h"
#include "core/CodePage.h"
#include "data/MemTable.h"
#include "BenchSmoke.h"
#include "report/ReportResources.h"

#include "SampleDocumentTables.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// One program folder with n documents of each kind, Czech names included.
struct Corpus {
    QTemporaryDir dir;
    QStringList files; // every document, with its folder

    explicit Corpus(int n)
    {
        const QString source = QStringLiteral(KV_SOURCE_DIR "/platform/report/resources/");
        const QString resources = ReportResourcesFallbackFolder(dir.path());
        QDir().mkpath(resources);
        for (const QString& name : ReportResources::fileNames())
            QFile::copy(source + name, resources + name);
        const QString data = dir.path() + QStringLiteral("/data/");
        QDir().mkpath(data);

        SampleDocumentTables t;
        for (int i = 0; i < n; ++i) {
            SampleDocumentTables::set(t.awb, "Identification", QStringLiteral("AWB-%1").arg(i));
            SampleDocumentTables::set(t.awb, "NameShipper", QStringLiteral("Žluťoučký kůň %1").arg(i));
            SampleDocumentTables::set(t.fbl, "blno", QStringLiteral("BL-%1").arg(i));
            write(data + QStringLiteral("awb%1.kvf").arg(i, 6, 10, QLatin1Char('0')), t.awbText());
            write(data + QStringLiteral("fbl%1.kvf").arg(i, 6, 10, QLatin1Char('0')), t.fblText());
        }
    }

    void write(const QString& fileName, const QString& text)
    {
        QFile f(fileName);
        if (!f.open(QIODevice::WriteOnly) || f.write(EncodeTextForFile(text)) < 0)
            qFatal("cannot write %s", qPrintable(fileName));
        files.append(fileName);
    }
    QString programFolder() const { return dir.path() + QDir::separator(); }
};

// The corpus the search and memory benchmarks list: 2 x this many documents.
const int kSearched = int(BenchSize(10000, 40));

Corpus& CorpusOf(int n)
{
    static std::map<int, std::unique_ptr<Corpus>> corpora;
    auto& c = corpora[n];
    if (!c)
        c = std::make_unique<Corpus>(n);
    return *c;
}

// Counts the window's paint events.
class PaintSeen : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// The start as the program makes it, the window restored instead of minimized.
struct Started {
    std::unique_ptr<TTab> tab;
    std::unique_ptr<TfAwbSezn> window;

    explicit Started(const QString& programFolder)
    {
        tab = std::make_unique<TTab>(nullptr, programFolder);
        window = std::make_unique<TfAwbSezn>(nullptr);
        PaintSeen seen;
        window->installEventFilter(&seen);
        window->show();
        while (!seen.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        window->removeEventFilter(&seen);
    }
};

void BM_StartWindow(benchmark::State& state)
{
    Corpus& c = CorpusOf(int(state.range(0)));
    for (auto _ : state) {
        Started s(c.programFolder());
        benchmark::DoNotOptimize(s.window->mdAWB->recordCount() + s.window->mdFBL->recordCount());
        state.PauseTiming();
        s.window.reset();
        s.tab.reset();
        state.ResumeTiming();
    }
    state.counters["documents"] = double(2 * state.range(0));
}

void BM_ReadBytes(benchmark::State& state)
{
    Corpus& c = CorpusOf(int(state.range(0)));
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString& name : c.files) {
            QFile f(name);
            if (f.open(QIODevice::ReadOnly))
                total += f.readAll().size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["documents"] = double(2 * state.range(0));
}

void SendKey(QWidget* w, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

// Typing a shipper's name without its accents: the cursor moves on to the row that matches,
// the last keys to the end of the list.
void BM_IncSearchPerKey(benchmark::State& state)
{
    Corpus& c = CorpusOf(kSearched);
    Started s(c.programFolder());
    TDBGridVx* grid = s.window->DBGridVx1;
    grid->setFocus();
    grid->SetSelectedIndex(grid->FindColumn(QStringLiteral("NameShipper")));
    const QString typed = QStringLiteral("zlutoucky kun %1").arg(kSearched - 1);
    for (auto _ : state) {
        state.PauseTiming();
        grid->StopIncSearch();
        s.window->mdAWB->first();
        state.ResumeTiming();
        for (QChar ch : typed)
            SendKey(grid, ch.toUpper().unicode(), QString(ch));
    }
    if (s.window->mdAWB->fieldByName("NameShipper")->asString()
        != QStringLiteral("Žluťoučký kůň %1").arg(kSearched - 1))
        state.SkipWithError("the search did not find the row");
    state.counters["per_key"] = benchmark::Counter(
        double(typed.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The worst key: a text that no row holds, so every row is compared.
void BM_IncSearchMissKey(benchmark::State& state)
{
    Corpus& c = CorpusOf(kSearched);
    Started s(c.programFolder());
    TDBGridVx* grid = s.window->DBGridVx1;
    grid->SetSelectedIndex(grid->FindColumn(QStringLiteral("NameShipper")));
    for (auto _ : state) {
        state.PauseTiming();
        grid->StopIncSearch();
        s.window->mdAWB->first();
        state.ResumeTiming();
        SendKey(grid, Qt::Key_Q, QStringLiteral("q"));
    }
}

qint64 ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

qint64 ChildResidentKb(int n)
{
    QProcess p;
    p.start(
        QCoreApplication::applicationFilePath(), {QStringLiteral("--resident"), CorpusOf(n).programFolder()});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return -1;
    return p.readAllStandardOutput().trimmed().toLongLong();
}

// Resident memory of the started program with 20,000 listed documents and with none.
void BM_ResidentMemory(benchmark::State& state)
{
    qint64 empty = 0, full = 0;
    for (auto _ : state) {
        empty = ChildResidentKb(0);
        full = ChildResidentKb(kSearched);
    }
    if (empty < 0 || full < 0)
        state.SkipWithError("a child run failed");
    state.counters["empty_MB"] = double(empty) / 1024.0;
    state.counters["with_20000_MB"] = double(full) / 1024.0;
    state.counters["difference_MB"] = double(full - empty) / 1024.0;
}

} // namespace

BENCHMARK(BM_ReadBytes)
    ->Arg(BenchSize(1000, 20))
    ->Arg(BenchSize(10000, 40))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_StartWindow)
    ->Arg(BenchSize(1000, 20))
    ->Arg(BenchSize(10000, 40))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_ReadBytes)->Arg(BenchSize(100000, 60))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartWindow)->Arg(BenchSize(100000, 60))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IncSearchPerKey)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_IncSearchMissKey)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_ResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ApplicationObject app(argc, argv);
    InitApplication(app);
    // A Czech clerk's machine: the documents are 8-bit text in code page 1250.
    SetSystemCodePage(1250);
    if (argc == 3 && qstrcmp(argv[1], "--resident") == 0) {
        // A child run: the program started on a folder, its resident size printed.
        Started s(QString::fromLocal8Bit(argv[2]));
        std::printf("%lld\n", ResidentKb());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
