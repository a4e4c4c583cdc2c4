#pragma once

// The layout of table version 2.38 written out by hand, table by table, as the
// storage documentation lists it: one line per field ("name Type [req] [zl|nozl]")
// and one per index ("index name primary|unique|plain field[,field]").
// Kept apart from the program's own table so that a slip in either shows.

inline constexpr const char* kOcakavaneTabulky = R"(
table aktualne_casove_zony_na_zariadeniach
  od_sekundy Long
  do_sekundy Long
  poradove_cislo Byte
  dvere_otvorene_flag Boolean
  dni_v_tyzdny_kod Byte
  sietova_adresa Byte
  zakazany_vystup Boolean
  zakazany_vstup Boolean
  index idxSietovaAdresa plain sietova_adresa

table aktualne_kluce_na_zariadeniach
  sietova_adresa Byte req
  identifikator_kluca Text16 req zl
  kod_povolenych_casovych_zon Byte
  index idxIdentifikatorKluca plain identifikator_kluca
  index idxSietovaAdresa plain sietova_adresa

table alarmy
  datumcas_zaradenia Date req
  stav_alarmu Byte req
  text_alarmu Text100 zl
  schvalenie_ukonci Boolean
  sietova_adresa Byte

table casove_zony_systemu
  od_sekundy Long req
  do_sekundy Long req
  poradove_cislo Byte req
  dvere_otvorene_flag Boolean req
  dni_v_tyzdny_kod Byte
  zakazany_vstup Boolean
  zakazany_vystup Boolean
  index idxPoradoveCislo primary poradove_cislo

table cis_typy_zariadeni
  typ_zariadenia Long req
  popis Text50 req zl
  index idxTypZariadenia unique typ_zariadenia

table dds_kody_na_zaznamenanie
  kod_dds Long req
  index idxKodDDS primary kod_dds

table dialkove_otvaranie_dveri
  sietova_adresa Long req
  popis Memo req zl
  pozicia_tlacitka_pixel_x Long req
  pozicia_tlacitka_pixel_y Long req
  shortcut_keycode Byte

table dialkove_ovladanie_vyvolane_prilozenym_klucom
  identifikator_kluca Text16 req zl
  sietova_adresa_na_otvorenie Long req
  poznamky Memo req zl
  id Long req
  index idx primary id

table gsm_otvaranie_dveri
  popis Text50 zl
  sietova_adresa Long req
  telefonne_cislo Text14 zl
  index idxPopis plain popis
  index idxSietovaAdresa plain sietova_adresa
  index idxTelefonneCislo primary telefonne_cislo

table hlasovanie
  identifikator_kluca Text16 req zl
  status Byte req
  index idxIdentifikatorKluca unique identifikator_kluca
  index idxStatus plain status

table hlasove_vyzvy
  identifikator_kluca Text16 req zl
  effective_date Date
  expiration_date Date
  hlasova_vyzva_subor Memo req nozl
  max_pocet_prehravani Long req
  pocet_prehravani Long req
  id_hlasovej_vyzvy Long req
  index idxIdentifikatorKluca unique identifikator_kluca
  index idxIdHlasovejVyzvy unique id_hlasovej_vyzvy

table hlasove_vyzvy_zariadenia
  id_hlasovej_vyzvy Long req
  sietova_adresa Byte req

table kluce_na_zariadeniach_priamo
  sietova_adresa Byte req
  identifikator_kluca Text16 req zl
  kod_povolenych_casovych_zon Byte
  index idxPriradenie unique identifikator_kluca,sietova_adresa

table kluce_v_skupinach
  identifikator_kluca Text16 req zl
  nazov_skupiny Text50 req nozl
  index idxPriradenie unique identifikator_kluca,nazov_skupiny

table kontrola_obchodzky
  poradove_cislo_zastavky Long req
  sietova_adresa Long req
  cas_dorazenia_minuty Long req
  index idxPoradoveCisloZastavky primary poradove_cislo_zastavky

table online_sledovanie_udalosti_definicie
  id_zony Long req
  smer_vstupu_kod Byte req
  sietova_adresa Byte
  index idxSietovaAdresa plain sietova_adresa
  index idxSmerVstupuKod plain smer_vstupu_kod

table online_sledovanie_udalosti_zony
  oznacenie Memo nozl
  px_left Long req
  px_top Long req
  px_width Long req
  id_zony Long req
  px_height Long req

table parametre_zamkov
  sietova_adresa Byte
  zatvaraci_cas_v_sec Long
  ponuknut_pri_generovani_dochadzky Boolean
  nezaznamenat_udalosti_s_klucami Boolean
  zamok_je_vystupovy Boolean
  cas_aktualizovaneho_tlacidla_sec Byte
  kod_povolenych_casovych_zon Byte
  opakovany_alarm Boolean
  nulovat_zaznamnik Boolean
  ptr_v_zaznamniku Long
  index idxSietovaAdresa unique sietova_adresa

table pomenovanie_dp
  sietova_adresa Byte req
  index_dp Byte req
  pomenovanie Memo zl
  index idxIndexDP plain index_dp
  index idxSietovaAdresa plain sietova_adresa

table prezentacia
  identifikator_kluca Text16 req zl

table priradenie_zariadeni_ku_skupinam
  sietova_adresa Byte req
  nazov_skupiny Text50 req nozl
  kod_povolenych_casovych_zon Byte

table skupiny_majitelov_klucov
  nazov_skupiny Text50 req nozl

table udalosti_s_klucami
  sietova_adresa Byte req
  datumcas Date req
  identifikator_kluca Text16 req zl
  smer_vstupu_kod Byte
  index idxDatumCas plain datumcas
  index idxIdentifikatorKluca plain identifikator_kluca
  index idxSietovaAdresa plain sietova_adresa
  index idxSmerVstupuKod plain smer_vstupu_kod

table zariadenia
  sietova_adresa Byte req
  umiestnenie Memo zl
  nevypytovat Boolean
  komm_ok Boolean
  kontaktna_osoba Memo zl
  treba_aktualizovat Boolean
  typ_zariadenia Long req
  ignorovat_alarmy Boolean
  index idxSietovaAdresa unique sietova_adresa

table zony_pritomnosti
  nazov_zony Text50 req nozl
  sietove_adresy_pre_vstup Memo zl
  sietove_adresy_pre_vystup Memo zl
  index idxNazovZony unique nazov_zony

table zoznam_klucov
  identifikator_kluca Text16 req nozl
  meno_majitela Text50 zl
  poznamka Memo zl
  poschodie Text5 zl
  cislo_bytu Text5 zl
  vyvolat_alarm_pri_pouziti_kluca Boolean
  typ_systemoveho_kluca Byte req
  nezahrnut_do_dochadzky Boolean
  nezaznamenat_udalosti_s_klucom Boolean
  fotka_subor Memo zl
  rozhodovaci_modul Long
  pravo_na_hlasovanie Boolean
  poradove_cislo_pre_rovnake_meno Long
  flag_navsteva Boolean req
  index idxIdentifikatorKluca primary identifikator_kluca,meno_majitela

table zoznam_telefonov
  sietova_adresa Byte req
  kod_telefonu Long req
  meno_majitela Text50 zl
  poznamka Memo zl
  poschodie Text5 zl
  cislo_bytu Text5 zl
  nezaznamenat_udalosti Boolean
  fotka_subor Memo zl
  index idxKodTelefonu plain kod_telefonu
  index idxMenoMajitela plain meno_majitela
  index idxSietovaAdresa plain sietova_adresa

table zurnal
  datumcas Date req
  udalost Text100 zl
  sietova_adresa Byte req
  index idxDatumCas plain datumcas
  index idxSietovaAdresa plain sietova_adresa
)";
