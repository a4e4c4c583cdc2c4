#pragma once

// What a processed key event tells the monitoring window. The window (object
// name "frmOnlineSledovanie") declares
//   Q_INVOKABLE void ZobrazUdalost(int sietovaAdresa, const QDateTime& datumCas,
//                                  const QString& identifikatorKluca, int smerVstupuKod);
// (address and code 0-255) and is reached only while it is loaded.

#include <QDateTime>
#include <QString>

// Shows the event on the loaded monitoring window; nothing when none is loaded.
void ZobrazUdalostVOnlineSledovani(quint8 sietovaAdresa, const QDateTime& datumCas, const QString& identifikatorKluca,
                                   quint8 smerVstupuKod);
