#pragma once

// What the device link's rules tell the windows. Polling, online processing,
// alarms and the communication state never touch a window: they emit these
// signals, and a window that wants to react connects to them when it is
// built (pointer-to-member connect, so a misspelt name does not compile).
// A window that is gone is disconnected by Qt itself.

#include <QDateTime>
#include <QObject>
#include <QString>

class OznamyLinky : public QObject {
  Q_OBJECT

 public:
  // Whether a window listens, which is how the rules know that it is loaded
  // (visible or not): the alarm window, the personal-check kiosk, the voting
  // panel.
  bool JeOknoAlarmovNacitane() const;
  bool JeOsobnaKontrolaNacitana() const;
  bool JeHlasovaciSystemNacitany() const;

 signals:
  // The alarm button of the main window is to be shown (some alarm exists)
  // or hidden (none is left).
  void tlacidloAlarmovViditelne(bool viditelne);
  // The alarm table changed; an open alarm window refills its list.
  void alarmyZmenene();
  // Whether some polled device does not communicate (after every change of a
  // device's communication flag).
  void nekomunikujuceZariadenia(bool existuju);
  // A device's communication flag turned and the turn is stored: an open
  // device list shows the device's new state.
  void komunikaciaZariadeniaZmenena(int sietovaAdresa, bool komunikuje);
  // A key event was processed online; the key-event viewer refreshes when its
  // automatic refresh is on.
  void udalostSKlucomSpracovana();
  // A key event for the live monitoring window (address and code 0-255).
  void udalostPreOnlineSledovanie(int sietovaAdresa, const QDateTime& datumCas, const QString& identifikatorKluca,
                                  int smerVstupuKod);
  // A key was applied anywhere: for the personal-check kiosk.
  void prilozenieKluca(qint32 sietovaAdresa, const QString& identifikatorKluca);
  // The hourly clock synchronisation of the devices is due: the main window
  // runs it in its window, with polling paused, before polling goes on.
  void synchronizaciaCasuNaRade();
  // A presentation or a vote was recorded: the voting panel rewrites its counts.
  void stavHlasovaniaZmeneny();
  // The reply the polling waits for may be complete on the bus port: the
  // main window runs the next polling step now instead of at its timer.
  void odpovedVypytovaniaPrisla();
  // The tunnel's connection is lost and the program ends after its message:
  // every window stops its timers now, so that nothing runs behind the box.
  void spojenieStratene();
};

// The program's one notifier of the device link.
OznamyLinky& Oznamy();
