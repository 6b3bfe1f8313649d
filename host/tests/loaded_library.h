#pragma once

#include "pesagem.h"

#include <dlfcn.h>

#include <stdexcept>

// The library loaded with dlopen as a host loads it, with its three exports; unloaded at the end
// of the scope.
class Library {
  public:
    Library() {
        handle_ = dlopen(PESAGEM_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            throw std::runtime_error(dlerror());
        dbSync = reinterpret_cast<PesagemDBSyncFn>(dlsym(handle_, "DBSync"));
        open = reinterpret_cast<PesagemOpenFn>(dlsym(handle_, "Ex_F_PesagemConferenciaCarcaca"));
        libExit = reinterpret_cast<PesagemLibExitFn>(dlsym(handle_, "LibExit"));
    }
    ~Library() { dlclose(handle_); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    PesagemDBSyncFn dbSync = nullptr;
    PesagemOpenFn open = nullptr;
    PesagemLibExitFn libExit = nullptr;

  private:
    void* handle_ = nullptr;
};
