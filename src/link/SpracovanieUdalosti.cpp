#include "link/SpracovanieUdalosti.h"

#include <QFileInfo>
#include <QSet>
#include <memory>
#include <vector>

#include "common/GlobalnaDatabaza.h"
#include "common/OdpovedePodlaTabulky.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "link/Alarmy.h"
#include "link/KomunikacnyPort.h"
#include "link/OznamyLinky.h"
#include "link/PosliPrikaz.h"
#include "link/PrikazyZamku.h"
#include "link/Sirena.h"
#include "link/VotingState.h"
#include "link/Vypytovanie.h"
#include "link/Zurnal.h"
#include "link/claComm.h"
#include "platform/Clock.h"
#include "platform/Numeric.h"

namespace {

std::unique_ptr<jet::Recordset> Otvor(const QString& sql, const QVariantList& params,
                                      jet::RecordsetType typ = jet::RecordsetType::Snapshot) {
  if (!gGlobalnaDatabaza) return nullptr;
  auto rs = gGlobalnaDatabaza->OpenRecordset(sql, params, typ);
  if (!rs || rs->Eof()) return nullptr;
  return rs;
}

// Key identifiers of a table's rows (of those a query selects), folded to
// lower case as the database matches them, kept while the table is
// unwritten: few keys open doors, play prompts or have rules, and nearly
// every event is of a key that does none of it. Null when the table could
// not be read or holds too many to keep.
using Identifikatory = std::shared_ptr<const QSet<QString>>;

class KluceTabulky {
 public:
  KluceTabulky(const QString& tabulka, QString dotaz) : pamat_(tabulka), dotaz_(std::move(dotaz)) {}

  // False only when the key is surely not among them; then the table need
  // not be asked about it. An identifier that does not fold as plain ASCII
  // is always asked about.
  bool MozeByt(const QString& id) {
    const Identifikatory ids = pamat_.Daj(0, [this] { return Nacitaj(); }).value_or(Identifikatory{});
    if (!ids) return true;
    for (const QChar c : id)
      if (c.unicode() > 0x7f) return true;
    return ids->contains(id.toLower());
  }

 private:
  std::optional<Identifikatory> Nacitaj() const {
    constexpr qsizetype kNajviac = 4096;
    if (!gGlobalnaDatabaza) return std::nullopt;
    auto rs = gGlobalnaDatabaza->OpenRecordset(dotaz_, {}, jet::RecordsetType::ForwardOnly);
    if (!rs) return std::nullopt;
    auto ids = std::make_shared<QSet<QString>>();
    for (; !rs->Eof(); rs->MoveNext()) {
      if (ids->size() >= kNajviac) return Identifikatory{};  // every key is asked about
      ids->insert(rs->Fields(0).toString().toLower());
    }
    return Identifikatory(std::move(ids));
  }

  OdpovedePodlaTabulky<int, Identifikatory> pamat_;
  QString dotaz_;
};

// The journal line (upper case, system-wide) and the alarm of one event.
void ZaznamenajAlarm(int adresa, const QString& text) {
  ZapisDoZurnalu(text.toUpper(), 255);
  ZaradAlarm(adresa, text, true);
}

// Door opening by key: every door mapped to the identifier gets the momentary
// opening command, each inside its own polling pause.
void OtvorDvereKluca(const QString& id) {
  static KluceTabulky sDverami(
      QStringLiteral("dialkove_ovladanie_vyvolane_prilozenym_klucom"),
      QStringLiteral("SELECT identifikator_kluca FROM dialkove_ovladanie_vyvolane_prilozenym_klucom"));
  if (!sDverami.MozeByt(id)) return;
  std::vector<QVariant> ciele;
  if (auto rs = Otvor(QStringLiteral("SELECT sietova_adresa_na_otvorenie FROM "
                                     "dialkove_ovladanie_vyvolane_prilozenym_klucom WHERE identifikator_kluca = ?"),
                      {id})) {
    for (; !rs->Eof(); rs->MoveNext()) ciele.push_back(rs->Fields(0));
  }
  for (const QVariant& ciel : ciele) {
    PrestavkaVypytovania prestavka;
    bool ok = false;
    const qlonglong adresa = ciel.toLongLong(&ok);
    // 255 is the server itself: a frame to it would only be heard by nobody.
    if (!ciel.isNull() && ok && adresa >= 0 && adresa <= 254)
      PosliPrikaz(gKomunikacnyPort.get(), static_cast<int>(adresa), PrikazOtvorDvere(), 0.3, 3);
  }
}

void AlarmPouzitiaKluca(int adresa, const QString& id) {
  if (!CitajPravidlaKluca(id).alarm) return;
  auto rs = Otvor(QStringLiteral("SELECT meno_majitela, poradove_cislo_pre_rovnake_meno, "
                                 "vyvolat_alarm_pri_pouziti_kluca FROM zoznam_klucov WHERE identifikator_kluca = ?"),
                  {id});
  if (!rs || !rs->Fields(2).toBool()) return;
  ZaznamenajAlarm(adresa, PredponaUmiestnenia(adresa) + Preloz(QStringLiteral("Použitie kľúča")) +
                              QStringLiteral(": ") + CastMajitela(rs->Fields(0), rs->Fields(1)) + QStringLiteral(" -") +
                              id);
}

bool VyzvaPlatiNaZariadeni(const QVariant& idVyzvy, int adresa) {
  auto rs = Otvor(QStringLiteral("SELECT sietova_adresa FROM hlasove_vyzvy_zariadenia WHERE id_hlasovej_vyzvy = ?"),
                  {idVyzvy});
  if (!rs) return true;
  for (; !rs->Eof(); rs->MoveNext())
    if (!rs->Fields(0).isNull() && rs->Fields(0).toInt() == adresa) return true;
  return false;
}

void PrehrajHlasovuVyzvu(int adresa, const QString& id) {
  static KluceTabulky sVyzvou(QStringLiteral("hlasove_vyzvy"),
                              QStringLiteral("SELECT identifikator_kluca FROM hlasove_vyzvy"));
  if (!sVyzvou.MozeByt(id)) return;
  auto rs = Otvor(QStringLiteral("SELECT * FROM hlasove_vyzvy WHERE identifikator_kluca = ?"), {id},
                  jet::RecordsetType::Dynaset);
  if (!rs) return;
  for (; !rs->Eof(); rs->MoveNext()) {
    if (!VyzvaPlatiNaZariadeni(rs->Fields(QStringLiteral("id_hlasovej_vyzvy")), adresa)) continue;
    const QDateTime teraz = platform::Now();
    const QVariant od = rs->Fields(QStringLiteral("effective_date"));
    if (!od.isNull() && od.toDateTime().isValid() && teraz < od.toDateTime()) continue;
    const QVariant doKedy = rs->Fields(QStringLiteral("expiration_date"));
    if (!doKedy.isNull() && doKedy.toDateTime().isValid() && teraz > doKedy.toDateTime()) continue;
    const QVariant limit = rs->Fields(QStringLiteral("max_pocet_prehravani"));
    const qlonglong pocet = rs->Fields(QStringLiteral("pocet_prehravani")).toLongLong();
    if (!limit.isNull() && limit.toLongLong() > 0 && pocet >= limit.toLongLong()) continue;
    const QString subor = rs->Fields(QStringLiteral("hlasova_vyzva_subor")).toString();
    // A hidden file is not there for a prompt, as a missing one is not.
    const QFileInfo info(subor);
    if (subor.isEmpty() || !info.isFile() || info.isHidden()) continue;
    // A started playback counts, whether or not a sound device plays it. A
    // siren it interrupts comes back after it.
    PrehrajZvukPopriSirene(subor);
    if (rs->Edit()) {
      if (!rs->setField(QStringLiteral("pocet_prehravani"), pocet + 1) || !rs->Update()) rs->CancelUpdate();
    }
  }
}

void Prezentacia(const StavHlasovania& hlasovanie, int adresa, const QString& id) {
  if (hlasovanie.stav != 1 || !hlasovanie.JeZamok(adresa) || !gGlobalnaDatabaza) return;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT identifikator_kluca FROM prezentacia WHERE identifikator_kluca = ?"), {id},
      jet::RecordsetType::Snapshot);
  if (rs && !rs->Eof()) return;
  rs.reset();
  gGlobalnaDatabaza->Execute(QStringLiteral("INSERT INTO prezentacia (identifikator_kluca) VALUES (?)"), {id});
  emit Oznamy().stavHlasovaniaZmeneny();
}

void Hlasovanie(const StavHlasovania& hlasovanie, int adresa, const QString& id, int kod) {
  if (hlasovanie.stav != 3 || !hlasovanie.JeZamok(adresa)) return;
  auto rs = Otvor(QStringLiteral("SELECT identifikator_kluca, status FROM hlasovanie WHERE identifikator_kluca = ?"),
                  {id}, jet::RecordsetType::Dynaset);
  if (!rs) return;
  if (rs->Edit()) {
    bool ok = true;
    if (kod == 1 || kod == 2) ok = rs->setField(QStringLiteral("status"), kod);
    if (!ok || !rs->Update()) rs->CancelUpdate();
  }
  emit Oznamy().stavHlasovaniaZmeneny();
}

}  // namespace

PravidlaKluca CitajPravidlaKluca(const QString& identifikatorKluca) {
  static KluceTabulky sPravidlom(QStringLiteral("zoznam_klucov"),
                                 QStringLiteral("SELECT identifikator_kluca FROM zoznam_klucov WHERE "
                                                "nezaznamenat_udalosti_s_klucom = True OR "
                                                "vyvolat_alarm_pri_pouziti_kluca = True"));
  if (!sPravidlom.MozeByt(identifikatorKluca)) return PravidlaKluca{};
  static OdpovedePodlaTabulky<QString, PravidlaKluca> odpovede(QStringLiteral("zoznam_klucov"));
  return odpovede
      .Daj(identifikatorKluca,
           [&]() -> std::optional<PravidlaKluca> {
             if (!gGlobalnaDatabaza) return std::nullopt;
             auto rs = gGlobalnaDatabaza->OpenRecordset(
                 QStringLiteral("SELECT nezaznamenat_udalosti_s_klucom, vyvolat_alarm_pri_pouziti_kluca FROM "
                                "zoznam_klucov WHERE identifikator_kluca = ?"),
                 {identifikatorKluca}, jet::RecordsetType::ForwardOnly);
             if (!rs) return std::nullopt;
             PravidlaKluca p;
             if (!rs->Eof()) {
               p.nezaznamenat = rs->Fields(0).toBool();
               p.alarm = rs->Fields(1).toBool();
             }
             return p;
           })
      .value_or(PravidlaKluca{});
}

QString PredponaUmiestnenia(int sietovaAdresa) {
  auto rs = Otvor(QStringLiteral("SELECT umiestnenie FROM zariadenia WHERE sietova_adresa = ?"), {sietovaAdresa});
  if (!rs) return {};
  const QString umiestnenie = Orezany(rs->Fields(0));
  QString p = QString::number(sietovaAdresa);
  if (!umiestnenie.isEmpty()) p += QLatin1Char('-') + umiestnenie;
  return p + QStringLiteral(": ");
}

QString CastMajitela(const QVariant& menoMajitela, const QVariant& poradoveCislo) {
  QString s = Orezany(menoMajitela);
  if (!poradoveCislo.isNull() && platform::IsNumeric(poradoveCislo))
    s += QLatin1Char(' ') + QString::number(poradoveCislo.toLongLong());
  return s.trimmed();
}

void SpracujUdalostSKlucom(quint8 sietovaAdresa, const QDateTime& datumCas, const QString& identifikatorKluca,
                           quint8 smerVstupuKod) {
  if (gNacitavanieStarychZaznamov) {
    // Only the alarms run meanwhile: the voting state is not needed.
    SpracujUdalostSKlucom(sietovaAdresa, datumCas, identifikatorKluca, smerVstupuKod, StavHlasovania{});
    return;
  }
  SpracujUdalostSKlucom(sietovaAdresa, datumCas, identifikatorKluca, smerVstupuKod,
                        ZistiStavHlasovania(kVekStavuHlasovaniaMs));
}

void SpracujUdalostSKlucom(quint8 sietovaAdresa, const QDateTime& datumCas, const QString& identifikatorKluca,
                           quint8 smerVstupuKod, const StavHlasovania& hlasovanie) {
  const int adresa = sietovaAdresa;
  const QString& id = identifikatorKluca;
  // The device's location prefixes an alarm's text; it is read only when
  // an alarm is raised, not for every event.
  if (id == kIdNasilneVlamanie)
    ZaznamenajAlarm(adresa, PredponaUmiestnenia(adresa) + Preloz(QStringLiteral("Násilné vlámanie")));
  if (id == kIdNezabuchnuteDvere)
    ZaznamenajAlarm(adresa, PredponaUmiestnenia(adresa) + Preloz(QStringLiteral("Nezabuchnuté dvere")));
  if (gNacitavanieStarychZaznamov) return;

  OtvorDvereKluca(id);
  emit Oznamy().udalostSKlucomSpracovana();
  AlarmPouzitiaKluca(adresa, id);
  PrehrajHlasovuVyzvu(adresa, id);
  emit Oznamy().prilozenieKluca(adresa, id);
  Prezentacia(hlasovanie, adresa, id);
  Hlasovanie(hlasovanie, adresa, id, smerVstupuKod);
  emit Oznamy().udalostPreOnlineSledovanie(adresa, datumCas, id, smerVstupuKod);
}
