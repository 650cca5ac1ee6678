#include "engine/two_pixel_kernel.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/coprocessor_loops.hpp"
#include "engine/formulas_mandel_julia.hpp"

namespace vessantor {

namespace {

// The two lanes in memory between kernel calls; the offsets are written into
// the assembly below. A lane at rest is held as the products its next step
// adds to; a lane that came back holds its iterate.
struct KernelLane {
    Real80 re;     // 0: the iterate of a lane that came back
    Real80 im;     // 16
    Real80 t;      // 32: 2 * re * im of a lane at rest
    Real80 d;      // 48: re^2 - im^2
    Real80 add;    // 64: added to the real part: the pixel's x, or re(p)
    Real80 saved;  // 80: the real part of the cycle watch's saved state
    double savedRounded;  // 96: the same rounded to a double
    double addLo;         // 104: add as addHi + addLo, two doubles (three lanes)
    Real80 savedIm;       // 112: its imaginary part
    std::uint32_t savedAt;  // 128: the count of the saved state (0: none)
    std::uint32_t next;     // 132: the count of the next snapshot
    double addHi;           // 136
};

// The lanes and what they share; the asm spells the offsets of both sizes
// below.
template <int kLanes>
struct KernelLanes {
    std::array<KernelLane, kLanes> lane;  // 0, 144, 288
    Real80 imAdd;                         // added to the imaginary part: the row's y, or im(p)
    double bailout;
    double scratch;                       // the real part rounded to a double, for the repeat test
    std::uint32_t countLimit;
    double imAddHi;  // imAdd as two doubles (three lanes)
    double imAddLo;
};

// Byte offsets in KernelLanes, as the assembly spells them.
#define VS_RE0 "0"
#define VS_IM0 "16"
#define VS_T0 "32"
#define VS_D0 "48"
#define VS_ADD0 "64"
#define VS_SAVED0 "80"
#define VS_ROUNDED0 "96"
#define VS_SAVEDIM0 "112"
#define VS_SAVEDAT0 "128"
#define VS_NEXT0 "132"
#define VS_ADDLO0 "104"
#define VS_ADDHI0 "136"
#define VS_ADDLO1 "248"
#define VS_ADDHI1 "280"
#define VS_ADDLO2 "392"
#define VS_ADDHI2 "424"
#define VS_RE1 "144"
#define VS_IM1 "160"
#define VS_T1 "176"
#define VS_D1 "192"
#define VS_ADD1 "208"
#define VS_SAVED1 "224"
#define VS_ROUNDED1 "240"
#define VS_SAVEDIM1 "256"
#define VS_SAVEDAT1 "272"
#define VS_NEXT1 "276"
#define VS_RE2 "288"
#define VS_IM2 "304"
#define VS_T2 "320"
#define VS_D2 "336"
#define VS_ADD2 "352"
#define VS_SAVED2 "368"
#define VS_ROUNDED2 "384"
#define VS_SAVEDIM2 "400"
#define VS_SAVEDAT2 "416"
#define VS_NEXT2 "420"
// The shared tail of two lanes, then of three.
#define VS_IMADD "288"
#define VS_BAILOUT "304"
#define VS_SCRATCH "312"
#define VS_LIMIT "320"
#define VS3_IMADD "432"
#define VS3_BAILOUT "448"
#define VS3_SCRATCH "456"
#define VS3_LIMIT "464"
#define VS3_IMADDHI "472"
#define VS3_IMADDLO "480"
static_assert(sizeof(Real80) == 16 && sizeof(KernelLane) == 144);
static_assert(offsetof(KernelLane, re) == 0 && offsetof(KernelLane, im) == 16 && offsetof(KernelLane, t) == 32 &&
              offsetof(KernelLane, d) == 48 && offsetof(KernelLane, add) == 64 && offsetof(KernelLane, saved) == 80 &&
              offsetof(KernelLane, savedRounded) == 96 && offsetof(KernelLane, savedIm) == 112 &&
              offsetof(KernelLane, savedAt) == 128 && offsetof(KernelLane, next) == 132);
static_assert(offsetof(KernelLanes<2>, lane) == 0 && offsetof(KernelLanes<2>, imAdd) == 288 &&
              offsetof(KernelLanes<2>, bailout) == 304 && offsetof(KernelLanes<2>, scratch) == 312 &&
              offsetof(KernelLanes<2>, countLimit) == 320);
static_assert(offsetof(KernelLanes<3>, imAdd) == 432 && offsetof(KernelLanes<3>, bailout) == 448 &&
              offsetof(KernelLanes<3>, scratch) == 456 && offsetof(KernelLanes<3>, countLimit) == 464 &&
              offsetof(KernelLanes<3>, imAddHi) == 472 && offsetof(KernelLanes<3>, imAddLo) == 480);
static_assert(offsetof(KernelLane, addLo) == 104 && offsetof(KernelLane, addHi) == 136);

// Why the kernel came back: for lane l it returns 3 * l plus one of these.
enum KernelExit : int {
    kEscaped = 0,     // the escape test ended the loop
    kCountEvent = 1,  // the count reached the limit
    kMayRepeat = 2,   // the real part equals (or is unordered with) the saved one
};

// With two lanes the x87 stack at rest holds t0 d0 t1 d1 imAdd B (st(0) to
// st(5)), with three t0 d0 t1 d1 t2 d2; a lane step pushes at most two values
// above them, so nothing spills.
//
// One step of the lane whose t and d sit at positions T and D (TP, DP: one
// further down, with a value pushed on top; DPP two). K and E name the lane's
// count and event count operands (E: the next snapshot or the limit,
// whichever comes first), SAVED and the names after it the lane's copy of
// the cycle watch. Snapshots are taken here as the watch would take them
// (the state at count k, the next one at 2k): a lane comes back only to
// escape, at the limit or for a closer look at a possible repeat, since
// every return costs the spills and loads of all lanes. The operations are those of the
// one-pixel loop (RunMandelbrotFrom), on the same operands:
//   re := d + add; im := t + imAdd         d and t slots now hold re and im
//   re2 := re * re; im2 := im * im; escape test on im2 + re2
//   d := re2 - im2                         im2 taken again: the same bits
//   t := (re + re) * im
// (In the assembler's spelling "fsubrp %st, %st(1)" leaves st(1) - st(0).)
// Every exit leaves re2 on top and the lane's iterate in its slots. The
// repeat test compares the real part rounded to a double with the saved one
// (a store and an integer compare), and only where they match the real part
// itself: an orbit settling in its last bits matches as doubles once a
// period for a long time, and must not bring the lane back each time. It
// runs at even counts only: snapshots are taken at even counts, so a repeat
// is still found, at most one period later, for half the cost.
#define VS_LANE_STEP(T, D, TP, DP, DPP, LOAD_ADD, SAVED, ROUNDED, SAVEDIM, SAVEDAT, NEXT, K, E, LOAD_IMADD, TEST, ESCAPE, \
                     LIMIT, SCRATCH, LANE)                                                                   \
    LOAD_ADD                                                    \
    "faddp %%st, %%st(" #DP ")\n\t"                             \
    LOAD_IMADD                                                  \
    "faddp %%st, %%st(" #TP ")\n\t"                             \
    "fld %%st(" #D ")\n\t"                                      \
    "fmul %%st(0), %%st\n\t"                                    \
    "fld %%st(" #TP ")\n\t"                                     \
    "fmul %%st(0), %%st\n\t"                                    \
    "fadd %%st(1), %%st\n\t"                                    \
    "add $1, %[" #K "]\n\t"                                     \
    TEST                                                        \
    ESCAPE(LANE)                                                \
    "cmp %[" #E "], %[" #K "]\n\t"                              \
    "jne 2f\n\t"                                                \
    "cmp " LIMIT "(%[p]), %[" #K "]\n\t"                     \
    "jae .Lcount" #LANE "_%=\n\t"                               \
    "fld %%st(" #DP ")\n\t"                                     \
    "fstl " ROUNDED "(%[p])\n\t"                                \
    "fstpt " SAVED "(%[p])\n\t"                                 \
    "fld %%st(" #TP ")\n\t"                                     \
    "fstpt " SAVEDIM "(%[p])\n\t"                               \
    "mov %[" #K "], " SAVEDAT "(%[p])\n\t"                      \
    "mov %[" #K "], %[" #E "]\n\t"                              \
    "add %[" #E "], %[" #E "]\n\t"                              \
    "mov %[" #E "], " NEXT "(%[p])\n\t"                         \
    "cmp " LIMIT "(%[p]), %[" #E "]\n\t"                     \
    "jbe 1f\n\t"                                                \
    "mov " LIMIT "(%[p]), %[" #E "]\n\t"                     \
    "jmp 1f\n"                                                   \
    "2:\n\t"                                                    \
    "test $1, %[" #K "]\n\t"                                    \
    "jnz 1f\n\t"                                                \
    "fld %%st(" #DP ")\n\t"                                     \
    "fstpl " SCRATCH "(%[p])\n\t"                            \
    "mov " SCRATCH "(%[p]), %[scratch]\n\t"                  \
    "cmp " ROUNDED "(%[p]), %[scratch]\n\t"                     \
    "jne 1f\n\t"                                                \
    "fldt " SAVED "(%[p])\n\t"                                  \
    "fucomip %%st(" #DPP "), %%st\n\t"                          \
    "je .Lrepeat" #LANE "_%=\n"                                  \
    "1:\n\t"                                                    \
    "fld %%st(" #TP ")\n\t"                                     \
    "fmul %%st(0), %%st\n\t"                                    \
    "fsubrp %%st, %%st(1)\n\t"                                  \
    "fxch %%st(" #DP ")\n\t"                                    \
    "fadd %%st(0), %%st\n\t"                                    \
    "fmul %%st(" #TP "), %%st\n\t"                              \
    "fstp %%st(" #TP ")\n\t"

// The comparison of s = im2 + re2 (popped) with B: MANDELBROT goes on while
// s < B (a NaN ends it), JULIA escapes when s > B (a NaN goes on).
#define VS_MANDELBROT_ESCAPE(LANE) "jae .Lescape" #LANE "_%=\n\tje .Lescape" #LANE "_%=\n\t"
#define VS_JULIA_ESCAPE(LANE) "ja .Lescape" #LANE "_%=\n\t"

// Two lanes keep imAdd and B in st(4) and st(5) (st(6) and st(7) while a
// step has pushed its two values).
#define VS_STEP2(T, D, TP, DP, DPP, L, ESCAPE)                                                                 \
    VS_LANE_STEP(T, D, TP, DP, DPP, "fldt " VS_ADD##L "(%[p])\n\t", VS_SAVED##L, VS_ROUNDED##L, VS_SAVEDIM##L, VS_SAVEDAT##L,    \
                 VS_NEXT##L, k##L, e##L, "fld %%st(4)\n\t", "fcomip %%st(7), %%st\n\t", ESCAPE, VS_LIMIT, \
                 VS_SCRATCH, L)

// Three lanes fill the stack with their products, so imAdd comes from
// memory and the escape test compares with the double B in memory: FCOM's
// condition bits go through AH into the flags exactly where FCOMI puts them
// (C0 to CF, C2 to PF, C3 to ZF; unordered sets all three), so the jumps
// after it read them the same way.
#define VS_STEP3(T, D, TP, DP, DPP, L, ESCAPE)                                                                 \
    VS_LANE_STEP(T, D, TP, DP, DPP, "fldl " VS_ADDHI##L "(%[p])\n\tfaddl " VS_ADDLO##L "(%[p])\n\t", VS_SAVED##L, VS_ROUNDED##L, VS_SAVEDIM##L, VS_SAVEDAT##L,    \
                 VS_NEXT##L, k##L, e##L, "fldl " VS3_IMADDHI "(%[p])\n\tfaddl " VS3_IMADDLO "(%[p])\n\t",                                    \
                 "fcompl " VS3_BAILOUT "(%[p])\n\tfnstsw %%ax\n\tsahf\n\t", ESCAPE, VS3_LIMIT, VS3_SCRATCH, L)

// The exit of lane L: its code into %[code], then the stack, re2 on top of
// the lanes' slots, into memory.
#define VS_EXIT(L, CODE0)                                                     \
    ".Lescape" #L "_%=:\n\tmov $" #CODE0 ", %[code]\n\tjmp .Lout" #L "_%=\n" \
    ".Lcount" #L "_%=:\n\tmov $" #CODE0 "+1, %[code]\n\tjmp .Lout" #L "_%=\n" \
    ".Lrepeat" #L "_%=:\n\tmov $" #CODE0 "+2, %[code]\n"                    \
    ".Lout" #L "_%=:\n\t"                                                     \
    "fstp %%st(0)\n\t"
#define VS_STORE(OFFSET) "fstpt " OFFSET "(%[p])\n\t"

// A lane that comes back leaves its iterate in memory, the others their
// products; the x87 stack is empty again when the statement ends.
#define VS_KERNEL2(ESCAPE)                                           \
    "fldl " VS_BAILOUT "(%[p])\n\t"                                 \
    "fldt " VS_IMADD "(%[p])\n\t"                                   \
    "fldt " VS_D1 "(%[p])\n\t"                                      \
    "fldt " VS_T1 "(%[p])\n\t"                                      \
    "fldt " VS_D0 "(%[p])\n\t"                                      \
    "fldt " VS_T0 "(%[p])\n\t"                                      \
    ".p2align 4\n"                                                  \
    ".Lloop_%=:\n\t"                                                \
    VS_STEP2(0, 1, 1, 2, 3, 0, ESCAPE)                              \
    VS_STEP2(2, 3, 3, 4, 5, 1, ESCAPE)                              \
    "jmp .Lloop_%=\n"                                               \
    VS_EXIT(0, 0)                                                   \
    VS_STORE(VS_IM0) VS_STORE(VS_RE0) VS_STORE(VS_T1) VS_STORE(VS_D1) \
    "jmp .Lout_%=\n"                                                \
    VS_EXIT(1, 3)                                                   \
    VS_STORE(VS_T0) VS_STORE(VS_D0) VS_STORE(VS_IM1) VS_STORE(VS_RE1) \
    ".Lout_%=:\n\t"                                                 \
    "fstp %%st(0)\n\t"                                              \
    "fstp %%st(0)\n\t"

#define VS_KERNEL3(ESCAPE)                                                             \
    "fldt " VS_D2 "(%[p])\n\t"                                                        \
    "fldt " VS_T2 "(%[p])\n\t"                                                        \
    "fldt " VS_D1 "(%[p])\n\t"                                                        \
    "fldt " VS_T1 "(%[p])\n\t"                                                        \
    "fldt " VS_D0 "(%[p])\n\t"                                                        \
    "fldt " VS_T0 "(%[p])\n\t"                                                        \
    ".p2align 4\n"                                                                    \
    ".Lloop_%=:\n\t"                                                                  \
    VS_STEP3(0, 1, 1, 2, 3, 0, ESCAPE)                                                \
    VS_STEP3(2, 3, 3, 4, 5, 1, ESCAPE)                                                \
    VS_STEP3(4, 5, 5, 6, 7, 2, ESCAPE)                                                \
    "jmp .Lloop_%=\n"                                                                 \
    VS_EXIT(0, 0)                                                                     \
    VS_STORE(VS_IM0) VS_STORE(VS_RE0) VS_STORE(VS_T1) VS_STORE(VS_D1) VS_STORE(VS_T2) \
    VS_STORE(VS_D2) "jmp .Lout_%=\n"                                                  \
    VS_EXIT(1, 3)                                                                     \
    VS_STORE(VS_T0) VS_STORE(VS_D0) VS_STORE(VS_IM1) VS_STORE(VS_RE1) VS_STORE(VS_T2) \
    VS_STORE(VS_D2) "jmp .Lout_%=\n"                                                  \
    VS_EXIT(2, 6)                                                                     \
    VS_STORE(VS_T0) VS_STORE(VS_D0) VS_STORE(VS_T1) VS_STORE(VS_D1) VS_STORE(VS_IM2)  \
    VS_STORE(VS_RE2) ".Lout_%=:\n\t"

// Runs the lanes until one of them needs the caller; k holds the lanes'
// counts, e the counts at which each must come back.
#define VS_KERNEL2_FUNCTION(NAME, ESCAPE)                                                                      \
    [[gnu::noinline]] int NAME(KernelLanes<2>& pair, std::uint32_t(&k)[2], std::uint32_t(&e)[2]) {          \
        int code;                                                                                            \
        std::uint64_t scratch;                                                                               \
        asm volatile(VS_KERNEL2(ESCAPE)                                                                      \
                     : [code] "=&r"(code), [k0] "+r"(k[0]), [k1] "+r"(k[1]), [e0] "+r"(e[0]), [e1] "+r"(e[1]),   \
                       [scratch] "=&r"(scratch)                                                              \
                     : [p] "r"(&pair)                                                                        \
                     : "cc", "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)"); \
        return code;                                                                                         \
    }

#define VS_KERNEL3_FUNCTION(NAME, ESCAPE)                                                                      \
    [[gnu::noinline]] int NAME(KernelLanes<3>& lanes, std::uint32_t(&k)[3], std::uint32_t(&e)[3]) {         \
        int code;                                                                                            \
        std::uint64_t scratch;                                                                               \
        asm volatile(VS_KERNEL3(ESCAPE)                                                                      \
                     : [code] "=&r"(code), [k0] "+r"(k[0]), [k1] "+r"(k[1]), [k2] "+r"(k[2]), [e0] "+r"(e[0]),   \
                       [e1] "+r"(e[1]), [e2] "+r"(e[2]), [scratch] "=&r"(scratch)                              \
                     : [p] "r"(&lanes)                                                                       \
                     : "rax", "cc", "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)",    \
                       "st(7)");                                                                             \
        return code;                                                                                         \
    }

VS_KERNEL2_FUNCTION(MandelbrotKernel, VS_MANDELBROT_ESCAPE)
VS_KERNEL2_FUNCTION(JuliaKernel, VS_JULIA_ESCAPE)
VS_KERNEL3_FUNCTION(MandelbrotKernel3, VS_MANDELBROT_ESCAPE)
VS_KERNEL3_FUNCTION(JuliaKernel3, VS_JULIA_ESCAPE)

#undef VS_KERNEL3_FUNCTION
#undef VS_KERNEL2_FUNCTION
#undef VS_KERNEL3
#undef VS_KERNEL2
#undef VS_STORE
#undef VS_EXIT
#undef VS_STEP3
#undef VS_STEP2
#undef VS_JULIA_ESCAPE
#undef VS_MANDELBROT_ESCAPE
#undef VS_LANE_STEP

bool FitsDouble(Real80 v) { return SameBits(static_cast<Real80>(static_cast<double>(v)), v); }

// v as hi + lo, two doubles whose sum in the coprocessor is v to the last
// bit, where there are such (most values: the low 11 bits of the
// significand fit the second double).
bool SplitExactly(Real80 v, double& hi, double& lo) {
    hi = static_cast<double>(v);
    lo = static_cast<double>(v - static_cast<Real80>(hi));
    if (lo == 0) lo = std::copysign(0.0, hi);
    return SameBits(static_cast<Real80>(hi) + static_cast<Real80>(lo), v);
}

// One lane's pixel: where its result goes and the loop state the kernel does
// not keep (the cycle watch).
struct LaneJob {
    std::size_t index = 0;
    QuadraticOrbit orbit{true};
    bool active = false;
};

// The kernel for a lane count and formula.
template <bool kJulia, int kLanes>
int RunKernel(KernelLanes<kLanes>& lanes, std::uint32_t (&k)[kLanes], std::uint32_t (&e)[kLanes]) {
    if constexpr (kLanes == 2)
        return kJulia ? JuliaKernel(lanes, k, e) : MandelbrotKernel(lanes, k, e);
    else
        return kJulia ? JuliaKernel3(lanes, k, e) : MandelbrotKernel3(lanes, k, e);
}

// The lanes over one run of points, for MANDELBROT (kJulia false) or JULIA.
template <bool kJulia, int kLanes>
class PairRun {
public:
    PairRun(RenderContext& ctx, const Real80* x, std::size_t count, Real80 y, PointSink sink, void* data)
        : ctx_(ctx), x_(x), count_(count), y_(y), sink_(sink), data_(data),
          loop_(kJulia ? JuliaLoopOf(ctx) : MandelbrotLoopAt(ctx, 0, y)) {
        pair_.imAdd = loop_.addIm;
        pair_.bailout = static_cast<double>(loop_.bailout);
        pair_.countLimit = loop_.countLimit;
    }

    void Run() {
        // The kernel compares with the bailout as a double.
        if (!FitsDouble(loop_.bailout)) {
            for (std::size_t i = 0; i < count_; ++i) {
                const std::uint16_t r = kJulia ? JuliaCoprocessor(ctx_, x_[i], y_) : MandelbrotCoprocessor(ctx_, x_[i], y_);
                sink_(data_, i, r, ctx_);
            }
            return;
        }
        if constexpr (kLanes == 3) {
            const bool split = SplitExactly(loop_.addIm, pair_.imAddHi, pair_.imAddLo) &&
                               (!kJulia || SplitExactly(loop_.addRe, addReHi_, addReLo_));
            if (!split) {
                PairRun<kJulia, 2>(ctx_, x_, count_, y_, sink_, data_).Run();
                return;
            }
        }
        for (int l = 0; l < kLanes; ++l) Start(l);
        while (AllActive()) {
            const int code = RunKernel<kJulia, kLanes>(pair_, k_, e_);
            Handle(code / 3, static_cast<KernelExit>(code % 3));
        }
        for (int l = 0; l < kLanes; ++l)
            if (jobs_[l].active) FinishAlone(l);
    }

private:
    bool AllActive() const {
        return std::all_of(jobs_.begin(), jobs_.end(), [](const LaneJob& job) { return job.active; });
    }

    void Start(int l) {
        LaneJob& job = jobs_[l];
        if constexpr (kLanes == 3 && !kJulia)
            while (next_ < count_ && !SplitExactly(x_[next_], pair_.lane[l].addHi, pair_.lane[l].addLo)) {
                sink_(data_, next_, MandelbrotCoprocessor(ctx_, x_[next_], y_), ctx_);
                ++next_;
            }
        if constexpr (kLanes == 3 && kJulia) {
            pair_.lane[l].addHi = addReHi_;
            pair_.lane[l].addLo = addReLo_;
        }
        job.active = next_ < count_;
        if (!job.active) return;
        job.index = next_;
        const Real80 x = x_[next_++];
        job.orbit = kJulia ? JuliaStart(ctx_, x, y_) : QuadraticOrbit(ctx_.shortcuts.cycles);
        KernelLane& lane = pair_.lane[l];
        lane.add = kJulia ? loop_.addRe : x;
        SetProducts(l);
        k_[l] = 0;
        Sync(l);
    }

    void SetProducts(int l) {
        const QuadraticProducts next = ProductsOf(jobs_[l].orbit.re, jobs_[l].orbit.im);
        pair_.lane[l].t = next.t;
        pair_.lane[l].d = next.d;
    }

    // The kernel's own copy of the cycle watch.
    void Sync(int l) {
        const CycleWatch<2>& watch = jobs_[l].orbit.watch;
        KernelLane& lane = pair_.lane[l];
        lane.next = watch.NextSnapshot();
        e_[l] = std::min(loop_.countLimit, lane.next);
        lane.savedAt = watch.SavedAt();
        lane.saved = watch.Saved()[0];
        lane.savedIm = watch.Saved()[1];
        lane.savedRounded = static_cast<double>(lane.saved);
    }

    // The count and the snapshots the kernel took, back into the orbit.
    void TakeCount(int l) {
        const KernelLane& lane = pair_.lane[l];
        QuadraticOrbit& orbit = jobs_[l].orbit;
        orbit.k = k_[l];
        orbit.watch.Adopt(lane.savedAt, {lane.saved, lane.savedIm}, lane.next);
    }

    void TakeState(int l) {
        QuadraticOrbit& orbit = jobs_[l].orbit;
        orbit.re = pair_.lane[l].re;
        orbit.im = pair_.lane[l].im;
        TakeCount(l);
    }

    void Handle(int l, KernelExit why) {
        TakeState(l);
        QuadraticOrbit& orbit = jobs_[l].orbit;
        if (why == kEscaped) orbit.escaped = true;
        if (why == kEscaped || orbit.k >= loop_.countLimit) {
            Finish(l);
            Start(l);
            return;
        }
        k_[l] = orbit.watch.Look(orbit.k, {orbit.re, orbit.im}, loop_.countLimit);
        SetProducts(l);
        Sync(l);
    }

    // The partner lane has no points left: the one-pixel loop takes over
    // from the products the lane rests with.
    void FinishAlone(int l) {
        const KernelLane& lane = pair_.lane[l];
        QuadraticOrbit& orbit = jobs_[l].orbit;
        TakeCount(l);
        QuadraticLoop loop = loop_;
        if (kJulia)
            RunJuliaFrom(loop, orbit, {lane.t, lane.d});
        else {
            loop.addRe = lane.add;
            RunMandelbrotFrom(loop, orbit, {lane.t, lane.d});
        }
        Finish(l);
    }

    void Finish(int l) {
        const QuadraticOrbit& orbit = jobs_[l].orbit;
        const std::uint16_t result = kJulia ? FinishJulia(ctx_, orbit) : FinishMandelbrot(ctx_, orbit);
        sink_(data_, jobs_[l].index, result, ctx_);
    }

    RenderContext& ctx_;
    const Real80* x_;
    std::size_t count_;
    Real80 y_;
    PointSink sink_;
    void* data_;
    QuadraticLoop loop_;
    KernelLanes<kLanes> pair_{};
    std::array<LaneJob, kLanes> jobs_{};
    std::uint32_t k_[kLanes] = {};
    std::uint32_t e_[kLanes] = {};
    std::size_t next_ = 0;
    double addReHi_ = 0, addReLo_ = 0;
};

}  // namespace

void MandelbrotRow(RenderContext& ctx, const Real80* x, std::size_t count, Real80 y, PointSink sink, void* data) {
    PairRun<false, 2>(ctx, x, count, y, sink, data).Run();
}

void JuliaRow(RenderContext& ctx, const Real80* x, std::size_t count, Real80 y, PointSink sink, void* data) {
    PairRun<true, 2>(ctx, x, count, y, sink, data).Run();
}

void MandelbrotRow3(RenderContext& ctx, const Real80* x, std::size_t count, Real80 y, PointSink sink, void* data) {
    PairRun<false, 3>(ctx, x, count, y, sink, data).Run();
}

void JuliaRow3(RenderContext& ctx, const Real80* x, std::size_t count, Real80 y, PointSink sink, void* data) {
    PairRun<true, 3>(ctx, x, count, y, sink, data).Run();
}

RowFormulaFn RowFormulaOf(const RenderContext& ctx) {
    if (!ctx.shortcuts.twoPixel) return nullptr;
    if (ctx.formula == MandelbrotCoprocessor) return MandelbrotRow;
    if (ctx.formula == JuliaCoprocessor) return JuliaRow;
    return nullptr;
}

}  // namespace vessantor
