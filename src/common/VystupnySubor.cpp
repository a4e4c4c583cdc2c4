#include "common/VystupnySubor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

#include "common/Preloz.h"
#include "common/ProgramovyAdresar.h"
#include "platform/Clock.h"
#include "platform/Cp1250.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/FolderSync.h"

namespace {

const QString kNovyRiadok = QStringLiteral("\r\n");
// Written to the disk in pieces of this size, so that a long report is not
// held in memory whole.
constexpr qsizetype kKus = 64 * 1024;

std::function<int(KrokZapisu, const QString&)>& Porucha() {
  static std::function<int(KrokZapisu, const QString&)> porucha;
  return porucha;
}

// The error number the test seam gives the step, 0 when it runs.
int PoruchaKroku(KrokZapisu krok, const QString& cesta) { return Porucha() ? Porucha()(krok, cesta) : 0; }

QByteArray Meno(const QString& cesta) { return QFile::encodeName(cesta); }

// Creates the folder and the missing folders above it.
bool VytvorPriecinok(const QString& priecinok, ChybaSuboru* chyba) {
  const auto zlyhalo = [&](int cislo) {
    if (chyba) *chyba = {PricinaChybySuboru(cislo), priecinok};
    return false;
  };
  if (const int c = PoruchaKroku(KrokZapisu::Priecinok, priecinok)) return zlyhalo(c);
  const QFileInfo info(priecinok);
  if (info.isDir()) return true;
  if (info.exists()) return zlyhalo(ENOTDIR);
  const QString nad = info.absolutePath();
  if (nad != info.absoluteFilePath() && !QFileInfo(nad).isDir() && !VytvorPriecinok(nad, chyba)) return false;
  if (::mkdir(Meno(priecinok).constData(), 0777) == 0 || (errno == EEXIST && QFileInfo(priecinok).isDir())) return true;
  return zlyhalo(errno);
}

}  // namespace

QString PriecinokExportu() { return gAdresarAplikacie + QStringLiteral("EXPORT"); }

QString NazovExportu(const QString& druh, const QDateTime& kedy) {
  return druh + QLatin1Char('.') + kedy.toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral(".txt");
}

QString CestaExportu(const QString& druh, const QDateTime& kedy) {
  return PriecinokExportu() + QLatin1Char('/') + NazovExportu(druh, kedy);
}

bool VytvorPriecinokExportu() { return VytvorPriecinok(PriecinokExportu(), nullptr); }

QString ChybaSuboru::Popis() const {
  return cesta.isEmpty() ? pricina : pricina + QStringLiteral(": ") + QDir::toNativeSeparators(cesta);
}

QString PricinaChybySuboru(int cislo) {
  switch (cislo) {
    case ENOSPC:
    case EDQUOT:
      return Preloz(QStringLiteral("Na disku nie je dosť miesta"));
    case EROFS:
      return Preloz(QStringLiteral("Médium je len na čítanie"));
    case EACCES:
    case EPERM:
      return Preloz(QStringLiteral("Prístup odmietnutý"));
    case ENOENT:
      return Preloz(QStringLiteral("Súbor alebo priečinok neexistuje"));
    case ENOTDIR:
      return Preloz(QStringLiteral("Časť cesty nie je priečinok"));
    case EISDIR:
      return Preloz(QStringLiteral("Cesta je priečinok"));
    case EEXIST:
      return Preloz(QStringLiteral("Súbor už existuje"));
    case ENAMETOOLONG:
      return Preloz(QStringLiteral("Názov súboru je príliš dlhý"));
    case ELOOP:
      return Preloz(QStringLiteral("Príliš veľa symbolických odkazov v ceste"));
    case EFBIG:
      return Preloz(QStringLiteral("Súbor je príliš veľký"));
    case EMFILE:
    case ENFILE:
      return Preloz(QStringLiteral("Príliš veľa otvorených súborov"));
    case EBUSY:
    case ETXTBSY:
      return Preloz(QStringLiteral("Súbor sa práve používa"));
    case EIO:
      return Preloz(QStringLiteral("Chyba pri čítaní alebo zápise na disk"));
    case ENXIO:
    case ENODEV:
    case ESTALE:
      return Preloz(QStringLiteral("Disk nie je dostupný"));
    case ENOMEM:
      return Preloz(QStringLiteral("Nedostatok pamäte"));
    case EINTR:
      return Preloz(QStringLiteral("Zápis bol prerušený"));
    case EINVAL:
      return Preloz(QStringLiteral("Neplatný názov súboru alebo operácia"));
    default:
      // Never the system's own (English) words: the number tells the rest.
      return Preloz(QStringLiteral("Chyba systému č.")) + QLatin1Char(' ') + QString::number(cislo);
  }
}

void NastavPoruchuZapisuPreTest(std::function<int(KrokZapisu, const QString&)> porucha) {
  Porucha() = std::move(porucha);
}

VystupnySubor::VystupnySubor(const QString& cesta, Zaciatok zaciatok) : cesta_(cesta) {
  const QFileInfo ciel(cesta);
  if (const int c = PoruchaKroku(KrokZapisu::Otvorenie, cesta)) {
    Zlyhanie(c, cesta);
    return;
  }
  // Hidden beside the target (the rename is then within one file system),
  // under a name no one else uses.
  for (int pokus = 0; fd_ < 0; ++pokus) {
    docasna_ = ciel.absolutePath() + QStringLiteral("/.") + ciel.fileName() + QLatin1Char('.') +
               QString::number(QRandomGenerator::global()->generate64(), 36);
    fd_ = ::open(Meno(docasna_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno != EEXIST || pokus > 100)) {
      docasna_.clear();
      Zlyhanie(errno, cesta);
      return;
    }
  }
  // A file that replaces another keeps the other one's permissions.
  struct stat st;
  if (::stat(Meno(cesta).constData(), &st) == 0) ::fchmod(fd_, st.st_mode & 07777);
  if (zaciatok == Zaciatok::StaryObsah && ciel.exists()) {
    QFile stary(cesta);
    if (!stary.open(QIODevice::ReadOnly)) {
      Zlyhanie(stary.error() == QFileDevice::PermissionsError ? EACCES : EIO, cesta);
      return;
    }
    while (ok() && !stary.atEnd()) {
      const QByteArray kus = stary.read(kKus);
      if (kus.isEmpty() && stary.error() != QFileDevice::NoError) {
        Zlyhanie(EIO, cesta);
        break;
      }
      Bajty(kus);
    }
  }
}

VystupnySubor::~VystupnySubor() {
  if (!hotovy_) Zahod();
}

void VystupnySubor::Zahod() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!docasna_.isEmpty()) ::unlink(Meno(docasna_).constData());
  docasna_.clear();
  buffer_.clear();
}

void VystupnySubor::Zlyhanie(int cislo, const QString& cesta) {
  if (!chyba_.failed()) chyba_ = {PricinaChybySuboru(cislo), cesta};
}

void VystupnySubor::Zlyhanie(const QString& pricina) {
  if (!chyba_.failed()) chyba_ = {pricina.isEmpty() ? QStringLiteral("Error") : pricina, QString()};
}

void VystupnySubor::Bajty(const QByteArray& bajty) {
  if (!ok() || hotovy_) return;
  buffer_ += bajty;
  if (buffer_.size() >= kKus) ZapisBuffer();
}

void VystupnySubor::Text(const QString& text) { Bajty(platform::toCp1250(text)); }

void VystupnySubor::Riadok(const QString& text) { Text(text + kNovyRiadok); }

bool VystupnySubor::ZapisBuffer() {
  if (!ok()) return false;
  if (buffer_.isEmpty()) return true;
  if (const int c = PoruchaKroku(KrokZapisu::Zapis, cesta_)) {
    Zlyhanie(c, cesta_);
    return false;
  }
  const char* p = buffer_.constData();
  qsizetype zostava = buffer_.size();
  while (zostava > 0) {
    const ssize_t n = ::write(fd_, p, size_t(zostava));
    if (n < 0) {
      if (errno == EINTR) continue;
      Zlyhanie(errno, cesta_);
      return false;
    }
    p += n;
    zostava -= n;
  }
  buffer_.clear();
  return true;
}

bool VystupnySubor::Dokonci() {
  if (hotovy_) return ok();
  hotovy_ = true;
  // One step: the test seam first, then the system call; false after a failure.
  const auto krok = [&](KrokZapisu k, const std::function<int()>& volanie) {
    if (!ok()) return false;
    if (const int c = PoruchaKroku(k, cesta_)) {
      Zlyhanie(c, cesta_);
      return false;
    }
    if (volanie() == 0) return true;
    Zlyhanie(errno, cesta_);
    return false;
  };
  const auto zatvor = [&] {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) == 0) return true;
    Zlyhanie(errno, cesta_);
    return false;
  };
  if (ZapisBuffer() && krok(KrokZapisu::Synchronizacia, [&] { return ::fsync(fd_); }) && zatvor() &&
      krok(KrokZapisu::Premenovanie, [&] { return ::rename(Meno(docasna_).constData(), Meno(cesta_).constData()); })) {
    docasna_.clear();
    // The new name itself on the disk too.
    platform::SyncFolderOf(cesta_);
  }
  if (!ok()) Zahod();
  return ok();
}

QString ExportujDoSuboru(const ExportDoSuboru& e,
                         const std::function<void(VystupnySubor& subor, const QDateTime& kedy)>& obsah) {
  const auto zaneprazdnene = [&](bool ano) {
    if (e.zaneprazdnene) e.zaneprazdnene(ano);
  };
  QDateTime kedy = platform::Now();
  for (bool prvy = true;; prvy = false) {
    if (!prvy && e.novyCasPriOpakovani) kedy = platform::Now();
    const QString cesta = CestaExportu(e.druh, kedy);
    zaneprazdnene(true);
    ChybaSuboru chyba;
    if (VytvorPriecinok(PriecinokExportu(), &chyba)) {
      VystupnySubor subor(cesta);
      if (subor.ok()) obsah(subor, kedy);
      subor.Dokonci();
      chyba = subor.chyba();
    }
    zaneprazdnene(false);
    if (!chyba.failed()) {
      // A file the desktop cannot open is not reported: the file is written.
      platform::OpenFile(cesta);
      platform::MsgBox(Preloz(e.hotovo) + kNovyRiadok + QDir::toNativeSeparators(cesta), platform::MsgButtons::OK,
                       platform::MsgIcon::Information);
      return cesta;
    }
    // The path is the box's second line: the cause names another one only.
    const QString pricina = chyba.cesta == cesta ? chyba.pricina : chyba.Popis();
    if (platform::MsgBox(Preloz(QStringLiteral("Chyba bola počas exportovania údajov do súboru")) + kNovyRiadok +
                             QDir::toNativeSeparators(cesta) + kNovyRiadok + pricina + kNovyRiadok + kNovyRiadok +
                             Preloz(QStringLiteral("Skúsiť znova?")),
                         platform::MsgButtons::YesNoCancel, platform::MsgIcon::Exclamation) != platform::MsgResult::Yes)
      return QString();
  }
}
