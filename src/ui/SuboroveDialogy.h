#pragma once

// The system's dialogs for saving and opening a file, with the filters the
// program's callers offer.

#include <QString>

class QWidget;

// A filter as the callers build it: items of description and pattern, each
// ended by the character 0. FilterSuborov gives two pairs: the kind (its
// description translated) and "Všetky súbory (*.*)" with "*.*".
QString FilterSuborov(const QString& popis, const QString& vzor);
QString FilterTextovychSuborov();    // key export: *.txt
QString FilterSuborovZamkov();       // key import: *.zm;*.az
QString FilterObrazkovychSuborov();  // photos: *.bmp;*.jpg;*.gif;*.ico;*.wmf;*.cur;*.emf;*.rle
QString FilterZvukovychSuborov();    // voice prompts: *.wav

// The same filter as the file dialog takes it: "Description (*.a *.b)" items
// joined by ";;", the first preselected. "*.*" becomes "*": file names here
// need not have an extension.
QString QtFilterSuborov(const QString& filter);

// Show the dialog (save: asks before overwriting, the folder must exist; open:
// only an existing file) starting at the initial file name (its folder, when
// it names one) and return the chosen full path, or the empty text when the
// user cancelled or the path is longer than the dialog's 2000 characters. The
// box stands over the active window; the owner is accepted for the callers
// that name theirs.
QString UlozSuborDialog(const QString& pociatocnySubor, QWidget* vlastnik, const QString& filter);
QString OtvorSuborDialog(const QString& pociatocnySubor, QWidget* vlastnik, const QString& filter);
