#pragma once
// The test suite runs every benchmark once, briefly, with KV_BENCH_SMOKE set: small sizes and
// no minimum time, so that a benchmark that fails or aborts shows; its times are not judged.
#include <QtGlobal>
#include <cstdint>

inline bool BenchSmoke()
{
    return qEnvironmentVariableIsSet("KV_BENCH_SMOKE");
}

// A measured run's minimum time; in the smoke run, one short round.
inline double BenchMinTime(double seconds)
{
    return BenchSmoke() ? 0.001 : seconds;
}

// A measured run's size; in the smoke run, the small one.
inline int64_t BenchSize(int64_t full, int64_t smoke)
{
    return BenchSmoke() ? smoke : full;
}
