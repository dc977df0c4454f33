#pragma once
// The main window's calls into the programming engine, one small routine per step of a
// command, so that the commands read as the steps they take.

#include <QString>

class TQuorvMain_Form;

// The connection step before a run: 0 Program, 1 Load, 2 Compare connect, log in and
// identify the devices (Load also sets up the empty profile of the transceiver's type);
// 5 only prepares a save; 7 sets up the empty profile of the file to open. Raises on a
// failed link; a cancelled login raises EAbort.
void ShellConnectAndIdentify(int mode);
// True while a run object is ready (the connection step may have refused and freed it).
bool ShellRunObjectExists();
// Save (5) or Save As (6) through the engine. True when a file was written; false when
// the user cancelled the file dialog. A failed write raises, and the profile's file
// settings then stay as they were.
bool ShellSaveProfile(int mode);
// Writes the open profile to the file as Save As writes it, but as a copy: the profile
// keeps its own file, name and state. False when no run object could be made; a failed
// write raises.
bool ShellWriteProfileCopy(const QString& fileName);
// The open run: reads the file of "CurrentImportProfile" into the empty profile that the
// connection step set up.
void ShellRunOpen();
// The radio-type number the connected transceiver reports, -1 when none.
int ShellTransceiverNumber();
// Opens the Program/Load/Compare dialog in a mode (0, 1, 2) and frees the run object
// when it closes.
void ShellUniformRun(int mode);
// The engine's calls into the main window, installed while the window lives; removing
// them also frees a run object still there.
void ShellInstallEngineHooks(TQuorvMain_Form* window);
void ShellRemoveEngineHooks();
