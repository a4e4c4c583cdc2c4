#include "shell/SkratkyDveri.h"

#include "platform/Cp1250.h"
#include "platform/jet/Jet.h"

namespace {

std::vector<SkratkaDveri> Riadky(jet::Database& db, int kod) {
  std::vector<SkratkaDveri> out;
  auto rs = db.OpenRecordset(
      QStringLiteral("SELECT sietova_adresa, popis FROM dialkove_otvaranie_dveri WHERE shortcut_keycode = ?"), {kod},
      jet::RecordsetType::ForwardOnly);
  for (; rs && !rs->Eof(); rs->MoveNext()) {
    bool ok = false;
    const int adresa = rs->Fields(0).toInt(&ok);
    if (!ok || adresa < 0 || adresa > 255) continue;
    out.push_back({static_cast<quint8>(adresa), rs->Fields(1).toString()});
  }
  return out;
}

// The code of a case form of the character with this code, or -1 when the
// page has no such character or the form is the character itself. Only the
// keys of letters and digits have the code of their character: the codes of
// the other keys (F1 is 112, the comma key 188) would name unrelated letters.
int KodTvaru(int kod, bool velke) {
  const bool znakKlavesy = (kod >= '0' && kod <= '9') || (kod >= 'A' && kod <= 'Z');
  if (!znakKlavesy) return -1;
  const QChar znak = platform::cp1250Char(static_cast<unsigned char>(kod));
  const int tvar = platform::cp1250Code(velke ? znak.toUpper() : znak.toLower());
  return tvar == kod ? -1 : tvar;
}

}  // namespace

std::vector<SkratkaDveri> NajdiSkratkyDveri(jet::Database& db, int kodKlavesy) {
  std::vector<SkratkaDveri> riadky = Riadky(db, kodKlavesy);
  for (bool velke : {true, false}) {
    if (!riadky.empty()) break;
    const int tvar = KodTvaru(kodKlavesy, velke);
    if (tvar >= 0) riadky = Riadky(db, tvar);
  }
  return riadky;
}
