/*
 * Converts the values of the settings window and carries out its deletions and port shutdowns on
 * the program-wide database, INI object and port pointers. Both deletions go through
 * VJednejTransakcii, which commits the change and its journal line together or rolls them back.
 * ZosuladModemSPortom has to run after gGSMPort changes, because it decides whether to rebind by
 * comparing the modem's port pointer with the present one.
 */
#include "shell/Nastavenia.h"

#include <QRegularExpression>
#include <functional>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "intercom/IntercomServices.h"
#include "link/Zurnal.h"
#include "link/claComm.h"
#include "platform/Numeric.h"

namespace nastavenia {

namespace {

const QString kMain = QStringLiteral("MAIN");
constexpr int kNajdlhsiCasFotky = 60;

// Runs `zmena` and the journal line in one transaction of the open database.
jet::Error VJednejTransakcii(const std::function<bool(jet::Database&)>& zmena, const QString& riadokZurnalu) {
  if (!gGlobalnaDatabaza || !gGlobalnaDatabaza->IsOpen())
    return {jet::kErrObjectClosed, QStringLiteral("Object invalid or no longer set.")};
  jet::Database& db = *gGlobalnaDatabaza;
  if (!db.BeginTrans()) return db.lastError();
  // The chain stops at the first failure, so the journal line is written only after a successful
  // change and the commit comes last.
  if (zmena(db) && ZapisDoZurnaluSVysledkom(riadokZurnalu, 255) && db.CommitTrans()) return {};
  // The error is read before Rollback, so that the rollback's own outcome cannot take its place.
  const jet::Error chyba = db.lastError();
  db.Rollback();
  // A failed step may leave no database error behind; the substitute keeps the caller from reading
  // number 0 as a commit.
  return chyba ? chyba : jet::Error{jet::kErrReserved, QStringLiteral("The change could not be saved.")};
}

}  // namespace

std::optional<int> CasFotkyZTextu(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  if (!platform::IsNumeric(t)) return std::nullopt;
  const double n = platform::RoundHalfEven(platform::ToNumber(t));
  // The range is tested after rounding: 60.5 rounds to 60 and passes, while 0.5 rounds to 0 and is
  // refused, as is a typed 0.
  if (n < 1 || n > kNajdlhsiCasFotky) return std::nullopt;
  return static_cast<int>(n);
}

int CasFotkyZUlozenejHodnoty(const QString& text) {
  if (!platform::IsNumeric(text)) return 0;
  const double n = platform::RoundHalfEven(platform::ToNumber(text));
  if (n < 0) return 0;
  // Limiting the value while it is still a double keeps the conversion to int in range for huge
  // numbers.
  if (n > kNajdlhsiCasFotky) return kNajdlhsiCasFotky;
  return static_cast<int>(n);
}

QString NazovSiete(const QString& text) {
  const QString s = text.trimmed();
  return s.isEmpty() ? QStringLiteral(" ") : s;
}

QDateTime PredvolenyDatumVymazania(const QDateTime& teraz) {
  // Starting from day 1 means the month arithmetic never has to shorten a day: 31 May 2026 gives 1
  // February 2026.
  const QDate prvy(teraz.date().year(), teraz.date().month(), 1);
  return QDateTime(prvy.addMonths(-3), QTime(0, 0));
}

std::optional<QDateTime> CitajDatumVymazania(const QString& text) {
  static const QRegularExpression tvar(
      QStringLiteral(R"(^\s*(\d{1,2})\.\s*(\d{1,2})\.\s*(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
  const auto m = tvar.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QDate datum(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
  QTime cas(0, 0);
  // When the seconds are left out, captured(6) is empty and toInt() gives 0, so "7:30" becomes
  // 7:30:00.
  if (m.hasCaptured(4)) cas = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
  // The pattern checks only the digit counts; impossible values such as 31.2.2026 or 7:75 are
  // refused here.
  if (!datum.isValid() || !cas.isValid()) return std::nullopt;
  return QDateTime(datum, cas);
}

QString TextDatumuVymazania(const QDateTime& kedy) {
  const QString datum = kedy.date().toString(QStringLiteral("d.M.yyyy"));
  if (kedy.time() == QTime(0, 0)) return datum;
  return datum + QLatin1Char(' ') + kedy.time().toString(QStringLiteral("H:mm:ss"));
}

jet::Error VymazAlarmy(const QString& riadokZurnalu) {
  return VJednejTransakcii([](jet::Database& db) { return db.Execute(QStringLiteral("DELETE FROM alarmy")); },
                           riadokZurnalu);
}

jet::Error VymazStareUdalosti(const QDateTime& kedy, const QString& riadokZurnalu) {
  return VJednejTransakcii(
      [&](jet::Database& db) {
        return db.Execute(QStringLiteral("DELETE FROM udalosti_s_klucami WHERE datumcas < ?"), {kedy}) &&
               db.Execute(QStringLiteral("DELETE FROM zurnal WHERE datumcas < ?"), {kedy});
      },
      riadokZurnalu);
}

void ZrusPortDDS() {
  gDDSPort.reset();
  gIniSubor.setIniString(kMain, QStringLiteral("DDS_PORT"), QString());
}

void ZrusPortGSM() {
  // The modem lets go of the port before the port is closed.
  std::unique_ptr<claComm> stary = std::move(gGSMPort);
  // gGSMPort is null by now, so the call below binds the modem to no port, while stary keeps the
  // old port alive until this function returns.
  gIniSubor.setIniString(kMain, QStringLiteral("GSM_PORT"), QString());
  ZosuladModemSPortom();
}

void ZosuladModemSPortom() {
  if (gGSMModem && gGSMModem->CommPort() == gGSMPort.get()) return;
  // A modem object is created even when there is no port, and is then initialised with a null one.
  if (!gGSMModem) gGSMModem = std::make_unique<claAsyncModem>();
  gGSMModem->Inicializacia(gGSMPort.get(), &gIniSubor, QStringLiteral("GSM_MODEM"));
}

}  // namespace nastavenia
