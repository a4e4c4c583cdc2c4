#pragma once

#include "common/GlobalnaDatabaza.h"
#include "platform/jet/Jet.h"

namespace testing_support {

// Closes the program's database when it goes out of scope: declared after a
// FailingDisk, the connection goes before the failing disk does.
struct ZatvorenieDatabazy {
  ~ZatvorenieDatabazy() {
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
  }
};

}  // namespace testing_support
