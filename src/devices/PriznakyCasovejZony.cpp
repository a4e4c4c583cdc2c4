/*
 * Reads the system time zones from the database and turns one zone into the flags byte and the
 * command for its slot. The caller reads the table once and passes the same map for each slot.
 */
#include "devices/PriznakyCasovejZony.h"

#include "link/PrikazyZamku.h"
#include "platform/jet/Jet.h"

std::optional<QHash<int, SystemovaCasovaZona>> NacitajSystemoveCasoveZony(jet::Database& db) {
  auto rs =
      db.OpenRecordset(QStringLiteral("SELECT poradove_cislo, od_sekundy, do_sekundy, dvere_otvorene_flag, "
                                      "dni_v_tyzdny_kod, zakazany_vstup, zakazany_vystup FROM casove_zony_systemu"),
                       {}, jet::RecordsetType::ForwardOnly);
  if (!rs) return std::nullopt;
  QHash<int, SystemovaCasovaZona> zony;
  for (; !rs->Eof(); rs->MoveNext()) {
    SystemovaCasovaZona z;
    z.poradoveCislo = rs->Fields(0).toInt();
    z.odSekundy = rs->Fields(1);
    z.doSekundy = rs->Fields(2);
    z.dvereOtvorene = rs->Fields(3);
    z.dniVTyzdni = rs->Fields(4);
    z.zakazanyVstup = rs->Fields(5);
    z.zakazanyVystup = rs->Fields(6);
    zony.insert(z.poradoveCislo, z);
  }
  // A read that breaks off can end the loop too; a partial map would make defined zones look
  // undefined.
  if (rs->lastError().failed()) return std::nullopt;
  return zony;
}

int PriznakyCasovejZony(const SystemovaCasovaZona& zona) {
  // Day set 1 with the door locked and entry forbidden gives 16 + 2 + 4 = 22.
  int priznaky = (zona.dniVTyzdni.toInt() & 0x0F) * 16;
  priznaky += zona.dvereOtvorene.toBool() ? 1 : 2;
  if (zona.zakazanyVstup.toBool()) priznaky += 4;
  if (zona.zakazanyVystup.toBool()) priznaky += 8;
  return priznaky;
}

QByteArray PrikazCasovejZonyPreZariadenie(int zona, int maskaZariadenia, const QHash<int, SystemovaCasovaZona>& zony) {
  const auto z = zony.constFind(zona);
  // Zone n is bit n - 1, so mask 5 enables zones 1 and 3; `zona` must be at least 1.
  if ((maskaZariadenia & (1 << (zona - 1))) == 0 || z == zony.cend()) return PrikazCasovaZonaNepouzita(zona);
  return PrikazCasovaZona(zona, PriznakyCasovejZony(*z), z->odSekundy.toLongLong(), z->doSekundy.toLongLong());
}
