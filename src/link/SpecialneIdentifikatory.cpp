#include "link/SpecialneIdentifikatory.h"

#include "common/GlobalnaDatabaza.h"
#include "common/KeyCrc.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "link/PopisAdresyDDS.h"

namespace {

enum Bunka { kDatum = 0, kAdresa = 1, kUmiestnenie = 2, kIdentifikator = 3, kMajitel = 4, kUdalost = 5 };

bool Zacina(const QString& id, const char* vzor) { return id.startsWith(QLatin1String(vzor), Qt::CaseInsensitive); }

// Characters from..to (counted from 1) as a hexadecimal number.
std::optional<int> Hex(const QString& id, int od, int po) {
  if (id.size() < po) return std::nullopt;
  bool ok = false;
  const int v = id.mid(od - 1, po - od + 1).toInt(&ok, 16);
  if (!ok) return std::nullopt;
  for (QChar c : id.mid(od - 1, po - od + 1))
    if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c)) return std::nullopt;
  return v;
}

// Whether a row whose identifier begins with "D2" is a GSM opening. The GSM
// caller handling writes "D2", the caller's decimal digits and "F" filler,
// with no check byte; a contact key may begin with d2 too, and its last byte
// is the CRC-8 of the first seven. So an identifier whose check byte fails
// is a call. One whose check byte holds is a key, unless it has the call's
// shape and no key owner row (the query gives blanks only): a call's number
// may happen to end in a byte that reads as a valid check byte.
bool JeOtvorenieGSM(const QString& id, const QString& majitel) {
  if (SkontrolujIdentifikatorKluca(id) != ChybaIdentifikatora::Ziadna) return true;
  qsizetype i = 2;
  while (i < id.size() && id[i] >= u'0' && id[i] <= u'9') ++i;
  while (i < id.size() && id[i].toUpper() == QLatin1Char('F')) ++i;
  return i == id.size() && majitel.trimmed().isEmpty();
}

}  // namespace

QString VzorKoncaTextu(const QString& text) {
  QString vzor = QStringLiteral("*");
  for (QChar c : text) {
    if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('['))
      vzor += QLatin1Char('[') + c + QLatin1Char(']');
    else
      vzor += c;
  }
  return vzor;
}

QString TextStavuDDS(int stav) {
  switch (stav) {
    case 0:
      return {};
    case 4:
      return Preloz(QStringLiteral("Obsadené interkomom"));
    case 8:
      return Preloz(QStringLiteral("Obsadené vrátnikom"));
    case 255:
      return Preloz(QStringLiteral("Volaný neodpovedal"));
    default:
      return QStringLiteral("????");
  }
}

QString TextUdalostiDDS(int kod, int adresaA, bool& utajenyHovor) {
  const char* text = nullptr;
  switch (kod) {
    case 10:
      text = "Zvoní telefón";
      break;
    case 12:
      text = "Zdvihol telefón";
      break;
    case 14:
      text = "Otvoril zámok";
      break;
    case 16:
      text = "Položil telefón";
      break;
    case 18:
      text = "Diaľkové programovanie";
      break;
    case 20:
      text = "Predĺžený hovor vrátnik";
      break;
    case 22:
      text = "Voľná linka pre interkom?";
      break;
    case 24:
      utajenyHovor = adresaA >= 1 && adresaA <= 8;
      text = utajenyHovor ? "Zvoní utajený hovor" : "Zvoní interkom";
      break;
    case 26:
      text = utajenyHovor ? "Začal utajený hovor" : "Začal interkom";
      break;
    case 30:
      text = utajenyHovor ? "Položil utajený hovor" : "Položil interkom";
      break;
    case 32:
      text = "Predĺžený hovor interkom";
      break;
    case 34:
      text = "Zruš interkom";
      break;
    case 35:
      text = "VDT berie hovor od EV";
      break;
    case 36:
      text = "Voľná linka pre vrátnik?";
      break;
    case 38:
      text = "Nastavovanie adresy EV";
      break;
    case 48:
      text = "Zapnutie svetla";
      break;
    case 49:
      text = "Vypnutie svetla";
      break;
    case 52:
      text = "Zámok - PIN";
      break;
    case 54:
      text = "Utajený hovor - hlasitá prevádzka";
      break;
    default:
      return QStringLiteral("???");
  }
  return Preloz(QString::fromUtf8(text));
}

QString UpravaRiadkovUdalosti::MajitelTelefonu(int adresa, int kod) {
  if (!telefony_) {
    telefony_.emplace();
    if (gGlobalnaDatabaza) {
      if (auto rs = gGlobalnaDatabaza->OpenRecordset(
              QStringLiteral("SELECT sietova_adresa, kod_telefonu, meno_majitela, poschodie, cislo_bytu FROM "
                             "zoznam_telefonov"),
              {}, jet::RecordsetType::ForwardOnly)) {
        for (; !rs->Eof(); rs->MoveNext()) {
          QStringList casti;
          for (int i = 2; i <= 4; ++i)
            if (!rs->Fields(i).isNull()) casti << rs->Fields(i).toString();
          const auto kluc = std::make_pair(rs->Fields(0).toInt(), rs->Fields(1).toInt());
          if (!telefony_->count(kluc)) (*telefony_)[kluc] = casti.join(QLatin1Char(' ')).trimmed();
        }
      }
    }
  }
  const auto it = telefony_->find({adresa, kod});
  return it == telefony_->end() ? QString() : it->second;
}

QString VyznamneCislice(const QByteArray& text) {
  QString cislice;
  for (const char c : text)
    if (c >= '0' && c <= '9' && !(c == '0' && cislice.isEmpty())) cislice += QLatin1Char(c);
  return cislice;
}

namespace {

// The row a caller's number names: one whose number ends with it, or, with
// `ajKratsie`, whose own significant digits (at least kNajmenejCislic) it
// ends with; of several, the one matching on the most digits.
std::optional<TelefonGSM> TelefonGSMPreCislo(const QString& cislo, bool ajKratsie, bool* chyba = nullptr) {
  if (cislo.size() < kNajmenejCislic || !gGlobalnaDatabaza) return std::nullopt;
  // Either way round the two numbers share at least their last
  // kNajmenejCislic digits: the query reads only rows that end with them.
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT telefonne_cislo, sietova_adresa, popis FROM gsm_otvaranie_dveri WHERE telefonne_cislo "
                     "LIKE ?"),
      {VzorKoncaTextu(cislo.right(kNajmenejCislic))}, jet::RecordsetType::ForwardOnly);
  std::optional<TelefonGSM> najlepsi;
  qsizetype najviac = 0;
  bool citane = rs != nullptr;
  for (; citane && !rs->Eof(); citane = rs->MoveNext()) {
    const QString ulozene = VyznamneCislice(rs->Fields(0).toString().toLatin1());
    qsizetype zhoda = 0;
    if (ulozene.endsWith(cislo))
      zhoda = cislo.size();
    else if (ajKratsie && ulozene.size() >= kNajmenejCislic && cislo.endsWith(ulozene))
      zhoda = ulozene.size();
    if (zhoda <= najviac) continue;
    najviac = zhoda;
    najlepsi = TelefonGSM{rs->Fields(0).toString(), rs->Fields(1).toInt(), rs->Fields(2).toString()};
  }
  if (!citane) {
    if (chyba) *chyba = true;
    return std::nullopt;
  }
  return najlepsi;
}

}  // namespace

std::optional<TelefonGSM> NajdiTelefonGSM(const QString& cislo, bool* chyba) {
  return TelefonGSMPreCislo(cislo, false, chyba);
}

QString UpravaRiadkovUdalosti::PopisGSM(const QString& cislo) {
  const auto [it, nove] = popisyGSM_.try_emplace(cislo);
  if (!nove) return it->second;
  // The row the call was let in by names its caller; calls stored while a
  // caller with more digits than a stored number still opened its door keep
  // being named by that row ...
  if (const std::optional<TelefonGSM> telefon = TelefonGSMPreCislo(cislo, true)) return it->second = telefon->popis;
  // ... and a number a row merely ends with (kept from calls of old) still
  // finds it. The number goes in as a bound pattern with its wildcards taken
  // literally.
  return it->second =
             PrvaHodnotaZoSQL(QStringLiteral("SELECT popis FROM gsm_otvaranie_dveri WHERE telefonne_cislo LIKE ?"),
                              {VzorKoncaTextu(cislo)})
                 .toString();
}

void UpravaRiadkovUdalosti::UpravRiadokUdalosti(RiadokUdalosti& r) {
  const QString id = r.bunky[kIdentifikator];
  if (Zacina(id, "555555555555")) {
    if (const auto n = Hex(id, 13, 16)) r.bunky[kUdalost] = Preloz(QStringLiteral("Predĺženie na ~!1 sec"), *n);
  } else if (Zacina(id, "DDDDDDDD0000")) {
    if (const auto kod = Hex(id, 13, 16)) {
      const QString majitel = MajitelTelefonu(r.bunky[kAdresa].trimmed().toInt(), *kod);
      r.bunky[kMajitel] = majitel.isEmpty() ? QStringLiteral("TEL:") + QString::number(*kod) : majitel;
      r.bunky[kUdalost] = Preloz(QStringLiteral("otvorenie"));
    }
  } else if (Zacina(id, "D100")) {
    int b[6];
    for (int i = 0; i < 6; ++i) {
      const auto v = Hex(id, 5 + 2 * i, 6 + 2 * i);
      if (!v) return;
      b[i] = *v;
    }
    const int a = b[0] + 256 * b[1];
    const int bAdresa = b[2] + 256 * b[3];
    QString udalost = TextUdalostiDDS(b[4], a, utajenyHovor_);
    const QString stav = TextStavuDDS(b[5]);
    if (!stav.isEmpty()) udalost += QStringLiteral(" | ") + stav;
    r.bunky[kUmiestnenie] = PopisAdresyDDS(a);
    r.bunky[kMajitel] = PopisAdresyDDS(bAdresa);
    r.bunky[kUdalost] = udalost;
    r.bunky[kAdresa] = Preloz(QStringLiteral("DDS"));
  } else if (Zacina(id, "D2") && JeOtvorenieGSM(id, r.bunky[kMajitel])) {
    QString cislo = id.mid(2, 14);
    while (cislo.contains(QLatin1Char('F'), Qt::CaseInsensitive)) cislo.chop(1);
    if (!cislo.isEmpty()) {
      const QString popis = PopisGSM(cislo);
      r.bunky[kMajitel] = popis.isEmpty() ? QStringLiteral("TEL:") + cislo : popis;
    }
    r.bunky[kUdalost] = Preloz(QStringLiteral("GSM otvorenie"));
  } else if (Zacina(id, "444444440000")) {
    if (const auto b = Hex(id, 13, 14))
      r.bunky[kUdalost] = *b != 0 ? Preloz(QStringLiteral("!!! Začiatok voľného vstupu !!!"))
                                  : Preloz(QStringLiteral("!!! Koniec voľného vstupu !!!"));
  } else if (Zacina(id, "33333333")) {
    if (id == QLatin1String("3333333333333333")) {
      r.bunky[kUdalost] = Preloz(QStringLiteral("Diaľkové otvorenie dverí"));
      r.bunky[kMajitel].clear();
    } else if (const auto m = Hex(id, 15, 16)) {
      if (*m == 0) {
        r.bunky[kUdalost] = Preloz(QStringLiteral("Diaľkové zatvorenie dverí"));
      } else {
        r.bunky[kUdalost] = Preloz(QStringLiteral("Diaľkové otvorenie dverí"));
        r.bunky[kMajitel] = QString::number(*m) + QLatin1Char(' ') + Preloz(QStringLiteral("min"));
      }
    }
  } else if (id == QLatin1String("1111111111111111") || id == QLatin1String("2222222222222222")) {
    r.cervena = true;
  } else if (id.compare(QLatin1String("CCCCCCCCCCCCCCCC"), Qt::CaseInsensitive) == 0) {
    r.bunky[kMajitel] = Preloz(QStringLiteral("!!! Systémová udalosť !!!"));
  }
}
