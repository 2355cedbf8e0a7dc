#pragma once

// Code that used the 256- or 512-bit vector registers and left their upper halves set (some
// libraries' tuned routines do) makes every later 128-bit SSE instruction of the thread slower,
// and a thread started then inherits that state: the engine's arithmetic ran several times slower
// after a window had painted. clearUpperVectorState() clears those upper halves; call it where the
// engine's thread comes back from such code. It leaves the 128-bit registers the compiled code
// uses as they are, and does nothing on processors without those registers.

namespace kelmo {

inline void clearUpperVectorState() {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool hasAvx = __builtin_cpu_supports("avx");
  if (hasAvx) {
    asm volatile("vzeroupper" ::
                     : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8",
                       "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
  }
#endif
}

}  // namespace kelmo
