#ifndef PLOVENIX_KERNEL_LOOP_H
#define PLOVENIX_KERNEL_LOOP_H

// The loops of every vector path, written once over the lane type of an
// instruction set: the formulas of quarter_position() and quarter_number()
// on whole vectors in the body, those scalar functions in the head and the
// tail. Only a path's own file (kernel_<set>.cpp) includes it, having
// defined PLOVENIX_TARGET, the attribute that compiles the loops for its
// instruction set; the unnamed namespace keeps each file's loops its own.
//
// A lane type L has these types and constants, and these static functions
// under PLOVENIX_TARGET:
//   vec, width          a vector of `width` doubles
//   store_align         the byte boundary that store() needs;
//                       sizeof(double) when it needs none
//   set(x) load(p) store(p, v) floor(v) sub(a, b)
//   mul_add(a, b, c)    a * b + c, rounded once or twice
//   leave()             what must run before scalar code follows
// and, for quarter numbers:
//   mul(a, b) add(a, b)
//   lt(a, b)            a mask of the lanes where a < b, false for NaN
//   both(m, n) all(m)   a mask of the lanes set in m and n; whether m is
//                       set in every lane
//   abs(v)              |v|, by clearing the sign bit
//   bits, add_bits(v, m)  v's 64-bit lanes as integers, plus m's (-1 where
//                       set)
//   ints, low_halves(a, b)  the low 32 bits of each of a's lanes of bits,
//                       then of b's, as 2 * width ints
//   iset(x) iand(a, b) iadd(a, b) istore(p, v)  set, and, add and store
//                       those ints

#ifndef PLOVENIX_TARGET
#error "define PLOVENIX_TARGET before including kernel_loop.h"
#endif

#include <cstdint>

#include "kernel.h"

namespace plovenix {
namespace {

template <class L>
PLOVENIX_TARGET inline typename L::vec quarters(typename L::vec v) {
  // A fused multiply-add rounds once where the pair rounds twice, but a
  // product by 4 is exact, so both give the bits of quarter_position(); so
  // does any product by 4 that the compiler fuses with an addition, here
  // and in whole().
  return L::mul_add(L::sub(v, L::floor(v)), L::set(4.0), L::set(1.0));
}

template <class L>
PLOVENIX_TARGET void vector_positions(const double *src, double *dst,
                                      std::ptrdiff_t n) {
  typedef typename L::vec vec;
  const std::ptrdiff_t w = L::width;
  std::ptrdiff_t i = 0;
  // R's vectors are only 8-byte aligned (short ones live in its node
  // pools). Where L's stores want more, step dst to that boundary, so that
  // no store of the main loop splits a cache line; in place the loads are
  // then aligned too.
  for (; i < n && reinterpret_cast<std::uintptr_t>(dst + i) % L::store_align;
       ++i)
    dst[i] = quarter_position(src[i]);
  for (; i + 2 * w <= n; i += 2 * w) {
    const vec a = L::load(src + i);
    const vec b = L::load(src + i + w);
    L::store(dst + i, quarters<L>(a));
    L::store(dst + i + w, quarters<L>(b));
  }
  if (i + w <= n) {
    L::store(dst + i, quarters<L>(L::load(src + i)));
    i += w;
  }
  L::leave();
  for (; i < n; ++i) dst[i] = quarter_position(src[i]);
}

// The steps of quarter_number() on a vector of values below 2^49: the sum
// w + 1.5 * 2^52 holds the nearest whole number k in its low bits, and
// floor(w) is k - 1 where w - k < -tolerance.
template <class L>
PLOVENIX_TARGET inline typename L::bits whole(typename L::vec v,
                                              typename L::vec minus_tolerance) {
  const typename L::vec w = L::mul(v, L::set(4.0));
  const typename L::vec sum = L::add(w, L::set(round_by));
  const typename L::vec k = L::sub(sum, L::set(round_by));
  return L::add_bits(sum, L::lt(L::sub(w, k), minus_tolerance));
}

template <class L>
PLOVENIX_TARGET void vector_numbers(const double *src, int *dst,
                                    std::ptrdiff_t n, double eps) {
  typedef typename L::vec vec;
  const std::ptrdiff_t w = L::width;
  const vec minus_tolerance = L::set(-tolerance_of(eps));
  const vec limit = L::set(narrow_below);
  std::ptrdiff_t i = 0;
  for (; i + 2 * w <= n; i += 2 * w) {
    const vec a = L::load(src + i);
    const vec b = L::load(src + i + w);
    // Any value from 2^49 on, NaN or infinite takes these one by one.
    if (!L::all(L::both(L::lt(L::abs(a), limit), L::lt(L::abs(b), limit)))) {
      for (std::ptrdiff_t j = i; j < i + 2 * w; ++j)
        dst[j] = quarter_number(src[j], eps);
      continue;
    }
    const typename L::ints k = L::low_halves(whole<L>(a, minus_tolerance),
                                             whole<L>(b, minus_tolerance));
    L::istore(dst + i, L::iadd(L::iand(k, L::iset(3)), L::iset(1)));
  }
  L::leave();
  for (; i < n; ++i) dst[i] = quarter_number(src[i], eps);
}

}  // namespace
}  // namespace plovenix

#endif
