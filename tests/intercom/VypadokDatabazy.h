#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "support/FailingDisk.h"

// The power goes (unless it went already): what the disk had not made safe
// is gone, and the next start opens the database at `cesta` as the disk left it.
inline void VypadokADalsiStart(testing_support::FailingDisk& disk, const QString& cesta) {
  disk.cutPower();
  if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
  disk.restoreAfterCut();
  ASSERT_TRUE(OtvorGlobalnuDatabazu(cesta, nullptr));
}
