#pragma once

// The alarm siren: the sound file of [MAIN] ALARM_ZVUK_FNAME played in a loop
// while the alarm window finds an unconfirmed alarm. Every sound of the
// program goes through the one sound service, so a voice prompt replaces the
// siren; the siren then comes back when the prompt is over, as long as an
// unconfirmed alarm is still there.

#include <QString>
#include <optional>

// The siren's file: the INI value, "sirena.wav" when it is empty, the program
// folder put in front of a bare file name (a value with a path separator is
// taken as it is); the resolved value is written back to the key.
QString SuborSireny();

// Starts the siren from the beginning of its file, looped.
void SpustiSirenu();
// Stops whatever sound plays; the siren stays off until it is started again.
void ZastavSirenu();
// The siren was started and not stopped since (a prompt over it included).
bool SirenaZapnuta();

// Plays a sound once (a voice prompt). When the siren is on, it comes back
// after the sound's length if an unconfirmed alarm exists then. True when
// playback started.
bool PrehrajZvukPopriSirene(const QString& subor);

// Whether any alarm is active and unconfirmed (a state other than confirmed
// or ended).
bool ExistujeNepotvrdenyAlarm();

// The playing time of a WAV file from its header; nothing when the file is
// not a readable WAV file.
std::optional<int> DlzkaWavMs(const QString& subor);
