// Checks every kernel path this CPU can run against the portable formula,
// bit for bit: special values, random bit patterns and every length from 0
// to 70, so each vector tail is reached at every offset.

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "kernel_paths.h"
#include "quarter_kernel.h"

namespace {

std::uint64_t bits(double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

double from_bits(std::uint64_t u) {
  double v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

std::vector<double> test_values() {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> v = {
      0.0, -0.0, 0.25, 0.5, 0.75, 1.0, -0.25, -0.5, -1.0, 1.1, 2020.25,
      -2020.75, 4503599627370495.5, 4503599627370496.0, -4503599627370495.5,
      1e300, -1e300, std::numeric_limits<double>::min(),
      std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::max(), inf, -inf,
      std::numeric_limits<double>::quiet_NaN(),
      from_bits(0x7FF00000000007A2ULL),  // R's NA_real_
      from_bits(0xFFF8000000000001ULL),  // negative quiet NaN with payload
      from_bits(0x7FF0000000000001ULL),  // signalling NaN
      0.9999999999999999, -0.9999999999999999, 1e-300, -1e-300};
  std::mt19937_64 rng(20201225);
  std::uniform_real_distribution<double> years(-3000.0, 3000.0);
  for (int i = 0; i < 4000; ++i) v.push_back(from_bits(rng()));
  for (int i = 0; i < 4000; ++i) v.push_back(years(rng));
  return v;
}

std::vector<double> reference(const std::vector<double> &in) {
  std::vector<double> out(in);
  for (double &v : out) v = plovenix::quarter_position(v);
  return out;
}

// Runs `path` on every slice [start, start + len) of `in`, len 0..70, and
// compares each slice and its untouched neighbours with `want`.
int check_slices(const plovenix::kernel_path &path,
                 const std::vector<double> &in,
                 const std::vector<double> &want, std::size_t start) {
  int failures = 0;
  for (std::size_t len = 0; len <= 70 && start + len <= in.size(); ++len) {
    std::vector<double> got(in);
    path.run(got.data() + start, static_cast<std::ptrdiff_t>(len));
    for (std::size_t i = 0; i < got.size(); ++i) {
      const bool inside = i >= start && i < start + len;
      const double expect = inside ? want[i] : in[i];
      if (bits(got[i]) != bits(expect)) {
        if (failures < 5)
          std::printf("FAIL %s: start %zu len %zu index %zu: input %016" PRIx64
                      " gave %016" PRIx64 ", want %016" PRIx64 "\n",
                      path.name, start, len, i, bits(in[i]), bits(got[i]),
                      bits(expect));
        ++failures;
      }
    }
  }
  return failures;
}

}  // namespace

int main() {
  const std::vector<double> in = test_values();
  const std::vector<double> want = reference(in);
  int passed = 0, failed = 0;
  for (std::size_t p = 0; p < plovenix::n_kernel_paths; ++p) {
    const plovenix::kernel_path &path = plovenix::kernel_paths[p];
    if (!path.supported()) {
      std::printf("skip %s: not supported by this CPU\n", path.name);
      continue;
    }
    int failures = 0;
    // Offsets 0..8 move the slices across every vector alignment.
    for (std::size_t start = 0; start <= 8; ++start)
      failures += check_slices(path, in, want, start);
    // One long run covers the unrolled main loops on the random values.
    std::vector<double> got(in);
    path.run(got.data(), static_cast<std::ptrdiff_t>(got.size()));
    for (std::size_t i = 0; i < got.size(); ++i)
      if (bits(got[i]) != bits(want[i])) ++failures;
    std::printf("%s %s\n", failures ? "FAIL" : "ok  ", path.name);
    failures ? ++failed : ++passed;
  }
  std::vector<double> got(in);
  plovenix::quarter_positions(got.data(), static_cast<std::ptrdiff_t>(got.size()));
  const bool same = std::memcmp(got.data(), want.data(), got.size() * sizeof(double)) == 0;
  std::printf("%s dispatched path\n", same ? "ok  " : "FAIL");
  same ? ++passed : ++failed;
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
