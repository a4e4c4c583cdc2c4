/*
 * Builds a small dictionary file before each test and counts its rows afterwards. PrelozV opens
 * the file by itself, so SetUp lets go of its own handle on return, and rows() first closes the
 * one PrelozV holds.
 */
#pragma once

#include <gtest/gtest.h>

#include "common/Preloz.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"

// A dictionary as a translator supplies it: the table slovnik in slovnik.db.
class SlovnikTest : public ::testing::Test {
 protected:
  testing_support::TempProgramFolder folder;

  void SetUp() override {
    ZatvorSlovnik();
    auto db = jet::Database::CreateDatabase(folder.file("slovnik.db"));
    ASSERT_TRUE(db);
    jet::TableDef t{
        "slovnik",
        {{"slovensky", jet::FieldType::Text, 255, false, true}, {"cudzi", jet::FieldType::Text, 255, false, true}},
        {}};
    ASSERT_TRUE(db->CreateTableDef(t));
    // Keys are in stored form, with '`' for an apostrophe and ~!c for a line break.
    for (auto [sk, cudzi] : {std::pair{"Zariadenia", "Devices"},
                             {"Súbor ~!1~!cexistuje", "File ~!1~!cexists"},
                             {"lblStav", "State"},
                             {"Kľúč `A`", "Key `A`"}})
      ASSERT_TRUE(db->Execute("INSERT INTO slovnik (slovensky, cudzi) VALUES (?, ?)",
                              {QString::fromUtf8(sk), QString::fromUtf8(cudzi)}));
    // A text already recorded but not translated: cudzi stays Null.
    ASSERT_TRUE(db->Execute("INSERT INTO slovnik (slovensky) VALUES ('Netranslated')"));
  }
  void TearDown() override { ZatvorSlovnik(); }

  int rows(const QString& key) {
    ZatvorSlovnik();  // the dictionary is held exclusively while open
    auto db = jet::Database::OpenDatabase(folder.file("slovnik.db"));
    EXPECT_TRUE(db);
    auto rs = db->OpenRecordset("SELECT COUNT(*) FROM slovnik WHERE slovensky = ?", {key});
    // -1 tells a failed query from a count of zero.
    return rs ? rs->Fields(0).toInt() : -1;
  }
};
