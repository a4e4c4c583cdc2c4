/*
 * Checks how the administrator's password is asked for, compared and journalled. A callback stands
 * in for the password box and records each prompt, scripted dialogs answer the message boxes, and
 * a temporary INI file and database hold the password and the journal. The tests call the login or
 * the bare password check and then compare the prompts, the boxes shown and the number of journal
 * lines. A second fixture puts a dictionary in place before the common set-up, to show that
 * certain texts stay untranslated.
 */
#include <gtest/gtest.h>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/HesloSpravcu.h"
#include "common/Preloz.h"
#include "db/ModuleDB.h"
#include "monitor/AdministrativnyMod.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

namespace {

using platform::MsgResult;

class AdministrativnyModTest : public ::testing::Test {
 protected:
  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs dialogs;
  // Covers the two globals that SetUp overwrites. Members are destroyed in reverse order, so this
  // one goes before the dialogs and the folder.
  testing_support::UlozenyStav<CVexIni, std::unique_ptr<jet::Database>> stav{gIniSubor, gGlobalnaDatabaza};
  QStringList vyzvy;  // prompts the password box showed

  void TearDown() override { ZatvorSlovnik(); }
  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    // The answer must be queued before the database is opened, as a question may come up during
    // that call. The clear afterwards lets each test count its boxes from zero.
    dialogs.answer(MsgResult::Yes);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    dialogs.clear();
  }
  // Logs in with a fixed answer. The callback notes every prompt, so an empty vyzvy afterwards
  // proves that nothing was asked.
  bool prihlas(const QString& odpoved) {
    return PrihlasenieDoAdministrativnehoModu([&](const QString& vyzva) {
      vyzvy << vyzva;
      return odpoved;
    });
  }
  // Counts the journal lines with exactly this text at address 255. A failed query gives -1, which
  // cannot be mistaken for "no lines".
  int riadkyZurnalu(const char* text = "Prepnutie do administratívneho módu") {
    auto rs = gGlobalnaDatabaza->OpenRecordset("SELECT COUNT(*) FROM zurnal WHERE udalost = ? AND sietova_adresa = 255",
                                               {QString::fromUtf8(text)});
    return rs ? rs->Fields(0).toInt() : -1;
  }
};

TEST_F(AdministrativnyModTest, WithoutAPasswordNothingIsAsked) {
  // A password of blanks only counts as none: any answer passes unasked, but the mode line is
  // still written.
  gIniSubor.setIniString("MAIN", "HESLO_PRE_ADMINISTRATIVNY_MOD", "   ");
  EXPECT_TRUE(prihlas("x"));
  EXPECT_TRUE(vyzvy.isEmpty());
  EXPECT_EQ(riadkyZurnalu(), 1);
}

TEST_F(AdministrativnyModTest, HashedPasswordInAnyCaseWithBlanksAround) {
  // Blanks and letter case are ignored on both sides, so "  VRÁTNICA " matches " Vrátnica ".
  // Accents are not ignored: "vratnica" is refused. An empty answer is refused too, but without a
  // message.
  ZapisHesloSpravcu(gIniSubor, QString::fromUtf8(" Vrátnica "));
  struct Case {
    const char* odpoved;
    bool prijate;
    bool sprava;  // "Nekorektné heslo"
  } cases[] = {{"vrátnica", true, false}, {"  VRÁTNICA ", true, false}, {"vratnica", false, true}, {"", false, false}};
  int prijate = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.odpoved);
    dialogs.clear();
    if (c.sprava) dialogs.answer(MsgResult::OK);
    EXPECT_EQ(prihlas(QString::fromUtf8(c.odpoved)), c.prijate);
    // Running total of accepted logins, 1, 2, 2, 2 over the four cases. A refused or empty answer
    // must leave the number of mode lines as it was.
    prijate += c.prijate;
    EXPECT_EQ(dialogs.shown().size(), c.sprava ? 1u : 0u);
    if (c.sprava) {
      EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8("Nekorektné heslo"));
      EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::Exclamation);
    }
    EXPECT_EQ(riadkyZurnalu(), prijate);
  }
  // Only "vratnica" leaves a refusal line; the empty answer leaves none.
  EXPECT_EQ(riadkyZurnalu("Nekorektné heslo pre administratívny mód"), 1);
  EXPECT_EQ(vyzvy, QStringList(4, QString::fromUtf8("Zadajte heslo pre administratívny móod")));
}

TEST_F(AdministrativnyModTest, LeavingTheStationChecksThePasswordWithoutTheModeLine) {
  EXPECT_TRUE(OverHesloSpravcu([](const QString&) { return QStringLiteral("x"); }));  // no password set
  ZapisHesloSpravcu(gIniSubor, QStringLiteral("Vrátnik"));
  EXPECT_TRUE(OverHesloSpravcu([](const QString&) { return QString::fromUtf8("vrátnik"); }));
  // An answer of blanks is refused silently, so no box has been queued for it.
  EXPECT_FALSE(OverHesloSpravcu([](const QString&) { return QStringLiteral("   "); }));
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(riadkyZurnalu(), 0);
}

TEST_F(AdministrativnyModTest, TextPasswordOfAnOlderVersionIsConvertedAndAccepted) {
  gIniSubor.setIniString("MAIN", "HESLO_PRE_ADMINISTRATIVNY_MOD", "Sklad");
  EXPECT_TRUE(prihlas(" SKLAD "));
  // The successful login has replaced the readable text in the INI file with the stored form. The
  // next two logins therefore run against the converted password.
  const QString ulozene = gIniSubor.IniString("MAIN", "HESLO_PRE_ADMINISTRATIVNY_MOD");
  EXPECT_TRUE(heslo::JeUlozenyTvar(ulozene));
  dialogs.answer(MsgResult::OK);
  EXPECT_FALSE(prihlas("Skladx"));
  EXPECT_TRUE(prihlas("sklad"));
  // Two of the three logins were accepted, and only those write the mode line.
  EXPECT_EQ(riadkyZurnalu(), 2);
}

// An operator's dictionary that knows the station's password prompt, its
// refusal and the mode line of the journal; these read the same in every
// installation, so none of them may change.
class AdministrativnyModSoSlovnikomTest : public AdministrativnyModTest {
 protected:
  void SetUp() override {
    // In place before anything is shown, as a missing dictionary is not
    // looked for again at once.
    ZatvorSlovnik();
    {
      // The inner block ends the life of this handle before the common set-up runs.
      auto slovnik = jet::Database::CreateDatabase(folder.file("slovnik.db"));
      ASSERT_TRUE(slovnik);
      ASSERT_TRUE(slovnik->CreateTableDef(jet::TableDef{
          "slovnik",
          {{"slovensky", jet::FieldType::Text, 255, false, true}, {"cudzi", jet::FieldType::Text, 255, false, true}},
          {}}));
      for (auto [sk, cudzi] : {std::pair{"Zadajte heslo pre administratívny móod", "Enter the password"},
                               {"Nekorektné heslo", "Wrong password"},
                               {"Prepnutie do administratívneho módu", "Administrative mode"}})
        ASSERT_TRUE(slovnik->Execute("INSERT INTO slovnik (slovensky, cudzi) VALUES (?, ?)",
                                     {QString::fromUtf8(sk), QString::fromUtf8(cudzi)}));
    }
    AdministrativnyModTest::SetUp();
  }
};

TEST_F(AdministrativnyModSoSlovnikomTest, ThePromptTheRefusalAndTheModeLineStandAsWritten) {
  // Without this guard the checks below would also pass if the dictionary were never opened.
  ASSERT_EQ(Preloz(QString::fromUtf8("Nekorektné heslo")).toStdString(), "Wrong password");  // the dictionary is read
  ZapisHesloSpravcu(gIniSubor, QString::fromUtf8("Vrátnica"));
  dialogs.answer(MsgResult::OK);
  EXPECT_FALSE(prihlas("zle"));
  EXPECT_TRUE(prihlas(QString::fromUtf8("vrátnica")));
  EXPECT_EQ(vyzvy, QStringList(2, QString::fromUtf8("Zadajte heslo pre administratívny móod")));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8("Nekorektné heslo"));
  // The count searches for the Slovak text, so a translated mode line would give 0 here.
  EXPECT_EQ(riadkyZurnalu(), 1);
}

}  // namespace
