/*
 * Forwards a key event to the monitoring window by object name and method name, so the window's
 * class is not needed here. The direct call returns after the window's method has run.
 */
#include "monitor/OnlineSledovanieOznam.h"

#include "shell/LoadedWindows.h"

void ZobrazUdalostVOnlineSledovani(quint8 sietovaAdresa, const QDateTime& datumCas, const QString& identifikatorKluca,
                                   quint8 smerVstupuKod) {
  if (QWidget* w = NacitaneOkno(QLatin1String("frmOnlineSledovanie")))
    QMetaObject::invokeMethod(w, "ZobrazUdalost", Qt::DirectConnection, Q_ARG(int, sietovaAdresa),
                              Q_ARG(QDateTime, datumCas), Q_ARG(QString, identifikatorKluca),
                              Q_ARG(int, smerVstupuKod));
}
