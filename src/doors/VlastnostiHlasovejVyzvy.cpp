/*
 * Lists, judges, deletes, reads, checks and saves voice prompts, each stored as a main row plus
 * one row per device. The form data keeps dates and the play limit as text, so reading turns
 * database values into text and saving parses them again. Saving does not repeat the check: a date
 * it cannot parse is passed on as no date, without an error, so the check has to come first.
 */
#include "doors/VlastnostiHlasovejVyzvy.h"

#include <QFileInfo>

#include "common/Preloz.h"
#include "db/HlasoveVyzvy.h"
#include "doors/Transakcia.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"

namespace {

// Empty and unparsable text both give an invalid variant, which stands for no date.
QVariant DatumAleboNic(const QString& text) {
  const auto d = platform::ParseGeneralDate(text.trimmed());
  return d ? QVariant(*d) : QVariant();
}

QString TextDatumu(const QVariant& v) {
  if (v.isNull() || !v.toDateTime().isValid()) return {};
  return platform::GeneralDateText(v.toDateTime());
}

}  // namespace

// The left join keeps prompts whose key is not registered. With lenKluc the text holds one
// placeholder, so the caller must bind the key; without it there is nothing to bind.
QString DotazHlasovychVyziev(bool lenKluc) {
  return QStringLiteral(
             "SELECT h.pocet_prehravani, h.max_pocet_prehravani, h.effective_date, h.expiration_date, "
             "h.hlasova_vyzva_subor, h.identifikator_kluca, "
             "k.meno_majitela & ' ' & k.poradove_cislo_pre_rovnake_meno, "
             "h.id_hlasovej_vyzvy FROM hlasove_vyzvy h LEFT JOIN zoznam_klucov k ON "
             "h.identifikator_kluca = k.identifikator_kluca") +
         (lenKluc ? QStringLiteral(" WHERE h.identifikator_kluca = ?") : QString()) +
         QStringLiteral(" ORDER BY k.meno_majitela, k.poradove_cislo_pre_rovnake_meno");
}

bool VyzvaJeNeplatna(const QVariant& pocet, const QVariant& limit, const QVariant& koniec, const QDateTime& teraz) {
  // A missing, non-numeric or zero limit means unlimited plays; with a limit of 3 the prompt
  // becomes invalid once the count reaches 3.
  const qlonglong m = platform::IsNumeric(limit) ? limit.toLongLong() : 0;
  if (m > 0 && platform::IsNumeric(pocet) && pocet.toLongLong() >= m) return true;
  // At the exact end time the prompt is still valid; only a later moment passes the comparison.
  return !koniec.isNull() && koniec.toDateTime().isValid() && teraz > koniec.toDateTime();
}

std::optional<jet::Error> VymazHlasoveVyzvy(jet::Database& db, const std::vector<int>& idVyziev) {
  return doors::VTransakcii(db, [&] {
    bool ok = true;
    for (const int id : idVyziev) {
      // Once a statement fails, the && keeps the remaining ones from running, and the rollback
      // restores the prompts already deleted in this call.
      ok = ok && db.Execute(QStringLiteral("DELETE FROM hlasove_vyzvy WHERE id_hlasovej_vyzvy = ?"), {id});
      ok = ok && db.Execute(QStringLiteral("DELETE FROM hlasove_vyzvy_zariadenia WHERE id_hlasovej_vyzvy = ?"), {id});
    }
    return ok;
  });
}

std::optional<UdajeHlasovejVyzvy> CitajHlasovuVyzvu(jet::Database& db, int id) {
  auto rs = db.OpenRecordset(QStringLiteral("SELECT identifikator_kluca, effective_date, expiration_date, "
                                            "hlasova_vyzva_subor, max_pocet_prehravani FROM hlasove_vyzvy WHERE "
                                            "id_hlasovej_vyzvy = ?"),
                             {id}, jet::RecordsetType::Snapshot);
  if (!rs || rs->Eof()) return std::nullopt;
  UdajeHlasovejVyzvy u;
  u.kluc = rs->Fields(0).toString();
  u.od = TextDatumu(rs->Fields(1));
  u.do_ = TextDatumu(rs->Fields(2));
  u.subor = rs->Fields(3).toString();
  // Null and 0 both leave the limit text empty, since neither restricts the plays.
  if (!rs->Fields(4).isNull() && rs->Fields(4).toLongLong() != 0) u.limit = QString::number(rs->Fields(4).toLongLong());
  rs.reset();
  auto zar = db.OpenRecordset(
      QStringLiteral("SELECT sietova_adresa FROM hlasove_vyzvy_zariadenia WHERE id_hlasovej_vyzvy = ?"), {id},
      jet::RecordsetType::Snapshot);
  for (; zar && !zar->Eof(); zar->MoveNext()) u.zariadenia.push_back(zar->Fields(0).toInt());
  return u;
}

std::optional<ChybaUdajov> SkontrolujHlasovuVyzvu(const UdajeHlasovejVyzvy& u) {
  using P = ChybaUdajov::Pole;
  const QString subor = u.subor.trimmed();
  // An existing folder is refused too, because isFile accepts only files.
  if (subor.isEmpty() || !QFileInfo(subor).isFile())
    return ChybaUdajov{P::Subor, Preloz(QStringLiteral("Treba zadať korektný názov súboru"))};
  const auto od = platform::ParseGeneralDate(u.od.trimmed());
  if (!u.od.trimmed().isEmpty() && !od)
    return ChybaUdajov{P::Od, Preloz(QStringLiteral("Treba zadať korektný dátum/čas"))};
  const auto doKedy = platform::ParseGeneralDate(u.do_.trimmed());
  if (!u.do_.trimmed().isEmpty() && !doKedy)
    return ChybaUdajov{P::Do, Preloz(QStringLiteral("Treba zadať korektný dátum/čas"))};
  // Compared only when both ends were given; equal times pass.
  if (od && doKedy && *od > *doKedy) return ChybaUdajov{P::Od, Preloz(QStringLiteral("Od > Do"))};
  if (!u.limit.trimmed().isEmpty() && (!platform::IsNumeric(u.limit) || platform::ToNumber(u.limit) < 0))
    return ChybaUdajov{P::Limit, Preloz(QStringLiteral("Treba zadať korektný maximálny počet"))};
  return std::nullopt;
}

VysledokUlozenia UlozHlasovuVyzvu(jet::Database& db, int id, const UdajeHlasovejVyzvy& u) {
  VysledokUlozenia v;
  db.ClearError();
  bool ok = db.BeginTrans();
  jet::Error chyba;
  // An id of 0 asks for a new prompt; the call returns its number, and a returned 0 is treated as
  // failure.
  if (ok && id == 0) {
    id = NastavHlasovuVyzvu(db, u.kluc, DatumAleboNic(u.od), DatumAleboNic(u.do_), u.subor, u.limit, QString(), true,
                            &chyba);
    ok = id != 0;
  } else if (ok) {
    const std::optional<qint32> limit = doors::LimitPrehravani(u.limit, &chyba);
    // Changing a prompt sets its play count back to 0, so one that had used up its limit can
    // become valid again. A limit that gives no value skips the update.
    ok = limit && db.Execute(QStringLiteral("UPDATE hlasove_vyzvy SET identifikator_kluca = ?, effective_date = ?, "
                                            "expiration_date = ?, hlasova_vyzva_subor = ?, max_pocet_prehravani = ?, "
                                            "pocet_prehravani = 0 WHERE id_hlasovej_vyzvy = ?"),
                             {u.kluc, DatumAleboNic(u.od), DatumAleboNic(u.do_), u.subor, *limit, id});
    // A prompt deleted meanwhile updates nothing: that is a failure too.
    if (ok && db.RecordsAffected() != 1) {
      ok = false;
      chyba = {3021, Preloz(QStringLiteral("Hlasová výzva neexistuje"))};
    }
  }
  if (ok) {
    // The id is final here for a new prompt as well as a changed one, so both replace their device
    // rows in this same step.
    ok = db.Execute(QStringLiteral("DELETE FROM hlasove_vyzvy_zariadenia WHERE id_hlasovej_vyzvy = ?"), {id});
    for (const int adresa : u.zariadenia) {
      if (!ok) break;
      ok = db.Execute(
          QStringLiteral("INSERT INTO hlasove_vyzvy_zariadenia (id_hlasovej_vyzvy, sietova_adresa) VALUES (?, ?)"),
          {id, adresa});
    }
  }
  if (ok) ok = db.CommitTrans();
  if (ok) {
    v.id = id;
    return v;
  }
  // An error already set above takes precedence. Otherwise the database error is read before the
  // rollback, so that it still belongs to the failing statement.
  if (chyba.number == 0) chyba = db.lastError();
  db.Rollback();
  v.chyba = chyba;
  return v;
}
