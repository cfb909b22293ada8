// The heap as the program sees it on a PC: a largest free block that shrinks
// as buffers are taken and grows as they are given back. Stream buffers and
// saved popup pixels are claimed here, so the low-memory rules of the
// program can be reached and tested.
#pragma once

#include <cstdint>

namespace memory {

inline constexpr int32_t kDefaultFreeBytes = 400000;

// The size of the largest free block.
int32_t maxAvail();
// Takes `bytes` from the free block; false (and nothing taken) when they do
// not fit.
bool claim(int32_t bytes);
void release(int32_t bytes);
// The free memory when nothing is claimed (set from the command line).
void setTotal(int32_t bytes);

// A claim held for a scope: taken when made (held() says whether the bytes
// fitted), given back when it goes.
class Claim {
 public:
  explicit Claim(int32_t bytes) : bytes_(bytes), held_(claim(bytes)) {}
  ~Claim() {
    if (held_) release(bytes_);
  }
  Claim(const Claim&) = delete;
  Claim& operator=(const Claim&) = delete;
  bool held() const { return held_; }

 private:
  int32_t bytes_;
  bool held_;
};

void init();

}  // namespace memory
