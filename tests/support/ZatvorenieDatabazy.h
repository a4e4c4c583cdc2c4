#pragma once

#include <gtest/gtest.h>

#include "common/GlobalnaDatabaza.h"
#include "platform/jet/Jet.h"
#include "support/FailingDisk.h"
#include "support/Harness.h"

namespace testing_support {

// Closes the program's database when it goes out of scope: declared after a
// FailingDisk, the connection goes before the failing disk does.
struct ZatvorenieDatabazy {
  ~ZatvorenieDatabazy() {
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
  }
};

// The database at `cesta` chosen again, and its open fails (the disk refuses
// its reads): the program gave up its own connection first, so no database
// is open after it. The box the failure shows is closed.
inline void OtvorenieZlyha(FailingDisk& disk, ScriptedDialogs& boxes, const QString& cesta) {
  disk.failReads(true);
  boxes.answer(platform::MsgResult::OK);
  EXPECT_FALSE(OtvorGlobalnuDatabazu(cesta, nullptr));
  boxes.clear();
  disk.failReads(false);
  ASSERT_FALSE(gGlobalnaDatabaza && gGlobalnaDatabaza->IsOpen());
}

}  // namespace testing_support
