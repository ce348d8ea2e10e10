#pragma once
// The menu's actions on the network of installations, carried out at once without a page of
// their own: send the changes of an ice rink on, export everything, start the timing link
// program for the chosen competition; and the progress display of a transfer-file import
// (the import itself is LogicDefaultInteraction::importSyncFile).
//
// The installation's scripts and programs are started with an argument vector; a start that
// fails is reported to the user.

// Menu 4502 (ice rink): the DELTA file "from<rink code>.tovo", saved where the user chooses,
// then the installation's script bin/expmod with the file as its one argument.
void sendChanges();
// Menu 4503: the FULL file "toALL.tovo" (central database) or "toHOME.tovo".
void exportEverything();
// Menu 2198: <root>/bin/EtLink with the competition's handle, not waited for.
void startTimingLink(const char* competitionHandle);
// The library's progress line during an import: a new line of the import dialog's list, the
// bar shown for a percent of 0 or more; the windows are painted at once.
void importProgress(const char* text, int percent);
