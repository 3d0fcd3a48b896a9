#pragma once
#include <QString>
#include <QStringList>

// The link lines of the queued sites: each add appends what download.txt holds to
// 1download.txt; a queue run puts them in place of download.txt for the download step.
namespace QueueLinkFiles {
QString collected();   // dataDir()/1download.txt
QString current();     // dataDir()/download.txt
// Appends download.txt's lines to 1download.txt (created when missing). Without a readable
// download.txt nothing changes. False when lines were there but could not be appended.
bool collect();
// 1download.txt replaces download.txt and is removed; without it nothing changes.
// False when the replacement failed (both files are then as they were).
bool handToRun();
// After a run that stopped early: the lines of the link file the run was given (download.txt)
// whose link address is among `files` go back to 1download.txt, so the sites still queued
// take them to their run. Nothing changes while 1download.txt exists (the run never took it).
// False when they could not be written.
bool keepFor(const QStringList& files);
// Removes 1download.txt when it exists.
void discard();
}
