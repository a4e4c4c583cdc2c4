// The voting windows driven through their controls, with scripted boxes and
// the modal windows answered: the panel through a whole presentation and
// vote fed by the online processing, the presentation start, the voter
// choice, the result with its protocol, and the long-term evaluation.

#include <sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cerrno>

#include "apps/DlhodobeHlasovanie.h"
#include "apps/ModuleHlasovanie.h"
#include "apps/VotingFixture.h"
#include "apps/ui/frmHlasovaciSystem.h"
#include "apps/ui/frmHlasovanieVyberLudiNaHlasovanie.h"
#include "apps/ui/frmHlasovanieVyberZamkov.h"
#include "apps/ui/frmHlasovanieVysledok.h"
#include "apps/ui/frmVyhodnotenieDlhodobehoHlasovania.h"
#include "link/SpracovanieUdalosti.h"
#include "link/VotingState.h"
#include "support/FailingDisk.h"
#include "support/ui/ModalWindows.h"
#include "support/ui/Snimka.h"

namespace votingtest {
namespace {

const QString kA = QStringLiteral("010203040506070f");
const QString kB = QStringLiteral("0a0b0c0d0e0f10be");
const QString kC = QStringLiteral("aabbccddeeff0021");
const QDateTime kKedy(QDate(2026, 3, 15), QTime(14, 0, 0));

// Searches the whole tree below the window by object name. A missing control is reported by its
// name before the null pointer reaches the caller.
template <typename T>
T* Find(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(QLatin1String(name));
  EXPECT_TRUE(c) << name;
  return c;
}
// Qt ignores click() on a disabled button, so a wrongly disabled one shows up as a missing effect.
// The handler runs inside the call, including any modal window it opens.
void Click(QWidget* w, const char* name) { Find<QPushButton>(w, name)->click(); }
QListWidget* List(QWidget* w, const char* name) { return Find<QListWidget>(w, name); }
// The text must match exactly. The loop returns at the first match, so the failure below is
// reached only when no entry has that text.
void Mark(QListWidget* l, const QString& text, bool on = true) {
  for (int i = 0; i < l->count(); ++i)
    if (l->item(i)->text() == text) return l->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  ADD_FAILURE() << "no entry " << text.toStdString();
}
// Marked means the check box of the entry, not the selection of the list.
QStringList Entries(QListWidget* l, bool onlyMarked = false) {
  QStringList t;
  for (int i = 0; i < l->count(); ++i)
    if (!onlyMarked || l->item(i)->checkState() == Qt::Checked) t << l->item(i)->text();
  return t;
}

// Adam and Beata may vote, Cyril may not. Devices 3 and 12 serve as voting locks, while 20 has
// another type and is used to show what is not counted.
class HlasovanieWindowsTest : public VotingTest {
 public:
  void SetUp() override {
    VotingTest::SetUp();
    device(3, QStringLiteral("Sála"));
    device(12, QStringLiteral("Vchod"));
    device(20, QStringLiteral("Dochádzka"), 3);
    owner(kA, QStringLiteral("Adam"), {}, QStringLiteral("1"), QStringLiteral("2"));
    owner(kB, QStringLiteral("Beata"), {}, QStringLiteral("2"), QStringLiteral("4"));
    owner(kC, QStringLiteral("Cyril"), {}, QStringLiteral("3"), QStringLiteral("6"), false);
  }
  // Wraps a panel of its own and reads its labels at the moment of the call, so the same object
  // can be asked again after each step.
  struct Panel {
    frmHlasovaciSystem w;
    QString tema() { return Find<QLabel>(&w, "lblTemaHlasovania")->text(); }
    QString stav() { return Find<QLabel>(&w, "lblStavHlasovaciehoSystemu")->text(); }
    QString log() { return Find<QPlainTextEdit>(&w, "txtLog")->toPlainText(); }
    // One digit per button in the order start presentation, end presentation, start vote, end
    // vote, close. "10001" thus means that only the presentation can be started or the window
    // closed.
    QString enabled() {
      QString s;
      for (const char* n : {"cmdPrezentacia", "cmdUkonceniePrezentacie", "cmdZaciatokHlasovania",
                            "cmdUkoncenieHlasovania", "cmdCancel"})
        s += Find<QPushButton>(&w, n)->isEnabled() ? '1' : '0';
      return s;
    }
  };
};

TEST_F(HlasovanieWindowsTest, APresentationAndAVoteRunThroughThePanel) {
  Panel p;
  p.w.show();
  EXPECT_EQ(p.w.windowTitle(), QStringLiteral("Hlasovací systém"));
  EXPECT_EQ(p.stav(), QStringLiteral("Neprebieha hlasovanie"));
  EXPECT_EQ(p.enabled(), QStringLiteral("10001"));
  // QFontInfo describes the font really used, not the one asked for. The counts are lined up with
  // blanks, which needs a fixed pitch.
  EXPECT_TRUE(QFontInfo(Find<QPlainTextEdit>(&p.w, "txtLog")->font()).fixedPitch());

  testing_support::ModalWindows okna;
  // The answer must be queued before the click, because the click does not return until the modal
  // window is closed.
  okna.then([](QWidget* zamky) {
    // The blanks around the topic are dropped: the panel shows "Téma: Rozpočet".
    Find<QComboBox>(zamky, "cboTemaHlasovania")->setEditText(QStringLiteral(" Rozpočet "));
    Mark(List(zamky, "lstZamky"), QStringLiteral("12-Vchod"));
    Mark(List(zamky, "lstZamky"), QStringLiteral("3-Sála"));
    Click(zamky, "cmdStartovatPrezentaciu");
  });
  Click(&p.w, "cmdPrezentacia");
  EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 1);
  EXPECT_EQ(p.tema(), QStringLiteral("Téma: Rozpočet"));
  EXPECT_EQ(p.stav(), QStringLiteral("PREZENTÁCIA"));
  EXPECT_EQ(p.log(), QStringLiteral("Počet prezentovaných: 0"));
  // The vote can be ended already during the presentation, but it cannot be started before the
  // presentation has ended.
  EXPECT_EQ(p.enabled(), QStringLiteral("01011"));

  // Keys applied at the voting locks come in through the online processing.
  SpracujUdalostSKlucom(12, kKedy, kA, 1);
  // The direction code plays no part in being presented: 1, 2 and 0 all count. Adam's second key
  // changes nothing, and Cyril is counted through lock 12 although his key at 20 is passed over.
  // That makes 3.
  SpracujUdalostSKlucom(3, kKedy, kB, 2);
  SpracujUdalostSKlucom(3, kKedy, kA, 1);   // again
  SpracujUdalostSKlucom(20, kKedy, kC, 1);  // not a voting lock
  SpracujUdalostSKlucom(12, kKedy, kC, 0);
  EXPECT_EQ(p.log(), QStringLiteral("Počet prezentovaných: 3"));

  // Ending the presentation opens the voter choice at once.
  boxes.answer(platform::MsgResult::Yes);
  okna.then([](QWidget* volici) {
    // State 2 lies between the presentation and the vote and holds while the voters are chosen.
    EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 2);
    // An entry reads floor, flat, name and, after the dash, the key. Owners with the right are
    // marked beforehand; those without it are listed unmarked in the other list, so starting at
    // once gives two voters.
    EXPECT_EQ(Entries(List(volici, "lstZoznamPrezentovanychSPravom"), true),
              (QStringList{"1 2 Adam -" + kA, "2 4 Beata -" + kB}));
    EXPECT_EQ(Entries(List(volici, "lstZoznamPrezentovanychBezPravaNaHlasovanie")), QStringList{"3 6 Cyril -" + kC});
    EXPECT_TRUE(Entries(List(volici, "lstZoznamPrezentovanychBezPravaNaHlasovanie"), true).isEmpty());
    Click(volici, "cmdStartovatHlasovanie");
  });
  Click(&p.w, "cmdUkonceniePrezentacie");
  // Stops the test if the question did not come, since its entry is indexed below.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Ukončiť prezentáciu?\r\n(Počet prezentovaných: 3)"));
  EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::YesNoCancel);
  EXPECT_EQ(boxes.shown()[0].defaultButton, 1);
  EXPECT_EQ(okna.shown(), (QStringList{"frmHlasovanieVyberZamkov", "frmHlasovanieVyberLudiNaHlasovanie"}));
  EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 3);
  EXPECT_EQ(p.stav(), QStringLiteral("PREBIEHA HLASOVANIE"));

  SpracujUdalostSKlucom(3, kKedy, kA, 1);
  SpracujUdalostSKlucom(12, kKedy, kC, 2);  // presented, but no voter
  // The counts refer to the two chosen voters, not to the three presentees. Adam's code 1 is a
  // yes, so one of two is 50,00% and Beata is the other half still missing. Cyril's code 2 leaves
  // the no count at 0.
  const QString counts = QStringLiteral(
      "Prezentovali sa: 2\nZ toho ešte nehlasovali:    1 -  50,00%\n\nÁno:    1 -  50,00%\nNie:    0 -   0,00%");
  EXPECT_EQ(p.log(), counts);
  EXPECT_EQ(p.enabled(), QStringLiteral("00011"));

  // The panel closes and opens again: the vote goes on.
  p.w.close();
  // A second panel knows nothing of the first, so equal counts show that the vote lives in the INI
  // file and the database and not in the window.
  Panel znova;
  EXPECT_EQ(znova.log(), counts);

  // Ending the vote: the result shows the counts, the protocol is saved.
  boxes.clear();
  // The first Yes ends the vote, the second saves the protocol when the result window closes.
  boxes.answer(platform::MsgResult::Yes).answer(platform::MsgResult::Yes);
  QString vysledok;
  okna.then([&](QWidget* okno) {
    // The text is copied here because the window is gone once the click below returns.
    vysledok = Find<QPlainTextEdit>(okno, "txtLog")->toPlainText();
    // The vote is still in state 3 while its result is shown; the return to 0 comes after the
    // window has closed.
    EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 3);
    Click(okno, "cmdNaspat");
  });
  Click(&znova.w, "cmdUkoncenieHlasovania");
  EXPECT_EQ(boxes.texts(), (QStringList{"Ukončiť hlasovanie?", "Uložiť protokol o hlasovaní?"}));
  EXPECT_EQ(vysledok, counts);
  EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 0);
  EXPECT_EQ(znova.stav(), QStringLiteral("Neprebieha hlasovanie"));
  // A protocol row holds the running number, key, name with floor and flat, and the answer,
  // separated by tabs.
  EXPECT_TRUE(
      text(QStringLiteral("hlasovania.txt")).contains(QStringLiteral("1\t") + kA + QStringLiteral("\tAdam  1 2\tÁno")));
}

TEST_F(HlasovanieWindowsTest, EndingWithoutPresenteesOrOutsideAVoteReturnsToIdle) {
  Panel p;
  testing_support::ModalWindows okna;
  state(1);
  // The panel was built in the idle state, and the INI file changed behind its back, so it has to
  // be redrawn before its buttons fit state 1.
  p.w.VypisStavHlasovaciehoSystemu();
  // No keeps the presentation running. After Yes there is nobody to choose from, so the state goes
  // from 1 straight to 0 and no voter choice opens.
  boxes.answer(platform::MsgResult::No);
  Click(&p.w, "cmdUkonceniePrezentacie");
  EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 1);
  boxes.answer(platform::MsgResult::Yes);
  Click(&p.w, "cmdUkonceniePrezentacie");
  EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 0);
  EXPECT_TRUE(okna.shown().isEmpty());

  // A state outside 0 to 3: the topic, nothing else, and the way back to 0.
  ini("1", QStringLiteral("Rozpočet"), "TEMY_HLASOVANI");
  state(7);
  p.w.VypisStavHlasovaciehoSystemu();
  EXPECT_EQ(p.tema(), QStringLiteral("Téma: Rozpočet"));
  EXPECT_EQ(p.stav(), QString());
  // With an unknown state only ending and closing remain possible, so the user can still get back
  // to idle.
  EXPECT_EQ(p.enabled(), QStringLiteral("00011"));
  boxes.clear();
  // Cancel leaves state 7 untouched and Yes resets it. The question differs from the one asked in
  // state 3, and no result window follows.
  boxes.answer(platform::MsgResult::Cancel).answer(platform::MsgResult::Yes);
  Click(&p.w, "cmdUkoncenieHlasovania");
  EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 7);
  Click(&p.w, "cmdUkoncenieHlasovania");
  EXPECT_EQ(boxes.texts(), (QStringList{"Ukončiť prezentačný proces?", "Ukončiť prezentačný proces?"}));
  EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 0);
  EXPECT_TRUE(okna.shown().isEmpty());
}

TEST_F(HlasovanieWindowsTest, ThePresentationStartChecksItsChoicesAndRemembersThem) {
  ini("SIETOVE_ADRESY_ZAMOK_NA_HLASOVANIE", QStringLiteral("12"));
  ini("TAJNE_HLASOVANIE", QStringLiteral("TRUE"));
  ini("1", QStringLiteral("A"), "TEMY_HLASOVANI");
  ini("2", QStringLiteral("B"), "TEMY_HLASOVANI");
  frmHlasovanieVyberZamkov w;
  auto* tema = Find<QComboBox>(&w, "cboTemaHlasovania");
  auto* zamky = List(&w, "lstZamky");
  // The earlier topics are offered in the list, but none is filled in, so the user has to pick or
  // type one.
  EXPECT_EQ(tema->currentText(), QString());
  ASSERT_EQ(tema->count(), 2);
  EXPECT_EQ(tema->itemText(1), QStringLiteral("B"));
  // Sorted as text, hence 20 before 3. Device 20 is offered here too, and the lock stored in the
  // INI file comes up marked.
  EXPECT_EQ(Entries(zamky), (QStringList{"12-Vchod", "20-Dochádzka", "3-Sála"}));
  EXPECT_EQ(Entries(zamky, true), QStringList{"12-Vchod"});
  EXPECT_TRUE(Find<QCheckBox>(&w, "chkTajneHlasovanie")->isChecked());

  // A topic of blanks counts as missing. Lock 12 is still marked at this point, so the topic is
  // the only thing to refuse.
  tema->setEditText(QStringLiteral("   "));
  boxes.answer(platform::MsgResult::OK).answer(platform::MsgResult::OK);
  Click(&w, "cmdStartovatPrezentaciu");
  Mark(zamky, QStringLiteral("12-Vchod"), false);
  // With a valid topic and no lock left, the second check gets its turn.
  tema->setEditText(QStringLiteral("b"));
  Click(&w, "cmdStartovatPrezentaciu");
  EXPECT_EQ(boxes.texts(), (QStringList{"Treba zadať tému hlasovania", "Treba označiť aspoň jeden zámok"}));
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 0);

  // Marked in the order 3, 12 but stored as "12,3": the addresses follow the list, not the clicks.
  Mark(zamky, QStringLiteral("3-Sála"));
  Mark(zamky, QStringLiteral("12-Vchod"));
  Find<QCheckBox>(&w, "chkTajneHlasovanie")->setChecked(false);
  Click(&w, "cmdStartovatPrezentaciu");
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 1);
  EXPECT_EQ(gIniSubor.IniString(QStringLiteral("MAIN"), QStringLiteral("SIETOVE_ADRESY_ZAMOK_NA_HLASOVANIE")),
            QStringLiteral("12,3"));
  EXPECT_FALSE(JeTajneHlasovanie());
  // The topic used last moves to the front. "b" takes the place of the stored "B", which differs
  // only in letter case, so the list does not grow.
  EXPECT_EQ(TemyHlasovania(), (QStringList{"b", "A"}));
  frmHlasovanieVyberZamkov znova;
  EXPECT_EQ(Entries(List(&znova, "lstZamky"), true), (QStringList{"12-Vchod", "3-Sála"}));
}

TEST_F(HlasovanieWindowsTest, TheVoterChoiceNeedsAMarkAndShowsAFailedStart) {
  state(2);
  owner(kB, QStringLiteral("Boris"), {}, QStringLiteral("2"), QStringLiteral("4"));  // a second owner with the right
  presentee(kA);
  presentee(kB);
  presentee(kC);
  // A row left from an earlier vote. It shows below whether a failed start keeps the old voters
  // and a successful one replaces them.
  voter(kC, 2);
  frmHlasovanieVyberLudiNaHlasovanie w;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Zoznam prezentovaných bez práva na hlasovanie"));
  auto* sPravom = List(&w, "lstZoznamPrezentovanychSPravom");
  auto* bezPrava = List(&w, "lstZoznamPrezentovanychBezPravaNaHlasovanie");
  // The list has one entry per owner, so Beata's key appears twice, both times marked.
  EXPECT_EQ(Entries(sPravom, true), (QStringList{"1 2 Adam -" + kA, "2 4 Beata -" + kB, "2 4 Boris -" + kB}));
  // The key of two owners breaks the unique index: rolled back and shown.
  boxes.answer(platform::MsgResult::OK);
  Click(&w, "cmdStartovatHlasovanie");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Critical);
  // The old row is still there, so clearing the former voters and adding the new ones stand or
  // fall together. The state stays 2 and the window can be used again.
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca FROM hlasovanie")), QStringList{kC});
  EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 2);
  // Nothing marked.
  for (int i = 0; i < sPravom->count(); ++i) sPravom->item(i)->setCheckState(Qt::Unchecked);
  boxes.answer(platform::MsgResult::OK);
  Click(&w, "cmdStartovatHlasovanie");
  // The box of the failed start is still in the list, so the last text is taken.
  EXPECT_EQ(boxes.texts().last(), QStringLiteral("Treba označiť aspoň jedného majiteľa kľúča s právom na hlasovanie"));
  // Only the lower list: accepted.
  Mark(bezPrava, "3 6 Cyril -" + kC);
  Click(&w, "cmdStartovatHlasovanie");
  EXPECT_EQ(w.result(), QDialog::Accepted);
  // The former answer 2 is gone and Cyril starts with status 0. Marking him in the lower list is
  // enough to make him a voter for this ballot.
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca & ':' & status FROM hlasovanie")),
            QStringList{kC + ":0"});
  EXPECT_EQ(ZistiStatusHlasovaciehoSystemu(), 3);
}

TEST_F(HlasovanieWindowsTest, TheResultWindowClosesOnlyAfterItsQuestion) {
  state(3);
  voter(kA, 1);
  folder.write(QStringLiteral("hlasovania.txt"), "OLD\r\n");
  frmHlasovanieVysledok w(QStringLiteral("Téma: X"), QStringLiteral("Prezentovali sa: 1\r\n"));
  w.show();
  // The closing line break of the passed text is not shown as an empty last line.
  EXPECT_EQ(Find<QPlainTextEdit>(&w, "txtLog")->toPlainText(), QStringLiteral("Prezentovali sa: 1"));
  // Cancel stays; a failed save stays and says why; No closes without a file.
  boxes.answer(platform::MsgResult::Cancel);
  Click(&w, "cmdNaspat");
  EXPECT_TRUE(w.isVisible());
  NastavPoruchuZapisuPreTest(
      [](KrokZapisu krok, const QString&) { return krok == KrokZapisu::Premenovanie ? EACCES : 0; });
  // Yes leads to the save, which fails; OK answers the error box that follows.
  boxes.answer(platform::MsgResult::Yes).answer(platform::MsgResult::OK);
  // Closing the window asks the same question as the button, so a failed save must hold it open
  // here as well.
  w.close();
  NastavPoruchuZapisuPreTest({});
  EXPECT_TRUE(w.isVisible());
  // The three boxes are the question answered with Cancel, the one answered with Yes, and the
  // error. The ASSERT protects the index 2 below.
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_TRUE(boxes.shown()[2].text.startsWith(QStringLiteral("Nebolo možné písať do súboru\n")));
  EXPECT_EQ(boxes.shown()[2].icon, platform::MsgIcon::Exclamation);
  // The failure comes at the renaming, so the former protocol keeps its content.
  EXPECT_EQ(folder.read(QStringLiteral("hlasovania.txt")), QByteArray("OLD\r\n"));
  boxes.answer(platform::MsgResult::No);
  Click(&w, "cmdNaspat");
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(folder.read(QStringLiteral("hlasovania.txt")), QByteArray("OLD\r\n"));
  // No answer is left over, so the question came once for each attempt to close and the error
  // once.
  EXPECT_EQ(boxes.pending(), 0u);
}

TEST_F(HlasovanieWindowsTest, ASecretBallotForgetsWhoAnsweredHowWhenTheResultOpens) {
  state(3);
  ini("TAJNE_HLASOVANIE", QStringLiteral("TRUE"));
  voter(kA, 1);
  voter(kB, 2);
  voter(kC, 0);
  {
    // The constructor alone erases the link between key and answer; the checks below run before
    // the window is shown.
    frmHlasovanieVysledok w(QStringLiteral("Téma: X\n(Tajné hlasovanie)"), QStringLiteral("Prezentovali sa: 3\r\n"));
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM hlasovanie WHERE identifikator_kluca IN (?, ?, ?)"), {kA, kB, kC}),
        0);
    // The answers themselves survive, one row per voter, so the counts stay right after the keys
    // are gone.
    EXPECT_EQ(column(QStringLiteral("SELECT status FROM hlasovanie ORDER BY status")), (QStringList{"0", "1", "2"}));
    // Answers the question about the protocol, which comes at close().
    boxes.answer(platform::MsgResult::Yes);
    w.show();
    w.close();
  }
  const QString protokol = text(QStringLiteral("hlasovania.txt"));
  // The topic's line feed becomes a carriage return and line feed in the file.
  EXPECT_TRUE(protokol.startsWith(QStringLiteral("Téma: X\r\n(Tajné hlasovanie)\r\n")));
  EXPECT_FALSE(protokol.contains(kA, Qt::CaseInsensitive));
}

// A full disk refuses the erase: the window says so, the voters stay marked
// as not erased, and the erase is tried again while the window is open
// until the disk takes it.
TEST_F(HlasovanieWindowsTest, ASecretBallotsEraseThatFailsIsShownAndTriedAgainUntilItSucceeds) {
  testing_support::FailingDisk disk;
  // The database is opened again with the FailingDisk already in place. The voters are written
  // before the failures are switched on, because those writes must succeed.
  gGlobalnaDatabaza->Close();
  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  state(3);
  ini("TAJNE_HLASOVANIE", QStringLiteral("TRUE"));
  voter(kA, 1);
  voter(kB, 2);
  const QString volici = QStringLiteral("SELECT COUNT(*) FROM hlasovanie WHERE identifikator_kluca IN (?, ?)");
  disk.setError(SQLITE_FULL);
  disk.failAllFiles(true);
  // The erase in the constructor meets the full disk. The window opens all the same and shows the
  // failure in a label instead of a box.
  frmHlasovanieVysledok w(QStringLiteral("Téma: X\n(Tajné hlasovanie)"), QStringLiteral("Prezentovali sa: 2\r\n"));
  w.show();
  auto* nevymazane = Find<QLabel>(&w, "lblNevymazane");
  EXPECT_TRUE(nevymazane->isVisible());
  EXPECT_EQ(nevymazane->text(),
            QStringLiteral("Záznam o tom, kto ako hlasoval, sa nepodarilo vymazať. Skúša sa to znova."));
  EXPECT_FALSE(nevymazane->toolTip().isEmpty());
  EXPECT_TRUE(JeTajneHlasovanieNevymazane());
  // Still refused at the next attempts.
  QTest::qWait(frmHlasovanieVysledok::kOpakovanieZabudnutiaMs * 3 / 2);
  EXPECT_TRUE(nevymazane->isVisible());
  EXPECT_EQ(count(volici, {kA, kB}), 2);
  disk.failAllFiles(false);
  // Waits for the label to vanish instead of a fixed time; three intervals are the limit. Once it
  // is hidden, the keys are gone and both answers remain.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !nevymazane->isVisible(); }, frmHlasovanieVysledok::kOpakovanieZabudnutiaMs * 3));
  EXPECT_EQ(count(volici, {kA, kB}), 0);
  EXPECT_EQ(column(QStringLiteral("SELECT status FROM hlasovanie ORDER BY status")), (QStringList{"1", "2"}));
  EXPECT_FALSE(JeTajneHlasovanieNevymazane());
  boxes.answer(platform::MsgResult::No);
  w.close();
  // The FailingDisk is local and is destroyed at the end of the test, before TearDown. The
  // database is therefore closed and released here, and TearDown finds an empty pointer.
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
}

TEST_F(HlasovanieWindowsTest, TheLongTermEvaluationChecksItsInputAndOpensItsResult) {
  testing_support::RecordingDesktop desktop;
  event(3, QDateTime(QDate(2026, 2, 10), QTime(8, 0)), kA, 11);
  frmVyhodnotenieDlhodobehoHlasovania w;
  auto* od = Find<QLineEdit>(&w, "txtZaciatokHladania");
  auto* doKedy = Find<QLineEdit>(&w, "txtKoniecHladania");
  // The default period is the whole month before the clock's date: 15.3.2026 gives 1.2. at
  // midnight to 28.2. at 23:59:59.
  EXPECT_EQ(od->text(), QStringLiteral("1.2.2026 0:00:00"));
  EXPECT_EQ(doKedy->text(), QStringLiteral("28.2.2026 23:59:59"));
  auto* zamky = List(&w, "lstZoznamZamkov");
  // Here the locks follow their addresses as numbers, 3 before 12, and device 20 is not offered,
  // unlike in the window that starts a presentation.
  EXPECT_EQ(Entries(zamky), (QStringList{"3-Sála", "12-Vchod"}));
  EXPECT_TRUE(Entries(zamky, true).isEmpty());

  // The rows follow the order of the checks, and each gets past the earlier ones: start, end,
  // their order, then the locks. 31.2. is refused because no such day exists, and equal times are
  // refused because the start must be earlier.
  struct Case {
    QString od, doKedy;
    const char* message;
  } cases[] = {
      {"31.2.2026", "28.2.2026", "Začiatočný dátum/čas nie je korektný"},
      {"1.2.2026", "x", "Koncový dátum/čas nie je korektný"},
      {"1.2.2026 10:00:00", "1.2.2026 10:00:00", "Začiatočný dátum/čas musí byť menší ako koncový dátum/čas"},
      {"1.2.2026", "28.2.2026 23:59:59", "Treba označiť aspoň jeden zámok, kde prebiehalo hlasovanie"},
  };
  for (const Case& c : cases) {
    od->setText(c.od);
    doKedy->setText(c.doKedy);
    boxes.clear();
    boxes.answer(platform::MsgResult::OK);
    Click(&w, "cmdVysledok");
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(c.message)});
  }
  // None of the refused attempts opened a result.
  EXPECT_TRUE(desktop.files.isEmpty());

  // The last period typed in the loop is valid and stays in the fields, so the mark is all that
  // was missing.
  Mark(zamky, QStringLiteral("3-Sála"));
  boxes.clear();
  boxes.answer(platform::MsgResult::OK);
  Click(&w, "cmdVysledok");
  const QString cesta = folder.file(QStringLiteral("dlhodobe_hlasovanie_vysledok.txt"));
  EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Výsledok hlasovania bol uložený do súboru\n") + cesta});
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Information);
  EXPECT_EQ(desktop.files, QStringList{cesta});
  // The stored event with code 11 ends up as Adam's answer B.
  EXPECT_TRUE(text(QStringLiteral("dlhodobe_hlasovanie_vysledok.txt")).endsWith(QStringLiteral("1\tB\tAdam\t\r\n")));
}

TEST_F(HlasovanieWindowsTest, TheCalendarButtonsSetTheStartAndTheEndOfADay) {
  frmVyhodnotenieDlhodobehoHlasovania w;
  // The calendar button keeps the day in the field and sets its time: 13:00 becomes 0:00:00. This
  // happens even when no day is chosen.
  Find<QLineEdit>(&w, "txtZaciatokHladania")->setText(QStringLiteral("5.1.2026 13:00:00"));
  // Text that is no date makes the calendar start from today's date, which the fixture's clock
  // sets.
  Find<QLineEdit>(&w, "txtKoniecHladania")->setText(QStringLiteral("nič"));
  testing_support::ModalWindows okna;  // each calendar closed without a choice
  Click(&w, "cmdOdKalendar");
  Click(&w, "cmdDoKalendar");
  EXPECT_EQ(okna.shown(), (QStringList{"frmCalendar", "frmCalendar"}));
  EXPECT_EQ(Find<QLineEdit>(&w, "txtZaciatokHladania")->text(), QStringLiteral("5.1.2026 0:00:00"));
  EXPECT_EQ(Find<QLineEdit>(&w, "txtKoniecHladania")->text(), QStringLiteral("15.3.2026 23:59:59"));  // today
}

TEST_F(HlasovanieWindowsTest, Screenshot) {
  ini("1", QStringLiteral("Rozpočet na opravu strechy"), "TEMY_HLASOVANI");
  ini("2", QStringLiteral("Voľba výboru"), "TEMY_HLASOVANI");
  ini("SIETOVE_ADRESY_ZAMOK_NA_HLASOVANIE", QStringLiteral("3,12"));
  ini("TAJNE_HLASOVANIE", QStringLiteral("TRUE"));
  state(3);
  int n = 0;
  // Ten voters make round shares: two have not answered, five have status 1 and three have status
  // 2. Their keys are the numbers 1 to 10 padded to 16 digits.
  for (int status : {0, 0, 1, 1, 1, 1, 1, 2, 2, 2})
    voter(QStringLiteral("%1").arg(++n, 16, 10, QLatin1Char('0')), status);
  // The voter choice window lists presentees, not voters, so it needs rows of its own.
  presentee(kA);
  presentee(kB);
  presentee(kC);
  {
    frmHlasovaciSystem w;
    testing_support::UlozSnimku(w, QStringLiteral("frmHlasovaciSystem"));
    // Takes the topic and counts as the panel shows them. The panel's picture is saved first,
    // because in a secret ballot building the result window erases the voters' keys.
    frmHlasovanieVysledok v(Find<QLabel>(&w, "lblTemaHlasovania")->text(), VypisStavuHlasovania().log);
    testing_support::UlozSnimku(v, QStringLiteral("frmHlasovanieVysledok"));
  }
  frmHlasovanieVyberZamkov z;
  testing_support::UlozSnimku(z, QStringLiteral("frmHlasovanieVyberZamkov"));
  frmHlasovanieVyberLudiNaHlasovanie l;
  testing_support::UlozSnimku(l, QStringLiteral("frmHlasovanieVyberLudiNaHlasovanie"));
  event(3, QDateTime(QDate(2026, 2, 10), QTime(8, 0)), kA, 10);
  frmVyhodnotenieDlhodobehoHlasovania d;
  // The mark is made for the picture; the evaluation itself is not started.
  Mark(List(&d, "lstZoznamZamkov"), QStringLiteral("3-Sála"));
  testing_support::UlozSnimku(d, QStringLiteral("frmVyhodnotenieDlhodobehoHlasovania"));
}

}  // namespace
}  // namespace votingtest
