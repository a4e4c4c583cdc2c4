#include "monitor/OnlineSledovanieOznam.h"

#include <QApplication>
#include <QWidget>

void ZobrazUdalostVOnlineSledovani(quint8 sietovaAdresa, const QDateTime& datumCas, const QString& identifikatorKluca,
                                   quint8 smerVstupuKod) {
  if (!qApp) return;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() != QLatin1String("frmOnlineSledovanie")) continue;
    QMetaObject::invokeMethod(w, "ZobrazUdalost", Qt::DirectConnection, Q_ARG(int, sietovaAdresa),
                              Q_ARG(QDateTime, datumCas), Q_ARG(QString, identifikatorKluca),
                              Q_ARG(int, smerVstupuKod));
    return;
  }
}
