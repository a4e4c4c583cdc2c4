// The whole upgrade chain as the operator meets it: an old database opened,
// the question answered, the steps run in order from the database's own
// version, each step all or nothing, and a failed upgrade resumed later.

#include <QFileInfo>

#include "UpgradeFixture.h"
#include "common/GlobalnaDatabaza.h"
#include "db/Schema.h"

namespace upgradetest {
namespace {

QString NazovKroku(int i) {  // i: index of the target version in the chain
  QString cislo = VerzieRetazca()[i].mid(8);
  return "KonvertujNaVerziu" + cislo.replace('.', '_');
}

class UpgradeChain : public UpgradeTest {
 protected:
  // The program's chain with every step recorded as it runs; the step whose
  // target is `zlyhajNa` fails at its `volanie`-th database call.
  void recordChain(const QString& zlyhajNa = {}, int volanie = 0) {
    std::vector<KrokKonverzie> retazec;
    db::NastavRetazecKonverziiPreTest(std::nullopt);
    for (const auto& riadok : RetazecKonverzii()) {
      KrokKonverzie r = riadok;
      r.krok = [this, riadok, zlyhajNa, volanie](jet::Database& d) {
        ran.push_back(riadok.nazov);
        if (riadok.naVerziu == zlyhajNa) jet::Database::FailNthCall(volanie);
        const bool ok = riadok.krok(d);
        jet::Database::FailNthCall(0);
        return ok;
      };
      retazec.push_back(r);
    }
    db::NastavRetazecKonverziiPreTest(retazec);
  }

  QString storedVersion() {
    auto d = raw();
    return d ? d->GetProperty(db::kTablesVersion).value_or("<none>") : "<cannot open>";
  }

  QStringList ran;
};

// The program's steps against what version 2.0 was, as a list of its own
// (not derived from the current layout): its 16 tables, and the 12 tables and
// the fields the steps add on the way to the current version.
TEST_F(UpgradeChain, TheStepsAddWhatVersion2_0Lacked) {
  QStringList tabulky2_0 = {"aktualne_kluce_na_zariadeniach",
                            "alarmy",
                            "cis_typy_zariadeni",
                            "hlasovanie",
                            "kluce_na_zariadeniach_priamo",
                            "kluce_v_skupinach",
                            "parametre_zamkov",
                            "pomenovanie_dp",
                            "prezentacia",
                            "priradenie_zariadeni_ku_skupinam",
                            "skupiny_majitelov_klucov",
                            "udalosti_s_klucami",
                            "zariadenia",
                            "zony_pritomnosti",
                            "zoznam_klucov",
                            "zurnal"};
  QStringList pridane = {"aktualne_casove_zony_na_zariadeniach",
                         "casove_zony_systemu",
                         "dds_kody_na_zaznamenanie",
                         "dialkove_otvaranie_dveri",
                         "dialkove_ovladanie_vyvolane_prilozenym_klucom",
                         "gsm_otvaranie_dveri",
                         "hlasove_vyzvy",
                         "hlasove_vyzvy_zariadenia",
                         "kontrola_obchodzky",
                         "online_sledovanie_udalosti_definicie",
                         "online_sledovanie_udalosti_zony",
                         "zoznam_telefonov"};
  auto d = VytvorDatabazu2_0(dbPath());
  ASSERT_TRUE(d);
  QStringList pred = d->TableNames();
  pred.sort();
  EXPECT_EQ(pred, tabulky2_0);
  auto polia = [&](const QString& tabulka) {
    QStringList mena;
    if (const auto t = d->GetTableDef(tabulka))
      for (const auto& f : t->fields) mena << f.name;
    return mena;
  };
  EXPECT_FALSE(polia("zariadenia").contains("ignorovat_alarmy"));
  EXPECT_FALSE(polia("zoznam_klucov").contains("pravo_na_hlasovanie"));

  ASSERT_TRUE(DoVerzie(*d, VerzieRetazca().last()));
  QStringList nove;
  for (const QString& t : d->TableNames())
    if (!pred.contains(t)) nove << t;
  nove.sort();
  EXPECT_EQ(nove, pridane);
  EXPECT_TRUE(polia("zariadenia").contains("ignorovat_alarmy"));
  EXPECT_TRUE(polia("zoznam_klucov").contains("pravo_na_hlasovanie"));
  EXPECT_TRUE(polia("zoznam_klucov").contains("flag_navsteva"));
  EXPECT_TRUE(polia("alarmy").contains("sietova_adresa"));
}

// Every step runs once in order; the result is the layout of a new database,
// field for field, and the rows of version 2.0 come through converted.
TEST_F(UpgradeChain, Version2_0AnsweredYesEndsAtTheCurrentLayout) {
  {
    auto d = VytvorDatabazu2_0(dbPath());
    VlozRiadky2_0(*d);
  }
  setIniNazovSiete("Bytový dom Lipová");
  recordChain();
  boxes.answer(MsgResult::Yes);
  ASSERT_TRUE(OtvorGlobalnuDatabazu(dbPath(), nullptr));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "V databáze nie je korektná verzia tabuliek. Skonvertovať?" + kCrLf + "KALVORT 2.0" +
                                       kCrLf + "KALVORT 2.38" + kCrLf + dbPath());
  QStringList vsetky;
  for (int i = 1; i < VerzieRetazca().size(); ++i) vsetky << NazovKroku(i);
  EXPECT_EQ(ran, vsetky);

  jet::Database& d = *gGlobalnaDatabaza;
  EXPECT_EQ(d.GetProperty(db::kTablesVersion).value_or(""), "KALVORT 2.38");
  EXPECT_EQ(d.GetProperty(db::kNazovSiete).value_or(""), "Bytový dom Lipová");
  EXPECT_EQ(d.GetProperty(db::kSkupinaObchodzkarov).value_or(""), " ");
  EXPECT_EQ(iniNazovSiete(), "");

  // The same catalog as a database created new at 2.38.
  ASSERT_TRUE(VytvorGlobalnuDatabazu(dbPath("nova.mdb"), nullptr));
  auto nova = raw("nova.mdb");
  ASSERT_TRUE(nova);
  QStringList tabulky = d.TableNames(), noveTabulky = nova->TableNames();
  tabulky.sort();
  noveTabulky.sort();
  ASSERT_EQ(tabulky, noveTabulky);
  for (const QString& t : noveTabulky) {
    const auto stara = d.GetTableDef(t);
    const auto ocakavana = nova->GetTableDef(t);
    ASSERT_TRUE(stara && ocakavana) << t.toStdString();
    EXPECT_EQ(PopisTabulky(*stara).toStdString(), PopisTabulky(*ocakavana).toStdString());
  }

  // Rows of 2.0 as the later versions see them.
  EXPECT_EQ(Riadky(d,
                   "SELECT identifikator_kluca, poradove_cislo_pre_rovnake_meno, pravo_na_hlasovanie, flag_navsteva "
                   "FROM zoznam_klucov WHERE typ_systemoveho_kluca=0 ORDER BY identifikator_kluca"),
            QStringList({"0000000000000101 | 7 | false | false", "0000000000000202 | 12 | false | false",
                         "0000000000000303 | <null> | false | false"}));
  EXPECT_EQ(Riadky(d,
                   "SELECT sietova_adresa, cas_aktualizovaneho_tlacidla_sec, kod_povolenych_casovych_zon, "
                   "opakovany_alarm, nulovat_zaznamnik, ptr_v_zaznamniku FROM parametre_zamkov "
                   "ORDER BY sietova_adresa"),
            QStringList({"1 | 1 | 0 | false | false | 0", "2 | 1 | 0 | false | false | 0"}));
  EXPECT_EQ(Hodnota(d, "SELECT COUNT(*) FROM alarmy").toInt(), 0);
  EXPECT_EQ(Hodnota(d, "SELECT COUNT(*) FROM udalosti_s_klucami").toInt(), 2);
  // A key stored after the upgrade without the visitor flag holds False.
  ASSERT_TRUE(
      d.Execute("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca) "
                "VALUES ('00000000000009a9', 'Hosť', 0)"));
  EXPECT_EQ(Hodnota(d, "SELECT flag_navsteva FROM zoznam_klucov WHERE identifikator_kluca='00000000000009a9'"),
            QVariant(false));
}

TEST_F(UpgradeChain, Version2_24RunsOnlyTheLastTwoSteps) {
  StandardnaDatabaza(dbPath(), "KALVORT 2.24");
  recordChain();
  boxes.answer(MsgResult::Yes);
  ASSERT_TRUE(OtvorGlobalnuDatabazu(dbPath(), nullptr));
  EXPECT_EQ(ran, QStringList({"KonvertujNaVerziu2_35", "KonvertujNaVerziu2_38"}));
  EXPECT_EQ(gGlobalnaDatabaza->GetProperty(db::kTablesVersion).value_or(""), "KALVORT 2.38");
}

TEST_F(UpgradeChain, AnswerOtherThanYesLeavesTheFileByteForByte) {
  StandardnaDatabaza(dbPath(), "KALVORT 2.0");
  // The first open of a newly created file completes the layer's own
  // bookkeeping in it; that is not what is under test here.
  raw().reset();
  const QByteArray pred = bytes();
  for (const MsgResult odpoved : {MsgResult::No, MsgResult::Cancel}) {
    SCOPED_TRACE(int(odpoved));
    recordChain();
    ran.clear();
    boxes.clear();
    boxes.answer(odpoved);
    EXPECT_FALSE(OtvorGlobalnuDatabazu(dbPath(), nullptr));
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(gGlobalnaDatabaza);
    EXPECT_TRUE(bytes() == pred) << "the database file changed";
  }
}

// A failing step k stops the run at the version before k with the step's own
// message and message D; steps before k stay done, and the next open offers
// the upgrade again and resumes at step k.
TEST_F(UpgradeChain, AFailedStepStopsTheChainAndTheNextOpenResumesThere) {
  for (int k = 1; k < VerzieRetazca().size(); ++k) {
    const QString zdroj = VerzieRetazca()[k - 1];
    SCOPED_TRACE(NazovKroku(k).toStdString());
    QFile::remove(dbPath());
    StandardnaDatabaza(dbPath(), "KALVORT 2.0");
    setIniNazovSiete("Sídlisko");

    // The step's first call after its transaction has begun fails.
    recordChain(VerzieRetazca()[k], 2);
    ran.clear();
    boxes.clear();
    boxes.answer(MsgResult::Yes).answer(MsgResult::OK).answer(MsgResult::OK);
    EXPECT_FALSE(OtvorGlobalnuDatabazu(dbPath(), nullptr));
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_TRUE(boxes.shown()[1].text.startsWith("3999" + kCrLf + "Injected failure"));
    EXPECT_EQ(boxes.shown()[1].icon, MsgIcon::Critical);
    EXPECT_EQ(boxes.shown()[1].buttons, MsgButtons::OK);
    EXPECT_TRUE(boxes.shown()[2].text.startsWith("Nebolo možné skonvertovať databázu" + kCrLf + dbPath() + kCrLf +
                                                 "Injected failure"));
    EXPECT_EQ(ran.size(), qsizetype(k));
    EXPECT_EQ(storedVersion(), zdroj);
    // The network name moves out of the INI file only with a committed step.
    EXPECT_EQ(iniNazovSiete(), k <= 4 ? "Sídlisko" : "");

    recordChain();
    ran.clear();
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    EXPECT_TRUE(OtvorGlobalnuDatabazu(dbPath(), nullptr));
    EXPECT_EQ(boxes.shown().size(), 1u);
    ASSERT_FALSE(ran.isEmpty());
    EXPECT_EQ(ran.first(), NazovKroku(k));
    EXPECT_EQ(ran.size(), qsizetype(VerzieRetazca().size() - k));
    ASSERT_TRUE(gGlobalnaDatabaza);
    EXPECT_EQ(gGlobalnaDatabaza->GetProperty(db::kNazovSiete).value_or(""), "Sídlisko");
    closeGlobal();
    EXPECT_EQ(storedVersion(), "KALVORT 2.38");
  }
}

// Each step is all or nothing: whichever of its database calls fails, the
// database afterwards is exactly as before the step, in memory and on disk,
// the INI file keeps the old network name, and the operator sees the error.
TEST_F(UpgradeChain, EveryStepRollsBackWholeWhereverItFails) {
  for (int k = 1; k < VerzieRetazca().size(); ++k) {
    const QString zdroj = VerzieRetazca()[k - 1];
    SCOPED_TRACE(NazovKroku(k).toStdString());
    QFile::remove(dbPath());
    QString pred;
    {
      auto d = StandardnaDatabaza(dbPath(), zdroj);
      ASSERT_TRUE(d);
      pred = ObsahDatabazy(*d);
    }
    const QByteArray subor = bytes();
    const auto krok = db::FunkciaKrokuKonverzie(NazovKroku(k));
    ASSERT_TRUE(krok);

    int n = 1;
    for (; n < 500; ++n) {
      SCOPED_TRACE(n);
      restore(subor);
      setIniNazovSiete("Sídlisko");
      boxes.clear();
      boxes.answer(MsgResult::OK);
      auto d = raw();
      ASSERT_TRUE(d);
      jet::Database::FailNthCall(n);
      const bool ok = krok(*d);
      const bool zlyhalo = jet::Database::CallsSinceFailArmed() >= n;
      jet::Database::FailNthCall(0);
      if (!zlyhalo) {
        EXPECT_TRUE(ok);
        EXPECT_TRUE(boxes.shown().empty());
        boxes.clear();
        EXPECT_EQ(d->GetProperty(db::kTablesVersion).value_or(""), VerzieRetazca()[k]);
        break;
      }
      ASSERT_FALSE(ok);
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].text, "3999" + kCrLf + QString("Injected failure of call %1.").arg(n));
      EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Critical);
      EXPECT_EQ(d->TransactionLevel(), 0);
      EXPECT_EQ(ObsahDatabazy(*d).toStdString(), pred.toStdString());
      EXPECT_EQ(iniNazovSiete(), "Sídlisko");
      d->Close();
      auto znova = raw();
      ASSERT_TRUE(znova);
      EXPECT_EQ(ObsahDatabazy(*znova).toStdString(), pred.toStdString());
    }
    EXPECT_GT(n, 2) << "the step made too few calls to be tested";
    EXPECT_LT(n, 500) << "the step never got through";
  }
}

}  // namespace
}  // namespace upgradetest
