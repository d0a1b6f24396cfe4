// The text escapes of the field value encoding on values full of escape tokens, from 1 MB to
// 32 MB: the time per byte must stay flat (linear work), whatever the token density.
// Run: build/bench/bench_FieldEncoding  (the "BigO" line reports the fitted complexity).
#include "BenchSmoke.h"
#include "StrUtilsVx.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

// A text of about n characters made of line breaks, tabs and short words: escaped, nearly every
// other character becomes a token.
QString TextWithBreaks(qsizetype n)
{
    QString s;
    s.reserve(n);
    const QString piece = QStringLiteral("a\r\nb\tc\nd");
    while (s.size() + piece.size() <= n)
        s += piece;
    return s;
}

void BM_Unescape(benchmark::State& state)
{
    const QString escaped = EscapeLineBreaks(TextWithBreaks(state.range(0)), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(UnescapeLineBreaks(escaped));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * escaped.size() * 2);
}

void BM_Escape(benchmark::State& state)
{
    const QString text = TextWithBreaks(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(EscapeLineBreaks(text, true));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}

void BM_ReplaceAllText(benchmark::State& state)
{
    const QString text = QString(QStringLiteral("x#VARIANTy")).repeated(int(state.range(0) / 10));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceAllText(text, QStringLiteral("#Variant"), QStringLiteral("#Null")));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_Unescape)
    ->RangeMultiplier(2)
    ->Range(BenchSize(1 << 20, 1 << 10), BenchSize(32 << 20, 1 << 11))
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_Escape)
    ->RangeMultiplier(2)
    ->Range(BenchSize(1 << 20, 1 << 10), BenchSize(32 << 20, 1 << 11))
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_ReplaceAllText)
    ->RangeMultiplier(2)
    ->Range(BenchSize(1 << 20, 1 << 10), BenchSize(32 << 20, 1 << 11))
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

BENCHMARK_MAIN();
