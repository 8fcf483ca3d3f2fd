#pragma once
// A fresh program-wide KivoList for the lifetime of one test.
#include "catalogue/Kivo_List.h"

namespace kivo::test {

class FreshKivo {
  public:
    FreshKivo() { previous_ = setKivo(&list); }
    ~FreshKivo() { setKivo(previous_); }
    FreshKivo(const FreshKivo &) = delete;
    FreshKivo &operator=(const FreshKivo &) = delete;

    KivoList list;

  private:
    KivoList *previous_ = nullptr;
};

} // namespace kivo::test
