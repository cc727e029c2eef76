#pragma once

#include <memory>

namespace zt {

// A structure of which each thread makes its own at first use and owns until it ends. Where
// speed counts, Current() is read: a plain pointer, without the guard that a thread-local with a
// destructor costs at each use. The thread's objects may still be used after the structure has
// gone (machines that go at exit): from then on Current() and Made() are nullptr, and none is
// made again.
template <class T>
class TThreadOwned {
 public:
  static T* Current() { return FCurrent; }
  static T* Made() {
    if (!FCurrent && !FEnded) {
      FOwner.Owned = std::make_unique<T>();
      FCurrent = FOwner.Owned.get();
    }
    return FCurrent;
  }

 private:
  // Clears the plain pointer first as it goes.
  struct TOwner {
    std::unique_ptr<T> Owned;
    ~TOwner() {
      FCurrent = nullptr;
      FEnded = true;
    }
  };
  static inline thread_local constinit T* FCurrent = nullptr;
  static inline thread_local constinit bool FEnded = false;
  static inline thread_local TOwner FOwner;
};

}  // namespace zt
