#include "engine/machine/ScriptClassMethodSites.h"

#include <memory>

namespace zt {

thread_local constinit TScriptClassMethodSites* GScriptClassMethodSites = nullptr;

namespace {

// Set as the thread's own objects go: machines may still run after them (at exit), and none is
// made again then.
thread_local constinit bool GSitesEnded = false;

// Owns the thread's sites; the plain pointer beside it is what the calls read, without the guard
// a thread-local with a destructor costs at each use. It is cleared first as they go.
struct TOwnedSites {
  std::unique_ptr<TScriptClassMethodSites> Sites;
  ~TOwnedSites() {
    GScriptClassMethodSites = nullptr;
    GSitesEnded = true;
  }
};
thread_local TOwnedSites GOwnedSites;

}  // namespace

TScriptClassMethodSites* ScriptClassMethodSites() {
  if (!GScriptClassMethodSites && !GSitesEnded) {
    GOwnedSites.Sites = std::make_unique<TScriptClassMethodSites>();
    GScriptClassMethodSites = GOwnedSites.Sites.get();
  }
  return GScriptClassMethodSites;
}

}  // namespace zt
