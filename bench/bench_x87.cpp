// Latency and throughput of the coprocessor operations the MANDELBROT and
// JULIA kernel is made of, against a chain of integer adds (one cycle each):
// the ratio of an operation's ns/op to the chain's is its cost in cycles,
// whatever clock the busy machine runs at. Run it next to bench_lanes when
// weighing another kernel shape.
#include <benchmark/benchmark.h>

namespace {

#define VS_REP4(x) x x x x
#define VS_REP16(x) VS_REP4(VS_REP4(x))
#define VS_PUSH4 "fld1\n\tfld1\n\tfld1\n\tfld1\n\t"
#define VS_POP4 "fstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)\n\t"
#define VS_X87 "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)"

// 16 operations (or pairs) a benchmark iteration.
void Count(benchmark::State& state) {
    state.counters["ns/op"] = benchmark::Counter(16.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_IntegerAddChain(benchmark::State& state) {
    long a = 0;
    for (auto _ : state) asm volatile(VS_REP16("add $1, %0\n\t") : "+r"(a));
    Count(state);
}

void BM_FaddLatency(benchmark::State& state) {
    long double a = 1.0L;
    const long double b = 1.0000001L;
    for (auto _ : state) asm volatile(VS_REP16("fadd %%st(1), %%st\n\t") : "+t"(a) : "u"(b));
    Count(state);
}

void BM_FmulLatency(benchmark::State& state) {
    long double a = 1.0L;
    const long double b = 1.0000001L;
    for (auto _ : state) asm volatile(VS_REP16("fmul %%st(1), %%st\n\t") : "+t"(a) : "u"(b));
    Count(state);
}

// A register copy in the chain, as fld st(i) puts one before every product.
void BM_FldFaddLatency(benchmark::State& state) {
    long double a = 1.0L;
    for (auto _ : state) asm volatile(VS_REP16("fld %%st(0)\n\tfaddp %%st, %%st(1)\n\t") : "+t"(a));
    Count(state);
}

// Six accumulators: each sees one operation in six, more than its latency.
#define VS_SIX(OP)                                                                                          \
    for (auto _ : state)                                                                                    \
        asm volatile("fld1\n\t" VS_PUSH4 "fld1\n\tfld1\n\t" VS_REP4(OP " %%st, %%st(1)\n\t" OP " %%st, %%st(2)\n\t" OP \
                                                                 " %%st, %%st(3)\n\t" OP " %%st, %%st(4)\n\t")       \
                     VS_POP4 "fstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)\n\t" ::: VS_X87);                \
    Count(state)

void BM_FaddThroughput(benchmark::State& state) { VS_SIX("fadd"); }
void BM_FmulThroughput(benchmark::State& state) { VS_SIX("fmul"); }

// The ways an addend can come in: an 80-bit load, two doubles, a register.
void BM_FldtFaddp(benchmark::State& state) {
    const long double m = 1.0L;
    for (auto _ : state)
        asm volatile(VS_PUSH4 VS_REP4("fldt %0\n\tfaddp %%st, %%st(1)\n\tfldt %0\n\tfaddp %%st, %%st(2)\n\t"
                                      "fldt %0\n\tfaddp %%st, %%st(3)\n\tfldt %0\n\tfaddp %%st, %%st(4)\n\t")
                         VS_POP4 ::"m"(m)
                     : VS_X87);
    Count(state);
}

void BM_FldlFaddlFaddp(benchmark::State& state) {
    const double hi = 1.0, lo = 0.0;
    for (auto _ : state)
        asm volatile(VS_PUSH4 VS_REP4("fldl %0\n\tfaddl %1\n\tfaddp %%st, %%st(1)\n\tfldl %0\n\tfaddl %1\n\tfaddp %%st, %%st(2)\n\t"
                                      "fldl %0\n\tfaddl %1\n\tfaddp %%st, %%st(3)\n\tfldl %0\n\tfaddl %1\n\tfaddp %%st, %%st(4)\n\t")
                         VS_POP4 ::"m"(hi),
                     "m"(lo)
                     : VS_X87);
    Count(state);
}

void BM_FldRegisterFaddp(benchmark::State& state) {
    for (auto _ : state)
        asm volatile(VS_PUSH4 "fld1\n\tfld1\n\t" VS_REP4("fld %%st(5)\n\tfaddp %%st, %%st(1)\n\tfld %%st(5)\n\tfaddp %%st, %%st(2)\n\t"
                                                         "fld %%st(5)\n\tfaddp %%st, %%st(3)\n\tfld %%st(5)\n\tfaddp %%st, %%st(4)\n\t")
                         VS_POP4 "fstp %%st(0)\n\tfstp %%st(0)\n\t" ::
                     : VS_X87);
    Count(state);
}

// The escape test with the bailout in a register or in memory.
void BM_FldFcomip(benchmark::State& state) {
    for (auto _ : state)
        asm volatile("fld1\n\tfld1\n\t" VS_REP16("fld %%st(0)\n\tfcomip %%st(2), %%st\n\t") "fstp %%st(0)\n\tfstp %%st(0)\n\t" ::
                     : "st", "st(1)", "st(2)", "cc");
    Count(state);
}

void BM_FcomlFnstswSahf(benchmark::State& state) {
    const double b = 4.0;
    for (auto _ : state)
        asm volatile("fld1\n\t" VS_REP16("fcoml %0\n\tfnstsw %%ax\n\tsahf\n\t") "fstp %%st(0)\n\t" ::"m"(b)
                     : "st", "rax", "cc");
    Count(state);
}

BENCHMARK(BM_IntegerAddChain);
BENCHMARK(BM_FaddLatency);
BENCHMARK(BM_FmulLatency);
BENCHMARK(BM_FldFaddLatency);
BENCHMARK(BM_FaddThroughput);
BENCHMARK(BM_FmulThroughput);
BENCHMARK(BM_FldtFaddp);
BENCHMARK(BM_FldlFaddlFaddp);
BENCHMARK(BM_FldRegisterFaddp);
BENCHMARK(BM_FldFcomip);
BENCHMARK(BM_FcomlFnstswSahf);

}  // namespace

BENCHMARK_MAIN();
