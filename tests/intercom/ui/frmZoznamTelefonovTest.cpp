// The phone directories offscreen: the list of one address, a new code and
// its checks, the entry window's save, delete, the events pattern handed to
// the viewer, and the intercom's warning when no event type is recorded.

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "common/FotkaMajitela.h"
#include "intercom/DdsFixture.h"
#include "intercom/ZoznamTelefonov.h"
#include "intercom/ui/frmVlastnostiTelefonu.h"
#include "intercom/ui/frmZoznamTelefonov.h"
#include "support/ui/ModalWindows.h"
#include "support/ui/Snimka.h"

namespace ddstest {
namespace {

using platform::MsgResult;
using testing_support::UlozSnimku;

// Fixture that seeds zoznam_telefonov with plain SQL and reads it back the same way, so the
// windows are checked against the table itself. Answers for message boxes and callbacks for modal
// windows are queued before the click that needs them.
class PhoneDirectory : public DdsTest {
 public:
  // Floor and flat left out go in as an invalid QVariant, not as an empty text; the window itself
  // saves empty texts.
  void entry(int address, int code, const QVariant& name, const QVariant& floor = {}, const QVariant& flat = {}) {
    sql(QStringLiteral("INSERT INTO zoznam_telefonov (sietova_adresa, kod_telefonu, meno_majitela, poschodie, "
                       "cislo_bytu, nezaznamenat_udalosti) VALUES (?, ?, ?, ?, ?, False)"),
        {address, code, name, floor, flat});
  }
  // Sorted by the database so that tests can compare with a literal list. A null recordset ends
  // the loop at once and reads as an empty directory.
  QStringList codes(int address) {
    QStringList out;
    auto rs = gGlobalnaDatabaza->OpenRecordset(
        QStringLiteral("SELECT kod_telefonu FROM zoznam_telefonov WHERE sietova_adresa = ? ORDER BY kod_telefonu"),
        {address}, jet::RecordsetType::Snapshot);
    for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString();
    return out;
  }
  QLabel* warning(QWidget& w) { return w.findChild<QLabel*>(QStringLiteral("lblNieSuZaznamenaneZiadneDDSUdalosti")); }

  testing_support::ModalWindows modal;
};

TEST_F(PhoneDirectory, RulesOfCodesOwnersAndPatterns) {
  // A code must fit 0 to 65535; nullopt means refused. Halves go to the even neighbour: 12.5 gives
  // 12, but 13.5 gives 14.
  const struct {
    const char* text;
    std::optional<qint32> code;
  } codes[] = {{"0", 0},
               {"65535", 65535},
               {"65536", std::nullopt},
               {"-1", std::nullopt},
               {"abc", std::nullopt},
               {"99999999999", std::nullopt},
               {"12.5", 12},
               {"13.5", 14}};
  for (const auto& c : codes) EXPECT_EQ(KodNovehoTelefonu(QString::fromLatin1(c.text)), c.code) << c.text;
  // For address 255 the last four digits are code * 4 + 0x1000, low byte first: 1000 * 4 = 0x0FA0,
  // plus 0x1000 is 0x1FA0, written A01F. For address 7 the code stands as eight lower-case hex
  // digits, so 1000 ends in 000003e8.
  const struct {
    int address;
    qint32 code;
    const char* pattern;
  } patterns[] = {{255, 0, "D100????0010????"},    {255, 12, "D100????3010????"}, {255, 42, "D100????A810????"},
                  {255, 1000, "D100????A01F????"}, {7, 12, "DDDDDDDD0000000c"},   {7, 1000, "DDDDDDDD000003e8"}};
  for (const auto& p : patterns) EXPECT_EQ(VzorUdalostiTelefonu(p.address, p.code), QLatin1String(p.pattern)) << p.code;
  // Null and empty parts are both skipped together with their space, so a missing floor leaves one
  // space between name and flat.
  EXPECT_EQ(TextMajitelaTelefonu(QStringLiteral("Novák"), QVariant(), QStringLiteral("12")), "Novák 12");
  EXPECT_EQ(TextMajitelaTelefonu(QString(""), QString(""), QStringLiteral("12")), "12");
  EXPECT_EQ(TextMajitelaTelefonu({}, {}, {}), "");
  // At address 255 the code is padded to three digits; at address 3 it stays as it is.
  EXPECT_EQ(TextKoduTelefonu(255, 7), "007");
  EXPECT_EQ(TextKoduTelefonu(3, 7), "7");
}

TEST_F(PhoneDirectory, ANewCodeIsCheckedThenSavedAndSelected) {
  entry(255, 12, QStringLiteral("Ján Malý"), QStringLiteral("3"), QStringLiteral("12"));
  entry(7, 13, QStringLiteral("Iný"));
  frmZoznamTelefonov okno(255);
  // Refused codes and an existing one.
  boxes.answerInput("65536").answer(MsgResult::OK);
  okno.cmdNovyTelefon_Click();
  // 12 is a valid number, so this attempt gets past the range check and stops at the duplicate,
  // whose box quotes the present owner.
  boxes.answerInput("12").answer(MsgResult::OK);
  okno.cmdNovyTelefon_Click();
  boxes.cancelInput();
  okno.cmdNovyTelefon_Click();
  // Input prompts are recorded along with the boxes. The cancelled third attempt adds its prompt
  // only, with no complaint after it.
  EXPECT_EQ(boxes.texts(), QStringList({QString::fromUtf8("Zadajte kód nového telefónu"),
                                        QString::fromUtf8("Treba zadať korektný kód telefónu"),
                                        QString::fromUtf8("Zadajte kód nového telefónu"),
                                        QString::fromUtf8("Už existuje kód telefónu:12\r\nJán Malý 3 12"),
                                        QString::fromUtf8("Zadajte kód nového telefónu")}));
  // Code 13 exists only at another address: no clash. The entry window shows
  // 013 and saves trimmed texts.
  boxes.clear();
  boxes.answerInput("13");
  // Registered before the click, because the window is filled in and closed while
  // cmdNovyTelefon_Click is still running.
  modal.then([](QWidget* w) {
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("txtKodTelefonu"))->text(), "013");
    w->findChild<QLineEdit*>(QStringLiteral("txtMenoMajitela"))->setText(QStringLiteral("  Eva Nová "));
    w->findChild<QCheckBox*>(QStringLiteral("chkNezaznamenatUdalosti"))->setChecked(true);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
  });
  okno.cmdNovyTelefon_Click();
  EXPECT_EQ(codes(255), QStringList({"12", "13"}));
  // Saving also reloads the list and makes the new row current.
  EXPECT_EQ(okno.AktualnyKod(), 13);
  const auto z = CitajTelefon(255, 13);
  ASSERT_TRUE(z);
  EXPECT_EQ(z->meno, "Eva Nová");
  EXPECT_EQ(z->poschodie, "");
  EXPECT_TRUE(z->nezaznamenat);
  // In SQL a NULL does not satisfy = '', so the count proves a real empty text. The row with code
  // 13 at address 7 has no floor and is not counted.
  EXPECT_EQ(gGlobalnaDatabaza
                ->OpenRecordset(
                    QStringLiteral("SELECT COUNT(*) FROM zoznam_telefonov WHERE poschodie = '' AND kod_telefonu = 13"),
                    {}, jet::RecordsetType::Snapshot)
                ->Fields(0)
                .toInt(),
            1);  // empty boxes are stored as empty texts
}

// A save deletes the row and inserts it again, so a column the window does not carry through would
// be lost. Only the note is changed here; name and photo must come back as they were.
TEST_F(PhoneDirectory, PropertiesSaveTheEntryWholeWithItsPhoto) {
  QByteArray png;
  {
    QImage image(12, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
  }
  // fotka_subor holds the packed form from ZlozZaznamFotky, extension and bytes together, so the
  // check after saving compares packed values.
  sql(QStringLiteral(
          "INSERT INTO zoznam_telefonov (sietova_adresa, kod_telefonu, meno_majitela, poschodie, cislo_bytu, "
          "poznamka, nezaznamenat_udalosti, fotka_subor) VALUES (3, 7, 'Old', '1', '2', 'n', True, ?)"),
      {ZlozZaznamFotky(FotkaMajitela{QStringLiteral("png"), png})});
  frmZoznamTelefonov okno(3);
  EXPECT_EQ(okno.AktualnyKod(), std::nullopt);  // no row chosen after loading
  // The properties click works on the current row, so the reload is told which code to select.
  okno.PrekresliZoznamTelefonov(7);
  ASSERT_EQ(okno.AktualnyKod(), 7);
  modal.then([](QWidget* w) {
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("txtKodTelefonu"))->text(), "7");
    EXPECT_TRUE(w->findChild<QCheckBox*>(QStringLiteral("chkNezaznamenatUdalosti"))->isChecked());
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("txtPoschodie"))->maxLength(), 5);
    w->findChild<QLineEdit*>(QStringLiteral("txtPoznamka"))->setText(QStringLiteral("nová"));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
  });
  okno.cmdVlastnostiTelefonu_Click();
  const auto z = CitajTelefon(3, 7);
  ASSERT_TRUE(z);
  EXPECT_EQ(z->poznamka, "nová");
  EXPECT_EQ(z->meno, "Old");
  EXPECT_EQ(z->fotka, ZlozZaznamFotky(FotkaMajitela{QStringLiteral("png"), png}));  // the photo written back
  // Still one row: the save replaced the entry and did not add a second one.
  EXPECT_EQ(codes(3), QStringList{"7"});
}

TEST_F(PhoneDirectory, ARefusedSaveShowsTheErrorAndKeepsTheWindow) {
  entry(255, 5, QStringLiteral("Pôvodný"));
  frmVlastnostiTelefonu okno(255, 5, {});
  okno.NacitajTelefon();
  okno.show();
  okno.findChild<QLineEdit*>(QStringLiteral("txtMenoMajitela"))->setText(QStringLiteral("Nový"));
  // Set only after loading, so that the count starts with the calls of the save.
  jet::Database::FailNthCall(3);  // the insert after begin and delete
  boxes.answer(MsgResult::OK);
  okno.cmdOk_Click();
  // Zero turns the failure off again; otherwise the read at the end could be hit as well.
  jet::Database::FailNthCall(0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Critical);
  EXPECT_TRUE(okno.isVisible());
  // The delete had already run when the insert failed, so the old name proves that the transaction
  // was rolled back.
  EXPECT_EQ(CitajTelefon(255, 5)->meno, QString::fromUtf8("Pôvodný"));
}

TEST_F(PhoneDirectory, DeleteAsksAndRemovesOnlyOnYes) {
  entry(255, 1, QStringLiteral("Prvý"));
  entry(255, 2, QStringLiteral("Druhý"), QVariant(), QStringLiteral("4"));
  frmZoznamTelefonov okno(255);
  okno.cmdVymazatTelefon_Click();  // no current row: nothing
  EXPECT_TRUE(boxes.shown().empty());
  okno.PrekresliZoznamTelefonov(2);
  boxes.answer(MsgResult::No);
  okno.cmdVymazatTelefon_Click();
  EXPECT_EQ(codes(255), QStringList({"1", "2"}));
  EXPECT_EQ(boxes.texts().last(), QString::fromUtf8("Želáte si vymazať telefón?\r\nKód telefónu:2\r\nDruhý 4"));
  EXPECT_EQ(boxes.shown().back().defaultButton, 1);
  boxes.answer(MsgResult::Yes);
  // After No the row is still current, so the same click asks again without a new selection.
  okno.cmdVymazatTelefon_Click();
  EXPECT_EQ(codes(255), QStringList({"1"}));
}

TEST_F(PhoneDirectory, TheWarningAndTheEventTypesButtonBelongToTheIntercom) {
  {
    frmZoznamTelefonov okno(255);
    // In Qt a child is not visible until its window is shown, so without show() the checks for a
    // hidden label would pass for nothing.
    okno.show();
    EXPECT_TRUE(warning(okno)->isVisible());
    EXPECT_TRUE(okno.findChild<QPushButton*>(QStringLiteral("cmdDDSTypyUdalosti"))->isVisible());
    // Choosing a type in the event-type window takes the warning away.
    modal.then([](QWidget* w) {
      QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdVybratVsetky")), Qt::LeftButton);
      QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
    });
    okno.cmdDDSTypyUdalosti_Click();
    EXPECT_EQ(modal.shown(), QStringList{"frmTypyDDSZaznamenanychUdalosti"});
    EXPECT_FALSE(warning(okno)->isVisible());
  }
  // Takes away the types chosen above. With none recorded, the missing warning at address 7 can
  // come only from the address.
  sql(QStringLiteral("DELETE FROM dds_kody_na_zaznamenanie"));
  frmZoznamTelefonov zariadenie(7);
  zariadenie.show();
  EXPECT_FALSE(warning(zariadenie)->isVisible());
  EXPECT_FALSE(zariadenie.findChild<QPushButton*>(QStringLiteral("cmdDDSTypyUdalosti"))->isVisible());
}

TEST_F(PhoneDirectory, Screenshot) {
  entry(255, 12, QString::fromUtf8("Ľubica Šťastná"), QStringLiteral("3"), QStringLiteral("12"));
  entry(255, 13, QString::fromUtf8("Ondrej Čierny"), QStringLiteral("4"), QStringLiteral("15"));
  entry(255, 200, QString::fromUtf8("Správa budovy"));
  frmZoznamTelefonov zoznam(255);
  zoznam.show();
  QTest::qWait(50);
  // Leaves any maximized state first, so that the fixed size takes effect and the picture keeps
  // its dimensions.
  zoznam.showNormal();
  zoznam.resize(760, 420);
  zoznam.PrekresliZoznamTelefonov(13);
  UlozSnimku(zoznam, QStringLiteral("frmZoznamTelefonov"));
  frmVlastnostiTelefonu vlastnosti(255, 12, {});
  vlastnosti.NacitajTelefon();
  UlozSnimku(vlastnosti, QStringLiteral("frmVlastnostiTelefonu"));
}

}  // namespace
}  // namespace ddstest
