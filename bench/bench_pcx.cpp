#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include "files/pcx_codec.hpp"
#include "files/png_writer.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"
using namespace vessantor;
static void Paint(GraphicsDevice& d, int w, int h) {
  for (int y = 0; y < h; ++y) for (int x = 0; x < w; ++x)
    d.PutPixel(x, y, {static_cast<std::uint8_t>(x / 5 + y), static_cast<std::uint8_t>(y / 3), static_cast<std::uint8_t>(x / 7)});
}
static void BM_Save(benchmark::State& s) {
  Machine m; GraphicsDevice d(m); PcxCodec c;
  const int w = s.range(0), h = s.range(1); const auto bits = static_cast<std::uint8_t>(s.range(2));
  d.SetGraphMode(w - 1, h - 1, bits); Paint(d, w, h);
  for (auto _ : s) benchmark::DoNotOptimize(c.SavePcx(d, 0, 0, w - 1, h - 1, "/tmp/pcxbench/B.PCX", bits));
}
static void BM_Load(benchmark::State& s) {
  Machine m; GraphicsDevice d(m); PcxCodec c;
  const int w = s.range(0), h = s.range(1); const auto bits = static_cast<std::uint8_t>(s.range(2));
  d.SetGraphMode(w - 1, h - 1, bits); Paint(d, w, h);
  c.SavePcx(d, 0, 0, w - 1, h - 1, "/tmp/pcxbench/L.PCX", bits);
  for (auto _ : s) benchmark::DoNotOptimize(c.LoadPcx(d, "/tmp/pcxbench/L.PCX"));
}
static void BM_Png(benchmark::State& s) {
  Machine m; GraphicsDevice d(m);
  const int w = s.range(0), h = s.range(1); const auto bits = static_cast<std::uint8_t>(s.range(2));
  d.SetGraphMode(w - 1, h - 1, bits); Paint(d, w, h);
  for (auto _ : s) benchmark::DoNotOptimize(SavePng(d, "/tmp/pcxbench/P.PNG", 0, 0, w - 1, h - 1));
}
BENCHMARK(BM_Save)->Args({320, 200, 8})->Args({1280, 1024, 8})->Args({1280, 1024, 24})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Args({320, 200, 8})->Args({1280, 1024, 8})->Args({1280, 1024, 24})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png)->Args({320, 200, 8})->Args({1280, 1024, 24})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
