#include "engine/two_pixel_kernel.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "engine/coprocessor_loops.hpp"
#include "engine/formulas_mandel_julia.hpp"

namespace vessantor {

namespace {

// The lanes in memory between kernel calls; the offsets are written into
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
    Real80 savedIm;       // 112: its imaginary part
    std::uint32_t savedAt;  // 128: the count of the saved state (0: none)
    std::uint32_t next;     // 132: the count of the next snapshot
};

// A point the MANDELBROT kernel finished itself, escaped or at the count
// limit: what FinishMandelbrot takes, and the point's index in the run.
struct FinishedPoint {
    Real80 re;           // 0
    Real80 im;           // 16
    std::uint32_t k;     // 32
    std::size_t index;   // 40
};

// A kernel's lanes and what they share. For two lanes: 0, 144 the lanes,
// then the offsets noted below.
template <std::size_t kLanes>
struct KernelLanes {
    std::array<KernelLane, kLanes> lane;
    Real80 imAdd;              // 288: added to the imaginary part: the row's y, or im(p)
    double bailout;            // 304
    double scratch;            // 312: the real part rounded to a double, for the repeat test
    std::uint32_t countLimit;  // 320
    std::uint32_t freshEvent;  // 324: the event count of a fresh lane
    // What the MANDELBROT kernel needs to finish a point and start the next
    // one without coming back.
    std::array<std::size_t, kLanes> index;  // 328, 336: the point of each lane
    std::size_t next;                       // 344: the index of the run's next point
    std::size_t end;                        // 352: the kernel starts no point from here on
    const Real80* x;                        // 360: the run's points
    FinishedPoint* finished;                // 368: where the next finished point goes
    KernelLane fresh;                       // 384: a lane at the start of a point, bar the point
};
using KernelPair = KernelLanes<2>;

// Runs every lane until one of them needs the caller and returns
// 4 * lane + KernelExit; k holds the lanes' counts, e the counts at which
// each must come back.
template <std::size_t kLanes>
using LaneKernel = int (*)(KernelLanes<kLanes>& lanes, std::uint32_t (&k)[kLanes], std::uint32_t (&e)[kLanes]);

// Byte offsets in KernelPair, as the assembly spells them.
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
#define VS_IMADD "288"
#define VS_BAILOUT "304"
#define VS_SCRATCH "312"
#define VS_LIMIT "320"
#define VS_FRESHEVENT "324"
#define VS_INDEX0 "328"
#define VS_INDEX1 "336"
#define VS_NEXT "344"
#define VS_END "352"
#define VS_X "360"
#define VS_FINISHED "368"
#define VS_FRESH_T "416"
#define VS_FRESH_D "432"
#define VS_FRESH_WATCH "464"
static_assert(sizeof(Real80) == 16 && sizeof(KernelLane) == 144);
static_assert(offsetof(KernelLane, re) == 0 && offsetof(KernelLane, im) == 16 && offsetof(KernelLane, t) == 32 &&
              offsetof(KernelLane, d) == 48 && offsetof(KernelLane, add) == 64 && offsetof(KernelLane, saved) == 80 &&
              offsetof(KernelLane, savedRounded) == 96 && offsetof(KernelLane, savedIm) == 112 &&
              offsetof(KernelLane, savedAt) == 128 && offsetof(KernelLane, next) == 132);
static_assert(offsetof(KernelPair, lane) == 0 && offsetof(KernelPair, imAdd) == 288 &&
              offsetof(KernelPair, bailout) == 304 && offsetof(KernelPair, scratch) == 312 &&
              offsetof(KernelPair, countLimit) == 320 && offsetof(KernelPair, freshEvent) == 324 &&
              offsetof(KernelPair, index) == 328 && offsetof(KernelPair, next) == 344 &&
              offsetof(KernelPair, end) == 352 && offsetof(KernelPair, x) == 360 &&
              offsetof(KernelPair, finished) == 368 && offsetof(KernelPair, fresh) == 384);
static_assert(offsetof(FinishedPoint, re) == 0 && offsetof(FinishedPoint, im) == 16 &&
              offsetof(FinishedPoint, k) == 32 && offsetof(FinishedPoint, index) == 40 &&
              sizeof(FinishedPoint) == 48);

// Why the kernel came back: for lane l it returns 4 * l plus one of these.
enum KernelExit : int {
    kEscaped = 0,     // the escape test ended the loop
    kCountEvent = 1,  // the count reached the limit
    kMayRepeat = 2,   // the real part equals (or is unordered with) the saved one
    kStarved = 3,     // MANDELBROT: the lane finished its point and found no next one
};

// Why two lanes and not three: on the machine it was tuned on (Zen 3) one
// lane's step is a chain add -> multiply -> subtract of about 21 cycles
// (x87 add 6.5, multiply 7, the register copy before the square 1.4), so
// two lanes cannot go below about 10.5 cycles a step; they run at 11 to 13.
// A step also issues about as much: nine additions and products at 1.2
// cycles each, the copies, and the 80-bit load of add (4.8 cycles with its
// addition). A third lane fills the stack, so it loads imAdd from memory as
// well and compares with B in memory (FCOM, FNSTSW, SAHF: 2.5 cycles against
// 1.4), and every return spills and reloads six slots: the deep rows of
// bench_lanes ran 7% to 22% slower with three lanes, and at parity with add
// and imAdd loaded as two doubles each (FLD m64 + FADD m64, 2.3 cycles);
// rows at 100 iterations, where lanes come back often, 20% to 45% slower in
// most runs.
// bench_x87 measures the operations.
//
// The x87 stack at rest holds t0 d0 t1 d1 imAdd B (st(0) to st(5)); a lane
// step pushes at most two values above them, so nothing spills.
//
// One step of the lane whose t and d sit at positions T and D (TP, DP: one
// further down, with a value pushed on top; DPP two). K and E name the lane's
// count and event count operands (E: the next snapshot or the limit,
// whichever comes first), SAVED and the names after it the lane's copy of
// the cycle watch. Snapshots are taken here as the watch would take them
// (the state at count k, the next one at 2k): a lane comes back only to
// escape, at the limit or for a closer look at a possible repeat, since
// every return costs the spills and loads of both lanes (MANDELBROT's lanes
// finish and start points in the kernel, and come back only for the closer
// look or at the end of the run). The operations are those of the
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
#define VS_LANE_STEP(T, D, TP, DP, DPP, ADD, SAVED, ROUNDED, SAVEDIM, SAVEDAT, NEXT, K, E, ESCAPE, LANE) \
    "fldt " ADD "(%[p])\n\t"                                    \
    "faddp %%st, %%st(" #DP ")\n\t"                             \
    "fld %%st(4)\n\t"                                           \
    "faddp %%st, %%st(" #TP ")\n\t"                             \
    "fld %%st(" #D ")\n\t"                                      \
    "fmul %%st(0), %%st\n\t"                                    \
    "fld %%st(" #TP ")\n\t"                                     \
    "fmul %%st(0), %%st\n\t"                                    \
    "fadd %%st(1), %%st\n\t"                                    \
    "add $1, %[" #K "]\n\t"                                     \
    "fcomip %%st(7), %%st\n\t"                                  \
    ESCAPE(LANE)                                                \
    "cmp %[" #E "], %[" #K "]\n\t"                              \
    "jne 2f\n\t"                                                \
    "cmp " VS_LIMIT "(%[p]), %[" #K "]\n\t"                     \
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
    "cmp " VS_LIMIT "(%[p]), %[" #E "]\n\t"                     \
    "jbe 1f\n\t"                                                \
    "mov " VS_LIMIT "(%[p]), %[" #E "]\n\t"                     \
    "jmp 1f\n"                                                   \
    "2:\n\t"                                                    \
    "test $1, %[" #K "]\n\t"                                    \
    "jnz 1f\n\t"                                                \
    "fld %%st(" #DP ")\n\t"                                     \
    "fstpl " VS_SCRATCH "(%[p])\n\t"                            \
    "mov " VS_SCRATCH "(%[p]), %[scratch]\n\t"                  \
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

// A lane that comes back leaves its iterate in memory, the other lane its
// products; the x87 stack is empty again when the statement ends. EXITS are
// the lanes' exits, the stack as the step leaves it (re2 im re t1 d1 for
// lane 0, re2 t0 d0 im re for lane 1, then imAdd B).
#define VS_KERNEL(ESCAPE, EXITS)                                    \
    "fldl " VS_BAILOUT "(%[p])\n\t"                                 \
    "fldt " VS_IMADD "(%[p])\n\t"                                   \
    "fldt " VS_D1 "(%[p])\n\t"                                      \
    "fldt " VS_T1 "(%[p])\n\t"                                      \
    "fldt " VS_D0 "(%[p])\n\t"                                      \
    "fldt " VS_T0 "(%[p])\n\t"                                      \
    ".p2align 4\n"                                                  \
    ".Lloop_%=:\n\t"                                                \
    VS_LANE_STEP(0, 1, 1, 2, 3, VS_ADD0, VS_SAVED0, VS_ROUNDED0, VS_SAVEDIM0, VS_SAVEDAT0, VS_NEXT0, k0, e0, ESCAPE, 0)  \
    VS_LANE_STEP(2, 3, 3, 4, 5, VS_ADD1, VS_SAVED1, VS_ROUNDED1, VS_SAVEDIM1, VS_SAVEDAT1, VS_NEXT1, k1, e1, ESCAPE, 1)  \
    "jmp .Lloop_%=\n"                                               \
    EXITS                                                           \
    ".Lout_%=:\n\t"                                                 \
    "fstp %%st(0)\n\t"                                              \
    "fstp %%st(0)\n\t"

// A lane's exit to the caller with its iterate in memory.
#define VS_RETURN_LANE0                                             \
    "fstp %%st(0)\n\t"                                              \
    "fstpt " VS_IM0 "(%[p])\n\t"                                    \
    "fstpt " VS_RE0 "(%[p])\n\t"                                    \
    "fstpt " VS_T1 "(%[p])\n\t"                                     \
    "fstpt " VS_D1 "(%[p])\n\t"                                     \
    "jmp .Lout_%=\n"
#define VS_RETURN_LANE1                                             \
    "fstp %%st(0)\n\t"                                              \
    "fstpt " VS_T0 "(%[p])\n\t"                                     \
    "fstpt " VS_D0 "(%[p])\n\t"                                     \
    "fstpt " VS_IM1 "(%[p])\n\t"                                    \
    "fstpt " VS_RE1 "(%[p])\n\t"                                    \
    "jmp .Lout_%=\n"

// Every exit comes back (JULIA).
#define VS_RETURN_EXITS                                             \
    ".Lescape0_%=:\n\tmov $0, %[code]\n\t" VS_RETURN_LANE0          \
    ".Lcount0_%=:\n\tmov $1, %[code]\n\t" VS_RETURN_LANE0           \
    ".Lrepeat0_%=:\n\tmov $2, %[code]\n\t" VS_RETURN_LANE0          \
    ".Lescape1_%=:\n\tmov $4, %[code]\n\t" VS_RETURN_LANE1          \
    ".Lcount1_%=:\n\tmov $5, %[code]\n\t" VS_RETURN_LANE1           \
    ".Lrepeat1_%=:\n\tmov $6, %[code]\n\t" VS_RETURN_LANE1

// MANDELBROT's finish in the kernel: with the iterate stored (im, then re,
// from the top of the stack), the count and the point's index go into the
// next FinishedPoint. Then the run's next point, if the kernel may start
// one, becomes the lane's: its x as add, and what LaneRun::Start copies
// from the fresh lane (the watch here; the products, loaded by the caller
// of this macro, are fresh's too).
#define VS_STORE_FINISHED(K, INDEX)                                 \
    "mov %[" #K "], 32(%[scratch])\n\t"                             \
    "mov " INDEX "(%[p]), %[tmp]\n\t"                               \
    "mov %[tmp], 40(%[scratch])\n\t"                                \
    "add $48, %[scratch]\n\t"                                       \
    "mov %[scratch], " VS_FINISHED "(%[p])\n\t"
#define VS_TAKE_NEXT(INDEX, ADD, SAVED, STARVED)                    \
    "mov " VS_NEXT "(%[p]), %[tmp]\n\t"                             \
    "cmp " VS_END "(%[p]), %[tmp]\n\t"                              \
    "jae " STARVED "_%=\n\t"                                        \
    "mov %[tmp], " INDEX "(%[p])\n\t"                               \
    "lea 1(%[tmp]), %[scratch]\n\t"                                 \
    "mov %[scratch], " VS_NEXT "(%[p])\n\t"                         \
    "shl $4, %[tmp]\n\t"                                            \
    "add " VS_X "(%[p]), %[tmp]\n\t"                                \
    "mov (%[tmp]), %[scratch]\n\t"                                  \
    "mov %[scratch], " ADD "(%[p])\n\t"                             \
    "mov 8(%[tmp]), %[scratch]\n\t"                                 \
    "mov %[scratch], " ADD "+8(%[p])\n\t"                           \
    "movups " VS_FRESH_WATCH "(%[p]), %%xmm0\n\t"                   \
    "movups %%xmm0, " SAVED "(%[p])\n\t"                            \
    "movups " VS_FRESH_WATCH "+16(%[p]), %%xmm0\n\t"                \
    "movups %%xmm0, " SAVED "+16(%[p])\n\t"                         \
    "movups " VS_FRESH_WATCH "+32(%[p]), %%xmm0\n\t"                \
    "movups %%xmm0, " SAVED "+32(%[p])\n\t"                         \
    "movups " VS_FRESH_WATCH "+48(%[p]), %%xmm0\n\t"                \
    "movups %%xmm0, " SAVED "+48(%[p])\n\t"

// Escaped and at-limit points are finished here; only a closer look at a
// possible repeat and a lane that finds no next point come back.
#define VS_MANDELBROT_EXITS                                         \
    ".Lescape0_%=:\n"                                               \
    ".Lcount0_%=:\n\t"                                              \
    "fstp %%st(0)\n\t"                                              \
    "mov " VS_FINISHED "(%[p]), %[scratch]\n\t"                     \
    "fstpt 16(%[scratch])\n\t"                                      \
    "fstpt (%[scratch])\n\t"                                        \
    VS_STORE_FINISHED(k0, VS_INDEX0)                                \
    VS_TAKE_NEXT(VS_INDEX0, VS_ADD0, VS_SAVED0, ".Lstarved0")       \
    "fldt " VS_FRESH_D "(%[p])\n\t"                                 \
    "fldt " VS_FRESH_T "(%[p])\n\t"                                 \
    "xor %[k0], %[k0]\n\t"                                          \
    "mov " VS_FRESHEVENT "(%[p]), %[e0]\n\t"                        \
    "jmp .Lloop_%=\n"                                               \
    ".Lstarved0_%=:\n\t"                                            \
    "mov $3, %[code]\n\t"                                           \
    "fstpt " VS_T1 "(%[p])\n\t"                                     \
    "fstpt " VS_D1 "(%[p])\n\t"                                     \
    "jmp .Lout_%=\n"                                                \
    ".Lrepeat0_%=:\n\tmov $2, %[code]\n\t" VS_RETURN_LANE0          \
    ".Lescape1_%=:\n"                                               \
    ".Lcount1_%=:\n\t"                                              \
    "fstp %%st(0)\n\t"                                              \
    "mov " VS_FINISHED "(%[p]), %[scratch]\n\t"                     \
    "fld %%st(2)\n\t"                                               \
    "fstpt 16(%[scratch])\n\t"                                      \
    "fld %%st(3)\n\t"                                               \
    "fstpt (%[scratch])\n\t"                                        \
    VS_STORE_FINISHED(k1, VS_INDEX1)                                \
    VS_TAKE_NEXT(VS_INDEX1, VS_ADD1, VS_SAVED1, ".Lstarved1")       \
    "fldt " VS_FRESH_T "(%[p])\n\t"                                 \
    "fstp %%st(3)\n\t"                                              \
    "fldt " VS_FRESH_D "(%[p])\n\t"                                 \
    "fstp %%st(4)\n\t"                                              \
    "xor %[k1], %[k1]\n\t"                                          \
    "mov " VS_FRESHEVENT "(%[p]), %[e1]\n\t"                        \
    "jmp .Lloop_%=\n"                                               \
    ".Lstarved1_%=:\n\t"                                            \
    "mov $7, %[code]\n\t"                                           \
    "fstpt " VS_T0 "(%[p])\n\t"                                     \
    "fstpt " VS_D0 "(%[p])\n\t"                                     \
    "fstp %%st(0)\n\t"                                              \
    "fstp %%st(0)\n\t"                                              \
    "jmp .Lout_%=\n"                                                \
    ".Lrepeat1_%=:\n\tmov $6, %[code]\n\t" VS_RETURN_LANE1

// The two-lane LaneKernel.
#define VS_KERNEL_FUNCTION(NAME, ESCAPE, EXITS)                                                                \
    [[gnu::noinline]] int NAME(KernelPair& pair, std::uint32_t(&k)[2], std::uint32_t(&e)[2]) {         \
        int code;                                                                                            \
        std::uint64_t scratch;                                                                               \
        std::uint64_t tmp;                                                                                   \
        asm volatile(VS_KERNEL(ESCAPE, EXITS)                                                                \
                     : [code] "=&r"(code), [k0] "+r"(k[0]), [k1] "+r"(k[1]), [e0] "+r"(e[0]), [e1] "+r"(e[1]),   \
                       [scratch] "=&r"(scratch), [tmp] "=&r"(tmp)                                            \
                     : [p] "r"(&pair)                                                                        \
                     : "cc", "memory", "xmm0", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)",   \
                       "st(7)");                                                                             \
        return code;                                                                                         \
    }

VS_KERNEL_FUNCTION(MandelbrotKernel, VS_MANDELBROT_ESCAPE, VS_MANDELBROT_EXITS)
VS_KERNEL_FUNCTION(JuliaKernel, VS_JULIA_ESCAPE, VS_RETURN_EXITS)

#undef VS_KERNEL_FUNCTION
#undef VS_MANDELBROT_EXITS
#undef VS_TAKE_NEXT
#undef VS_STORE_FINISHED
#undef VS_RETURN_EXITS
#undef VS_RETURN_LANE1
#undef VS_RETURN_LANE0
#undef VS_KERNEL
#undef VS_JULIA_ESCAPE
#undef VS_MANDELBROT_ESCAPE
#undef VS_LANE_STEP

bool FitsDouble(Real80 v) { return SameBits(static_cast<Real80>(static_cast<double>(v)), v); }

// The lanes of a kernel over one run of points, for MANDELBROT (kJulia false)
// or JULIA. Most points escape within a few dozen steps, so what a lane costs
// between two kernel calls counts as much as the steps: a fresh lane is a
// prebuilt one copied in, values that are only moved go as bytes, and the
// cycle watch and the one-pixel orbit are rebuilt only where a lane comes
// back for a closer look or finishes alone. The MANDELBROT kernel finishes
// and starts points itself, as Finish and Start would, and leaves the
// points' results to be drained here after it returns.
template <bool kJulia, std::size_t kLanes, LaneKernel<kLanes> kKernel>
class LaneRun {
public:
    LaneRun(RenderContext& ctx, const Real80* x, std::size_t count, Real80 y, PointSink sink, void* data)
        : ctx_(ctx), x_(x), count_(count), y_(y), sink_(sink), data_(data),
          loop_(kJulia ? JuliaLoopOf(ctx) : MandelbrotLoopAt(ctx, 0, y)) {
        lanes_.imAdd = loop_.addIm;
        lanes_.bailout = static_cast<double>(loop_.bailout);
        lanes_.countLimit = loop_.countLimit;
        lanes_.fresh = FreshLane();
        lanes_.freshEvent = EventOf(lanes_.fresh);
        lanes_.x = x_;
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
        for (std::size_t l = 0; l < kLanes; ++l) Start(l);
        while (active_ == kLanes) {
            // Each point the kernel starts finishes at most once before it
            // returns, plus the lane that returns starved.
            lanes_.end = std::min(count_, lanes_.next + (kFinishedRoom - 1));
            lanes_.finished = finished_;
            const int code = kKernel(lanes_, k_, e_);
            DrainFinished();
            Handle(static_cast<std::size_t>(code / 4), static_cast<KernelExit>(code % 4));
        }
        for (std::size_t l = 0; l < kLanes; ++l)
            if (lanes_.index[l] != kIdle) FinishAlone(l);
    }

private:
    static constexpr std::size_t kIdle = static_cast<std::size_t>(-1);
    static constexpr std::size_t kFinishedRoom = 64;

    // A lane at the start of a point, bar what depends on the point: for
    // MANDELBROT the products of the iterate 0, for JULIA the constant's
    // real part; the kernel's copy of a fresh cycle watch.
    KernelLane FreshLane() const {
        KernelLane lane{};
        if (kJulia) {
            lane.add = loop_.addRe;
        } else {
            const QuadraticProducts origin = ProductsOf(0, 0);
            lane.t = origin.t;
            lane.d = origin.d;
        }
        SetWatch(lane, CycleWatch<2>(ctx_.shortcuts.cycles));
        return lane;
    }

    std::uint32_t EventOf(const KernelLane& lane) const { return std::min(loop_.countLimit, lane.next); }

    void Start(std::size_t l) {
        if (lanes_.next == count_) {
            lanes_.index[l] = kIdle;
            --active_;
            return;
        }
        lanes_.index[l] = lanes_.next;
        KernelLane& lane = lanes_.lane[l];
        std::memcpy(&lane, &lanes_.fresh, sizeof lane);
        const Real80& x = x_[lanes_.next++];
        if (kJulia) {
            const QuadraticProducts start = ProductsOf(x, y_);
            lane.t = start.t;
            lane.d = start.d;
        } else {
            CopyBits(lane.add, x);
        }
        k_[l] = 0;
        e_[l] = lanes_.freshEvent;
    }

    // The kernel's own copy of the cycle watch.
    static void SetWatch(KernelLane& lane, const CycleWatch<2>& watch) {
        lane.next = watch.NextSnapshot();
        lane.savedAt = watch.SavedAt();
        CopyBits(lane.saved, watch.Saved()[0]);
        CopyBits(lane.savedIm, watch.Saved()[1]);
        lane.savedRounded = static_cast<double>(lane.saved);
    }

    // The watch with the snapshots the kernel took.
    static CycleWatch<2> WatchOf(const KernelLane& lane) {
        CycleWatch<2> watch(true);
        watch.Adopt(lane.savedAt, {lane.saved, lane.savedIm}, lane.next);
        return watch;
    }

    void Handle(std::size_t l, KernelExit why) {
        if (why == kStarved) {
            Start(l);
            return;
        }
        if (why == kEscaped || k_[l] >= loop_.countLimit) {
            Finish(l, why == kEscaped);
            Start(l);
            return;
        }
        // A possible repeat: the watch's closer look, and the lane goes on
        // from its iterate.
        KernelLane& lane = lanes_.lane[l];
        CycleWatch<2> watch = WatchOf(lane);
        k_[l] = watch.Look(k_[l], {lane.re, lane.im}, loop_.countLimit);
        const QuadraticProducts next = ProductsOf(lane.re, lane.im);
        lane.t = next.t;
        lane.d = next.d;
        SetWatch(lane, watch);
        e_[l] = EventOf(lane);
    }

    void Finish(std::size_t l, bool escaped) {
        const KernelLane& lane = lanes_.lane[l];
        const std::uint16_t result = kJulia ? FinishJulia(ctx_, lane.re, lane.im, k_[l], escaped)
                                            : FinishMandelbrot(ctx_, lane.re, lane.im, k_[l]);
        sink_(data_, lanes_.index[l], result, ctx_);
    }

    // The points the MANDELBROT kernel finished, in the order it finished
    // them.
    void DrainFinished() {
        if constexpr (!kJulia)
            for (const FinishedPoint* point = finished_; point != lanes_.finished; ++point)
                sink_(data_, point->index, FinishMandelbrot(ctx_, point->re, point->im, point->k), ctx_);
    }

    // The other lanes have no points left: the one-pixel loop takes over
    // from the products the lane rests with.
    void FinishAlone(std::size_t l) {
        const KernelLane& lane = lanes_.lane[l];
        QuadraticOrbit orbit(ctx_.shortcuts.cycles);
        orbit.k = k_[l];
        orbit.watch = WatchOf(lane);
        QuadraticLoop loop = loop_;
        if (kJulia)
            RunJuliaFrom(loop, orbit, {lane.t, lane.d});
        else {
            CopyBits(loop.addRe, lane.add);
            RunMandelbrotFrom(loop, orbit, {lane.t, lane.d});
        }
        const std::uint16_t result = kJulia ? FinishJulia(ctx_, orbit) : FinishMandelbrot(ctx_, orbit);
        sink_(data_, lanes_.index[l], result, ctx_);
    }

    RenderContext& ctx_;
    const Real80* x_;
    std::size_t count_;
    Real80 y_;
    PointSink sink_;
    void* data_;
    QuadraticLoop loop_;
    KernelLanes<kLanes> lanes_{};  // index: kIdle once a lane has no point left
    std::size_t active_ = kLanes;  // lanes with a point
    std::uint32_t k_[kLanes] = {};
    std::uint32_t e_[kLanes] = {};
    FinishedPoint finished_[kFinishedRoom];
};

}  // namespace

void MandelbrotRow(RenderContext& ctx, const Real80* x, std::size_t count, Real80 y, PointSink sink, void* data) {
    LaneRun<false, 2, MandelbrotKernel>(ctx, x, count, y, sink, data).Run();
}

void JuliaRow(RenderContext& ctx, const Real80* x, std::size_t count, Real80 y, PointSink sink, void* data) {
    LaneRun<true, 2, JuliaKernel>(ctx, x, count, y, sink, data).Run();
}

RowFormulaFn RowFormulaOf(const RenderContext& ctx) {
    if (!ctx.shortcuts.twoPixel) return nullptr;
    if (ctx.formula == MandelbrotCoprocessor) return MandelbrotRow;
    if (ctx.formula == JuliaCoprocessor) return JuliaRow;
    return nullptr;
}

}  // namespace vessantor
